#include "pelk/param/server_param.h"

#include <cassert>
#include <sstream>

#include "pelk/param/param_map.h"
#include "pelk/param/positional_reader.h"
#include "pelk/param/rcss_param_parser.h"

namespace pelk {

ServerParam::ServerParam() : M_param_map(std::make_unique<ParamMap>("server_param"))
{
    assert(M_param_map);

    PELK_SERVER_PARAMS(PELK_PARAM_REGISTER)
}

// Defined here because the header only declares ParamMap, and unique_ptr needs the complete type
// to delete it.
ServerParam::~ServerParam() = default;

int ServerParam::cyclesOf(int seconds) const
{
    // The integer division comes first, so a slowed step loses its fraction: 100 / 3 gives 33 ms,
    // and 300 seconds then make 9090.9, rounded to 9091 cycles. With a factor of 1 they make 3000.
    // A factor of 0 or less is ignored.
    const int step_msec = M_slow_down_factor > 0 ? M_simulator_step / M_slow_down_factor : M_simulator_step;
    // The step is also 0 when the factor is larger than simulator_step; returning here avoids
    // dividing by it.
    if (step_msec <= 0) {
        return 0;
    }
    // The cast cuts off the fraction, so adding 0.5 first rounds to the nearest cycle for times
    // that are not negative.
    return static_cast<int>(seconds * (1000.0 / step_msec) + 0.5);
}

int ServerParam::halfTimeCycles() const { return cyclesOf(M_half_time); }

int ServerParam::extraHalfTimeCycles() const { return cyclesOf(M_extra_half_time); }

bool ServerParam::parse(const char* message, double version)
{
    // This must come before both readers, as the positional one builds a string stream straight
    // from the pointer.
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
    // Takes the first word, with the bracket attached to it, so that the numbers come next; the
    // word itself is not checked.
    std::string type_name;
    is >> type_name;

    // Values the server still sends in this form but nobody reads.
    double unused_real = 0.0;
    int unused_int = 0;

    PositionalReader read(is);
    // The order of these targets is the message format: leaving one out or swapping two would put
    // later numbers into the wrong parameters. The reader keeps nothing but the stream, so
    // splitting the chain into several statements has no effect on the result.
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
    // A flag must be 0 or 1. Another number fails the extraction, and this flag and the targets
    // after it then keep their old values.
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
    // A closing bracket after this number stops the extraction before the end of the text, which
    // leaves the stream good.
    read(M_drop_ball_time);

    // Good only when no extraction failed and none reached the end of the text.
    return is.good();
}

}  // namespace pelk
