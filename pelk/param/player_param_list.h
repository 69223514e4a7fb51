#ifndef PELK_PARAM_PLAYER_PARAM_LIST_H
#define PELK_PARAM_PLAYER_PARAM_LIST_H

// Every parameter the simulator server sends in player_param, each written once.
//
// Columns: the C++ type, the server's name (the member is M_<name>), the
// accessor, the default (kept where a message does not give the
// parameter, as older protocols do not), and the kind on the command line and
// in the registry: VALUE takes a value, SWITCH (a bool) may be given bare.
// The order is the registration order of paramMap().
#define PELK_PLAYER_PARAMS(P) \
    P(int, player_types, playerTypes, 7, VALUE) \
    P(int, subs_max, subsMax, 3, VALUE) \
    P(int, pt_max, ptMax, 3, VALUE) \
    P(bool, allow_mult_default_type, allowMultDefaultType, false, VALUE) \
    P(double, player_speed_max_delta_min, playerSpeedMaxDeltaMin, 0.0, VALUE) \
    P(double, player_speed_max_delta_max, playerSpeedMaxDeltaMax, 0.0, VALUE) \
    P(double, stamina_inc_max_delta_factor, staminaIncMaxDeltaFactor, 0.0, VALUE) \
    P(double, player_decay_delta_min, playerDecayDeltaMin, 0.0, VALUE) \
    P(double, player_decay_delta_max, playerDecayDeltaMax, 0.0, VALUE) \
    P(double, inertia_moment_delta_factor, inertiaMomentDeltaFactor, 25.0, VALUE) \
    P(double, dash_power_rate_delta_min, dashPowerRateDeltaMin, 0.0, VALUE) \
    P(double, dash_power_rate_delta_max, dashPowerRateDeltaMax, 0.0, VALUE) \
    P(double, player_size_delta_factor, playerSizeDeltaFactor, -100.0, VALUE) \
    P(double, kickable_margin_delta_min, kickableMarginDeltaMin, 0.0, VALUE) \
    P(double, kickable_margin_delta_max, kickableMarginDeltaMax, 0.2, VALUE) \
    P(double, kick_rand_delta_factor, kickRandDeltaFactor, 0.5, VALUE) \
    P(double, extra_stamina_delta_min, extraStaminaDeltaMin, 0.0, VALUE) \
    P(double, extra_stamina_delta_max, extraStaminaDeltaMax, 100.0, VALUE) \
    P(double, effort_max_delta_factor, effortMaxDeltaFactor, -0.002, VALUE) \
    P(double, effort_min_delta_factor, effortMinDeltaFactor, -0.002, VALUE) \
    P(int, random_seed, randomSeed, -1, VALUE) \
    P(double, new_dash_power_rate_delta_min, newDashPowerRateDeltaMin, 0.0, VALUE) \
    P(double, new_dash_power_rate_delta_max, newDashPowerRateDeltaMax, 0.002, VALUE) \
    P(double, new_stamina_inc_max_delta_factor, newStaminaIncMaxDeltaFactor, -10000.0, VALUE) \
    P(double, catchable_area_l_stretch_min, catchableAreaLStretchMin, 1.0, VALUE) \
    P(double, catchable_area_l_stretch_max, catchableAreaLStretchMax, 1.3, VALUE) \
    P(double, foul_detect_probability_delta_factor, foulDetectProbabilityDeltaFactor, 0.0, VALUE) \
    P(double, kick_power_rate_delta_min, kickPowerRateDeltaMin, 0.0, VALUE) \
    P(double, kick_power_rate_delta_max, kickPowerRateDeltaMax, 0.0, VALUE)

#endif
