/*
 * Builds a player type in three steps: every member is first set from the server parameters, a
 * message may then overwrite some abilities, and the derived quantities are computed last from
 * whatever resulted. That order is what lets a short or broken message still yield a usable set of
 * numbers. Named messages go pair by pair through a table of members, positional ones straight
 * into the members. The dash simulation that finds the cycles to top speed shares its stamina step
 * with outside callers.
 */
#include "pelk/param/player_type.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "pelk/param/positional_reader.h"
#include "pelk/param/server_param.h"

namespace pelk {

namespace {

// Longest simulated dash run when looking for the cycles to top speed.
constexpr int MAX_SIMULATED_CYCLES = 50;

// A name scanned with %31s was read whole when the text ends or a blank
// follows it; anything else means the token was longer than the buffer.
bool tokenEnded(const char* text, int end)
{
    // The cast matters because isspace is undefined for a negative char, which a byte above 127
    // can be.
    const unsigned char c = static_cast<unsigned char>(text[end]);
    return c == '\0' || std::isspace(c);
}

}  // namespace

PlayerType::PlayerType(const ServerParam& param)
{
    setDefaults(param);
    computeDerived(param);
}

PlayerType::PlayerType(const ServerParam& param, const char* message, double version)
{
    setDefaults(param);
    // Replaces the 0 from setDefaults, so that a message whose id cannot be read does not pass for
    // the default type.
    M_id = UNKNOWN_ID;
    if (message) {
        if (version >= 8.0) {
            readNamed(message);
        } else {
            readPositional(message);
        }
    }
    computeDerived(param);
}

// The members have no initializers of their own, so each one must be set here, including the
// derived ones that computeDerived fills later.
void PlayerType::setDefaults(const ServerParam& param)
{
    M_id = 0;
    M_player_speed_max = param.playerSpeedMax();
    M_stamina_inc_max = param.staminaIncMax();
    M_player_decay = param.playerDecay();
    M_inertia_moment = param.inertiaMoment();
    M_dash_power_rate = param.dashPowerRate();
    M_player_size = param.playerSize();
    M_kickable_margin = param.kickableMargin();
    M_kick_rand = param.kickRand();
    M_extra_stamina = param.extraStamina();
    M_effort_max = param.effortInit();
    M_effort_min = param.effortMin();
    M_kick_power_rate = param.kickPowerRate();
    M_foul_detect_probability = 0.5;
    M_catchable_area_l_stretch = 1.0;
    M_kickable_distance = 0.0;
    M_reachable_speed_max = 0.0;
    M_cycles_to_top_speed = -1;
}

// (player_type (id N) (name value) ...): reading stops at the first problem,
// keeping what was stored before it.
void PlayerType::readNamed(const char* message)
{
    // Room for 31 characters and the terminator; the longest name setByName knows has 29.
    char name[32];
    int id = UNKNOWN_ID;
    int name_end = 0;
    int n = 0;
    // %n is not counted in the result of sscanf, so 2 means a name and a number. n stays 0 unless
    // the closing parenthesis matched too, which is how an unclosed pair is caught. For
    // "(player_type (id 3) (player_decay 0.4))" n ends on the second pair, since the blank before
    // %n skips the space.
    if (std::sscanf(message, " ( player_type ( %31s%n %d ) %n", name, &name_end, &id, &n) != 2 || n == 0
        || !tokenEnded(message, name_end) || id < 0) {
        std::cerr << "PlayerType id read error. " << message << std::endl;
        return;
    }
    M_id = id;

    const char* rest = message + n;
    // The parenthesis that closes the whole message ends the loop, as does the end of the text
    // when it is absent.
    while (*rest != '\0' && *rest != ')') {
        double value = 0.0;
        name_end = 0;
        n = 0;
        if (std::sscanf(rest, " ( %31s%n %lf ) %n", name, &name_end, &value, &n) != 2 || n == 0
            || !tokenEnded(rest, name_end)) {
            std::cerr << "PlayerType parameter read error: " << rest << std::endl;
            return;
        }
        rest += n;
        if (!setByName(name, value)) {
            std::cerr << "player_type: param name error " << rest << std::endl;
            return;
        }
    }
}

// (player_type N v1 ... v11), the values in member order; failures are silent.
void PlayerType::readPositional(const char* message)
{
    std::istringstream is(message);
    // Takes the leading "(player_type" up to the first blank, so that the id is the next thing
    // read.
    std::string type_name;
    is >> type_name;

    int id = UNKNOWN_ID;
    PositionalReader read(is);
    read(id);
    if (id >= 0) {
        M_id = id;
    }
    read(M_player_speed_max)(M_stamina_inc_max)(M_player_decay)(M_inertia_moment)(M_dash_power_rate)
        (M_player_size)(M_kickable_margin)(M_kick_rand)(M_extra_stamina)(M_effort_max)(M_effort_min);
}

// Returns true for a name that is known, whether or not its value is kept. A false makes readNamed
// drop the rest of the message, so a new ability needs an entry in one of the two tables.
bool PlayerType::setByName(const char* name, double value)
{
    struct Member {
        const char* name;
        double PlayerType::*member;
    };
    static const Member members[] = {
        {"player_speed_max", &PlayerType::M_player_speed_max},
        {"stamina_inc_max", &PlayerType::M_stamina_inc_max},
        {"player_decay", &PlayerType::M_player_decay},
        {"inertia_moment", &PlayerType::M_inertia_moment},
        {"dash_power_rate", &PlayerType::M_dash_power_rate},
        {"player_size", &PlayerType::M_player_size},
        {"kickable_margin", &PlayerType::M_kickable_margin},
        {"kick_rand", &PlayerType::M_kick_rand},
        {"extra_stamina", &PlayerType::M_extra_stamina},
        {"effort_max", &PlayerType::M_effort_max},
        {"effort_min", &PlayerType::M_effort_min},
        {"kick_power_rate", &PlayerType::M_kick_power_rate},
        {"foul_detect_probability", &PlayerType::M_foul_detect_probability},
        {"catchable_area_l_stretch", &PlayerType::M_catchable_area_l_stretch},
    };
    // Sent from protocol 18 on; they shape what players see, which a coach
    // does not need. Known, so not errors, and not kept.
    static const char* const unused[] = {
        "unum_far_length", "unum_too_far_length", "team_far_length", "team_too_far_length",
        "player_max_observation_length", "ball_vel_far_length", "ball_vel_too_far_length",
        "ball_max_observation_length", "flag_chg_far_length", "flag_chg_too_far_length",
        "flag_max_observation_length", "dist_noise_rate", "focus_dist_noise_rate", "land_dist_noise_rate",
        "land_focus_dist_noise_rate",
    };
    for (const Member& m : members) {
        if (std::strcmp(name, m.name) == 0) {
            this->*(m.member) = value;
            return true;
        }
    }
    for (const char* known : unused) {
        if (std::strcmp(name, known) == 0) {
            return true;
        }
    }
    return false;
}

void PlayerType::computeDerived(const ServerParam& param)
{
    const double max_dash_power = param.maxDashPower();

    M_kickable_distance = M_player_size + M_kickable_margin + param.ballSize();

    double accel = max_dash_power * M_dash_power_rate * M_effort_max;
    // Repeated full dashes settle where the speed lost to decay equals the gain, at accel / (1 -
    // decay). With power 100, rate 0.006, effort 1 and decay 0.4 that is 0.6 / 0.6 = 1.0, unless
    // player_speed_max is lower.
    M_reachable_speed_max = std::min(M_player_speed_max, accel / (1.0 - M_player_decay));

    // Dash from rest at full power; once the next speed would pass the
    // allowed top speed, dash only as hard as needed to reach it.
    double speed = 0.0;
    double dash_power = max_dash_power;
    double stamina = param.staminaMax();
    double effort = M_effort_max;
    double recovery = param.recoverInit();
    M_cycles_to_top_speed = -1;
    for (int n = 1;; ++n) {
        double v = speed + accel;
        // With those numbers and a player_speed_max of 0.9, the third dash starts at 0.336 and
        // would give 0.936; accel is cut to 0.564, the power to 94, and v lands on 0.9.
        if (v > M_player_speed_max) {
            accel = M_player_speed_max - speed;
            dash_power = std::min(accel / (M_dash_power_rate * effort), max_dash_power);
            v = speed + accel;
        }
        // The limit is approached but not met exactly, hence the margin. For a limit of 1.0 the
        // speeds run 0.6, 0.84, 0.936, 0.9744, 0.98976, 0.995904, so the sixth dash is the first
        // to count.
        if (M_cycles_to_top_speed == -1 && v >= M_reachable_speed_max - 0.01) {
            M_cycles_to_top_speed = n;
        }
        simulateStaminaStep(param, dash_power, stamina, effort, recovery);
        if (stamina == 0.0 || n == MAX_SIMULATED_CYCLES) {
            break;
        }
        // v is the speed right after the dash; decay applies before the next one.
        speed = M_player_decay * v;
    }
}

double PlayerType::powerToHoldTopSpeed(const ServerParam& param, double effort) const
{
    // Holding the speed means the dash restores just what decay removes. At decay 0.4,
    // player_speed_max 0.9, effort 1 and rate 0.006 this is 0.54 / 0.006 = 90. Effort must not be
    // zero.
    return std::min(param.maxDashPower(),
                    (1.0 - M_player_decay) * M_player_speed_max / (effort * M_dash_power_rate));
}

void PlayerType::simulateStaminaStep(const ServerParam& param, double dash_power, double& stamina,
                                     double& effort, double& recovery) const
{
    const double stamina_max = param.staminaMax();

    // A dash of -50 costs 100.
    stamina -= (dash_power > 0.0 ? dash_power : -2.0 * dash_power);
    stamina = std::max(0.0, stamina);

    // The thresholds are compared with the stamina left after the dash, before this cycle's
    // regain, so the order of these steps affects the outcome.
    if (stamina <= param.recoverDecThr() * stamina_max && recovery > param.recoverMin()) {
        recovery = std::max(param.recoverMin(), recovery - param.recoverDec());
    }

    if (stamina <= param.effortDecThr() * stamina_max && effort > M_effort_min) {
        // The floor stops a last partial step: 0.603 less 0.005 gives 0.6 when effort_min is 0.6.
        effort = std::max(M_effort_min, effort - param.effortDec());
    } else if (stamina >= param.effortIncThr() * stamina_max && effort < M_effort_max) {
        effort = std::min(M_effort_max, effort + param.effortInc());
    }

    // Uses the recovery just lowered above: 1000 left, an increase of 45 and recovery 0.998 give
    // 1044.91.
    stamina = std::min(stamina_max, stamina + M_stamina_inc_max * recovery);
}

}  // namespace pelk
