/*
 * Checks the server parameters against a reference table whose rows give each one's name, kind,
 * default text and getter. The tests cover registration, defaults, fixed measures, messages of
 * named pairs, messages of bare values in a set order, and the half lengths derived from parsed
 * values. They all work on the object that ServerParam::instance() returns, and a parsed message
 * changes it for whoever reads it next. Tests that expect defaults therefore need an instance that
 * no earlier message has touched.
 */
#include "pelk/param/server_param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "param/param_test_support.h"
#include "pelk/param/param_map.h"
#include "support/output_capture.h"

using pelk::ServerParam;
using pelk_test::Kind;
using pelk_test::serverParamPositionalOrder;
using pelk_test::serverParamRows;
using pelk_test::valueMatches;

namespace {

// The name has to be one of the table's, because the result refers straight to the row found
// there. The failure message carries the name, so a misspelt entry in the positional order can be
// traced.
const pelk_test::ParamRow<ServerParam>& row(const std::string& name)
{
    const auto* r = pelk_test::findRow(serverParamRows(), name);
    EXPECT_NE(r, nullptr) << name;
    return *r;
}

// Distinct values for the positional form: reals and ints that differ from
// every default and from each other, bools the opposite of their default.
// A value stored one place off shows up as a wrong value.
std::vector<std::string> positionalTestValues()
{
    std::vector<std::string> values;
    const std::vector<std::string>& order = serverParamPositionalOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        // An empty name marks a position with no parameter behind it. It still needs a value in
        // the message, or everything after it would move one place forward. The -7 itself is not
        // looked for afterwards.
        if (order[i].empty()) {
            values.push_back("-7");
            continue;
        }
        const auto& r = row(order[i]);
        switch (r.kind) {
        case Kind::Real:
            // Position 0 gives 1000.25 and position 5 gives 1005.25. A quarter is exact in binary,
            // so reading the text back loses nothing.
            values.push_back(std::to_string(1000 + i) + ".25");
            break;
        case Kind::Int:
            // Starting at 2000 keeps the ints apart from the reals, which stay below 1103 for 103
            // positions.
            values.push_back(std::to_string(2000 + i));
            break;
        case Kind::Bool:
        case Kind::Switch:
            // With only two values to choose from, the opposite of the default at least shows that
            // the value was stored.
            values.push_back(r.default_text == "true" ? "0" : "1");
            break;
        case Kind::Text:
            // Nothing is pushed here, so the list also comes out shorter than the order and the
            // size check in the positional test stops before using it.
            ADD_FAILURE() << "no string in the positional form: " << order[i];
            break;
        }
    }
    return values;
}

// Builds a message from the first count values, and count must not exceed the size of values. The
// tail supplies the closing parenthesis or the damage under test: 1000.25 and 2001 with count 2
// and the tail ")" give "(server_param 1000.25 2001)".
std::string joinMessage(const std::vector<std::string>& values, std::size_t count, const std::string& tail)
{
    std::string message = "(server_param";
    for (std::size_t i = 0; i < count; ++i) {
        message += " " + values[i];
    }
    return message + tail;
}

}  // namespace

