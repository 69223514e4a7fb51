// The tests of one step against one player type. The server is imitated as
// its source reads (acceleration, speed cap, noise, move, decay) and its
// numbers printed with six significant digits: the true type must fit every
// such step, and a type the physics rules out must not.

#include "pelk/analysis/motion_evidence.h"
#include "pelk/world/global_visual_sensor.h"
#include "pelk/param/player_param.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include "param/param_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using pelk::Vector2D;
using namespace pelk::motion_evidence;

// A number as the server prints it: six significant digits.
double printed(double x)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%g", x);
    return std::strtod(text, nullptr);
}

Vector2D printed(const Vector2D& v) { return Vector2D(printed(v.x), printed(v.y)); }

TypeLimits limitsWithDecay(double decay)
{
    TypeLimits t;
    t.decay = printed(decay);
    t.decay_error = printedError(t.decay);
    t.accel_max = 0.6;
    t.speed_max = 1.05;
    t.speed_max_low = 1.05;
    t.inertia_moment = 5.0;
    t.player_size = 0.3;
    t.kickable_distance = 0.3 + 0.085 + 0.7;
    t.kickable_margin = 0.7;
    t.kick_rand = 0.1;
    t.kick_power_rate = 0.027;
    return t;
}

FieldLimits defaultField()
{
    FieldLimits f;
    f.player_rand = 0.1;
    f.ball_rand = 0.05;
    f.ball_decay = 0.94;
    f.ball_size = 0.085;
    f.ball_speed_max = 3.0;
    f.ball_accel_max = 2.7;
    f.max_power = 100.0;
    f.max_moment = 180.0;
    return f;
}

// The exact state of a player after one server step.
struct Exact {
    Vector2D pos;
    Vector2D vel;
};

// One server step of a player from pos0 with velocity vel0 (both exact):
// acceleration, speed cap, noise, move, decay (MPObject::_inc). The noise is
// noise_unit (within the unit disk) times player_rand times the speed after
// the cap. Returns the step as printed, and the exact state in *after.
PlayerStep serverStep(const Vector2D& pos0, const Vector2D& vel0, double body0, const Vector2D& accel,
                      const Vector2D& noise_unit, double turn, double decay, double player_rand,
                      double speed_max = 1.05, Exact* after = nullptr)
{
    Vector2D v = vel0 + accel;
    if (v.r() > speed_max) {
        v = v * (speed_max / v.r());
    }
    const double rnd = player_rand * v.r();
    v = v + Vector2D(noise_unit.x * rnd, noise_unit.y * rnd);
    const Vector2D pos1 = pos0 + v;
    if (after) {
        after->pos = pos1;
        after->vel = v * decay;
    }
    PlayerStep s;
    s.pos0 = printed(pos0);
    s.vel0 = printed(vel0);
    s.body0 = std::round(body0);
    s.pos1 = printed(pos1);
    s.vel1 = printed(v * decay);
    s.body1 = std::round(body0 + turn);
    return s;
}

}  // namespace

