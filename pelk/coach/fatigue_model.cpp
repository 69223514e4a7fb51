/*
 * Keeps a running estimate of each own player's stamina, recovery, effort and capacity. update()
 * remembers position, velocity and body angle per player; when the next view is one step later,
 * spentPower() turns the movement those values don't explain into dash power, and
 * serverStaminaStep() charges it and lets stamina come back. Restores and heard claims change the
 * same State between views, so the following step starts from the corrected values. Player numbers
 * 1 to 11 map to array slots 0 to 10.
 */
#include "pelk/coach/fatigue_model.h"

#include "pelk/geom/angle_deg.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace pelk {

namespace {

// The type with this id, the default type while it is not described.
const PlayerType* typeOf(int id)
{
    const PlayerType* type = PlayerTypeSet::instance().find(id);
    // Type 0 can be missing too, so the result may be null and callers need a fallback.
    return type ? type : PlayerTypeSet::instance().find(0);
}


// Moves value into [claim - tolerance, claim + tolerance].
double within(double value, double claim, double tolerance)
{
    // A value already inside the band stays put; otherwise it goes to the nearer edge: 8000
    // against a claim of 5000 ± 100 becomes 5100.
    return std::min(std::max(value, claim - tolerance), claim + tolerance);
}

// The result is false in each case, so a caller can report and refuse a claim in one return
// statement.
bool claimRejected(const char* what, int unum, double value)
{
    std::cerr << "fatigue: ***WARNING*** player " << unum << " claims an impossible " << what << ' ' << value
              << "; ignored" << std::endl;
    return false;
}

}  // namespace

FatigueModel::FatigueModel() { reset(); }

void FatigueModel::reset()
{
    for (State& s : M_players) {
        fresh(s, 0);
        s.known = false;
    }
    // With known and seen both cleared, the first view after a reset is just remembered, whatever
    // its time.
    for (Previous& p : M_previous) {
        p.seen = false;
    }
    M_last = GameTime(-1, 0);
}

// Does not touch known: whether the player was seen is for the callers to decide.
void FatigueModel::fresh(State& s, int type) const
{
    const ServerParam& param = ServerParam::instance();
    const PlayerType* t = typeOf(type);
    s.type = type;
    s.stamina = param.staminaMax();
    s.recovery = 1.0;
    s.effort = t ? t->effortMax() : param.effortInit();
    s.capacity = param.staminaCapacity();
}

void FatigueModel::substituted(int unum, int type)
{
    if (unum < 1 || unum > 11) {
        return;
    }
    State& s = M_players[unum - 1];
    const bool known = s.known;
    fresh(s, type);
    s.known = known;
}

void FatigueModel::recoverAll()
{
    for (State& s : M_players) {
        const bool known = s.known;
        // Passing the present type back keeps it, so effort returns to that type's own maximum.
        fresh(s, s.type);
        s.known = known;
    }
}

bool FatigueModel::heardStamina(int unum, double stamina, double tolerance)
{
    const double stamina_max = ServerParam::instance().staminaMax();
    // Comparisons with NaN are false, so the range tests alone would let it through. A claim just
    // outside the range passes if its band reaches in: with a maximum of 8000, 8040 ± 50 lifts the
    // estimate to at least 7990.
    if (unum < 1 || unum > 11 || !std::isfinite(stamina) || !std::isfinite(tolerance) || tolerance < 0.0
        || stamina < -tolerance || stamina > stamina_max + tolerance) {
        return claimRejected("stamina", unum, stamina);
    }
    State& s = M_players[unum - 1];
    s.stamina = std::min(std::max(within(s.stamina, stamina, tolerance), 0.0), stamina_max);
    return true;
}

bool FatigueModel::heardRecovery(int unum, double recovery, double tolerance)
{
    const ServerParam& param = ServerParam::instance();
    if (unum < 1 || unum > 11 || !std::isfinite(recovery) || !std::isfinite(tolerance) || tolerance < 0.0
        || recovery < param.recoverMin() - tolerance || recovery > 1.0 + tolerance) {
        return claimRejected("recovery", unum, recovery);
    }
    State& s = M_players[unum - 1];
    // Recovery has a floor above which it must stay, recoverMin(), where stamina uses 0. The other
    // estimates are left as they are.
    s.recovery = std::min(std::max(within(s.recovery, recovery, tolerance), param.recoverMin()), 1.0);
    return true;
}