TEST(ServerParamTest, RegistersEveryParameterInOrderWithItsKind)
{
    const pelk::ParamMap& map = ServerParam::instance().paramMap();
    EXPECT_EQ(map.groupName(), "server_param");
    // This has to be an ASSERT, since the loop below indexes the map's list by the table's
    // positions.
    ASSERT_EQ(map.parameters().size(), serverParamRows().size());
    // The fixed number catches a parameter dropped from both the table and the map, which
    // comparing the two sizes would miss.
    ASSERT_EQ(serverParamRows().size(), 206u);
    for (std::size_t i = 0; i < serverParamRows().size(); ++i) {
        const auto& expected = serverParamRows()[i];
        const pelk::ParamPtr& param = map.parameters()[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(param->longName(), expected.name);
        EXPECT_EQ(param->shortName(), "");
        EXPECT_EQ(param->description(), "");
        // Only Kind::Switch rows count as switches. A Kind::Bool row also holds true or false but
        // must answer false here.
        EXPECT_EQ(param->isSwitch(), expected.kind == Kind::Switch);
    }
    EXPECT_TRUE(map.shortNameMap().empty());
}

TEST(ServerParamTest, EveryParameterHoldsItsDefaultBeforeAnyMessage)
{
    const ServerParam& sp = ServerParam::instance();
    for (const auto& r : serverParamRows()) {
        // Each row's getter reads the value and its default is kept as text, so one loop serves
        // every kind.
        EXPECT_TRUE(valueMatches(r.kind, r.get(sp), r.default_text)) << r.name;
    }
    // These calls go through the accessors by name with literal numbers, so they do not depend on
    // the table being right.
    EXPECT_EQ(sp.sayCoachMsgSize(), 128);
    EXPECT_EQ(sp.halfTime(), 300);
    EXPECT_DOUBLE_EQ(sp.playerSpeedMax(), 1.2);
    EXPECT_DOUBLE_EQ(sp.goalWidth(), 14.02);
    EXPECT_EQ(sp.minCatchProbability(), 0.0);
    EXPECT_EQ(sp.reliableCatchAreaL(), 0.0);
    EXPECT_FALSE(sp.synchMode());
    EXPECT_EQ(sp.slowDownFactor(), 1);
}

TEST(ServerParamTest, FixedFieldMeasures)
{
    const ServerParam& sp = ServerParam::instance();
    const struct {
        const char* name;
        double value;
        double expected;
    } cases[] = {
        {"pitchLength", sp.pitchLength(), 105.0},
        {"pitchWidth", sp.pitchWidth(), 68.0},
        {"penaltyAreaLength", sp.penaltyAreaLength(), 16.5},
        {"penaltyAreaWidth", sp.penaltyAreaWidth(), 40.32},
        {"goalDepth", sp.goalDepth(), 2.44},
        {"goalPostRadius", sp.goalPostRadius(), 0.06},
    };
    for (const auto& c : cases) {
        // The comparison is exact, without the small tolerance of EXPECT_DOUBLE_EQ, so each
        // accessor must give the very double that its literal does.
        EXPECT_EQ(c.value, c.expected) << c.name;
    }
}

TEST(ServerParamTest, NamedMessageSetsKnownNamesAndReportsUnknownOnes)
{
    ServerParam& sp = ServerParam::instance();
    // The capture has to exist before parse runs, because the error text is read from it
    // afterwards.
    pelk_test::OutputCapture capture;
    // An unknown name does not make the message fail: parse still returns true and the three known
    // pairs take effect.
    EXPECT_TRUE(sp.parse("(server_param (goal_width 15.5)(say_coach_msg_size 256)(coach 1)(no_such_param 3))",
                         13.0));
    EXPECT_EQ(capture.err(),
              "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. name=[no_such_param] "
              "value=[3]\n");
    EXPECT_EQ(capture.out(), "");
    EXPECT_DOUBLE_EQ(sp.goalWidth(), 15.5);
    EXPECT_EQ(sp.sayCoachMsgSize(), 256);
    EXPECT_TRUE(sp.coach());
    // Names the message does not give keep their values.
    EXPECT_EQ(sp.halfTime(), 300);
    EXPECT_DOUBLE_EQ(sp.playerSpeedMax(), 1.2);
}

namespace {

// One message of named pairs with the state and error output expected after it.
struct NamedFailureCase {
    // Becomes the test's name unchanged, so it may hold only letters, digits and underscores and
    // must be unique in the list.
    const char* what;
    const char* message;
    bool result;
    double goal_width;  // after the message
    // The default path is expected here whenever the message must leave the parameter alone.
    const char* landmark_file;
    // An empty text matches any output, so a case that expects silence relies on err_lines being
    // 0.
    const char* err_begin;  // the first error line, up to its end or the echoed message
    int err_lines;
};

// GoogleTest finds this by argument-dependent lookup, so it has to be in the same namespace as the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const NamedFailureCase& c, std::ostream* os) { *os << c.message; }

class ServerParamNamedFailureTest : public ::testing::TestWithParam<NamedFailureCase> {};

}  // namespace

TEST_P(ServerParamNamedFailureTest, ReportsAndKeepsWhatItCannotRead)
{
    const NamedFailureCase& c = GetParam();
    ServerParam& sp = ServerParam::instance();
    pelk_test::OutputCapture capture;
    EXPECT_EQ(sp.parse(c.message, 8.0), c.result);
    EXPECT_DOUBLE_EQ(sp.goalWidth(), c.goal_width);
    EXPECT_EQ(sp.landmarkFile(), c.landmark_file);
    const std::string err = capture.err();
    const std::string err_begin = c.err_begin;
    // Only the beginning is compared, because some errors go on to echo the message. Output
    // shorter than err_begin fails as well.
    EXPECT_EQ(err.compare(0, err_begin.size(), err_begin), 0) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.err_lines) << err;
}

