#ifndef PELK_PARAM_SERVER_PARAM_H
#define PELK_PARAM_SERVER_PARAM_H

#include <memory>
#include <string>

namespace pelk {

class ParamMap;

// The simulator server's parameter set as the coach knows it. One process-wide
// instance, created on first use. Every parameter starts at the server's
// built-in default and is overwritten by parse(); the fixed field measures are
// constants the server never sends. All 188 parameters are registered in the
// "server_param" group of paramMap() under their server names.
class ServerParam {
public:
    // Field measures in metres.
    static constexpr double PITCH_LENGTH = 105.0;
    static constexpr double PITCH_WIDTH = 68.0;
    static constexpr double PENALTY_AREA_LENGTH = 16.5;
    static constexpr double PENALTY_AREA_WIDTH = 40.32;
    static constexpr double GOAL_DEPTH = 2.44;
    static constexpr double GOAL_POST_RADIUS = 0.06;

    static ServerParam& instance();

    // Reads a whole server_param message. From protocol version 8 on the
    // message holds named pairs: unknown names and bad values are reported on
    // std::cerr and skipped; false only for a malformed message (nothing is
    // then changed) or one without pairs. Below version 8 (or for a version
    // that is not a number) it holds 103 values in a fixed order: false when
    // one could not be read or the last one ended the text; values read
    // before the failure stay stored. Nothing is printed in that form.
    bool parse(const char* message, double version);

    ParamMap& paramMap() { return *M_param_map; }
    const ParamMap& paramMap() const { return *M_param_map; }

    static constexpr double pitchLength() { return PITCH_LENGTH; }
    static constexpr double pitchWidth() { return PITCH_WIDTH; }
    static constexpr double penaltyAreaLength() { return PENALTY_AREA_LENGTH; }
    static constexpr double penaltyAreaWidth() { return PENALTY_AREA_WIDTH; }
    static constexpr double goalDepth() { return GOAL_DEPTH; }
    static constexpr double goalPostRadius() { return GOAL_POST_RADIUS; }

