// Dispatch of server messages by their leading keyword.

#include "pelk/coach/coach_agent.h"

#include "pelk/trace/logger.h"

#include "pelk/coach/coach_agent_impl.h"
#include "pelk/coach/coach_command.h"
#include "pelk/net/basic_client.h"
#include "pelk/param/player_param.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

namespace pelk {

namespace {

// Compares only as many characters as the prefix has. A text shorter than the prefix does not
// match, because strncmp stops at the differing terminator and never reads past it.
bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// A protocol version as the init command writes it: 13 -> "13", 9.5 -> "9.5".
std::string versionText(double version)
{
    // The longest "%.6g" form, such as -1.23457e+308, has 13 characters, so 32 bytes hold any
    // version with its terminator.
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", version);
    return text;
}

}  // namespace

void CoachAgent::parseMessage(const char* message)
{
    // Each keyword is tested with the space or parenthesis that ends it, so "(see " does not match
    // "(see_global 10 ..." and no branch can take a message meant for another. Keep that ending
    // when adding a keyword; without it the order of the tests would start to matter.
    if (startsWith(message, "(see_global ") || startsWith(message, "(see ")) {
        analyzeSeeGlobal(message);
    } else if (startsWith(message, "(hear ")) {
        analyzeHear(message);
    } else if (startsWith(message, "(think)")) {
        // Only leaves a mark; no decision is made while a message is being parsed.
        M_impl->M_think_received = true;
    } else if (startsWith(message, "(change_player_type ")) {
        analyzeChangePlayerType(message);
    } else if (startsWith(message, "(clang ")) {
        // coach language messages are not used
    } else if (startsWith(message, "(player_type ")) {
        analyzePlayerType(message);
    } else if (startsWith(message, "(player_param ")) {
        analyzePlayerParam(message);
    } else if (startsWith(message, "(server_param ")) {
        analyzeServerParam(message);
    } else if (startsWith(message, "(ok ")) {
        debugLog.addText(debug_level::SYSTEM, "reply %s", message);
        analyzeOK(message);
    } else if (startsWith(message, "(error ")) {
        debugLog.addText(debug_level::SYSTEM, "reply %s", message);
        analyzeError(message);
    } else if (startsWith(message, "(warning ") || startsWith(message, "(score ")) {
        debugLog.addText(debug_level::SYSTEM, "reply %s", message);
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
    // Comes first because the sensor and the world model below are given M_current_time. A message
    // whose time cannot be read changes neither of them.
    if (!parseTime(message, true)) {
        return;
    }
    M_impl->M_visual_sensor.parse(message, M_config.version(), M_impl->M_current_time);
    // Only a view whose own time equals the current time goes on. The order inside matters: the
    // world model is updated first, then its events are read, and the report looks at the finished
    // state.
    if (M_impl->M_visual_sensor.time() == M_impl->M_current_time) {
        M_worldmodel.updateAfterSeeGlobal(M_impl->M_visual_sensor, M_impl->M_current_time);
        for (const AnalysisEvent& event : M_worldmodel.events()) {
            handleAnalysisEvent(event);
        }
        M_report.observe(M_worldmodel);
    }
}

void CoachAgent::handleAnalysisEvent(const AnalysisEvent& event)
{
    printAnalysisEvent(std::cout, M_worldmodel.time(), M_worldmodel.ourTeamName(), event);
}

void CoachAgent::analyzeHear(const char* message)
{
    if (!parseTime(message, false)) {
        return;
    }

    long cycle = 0;
    char sender[128];
    // Both conversions must succeed. %127s stops at white space, so the sender in (hear 57 (p
    // "Abc" 7) ...) is just "(p", and in "(hear 310 referee goal_l_1)" it is "referee". The width
    // leaves one byte of the buffer for the terminator.
    if (std::sscanf(message, "(hear %ld %127s ", &cycle, sender) < 2) {
        std::cerr << M_config.teamName() << " coach: " << M_worldmodel.time()
                  << " Error. failed to parse audio sender. [" << message << std::endl;
        return;
    }

    // Any other sender, a coach for example, matches neither test and the message is dropped
    // without a word.
    if (std::strcmp(sender, "referee") == 0) {
        analyzeHearReferee(message);
    } else if (startsWith(sender, "(p")) {
        analyzeHearPlayer(message);
    }
}

void CoachAgent::analyzeHearReferee(const char* message)
{
    long cycle = 0;
    char mode[512];
    // Reads the mode up to the closing parenthesis: "(hear 310 referee goal_l_1)" gives cycle 310
    // and mode "goal_l_1".
    if (std::sscanf(message, "(hear %ld referee %511[^)]", &cycle, mode) < 2) {
        std::cerr << M_config.teamName() << " coach: " << M_worldmodel.time() << " ***ERROR*** Failed to scan playmode."
                  << message << std::endl;
        return;
    }

    // When update returns false, the stopped-clock flag, the report and the world model all stay
    // as they were.
    if (!M_impl->M_game_mode.update(mode, M_impl->M_current_time)) {
        return;
    }
    // Must follow the update, since it derives the stopped-clock flag from the new game mode;
    // CoachAgentImpl::updateTime relies on that flag to decide whether a repeated cycle counts as
    // a stopped step.
    M_impl->updateServerStatus();
    M_report.playMode(mode, cycle);
    if (M_impl->M_game_mode.type() == AfterGoal) {
        M_report.goal(M_impl->M_game_mode.side(), cycle);
    }

    // The report already has the final mode at this point. The world model does not get it,
    // because the coach says goodbye and returns first.
    if (M_impl->M_game_mode.isTimeOver()) {
        doBye();
        return;
    }
    M_worldmodel.updateGameMode(M_impl->M_game_mode, M_impl->M_current_time);
}

void CoachAgent::analyzeHearPlayer(const char* message)
{
    // Decoding what was said depends on the option; the count of heard players below does not, so
    // the report gets its data with hearSay off as well.
    if (M_config.hearSay()) {
        M_impl->M_audio_sensor.parsePlayerMessage(message, M_impl->M_current_time);
    }
    // "(hear CYCLE (p "TEAM" UNUM ...": one of ours when the team is ours.
    long cycle = 0;
    char team[32];
    int unum = 0;
    // All three conversions are required before the team is compared, so the buffer is read only
    // once it is filled. From (hear 57 (p "Abc" 7) ...) come team Abc and number 7; whatever
    // follows the number is not looked at.
    if (std::sscanf(message, "(hear %ld (p \"%31[^\"]\" %d", &cycle, team, &unum) == 3
        && M_config.teamName() == team) {
        M_report.heard(unum);
    }
}

void CoachAgent::analyzeChangePlayerType(const char* message)
{
    // Tries three forms from the most to the least specific. A blank in a scanf pattern matches
    // any amount of white space, even none, so " ( ok" also fits "(ok".
    int unum = -1;
    int type = -1;

    if (std::sscanf(message, " ( ok change_player_type %d %d ) ", &unum, &type) == 2) {
        // our own change, acknowledged; the change itself arrives on its own
        M_report.ownTypeAcknowledged(unum, type);
        return;
    }
    // A scan that fails halfway may already have stored a number, so both are reset before the
    // next attempt.
    unum = -1;
    type = -1;
    // Must be tried before the one-number form. sscanf counts conversions and not the text after
    // them, so "(change_player_type 4 2)" would also return 1 for the one-number pattern and our
    // own change would be booked on the opponent.
    if (std::sscanf(message, " ( change_player_type %d %d ) ", &unum, &type) == 2) {
        M_worldmodel.changePlayerType(M_worldmodel.ourSide(), unum, type);
        M_report.substitution(M_worldmodel.ourSide(), unum, M_impl->M_current_time.cycle);
        return;
    }
    unum = -1;
    if (std::sscanf(message, " ( change_player_type %d ) ", &unum) == 1) {
        // an opponent was substituted; the server hides its new type
        M_worldmodel.changePlayerType(opponentSide(M_worldmodel.ourSide()), unum, -1);
        M_report.substitution(opponentSide(M_worldmodel.ourSide()), unum, M_impl->M_current_time.cycle);
        M_report.opponentChanged(unum, M_impl->M_current_time.cycle);
        return;
    }
    std::cerr << " ***ERROR*** parse error. " << message << std::endl;
}

void CoachAgent::analyzeOK(const char* message)
{
    const std::string& team = M_config.teamName();
    const GameTime& time = M_worldmodel.time();

    if (std::strncmp(message, "(ok say)", 8) == 0) {
        answerSay(false);
        return;
    }
    if (startsWith(message, "(ok team_graphic ")) {
        int x = -1;
        int y = -1;
        if (std::sscanf(message, "(ok team_graphic %d %d)", &x, &y) == 2 && x >= 0 && y >= 0) {
            M_team_graphic_ok_set.insert(std::make_pair(x, y));
        } else {
            std::cout << team << " coach: " << time << " recv illegal message. " << message << std::endl;
        }
        return;
    }
    if (startsWith(message, "(ok look ")) {
        std::cout << team << " coach: " << time << "recv (ok look ..." << std::endl;
        return;
    }
    if (startsWith(message, "(ok check_ball ")) {
        std::cout << team << " coach: " << time << " recv (ok check_ball ..." << std::endl;
        return;
    }
    if (startsWith(message, "(ok change_player_type ")) {
        analyzeChangePlayerType(message);
        return;
    }
    if (startsWith(message, "(ok compression ")) {
        int level = 0;
        if (std::sscanf(message, "(ok compression %d)", &level) == 1) {
            std::cout << team << " coach: " << time << " set compression level " << level << std::endl;
            M_client->setCompressionLevel(level);
        }
        return;
    }
    if (startsWith(message, "(ok team_names ")) {
        std::cout << team << " coach: " << time << " recv " << message << std::endl;
        analyzeTeamNames(message);
        return;
    }
    std::cout << team << " coach: " << time << " recv " << message << std::endl;
}

// "(ok team_names[ (team l NAME)][ (team r NAME)])": the server names only
// the sides that have players. A coach that does not know its side yet
// (protocol 5) takes it from here.
void CoachAgent::analyzeTeamNames(const char* message)
{
    // The same steps run for both sides. A side missing from the reply is skipped and keeps the
    // name it had.
    const struct {
        SideId side;
        const char* head;
    } sides[] = {{LEFT, "(team l "}, {RIGHT, "(team r "}};
    for (const auto& s : sides) {
        const char* at = std::strstr(message, s.head);
        char name[32];
        if (at == nullptr || std::sscanf(at + std::strlen(s.head), "%31[^)]", name) != 1) {
            continue;
        }
        M_worldmodel.setTeamName(s.side, name);
        // A side already known from the init reply is never replaced. With our team Xyz and an
        // unknown side, "(ok team_names (team l Abc) (team r Xyz))" names both sides and sets ours
        // to RIGHT.
        if (M_worldmodel.ourSide() == NEUTRAL && M_config.teamName() == name) {
            M_worldmodel.setOurSide(s.side);
            std::cout << M_config.teamName() << " coach: playing on the " << (s.side == LEFT ? "left" : "right")
                      << " side" << std::endl;
        }
    }
}

namespace {

// The first ability in which two types differ beyond the printed precision,
// with both values; false when they agree.
bool firstDifference(const PlayerType& a, const PlayerType& b, const char** name, double* va, double* vb)
{
    // Pairs the name to print with the getter to call, so an ability is compared only if it has a
    // row here. The row order decides which difference is reported first.
    const struct {
        const char* name;
        double (PlayerType::*get)() const;
    } abilities[] = {
        {"player_speed_max", &PlayerType::playerSpeedMax}, {"stamina_inc_max", &PlayerType::staminaIncMax},
        {"player_decay", &PlayerType::playerDecay},         {"inertia_moment", &PlayerType::inertiaMoment},
        {"dash_power_rate", &PlayerType::dashPowerRate},    {"player_size", &PlayerType::playerSize},
        {"kickable_margin", &PlayerType::kickableMargin},   {"kick_rand", &PlayerType::kickRand},
        {"extra_stamina", &PlayerType::extraStamina},       {"effort_max", &PlayerType::effortMax},
        {"effort_min", &PlayerType::effortMin},
    };
    for (const auto& ability : abilities) {
        const double x = (a.*ability.get)();
        const double y = (b.*ability.get)();
        // The tolerance grows with the value but never falls below 1e-9: for y = 8000 it is
        // 0.000008, for y = 0.4 it is 1e-9. An exact comparison would report mere rounding.
        if (std::fabs(x - y) > 1e-9 * std::max(1.0, std::fabs(y))) {
            *name = ability.name;
            *va = x;
            *vb = y;
            return true;
        }
    }
    return false;
}

}  // namespace

void CoachAgent::analyzePlayerType(const char* message)
{
    const ServerParam& param = ServerParam::instance();
    const PlayerType type(param, message, M_config.version());
    const char* name = nullptr;
    double said = 0.0;
    double built = 0.0;
    // Only type 0 is checked, against a type built from the server parameters alone. For other ids
    // the && stops before that second type is built. The three output variables are filled only
    // when a difference is found.
    if (type.id() == 0 && firstDifference(type, PlayerType(param), &name, &said, &built)) {
        debugLog.addText(debug_level::SYSTEM,
                         "player_type 0: the server says %s %g, its parameters %g; the type message is kept", name,
                         said, built);
    }
    PlayerTypeSet::instance().add(type);
}

void CoachAgent::analyzePlayerParam(const char* message)
{
    // The same PlayerParam instance supplies the number of types against which the change commands
    // check their type ids.
    PlayerParam::instance().parse(message, M_config.version());
}

void CoachAgent::analyzeServerParam(const char* message)
{
    ServerParam& param = ServerParam::instance();
    // The parse has to come first: the default player type is rebuilt from the values it reads,
    // and the world model is told after both.
    param.parse(message, M_config.version());
    PlayerTypeSet::instance().rebuildDefaultType(param);
    M_worldmodel.setServerParam();

    // Outside synchronous mode a slowed-down server sends its cycles further apart.
    if (!param.synchMode() && param.slowDownFactor() >= 2) {
        // Computed from the configured interval and not from the one in use, so a repeated
        // server_param message does not multiply it again. 100 ms with a factor of 3 gives 300 ms.
        M_client->setIntervalMSec(M_config.intervalMsec() * param.slowDownFactor());
    }
}

void CoachAgent::analyzeError(const char* message)
{
    const std::string& team = M_config.teamName();
    if (M_registered || M_client->clientMode() != ONLINE) {
        std::cerr << team << " coach: " << M_worldmodel.time() << " recv " << message << std::endl;
        // The answers to a say that refuse it (the server answers every say).
        if (startsWith(message, "(error cannot_say_") || startsWith(message, "(error said_too_many_")
            || startsWith(message, "(error could_not_parse_say)")) {
            answerSay(true);
        }
        return;
    }
    // The players of the team register first; until then the server knows no such team.
    if (startsWith(message, "(error no_such_team)")) {
        if (!M_waiting_for_team) {
            std::cout << team << " coach: waiting for the players of team " << team
                      << " to connect to the server" << std::endl;
            M_waiting_for_team = true;
        }
        return;
    }
    fail(EXIT_REFUSED, team + " coach: ***ERROR*** the server refused the registration (protocol "
                           + versionText(M_config.version()) + "): " + message);
}

void CoachAgent::answerSay(bool refused)
{
    std::deque<std::string>& unanswered = M_impl->M_says_unanswered;
    if (unanswered.empty()) {
        return;
    }
    const std::string message = std::move(unanswered.front());
    unanswered.pop_front();
    if (refused) {
        M_worldmodel.decFreeformCount();
        handleFreeformRefused(message);
    }
}

void CoachAgent::analyzeInit(const char* message)
{
    const std::string& team = M_config.teamName();
    SideId side = NEUTRAL;
    char side_char = '\0';
    // Stays -1 unless the scan gets past "ok)". sscanf returns 1 as soon as the letter is read, so
    // the count alone would accept "(init l okay)". For "(init l ok)" end becomes 11, and only
    // blanks or newlines may follow. It is tested before it serves as an offset into the message.
    int end = -1;
    if (std::strcmp(message, "(init ok)") == 0) {
        // Protocol 5 names no side; the server's team names tell it below.
        if (M_config.version() >= 6.0) {
            // From protocol 6 on the reply must carry the side letter; accepting this one would
            // leave the side unknown.
            fail(EXIT_REFUSED, team + " coach: ***ERROR*** the server answered the registration in the form of "
                                   "protocol 5, not of the requested "
                                   + versionText(M_config.version()) + ": " + message);
            return;
        }
    } else if (std::sscanf(message, "(init %c ok)%n", &side_char, &end) == 1 && end > 0
               && message[std::strspn(message + end, " \n") + end] == '\0'
               && (side_char == 'l' || side_char == 'r')) {
        side = side_char == 'l' ? LEFT : RIGHT;
    } else {
        std::cerr << team << " coach: " << M_worldmodel.time() << " received unexpected init message. " << message
                  << std::endl;
        // An unreadable reply is handled like a refusal: the exit status is set and the server is
        // marked as gone, with M_registered left unset.
        M_exit_status = EXIT_REFUSED;
        M_client->setServerAlive(false);
        return;
    }

    // From here on analyzeError only prints errors, so a command rejected later does not end the
    // run.
    M_registered = true;
    M_waiting_for_team = false;
    M_worldmodel.setOurSide(side);

    if (M_config.debug()) {
        openDebugLog();
    }
    if (M_config.useEye()) {
        doEye(true);
    }
    if (M_config.hearSay()) {
        M_impl->M_audio_sensor.setTeamName(M_config.teamName(), M_config.version() >= 7.0);
    }
    // A level outside 1 to 9 means that no compression is requested.
    if (M_config.compression() >= 1 && M_config.compression() <= 9) {
        sendCommand(CoachCompressionCommand(M_config.compression()));
    }
    // Reached with NEUTRAL only after "(init ok)". The reply to this request comes back through
    // analyzeOK to analyzeTeamNames, which sets the side.
    if (side == NEUTRAL) {
        doTeamNames();
    }
    openMatLog();
}

}  // namespace pelk
