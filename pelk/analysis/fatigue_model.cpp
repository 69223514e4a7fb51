#include "pelk/analysis/fatigue_model.h"

#include "pelk/audio/audio_codec.h"
#include "pelk/audio/audio_memory.h"
#include "pelk/geom/angle_deg.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"
#include "pelk/trace/logger.h"

#include <algorithm>
#include <cmath>

namespace pelk {

namespace {

// The type with this id, the default type while it is not described.
const PlayerType* typeOf(int id)
{
    const PlayerType* type = PlayerTypeSet::instance().find(id);
    return type ? type : PlayerTypeSet::instance().find(0);
}


// Moves value into [claim - tolerance, claim + tolerance].
double within(double value, double claim, double tolerance)
{
    return std::min(std::max(value, claim - tolerance), claim + tolerance);
}

// The share of a type's strongest push that a spent player still makes at
// most: effort at the type's lowest, power at most what comes back each
// cycle plus extra_stamina. Around half for every type; a fresh player who
// runs shows nearly all of it within a few dozen steps.
constexpr double SPENT_SHARE = 0.72;
// A push counts as running from this share on; a stretch with fewer such
// pushes than ACTIVE_STEPS says nothing (the player stood or walked).
constexpr double MOVING_SHARE = 0.25;
constexpr int ACTIVE_STEPS = 20;
// Teammates running at once (strongest share at least RUNNING_SHARE): the
// team was in a phase where everybody who can, runs.
constexpr double RUNNING_SHARE = 0.85;
constexpr int RUNNERS = 3;
static_assert(SPENT_SHARE < RUNNING_SHARE, "a spent player is never counted among the runners");
// A push this much stronger than the estimate allows proves it too low.
constexpr double LIFT_MARGIN = 0.15;
constexpr int LIFT_STEPS = 10;
// A player followed step by step since he was restored, whom the steps have
// held above this many times effort_dec_thr all along, has never been near
// it: his effort is as it was restored, whatever his pushes look like (a full
// back who jogs while his teammates run, a defender held up against another
// player by his goal). One who came near it may have lost effort since,
// which the steps do not show: they take his weaker pushes for cheaper ones
// and bring him back up.
constexpr double FOLLOWED_ABOVE = 1.25;

// The view before is older than one server step: the steps in between were
// not seen. (At a kick-off the stopped count starts again: no step missed.)
bool stepsMissed(const WorldStep& step)
{
    const GameTime& now = step.time;
    const GameTime& before = step.previous_time;
    const bool later = now.cycle > before.cycle || (now.cycle == before.cycle && now.stopped > before.stopped);
    return before.cycle >= 0 && !step.one_step && later;
}

// At a set play the referee puts a player who ran into the ball's circle
// back on its edge every cycle and clears his velocity: he moved a little,
// yet holds no speed at all, which no step of his own leaves.
bool placedByReferee(const Vector2D& moved, const SeenPlayer& p, const PlayerType& type)
{
    const double r = moved.r();
    return p.vel.x == 0.0 && p.vel.y == 0.0 && r > 0.0 && r < type.playerSpeedMax();
}

// How much of a dash's push reaches a direction dir degrees off the body
// (0..180): 1 straight ahead, side_dash_rate sideways, back_dash_rate
// backwards, in straight lines between; never below 0.1.
double dashDirectionRate(double dir)
{
    const ServerParam& param = ServerParam::instance();
    const double side = param.sideDashRate();
    const double back = param.backDashRate();
    const double rate = dir > 90.0 ? back - (back - side) * (1.0 - (dir - 90.0) / 90.0)
                                   : side + (1.0 - side) * (1.0 - dir / 90.0);
    return std::min(1.0, std::max(rate, 0.1));
}

bool claimRejected(const char* what, int unum, double value)
{
    debugLog.addText(debug_level::WORLD, "fatigue: player %d claims an impossible %s %g; ignored", unum, what, value);
    return false;
}

}  // namespace

FatigueModel::FatigueModel(Team team) : M_team(team) { reset(); }

void FatigueModel::reset()
{
    for (State& s : M_players) {
        fresh(s, 0);
        s.known = false;
    }
    for (PushRecord& r : M_pushes) {
        r.clear();
    }
    M_in_last_view.fill(false);
    M_goalie.fill(false);
    M_last = GameTime(-1, 0);
}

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
    s.lowest = s.stamina;
    M_pushes[unum - 1].clear();
}

