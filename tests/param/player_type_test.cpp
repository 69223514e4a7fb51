/*
 * Checks how a player type is read from server messages, what is derived from its abilities, and
 * how the set of types accepts, refuses and finds entries. Parameters go into the ServerParam
 * singleton first, because a PlayerType takes from it whatever its message leaves out; the results
 * are then compared with numbers worked out in the test. The singletons are shared state and
 * several tests count on their starting values, so parameters parsed in one test must not carry
 * over into another. Error output is captured and compared as exact text.
 */
#include "pelk/param/player_type.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "param/param_test_support.h"
#include "pelk/param/player_param.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"
#include "support/output_capture.h"

using pelk::PlayerParam;
using pelk::PlayerType;
using pelk::PlayerTypeSet;
using pelk::ServerParam;

namespace {

// The equal sizes together with a successful lookup of each expected key show that both maps hold
// the same keys. A missing key makes at() throw and so fails the test. The ASSERT leaves only this
// helper, so a caller goes on with its own checks after a size mismatch.
void expectAbilities(const PlayerType& t, const std::map<std::string, double>& expected)
{
    const std::map<std::string, double> got = pelk_test::playerTypeAbilities(t);
    ASSERT_EQ(got.size(), expected.size());
    for (const auto& [key, value] : expected) {
        EXPECT_DOUBLE_EQ(got.at(key), value) << key;
    }
}

// Dashes from rest at full power until the speed is within 0.01 of the
// reachable top speed, the speed never passing the allowed top speed. Stamina
// does not enter: with the real servers' stamina it never runs out.
int cyclesByRecurrence(double speed_max, double decay, double accel, double reachable)
{
    double v = 0.0;
    // The limit of 50 dashes is part of the expected result: a type that first comes close enough
    // on dash 51 gives -1, just like one that needs hundreds.
    for (int n = 1; n <= 50; ++n) {
        // The speed is capped before the comparison and before it feeds the next round. With a top
        // speed of 0.8, decay 0.4 and accel 0.6 the second value is min(0.8, 0.24 + 0.6) = 0.8,
        // not 0.84.
        v = std::min(speed_max, decay * v + accel);
        if (v >= reachable - 0.01) {
            return n;
        }
    }
    return -1;
}

std::string fixture(const std::string& name) { return std::string(TEST_DATA_DIR) + "/param/" + name; }

}  // namespace

// The parsed values differ from the defaults that other tests rely on, such as 1.05 against a top
// speed of 1.2, so an ability that ignored the server parameters would show up here.
TEST(PlayerTypeTest, DefaultTypeIsBuiltFromTheServerParameters)
{
    ServerParam& sp = ServerParam::instance();
    // Capturing starts before the parse so that complaints about the server message are recorded
    // too; they would otherwise surface as puzzling differences in the type.
    pelk_test::OutputCapture capture;
    ASSERT_TRUE(sp.parse("(server_param (player_speed_max 1.05)(stamina_inc_max 40)(player_decay 0.45)"
                         "(inertia_moment 6)(dash_power_rate 0.007)(player_size 0.25)(kickable_margin 0.6)"
                         "(kick_rand 0.05)(extra_stamina 30)(effort_init 0.9)(effort_min 0.55)(ball_size 0.1)"
                         "(max_dash_power 90))",
                         13.0));
    ASSERT_EQ(capture.err(), "");

    const PlayerType t(sp);
    // A type built without a message takes id 0, the id under which the set keeps its default
    // type.
    EXPECT_EQ(t.id(), 0);
    // The server has no effort_max of its own here: the type's effort_max is expected to be the
    // server's effort_init, 0.9. The ball_size and max_dash_power are not abilities and enter only
    // the derived values below, for example the kickable distance 0.25 + 0.6 + 0.1 = 0.95.
    const std::map<std::string, double> expected = {
        {"player_speed_max", 1.05}, {"stamina_inc_max", 40.0}, {"player_decay", 0.45}, {"inertia_moment", 6.0},
        {"dash_power_rate", 0.007}, {"player_size", 0.25},     {"kickable_margin", 0.6}, {"kick_rand", 0.05},
        {"extra_stamina", 30.0},    {"effort_max", 0.9},       {"effort_min", 0.55},
    };
    expectAbilities(t, expected);

    // By hand: accel = 90 * 0.007 * 0.9 = 0.567, 0.567 / 0.55 = 1.030909 below 1.05;
    // speeds 0.567, 0.82215, 0.93697, 0.98864, 1.01189, 1.02235 (>= 1.020909).
    EXPECT_DOUBLE_EQ(t.kickableDistance(), 0.95);
    EXPECT_NEAR(t.reachableSpeedMax(), 1.0309091, 1e-7);
    EXPECT_EQ(t.cyclesToTopSpeed(), 6);
    // 0.55 * 1.05 / (0.9 * 0.007) = 91.67, above max_dash_power.
    EXPECT_DOUBLE_EQ(t.powerToHoldTopSpeed(sp, t.effortMax()), 90.0);
    // With effort 1 the same formula gives 0.55 * 1.05 / 0.007 = 82.5, which is below the cap of
    // 90, so this covers the uncapped branch that the check with effort 0.9 does not reach.
    EXPECT_NEAR(t.powerToHoldTopSpeed(sp, 1.0), 82.5, 1e-9);
}