double FatigueModel::spentPower(const State& s, const Previous& before, const SeenPlayer& p) const
{
    const ServerParam& param = ServerParam::instance();
    const PlayerType* t = typeOf(s.type);
    // Effort and dash rate are divisors below, so neither may be zero.
    if (!t || t->dashPowerRate() <= 0.0 || s.effort <= 0.0) {
        return 0.0;
    }
    // The displacement is the velocity after the dash and the noise. A dash
    // pushes along the body as it was at the start of the step, turned by the
    // dash direction, whose rate (1 straight ahead, side_dash_rate sideways,
    // back_dash_rate backwards) scales the push but not what it costs.
    const Vector2D moved = p.pos - before.pos;
    // Without a dash the body would have moved by before.vel; what remains is push and noise.
    const Vector2D gained = moved - before.vel;
    const double gain = gained.r();
    // A body that turned either turned (no dash) or dashed on legs of unequal
    // stamina: then only a gain beyond any noise counts.
    const bool turned = std::fabs(AngleDeg::normalize_angle(p.body - before.body)) > 1.0;
    // With a playerRand() of 0.1 and 0.8 moved, a gain up to 0.08 counts as noise, or up to 0.12
    // after a turn.
    const double noise = (turned ? 1.5 : 1.0) * param.playerRand() * moved.r();
    if (gain <= noise) {
        return 0.0;
    }
    const double dir = std::fabs(AngleDeg::normalize_angle(gained.th() - before.body));
    const double side = param.sideDashRate();
    const double back = param.backDashRate();
    // Linear between straight ahead, sideways and backwards. With side 0.4 and back 0.7, 45
    // degrees gives 0.4 + 0.6 × 0.5 = 0.7, and 135 degrees gives 0.7 - 0.3 × 0.5 = 0.55.
    double dir_rate = dir > 90.0 ? back - (back - side) * (1.0 - (dir - 90.0) / 90.0)
                                 : side + (1.0 - side) * (1.0 - dir / 90.0);
    dir_rate = std::min(1.0, std::max(dir_rate, 0.1));
    // A gain of 0.3 at effort 1, dash rate 0.006 and direction rate 1 means a power of 50.
    double power = gain / (s.effort * t->dashPowerRate() * dir_rate);
    // At the type's top speed the server cut the gain: the dash was at least
    // as strong as seen; a player pushing at top speed is taken to push fully.
    if (moved.r() >= t->playerSpeedMax() * (1.0 - param.playerRand()) && dir < 45.0) {
        power = std::fabs(param.maxDashPower());
    }
    const double max_power = std::max(std::fabs(param.maxDashPower()), std::fabs(param.minDashPower()));
    // A player can't spend more than he has: with stamina 30 and extra stamina 50, a seen power of
    // 100 is cut to 80.
    return std::min(std::min(power, max_power), s.stamina + t->extraStamina());
}

// The order matters: the cost comes off first, the thresholds are tested on what is left, and the
// regained stamina uses the recovery just lowered.
void FatigueModel::serverStaminaStep(State& s, double spent) const
{
    const ServerParam& param = ServerParam::instance();
    const PlayerType* t = typeOf(s.type);
    const double stamina_max = param.staminaMax();
    s.stamina = std::max(0.0, s.stamina - spent);

    // Recovery falls on each step spent at or below the threshold and does not rise again in this
    // method.
    if (s.stamina <= param.recoverDecThr() * stamina_max) {
        if (s.recovery > param.recoverMin()) {
            s.recovery -= param.recoverDec();
        }
        s.recovery = std::max(s.recovery, param.recoverMin());
    }
    const double effort_min = t ? t->effortMin() : param.effortMin();
    const double effort_max = t ? t->effortMax() : param.effortInit();
    if (s.stamina <= param.effortDecThr() * stamina_max) {
        if (s.effort > effort_min) {
            s.effort -= param.effortDec();
        }
        s.effort = std::max(s.effort, effort_min);
    }
    // Unlike recovery, effort climbs back once stamina is high enough.
    if (s.stamina >= param.effortIncThr() * stamina_max && s.effort < effort_max) {
        s.effort = std::min(s.effort + param.effortInc(), effort_max);
    }

    const double inc_max = t ? t->staminaIncMax() : param.staminaIncMax();
    // Example: recovery 0.8 and a gain of 45 give 36; at 7980 of 8000 there is room for 20; a
    // capacity of 12 leaves 12. Stamina becomes 7992 and capacity 0.
    double inc = std::min(s.recovery * inc_max, stamina_max - s.stamina);
    // A negative capacity parameter means no limit, and the capacity is then not drawn down.
    if (param.staminaCapacity() >= 0.0) {
        inc = std::min(inc, s.capacity);
    }
    s.stamina = std::min(s.stamina + inc, stamina_max);
    if (param.staminaCapacity() >= 0.0) {
        s.capacity = std::max(0.0, s.capacity - inc);
    }
}

// The side is not checked here: ours must hold valid pointers to own players.
void FatigueModel::update(const GameTime& now, const std::vector<const SeenPlayer*>& ours)
{
    // A second view of the same time would charge the same dash twice.
    if (now == M_last) {
        return;
    }
    // While the clock stands, the cycle stays and the stopped count advances, so that is a step
    // too. This needs the old M_last, before it is overwritten.
    const bool step = isNextStep(M_last.cycle, now.cycle)
                      || (now.cycle == M_last.cycle && isNextStep(M_last.stopped, now.stopped));
    M_last = now;

    for (const SeenPlayer* p : ours) {
        if (p->unum < 1 || p->unum > 11 || !std::isfinite(p->pos.x) || !std::isfinite(p->pos.y)
            || !std::isfinite(p->vel.x) || !std::isfinite(p->vel.y)) {
            continue;
        }
        State& s = M_players[p->unum - 1];
        Previous& before = M_previous[p->unum - 1];
        if (!s.known) {
            s.known = true;
        } else if (step && before.seen) {
            // The power is worked out from the state before this step, as its stamina and effort
            // limit the dash.
            serverStaminaStep(s, spentPower(s, before, *p));
        }
        // Remembered even when no step was charged, so that the next view has a base to compare
        // with.
        before.seen = true;
        before.pos = p->pos;
        before.vel = p->vel;
        before.body = p->body;
    }
}

}  // namespace pelk