void FatigueModel::recoverAll()
{
    // The server restores only the players still in the game: one sent off
    // (or gone) is no longer in the view and stays as he was left.
    for (std::size_t i = 0; i < M_players.size(); ++i) {
        if (!M_in_last_view[i]) {
            continue;
        }
        State& s = M_players[i];
        const bool known = s.known;
        fresh(s, s.type);
        s.known = known;
        s.lowest = s.stamina;
        M_pushes[i].clear();
    }
}

bool FatigueModel::heardStamina(int unum, double stamina, double tolerance)
{
    const double stamina_max = ServerParam::instance().staminaMax();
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
    s.recovery = std::min(std::max(within(s.recovery, recovery, tolerance), param.recoverMin()), 1.0);
    return true;
}

FatigueModel::Stride FatigueModel::strideOf(const SeenPlayer& before, const SeenPlayer& p)
{
    Stride d;
    d.moved = p.pos - before.pos;
    d.gained = d.moved - before.vel;
    d.dir = std::fabs(AngleDeg::normalize_angle(d.gained.th() - before.body));
    return d;
}

double FatigueModel::spentPower(const State& s, const Stride& d, const SeenPlayer& before, const SeenPlayer& p) const
{
    const ServerParam& param = ServerParam::instance();
    const PlayerType* t = typeOf(s.type);
    if (!t || t->dashPowerRate() <= 0.0 || s.effort <= 0.0) {
        return 0.0;
    }
    // The displacement is the velocity after the dash and the noise. A dash
    // pushes along the body as it was at the start of the step, turned by the
    // dash direction, whose rate (1 straight ahead, side_dash_rate sideways,
    // back_dash_rate backwards) scales the push but not what it costs.
    const Vector2D& moved = d.moved;
    if (placedByReferee(moved, p, *t)) {
        // He pushed toward the ball as hard as he could: a player who only
        // stands is not moved at all.
        return std::min(std::fabs(param.maxDashPower()), s.stamina + t->extraStamina());
    }
    const double gain = d.gained.r();
    // A body that turned either turned (no dash) or dashed on legs of unequal
    // stamina: then only a gain beyond any noise counts.
    const bool turned = std::fabs(AngleDeg::normalize_angle(p.body - before.body)) > 1.0;
    const double noise = (turned ? 1.5 : 1.0) * param.playerRand() * moved.r();
    if (gain <= noise) {
        return 0.0;
    }
    const double dir = d.dir;
    double power = gain / (s.effort * t->dashPowerRate() * dashDirectionRate(dir));
    // At the type's top speed the server cut the gain: the dash was at least
    // as strong as seen; a player pushing at top speed is taken to push fully.
    if (moved.r() >= t->playerSpeedMax() * (1.0 - param.playerRand()) && dir < 45.0) {
        power = std::fabs(param.maxDashPower());
    }
    const double max_power = std::max(std::fabs(param.maxDashPower()), std::fabs(param.minDashPower()));
    return std::min(std::min(power, max_power), s.stamina + t->extraStamina());
}

void FatigueModel::serverStaminaStep(State& s, double spent) const
{
    const ServerParam& param = ServerParam::instance();
    const PlayerType* t = typeOf(s.type);
    const double stamina_max = param.staminaMax();
    s.stamina = std::max(0.0, s.stamina - spent);
    s.lowest = std::min(s.lowest, s.stamina);  // where the server weighs effort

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
    if (s.stamina >= param.effortIncThr() * stamina_max && s.effort < effort_max) {
        s.effort = std::min(s.effort + param.effortInc(), effort_max);
    }

    const double inc_max = t ? t->staminaIncMax() : param.staminaIncMax();
    double inc = std::min(s.recovery * inc_max, stamina_max - s.stamina);
    if (param.staminaCapacity() >= 0.0) {
        inc = std::min(inc, s.capacity);
    }
    s.stamina = std::min(s.stamina + inc, stamina_max);
    if (param.staminaCapacity() >= 0.0) {
        s.capacity = std::max(0.0, s.capacity - inc);
    }
}