// The result tells two groups apart. It is true when the text splits into pairs, even if a value
// is then refused, and false when the splitting fails or finds no pair. In the unterminated_pair
// case the landmark_file pair is well formed, yet it must not be applied, so values may be stored
// only once the whole text has been split.
INSTANTIATE_TEST_SUITE_P(
    Messages, ServerParamNamedFailureTest,
    ::testing::Values(
        // A bad value is reported and skipped, the rest applied.
        NamedFailureCase{"bad_value", "(server_param (goal_width abc)(landmark_file \"x y\"))", true, 14.02, "x y",
                         "bad lexical cast: source type value could not be interpreted as target  [abc]\n", 2},
        // A value with a blank before its parenthesis is not a number.
        NamedFailureCase{"blank_before_parenthesis", "(server_param (goal_width 15 )(landmark_file \"z\"))", true, 14.02, "z",
                         "bad lexical cast: source type value could not be interpreted as target  [15 ]\n", 2},
        // Malformed messages change nothing at all.
        NamedFailureCase{"unterminated_string", "(server_param (landmark_file \"x)(goal_width 15.5)", false, 14.02,
                         "~/.rcssserver-landmark.xml",
                         "***ERROR*** RCSSParamParser. Failed to parse string parameter value for [landmark_file] in ",
                         1},
        NamedFailureCase{"unterminated_pair", "(server_param (landmark_file \"x\")(goal_width 15.5", false, 14.02,
                         "~/.rcssserver-landmark.xml",
                         "***ERROR*** RCSSParamParser. Failed to parse parameter value for [goal_width] in ", 1},
        // No pairs at all.
        NamedFailureCase{"no_pairs", "(server_param)", false, 14.02, "~/.rcssserver-landmark.xml", "", 0},
        NamedFailureCase{"empty", "", false, 14.02, "~/.rcssserver-landmark.xml",
                         "***ERROR*** RCSSParamParser. Failed to parse parameter type name. ", 1}),
    [](const ::testing::TestParamInfo<NamedFailureCase>& info) { return std::string(info.param.what); });

namespace {

// One message of bare values, described by how many good ones it starts with and what comes after
// them.
struct PositionalCase {
    const char* what;
    // Also the number of positions expected to be stored, even when parse returns false.
    std::size_t count;  // values in the message
    const char* tail;
    // The versions used here, 5.0, 7.0 and NaN, must select the positional form, while the named
    // messages in the other tests pass 8.0 and 13.0. NaN compares false with every number, so it
    // shows which form is taken when no comparison holds.
    double version;
    bool result;
};

void PrintTo(const PositionalCase& c, std::ostream* os) { *os << c.what; }

class ServerParamPositionalTest : public ::testing::TestWithParam<PositionalCase> {};

}  // namespace

