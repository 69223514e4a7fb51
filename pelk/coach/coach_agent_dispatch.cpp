// Dispatch of server messages by their leading keyword.

#include "pelk/coach/coach_agent.h"

#include "pelk/coach/coach_agent_impl.h"
#include "pelk/coach/coach_command.h"
#include "pelk/net/basic_client.h"
#include "pelk/param/player_param.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include <cstdio>
#include <cstring>
#include <iostream>

namespace pelk {

namespace {

bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

void CoachAgent::parseMessage(const char* message)
{
    if (startsWith(message, "(see_global ")) {
        analyzeSeeGlobal(message);
    } else if (startsWith(message, "(hear ")) {
        analyzeHear(message);
    } else if (startsWith(message, "(think)")) {
        M_impl->M_think_received = true;
    } else if (startsWith(message, "(change_player_type ")) {
        // the player type changes come with the world model
    } else if (startsWith(message, "(clang ")) {
        // coach language messages are not used
    } else if (startsWith(message, "(player_type ")) {
        analyzePlayerType(message);
    } else if (startsWith(message, "(player_param ")) {
        analyzePlayerParam(message);
    } else if (startsWith(message, "(server_param ")) {
        analyzeServerParam(message);
    } else if (startsWith(message, "(ok ")) {
        // the server's acknowledgements come with the command set
    } else if (startsWith(message, "(error ") || startsWith(message, "(warning ")
               || startsWith(message, "(score ")) {
        std::cerr << M_config.teamName() << " coach: " << M_worldmodel.time() << " recv " << message << std::endl;
    } else if (startsWith(message, "(init ")) {
        analyzeInit(message);
    } else if (startsWith(message, "(include ")) {
        std::cerr << M_config.teamName() << " coach: " << M_worldmodel.time() << " recv " << message << std::endl;
    } else {
        std::cerr << M_config.teamName() << " coach: " << M_worldmodel.time() << " received unsupported Message : ["
                  << message << "]" << std::endl;
    }
}

void CoachAgent::analyzeSeeGlobal(const char* message)
{
    if (!parseTime(message, true)) {
        return;
    }
    M_impl->M_visual_sensor.parse(message, M_config.version(), M_impl->M_current_time);
}

void CoachAgent::analyzeHear(const char* message)
{
    parseTime(message, false);
}

void CoachAgent::analyzePlayerType(const char* message)
{
    PlayerTypeSet::instance().add(PlayerType(ServerParam::instance(), message, M_config.version()));
}

void CoachAgent::analyzePlayerParam(const char* message)
{
    PlayerParam::instance().parse(message, M_config.version());
}

void CoachAgent::analyzeServerParam(const char* message)
{
    ServerParam& param = ServerParam::instance();
    param.parse(message, M_config.version());
    PlayerTypeSet::instance().rebuildDefaultType(param);
    M_worldmodel.setServerParam();

    // Outside synchronous mode a slowed-down server sends its cycles further apart.
    if (!param.synchMode() && param.slowDownFactor() >= 2) {
        M_client->setIntervalMSec(M_config.intervalMsec() * param.slowDownFactor());
    }
}

void CoachAgent::analyzeInit(const char* message)
{
    char side_char = '\0';
    if (std::sscanf(message, "(init %c ok)", &side_char) < 1) {
        M_client->setServerAlive(false);
        return;
    }

    SideId side = NEUTRAL;
    if (side_char == 'l') {
        side = LEFT;
    } else if (side_char == 'r') {
        side = RIGHT;
    } else {
        std::cerr << M_config.teamName() << " coach: " << M_worldmodel.time() << " received unexpected init message. "
                  << message << std::endl;
        M_client->setServerAlive(false);
        return;
    }

    M_worldmodel.setOurSide(side);

    if (M_config.debug()) {
        openDebugLog();
    }
    if (M_config.useEye()) {
        doEye(true);
    }
    openMatLog();
}

}  // namespace pelk
