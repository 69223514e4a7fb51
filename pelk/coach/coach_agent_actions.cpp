// The commands the coach sends to the server.

#include "pelk/coach/coach_agent.h"

#include "pelk/coach/coach_agent_impl.h"
#include "pelk/coach/coach_command.h"
#include "pelk/trace/logger.h"
#include "pelk/coach/team_graphic.h"
#include "pelk/net/basic_client.h"
#include "pelk/param/player_param.h"
#include "pelk/param/server_param.h"

#include <iostream>
#include <sstream>

namespace pelk {

bool CoachAgent::sendCommand(const CoachCommand& command)
{
    // The command writes its own wire text into the stream. A command that renders to nothing
    // counts as not sent, so the server gets no empty message.
    std::ostringstream os;
    command.toStr(os);
    const std::string text = os.str();
    if (text.empty() || !M_client) {
        return false;
    }
    return sendText(text);
}

bool CoachAgent::sendText(const std::string& text)
{
    // Checked here as well as in sendCommand, because doSayFreeform and doTeamGraphic build their
    // text themselves and come straight to this method.
    if (!M_client) {
        return false;
    }
    // The trace keeps what the coach said beside what it heard; what was
    // said before the trace opened is written when it does.
    if (M_trace.isOpen() || M_config.logMat()) {
        M_trace.sent(text);
    }
    debugLog.addText(debug_level::SYSTEM, "send %s", text.c_str());
    // Trace and debug log are written before the send, so they also hold a text whose send fails.
    // Only a positive result from the client counts as handed over.
    return M_client->sendMessage(text.c_str()) > 0;
}

bool CoachAgent::doEye(bool on) { return sendCommand(CoachEyeCommand(on)); }

bool CoachAgent::doTeamNames() { return sendCommand(CoachTeamNamesCommand()); }

bool CoachAgent::doLook() { return sendCommand(CoachLookCommand()); }

bool CoachAgent::doCheckBall() { return sendCommand(CoachCheckBallCommand()); }

bool CoachAgent::doChangePlayerType(int unum, int type)
{
    if (unum < 1 || 11 < unum) {
        std::cerr << M_config.teamName() << "coach: " << M_worldmodel.time()
                  << " doChangePlayerType. Illegal player number = " << unum << std::endl;
        return false;
    }
    // Type ids run from 0 to playerTypes() - 1: with 18 types, 17 passes and 18 is refused.
    if (type < 0 || PlayerParam::instance().playerTypes() <= type) {
        std::cerr << M_config.teamName() << " coach: " << M_worldmodel.time()
                  << "doChangePlayerType. Illegal player type = " << type << std::endl;
        return false;
    }
    M_report.ownTypeAsked(unum, type);
    return sendCommand(CoachChangePlayerTypeCommand(unum, type));
}

bool CoachAgent::doChangePlayerTypes(const std::vector<std::pair<int, int>>& types)
{
    bool result = false;
    for (const auto& unum_type : types) {
        // A refused pair does not stop the ones after it, and each result overwrites the one
        // before. For (12, 1) then (3, 2), the first is refused for its number, yet the caller
        // gets the result of the second.
        result = doChangePlayerType(unum_type.first, unum_type.second);
    }
    return result;
}

bool CoachAgent::doSayFreeform(const std::string& message)
{
    if (message.empty() || message.length() > static_cast<std::size_t>(ServerParam::instance().sayCoachMsgSize())) {
        std::cerr << M_config.teamName() << " coach: " << M_worldmodel.time()
                  << " ***WARNING** invalid free form message length = " << message.length() << std::endl;
        return false;
    }

    if (M_config.version() < 7.0) {
        if (M_worldmodel.gameMode().isPlayOn()) {
            std::cerr << M_config.teamName() << " coach: " << M_worldmodel.time()
                      << " ***WARNING*** cannot send message while playon. " << std::endl;
            return false;
        }
        M_worldmodel.incFreeformCount();
        M_report.freeformSent();
        return awaitAnswer(sendCommand(CoachSayCommand(message)), message);
    }

    if (!M_worldmodel.canSendFreeform()) {
        std::cerr << M_config.teamName() << " coach: " << M_worldmodel.time()
                  << " ***WARNING*** cannot send freeform now. " << std::endl;
        return false;
    }
    M_worldmodel.incFreeformCount();
    M_report.freeformSent();
    const std::string text = "(say (freeform \"" + message + "\"))";
    return awaitAnswer(sendText(text), message);
}

bool CoachAgent::awaitAnswer(bool sent, const std::string& message)
{
    // (a server that never answers leaves only the latest few)
    const std::size_t kMostUnanswered = 16;
    if (sent) {
        M_impl->M_says_unanswered.push_back(message);
        if (M_impl->M_says_unanswered.size() > kMostUnanswered)
            M_impl->M_says_unanswered.pop_front();
    }
    return sent;
}

bool CoachAgent::doTeamGraphic(int x, int y, const TeamGraphic& graphic)
{
    // The count belongs to one game time and restarts at the first call after the time has moved.
    if (M_impl->M_current_time != M_impl->M_team_graphic_time) {
        M_impl->M_team_graphic_count = 0;
    }
    M_impl->M_team_graphic_time = M_impl->M_current_time;
    ++M_impl->M_team_graphic_count;
    // The call is counted before this test and before the tile lookup, so a call for a missing
    // tile uses up a place too. With a limit of 2, the first two calls at one time go on and the
    // third returns false.
    if (M_impl->M_team_graphic_count > M_config.maxTeamGraphicPerCycle()) {
        return false;
    }

    const auto tile = graphic.tiles().find(TeamGraphic::Index(x, y));
    if (tile == graphic.tiles().end()) {
        std::cerr << M_config.teamName() << " coach: " << M_worldmodel.time() << " ***WARNING*** The xpm tile (" << x
                  << "," << y << ") does not found in the team graphic." << std::endl;
        return false;
    }

    std::ostringstream os;
    os << "(team_graphic (" << x << " " << y << " ";
    tile->second->print(os);
    os << "))";
    return sendText(os.str());
}

void CoachAgent::doBye()
{
    sendCommand(CoachByeCommand());
    // Without a client sendCommand has just returned false, and there is no server state to mark.
    if (M_client) {
        M_client->setServerAlive(false);
    }
}

}  // namespace pelk