    double goalWidth() const { return M_goal_width; }
    double inertiaMoment() const { return M_inertia_moment; }
    double playerSize() const { return M_player_size; }
    double playerDecay() const { return M_player_decay; }
    double playerRand() const { return M_player_rand; }
    double playerWeight() const { return M_player_weight; }
    double playerSpeedMax() const { return M_player_speed_max; }
    double playerAccelMax() const { return M_player_accel_max; }
    double staminaMax() const { return M_stamina_max; }
    double staminaIncMax() const { return M_stamina_inc_max; }
    double recoverInit() const { return M_recover_init; }
    double recoverDecThr() const { return M_recover_dec_thr; }
    double recoverMin() const { return M_recover_min; }
    double recoverDec() const { return M_recover_dec; }
    double effortInit() const { return M_effort_init; }
    double effortDecThr() const { return M_effort_dec_thr; }
    double effortMin() const { return M_effort_min; }
    double effortDec() const { return M_effort_dec; }
    double effortIncThr() const { return M_effort_inc_thr; }
    double effortInc() const { return M_effort_inc; }
    double kickRand() const { return M_kick_rand; }
    bool teamActuatorNoise() const { return M_team_actuator_noise; }
    double prandFactorL() const { return M_prand_factor_l; }
    double prandFactorR() const { return M_prand_factor_r; }
    double kickRandFactorL() const { return M_kick_rand_factor_l; }
    double kickRandFactorR() const { return M_kick_rand_factor_r; }
    double ballSize() const { return M_ball_size; }
    double ballDecay() const { return M_ball_decay; }
    double ballRand() const { return M_ball_rand; }
    double ballWeight() const { return M_ball_weight; }
    double ballSpeedMax() const { return M_ball_speed_max; }
    double ballAccelMax() const { return M_ball_accel_max; }
    double dashPowerRate() const { return M_dash_power_rate; }
    double kickPowerRate() const { return M_kick_power_rate; }
    double kickableMargin() const { return M_kickable_margin; }
    double controlRadius() const { return M_control_radius; }
    double maxpower() const { return M_maxpower; }
    double minpower() const { return M_minpower; }
    double maxmoment() const { return M_maxmoment; }
    double minmoment() const { return M_minmoment; }
    double maxneckmoment() const { return M_maxneckmoment; }
    double minneckmoment() const { return M_minneckmoment; }
    double maxneckang() const { return M_maxneckang; }
    double minneckang() const { return M_minneckang; }
    double visibleAngle() const { return M_visible_angle; }
    double visibleDistance() const { return M_visible_distance; }
    double windDir() const { return M_wind_dir; }
    double windForce() const { return M_wind_force; }
    double windAng() const { return M_wind_ang; }
    double windRand() const { return M_wind_rand; }
    double catchableAreaL() const { return M_catchable_area_l; }
    double catchableAreaW() const { return M_catchable_area_w; }
    double catchProbability() const { return M_catch_probability; }
    int goalieMaxMoves() const { return M_goalie_max_moves; }
    double ckickMargin() const { return M_ckick_margin; }
    double offsideActiveAreaSize() const { return M_offside_active_area_size; }
    bool windNone() const { return M_wind_none; }
    bool windRandom() const { return M_wind_random; }
    int sayCoachCntMax() const { return M_say_coach_cnt_max; }
    int sayCoachMsgSize() const { return M_say_coach_msg_size; }
    int clangWinSize() const { return M_clang_win_size; }
    int clangDefineWin() const { return M_clang_define_win; }
    int clangMetaWin() const { return M_clang_meta_win; }
    int clangAdviceWin() const { return M_clang_advice_win; }
    int clangInfoWin() const { return M_clang_info_win; }
    int clangMessDelay() const { return M_clang_mess_delay; }
    int clangMessPerCycle() const { return M_clang_mess_per_cycle; }
    int halfTime() const { return M_half_time; }
    int simulatorStep() const { return M_simulator_step; }
    int sendStep() const { return M_send_step; }
    int recvStep() const { return M_recv_step; }
    int senseBodyStep() const { return M_sense_body_step; }
    int sayMsgSize() const { return M_say_msg_size; }
    int hearMax() const { return M_hear_max; }
    int hearInc() const { return M_hear_inc; }
    int hearDecay() const { return M_hear_decay; }
    int catchBanCycle() const { return M_catch_ban_cycle; }
    int slowDownFactor() const { return M_slow_down_factor; }
    bool useOffside() const { return M_use_offside; }
    bool forbidKickOffOffside() const { return M_forbid_kick_off_offside; }
    double offsideKickMargin() const { return M_offside_kick_margin; }
    double audioCutDist() const { return M_audio_cut_dist; }
    double quantizeStep() const { return M_quantize_step; }
    double quantizeStepL() const { return M_quantize_step_l; }
    bool coach() const { return M_coach; }
    bool coachWReferee() const { return M_coach_w_referee; }
    bool oldCoachHear() const { return M_old_coach_hear; }
    double slownessOnTopForLeftTeam() const { return M_slowness_on_top_for_left_team; }
    double slownessOnTopForRightTeam() const { return M_slowness_on_top_for_right_team; }
    int startGoalL() const { return M_start_goal_l; }
    int startGoalR() const { return M_start_goal_r; }
    bool fullstateL() const { return M_fullstate_l; }
    bool fullstateR() const { return M_fullstate_r; }
    int dropBallTime() const { return M_drop_ball_time; }
    bool synchMode() const { return M_synch_mode; }
    int synchOffset() const { return M_synch_offset; }
    int synchMicroSleep() const { return M_synch_micro_sleep; }
    int pointToBan() const { return M_point_to_ban; }
    int pointToDuration() const { return M_point_to_duration; }
    int port() const { return M_port; }
    int coachPort() const { return M_coach_port; }
    int olcoachPort() const { return M_olcoach_port; }
    bool verbose() const { return M_verbose; }
    int sendViStep() const { return M_send_vi_step; }
    const std::string& replay() const { return M_replay; }
    const std::string& landmarkFile() const { return M_landmark_file; }
    bool sendComms() const { return M_send_comms; }
    bool textLogging() const { return M_text_logging; }
    bool gameLogging() const { return M_game_logging; }
    int gameLogVersion() const { return M_game_log_version; }
    const std::string& textLogDir() const { return M_text_log_dir; }
    const std::string& gameLogDir() const { return M_game_log_dir; }
    const std::string& textLogFixedName() const { return M_text_log_fixed_name; }
    const std::string& gameLogFixedName() const { return M_game_log_fixed_name; }
    bool textLogFixed() const { return M_text_log_fixed; }
    bool gameLogFixed() const { return M_game_log_fixed; }
    bool textLogDated() const { return M_text_log_dated; }
    bool gameLogDated() const { return M_game_log_dated; }
    const std::string& logDateFormat() const { return M_log_date_format; }
    bool logTimes() const { return M_log_times; }
    bool recordMessages() const { return M_record_messages; }
    int textLogCompression() const { return M_text_log_compression; }
    int gameLogCompression() const { return M_game_log_compression; }
    bool profile() const { return M_profile; }
    double tackleDist() const { return M_tackle_dist; }
    double tackleBackDist() const { return M_tackle_back_dist; }
    double tackleWidth() const { return M_tackle_width; }
    double tackleExponent() const { return M_tackle_exponent; }
    int tackleCycles() const { return M_tackle_cycles; }
    double tacklePowerRate() const { return M_tackle_power_rate; }
    int freeformWaitPeriod() const { return M_freeform_wait_period; }
    int freeformSendPeriod() const { return M_freeform_send_period; }
    bool freeKickFaults() const { return M_free_kick_faults; }
    bool backPasses() const { return M_back_passes; }
    bool properGoalKicks() const { return M_proper_goal_kicks; }
    double stoppedBallVel() const { return M_stopped_ball_vel; }
    int maxGoalKicks() const { return M_max_goal_kicks; }
    int clangDelWin() const { return M_clang_del_win; }
    int clangRuleWin() const { return M_clang_rule_win; }
    bool autoMode() const { return M_auto_mode; }
    int kickOffWait() const { return M_kick_off_wait; }
    int connectWait() const { return M_connect_wait; }
    int gameOverWait() const { return M_game_over_wait; }
    const std::string& teamLStart() const { return M_team_l_start; }
    const std::string& teamRStart() const { return M_team_r_start; }
    bool keepaway() const { return M_keepaway; }
    double keepawayLength() const { return M_keepaway_length; }
    double keepawayWidth() const { return M_keepaway_width; }
    bool keepawayLogging() const { return M_keepaway_logging; }
    const std::string& keepawayLogDir() const { return M_keepaway_log_dir; }
    const std::string& keepawayLogFixedName() const { return M_keepaway_log_fixed_name; }
    bool keepawayLogFixed() const { return M_keepaway_log_fixed; }
    bool keepawayLogDated() const { return M_keepaway_log_dated; }
    int keepawayStart() const { return M_keepaway_start; }
    int nrNormalHalfs() const { return M_nr_normal_halfs; }
    int nrExtraHalfs() const { return M_nr_extra_halfs; }
    bool penaltyShootOuts() const { return M_penalty_shoot_outs; }
    int penBeforeSetupWait() const { return M_pen_before_setup_wait; }
    int penSetupWait() const { return M_pen_setup_wait; }
    int penReadyWait() const { return M_pen_ready_wait; }
    int penTakenWait() const { return M_pen_taken_wait; }
    int penNrKicks() const { return M_pen_nr_kicks; }
    int penMaxExtraKicks() const { return M_pen_max_extra_kicks; }
    double penDistX() const { return M_pen_dist_x; }
    bool penRandomWinner() const { return M_pen_random_winner; }
    double penMaxGoalieDistX() const { return M_pen_max_goalie_dist_x; }
    bool penAllowMultKicks() const { return M_pen_allow_mult_kicks; }
    bool penCoachMovesPlayers() const { return M_pen_coach_moves_players; }
    const std::string& moduleDir() const { return M_module_dir; }
    double ballStuckArea() const { return M_ball_stuck_area; }
    const std::string& coachMsgFile() const { return M_coach_msg_file; }
    double maxTacklePower() const { return M_max_tackle_power; }
    double maxBackTacklePower() const { return M_max_back_tackle_power; }
    double playerSpeedMaxMin() const { return M_player_speed_max_min; }
    double extraStamina() const { return M_extra_stamina; }
    int synchSeeOffset() const { return M_synch_see_offset; }
    int extraHalfTime() const { return M_extra_half_time; }
    double staminaCapacity() const { return M_stamina_capacity; }
    double maxDashAngle() const { return M_max_dash_angle; }
    double minDashAngle() const { return M_min_dash_angle; }
    double dashAngleStep() const { return M_dash_angle_step; }
    double sideDashRate() const { return M_side_dash_rate; }
    double backDashRate() const { return M_back_dash_rate; }
    double maxDashPower() const { return M_max_dash_power; }
    double minDashPower() const { return M_min_dash_power; }
    int maxMonitors() const { return M_max_monitors; }
    double minCatchProbability() const { return M_min_catch_probability; }
    double reliableCatchAreaL() const { return M_reliable_catch_area_l; }

private:
    ServerParam();
    ~ServerParam();
    ServerParam(const ServerParam&) = delete;
    ServerParam& operator=(const ServerParam&) = delete;

