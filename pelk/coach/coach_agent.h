#ifndef PELK_COACH_COACH_AGENT_H
#define PELK_COACH_COACH_AGENT_H

#include "pelk/analysis/fatigue_model.h"
#include "pelk/analysis/opponent_formation.h"
#include "pelk/coach/coach_config.h"
#include "pelk/world/global_world_model.h"
#include "pelk/report/match_report.h"
#include "pelk/coach/soccer_agent.h"
#include "pelk/common/game_time.h"
#include "pelk/param/param_parser.h"
#include "pelk/trace/trace_writer.h"

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pelk {

class CoachAgentImpl;
class CoachCommand;

// The exit status of a coach program, by cause. A run that registered ends
// with RAN whatever ended it (the match, a goodbye, a silent server); every
// other cause is reported by one line on std::cerr.
enum CoachExitStatus {
    EXIT_RAN = 0,           // registered and ran to its end; also --help
    EXIT_SIGNAL = 1,        // stopped by SIGINT, SIGTERM or SIGHUP ("(bye)" sent)
    EXIT_BAD_OPTION = 2,    // an option value, option file or folder the coach cannot start with
    EXIT_NO_SERVER = 3,     // no answer from the server within the silence limit
    EXIT_UNKNOWN_HOST = 4,  // the server's host name could not be resolved
    EXIT_REFUSED = 5,       // the server refused the registration, or its reply was unreadable
    EXIT_NO_TEAM = 6,       // the team's players never connected within the silence limit
    EXIT_NO_TRACE = 7,      // the replay trace is missing or empty
};
class ParamMap;
class SayMessageParser;
class TeamGraphic;

// The framework's online coach. Driven by the client loop: it registers with
// the server, dispatches every received message, answers each "(think)" with
// one "(done)", runs the application's decision (actionImpl) at most once per
// game time, notices a silent server, writes the message trace and says
// goodbye. Offline it replays a trace written by an earlier run.
class CoachAgent : public SoccerAgent {
public:
    // default_team_name: the team coached without --team_name (an
    // application's own team); empty: --team_name is required.
    explicit CoachAgent(const std::string& default_team_name = std::string());
    ~CoachAgent() override;

    // Reads the options ("--coach-config FILE" first, then the command line,
    // which wins) and refuses, with EXIT_BAD_OPTION after one line on
    // std::cerr and before anything is sent: an option file that cannot be
    // read (missing, a folder, unreadable, empty), a value that cannot be
    // read, a team name, host, port or version the coach cannot register
    // with, and a folder that cannot be made or written when something will
    // be written there (--log_dir with the trace or the debug log, --report).
    bool initImpl(CmdLineParser& cmd_parser) override;
    bool handleStart() override;
    void handleMessage() override;
    void handleTimeout(int timeout_count, int waited_msec) override;
    // Says goodbye to a server still alive; then, only after a registration
    // or once a replay's trace is open (a run that never got going has only
    // its reason to say), prints "TEAM coach: finished." and the report's
    // summary and writes the report's files.
    void handleExit() override;

    // EXIT_RAN until something failed; see CoachExitStatus.
    int exitStatus() const { return M_exit_status; }
    // Whether the server accepted the registration (or the replay holds it).
    bool registered() const { return M_registered; }

    const CoachConfig& config() const { return M_config; }
    const GlobalWorldModel& world() const { return M_worldmodel; }
    // How tired each own player is, from the views alone (an analysis of
    // the world model).
    const FatigueModel& fatigue() const { return *M_fatigue; }
    // How tired each opponent is, from the views alone.
    const FatigueModel& opponentFatigue() const { return *M_opponent_fatigue; }
    // The opponents' formation: home spots, roles and lines.
    const OpponentFormation& opponentFormation() const { return *M_opponent_formation; }
    // What the coach learned so far; printed and written when it ends.
    const MatchReport& report() const { return M_report; }
    const std::set<std::pair<int, int>>& teamGraphicOKSet() const { return M_team_graphic_ok_set; }
    // The time of the latest sensory message.
    const GameTime& currentTime() const;

    // The parsers of the players' say messages, one per header character.
    void addSayMessageParser(const std::shared_ptr<SayMessageParser>& parser);
    void removeSayMessageParser(char header);

    // Commands. Each returns whether the text was handed to the client.
    bool sendCommand(const CoachCommand& command);
    bool doEye(bool on);
    bool doTeamNames();
    bool doLook();
    bool doCheckBall();
    // Refused (reported, false) for a uniform number outside 1..11 or an
    // unknown type id; the world model learns the change from the server.
    bool doChangePlayerType(int unum, int type);
    // One command per pair; the result of the last pair, false for none.
    bool doChangePlayerTypes(const std::vector<std::pair<int, int>>& types);
    // A freeform message to the own players, within the server's length and
    // timing limits.
    bool doSayFreeform(const std::string& message);
    // Sends the tile (x, y) of graphic; at most max_team_graphic_per_cycle
    // calls per game time may send, further calls return false.
    bool doTeamGraphic(int x, int y, const TeamGraphic& graphic);
    // Sends "(bye)" and marks the server not alive, whatever the send gave.
    void doBye();

protected:
    virtual bool handleStartOffline();
    // The application's decision for one game time.
    virtual void actionImpl() = 0;
    // Adds the application's own options to the coach's: they are read with
    // them (command line, option file), shown by --help, recorded in the
    // trace's header and taken from it by a replay. None by default.
    virtual void addOptions(ParamMap& options) { (void)options; }
    // What an analysis concluded in the view just taken in, in order. This
    // one prints the coach's line for it ("[CYCLE, STOPPED] TEAM Coach:
    // determined opponent UNUM type = TYPE").
    virtual void handleAnalysisEvent(const AnalysisEvent& event);
    // The server refused the freeform message (in play on outside its
    // window, which a kick-off taken in the same cycle opens and shuts, or
    // beyond its budget): the players never heard it. It did not count
    // toward the budget. Nothing more by default.
    virtual void handleFreeformRefused(const std::string& message) { (void)message; }

    CoachConfig& mutableConfig() { return M_config; }
    GlobalWorldModel& mutableWorld() { return M_worldmodel; }

    // Dispatches one server message by its leading keyword.
    void parseMessage(const char* message);
    // Ends the run with status after one line on std::cerr.
    void fail(int status, const std::string& line);

private:
    // Refuses the options the coach cannot connect without; rejected holds the
    // options whose value was missing or refused (those of the file at
    // file_path with their line). False after one line; a missing value the
    // coach can do without is warned about.
    bool checkStartOptions(const std::vector<ParamRejection>& rejected, const std::string& file_path);
    // Makes the folders the run writes into and checks they take files.
    // False after one line.
    bool prepareFolders();
    void sendInitCommand();
    // Sends text to the server and records it in the trace and the debug log.
    bool sendText(const std::string& text);
    // Keeps a freeform message that was sent until the server answers it;
    // returns sent.
    bool awaitAnswer(bool sent, const std::string& message);
    // The server's answer to the oldest freeform message not yet answered.
    void answerSay(bool refused);
    bool isReplay() const;
    std::string replayTracePath() const;
    // Takes from the replayed trace's header the options the command line
    // leaves open (not the local ones); a header that cannot be trusted is
    // reported and left alone.
    void applyTraceHeader(ParamMap& options, const CmdLineParser& cmd_parser);
    // Before registration: resends the init command while the team is awaited,
    // and gives up after the silence limit.
    void handleRegistrationTimeout(int waited_msec);
    void action();
    bool parseTime(const char* message, bool by_see_global);
    void openDebugLog();
    void openMatLog();
    std::string logDirectory() const;
    void releaseStartupMessages();

    void analyzeSeeGlobal(const char* message);
    void analyzeHear(const char* message);
    void analyzeHearReferee(const char* message);
    void analyzeHearPlayer(const char* message);
    void analyzeChangePlayerType(const char* message);
    void analyzeOK(const char* message);
    void analyzeTeamNames(const char* message);
    void analyzePlayerType(const char* message);
    void analyzePlayerParam(const char* message);
    void analyzeServerParam(const char* message);
    void analyzeInit(const char* message);
    void analyzeError(const char* message);

    std::unique_ptr<CoachAgentImpl> M_impl;
    std::vector<std::string> M_startup_messages;
    bool M_startup_done = false;
    CoachConfig M_config;
    GlobalWorldModel M_worldmodel;
    FatigueModel* M_fatigue = nullptr;           // registered with M_worldmodel
    FatigueModel* M_opponent_fatigue = nullptr;  // registered with M_worldmodel
    OpponentFormation* M_opponent_formation = nullptr;  // registered with M_worldmodel
    MatchReport M_report;
    std::string M_trace_header;  // written first into the trace of a live run
    TraceWriter M_trace;  // the trace of a live run with --log_mat
    std::set<std::pair<int, int>> M_team_graphic_ok_set;
    int M_exit_status = EXIT_RAN;
    bool M_team_name_required;  // no default team name: --team_name must be given
    bool M_registered = false;
    bool M_replaying = false;  // a replay's trace is open
    bool M_waiting_for_team = false;  // the server has not seen the team's players yet
    std::chrono::steady_clock::time_point M_first_init_time;
    std::chrono::steady_clock::time_point M_last_init_time;
};

}  // namespace pelk

#endif