TEST_P(ServerParamPositionalTest, StoresWhatWasReadAndKeepsTheRest)
{
    const PositionalCase& c = GetParam();
    const std::vector<std::string> values = positionalTestValues();
    // The cases ask for up to 103 values, and joinMessage would read past the end of a shorter
    // list.
    ASSERT_EQ(values.size(), 103u);
    const std::vector<std::string>& order = serverParamPositionalOrder();

    ServerParam& sp = ServerParam::instance();
    const std::string message = joinMessage(values, c.count, c.tail);
    pelk_test::OutputCapture capture;
    EXPECT_EQ(sp.parse(message.c_str(), c.version), c.result);
    // Unlike the named form, a positional message that breaks off must report nothing; only the
    // return value tells.
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(capture.out(), "");
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i].empty()) {
            continue;
        }
        const auto& r = row(order[i]);
        // With count 50, index 49 must hold its sent value and index 50 its default. The failure
        // text adds 1, so those two are reported as value 50 and value 51.
        const std::string& expected = i < c.count ? values[i] : r.default_text;
        EXPECT_TRUE(valueMatches(r.kind, r.get(sp), expected)) << "value " << i + 1 << " " << r.name;
    }
    // Parameters the positional form does not carry stay as they were.
    for (const auto& r : serverParamRows()) {
        if (std::find(order.begin(), order.end(), r.name) == order.end()) {
            EXPECT_TRUE(valueMatches(r.kind, r.get(sp), r.default_text)) << r.name;
        }
    }
}

// Without a closing parenthesis all 103 values are stored and the result is still false. In the
// case with a word, values 1 to 60 are stored and reading stops at "many", so the 1 2 3 behind it
// must not land in later positions.
INSTANTIATE_TEST_SUITE_P(
    Messages, ServerParamPositionalTest,
    ::testing::Values(PositionalCase{"whole", 103, ")", 7.0, true},
                      PositionalCase{"version not a number", 103, ")", std::numeric_limits<double>::quiet_NaN(),
                                     true},
                      PositionalCase{"cut after 50 values", 50, ")", 7.0, false},
                      PositionalCase{"cut after 50 values at the end of the text", 50, "", 7.0, false},
                      PositionalCase{"last number ends the text", 103, "", 7.0, false},
                      // Value 61 (say_coach_cnt_max) is a word.
                      PositionalCase{"word in place of a number", 60, " many 1 2 3)", 5.0, false},
                      // Value 59 (wind_none) is a bool: only 0 or 1.
                      PositionalCase{"bool of 2", 58, " 2 1 1)", 7.0, false}),
    [](const ::testing::TestParamInfo<PositionalCase>& info) {
        // GoogleTest allows only letters, digits and underscores in a test name, so "bool of 2"
        // becomes "bool_of_2".
        std::string name = info.param.what;
        for (char& ch : name) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can have.
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

// Times in seconds as the server counts them in cycles: simulator_step over
// slow_down_factor ms a cycle, rounded to the nearest cycle.
TEST(ServerParamTest, HalvesInCycles)
{
    // A step of 100 over a factor of 1 is 100 ms a cycle, so 300 s make 3000 cycles, and two
    // halves make 6000. A factor of 2 gives 50 ms and 6000 cycles a half. A step of 0 leaves no
    // cycle length to divide by, and the counts must then be 0.
    const struct {
        const char* pairs;
        int half, extra;
        long normal;
    } cases[] = {
        {"(half_time 300)(extra_half_time 100)(simulator_step 100)(slow_down_factor 1)(nr_normal_halfs 2)", 3000,
         1000, 6000},
        {"(half_time 30)(extra_half_time 10)(simulator_step 100)(slow_down_factor 1)(nr_normal_halfs 2)", 300, 100,
         600},
        {"(half_time 300)(extra_half_time 100)(simulator_step 100)(slow_down_factor 2)(nr_normal_halfs 1)", 6000,
         2000, 6000},
        {"(half_time 300)(extra_half_time 100)(simulator_step 0)(slow_down_factor 1)(nr_normal_halfs 2)", 0, 0, 0},
    };
    // Each message sets all five parameters, since the instance keeps what the case before it
    // stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pairs);
        // A refused message would leave the previous case's values to be compared, so the test
        // stops here instead.
        ASSERT_TRUE(ServerParam::instance().parse((std::string("(server_param ") + c.pairs + ")").c_str(), 13.0));
        EXPECT_EQ(ServerParam::instance().halfTimeCycles(), c.half);
        EXPECT_EQ(ServerParam::instance().extraHalfTimeCycles(), c.extra);
        EXPECT_EQ(ServerParam::instance().normalTimeCycles(), c.normal);
    }
}