void FatigueModel::playModeChanged(const GameMode& before, const GameMode& now, const GameTime& time)
{
    // The kick-off of a normal half gives every player everything back.
    if (now.type() == KickOff && before.type() == BeforeKickOff
        && time.cycle < ServerParam::instance().normalTimeCycles()) {
        recoverAll();
    }
}

void FatigueModel::playerChanged(bool ours, int unum, int type)
{
    if (M_team == Team::OWN) {
        if (ours && type >= 0) {
            substituted(unum, type);
        }
    } else if (!ours) {
        substituted(unum, std::max(type, 0));
    }
}

void FatigueModel::takeHeard(const AudioMemory& heard)
{
    // What a player says of himself holds for the cycle he said it in: it is
    // taken before the step into this view. Each list once, when it is new.
    const ServerParam& param = ServerParam::instance();
    const double rate_step = 0.5 / (AudioCodec::CHAR_SIZE - 1);  // a rate is rounded to a character
    if (heard.staminaTime() != M_heard_stamina_time) {
        M_heard_stamina_time = heard.staminaTime();
        for (const HeardRate& r : heard.stamina()) {
            heardStamina(r.sender, r.rate * param.staminaMax(), rate_step * param.staminaMax());
        }
    }
    if (heard.recoveryTime() != M_heard_recovery_time) {
        M_heard_recovery_time = heard.recoveryTime();
        const double range = param.recoverInit() - param.recoverMin();
        for (const HeardRate& r : heard.recovery()) {
            heardRecovery(r.sender, param.recoverMin() + r.rate * range, rate_step * range);
        }
    }
    if (heard.playerTime() != M_heard_player_time) {
        M_heard_player_time = heard.playerTime();
        for (const HeardPlayer& p : heard.player()) {
            // Only a player's word on himself; the stamina is told in 22 steps.
            if (p.sender == p.unum && p.stamina >= 0.0) {
                heardStamina(p.sender, p.stamina, param.staminaMax() / 22.0);
            }
        }
    }
}

namespace {

bool finite(const SeenPlayer& p)
{
    return std::isfinite(p.pos.x) && std::isfinite(p.pos.y) && std::isfinite(p.vel.x) && std::isfinite(p.vel.y);
}

}  // namespace

void FatigueModel::step(const WorldStep& step, AnalysisEvents& /*events*/)
{
    const bool own = (M_team == Team::OWN);
    if (own && step.heard) {
        takeHeard(*step.heard);
    }
    if (step.time == M_last) {
        return;
    }
    M_last = step.time;
    M_in_last_view.fill(false);

    for (const SeenPlayer* p : own ? step.ours : step.theirs) {
        if (p->unum < 1 || p->unum > 11 || !finite(*p)) {
            continue;
        }
        State& s = M_players[p->unum - 1];
        // An opponent's type as it became known: from now on. His effort
        // keeps its place between the old type's most and the new one's.
        const int known_type = (own ? step.our_types : step.their_types)[p->unum - 1];
        if (!own && known_type >= 0 && known_type != s.type) {
            const PlayerType* before_type = typeOf(s.type);
            const PlayerType* after_type = typeOf(known_type);
            if (before_type && after_type && before_type->effortMax() > 0.0) {
                s.effort = std::min(after_type->effortMax(),
                                    std::max(after_type->effortMin(),
                                             s.effort / before_type->effortMax() * after_type->effortMax()));
            }
            s.type = known_type;
        }
        M_in_last_view[p->unum - 1] = true;
        M_goalie[p->unum - 1] = p->goalie;
        const SeenPlayer* before = step.previous(*p);
        if (!s.known) {
            // First seen: fresh by the parameters the server has sent by now,
            // with nothing known of what he did before.
            fresh(s, s.type);
            s.known = true;
            s.lowest = 0.0;
        } else if (step.one_step && before && finite(*before)) {
            const Stride d = strideOf(*before, *p);
            const double share = pushShare(s, d, *p);
            if (share >= 0.0) {
                M_pushes[p->unum - 1].add(share);
            }
            serverStaminaStep(s, spentPower(s, d, *before, *p));
        } else if (!before || stepsMissed(step)) {
            s.lowest = 0.0;  // a step of his went uncharged
        }
    }
    if (step.one_step) {
        applyPushBounds();
    }
}

