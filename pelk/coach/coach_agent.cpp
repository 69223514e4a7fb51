/*
 * Runs the coach from its options to its final report. initImpl() settles the options and the
 * client's mode, handleStart() connects or opens a trace and sends the init command,
 * handleMessage() and handleTimeout() pass received text to parseMessage() and call action(), and
 * handleExit() says bye and reports. The steps share the client's alive flag, which fail() clears,
 * the start-up and registration flags, and the times in M_impl, by which action() decides at most
 * once per game time. Handshake messages are held until another message or a timeout releases
 * them, and are then processed in arrival order.
 */
#include "pelk/coach/coach_agent.h"

#include "pelk/coach/coach_agent_impl.h"
#include "pelk/coach/coach_command.h"
#include "pelk/analysis/motion_type_analyzer.h"
#include "pelk/analysis/opponent_formation.h"
#include "pelk/analysis/player_type_analyzer.h"
#include "pelk/audio/audio_memory.h"
#include "pelk/common/directories.h"
#include "pelk/trace/logger.h"
#include "pelk/net/basic_client.h"
#include "pelk/param/cmd_line_parser.h"
#include "pelk/param/conf_file_parser.h"
#include "pelk/param/param_map.h"
#include "pelk/param/server_param.h"
#include "pelk/trace/trace_header.h"
#include "pelk/trace/trace_reader.h"
#include "pelk/trace/trace_record.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <iterator>
#include <sstream>

