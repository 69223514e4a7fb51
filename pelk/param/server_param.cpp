#include "pelk/param/server_param.h"

#include <cassert>
#include <sstream>

#include "pelk/param/param_map.h"
#include "pelk/param/positional_reader.h"
#include "pelk/param/rcss_param_parser.h"

namespace pelk {

ServerParam& ServerParam::instance()
{
    static ServerParam s_instance;
    return s_instance;
}

ServerParam::ServerParam() : M_param_map(std::make_unique<ParamMap>("server_param"))
{
    assert(M_param_map);

    M_param_map->add()
        ("goal_width", "", &M_goal_width)
        ("inertia_moment", "", &M_inertia_moment)
        ("player_size", "", &M_player_size)
        ("player_decay", "", &M_player_decay)
        ("player_rand", "", &M_player_rand)
        ("player_weight", "", &M_player_weight)
        ("player_speed_max", "", &M_player_speed_max)
        ("player_accel_max", "", &M_player_accel_max)
        ("stamina_max", "", &M_stamina_max)
        ("stamina_inc_max", "", &M_stamina_inc_max)
        ("recover_init", "", &M_recover_init)
        ("recover_dec_thr", "", &M_recover_dec_thr)
        ("recover_min", "", &M_recover_min)
        ("recover_dec", "", &M_recover_dec)
        ("effort_init", "", &M_effort_init)
        ("effort_dec_thr", "", &M_effort_dec_thr)
        ("effort_min", "", &M_effort_min)
        ("effort_dec", "", &M_effort_dec)
        ("effort_inc_thr", "", &M_effort_inc_thr)
        ("effort_inc", "", &M_effort_inc)
        ("kick_rand", "", &M_kick_rand)
        ("team_actuator_noise", "", &M_team_actuator_noise)
        ("prand_factor_l", "", &M_prand_factor_l)
        ("prand_factor_r", "", &M_prand_factor_r)
        ("kick_rand_factor_l", "", &M_kick_rand_factor_l)
        ("kick_rand_factor_r", "", &M_kick_rand_factor_r)
        ("ball_size", "", &M_ball_size)
        ("ball_decay", "", &M_ball_decay)
        ("ball_rand", "", &M_ball_rand)
        ("ball_weight", "", &M_ball_weight)
        ("ball_speed_max", "", &M_ball_speed_max)
        ("ball_accel_max", "", &M_ball_accel_max)
        ("dash_power_rate", "", &M_dash_power_rate)
        ("kick_power_rate", "", &M_kick_power_rate)
        ("kickable_margin", "", &M_kickable_margin)
        ("control_radius", "", &M_control_radius)
        ("maxpower", "", &M_maxpower)
        ("minpower", "", &M_minpower)
        ("maxmoment", "", &M_maxmoment)
        ("minmoment", "", &M_minmoment)
        ("maxneckmoment", "", &M_maxneckmoment)
        ("minneckmoment", "", &M_minneckmoment)
        ("maxneckang", "", &M_maxneckang)
        ("minneckang", "", &M_minneckang)
        ("visible_angle", "", &M_visible_angle)
        ("visible_distance", "", &M_visible_distance)
        ("wind_dir", "", &M_wind_dir)
        ("wind_force", "", &M_wind_force)
        ("wind_ang", "", &M_wind_ang)
        ("wind_rand", "", &M_wind_rand)
        ("catchable_area_l", "", &M_catchable_area_l)
        ("catchable_area_w", "", &M_catchable_area_w)
        ("catch_probability", "", &M_catch_probability)
        ("goalie_max_moves", "", &M_goalie_max_moves)
        ("ckick_margin", "", &M_ckick_margin)
        ("offside_active_area_size", "", &M_offside_active_area_size)
        ("wind_none", "", BoolSwitch(&M_wind_none))
        ("wind_random", "", BoolSwitch(&M_wind_random))
        ("say_coach_cnt_max", "", &M_say_coach_cnt_max)
        ("say_coach_msg_size", "", &M_say_coach_msg_size)
        ("clang_win_size", "", &M_clang_win_size)
        ("clang_define_win", "", &M_clang_define_win)
        ("clang_meta_win", "", &M_clang_meta_win)
        ("clang_advice_win", "", &M_clang_advice_win)
        ("clang_info_win", "", &M_clang_info_win)
        ("clang_mess_delay", "", &M_clang_mess_delay)
        ("clang_mess_per_cycle", "", &M_clang_mess_per_cycle)
        ("half_time", "", &M_half_time)
        ("simulator_step", "", &M_simulator_step)
        ("send_step", "", &M_send_step)
        ("recv_step", "", &M_recv_step)
        ("sense_body_step", "", &M_sense_body_step)
        ("say_msg_size", "", &M_say_msg_size)
        ("hear_max", "", &M_hear_max)
        ("hear_inc", "", &M_hear_inc)
        ("hear_decay", "", &M_hear_decay)
        ("catch_ban_cycle", "", &M_catch_ban_cycle)
        ("slow_down_factor", "", &M_slow_down_factor)
        ("use_offside", "", &M_use_offside)
        ("forbid_kick_off_offside", "", &M_forbid_kick_off_offside)
        ("offside_kick_margin", "", &M_offside_kick_margin)
        ("audio_cut_dist", "", &M_audio_cut_dist)
        ("quantize_step", "", &M_quantize_step)
        ("quantize_step_l", "", &M_quantize_step_l)
        ("coach", "", BoolSwitch(&M_coach))
        ("coach_w_referee", "", BoolSwitch(&M_coach_w_referee))
        ("old_coach_hear", "", BoolSwitch(&M_old_coach_hear))
        ("slowness_on_top_for_left_team", "", &M_slowness_on_top_for_left_team)
        ("slowness_on_top_for_right_team", "", &M_slowness_on_top_for_right_team)
        ("start_goal_l", "", &M_start_goal_l)
        ("start_goal_r", "", &M_start_goal_r)
        ("fullstate_l", "", &M_fullstate_l)
        ("fullstate_r", "", &M_fullstate_r)
        ("drop_ball_time", "", &M_drop_ball_time)
        ("synch_mode", "", &M_synch_mode)
        ("synch_offset", "", &M_synch_offset)
        ("synch_micro_sleep", "", &M_synch_micro_sleep)
        ("point_to_ban", "", &M_point_to_ban)
        ("point_to_duration", "", &M_point_to_duration)
        ("port", "", &M_port)
        ("coach_port", "", &M_coach_port)
        ("olcoach_port", "", &M_olcoach_port)
        ("verbose", "", &M_verbose)
        ("send_vi_step", "", &M_send_vi_step)
        ("replay", "", &M_replay)
        ("landmark_file", "", &M_landmark_file)
        ("send_comms", "", &M_send_comms)
        ("text_logging", "", &M_text_logging)
        ("game_logging", "", &M_game_logging)
        ("game_log_version", "", &M_game_log_version)
        ("text_log_dir", "", &M_text_log_dir)
        ("game_log_dir", "", &M_game_log_dir)
        ("text_log_fixed_name", "", &M_text_log_fixed_name)
        ("game_log_fixed_name", "", &M_game_log_fixed_name)
        ("text_log_fixed", "", &M_text_log_fixed)
        ("game_log_fixed", "", &M_game_log_fixed)
        ("text_log_dated", "", &M_text_log_dated)
        ("game_log_dated", "", &M_game_log_dated)
        ("log_date_format", "", &M_log_date_format)
        ("log_times", "", &M_log_times)
        ("record_messages", "", &M_record_messages)
        ("text_log_compression", "", &M_text_log_compression)
        ("game_log_compression", "", &M_game_log_compression)
        ("profile", "", &M_profile)
        ("tackle_dist", "", &M_tackle_dist)
        ("tackle_back_dist", "", &M_tackle_back_dist)
        ("tackle_width", "", &M_tackle_width)
        ("tackle_exponent", "", &M_tackle_exponent)
        ("tackle_cycles", "", &M_tackle_cycles)
        ("tackle_power_rate", "", &M_tackle_power_rate)
        ("freeform_wait_period", "", &M_freeform_wait_period)
        ("freeform_send_period", "", &M_freeform_send_period)
        ("free_kick_faults", "", &M_free_kick_faults)
        ("back_passes", "", &M_back_passes)
        ("proper_goal_kicks", "", &M_proper_goal_kicks)
        ("stopped_ball_vel", "", &M_stopped_ball_vel)
        ("max_goal_kicks", "", &M_max_goal_kicks)
        ("clang_del_win", "", &M_clang_del_win)
        ("clang_rule_win", "", &M_clang_rule_win)
        ("auto_mode", "", &M_auto_mode)
        ("kick_off_wait", "", &M_kick_off_wait)
        ("connect_wait", "", &M_connect_wait)
        ("game_over_wait", "", &M_game_over_wait)
        ("team_l_start", "", &M_team_l_start)
        ("team_r_start", "", &M_team_r_start)
        ("keepaway", "", &M_keepaway)
        ("keepaway_length", "", &M_keepaway_length)
        ("keepaway_width", "", &M_keepaway_width)
        ("keepaway_logging", "", &M_keepaway_logging)
        ("keepaway_log_dir", "", &M_keepaway_log_dir)
        ("keepaway_log_fixed_name", "", &M_keepaway_log_fixed_name)
        ("keepaway_log_fixed", "", &M_keepaway_log_fixed)
        ("keepaway_log_dated", "", &M_keepaway_log_dated)
        ("keepaway_start", "", &M_keepaway_start)
        ("nr_normal_halfs", "", &M_nr_normal_halfs)
        ("nr_extra_halfs", "", &M_nr_extra_halfs)
        ("penalty_shoot_outs", "", &M_penalty_shoot_outs)
        ("pen_before_setup_wait", "", &M_pen_before_setup_wait)
        ("pen_setup_wait", "", &M_pen_setup_wait)
        ("pen_ready_wait", "", &M_pen_ready_wait)
        ("pen_taken_wait", "", &M_pen_taken_wait)
        ("pen_nr_kicks", "", &M_pen_nr_kicks)
        ("pen_max_extra_kicks", "", &M_pen_max_extra_kicks)
        ("pen_dist_x", "", &M_pen_dist_x)
        ("pen_random_winner", "", &M_pen_random_winner)
        ("pen_max_goalie_dist_x", "", &M_pen_max_goalie_dist_x)
        ("pen_allow_mult_kicks", "", &M_pen_allow_mult_kicks)
        ("pen_coach_moves_players", "", &M_pen_coach_moves_players)
        ("module_dir", "", &M_module_dir)
        ("ball_stuck_area", "", &M_ball_stuck_area)
        ("coach_msg_file", "", &M_coach_msg_file)
        ("max_tackle_power", "", &M_max_tackle_power)
        ("max_back_tackle_power", "", &M_max_back_tackle_power)
        ("player_speed_max_min", "", &M_player_speed_max_min)
        ("extra_stamina", "", &M_extra_stamina)
        ("synch_see_offset", "", &M_synch_see_offset)
        ("extra_half_time", "", &M_extra_half_time)
        ("stamina_capacity", "", &M_stamina_capacity)
        ("max_dash_angle", "", &M_max_dash_angle)
        ("min_dash_angle", "", &M_min_dash_angle)
        ("dash_angle_step", "", &M_dash_angle_step)
        ("side_dash_rate", "", &M_side_dash_rate)
        ("back_dash_rate", "", &M_back_dash_rate)
        ("max_dash_power", "", &M_max_dash_power)
        ("min_dash_power", "", &M_min_dash_power)
        ("max_monitors", "", &M_max_monitors)
        ("min_catch_probability", "", &M_min_catch_probability)
        ("reliable_catch_area_l", "", &M_reliable_catch_area_l);
}

ServerParam::~ServerParam() = default;

bool ServerParam::parse(const char* message, double version)
{
    if (!message) {
        return false;
    }
    if (version >= 8.0) {
        RCSSParamParser parser(message);
        return parser.parse(*M_param_map);
    }
    return parsePositional(message);
}

bool ServerParam::parsePositional(const char* message)
{
    std::istringstream is(message);
    std::string type_name;
    is >> type_name;

    // Values the server still sends in this form but nobody reads.
    double unused_real = 0.0;
    int unused_int = 0;

    PositionalReader read(is);
    read(M_goal_width)(M_inertia_moment)(M_player_size)(M_player_decay)(M_player_rand)(M_player_weight)
        (M_player_speed_max)(M_player_accel_max)(M_stamina_max)(M_stamina_inc_max)(M_recover_init)
        (M_recover_dec_thr)(M_recover_min)(M_recover_dec)(M_effort_init)(M_effort_dec_thr)(M_effort_min)
        (M_effort_dec)(M_effort_inc_thr)(M_effort_inc)(M_kick_rand);
    read(M_team_actuator_noise);
    read(M_prand_factor_l)(M_prand_factor_r)(M_kick_rand_factor_l)(M_kick_rand_factor_r)(M_ball_size)
        (M_ball_decay)(M_ball_rand)(M_ball_weight)(M_ball_speed_max)(M_ball_accel_max)(M_dash_power_rate)
        (M_kick_power_rate)(M_kickable_margin)(M_control_radius)(unused_real)(M_maxpower)(M_minpower)
        (M_maxmoment)(M_minmoment)(M_maxneckmoment)(M_minneckmoment)(M_maxneckang)(M_minneckang)
        (M_visible_angle)(M_visible_distance)(M_wind_dir)(M_wind_force)(M_wind_ang)(M_wind_rand)
        (unused_real)(M_catchable_area_l)(M_catchable_area_w)(M_catch_probability);
    read(M_goalie_max_moves);
    read(M_ckick_margin)(M_offside_active_area_size);
    read(M_wind_none)(M_wind_random);
    read(M_say_coach_cnt_max)(M_say_coach_msg_size)(M_clang_win_size)(M_clang_define_win)(M_clang_meta_win)
        (M_clang_advice_win)(M_clang_info_win)(M_clang_mess_delay)(M_clang_mess_per_cycle)(M_half_time)
        (M_simulator_step)(M_send_step)(M_recv_step)(M_sense_body_step)(unused_int)(M_say_msg_size)
        (M_hear_max)(M_hear_inc)(M_hear_decay)(M_catch_ban_cycle)(M_slow_down_factor);
    read(M_use_offside)(M_forbid_kick_off_offside);
    read(M_offside_kick_margin)(M_audio_cut_dist)(M_quantize_step)(M_quantize_step_l)(unused_real)
        (unused_real)(unused_real)(unused_real)(unused_real)(unused_real)(unused_real);
    read(M_coach)(M_coach_w_referee)(M_old_coach_hear);
    read(M_send_vi_step)(M_start_goal_l)(M_start_goal_r);
    read(M_fullstate_l)(M_fullstate_r);
    read(M_drop_ball_time);

    // Good only when no extraction failed and none reached the end of the text.
    return is.good();
}

}  // namespace pelk
