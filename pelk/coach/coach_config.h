#ifndef PELK_COACH_COACH_CONFIG_H
#define PELK_COACH_COACH_CONFIG_H

#include <string>

namespace pelk {

class ParamMap;

// Every setting of the coach agent, at its defaults until the options are
// read at start-up; read-only afterwards.
class CoachConfig {
public:
    // default_team_name: the team coached when no --team_name is given, shown
    // by the help; empty (the library's own default): the option is required.
    explicit CoachConfig(const std::string& default_team_name = std::string())
        : M_team_name(default_team_name)
    {
    }

    // Registers every field as an option of map ("Coach options"), in the
    // order of the help output, each with its description.
    void createParamMap(ParamMap& map);

    // Whether name can be sent in the init command as it stands: 1 to 15
    // letters, digits, '+', '-' or '_' (a part of what the server reads as a
    // name, which it would cut at 15 characters without a word).
    static bool isValidTeamName(const std::string& name);

    const std::string& teamName() const { return M_team_name; }
    double version() const { return M_version; }
    const std::string& coachName() const { return M_coach_name; }
    bool useCoachName() const { return M_use_coach_name; }
    int intervalMsec() const { return M_interval_msec; }
    int serverWaitSeconds() const { return M_server_wait_seconds; }
    const std::string& host() const { return M_host; }
    int port() const { return M_port; }
    int compression() const { return M_compression; }
    bool useEye() const { return M_use_eye; }
    bool hearSay() const { return M_hear_say; }
    bool analyzePlayerType() const { return M_analyze_player_type; }
    // "classic" or "motion": how the opponents' hidden types are inferred.
    const std::string& typeInference() const { return M_type_inference; }
    // A trace to replay in place of the server; empty: none.
    const std::string& replayFile() const { return M_replay_file; }
    // Whether option name says where the coach connects or writes, or how
    // it logs: a replay takes such options from its own command line only,
    // the others also from the header of the trace it replays.
    static bool isLocalOption(const std::string& name);
    // Where report.json and report.html go at the end; empty: not written.
    const std::string& reportDir() const { return M_report_dir; }
    bool useAdvise() const { return M_use_advise; }
    bool useFreeform() const { return M_use_freeform; }
    bool useHetero() const { return M_use_hetero; }
    bool useTeamGraphic() const { return M_use_team_graphic; }
    const std::string& teamGraphicFile() const { return M_team_graphic_file; }
    int maxTeamGraphicPerCycle() const { return M_max_team_graphic_per_cycle; }
    const std::string& logDir() const { return M_log_dir; }
    const std::string& logExt() const { return M_log_ext; }
    bool logMat() const { return M_log_mat; }
    bool logMatFileWithTime() const { return M_log_mat_file_with_time; }
    const std::string& clientSourceType() const { return M_client_source_type; }
    bool debug() const { return M_debug; }
    bool debugSystem() const { return M_debug_system; }
    bool debugSensor() const { return M_debug_sensor; }
    bool debugWorld() const { return M_debug_world; }
    bool debugAction() const { return M_debug_action; }

private:
    std::string M_team_name;
    double M_version = 13.0;
    std::string M_coach_name = "Coach_base";
    bool M_use_coach_name = false;
    int M_interval_msec = 50;
    int M_server_wait_seconds = 5;
    std::string M_host = "localhost";
    int M_port = 6002;
    int M_compression = -1;
    bool M_use_eye = true;
    bool M_hear_say = true;
    bool M_analyze_player_type = true;
    std::string M_type_inference = "classic";
    std::string M_report_dir = "";
    std::string M_replay_file = "";
    bool M_use_advise = true;
    bool M_use_freeform = true;
    bool M_use_hetero = true;
    bool M_use_team_graphic = false;
    std::string M_team_graphic_file = "";
    int M_max_team_graphic_per_cycle = 32;
    std::string M_log_dir = "/tmp";
    std::string M_log_ext = ".log";
    bool M_log_mat = false;
    bool M_log_mat_file_with_time = false;
    std::string M_client_source_type = "NET";
    bool M_debug = false;
    bool M_debug_system = false;
    bool M_debug_sensor = false;
    bool M_debug_world = false;
    bool M_debug_action = false;
};

}  // namespace pelk

#endif