// The version alone picks the form: 8.0 and 13.0 go with named pairs, 7.0 and 7.9 with bare
// values, which places the switch at 8. All four messages describe the same type, so one expected
// map serves them all.
TEST(PlayerTypeTest, ReadsTheNamedAndThePositionalForms)
{
    const ServerParam& sp = ServerParam::instance();
    // Positional messages carry no names, so they depend on a fixed order: the id, then
    // player_speed_max, stamina_inc_max, player_decay, inertia_moment, dash_power_rate,
    // player_size, kickable_margin, kick_rand, extra_stamina, effort_max and effort_min. The
    // values all differ, so two swapped fields cannot go unnoticed.
    const std::map<std::string, double> expected = {
        {"player_speed_max", 1.1},  {"stamina_inc_max", 44.5}, {"player_decay", 0.43}, {"inertia_moment", 5.75},
        {"dash_power_rate", 0.0061}, {"player_size", 0.31},    {"kickable_margin", 0.72}, {"kick_rand", 0.12},
        {"extra_stamina", 61.5},     {"effort_max", 0.88},     {"effort_min", 0.48},
    };
    const struct {
        const char* message;
        double version;
    } cases[] = {
        {"(player_type (id 5)(player_speed_max 1.1)(stamina_inc_max 44.5)(player_decay 0.43)(inertia_moment 5.75)"
         "(dash_power_rate 0.0061)(player_size 0.31)(kickable_margin 0.72)(kick_rand 0.12)(extra_stamina 61.5)"
         "(effort_max 0.88)(effort_min 0.48))",
         13.0},
        // Blanks anywhere between the tokens, pairs in another order.
        {"  ( player_type ( id 5 )  ( effort_min 0.48 ) (effort_max 0.88) (extra_stamina 61.5) (kick_rand 0.12)"
         " (kickable_margin 0.72) (player_size 0.31) (dash_power_rate 0.0061) (inertia_moment 5.75)"
         " (player_decay 0.43) (stamina_inc_max 44.5) (player_speed_max 1.1) ) ",
         8.0},
        {"(player_type 5 1.1 44.5 0.43 5.75 0.0061 0.31 0.72 0.12 61.5 0.88 0.48)", 7.0},
        {"(player_type 5 1.1 44.5 0.43 5.75 0.0061 0.31 0.72 0.12 61.5 0.88 0.48)", 7.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        pelk_test::OutputCapture capture;
        const PlayerType t(sp, c.message, c.version);
        EXPECT_EQ(capture.err(), "");
        EXPECT_EQ(t.id(), 5);
        expectAbilities(t, expected);
        // The 0.085 is the ball size and comes from the server parameters, since the message has
        // no such value; the sum is 1.115.
        EXPECT_DOUBLE_EQ(t.kickableDistance(), 0.31 + 0.72 + 0.085);
    }
}

// Each message names only the abilities its case needs and leaves the others to the server
// parameters. The last three cases therefore have a top speed of 1.2, which is above what they can
// reach.
TEST(PlayerTypeTest, DerivedValuesOfConstructedTypes)
{
    const ServerParam& sp = ServerParam::instance();  // max_dash_power 100, stamina_max 4000
    const struct {
        const char* what;
        const char* message;
        double reachable;
        // A value of -1 means that the speed is not reached, either because 50 dashes are too few
        // or because stamina runs out first. The second and fourth cases cover one reason each.
        int cycles;
        // This is the power that keeps the allowed top speed, not the reachable one, and it is
        // capped at max_dash_power. The second case would need 0.01 * 1.2 / 0.0001 = 120 and the
        // third 0.05 * 1.2 / 0.00005 = 1200, so both give 100.
        double hold_power;  // with effort 1
    } cases[] = {
        // accel 0.6 would give 1.0: capped at 0.8. Speeds 0.6, then 0.24 + 0.56 = 0.8.
        // Holding 0.8 takes 0.6 * 0.8 / 0.006 = 80.
        {"capped by the top speed",
         "(player_type (id 1)(player_speed_max 0.8)(player_decay 0.4)(dash_power_rate 0.006)(effort_max 1))", 0.8,
         2, 80.0},
        // accel 0.01, reachable 1.0; 1 - 0.99^n reaches 0.99 only after 458 dashes.
        {"too slow to get there in 50 cycles",
         "(player_type (id 2)(player_decay 0.99)(dash_power_rate 0.0001)(effort_max 1))", 1.0, -1, 100.0},
        // accel 0.005, reachable 0.1; 0.1 * (1 - 0.95^n) >= 0.09 from n = 45 on.
        {"slow but untiring",
         "(player_type (id 3)(stamina_inc_max 45)(player_decay 0.95)(dash_power_rate 0.00005)(effort_max 1))", 0.1,
         45, 100.0},
        // The same without any stamina regained: 4000 stamina gone after 40 dashes of 100.
        {"slow and out of stamina first",
         "(player_type (id 4)(stamina_inc_max 0)(player_decay 0.95)(dash_power_rate 0.00005)(effort_max 1))", 0.1,
         -1, 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayerType t(sp, c.message, 13.0);
        EXPECT_NEAR(t.reachableSpeedMax(), c.reachable, 1e-9);
        EXPECT_EQ(t.cyclesToTopSpeed(), c.cycles);
        EXPECT_NEAR(t.powerToHoldTopSpeed(sp, 1.0), c.hold_power, 1e-9);
    }
}

// Recorded messages are run through the code and through a separate calculation in the test. The
// messages have to be handled in file order, because the types that follow a server_param message
// are built from the parameters it sets.
TEST(PlayerTypeTest, DerivedValuesOfRealTypes)
{
    const struct {
        const char* file;
        double version;
    } traces[] = {
        {"match-v13-full-KESTRO_base.log", 13.0},
        {"match-v7-short-KESTRO_base.log", 7.0},
    };
    int checked = 0;
    // Both traces use the same small ids, so the key joins file name and id, as in
    // "match-v7-short-KESTRO_base.log#3". The map keeps the types beyond the loop for the
    // hand-worked checks at the end.
    std::map<std::string, PlayerType> by_trace_and_id;
    for (const auto& trace : traces) {
        ServerParam& sp = ServerParam::instance();
        for (const std::string& message : pelk_test::traceMessages(fixture(trace.file))) {
            if (pelk_test::startsWith(message, "(server_param")) {
                ASSERT_TRUE(sp.parse(message.c_str(), trace.version));
                continue;
            }
            // Messages of other kinds are passed over and are not counted in checked.
            if (!pelk_test::startsWith(message, "(player_type")) {
                continue;
            }
            const PlayerType t(sp, message.c_str(), trace.version);
            SCOPED_TRACE(message);
            // A second reading of the values, without the code under test.
            std::map<std::string, double> v;
            if (trace.version >= 8.0) {
                for (const auto& [name, value] : pelk_test::namedPairs(message)) {
                    v[name] = std::stod(value);
                }
            } else {
                const std::vector<std::string> words = pelk_test::positionalValues(message);
                ASSERT_EQ(words.size(), 12u);
                v["id"] = std::stod(words[0]);
                // The first word is the id, so the ability at index i stands in word i + 1. This
                // works only while playerTypeKeys() lists the abilities in the order of the
                // positional message.
                for (std::size_t i = 0; i < pelk_test::playerTypeKeys().size(); ++i) {
                    v[pelk_test::playerTypeKeys()[i]] = std::stod(words[i + 1]);
                }
            }
            // The id and 11 abilities make 12 entries. Since a map merges equal names, this also
            // catches a message that repeats one name in place of another.
            ASSERT_EQ(v.size(), 12u);
            EXPECT_EQ(t.id(), static_cast<int>(v.at("id")));
            const double speed_max = v.at("player_speed_max"), decay = v.at("player_decay"),
                         dash_rate = v.at("dash_power_rate"), size = v.at("player_size"),
                         margin = v.at("kickable_margin"), effort_max = v.at("effort_max");
            const double accel = 100.0 * dash_rate * effort_max;  // max_dash_power 100 in both
            // The speed stops growing once a dash only replaces what decay takes, v = decay * v +
            // accel, hence v = accel / (1 - decay). A limit above the allowed top speed is cut
            // down to it.
            const double reachable = std::min(speed_max, accel / (1.0 - decay));
            EXPECT_NEAR(t.kickableDistance(), size + margin + 0.085, 1e-12);
            EXPECT_NEAR(t.reachableSpeedMax(), reachable, 1e-12);
            // The test's own loop ignores stamina. The two agree only for types that do not tire
            // before they get there, which holds for the types in these traces.
            EXPECT_EQ(t.cyclesToTopSpeed(), cyclesByRecurrence(speed_max, decay, accel, reachable));
            // Holding the top speed means making up (1 - decay) * speed_max in each cycle, and one
            // unit of power adds effort * dash_rate. A lower effort therefore asks for more power,
            // until the cap of 100 is met.
            EXPECT_NEAR(t.powerToHoldTopSpeed(sp, effort_max),
                        std::min(100.0, (1.0 - decay) * speed_max / (effort_max * dash_rate)), 1e-9);
            EXPECT_NEAR(t.powerToHoldTopSpeed(sp, 1.0), std::min(100.0, (1.0 - decay) * speed_max / dash_rate),
                        1e-9);
            by_trace_and_id.emplace(std::string(trace.file) + "#" + std::to_string(t.id()), t);
            ++checked;
        }
    }
    // Without this count the test would pass on an unreadable trace or a wrong message prefix,
    // since the loop would then check nothing.
    EXPECT_EQ(checked, 36);

    // Worked by hand. v13 type 1: accel = 100 * 0.00615968 * 0.80968 = 0.498737,
    // / (1 - 0.459854) = 0.923337; speeds 0.49874, 0.72808, 0.83355, 0.88205,
    // 0.90435, 0.91461 (>= 0.913337) in cycle 6; 0.540146 * 1.05 / 0.00615968 = 92.075.
    const PlayerType& v13_1 = by_trace_and_id.at("match-v13-full-KESTRO_base.log#1");
    EXPECT_NEAR(v13_1.kickableDistance(), 0.99223, 1e-9);
    EXPECT_NEAR(v13_1.reachableSpeedMax(), 0.923337, 1e-6);
    EXPECT_EQ(v13_1.cyclesToTopSpeed(), 6);
    // The singleton now holds the parameters of the trace read last, the v7 one. That does no harm
    // for a v13 type because max_dash_power is 100 in both traces.
    EXPECT_NEAR(v13_1.powerToHoldTopSpeed(ServerParam::instance(), 1.0), 92.0751, 1e-4);
    // At the type's own effort the need is 92.075 / 0.80968 = 113.7, so the cap decides.
    EXPECT_DOUBLE_EQ(v13_1.powerToHoldTopSpeed(ServerParam::instance(), v13_1.effortMax()), 100.0);
    // v7 type 3: accel = 0.548322 * 0.999947 = 0.548293, / 0.674215 = 0.813232;
    // speeds 0.54829, 0.72692, 0.78511, 0.80407 (>= 0.803232) in cycle 4.
    const PlayerType& v7_3 = by_trace_and_id.at("match-v7-short-KESTRO_base.log#3");
    EXPECT_NEAR(v7_3.kickableDistance(), 1.066359, 1e-9);
    EXPECT_NEAR(v7_3.reachableSpeedMax(), 0.813232, 1e-6);
    EXPECT_EQ(v7_3.cyclesToTopSpeed(), 4);
    // v13 type 0: accel 0.6, 1.0 below 1.05; speeds 0.6, 0.84, 0.936, 0.9744, 0.98976, 0.995904.
    const PlayerType& v13_0 = by_trace_and_id.at("match-v13-full-KESTRO_base.log#0");
    EXPECT_DOUBLE_EQ(v13_0.reachableSpeedMax(), 1.0);
    EXPECT_EQ(v13_0.cyclesToTopSpeed(), 6);
    EXPECT_DOUBLE_EQ(v13_0.kickableDistance(), 1.085);
}

// One step first takes the cost of the dash, then adjusts recovery and effort by the stamina that
// is left, and adds the regained stamina last. The tired case shows the order: 1250 - 100 = 1150
// is below 1200, recovery drops from 0.9 to 0.898, and the regain already uses the new value, 45 *
// 0.898 = 40.41.
TEST(PlayerTypeTest, StaminaStep)
{
    // Default server: stamina_max 4000; recovery falls below 1200, effort falls
    // below 1200 and rises from 2400; recover_dec 0.002, recover_min 0.5,
    // effort_dec 0.005, effort_inc 0.01. Default type: stamina_inc_max 45,
    // effort 0.6 to 1.
    const ServerParam& sp = ServerParam::instance();
    const PlayerType t(sp);
    const struct {
        const char* what;
        // The sign of dash_power is the direction. A power of -50 costs 100, so 2000 - 100 + 45 =
        // 1945, while +50 leaves 1995.
        double dash_power, stamina, effort, recovery;
        // Stamina is held at 0 before the regain is added: 50 - 100 becomes 0, and 45 * 0.5 then
        // gives 22.5. Without that stop the result would be -27.5.
        double stamina_after, effort_after, recovery_after;
    } cases[] = {
        {"forward dash", 50.0, 2000.0, 1.0, 1.0, 1995.0, 1.0, 1.0},
        {"backward dash costs twice", -50.0, 2000.0, 1.0, 1.0, 1945.0, 1.0, 1.0},
        {"no dash", 0.0, 2000.0, 1.0, 1.0, 2045.0, 1.0, 1.0},
        {"tired: recovery and effort fall", 100.0, 1250.0, 0.8, 0.9, 1150.0 + 45.0 * 0.898, 0.795, 0.898},
        {"exhausted: stamina stops at 0, floors hold", 100.0, 50.0, 0.6, 0.5, 22.5, 0.6, 0.5},
        {"effort falls no lower than its minimum", 100.0, 1000.0, 0.602, 0.5, 922.5, 0.6, 0.5},
        {"rested: effort rises", 0.0, 3000.0, 0.9, 1.0, 3045.0, 0.91, 1.0},
        {"effort rises no higher than its maximum", 0.0, 3000.0, 0.995, 1.0, 3045.0, 1.0, 1.0},
        {"stamina stops at its maximum", 0.0, 3990.0, 1.0, 1.0, 4000.0, 1.0, 1.0},
        {"between the thresholds nothing changes", 0.0, 2000.0, 0.9, 0.7, 2000.0 + 45.0 * 0.7, 0.9, 0.7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The step writes its results into the variables it is given, so each case works on copies
        // and the table stays constant.
        double stamina = c.stamina, effort = c.effort, recovery = c.recovery;
        t.simulateStaminaStep(sp, c.dash_power, stamina, effort, recovery);
        EXPECT_NEAR(stamina, c.stamina_after, 1e-9);
        EXPECT_NEAR(effort, c.effort_after, 1e-12);
        EXPECT_NEAR(recovery, c.recovery_after, 1e-12);
    }
}

// Each message is read, its error text and values are compared, and the type is then offered to
// the set. A type whose id could not be read keeps -1 and must be refused, while one with a valid
// id is stored even if reading stopped early.
TEST(PlayerTypeTest, BadMessagesAreReportedAndTypesWithoutIdAreNotStored)
{
    PlayerParam& pp = PlayerParam::instance();
    // The table stores eight new ids, 3 to 10, next to type 0. That is more than the initial limit
    // of 7, so the limit is raised to keep overflow reports out of this test.
    ASSERT_TRUE(pp.parse("(player_param (player_types 18))", 13.0));
    PlayerTypeSet& set = PlayerTypeSet::instance();
    const ServerParam& sp = ServerParam::instance();

    // The two names lie on either side of the limit. The first name with "7" joined to it makes 32
    // characters without a blank, so no number is left to be read as the id.
    const std::string name31(31, 'x');
    const std::string name32(32, 'x');
    // The name of 40 characters is too long for an ability pair as well. The string also holds the
    // end of the message, because the error is expected to print everything from the bad pair on.
    const std::string long_pair = "(" + std::string(40, 'p') + " 1.0)(player_speed_max 0.9))";
    const std::string read_error = "PlayerType id read error. ";
    const struct {
        std::string message;
        double version;
        // The id must be unique among the accepted cases, since the set refuses one it already
        // holds and the count below would then be off.
        int id;
        double speed_max;  // 1.2 is the default, kept when not read
        double decay;      // 0.4 is the default
        // A bad value is reported with the text from that pair on, an unknown name with the text
        // after its pair. In case 7 the name runs on as "player_speed_max)(kick_rand" and takes
        // 0.2 as its value, which leaves only ")" to print.
        std::string err;   // "=" stands for the id read error with the whole message
    } cases[] = {
        // The id pair: its name is not compared, but must fit 31 characters.
        {"(player_type (" + name31 + " 3)(player_speed_max 0.9))", 13.0, 3, 0.9, 0.4, ""},
        {"(player_type (" + name32 + " 3)(player_speed_max 0.9))", 13.0, -1, 1.2, 0.4, "="},
        {"(player_type (" + name31 + "7)(player_speed_max 0.9))", 13.0, -1, 1.2, 0.4, "="},
        {"(player_type (player_speed_max 0.9))", 13.0, -1, 1.2, 0.4, "="},
        {"(player_type (id x)(player_speed_max 0.9))", 13.0, -1, 1.2, 0.4, "="},
        {"(player_type (id -2)(player_speed_max 0.9))", 13.0, -1, 1.2, 0.4, "="},
        {"(player_type (id 4", 13.0, -1, 1.2, 0.4, "="},
        {"(player_type)", 13.0, -1, 1.2, 0.4, "="},
        {"(server_param (id 1))", 13.0, -1, 1.2, 0.4, "="},
        {"", 13.0, -1, 1.2, 0.4, "="},
        // After the id: reading stops at the first bad pair, keeping what came before.
        {"(player_type (id 4)(player_speed_max abc)(player_decay 0.5))", 13.0, 4, 1.2, 0.4,
         "PlayerType parameter read error: (player_speed_max abc)(player_decay 0.5))\n"},
        {"(player_type (id 5)(player_decay 0.5)" + long_pair, 13.0, 5, 1.2, 0.5,
         "PlayerType parameter read error: " + long_pair + "\n"},
        {"(player_type (id 6)(player_decay 0.5)(player_speed_max 0.9", 13.0, 6, 1.2, 0.5,
         "PlayerType parameter read error: (player_speed_max 0.9\n"},
        // A pair without a value: the name token runs on into the next pair.
        {"(player_type (id 7)(player_decay 0.5)(player_speed_max)(kick_rand 0.2))", 13.0, 7, 1.2, 0.5,
         "player_type: param name error )\n"},
        {"(player_type (id 8)(player_speed_max 0.9)(bar 2)(player_decay 0.5))", 13.0, 8, 0.9, 0.4,
         "player_type: param name error (player_decay 0.5))\n"},
        // A missing closing parenthesis ends the message like the real one.
        {"(player_type (id 9)(player_speed_max 0.9)", 13.0, 9, 0.9, 0.4, ""},
        // Positional: failures are silent.
        {"(player_type x 1.0 44 0.5)", 7.0, -1, 1.2, 0.4, ""},
        {"(player_type -3 1.1 44 0.5)", 7.0, -1, 1.1, 0.5, ""},
        {"(player_type", 7.0, -1, 1.2, 0.4, ""},
        {"", 7.0, -1, 1.2, 0.4, ""},
        {"(player_type 10 1.1 44 zero 0.5)", 7.0, 10, 1.1, 0.4, ""},
    };
    // The count starts from whatever the set holds already, which includes the built-in type 0.
    std::size_t stored = set.playerTypeMap().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        pelk_test::OutputCapture capture;
        const PlayerType t(sp, c.message.c_str(), c.version);
        EXPECT_EQ(capture.err(), c.err == "=" ? read_error + c.message + "\n" : c.err);
        EXPECT_EQ(t.id(), c.id);
        EXPECT_DOUBLE_EQ(t.playerSpeedMax(), c.speed_max);
        EXPECT_DOUBLE_EQ(t.playerDecay(), c.decay);

        // The constructor's output is dropped so that the next check of the error text sees only
        // what add() writes.
        capture.clear();
        EXPECT_EQ(set.add(t), c.id >= 0);
        EXPECT_EQ(capture.err(), "");  // refused without an overflow report
        if (c.id >= 0) {
            ++stored;
            // The pointer is checked with ASSERT because the next line dereferences it.
            ASSERT_NE(set.lookup(c.id), nullptr);
            EXPECT_DOUBLE_EQ(set.lookup(c.id)->playerSpeedMax(), c.speed_max);
        }
        EXPECT_EQ(set.playerTypeMap().size(), stored);
        EXPECT_EQ(set.playerTypeMap().count(-1), 0u);
    }
}

// Type 0 exists from the start and can be rebuilt from new parameters as often as needed. The
// first type 0 that comes from a message replaces it and ends this: from then on neither a rebuild
// nor a second message changes it.
TEST(PlayerTypeSetTest, TypeZeroFollowsTheServerParametersUntilTheServerDescribesIt)
{
    PlayerTypeSet& set = PlayerTypeSet::instance();  // made before any parameters arrive
    ASSERT_NE(set.lookup(0), nullptr);
    ServerParam& sp = ServerParam::instance();
    // The parse must come before the rebuild, which takes its values from sp as they stand at that
    // moment.
    ASSERT_TRUE(sp.parse("(server_param (player_speed_max 1.05)(effort_init 0.95))", 13.0));
    set.rebuildDefaultType(sp);
    EXPECT_FALSE(set.defaultTypeFromServer());
    ASSERT_EQ(set.playerTypeMap().size(), 1u);
    // This pointer is used only up to the next rebuild. The later checks look type 0 up again,
    // which works whether the rebuild overwrites the entry or makes a new one.
    const PlayerType* t = set.lookup(0);
    ASSERT_NE(t, nullptr);
    EXPECT_DOUBLE_EQ(t->playerSpeedMax(), 1.05);
    EXPECT_DOUBLE_EQ(t->effortMax(), 0.95);

    // Later server parameters rebuild it...
    ASSERT_TRUE(sp.parse("(server_param (player_speed_max 1.2))", 13.0));
    pelk_test::OutputCapture capture;
    set.rebuildDefaultType(sp);
    EXPECT_EQ(set.playerTypeMap().size(), 1u);
    EXPECT_DOUBLE_EQ(set.lookup(0)->playerSpeedMax(), 1.2);

    // ...until the server's own type 0 arrives, which stays.
    EXPECT_TRUE(set.add(PlayerType(sp, "(player_type (id 0)(player_speed_max 1.04))", 13.0)));
    EXPECT_TRUE(set.defaultTypeFromServer());
    // Three different speeds show who wrote last: 1.1 would mean that the rebuild went through,
    // 1.03 that the second message did, and 1.04 that the first one stayed.
    ASSERT_TRUE(sp.parse("(server_param (player_speed_max 1.1))", 13.0));
    set.rebuildDefaultType(sp);
    EXPECT_FALSE(set.add(PlayerType(sp, "(player_type (id 0)(player_speed_max 1.03))", 13.0)));
    EXPECT_EQ(set.playerTypeMap().size(), 1u);
    EXPECT_DOUBLE_EQ(set.lookup(0)->playerSpeedMax(), 1.04);
    EXPECT_EQ(capture.err(), "");
}

// The limit counts stored types, type 0 included. Seven fit, with ids 0 to 6, and the eighth is
// refused with a report.
TEST(PlayerTypeSetTest, FillsUpToPlayerTypesThenReportsOverflow)
{
    const ServerParam& sp = ServerParam::instance();
    // The 7 is the count in force before any player_param message; the 18 parsed in an earlier
    // test must not be left over.
    ASSERT_EQ(PlayerParam::instance().playerTypes(), 7);
    PlayerTypeSet& set = PlayerTypeSet::instance();

    pelk_test::OutputCapture capture;
    for (int id = 0; id < 7; ++id) {
        // The id becomes the last digit of the speed, so id 3 gets 1.03. This holds for single
        // digits only: id 10 would give 1.010.
        const std::string message = "(player_type (id " + std::to_string(id) + ")(player_speed_max 1.0" +
                                    std::to_string(id) + "))";
        // The server's own type 0 replaces the one built from the parameters.
        EXPECT_TRUE(set.add(PlayerType(sp, message.c_str(), 13.0))) << id;
    }
    EXPECT_EQ(capture.err(), "");
    ASSERT_EQ(set.playerTypeMap().size(), 7u);
    // The map is expected to run through the ids in rising order without gaps, so a plain counter
    // is enough to check them.
    int expected_id = 0;
    for (const auto& [id, type] : set.playerTypeMap()) {
        EXPECT_EQ(id, expected_id);
        EXPECT_EQ(type.id(), id);
        EXPECT_DOUBLE_EQ(type.playerSpeedMax(), 1.0 + id / 100.0);
        ++expected_id;
    }

    EXPECT_FALSE(set.add(PlayerType(sp, "(player_type (id 7)(player_speed_max 1.07))", 13.0)));
    EXPECT_EQ(capture.err(), "player types over flow\n");
    capture.clear();
    // New parameters leave the server's type 0 alone: nothing to store.
    set.rebuildDefaultType(sp);
    // A rebuild on a full set must not count as one more type, or it would print the overflow
    // report.
    EXPECT_EQ(capture.err(), "");
    EXPECT_DOUBLE_EQ(set.playerTypeMap().at(0).playerSpeedMax(), 1.0);
    EXPECT_EQ(set.playerTypeMap().size(), 7u);
    EXPECT_EQ(set.playerTypeMap().count(7), 0u);
}

// The first description of an id wins. The second is refused quietly, unlike a refusal for lack of
// room, which is reported.
TEST(PlayerTypeSetTest, AnExistingIdIsNotReplaced)
{
    const ServerParam& sp = ServerParam::instance();
    PlayerTypeSet& set = PlayerTypeSet::instance();
    pelk_test::OutputCapture capture;
    EXPECT_TRUE(set.add(PlayerType(sp, "(player_type (id 2)(player_speed_max 1.1))", 13.0)));
    EXPECT_FALSE(set.add(PlayerType(sp, "(player_type (id 2)(player_speed_max 0.9))", 13.0)));
    EXPECT_EQ(capture.err(), "");
    ASSERT_NE(set.lookup(2), nullptr);
    EXPECT_DOUBLE_EQ(set.lookup(2)->playerSpeedMax(), 1.1);
}

TEST(PlayerTypeSetTest, LookupOfAnAbsentIdReportsAndGivesNothing)
{
    const PlayerTypeSet& set = PlayerTypeSet::instance();
    // The ids stand for one beyond the limit, one within it that was not added, and the value an
    // unread id keeps.
    for (int id : {42, 1, -1}) {
        // A fresh capture for each id keeps one report from being appended to the one before.
        pelk_test::OutputCapture capture;
        EXPECT_EQ(set.lookup(id), nullptr) << id;
        EXPECT_EQ(capture.err(), "PlayerTypeSet: get : player type id error " + std::to_string(id) + "\n");
    }
    pelk_test::OutputCapture capture;
    EXPECT_NE(set.lookup(0), nullptr);
    EXPECT_EQ(capture.err(), "");
}

// An unknown name ends the reading but does not undo it. The speed before it is kept, while the
// decay and kick_rand after it stay at the defaults 0.4 and 0.0.
TEST(PlayerTypeSetTest, AnUnknownPairEndsReadingButTheTypeIsStored)
{
    const ServerParam& sp = ServerParam::instance();
    pelk_test::OutputCapture capture;
    const PlayerType t(sp, "(player_type (id 3)(player_speed_max 0.9)(foo 1.0)(player_decay 0.5)(kick_rand 0.3))",
                       13.0);
    EXPECT_EQ(capture.err(), "player_type: param name error (player_decay 0.5)(kick_rand 0.3))\n");
    EXPECT_EQ(t.id(), 3);
    EXPECT_DOUBLE_EQ(t.playerSpeedMax(), 0.9);
    EXPECT_DOUBLE_EQ(t.playerDecay(), 0.4);
    EXPECT_DOUBLE_EQ(t.kickRand(), 0.0);

    // The id was read before the fault, and that is all the set asks for.
    EXPECT_TRUE(PlayerTypeSet::instance().add(t));
    ASSERT_NE(PlayerTypeSet::instance().lookup(3), nullptr);
    EXPECT_DOUBLE_EQ(PlayerTypeSet::instance().lookup(3)->playerSpeedMax(), 0.9);
}

// Protocol 14 on adds three abilities the type keeps and, from 18 on, the
// lengths and noise rates of what players see, which are known and passed over.
TEST(PlayerTypeTest, ReadsARealProtocol19TypeWithoutError)
{
    // TEST_DATA_DIR is a string literal, so it joins the path at compile time and needs no
    // operator.
    std::ifstream in(TEST_DATA_DIR "/param/player_type_v19.txt");
    std::string message;
    ASSERT_TRUE(std::getline(in, message));
    pelk_test::OutputCapture capture;
    const PlayerType t(ServerParam::instance(), message.c_str(), 19.0);
    // Silence is the point here: a name the reader did not know would be reported and would end
    // the reading.
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(t.id(), 6);
    EXPECT_DOUBLE_EQ(t.effortMin(), 0.529908);
    EXPECT_DOUBLE_EQ(t.kickPowerRate(), 0.027);
    EXPECT_DOUBLE_EQ(t.foulDetectProbability(), 0.5);
    EXPECT_DOUBLE_EQ(t.catchableAreaLStretch(), 1.01533);

    // Older messages leave them at the server's values.
    const PlayerType old(ServerParam::instance(), "(player_type (id 2)(player_speed_max 1.05))", 13.0);
    // The kick power rate is compared with the server's current value, not with a number, so this
    // check follows the parameters in force.
    EXPECT_DOUBLE_EQ(old.kickPowerRate(), ServerParam::instance().kickPowerRate());
    EXPECT_DOUBLE_EQ(old.foulDetectProbability(), 0.5);
    EXPECT_DOUBLE_EQ(old.catchableAreaLStretch(), 1.0);
}
