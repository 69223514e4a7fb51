// The commands the coach sends to the server.

#include "pelk/coach/coach_agent.h"

#include "pelk/coach/coach_command.h"
#include "pelk/net/basic_client.h"

#include <sstream>

namespace pelk {

bool CoachAgent::sendCommand(const CoachCommand& command)
{
    std::ostringstream os;
    command.toStr(os);
    const std::string text = os.str();
    if (text.empty() || !M_client) {
        return false;
    }
    return M_client->sendMessage(text.c_str()) > 0;
}

bool CoachAgent::doEye(bool on) { return sendCommand(CoachEyeCommand(on)); }

bool CoachAgent::doTeamNames() { return sendCommand(CoachTeamNamesCommand()); }

bool CoachAgent::doLook() { return sendCommand(CoachLookCommand()); }

bool CoachAgent::doCheckBall() { return sendCommand(CoachCheckBallCommand()); }

void CoachAgent::doBye()
{
    sendCommand(CoachByeCommand());
    if (M_client) {
        M_client->setServerAlive(false);
    }
}

}  // namespace pelk
