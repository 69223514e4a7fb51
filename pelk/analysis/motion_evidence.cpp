#include "pelk/analysis/motion_evidence.h"

#include "pelk/geom/angle_deg.h"
#include "pelk/param/player_type.h"
#include "pelk/param/server_param.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace pelk {
namespace motion_evidence {

namespace {

constexpr double SQRT2 = 1.4142135623730951;
// Arithmetic slack on top of the rounding of printed numbers.
constexpr double SLACK = 1e-9;
// Relative slack on abilities that are products of several printed numbers.
constexpr double RELATIVE_SLACK = 1e-5;


// The numbers here are a player's or the ball's: no overflow to guard
// against, so no need for the slower std::hypot.
double length(double x, double y) { return std::sqrt(x * x + y * y); }

// The rounding of a printed vector's two coordinates, as a length.
double vectorError(const Vector2D& a, const Vector2D& b)
{
    return length(printedError(a.x) + printedError(b.x), printedError(a.y) + printedError(b.y));
}

double vectorError(const Vector2D& a, const Vector2D& b, const Vector2D& c)
{
    return length(printedError(a.x) + printedError(b.x) + printedError(c.x),
                      printedError(a.y) + printedError(b.y) + printedError(c.y));
}

// The largest speed before the noise that can show as a displacement of
// length moved: the noise of each axis is at most rand times that speed.
double speedBeforeNoise(double moved, double rand)
{
    const double keep = 1.0 - SQRT2 * rand;
    return keep > 0.0 ? moved / keep : HUGE_VAL;
}

// The acceleration a step shows beyond the largest noise the server could
// have added: the displacement is the velocity after acceleration and noise.
double accelerationBeyondNoise(const Vector2D& pos0, const Vector2D& vel0, const Vector2D& pos1, double rand)
{
    const Vector2D moved = pos1 - pos0;
    const double noise = SQRT2 * rand * speedBeforeNoise(moved.r(), rand);
    return (moved - vel0).r() - noise - vectorError(pos0, pos1, vel0);
}

// The powers of ten from 10^-kUnitSpan to 10^kUnitSpan, each as repeated
// multiplication or division by ten from 1 makes it: printedError() looks its
// unit up here instead of working it out every time (a dozen times for
// every step of every player), with the same result to the bit.
constexpr int kUnitSpan = 40;
struct PrintedUnits {
    double at[2 * kUnitSpan + 1];
    PrintedUnits()
    {
        at[kUnitSpan] = 1.0;
        for (int k = 1; k <= kUnitSpan; ++k) {
            at[kUnitSpan + k] = at[kUnitSpan + k - 1] * 10.0;
            at[kUnitSpan - k] = at[kUnitSpan - k + 1] / 10.0;
        }
    }
};
const PrintedUnits kPrintedUnits;

// The power of ten of a's first digit, as the loops of printedError() find
// it: the largest power at or below a (a finite and above zero).
double unitBelow(double a)
{
    if (a >= 1e30 || a < 1e-30) {
        double unit = 1.0;
        if (a >= 1.0) {
            while (unit * 10.0 <= a) {
                unit *= 10.0;
            }
        } else {
            while (unit > a) {
                unit /= 10.0;
            }
        }
        return unit;
    }
    // The binary exponent gives the decimal one to within one (78913 / 2^18
    // is log10(2) to six digits; the shift rounds down, below zero too); the
    // powers as computed lie within a hair of the true ones. From one below
    // that, up to three steps up, each one comparison.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    int k = kUnitSpan + ((exponent * 78913) >> 18) - 1;
    k += static_cast<int>(kPrintedUnits.at[k + 1] <= a);
    k += static_cast<int>(kPrintedUnits.at[k + 1] <= a);
    k += static_cast<int>(kPrintedUnits.at[k + 1] <= a);
    return kPrintedUnits.at[k];
}

}  // namespace

double printedError(double printed)
{
    const double a = std::fabs(printed);
    if (a == 0.0) {
        return 0.0;
    }
    if (!std::isfinite(a)) {
        return HUGE_VAL;
    }
    // The power of ten of the first digit; six digits leave half a unit of
    // the fifth power below it. A tiny relative part covers the reading of
    // the text into a double.
    return 0.5e-5 * unitBelow(a) + a * 1e-12;
}

TypeLimits typeLimits(const PlayerType& type, const ServerParam& param)
{
    TypeLimits t;
    t.decay = type.playerDecay();
    t.decay_error = printedError(t.decay);

    // The dash acceleration is power * dash_power_rate * effort, divided by
    // the slowness on top of the field and capped by player_accel_max times
    // that slowness; with the slowness at its default 1 the two cancel.
    const double power = std::max(std::fabs(param.maxDashPower()), std::fabs(param.minDashPower()));
    const double raw = power * type.dashPowerRate() * type.effortMax();
    double accel = std::min(raw, param.playerAccelMax());
    for (double slowness : {param.slownessOnTopForLeftTeam(), param.slownessOnTopForRightTeam()}) {
        if (slowness > 0.0) {
            accel = std::max(accel, std::min(raw / slowness, param.playerAccelMax() * slowness));
        }
    }
    t.accel_max = accel * (1.0 + RELATIVE_SLACK);

    // The speed cap is multiplied by the slowness on top as well.
    double slow_low = 1.0;
    double slow_high = 1.0;
    for (double slowness : {param.slownessOnTopForLeftTeam(), param.slownessOnTopForRightTeam()}) {
        if (slowness > 0.0) {
            slow_low = std::min(slow_low, slowness);
            slow_high = std::max(slow_high, slowness);
        }
    }
    t.speed_max = type.playerSpeedMax() * slow_high * (1.0 + RELATIVE_SLACK);
    t.speed_max_low = type.playerSpeedMax() * slow_low * (1.0 - RELATIVE_SLACK);

    t.inertia_moment = type.inertiaMoment();
    t.player_size = type.playerSize();
    t.kickable_distance = type.kickableDistance();
    t.kickable_margin = type.kickableMargin();
    t.kick_rand = type.kickRand() * std::max({1.0, param.kickRandFactorL(), param.kickRandFactorR()});
    t.kick_power_rate = type.kickPowerRate();
    return t;
}

FieldLimits fieldLimits(const ServerParam& param)
{
    FieldLimits f;
    f.player_rand = param.playerRand() * std::max({1.0, param.prandFactorL(), param.prandFactorR()});
    f.ball_rand = param.ballRand();
    f.ball_decay = param.ballDecay();
    f.ball_size = param.ballSize();
    f.ball_speed_max = param.ballSpeedMax();
    f.ball_accel_max = param.ballAccelMax();
    f.max_power = std::max(std::fabs(param.maxpower()), std::fabs(param.minpower()));
    f.max_moment = std::max(std::fabs(param.maxmoment()), std::fabs(param.minmoment()));
    return f;
}

StepFacts stepFacts(const PlayerStep& step, const FieldLimits& field)
{
    StepFacts f;
    f.moved_x = step.pos1.x - step.pos0.x;
    f.moved_y = step.pos1.y - step.pos0.y;
    f.vel1_x = step.vel1.x;
    f.vel1_y = step.vel1.y;
    f.vel1_error_x = printedError(step.vel1.x);
    f.vel1_error_y = printedError(step.vel1.y);
    f.pos0_error_x = printedError(step.pos0.x);
    f.pos0_error_y = printedError(step.pos0.y);
    f.pos1_error_x = printedError(step.pos1.x);
    f.pos1_error_y = printedError(step.pos1.y);
    f.moved_error_x = f.pos0_error_x + f.pos1_error_x;
    f.moved_error_y = f.pos0_error_y + f.pos1_error_y;

    // The displacement is the velocity after acceleration and noise.
    const double rand = field.player_rand;
    const double moved = length(f.moved_x, f.moved_y);
    const double change = length(f.moved_x - step.vel0.x, f.moved_y - step.vel0.y);
    const double rounding = length(f.moved_error_x + printedError(step.vel0.x),
                                       f.moved_error_y + printedError(step.vel0.y));
    const double noise = SQRT2 * rand * speedBeforeNoise(moved, rand);

    // The velocities v after the dash that the noise (a disk of radius
    // rand |v| around v) can turn into the displacement m form the disk of
    // centre m / (1 - rand²) and radius rand |m| / (1 - rand²). The least
    // acceleration is the distance from vel0 to that disk; moving m moves the
    // disk's nearest point by at most 1 / (1 - rand) times as much, moving
    // vel0 moves vel0.
    const double moved_error = length(f.moved_error_x, f.moved_error_y);
    const double vel0_error = length(printedError(step.vel0.x), printedError(step.vel0.y));
    if (rand < 1.0) {
        const double keep = 1.0 - rand * rand;
        f.accel = length(f.moved_x / keep - step.vel0.x, f.moved_y / keep - step.vel0.y) - rand * moved / keep
                  - moved_error / (1.0 - rand) - vel0_error;
        f.speed_after = std::max(0.0, (moved - moved_error) / (1.0 + rand));
    } else {
        f.accel = -HUGE_VAL;
        f.speed_after = 0.0;
    }

    // Without a dash the velocity before the noise is vel0 itself.
    const double speed0 = step.vel0.r();
    const double speed_error = printedError(speed0) + vel0_error;
    f.speed0_high = speed0 + speed_error;
    f.dashed = change > SQRT2 * rand * (speed0 + speed_error) + rounding;
    f.hidden_accel = change + noise + rounding;
    f.turned = std::fabs(AngleDeg::normalize_angle(step.body1 - step.body0));
    f.speed_low = std::max(0.0, speed0 - speed_error);
    return f;
}

KickFacts kickFacts(const PlayerStep& kicker, const BallStep& ball, const FieldLimits& field)
{
    KickFacts k;
    k.dist = (ball.pos0 - kicker.pos0).r();
    k.dist_error = vectorError(ball.pos0, kicker.pos0);
    k.accel = accelerationBeyondNoise(ball.pos0, ball.vel0, ball.pos1, field.ball_rand);
    k.ball_speed = ball.vel0.r() + vectorError(ball.vel0, Vector2D(0.0, 0.0));
    return k;
}

bool movementFits(const StepFacts& step, const TypeLimits& type)
{
    const double a = type.decay;
    const double tolerance_x =
        step.vel1_error_x + a * step.moved_error_x + std::fabs(step.moved_x) * type.decay_error + SLACK;
    const double tolerance_y =
        step.vel1_error_y + a * step.moved_error_y + std::fabs(step.moved_y) * type.decay_error + SLACK;
    return std::fabs(step.vel1_x - a * step.moved_x) <= tolerance_x
           && std::fabs(step.vel1_y - a * step.moved_y) <= tolerance_y;
}

bool dashFits(const StepFacts& step, const TypeLimits& type)
{
    // The speed cap shortens the velocity after the dash towards 0, which
    // keeps it within the largest acceleration of vel0 as long as vel0 is
    // within the cap; a faster vel0 (after a collision) is first cut back to
    // the cap, by its excess at most. An unknown cap may cut anything.
    const double cut = type.speed_max_low > 0.0 ? std::max(0.0, step.speed0_high - type.speed_max_low)
                                                : step.speed0_high;
    if (step.accel > type.accel_max + cut + SLACK) {
        return false;
    }
    // Without a dash there is no cap: the velocity is vel0 itself.
    return type.speed_max <= 0.0 || step.speed_after <= std::max(type.speed_max, step.speed0_high) + SLACK;
}

bool turnFits(const StepFacts& step, const TypeLimits& type, const FieldLimits& field)
{
    if (step.dashed) {
        return true;
    }
    // A hidden dash turns the body by at most the difference of the two
    // legs' accelerations over the player's width (radians).
    const double leg_turn =
        2.0 * step.hidden_accel / (2.0 * type.player_size) * (1.0 + field.player_rand) * 180.0 / M_PI;
    const double turn =
        field.max_moment * (1.0 + field.player_rand) / (1.0 + type.inertia_moment * step.speed_low);
    // Each printed direction is a whole degree, rounded or cut.
    return step.turned <= std::max(turn, leg_turn) * (1.0 + RELATIVE_SLACK) + 2.0;
}

bool ballAccelerated(const BallStep& ball, const FieldLimits& field)
{
    const Vector2D moved = ball.pos1 - ball.pos0;
    const double speed0 = ball.vel0.r();
    const double noise = SQRT2 * field.ball_rand * (speed0 + printedError(speed0));
    return (moved - ball.vel0).r() > noise + vectorError(ball.pos0, ball.pos1, ball.vel0) + 1e-6;
}

bool kickFits(const KickFacts& kick, const TypeLimits& type, const FieldLimits& field)
{
    if (kick.dist - kick.dist_error > type.kickable_distance * (1.0 + RELATIVE_SLACK) + SLACK) {
        return false;  // out of its reach
    }
    if (type.kickable_margin <= 0.0) {
        return true;
    }

    // The kick power falls with the distance of the ball from the body, the
    // kick noise grows with it and with the ball's speed.
    const double gap_low = std::max(0.0, kick.dist - kick.dist_error - type.player_size - field.ball_size);
    const double gap_high = std::max(0.0, kick.dist + kick.dist_error - type.player_size - field.ball_size);
    const double power =
        type.kick_power_rate * field.max_power * std::max(0.0, 1.0 - 0.25 * gap_low / type.kickable_margin);
    const double pos_rate = 0.5 + 0.25 * (1.0 + gap_high / type.kickable_margin);
    const double speed_top = field.ball_speed_max * field.ball_decay;
    const double speed_rate = 0.5 + 0.5 * (speed_top > 0.0 ? kick.ball_speed / speed_top : 1.0);
    double bound = power + type.kick_rand * (pos_rate + speed_rate);
    if (field.ball_accel_max > 0.0) {
        bound = std::min(bound, field.ball_accel_max);
    }
    return kick.accel <= bound * (1.0 + RELATIVE_SLACK) + SLACK;
}

void extendRun(RunFacts& run, const PlayerStep& step, const StepFacts& facts)
{
    if (run.steps == 0 || run.end.x != step.pos0.x || run.end.y != step.pos0.y) {
        run = RunFacts();
        run.start = step.pos0;
        run.start_error_x = facts.pos0_error_x;
        run.start_error_y = facts.pos0_error_y;
    }
    ++run.steps;
    run.end = step.pos1;
    run.ends_error_x = run.start_error_x + facts.pos1_error_x;
    run.ends_error_y = run.start_error_y + facts.pos1_error_y;
    run.vel_sum_x += step.vel1.x;
    run.vel_sum_y += step.vel1.y;
    run.vel_error_x += facts.vel1_error_x;
    run.vel_error_y += facts.vel1_error_y;
}

bool runFits(const RunFacts& run, const TypeLimits& type)
{
    if (run.steps == 0) {
        return true;
    }
    const double a = type.decay;
    const double moved_x = run.end.x - run.start.x;
    const double moved_y = run.end.y - run.start.y;
    const double slack = SLACK * run.steps;
    const double tolerance_x = run.vel_error_x + a * run.ends_error_x + std::fabs(moved_x) * type.decay_error + slack;
    const double tolerance_y = run.vel_error_y + a * run.ends_error_y + std::fabs(moved_y) * type.decay_error + slack;
    return std::fabs(run.vel_sum_x - a * moved_x) <= tolerance_x
           && std::fabs(run.vel_sum_y - a * moved_y) <= tolerance_y;
}

bool movementFits(const PlayerStep& step, const TypeLimits& type)
{
    return movementFits(stepFacts(step, FieldLimits()), type);
}

bool dashFits(const PlayerStep& step, const TypeLimits& type, const FieldLimits& field)
{
    return dashFits(stepFacts(step, field), type);
}

bool turnFits(const PlayerStep& step, const TypeLimits& type, const FieldLimits& field)
{
    return turnFits(stepFacts(step, field), type, field);
}

bool kickFits(const PlayerStep& kicker, const BallStep& ball, const TypeLimits& type, const FieldLimits& field)
{
    return kickFits(kickFacts(kicker, ball, field), type, field);
}

void extendRun(RunFacts& run, const PlayerStep& step) { extendRun(run, step, stepFacts(step, FieldLimits())); }

}  // namespace motion_evidence
}  // namespace pelk