TEST(MotionEvidenceTest, PrintedErrorIsHalfTheSixthDigit)
{
    const struct {
        double printed;
        double error;
    } cases[] = {
        {0.0, 0.0}, {33.071, 0.5e-4}, {-33.071, 0.5e-4}, {10.0, 0.5e-4}, {9.99999, 0.5e-5},
        {0.459854, 0.5e-6}, {1e-05, 0.5e-10}, {100.0, 0.5e-3}, {1.0, 0.5e-5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_NEAR(printedError(c.printed), c.error, c.error * 1e-5);
    }
}

// The power of ten of the first digit is looked up, not worked out: at and
// around every power (where the computed powers and the true ones part), over
// the whole range the lookup covers and past it, the same to the bit as
// multiplying or dividing by ten until it is reached.
TEST(MotionEvidenceTest, PrintedErrorFindsThePowerOfTenAsCountingDoes)
{
    const auto counted = [](double printed) {
        const double a = std::fabs(printed);
        double unit = 1.0;  // up for a of 1 or more, else down
        for (; unit * 10.0 <= a; unit *= 10.0) {
        }
        for (; unit > a; unit /= 10.0) {
        }
        return 0.5e-5 * unit + a * 1e-12;
    };
    std::vector<double> values;
    for (int e = -60; e <= 60; ++e) {
        double power = 1.0;
        for (int k = 0; k < std::abs(e); ++k) {
            power = e > 0 ? power * 10.0 : power / 10.0;
        }
        for (double v : {power, std::pow(10.0, e), 3.7 * power, 9.99999 * power}) {
            values.push_back(v);
            values.push_back(std::nextafter(v, 0.0));
            values.push_back(std::nextafter(v, HUGE_VAL));
            values.push_back(-v);
        }
    }
    values.push_back(std::numeric_limits<double>::min());
    values.push_back(std::numeric_limits<double>::denorm_min());
    values.push_back(std::numeric_limits<double>::max());
    for (double v : values) {
        SCOPED_TRACE(v);
        const double want = counted(v);
        const double got = printedError(v);
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " against " << want;
    }
}

// The relation vel1 = decay * (pos1 - pos0) tells types apart down to the
// rounding of the printed numbers: near the centre (five decimals) a type
// 3e-5 away in decay is ruled out in one step; far from it (four decimals)
// the same neighbour cannot be told apart, a farther one can.
TEST(MotionEvidenceTest, MovementRelationAtThePrintedPrecision)
{
    const double true_decay = 0.4598541234;  // printed as 0.459854
    const struct {
        const char* name;
        Vector2D pos0;
        Vector2D moved;
        double neighbour;  // decay offset of the other type
        bool neighbour_fits;
    } cases[] = {
        {"near the centre, 3e-5 above", {1.23456789, -2.3456789}, {0.612345, 0.254321}, 3e-5, false},
        {"near the centre, 3e-5 below", {-4.4444444, 3.1415926}, {-0.7010101, 0.3030303}, -3e-5, false},
        {"far out, 3e-5 above", {41.2345678, -23.456789}, {0.612345, 0.254321}, 3e-5, true},
        {"far out, 4e-4 above", {41.2345678, -23.456789}, {0.612345, 0.254321}, 4e-4, false},
        {"standing still", {12.0, 5.0}, {0.0, 0.0}, 0.05, true},
        {"slow walk far out", {41.2345678, -23.456789}, {0.01, 0.005}, 4e-4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStep s;
        s.pos0 = printed(c.pos0);
        s.pos1 = printed(c.pos0 + c.moved);
        s.vel1 = printed(c.moved * true_decay);
        EXPECT_TRUE(movementFits(s, limitsWithDecay(true_decay)));
        EXPECT_EQ(movementFits(s, limitsWithDecay(printed(true_decay) + c.neighbour)), c.neighbour_fits);
    }
}

// The tolerance is never too tight: over many random server steps (any
// acceleration up to the largest, the largest noise in any direction, the
// speed cap) the true type fits the movement, dash and turn tests, and over
// runs of such steps the movement relation of the run.
TEST(MotionEvidenceTest, TheTrueTypeFitsEveryServerStep)
{
    std::mt19937 rng(20261214);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> field(-55.0, 55.0);
    const FieldLimits f = defaultField();
    for (int i = 0; i < 20000; ++i) {
        const double decay = 0.3 + 0.2 * (unit(rng) + 1.0) / 2.0;
        TypeLimits t = limitsWithDecay(decay);
        t.inertia_moment = 3.0 + 2.0 * (unit(rng) + 1.0);
        t.speed_max = 0.95 + 0.1 * (unit(rng) + 1.0);
        t.speed_max_low = t.speed_max;
        const Vector2D pos0(field(rng), field(rng) * 0.6);
        // From standing to the fastest a step can leave a player.
        const double speed0 = (unit(rng) + 1.0) / 2.0 * t.speed_max * (1.0 + f.player_rand) * decay;
        const Vector2D vel0 = Vector2D::polar2vector(speed0, 180.0 * unit(rng));
        const bool dash = (i % 2 == 0);
        // Half the dashes at the full acceleration, where the bound is tight.
        const double accel = (i % 4 == 0) ? t.accel_max : t.accel_max * (unit(rng) + 1.0) / 2.0;
        const Vector2D a = dash ? Vector2D::polar2vector(accel, 180.0 * unit(rng)) : Vector2D(0, 0);
        // The noise on the edge of its disk, where it is largest.
        const Vector2D noise = Vector2D::polar2vector(1.0, 180.0 * unit(rng));
        const double turn = dash ? 0.0 : 180.0 * unit(rng) * (1.0 + f.player_rand) / (1.0 + t.inertia_moment * vel0.r());
        const PlayerStep s =
            serverStep(pos0, vel0, 90.0 * unit(rng), a, noise, turn, decay, f.player_rand, t.speed_max);
        ASSERT_TRUE(movementFits(s, t)) << "step " << i;
        ASSERT_TRUE(dashFits(s, t, f)) << "step " << i;
        ASSERT_TRUE(turnFits(s, t, f)) << "step " << i;
    }

    for (int r = 0; r < 200; ++r) {
        const double decay = 0.3 + 0.2 * (unit(rng) + 1.0) / 2.0;
        const TypeLimits t = limitsWithDecay(decay);
        Exact state{Vector2D(field(rng), field(rng) * 0.6), Vector2D(0.0, 0.0)};
        RunFacts run;
        double heading = 180.0 * unit(rng);
        for (int i = 0; i < 60; ++i) {
            heading += 20.0 * unit(rng);
            const Vector2D a = Vector2D::polar2vector(t.accel_max * (unit(rng) + 1.0) / 2.0, heading);
            const Vector2D noise = Vector2D::polar2vector(1.0, 180.0 * unit(rng));
            Exact next;
            // The views print the exact state of each step once: both ends
            // of a step come from the same printed numbers.
            PlayerStep s = serverStep(state.pos, state.vel, 0.0, a, noise, 0.0, decay, f.player_rand, 1.05, &next);
            extendRun(run, s);
            ASSERT_EQ(run.steps, i + 1);
            ASSERT_TRUE(runFits(run, t)) << "run " << r << " step " << i;
            state = next;
        }
    }
}

// Near twins (player_decay 0.440944 and 0.440955, as in a real match) fit
// every step of a long run one by one, where the positions have four
// decimals; the run as a whole tells them apart within about ten metres,
// and tells the true one from neither.
TEST(MotionEvidenceTest, ARunTellsNearTwinsApart)
{
    const double true_decay = 0.4409443;
    const TypeLimits truth = limitsWithDecay(true_decay);
    const TypeLimits twin = limitsWithDecay(0.440955);
    const FieldLimits f = defaultField();
    std::mt19937 rng(208);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);

    Exact state{Vector2D(-30.0, 20.0), Vector2D(0.0, 0.0)};
    RunFacts run;
    int twin_out_at = -1;
    for (int i = 0; i < 40 && twin_out_at < 0; ++i) {
        const Vector2D noise = Vector2D::polar2vector((unit(rng) + 1.0) / 2.0, 180.0 * unit(rng));
        Exact next;
        const PlayerStep s =
            serverStep(state.pos, state.vel, 0.0, {0.6, 0.0}, noise, 0.0, true_decay, f.player_rand, 1.05, &next);
        state = next;
        ASSERT_TRUE(movementFits(s, truth));
        ASSERT_TRUE(movementFits(s, twin)) << "step " << i;
        extendRun(run, s);
        ASSERT_TRUE(runFits(run, truth)) << "step " << i;
        if (!runFits(run, twin)) {
            twin_out_at = i;
        }
    }
    EXPECT_GE(twin_out_at, 3);
    EXPECT_LE(twin_out_at, 15);

    // A step that does not start where the run ends starts a new run.
    PlayerStep apart;
    apart.pos0 = Vector2D(1.0, 1.0);
    apart.pos1 = Vector2D(1.5, 1.0);
    apart.vel1 = Vector2D(0.5 * true_decay, 0.0);
    extendRun(run, apart);
    EXPECT_EQ(run.steps, 1);
    EXPECT_EQ(run.start.x, 1.0);
}

TEST(MotionEvidenceTest, DashAndTurnBoundsRuleOutWhatTheTypeCannotDo)
{
    const FieldLimits f = defaultField();
    const double decay = 0.45;
    TypeLimits strong = limitsWithDecay(decay);
    strong.accel_max = 0.6;
    TypeLimits weak = strong;
    weak.accel_max = 0.45;

    // A full dash from rest with little noise: 0.55 gained is beyond 0.45.
    const PlayerStep dash =
        serverStep({10.0, 10.0}, {0.0, 0.0}, 0.0, {0.55, 0.0}, {0.1, -0.1}, 0.0, decay, f.player_rand);
    EXPECT_TRUE(dashFits(dash, strong, f));
    EXPECT_FALSE(dashFits(dash, weak, f));
    // A dash says nothing of the turn bound: the legs may turn the body.
    PlayerStep legs = dash;
    legs.body1 = 120.0;
    EXPECT_TRUE(turnFits(legs, strong, f));

    // A turn of 80 degrees at 0.3 m/cycle: type with inertia 5 can (max
    // 198 / 2.5 = 79.2, plus rounding), one with inertia 7 cannot (max 63.6).
    TypeLimits light = strong;
    light.inertia_moment = 5.0;
    TypeLimits heavy = strong;
    heavy.inertia_moment = 7.0;
    const PlayerStep turn =
        serverStep({-20.0, 5.0}, {0.3, 0.0}, 10.0, {0.0, 0.0}, {0.0, 0.0}, 80.0, decay, f.player_rand);
    EXPECT_TRUE(turnFits(turn, light, f));
    EXPECT_FALSE(turnFits(turn, heavy, f));
    // Across the +-180 line the turn is the short way round.
    PlayerStep across = turn;
    across.body0 = 170.0;
    across.body1 = -170.0;
    EXPECT_TRUE(turnFits(across, heavy, f));
}

// The dash bound is the noise's disk: the server adds to the velocity after
// the dash and the speed cap a noise of length at most player_rand times
// that velocity. Each case is one imitated server step from (10, 10) (five
// decimals) and a type that can or cannot have made it.
TEST(MotionEvidenceTest, TheDashBoundFollowsTheNoiseDisk)
{
    const FieldLimits f = defaultField();
    const double decay = 0.45;
    const struct {
        const char* name;
        Vector2D vel0;
        Vector2D accel;
        Vector2D noise_unit;
        double accel_max;  // of the type tested
        double speed_max;
        bool fits;
    } cases[] = {
        {"full dash from rest, noise ahead: the true type", {0, 0}, {0.6, 0}, {1, 0}, 0.6, 1.05, true},
        {"full dash from rest, noise ahead: 2% weaker", {0, 0}, {0.6, 0}, {1, 0}, 0.588, 1.05, false},
        {"full dash from rest, noise behind: 0.49 may not", {0, 0}, {0.6, 0}, {-1, 0}, 0.49, 1.05, false},
        {"full dash from rest, noise behind: 0.5 may", {0, 0}, {0.6, 0}, {-1, 0}, 0.5, 1.05, true},
        {"full dash sideways at speed", {0.3, 0.2}, {0.1, -0.59}, {0, -1}, 0.6, 1.05, true},
        {"full dash sideways at speed: 3% weaker", {0.3, 0.2}, {0.1, -0.59}, {0, -1}, 0.58, 1.05, false},
        {"at the speed cap, noise ahead: the true type", {0.4725, 0}, {0.6, 0}, {1, 0}, 0.6, 1.05, true},
        {"at the speed cap, noise ahead: a cap 1% lower", {0.4725, 0}, {0.6, 0}, {1, 0}, 0.6, 1.04, false},
        {"a small dash from beyond the cap is cut back first", {1.4, 0}, {0.05, 0}, {0, 0}, 0.1, 1.05, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TypeLimits t = limitsWithDecay(decay);
        t.accel_max = c.accel_max;
        t.speed_max = c.speed_max;
        t.speed_max_low = c.speed_max;
        const PlayerStep s = serverStep({10.0, 10.0}, c.vel0, 0.0, c.accel, c.noise_unit, 0.0, decay, f.player_rand,
                                        1.05);
        EXPECT_EQ(dashFits(s, t, f), c.fits);
    }
}

TEST(MotionEvidenceTest, KickReachAndPower)
{
    const FieldLimits f = defaultField();
    TypeLimits near_reach = limitsWithDecay(0.4);
    near_reach.kickable_margin = 0.6;
    near_reach.kickable_distance = 0.3 + 0.085 + 0.6;
    TypeLimits far_reach = near_reach;
    far_reach.kickable_margin = 0.8;
    far_reach.kickable_distance = 0.3 + 0.085 + 0.8;

    PlayerStep kicker;
    kicker.pos0 = Vector2D(0.0, 0.0);
    BallStep ball;
    ball.vel0 = Vector2D(0.0, 0.0);

    // The ball 1.1 m away: only the far-reaching type could kick it.
    ball.pos0 = Vector2D(1.1, 0.0);
    ball.pos1 = Vector2D(1.1 + 1.0, 0.0);
    EXPECT_TRUE(ballAccelerated(ball, f));
    EXPECT_TRUE(kickFits(kicker, ball, far_reach, f));
    EXPECT_FALSE(kickFits(kicker, ball, near_reach, f));

    // At 0.9 m both reach it, but a kick there accelerates the ball by at
    // most 2.12 + 0.15 (power and noise) for the near type, 2.27 + 0.14 for
    // the far one: a ball sent 2.55 m, less its largest noise of 0.19, was
    // accelerated by 2.36 and kicked by the far type.
    ball.pos0 = Vector2D(0.9, 0.0);
    ball.pos1 = Vector2D(0.9 + 2.55, 0.0);
    EXPECT_TRUE(kickFits(kicker, ball, far_reach, f));
    EXPECT_FALSE(kickFits(kicker, ball, near_reach, f));

    // A ball rolling on by its own decay within its noise was not kicked.
    ball.pos0 = Vector2D(5.0, 5.0);
    ball.vel0 = Vector2D(1.0, 0.5);
    ball.pos1 = Vector2D(5.0 + 1.0 + 0.05, 5.0 + 0.5 - 0.05);
    EXPECT_FALSE(ballAccelerated(ball, f));
}

namespace {

// Two consecutive views of a recorded match, read by the visual sensor.
struct RecordedStep {
    std::vector<pelk::SeenPlayer> before;
    std::vector<pelk::SeenPlayer> after;
    pelk::SeenBall ball_before;
    pelk::SeenBall ball_after;
};

const pelk::SeenPlayer* findPlayer(const std::vector<pelk::SeenPlayer>& players, const std::string& team_side, int unum)
{
    for (const pelk::SeenPlayer& p : players) {
        if (p.unum == unum && (p.side == pelk::RIGHT) == (team_side == "right")) {
            return &p;
        }
    }
    return nullptr;
}

}  // namespace

// Each kind of evidence on a step cut from a real match (protocol 13, the
// opponents on the right, their true types known): the true type fits, the
// types the step rules out are exactly those listed.
TEST(MotionEvidenceTest, EachKindOfEvidenceOnARecordedStep)
{
    for (const std::string& msg : pelk_test::traceMessages(std::string(TEST_DATA_DIR) + "/param/match-v13-full-KESTRO_base.log")) {
        if (msg.rfind("(server_param ", 0) == 0) {
            pelk::ServerParam::instance().parse(msg.c_str(), 13.0);
            pelk::PlayerTypeSet::instance().rebuildDefaultType(pelk::ServerParam::instance());
        } else if (msg.rfind("(player_param ", 0) == 0) {
            pelk::PlayerParam::instance().parse(msg.c_str(), 13.0);
        } else if (msg.rfind("(player_type ", 0) == 0) {
            pelk::PlayerTypeSet::instance().add(pelk::PlayerType(pelk::ServerParam::instance(), msg.c_str(), 13.0));
        }
    }
    ASSERT_EQ(pelk::PlayerTypeSet::instance().playerTypeMap().size(), 18u);
    const std::vector<std::string> views =
        pelk_test::traceMessages(std::string(TEST_DATA_DIR) + "/coach/motion-steps-v13-full.log");
    ASSERT_EQ(views.size(), 6u);

    const struct {
        const char* kind;
        std::size_t first_view;
        int unum;
        int true_type;
        std::vector<int> ruled_out;
    } cases[] = {
        {"turn", 0, 7, 2, {4, 7, 8}},
        {"dash", 2, 7, 2, {1, 3, 4, 6, 7, 11, 12, 15, 16}},
        {"kick", 4, 10, 6, {1, 14, 15}},
    };

    const FieldLimits field = fieldLimits(pelk::ServerParam::instance());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        pelk::GlobalVisualSensor sensor;
        RecordedStep step;
        long cycle = std::strtol(views[c.first_view].c_str() + 12, nullptr, 10);
        sensor.parse(views[c.first_view].c_str(), 13.0, pelk::GameTime(cycle, 0));
        step.before = sensor.players();
        step.ball_before = sensor.ball();
        cycle = std::strtol(views[c.first_view + 1].c_str() + 12, nullptr, 10);
        sensor.parse(views[c.first_view + 1].c_str(), 13.0, pelk::GameTime(cycle, 0));
        step.after = sensor.players();
        step.ball_after = sensor.ball();

        const pelk::SeenPlayer* p0 = findPlayer(step.before, "right", c.unum);
        const pelk::SeenPlayer* p1 = findPlayer(step.after, "right", c.unum);
        ASSERT_TRUE(p0 && p1);
        const PlayerStep s{p0->pos, p0->vel, p0->body, p1->pos, p1->vel, p1->body};
        const BallStep b{step.ball_before.pos, step.ball_before.vel, step.ball_after.pos, step.ball_after.vel};

        std::vector<int> ruled_out;
        for (const auto& entry : pelk::PlayerTypeSet::instance().playerTypeMap()) {
            const TypeLimits t = typeLimits(entry.second, pelk::ServerParam::instance());
            ASSERT_TRUE(movementFits(s, t) || entry.first != c.true_type);
            bool fits = true;
            if (std::string(c.kind) == "turn") {
                fits = turnFits(s, t, field);
            } else if (std::string(c.kind) == "dash") {
                fits = dashFits(s, t, field);
            } else {
                EXPECT_TRUE(p1->kicked);
                EXPECT_TRUE(ballAccelerated(b, field));
                fits = kickFits(s, b, t, field);
            }
            if (!fits) {
                ruled_out.push_back(entry.first);
            }
        }
        EXPECT_EQ(ruled_out, c.ruled_out);
    }
}