    bool parsePositional(const char* message);

    std::unique_ptr<ParamMap> M_param_map;

    double M_goal_width = 14.02;
    double M_inertia_moment = 5.0;
    double M_player_size = 0.3;
    double M_player_decay = 0.4;
    double M_player_rand = 0.05;
    double M_player_weight = 60.0;
    double M_player_speed_max = 1.2;
    double M_player_accel_max = 1.0;
    double M_stamina_max = 4000.0;
    double M_stamina_inc_max = 45.0;
    double M_recover_init = 1.0;
    double M_recover_dec_thr = 0.3;
    double M_recover_min = 0.5;
    double M_recover_dec = 0.002;
    double M_effort_init = 1.0;
    double M_effort_dec_thr = 0.3;
    double M_effort_min = 0.6;
    double M_effort_dec = 0.005;
    double M_effort_inc_thr = 0.6;
    double M_effort_inc = 0.01;
    double M_kick_rand = 0.0;
    bool M_team_actuator_noise = false;
    double M_prand_factor_l = 1.0;
    double M_prand_factor_r = 1.0;
    double M_kick_rand_factor_l = 1.0;
    double M_kick_rand_factor_r = 1.0;
    double M_ball_size = 0.085;
    double M_ball_decay = 0.94;
    double M_ball_rand = 0.05;
    double M_ball_weight = 0.2;
    double M_ball_speed_max = 2.7;
    double M_ball_accel_max = 2.7;
    double M_dash_power_rate = 0.006;
    double M_kick_power_rate = 0.027;
    double M_kickable_margin = 0.7;
    double M_control_radius = 2.0;
    double M_maxpower = 100.0;
    double M_minpower = -100.0;
    double M_maxmoment = 180.0;
    double M_minmoment = -180.0;
    double M_maxneckmoment = 180.0;
    double M_minneckmoment = -180.0;
    double M_maxneckang = 90.0;
    double M_minneckang = -90.0;
    double M_visible_angle = 90.0;
    double M_visible_distance = 3.0;
    double M_wind_dir = 0.0;
    double M_wind_force = 0.0;
    double M_wind_ang = 0.0;
    double M_wind_rand = 0.0;
    double M_catchable_area_l = 2.0;
    double M_catchable_area_w = 1.0;
    double M_catch_probability = 1.0;
    int M_goalie_max_moves = 2;
    double M_ckick_margin = 1.0;
    double M_offside_active_area_size = 2.5;
    bool M_wind_none = false;
    bool M_wind_random = false;
    int M_say_coach_cnt_max = 128;
    int M_say_coach_msg_size = 128;
    int M_clang_win_size = 300;
    int M_clang_define_win = 1;
    int M_clang_meta_win = 1;
    int M_clang_advice_win = 1;
    int M_clang_info_win = 1;
    int M_clang_mess_delay = 50;
    int M_clang_mess_per_cycle = 1;
    int M_half_time = 300;
    int M_simulator_step = 100;
    int M_send_step = 150;
    int M_recv_step = 10;
    int M_sense_body_step = 100;
    int M_say_msg_size = 10;
    int M_hear_max = 1;
    int M_hear_inc = 1;
    int M_hear_decay = 1;
    int M_catch_ban_cycle = 5;
    int M_slow_down_factor = 1;
    bool M_use_offside = true;
    bool M_forbid_kick_off_offside = true;
    double M_offside_kick_margin = 9.15;
    double M_audio_cut_dist = 50.0;
    double M_quantize_step = 0.1;
    double M_quantize_step_l = 0.01;
    bool M_coach = false;
    bool M_coach_w_referee = false;
    bool M_old_coach_hear = false;
    double M_slowness_on_top_for_left_team = 1.0;
    double M_slowness_on_top_for_right_team = 1.0;
    int M_start_goal_l = 0;
    int M_start_goal_r = 0;
    bool M_fullstate_l = false;
    bool M_fullstate_r = false;
    int M_drop_ball_time = 200;
    bool M_synch_mode = false;
    int M_synch_offset = 60;
    int M_synch_micro_sleep = 1;
    int M_point_to_ban = 5;
    int M_point_to_duration = 20;
    int M_port = 6000;
    int M_coach_port = 6001;
    int M_olcoach_port = 6002;
    bool M_verbose = false;
    int M_send_vi_step = 100;
    std::string M_replay;
    std::string M_landmark_file = "~/.rcssserver-landmark.xml";
    bool M_send_comms = false;
    bool M_text_logging = true;
    bool M_game_logging = true;
    int M_game_log_version = 3;
    std::string M_text_log_dir = "./";
    std::string M_game_log_dir = "./";
    std::string M_text_log_fixed_name = "rcssserver";
    std::string M_game_log_fixed_name = "rcssserver";
    bool M_text_log_fixed = false;
    bool M_game_log_fixed = false;
    bool M_text_log_dated = true;
    bool M_game_log_dated = true;
    std::string M_log_date_format = "%Y%m%d%H%M-";
    bool M_log_times = false;
    bool M_record_messages = false;
    int M_text_log_compression = 0;
    int M_game_log_compression = 0;
    bool M_profile = false;
    double M_tackle_dist = 2.0;
    double M_tackle_back_dist = 0.5;
    double M_tackle_width = 1.0;
    double M_tackle_exponent = 6.0;
    int M_tackle_cycles = 10;
    double M_tackle_power_rate = 0.027;
    int M_freeform_wait_period = 600;
    int M_freeform_send_period = 20;
    bool M_free_kick_faults = true;
    bool M_back_passes = true;
    bool M_proper_goal_kicks = false;
    double M_stopped_ball_vel = 0.01;
    int M_max_goal_kicks = 3;
    int M_clang_del_win = 1;
    int M_clang_rule_win = 1;
    bool M_auto_mode = false;
    int M_kick_off_wait = 100;
    int M_connect_wait = 300;
    int M_game_over_wait = 100;
    std::string M_team_l_start;
    std::string M_team_r_start;
    bool M_keepaway = false;
    double M_keepaway_length = 20.0;
    double M_keepaway_width = 20.0;
    bool M_keepaway_logging = true;
    std::string M_keepaway_log_dir = "./";
    std::string M_keepaway_log_fixed_name = "rcssserver";
    bool M_keepaway_log_fixed = false;
    bool M_keepaway_log_dated = true;
    int M_keepaway_start = -1;
    int M_nr_normal_halfs = 2;
    int M_nr_extra_halfs = 2;
    bool M_penalty_shoot_outs = true;
    int M_pen_before_setup_wait = 30;
    int M_pen_setup_wait = 100;
    int M_pen_ready_wait = 50;
    int M_pen_taken_wait = 200;
    int M_pen_nr_kicks = 5;
    int M_pen_max_extra_kicks = 10;
    double M_pen_dist_x = 42.5;
    bool M_pen_random_winner = false;
    double M_pen_max_goalie_dist_x = 14.0;
    bool M_pen_allow_mult_kicks = true;
    bool M_pen_coach_moves_players = true;
    std::string M_module_dir;
    double M_ball_stuck_area = 3.0;
    std::string M_coach_msg_file;
    double M_max_tackle_power = 100.0;
    double M_max_back_tackle_power = 50.0;
    double M_player_speed_max_min = 0.8;
    double M_extra_stamina = 0.0;
    int M_synch_see_offset = 30;
    int M_extra_half_time = 100;
    double M_stamina_capacity = -1.0;
    double M_max_dash_angle = 0.0;
    double M_min_dash_angle = 0.0;
    double M_dash_angle_step = 180.0;
    double M_side_dash_rate = 0.25;
    double M_back_dash_rate = 0.5;
    double M_max_dash_power = 100.0;
    double M_min_dash_power = -100.0;
    int M_max_monitors = -1;
    double M_min_catch_probability = 0.0;
    double M_reliable_catch_area_l = 0.0;
};

}  // namespace pelk

#endif
