#include "pelk/coach/coach_config.h"

#include "pelk/param/param_map.h"

namespace pelk {

void CoachConfig::createParamMap(ParamMap& map)
{
    map.add()
        ("team_name", "t", &M_team_name)
        ("version", "v", &M_version)
        ("coach_name", "", &M_coach_name)
        ("use_coach_name", "", &M_use_coach_name)
        ("interval_msec", "", &M_interval_msec)
        ("server_wait_seconds", "", &M_server_wait_seconds)
        ("host", "h", &M_host)
        ("port", "p", &M_port)
        ("compression", "", &M_compression)
        ("use_eye", "", &M_use_eye)
        ("hear_say", "", &M_hear_say)
        ("analyze_player_type", "", &M_analyze_player_type)
        ("type_inference", "", &M_type_inference, "opponent type inference: classic or motion.")
        ("use_advise", "", &M_use_advise)
        ("use_freeform", "", &M_use_freeform)
        ("use_hetero", "", &M_use_hetero)
        ("use_team_graphic", "", &M_use_team_graphic)
        ("team_graphic_file", "", &M_team_graphic_file)
        ("max_team_graphic_per_cycle", "", &M_max_team_graphic_per_cycle)
        ("report", "", &M_report_dir, "write report.json and report.html into this folder at the end.")
        ("log_dir", "", &M_log_dir)
        ("log_ext", "", &M_log_ext)
        ("log_mat", "", BoolSwitch(&M_log_mat))
        ("log_mat_file_with_time", "", BoolSwitch(&M_log_mat_file_with_time))
        ("client_source_type", "", &M_client_source_type)
        ("debug", "", BoolSwitch(&M_debug))
        ("debug_system", "", BoolSwitch(&M_debug_system))
        ("debug_sensor", "", BoolSwitch(&M_debug_sensor))
        ("debug_world", "", BoolSwitch(&M_debug_world))
        ("debug_action", "", BoolSwitch(&M_debug_action))
        ("debug_intercept", "", BoolSwitch(&M_debug_intercept))
        ("debug_kick", "", BoolSwitch(&M_debug_kick))
        ("debug_dribble", "", BoolSwitch(&M_debug_dribble))
        ("debug_pass", "", BoolSwitch(&M_debug_pass))
        ("debug_cross", "", BoolSwitch(&M_debug_cross))
        ("debug_shoot", "", BoolSwitch(&M_debug_shoot))
        ("debug_clear", "", BoolSwitch(&M_debug_clear))
        ("debug_team", "", BoolSwitch(&M_debug_team))
        ("debug_role", "", BoolSwitch(&M_debug_role))
        ("debug_senario", "", BoolSwitch(&M_debug_senario))
        ("debug_plan", "", BoolSwitch(&M_debug_plan));}

}  // namespace pelk