namespace pelk {

namespace {


// The protocol versions the coach speaks: those the server offers an online
// coach from the first one that answers the registration in a readable form.
constexpr double MIN_VERSION = 5.0;
constexpr double MAX_VERSION = 19.0;

// How often a registration the server refused for want of the team is repeated.
constexpr std::chrono::milliseconds TEAM_RETRY_INTERVAL(500);

std::string upperCase(std::string text)
{
    // The lambda takes an unsigned char because std::toupper() is undefined for negative values
    // other than EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool startsWith(const char* text, const char* prefix)
{
    // strncmp() stops at the NUL of a shorter text, which then simply does not match.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Messages of the registration handshake, held back until the run starts.
bool isStartupMessage(const char* message)
{
    // An answer that matches none of these, such as an error, is not held: in handleMessage() it
    // ends the start-up phase.
    return startsWith(message, "(init") || startsWith(message, "(server_param")
        || startsWith(message, "(player_param") || startsWith(message, "(player_type");
}

}  // namespace

// An empty default name is remembered as M_team_name_required, so that checkStartOptions() can ask
// for --team_name instead of calling an empty name invalid.
CoachAgent::CoachAgent(const std::string& default_team_name)
    : M_impl(new CoachAgentImpl), M_config(default_team_name), M_team_name_required(default_team_name.empty())
{
    M_worldmodel.setAudioMemory(std::make_shared<AudioMemory>());
    // The analyses, in the order each view is handed to them: the own
    // players' fatigue, the type inference (the classic one until the
    // options choose), the opponents' fatigue with the types it infers, the
    // opponents' formation.
    M_fatigue = &M_worldmodel.addAnalysis(std::make_unique<FatigueModel>(FatigueModel::Team::OWN));
    M_worldmodel.setTypeInference(std::make_unique<PlayerTypeAnalyzer>());
    M_opponent_fatigue = &M_worldmodel.addAnalysis(std::make_unique<FatigueModel>(FatigueModel::Team::OPPONENTS));
    M_opponent_formation = &M_worldmodel.addAnalysis(std::make_unique<OpponentFormation>());
    // Must follow the three addAnalysis() calls, which yield the pointers handed over here. The
    // world model receives the analyses as unique_ptr; this class only points to them.
    M_report.follow(M_fatigue, M_opponent_fatigue, M_opponent_formation);
}

// Defined here, where coach_agent_impl.h makes CoachAgentImpl a complete type for the destruction
// of the members.
CoachAgent::~CoachAgent() = default;

const GameTime& CoachAgent::currentTime() const { return M_impl->M_current_time; }

void CoachAgent::addSayMessageParser(const std::shared_ptr<SayMessageParser>& parser)
{
    M_impl->M_audio_sensor.addParser(parser);
}

void CoachAgent::removeSayMessageParser(char header) { M_impl->M_audio_sensor.removeParser(header); }

// Reads the command line twice: first for the system options, to learn about help and the config
// file, then for the coach options, after that file. Each return of false leaves an exit status in
// M_exit_status, EXIT_RAN when only the help was printed.
bool CoachAgent::initImpl(CmdLineParser& cmd_parser)
{
    bool help = false;
    std::string config_file_path;

    ParamMap system_options("System options");
    system_options.add()("help", "", BoolSwitch(&help), "print help message.")(
        "coach-config", "", &config_file_path, "specifies coach config file.");

    ParamMap coach_options("Coach options");
    M_config.createParamMap(coach_options);
    // Added before any coach option is parsed, so that these options too are known to the file,
    // the command line and the help text.
    addOptions(coach_options);

    cmd_parser.parse(system_options);

    if (help) {
        system_options.printHelp(std::cout, true);
        coach_options.printHelp(std::cout, true);
        M_exit_status = EXIT_RAN;
        return false;
    }

    std::vector<ParamRejection> rejected;
    if (!config_file_path.empty()) {
        ConfFileParser conf_parser(config_file_path, ":=", "");
        if (!conf_parser.parse(coach_options)) {
            fail(EXIT_BAD_OPTION, "coach: ***ERROR*** cannot read the option file [" + printable(config_file_path)
                                      + "]: " + conf_parser.error());
            return false;
        }
        rejected = conf_parser.rejections();
    }

    // Parsed after the file, so that a value on the command line replaces the file's.
    cmd_parser.parse(coach_options);

    // A value the file got wrong counts only when the command line gave none.
    rejected.erase(std::remove_if(rejected.begin(), rejected.end(),
                                  [&](const ParamRejection& r) { return cmd_parser.count(r.name) > 0; }),
                   rejected.end());
    // The command line's own rejections are all kept, since nothing read later corrects them.
    rejected.insert(rejected.end(), cmd_parser.rejections().begin(), cmd_parser.rejections().end());
    // The header comes after the command line, whose counts tell which options the user gave, and
    // before the checks, so that values taken from the trace are checked as well.
    if (isReplay()) {
        applyTraceHeader(coach_options, cmd_parser);
    }
    if (!checkStartOptions(rejected, config_file_path)) {
        return false;
    }
    // Built once the options are final, so that a trace records the values the run really uses;
    // openMatLog() writes it.
    M_trace_header = TraceHeader::make(programName(), M_config.version(), coach_options);
    M_report.keepSeries(!M_config.reportDir().empty());

    // Replaces the inference set in the constructor. The names are compared exactly, so "Motion"
    // is refused, while the client source type further down is accepted in either case.
    if (M_config.typeInference() == "motion") {
        M_worldmodel.setTypeInference(std::make_unique<MotionTypeAnalyzer>(M_config.version() >= 13.0));
    } else if (M_config.typeInference() == "classic") {
        M_worldmodel.setTypeInference(std::make_unique<PlayerTypeAnalyzer>());
    } else {
        fail(EXIT_BAD_OPTION, "coach: ***ERROR*** unknown type inference " + M_config.typeInference()
                                  + ": classic or motion");
        return false;
    }
    // Comes after the other checks, so that a start refused for its options touches no folder.
    if (!prepareFolders()) {
        return false;
    }

    if (M_config.debug()) {
        const GameTime* time = &M_worldmodel.time();
        const struct {
            bool on;
            std::int32_t level;
        } levels[] = {
            {M_config.debugSystem(), debug_level::SYSTEM},
            {M_config.debugSensor(), debug_level::SENSOR},
            {M_config.debugWorld(), debug_level::WORLD},
            {M_config.debugAction(), debug_level::ACTION},
        };
        for (const auto& l : levels) {
            debugLog.setLogFlag(time, l.level, l.on);
        }
    }

    const std::string source_type = upperCase(M_config.clientSourceType());
    // Replay is tested first, so a given replay file wins over a source type of NET or RCG. A type
    // that matches no branch leaves the client's mode as it was.
    if (isReplay()) {
        M_client->setClientMode(OFFLINE_MAT);
    } else if (source_type == "NET") {
        M_client->setClientMode(ONLINE);
    } else if (source_type == "RCG") {
        M_client->setClientMode(OFFLINE_RCG);
    }

    return true;
}

bool CoachAgent::isReplay() const
{
    return !M_config.replayFile().empty() || upperCase(M_config.clientSourceType()) == "MAT";
}

// Without an explicit file the name is the one openMatLog() gives a trace without time stamp; the
// two must change together. Team abc, extension .log and an empty log folder give
// ./abc-coachMAT.log.
std::string CoachAgent::replayTracePath() const
{
    if (!M_config.replayFile().empty()) {
        return M_config.replayFile();
    }
    return logDirectory() + M_config.teamName() + "-coachMAT" + M_config.logExt();
}

// Takes over the options of the traced run in two passes: the first looks for unknown names, the
// second sets values. A damaged header, another program or one unknown name leaves every option
// untouched instead of applying half of them.
void CoachAgent::applyTraceHeader(ParamMap& options, const CmdLineParser& cmd_parser)
{
    TraceReader trace;
    // The order matters: each test relies on the one before, and kind() is asked only once a
    // record has been read.
    if (!trace.open(replayTracePath()) || !trace.next() || trace.kind() != TraceRecord::HEADER) {
        return;  // a trace of an older run: the options are the command line's
    }
    const std::string warning = M_config.teamName() + " coach: ***WARNING*** the trace's header ";
    const std::string ignored = ": replaying with the command line's options";
    TraceHeader header;
    if (!header.parse(trace.text())) {
        std::cerr << warning << "is damaged (" << header.error() << ")" << ignored << std::endl;
        return;
    }
    if (header.program() != programName()) {
        std::cerr << warning << "is of another program (" << printable(header.program()) << ")" << ignored
                  << std::endl;
        return;
    }
    for (const auto& option : header.options()) {
        // Local options are never taken from a header: a debug switch of an
        // older version need not exist any more.
        if (!options.findByLongName(option.first) && !CoachConfig::isLocalOption(option.first)) {
            std::cerr << warning << "names an unknown option (" << printable(option.first) << ")" << ignored
                      << std::endl;
            return;
        }
    }
    for (const auto& option : header.options()) {
        // The command line has the last word, but a value from the config file gives way to the
        // header, because only the command line's count is asked. The first pass made sure that
        // findByLongName() finds each option set here.
        if (!CoachConfig::isLocalOption(option.first) && cmd_parser.count(option.first) == 0) {
            options.findByLongName(option.first)->parseValue(option.second);
        }
    }
}

// Reports the first problem through fail() and returns false. Values that were given but not
// understood stop the start for any option; a missing value stops it only for the options in
// needed.
bool CoachAgent::checkStartOptions(const std::vector<ParamRejection>& rejected, const std::string& file_path)
{
    // Without these the coach would register with something the user did not ask for.
    const char* const needed[] = {"team_name", "host", "port", "version"};
    for (const ParamRejection& r : rejected) {
        if (!r.missing) {
            // A value given and not understood: the user asked for something the coach cannot tell.
            const std::string where = r.line > 0 ? " at line " + std::to_string(r.line) + " of ["
                                                       + printable(file_path) + "]"
                                                 : std::string();
            fail(EXIT_BAD_OPTION, "coach: ***ERROR*** invalid " + std::string(r.line > 0 ? "" : "--") + r.name + " ["
                                      + printable(r.value) + "]" + where + ": " + r.expected);
            return false;
        }
        if (std::find(std::begin(needed), std::end(needed), r.name) != std::end(needed)) {
            fail(EXIT_BAD_OPTION, "coach: ***ERROR*** cannot start without a valid --" + r.name);
            return false;
        }
    }
    // What is left after the first loop has no value and is not needed, so a warning is enough.
    for (const ParamRejection& r : rejected) {
        std::cerr << "coach: ***WARNING*** no value for --" << r.name << ": the option is ignored" << std::endl;
    }
    // The upper bound admits fractions of the last protocol: 19.5 passes, 20.0 and 4.9 do not.
    if (M_config.version() < MIN_VERSION || M_config.version() >= MAX_VERSION + 1.0) {
        std::ostringstream line;
        line << "Unsupported client version: " << M_config.version() << " (the coach speaks protocol "
             << MIN_VERSION << " to " << MAX_VERSION << ")";
        fail(EXIT_BAD_OPTION, line.str());
        return false;
    }
    // Stands before the validity check, so that a user who gave no name reads which option to add
    // rather than that an empty name is invalid.
    if (M_config.teamName().empty() && M_team_name_required) {
        fail(EXIT_BAD_OPTION, "coach: ***ERROR*** no team name: --team_name NAME, 1 to 15 letters, digits, '+', '-' "
                              "or '_'");
        return false;
    }
    if (!CoachConfig::isValidTeamName(M_config.teamName())) {
        fail(EXIT_BAD_OPTION, "coach: ***ERROR*** invalid team name [" + printable(M_config.teamName())
                                  + "]: 1 to 15 letters, digits, '+', '-' or '_'");
        return false;
    }
    // The coach name is checked under the same condition under which sendInitCommand() sends it;
    // an unused name cannot stop the start.
    if (M_config.useCoachName() && !M_config.coachName().empty()
        && !CoachConfig::isValidTeamName(M_config.coachName())) {
        fail(EXIT_BAD_OPTION, "coach: ***ERROR*** invalid coach name [" + printable(M_config.coachName())
                                  + "]: 1 to 15 letters, digits, '+', '-' or '_'");
        return false;
    }
    if (M_config.host().empty()) {
        fail(EXIT_BAD_OPTION, "coach: ***ERROR*** the server host name is empty");
        return false;
    }
    // Port 0 and anything above 65535 are refused, the latter because a port number has 16 bits.
    if (M_config.port() < 1 || M_config.port() > 65535) {
        fail(EXIT_BAD_OPTION, "coach: ***ERROR*** invalid port " + std::to_string(M_config.port()) + ": 1 to 65535");
        return false;
    }
    return true;
}

bool CoachAgent::prepareFolders()
{
    // A replay reads its trace from the log folder and writes there only a
    // debug log; the report is written by every run that gets going.
    const bool writes_logs = M_config.debug() || (M_config.logMat() && !isReplay());
    const struct {
        bool used;
        const char* option;
        std::string path;
    } folders[] = {
        {writes_logs, "--log_dir", M_config.logDir().empty() ? std::string(".") : M_config.logDir()},
        {!M_config.reportDir().empty(), "--report", M_config.reportDir()},
    };
    for (const auto& folder : folders) {
        std::string reason;
        // The test of used comes first, so a folder the run will not write to is neither prepared
        // nor able to stop the start. An empty log folder was replaced by ".", matching the "./"
        // of logDirectory().
        if (folder.used && !prepareWritableDirectory(folder.path, &reason)) {
            fail(EXIT_BAD_OPTION, std::string("coach: ***ERROR*** cannot write into ") + folder.option + " ["
                                      + printable(folder.path) + "]: " + reason);
            return false;
        }
    }
    return true;
}

// Clearing the alive flag is what keeps later steps quiet: handleExit() then sends no bye and
// handleRegistrationTimeout() returns at once, so the failure is not reported again.
void CoachAgent::fail(int status, const std::string& line)
{
    std::cerr << line << std::endl;
    M_exit_status = status;
    if (M_client) {
        M_client->setServerAlive(false);
    }
}

// Returns false when there is no client, the host cannot be reached or the trace cannot be opened.
// A failure to send the init command still gives true; it shows in the client's alive flag.
bool CoachAgent::handleStart()
{
    if (!M_client) {
        return false;
    }
    if (M_client->clientMode() != ONLINE) {
        return handleStartOffline();
    }

    if (!M_client->connectTo(M_config.host().c_str(), M_config.port(), M_config.intervalMsec())) {
        const std::string& why = M_client->connectError();
        fail(EXIT_UNKNOWN_HOST, M_config.teamName() + " coach: ***ERROR*** cannot reach the server: unknown host ["
                                    + M_config.host() + "]" + (why.empty() ? "" : " (" + why + ")"));
        return false;
    }

    sendInitCommand();
    return true;
}

bool CoachAgent::handleStartOffline()
{
    if (!M_client) {
        return false;
    }
    const std::string path = replayTracePath();
    if (!M_client->openOfflineFile(path)) {
        fail(EXIT_NO_TRACE, M_config.teamName() + " coach: ***ERROR*** nothing to replay: the trace [" + path
                                + "] is missing or empty");
        return false;
    }
    // Must precede sendInitCommand(), which does nothing while the server is not alive.
    M_client->setServerAlive(true);
    // Lets handleExit() write its report even if the replay never counts as registered.
    M_replaying = true;
    sendInitCommand();
    return true;
}

void CoachAgent::sendInitCommand()
{
    if (!M_client->isServerAlive()) {
        std::cerr << M_config.teamName() << " coach: server is not alive" << std::endl;
        return;
    }

    const auto now = std::chrono::steady_clock::now();
    // A retry keeps the time of the first attempt, from which handleRegistrationTimeout() measures
    // its limit; resetting it here would make the wait endless. M_last_init_time moves with each
    // attempt and spaces the retries.
    if (!M_waiting_for_team) {
        M_first_init_time = now;
    }
    M_last_init_time = now;

    const std::string coach_name =
        (M_config.useCoachName() && !M_config.coachName().empty()) ? M_config.coachName() : std::string();
    if (!sendCommand(CoachInitCommand(M_config.teamName(), M_config.version(), coach_name))) {
        std::cerr << M_config.teamName() << " coach: Failed to init coach...\nExit ..." << std::endl;
        M_client->setServerAlive(false);
    }
}

void CoachAgent::handleMessage()
{
    // A replay handles the one message the client holds per call, whereas an online run drains the
    // connection before it decides. Online, messages parsed here go to the trace as well, and the
    // decision follows only if a think message was among them.
    if (!M_client) {
        std::cerr << "CoachAgent::handleMessage(). Client is not registered." << std::endl;
        return;
    }

    if (M_client->clientMode() != ONLINE) {
        // A replay decides where the traced run did.
        if (TraceRecord::matchesMark(M_client->messageString(), TraceRecord::ACTION_START)) {
            action();
        } else {
            parseMessage(M_client->message());
        }
        return;
    }

    // A copy, because parsing moves M_current_time; now, taken after the loop, is a reference and
    // shows the new value.
    const GameTime start = M_impl->M_current_time;
    int count = 0;
    while (M_client->receiveMessage() > 0) {
        const std::string& message = M_client->messageString();
        // Once the start-up is done messages are parsed at once. Before that handshake messages
        // are put aside, and the first other message releases them ahead of itself, so that the
        // order of arrival is kept.
        if (M_startup_done) {
            parseMessage(message.c_str());
            M_trace.received(message);
        } else if (isStartupMessage(message.c_str())) {
            M_startup_messages.push_back(message);
        } else {
            releaseStartupMessages();
            parseMessage(message.c_str());
            M_trace.received(message);
        }
        ++count;
    }

    const GameTime& now = M_impl->M_current_time;
    // Warns when the messages of one call advanced the game by more than a step, since the steps
    // between got no decision. The warning is left out when either time has a non-zero stopped
    // count.
    if (now.cycle > start.cycle && !isNextStep(start.cycle, now.cycle) && start.stopped == 0 && now.stopped == 0) {
        std::cerr << M_config.teamName() << " coach: parser used several steps -- missed an action!  received"
                  << count << " messages     start time=" << start << " end time=" << now << std::endl;
    }

    // Without a think message no decision is made here; handleTimeout() makes it later.
    if (M_impl->M_think_received) {
        action();
    }

    // Comes after action(), so that whatever the decision adds to the trace precedes the end of
    // the cycle.
    M_trace.cycleFinished();
}

// Processes the held handshake messages in arrival order, tracing each, and
// ends the start-up phase.
void CoachAgent::releaseStartupMessages()
{
    for (const std::string& held : M_startup_messages) {
        parseMessage(held.c_str());
        M_trace.received(held);
    }
    M_startup_messages.clear();
    M_startup_done = true;
}

void CoachAgent::action()
{
    // Marks the place of the decision in the trace. handleMessage() looks for this mark in a
    // replay and calls action() there.
    M_trace.actionStart();

    // A timeout and a think message can both lead here for the same time; the second then skips
    // actionImpl().
    if (M_impl->M_last_decision_time != M_impl->M_current_time) {
        actionImpl();
        M_impl->M_last_decision_time = M_impl->M_current_time;
    }

    // The done command answers each think message, even if the decision was already made on a
    // timeout. Clearing the flag keeps one think from being answered twice.
    if (M_impl->M_think_received) {
        sendCommand(CoachDoneCommand());
        M_impl->M_think_received = false;
    }
}

void CoachAgent::handleTimeout(int /*timeout_count*/, int waited_msec)
{
    if (!M_client) {
        std::cerr << "CoachAgent::handleTimeout(). Client is not registered." << std::endl;
        return;
    }

    // The server sends nothing more after the handshake until it is asked for
    // the global view, which happens only once the init reply is processed.
    if (!M_startup_done && !M_startup_messages.empty()) {
        releaseStartupMessages();
        M_trace.cycleFinished();
    }

    // Until the registration succeeds other limits apply, and no decision is made.
    if (!M_registered) {
        handleRegistrationTimeout(waited_msec);
        return;
    }

    const long limit_msec = static_cast<long>(M_config.serverWaitSeconds()) * 1000;
    if (waited_msec > limit_msec) {
        // With the global view on, silence past the limit ends the run. Without it the coach first
        // asks for the ball and gives up only at twice the limit: with a wait of 5 seconds it asks
        // after more than 5000 ms and stops after more than 10000 ms.
        if (M_config.useEye() || waited_msec > limit_msec * 2) {
            std::cout << M_config.teamName() << " coach: waited " << waited_msec / 1000
                      << " seconds. server down??" << std::endl;
            M_client->setServerAlive(false);
            return;
        }
        doCheckBall();
    }

    // Decides without a think message, once per time, when the visual data of the current time is
    // there or the wait has lasted 20 ms times the slow-down factor, for example 60 ms for a
    // factor of 3.
    if (M_impl->M_current_time != M_impl->M_last_decision_time
        && (M_impl->M_current_time == M_impl->M_visual_sensor.time()
            || waited_msec >= 20 * ServerParam::instance().slowDownFactor())) {
        debugLog.addText(1, "----- TIMEOUT DECISION !! [%d]ms from last sensory", waited_msec);
        action();
    }
}

void CoachAgent::handleRegistrationTimeout(int waited_msec)
{
    // After a failure the server counts as dead, and neither a retry nor a second report follows.
    if (!M_client->isServerAlive()) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    const std::chrono::seconds limit(M_config.serverWaitSeconds());
    if (M_waiting_for_team) {
        // The wait for the team is measured from the first attempt by the steady clock, which
        // clock changes do not affect. Within the limit the init command is repeated, at most once
        // per TEAM_RETRY_INTERVAL.
        if (now - M_first_init_time > limit) {
            fail(EXIT_NO_TEAM, M_config.teamName() + " coach: ***ERROR*** the players of team " + M_config.teamName()
                                   + " did not connect to the server within "
                                   + std::to_string(M_config.serverWaitSeconds()) + " seconds");
        } else if (now - M_last_init_time >= TEAM_RETRY_INTERVAL) {
            sendInitCommand();
        }
        return;
    }
    // Here the server has not answered at all, so the time waited decides and the command is not
    // repeated.
    if (waited_msec > M_config.serverWaitSeconds() * 1000) {
        fail(EXIT_NO_SERVER, M_config.teamName() + " coach: ***ERROR*** no answer from the server at "
                                 + M_config.host() + ":" + std::to_string(M_config.port()) + " within "
                                 + std::to_string(M_config.serverWaitSeconds()) + " seconds");
    }
}

void CoachAgent::handleExit()
{
    // A server given up as dead gets no bye.
    if (M_client && M_client->isServerAlive()) {
        doBye();
    }
    // A live run that never registered has nothing to sum up and ends without a report.
    if (!M_registered && !M_replaying) {
        return;
    }
    std::cout << M_config.teamName() << " coach: finished." << std::endl;
    // Team and tile count are set before the summary and the files, which are written from the
    // same report.
    M_report.setTeam(M_config.teamName(), M_worldmodel.ourSide());
    M_report.setTilesAcknowledged(static_cast<int>(M_team_graphic_ok_set.size()));
    M_report.printSummary(std::cout);
    if (!M_config.reportDir().empty()) {
        M_report.writeFiles(M_config.reportDir());
    }
}

bool CoachAgent::parseTime(const char* message, bool by_see_global)
{
    char word[16];
    long cycle = 0;
    // For "(see_global 120 ..." word becomes see_global and cycle 120. The width 15 leaves room
    // for the NUL in word; a longer word leaves letters where the number should be, so fewer than
    // two values are read and the message is refused without touching the time.
    if (std::sscanf(message, "(%15s %ld ", word, &cycle) < 2) {
        std::cerr << M_config.teamName() << " coach:" << M_worldmodel.time()
                  << " ***ERROR*** failed to parse time msg=[" << message << "]" << std::endl;
        return false;
    }
    M_impl->updateTime(cycle, by_see_global);
    return true;
}

std::string CoachAgent::logDirectory() const
{
    std::string dir = M_config.logDir();
    // Handled first because back() must not be called on an empty string. The result ends in a
    // slash, so callers append a file name directly: logs becomes logs/.
    if (dir.empty()) {
        return "./";
    }
    if (dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

void CoachAgent::openDebugLog()
{
    std::string path = logDirectory() + M_config.teamName() + "-coach";
    // The suffix gives an offline run a debug log of its own, ./abc-coachOff.log beside
    // ./abc-coach.log, so that it does not write over the live run's.
    if (M_client->clientMode() != ONLINE) {
        path += "Off";
    }
    path += M_config.logExt();
    debugLog.open(path);
    // A log that cannot be opened is only reported; the run goes on.
    if (!debugLog.isOpen()) {
        std::cerr << M_config.teamName() << " coach: " << " Failed to open file [" << path << "]" << std::endl;
    }
}

void CoachAgent::openMatLog()
{
    // A replay writes no trace, since without a time stamp the path could be that of the trace it
    // is reading.
    if (!M_config.logMat() || M_client->clientMode() == OFFLINE_MAT) {
        return;
    }

    std::string path = logDirectory();
    // The stamp puts twelve digits, from year to minute, before the team name. replayTracePath()
    // does not build such a name, so a stamped trace has to be given as the replay file.
    if (M_config.logMatFileWithTime()) {
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof(stamp), "%Y%m%d%H%M", &local);
        path += stamp;
    }
    path += M_config.teamName() + "-" + "coach" + "MAT" + M_config.logExt();

    // The trace gets the address of the current time, not a copy, so it must not outlive M_impl's
    // use. A failure is reported and the run goes on without a trace.
    if (!M_trace.open(path, &M_impl->M_current_time, M_trace_header)) {
        std::cerr << M_config.teamName() << " " << "coach" << ": " << " Failed to open file [" << path << "]"
                  << std::endl;
    }
}

}  // namespace pelk
