/*
 * Ties option names to the fields of the coach's configuration and answers two questions about
 * names. createParamMap lists each option with its short form, its target field and its help text.
 * isLocalOption picks out by name the options for connection, logging, replay and report, and
 * isValidTeamName checks a team name's length and characters. Neither of these two reads any
 * field.
 */
#include "pelk/coach/coach_config.h"

#include "pelk/param/param_map.h"

namespace pelk {

bool CoachConfig::isLocalOption(const std::string& name)
{
    // Names are compared whole, so an option added to createParamMap counts as local only if it is
    // listed here or starts with "debug".
    static const char* const local[] = {"host", "port", "interval_msec", "server_wait_seconds", "log_dir", "log_ext",
                                        "log_mat", "log_mat_file_with_time", "client_source_type", "replay",
                                        "report"};
    for (const char* l : local) {
        if (name == l) {
            return true;
        }
    }
    // Covers debug and the debug_ options by their first five characters. A shorter name such as
    // "deb" is compared as it is and does not match.
    return name.compare(0, 5, "debug") == 0;
}

void CoachConfig::createParamMap(ParamMap& map)
{
    // The entries receive addresses of this object's fields, so the object must stay in place
    // while the map can still write through them. Only team_name, version, host and port have a
    // short form. Ranges in the help texts are not checked here; analyzeInit tests the compression
    // level itself before sending it.
    map.add()
        ("team_name", "t", &M_team_name, "the team to coach: 1 to 15 letters, digits, '+', '-' or '_'.")
        ("version", "v", &M_version, "the protocol version of the server, 5 to 19.")
        ("coach_name", "", &M_coach_name, "the coach's own name, sent with use_coach_name.")
        ("use_coach_name", "", &M_use_coach_name, "register under coach_name.")
        ("interval_msec", "", &M_interval_msec, "the longest wait for a message, in milliseconds (10 or more).")
        ("server_wait_seconds", "", &M_server_wait_seconds,
         "the silence after which the server is given up, in seconds; also how long the team's players are awaited.")
        ("host", "h", &M_host, "the server's host name or address.")
        ("port", "p", &M_port, "the server's online coach port.")
        ("compression", "", &M_compression, "ask the server to compress messages at this level, 1 to 9.")
        ("use_eye", "", &M_use_eye, "ask for the global view every cycle.")
        ("hear_say", "", &M_hear_say, "decode what the own players say.")
        ("analyze_player_type", "", &M_analyze_player_type, "infer the opponents' player types.")
        ("type_inference", "", &M_type_inference, "classic or motion type inference.")
        ("use_advise", "", &M_use_advise, "give advice to the players.")
        ("use_freeform", "", &M_use_freeform, "tell the players the opponents' types in freeform messages.")
        ("use_hetero", "", &M_use_hetero, "give the own players heterogeneous types before kick-off.")
        ("use_team_graphic", "", &M_use_team_graphic, "upload the team logo before kick-off.")
        ("team_graphic_file", "", &M_team_graphic_file, "the logo as an XPM file; the built-in logo when empty.")
        ("max_team_graphic_per_cycle", "", &M_max_team_graphic_per_cycle, "logo tiles sent per cycle at most.")
        ("replay", "", &M_replay_file, "replays this trace; no server.")
        ("report", "", &M_report_dir, "writes report.json, .html there.")
        ("log_dir", "", &M_log_dir, "where the trace and the debug log are written, and traces are replayed from.")
        ("log_ext", "", &M_log_ext, "the file name extension of the logs.")
        ("log_mat", "", BoolSwitch(&M_log_mat), "write the trace of every received message.")
        ("log_mat_file_with_time", "", BoolSwitch(&M_log_mat_file_with_time),
         "start the trace's file name with the date and time.")
        ("client_source_type", "", &M_client_source_type, "NET to coach a match, MAT to replay a trace.")
        ("debug", "", BoolSwitch(&M_debug), "write the debug log, with the levels below.")
        ("debug_system", "", BoolSwitch(&M_debug_system), "commands sent, the server's replies.")
        ("debug_sensor", "", BoolSwitch(&M_debug_sensor), "what the players say, decoded.")
        ("debug_world", "", BoolSwitch(&M_debug_world), "heard memory, type analysis steps.")
        ("debug_action", "", BoolSwitch(&M_debug_action), "decisions and their reasons.");
}

bool CoachConfig::isValidTeamName(const std::string& name)
{
    // At 15 characters a name also fits the 31-character scans that read team names from server
    // messages.
    if (name.empty() || name.size() > 15) {
        return false;
    }
    for (char c : name) {
        // The name goes unquoted into the init command, where a blank or parenthesis would change
        // the command's structure: "Abc_1" passes, "My Team" does not. Spelled-out ranges keep the
        // result independent of the locale and refuse bytes outside ASCII.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+'
            || c == '-' || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace pelk
