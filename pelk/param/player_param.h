#ifndef PELK_PARAM_PLAYER_PARAM_H
#define PELK_PARAM_PLAYER_PARAM_H

#include <memory>
#include <string>

namespace pelk {

class ParamMap;

// The server's heterogeneous-player parameters: how many player types exist,
// how many substitutions and players per type are allowed, and the ranges the
// server drew the types from. One process-wide instance, created on first use.
class PlayerParam {
public:
    static PlayerParam& instance();

    // The most player types accepted from a server, far above what any server
    // offers (18). A larger player_types is reported and the previous count kept.
    static constexpr int MAX_PLAYER_TYPES = 1000;

    // Reads a whole player_param message: named pairs from protocol version 8
    // on, positional values before (also for a version that is not a number).
    // Named form: the pairs are applied to paramMap(); unknown names and bad
    // values are reported on std::cerr and skipped, and the result is false
    // only for a malformed message (nothing is then changed) or one without
    // pairs. Positional form: player_types, subs_max, pt_max and the sixteen
    // ranges from player_speed_max_delta_min to effort_min_delta_factor; false
    // when one could not be read or the last one ended the text, values read
    // before the failure stay stored, and nothing is printed. In both forms a
    // player_types above MAX_PLAYER_TYPES is reported and not stored.
    bool parse(const char* message, double version);

    ParamMap& paramMap() { return *M_param_map; }
    const ParamMap& paramMap() const { return *M_param_map; }

    int playerTypes() const { return M_player_types; }
    int subsMax() const { return M_subs_max; }
    int ptMax() const { return M_pt_max; }
    bool allowMultDefaultType() const { return M_allow_mult_default_type; }
    double playerSpeedMaxDeltaMin() const { return M_player_speed_max_delta_min; }
    double playerSpeedMaxDeltaMax() const { return M_player_speed_max_delta_max; }
    double staminaIncMaxDeltaFactor() const { return M_stamina_inc_max_delta_factor; }
    double playerDecayDeltaMin() const { return M_player_decay_delta_min; }
    double playerDecayDeltaMax() const { return M_player_decay_delta_max; }
    double inertiaMomentDeltaFactor() const { return M_inertia_moment_delta_factor; }
    double dashPowerRateDeltaMin() const { return M_dash_power_rate_delta_min; }
    double dashPowerRateDeltaMax() const { return M_dash_power_rate_delta_max; }
    double playerSizeDeltaFactor() const { return M_player_size_delta_factor; }
    double kickableMarginDeltaMin() const { return M_kickable_margin_delta_min; }
    double kickableMarginDeltaMax() const { return M_kickable_margin_delta_max; }
    double kickRandDeltaFactor() const { return M_kick_rand_delta_factor; }
    double extraStaminaDeltaMin() const { return M_extra_stamina_delta_min; }
    double extraStaminaDeltaMax() const { return M_extra_stamina_delta_max; }
    double effortMaxDeltaFactor() const { return M_effort_max_delta_factor; }
    double effortMinDeltaFactor() const { return M_effort_min_delta_factor; }
    int randomSeed() const { return M_random_seed; }
    double newDashPowerRateDeltaMin() const { return M_new_dash_power_rate_delta_min; }
    double newDashPowerRateDeltaMax() const { return M_new_dash_power_rate_delta_max; }
    double newStaminaIncMaxDeltaFactor() const { return M_new_stamina_inc_max_delta_factor; }

private:
    PlayerParam();
    ~PlayerParam();
    PlayerParam(const PlayerParam&) = delete;
    PlayerParam& operator=(const PlayerParam&) = delete;

    bool parsePositional(const char* message);

    std::unique_ptr<ParamMap> M_param_map;
    int M_player_types = 7;
    int M_subs_max = 3;
    int M_pt_max = 3;
    bool M_allow_mult_default_type = true;
    double M_player_speed_max_delta_min = 0.0;
    double M_player_speed_max_delta_max = 0.0;
    double M_stamina_inc_max_delta_factor = 0.0;
    double M_player_decay_delta_min = 0.0;
    double M_player_decay_delta_max = 0.0;
    double M_inertia_moment_delta_factor = 25.0;
    double M_dash_power_rate_delta_min = 0.0;
    double M_dash_power_rate_delta_max = 0.0;
    double M_player_size_delta_factor = -100.0;
    double M_kickable_margin_delta_min = 0.0;
    double M_kickable_margin_delta_max = 0.2;
    double M_kick_rand_delta_factor = 0.5;
    double M_extra_stamina_delta_min = 0.0;
    double M_extra_stamina_delta_max = 100.0;
    double M_effort_max_delta_factor = -0.002;
    double M_effort_min_delta_factor = -0.002;
    int M_random_seed = -1;
    double M_new_dash_power_rate_delta_min = 0.0;
    double M_new_dash_power_rate_delta_max = 0.002;
    double M_new_stamina_inc_max_delta_factor = -10000.0;
};

}  // namespace pelk

#endif