double FatigueModel::pushShare(const State& s, const Stride& d, const SeenPlayer& p) const
{
    const ServerParam& param = ServerParam::instance();
    const PlayerType* t = typeOf(s.type);
    const double full = t ? t->dashPowerRate() * std::fabs(param.maxDashPower()) * t->effortMax() : 0.0;
    if (!t || full <= 0.0) {
        return -1.0;
    }
    const Vector2D& moved = d.moved;
    if (placedByReferee(moved, p, *t)) {
        return -1.0;
    }
    const double speed = moved.r();
    const double gain = d.gained.r();
    // Faster than the type can run, or a gain beyond a full push and its
    // noise: moved by something else than a dash.
    if (speed > t->playerSpeedMax() * (1.0 + 2.0 * param.playerRand()) + 0.05
        || gain > full * 1.5 + param.playerRand() * speed) {
        return -1.0;
    }
    const double dir = d.dir;
    // The gain of one step, or the speed held: a speed v kept up needs a push
    // of (1 - decay) v each step, whatever the noise did to the gain.
    const double held = speed * (1.0 - t->playerDecay());
    return std::max(gain / dashDirectionRate(dir), held) / full;
}

void FatigueModel::applyPushBounds()
{
    const ServerParam& param = ServerParam::instance();
    int runners = 0;  // field players with a full window and a strong push in it
    std::array<double, 11> strongest{};
    for (std::size_t i = 0; i < M_players.size(); ++i) {
        strongest[i] = M_pushes[i].strongest();
        if (M_in_last_view[i] && !M_goalie[i] && M_pushes[i].count() == PushRecord::WINDOW
            && strongest[i] >= RUNNING_SHARE) {
            ++runners;
        }
    }
    for (std::size_t i = 0; i < M_players.size(); ++i) {
        State& s = M_players[i];
        const PushRecord& pushes = M_pushes[i];
        const PlayerType* t = typeOf(s.type);
        if (!M_in_last_view[i] || M_goalie[i] || !s.known || !t || pushes.count() < PushRecord::WINDOW) {
            continue;
        }
        const double max_power = std::fabs(param.maxDashPower());
        const double e_max = t->effortMax();
        const double e_min = t->effortMin();
        const double paid = max_power > 0.0 ? std::min(1.0, (s.stamina + t->extraStamina()) / max_power) : 1.0;
        const double allowed = e_max > 0.0 ? s.effort / e_max * paid : 1.0;

        // Too tired: a recent push beyond what the estimate allows.
        const double recent = pushes.strongest(LIFT_STEPS);
        if (recent > allowed + LIFT_MARGIN) {
            s.effort = std::max(s.effort, std::min(e_max, recent * e_max));
            s.stamina = std::max(s.stamina, std::min(param.staminaMax(), recent * max_power - t->extraStamina()));
            continue;
        }

        // Too fresh: moving all along, never pushing like a fresh player,
        // while others ran (he is not among the runners: SPENT_SHARE is
        // below RUNNING_SHARE).
        if (strongest[i] > SPENT_SHARE || pushes.countAtLeast(MOVING_SHARE) < ACTIVE_STEPS || runners < RUNNERS
            || s.lowest > FOLLOWED_ABOVE * param.effortDecThr() * param.staminaMax()) {
            continue;
        }
        const double effort = std::max(e_min, std::min(e_max, (strongest[i] + 0.03) * e_max));
        if (effort >= s.effort) {
            continue;
        }
        // Effort falls by effort_dec a cycle below effort_dec_thr, and
        // recovery by recover_dec for as long: at least that many cycles.
        const double fallen = param.effortDec() > 0.0 ? (e_max - effort) / param.effortDec() : 0.0;
        s.effort = effort;
        s.stamina = std::min(s.stamina, 0.5 * param.effortDecThr() * param.staminaMax());
        s.recovery = std::max(param.recoverMin(), std::min(s.recovery, 1.0 - param.recoverDec() * fallen));
    }
}

}  // namespace pelk
