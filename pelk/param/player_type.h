#ifndef PELK_PARAM_PLAYER_TYPE_H
#define PELK_PARAM_PLAYER_TYPE_H

namespace pelk {

class ServerParam;

// One heterogeneous player type: the abilities the server sends for it
// and the quantities derived from them with the server parameters (reach of a
// kick, reachable top speed, dashes needed to reach it). A plain value type.
//
// A type read from a message whose id could not be read has id() == -1 and
// must not be stored (PlayerTypeSet::add refuses it). Abilities a message does
// not give keep the values of the default type built from the server
// parameters.
class PlayerType {
public:
    static constexpr int UNKNOWN_ID = -1;

    // The default type (id 0), built from the server parameters of the same
    // names; effort_max is the server's effort_init.
    explicit PlayerType(const ServerParam& param);

    // Reads one player_type message: named pairs from protocol version 8 on,
    // positional values before. Problems of the named form are reported with
    // one line on std::cerr; those of the positional form are not.
    PlayerType(const ServerParam& param, const char* message, double version);

    int id() const { return M_id; }
    double playerSpeedMax() const { return M_player_speed_max; }
    double staminaIncMax() const { return M_stamina_inc_max; }
    double playerDecay() const { return M_player_decay; }
    double inertiaMoment() const { return M_inertia_moment; }
    double dashPowerRate() const { return M_dash_power_rate; }
    double playerSize() const { return M_player_size; }
    double kickableMargin() const { return M_kickable_margin; }
    double kickRand() const { return M_kick_rand; }
    double extraStamina() const { return M_extra_stamina; }
    double effortMax() const { return M_effort_max; }
    double effortMin() const { return M_effort_min; }
    // Sent from protocol 14 on; before, the server parameter's kick_power_rate,
    // foul_detect_probability 0.5 and no stretch (1).
    double kickPowerRate() const { return M_kick_power_rate; }
    double foulDetectProbability() const { return M_foul_detect_probability; }
    double catchableAreaLStretch() const { return M_catchable_area_l_stretch; }

    // player_size + kickable_margin + the server's ball_size.
    double kickableDistance() const { return M_kickable_distance; }
    // The top speed dashing at full power can reach (m/cycle).
    double reachableSpeedMax() const { return M_reachable_speed_max; }
    // Dashes from rest until the speed is within 0.01 of reachableSpeedMax();
    // -1 when not reached within 50 cycles.
    int cyclesToTopSpeed() const { return M_cycles_to_top_speed; }

    // The dash power that keeps this type at player_speed_max with the given
    // effort, at most the server's max_dash_power.
    double powerToHoldTopSpeed(const ServerParam& param, double effort) const;

    // One cycle of the server's stamina model for a dash of dash_power
    // (a backward dash costs twice its power); updates the three in place.
    void simulateStaminaStep(const ServerParam& param, double dash_power, double& stamina, double& effort,
                             double& recovery) const;

private:
    void setDefaults(const ServerParam& param);
    void readNamed(const char* message);
    void readPositional(const char* message);
    bool setByName(const char* name, double value);
    void computeDerived(const ServerParam& param);

    int M_id;
    double M_player_speed_max;
    double M_stamina_inc_max;
    double M_player_decay;
    double M_inertia_moment;
    double M_dash_power_rate;
    double M_player_size;
    double M_kickable_margin;
    double M_kick_rand;
    double M_extra_stamina;
    double M_effort_max;
    double M_effort_min;
    double M_kick_power_rate;
    double M_foul_detect_probability;
    double M_catchable_area_l_stretch;
    double M_kickable_distance;
    double M_reachable_speed_max;
    int M_cycles_to_top_speed;
};

}  // namespace pelk

#endif
