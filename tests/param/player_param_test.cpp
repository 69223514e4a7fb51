/*
 * Checks how PlayerParam registers its parameters and how it takes values from player_param
 * messages, both as named pairs and as a bare list of values in fixed order. Most tests parse a
 * message while an OutputCapture is in place, then compare the error text and the whole parameter
 * table, so a value that changed without being named also fails. The tests share the one object
 * behind PlayerParam::instance(), and what one parse stores is still there for the next. Tests
 * that compare against defaults therefore need the instance to hold its defaults when they start.
 */
#include "pelk/param/player_param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "param/param_test_support.h"
#include "pelk/param/param_map.h"
#include "support/output_capture.h"

using pelk::PlayerParam;
using pelk_test::Kind;
using pelk_test::playerParamPositionalOrder;
using pelk_test::playerParamRows;
using pelk_test::valueMatches;

namespace {

// Checks every parameter: those named in `expected` against its text, the
// others against their defaults.
void expectValues(const PlayerParam& pp, const std::vector<std::pair<std::string, std::string>>& expected)
{
    for (const auto& r : playerParamRows()) {
        std::string text = r.default_text;
        // The scan does not stop at a match, so the last of two entries with the same name wins.
        // An entry whose name is in no row checks nothing, so names must be spelled as in
        // playerParamRows().
        for (const auto& e : expected) {
            if (e.first == r.name) {
                text = e.second;
            }
        }
        // A non-fatal check, so one run lists each parameter that is wrong, by name.
        EXPECT_TRUE(valueMatches(r.kind, r.get(pp), text)) << r.name;
    }
}

}  // namespace

TEST(PlayerParamTest, RegistersEveryParameterInOrderWithItsKind)
{
    const pelk::ParamMap& map = PlayerParam::instance().paramMap();
    EXPECT_EQ(map.groupName(), "player_param");
    // Fatal on purpose: the loop below indexes parameters() without a bounds check.
    ASSERT_EQ(map.parameters().size(), 29u);
    for (std::size_t i = 0; i < playerParamRows().size(); ++i) {
        SCOPED_TRACE(playerParamRows()[i].name);
        EXPECT_EQ(map.parameters()[i]->longName(), playerParamRows()[i].name);
        EXPECT_EQ(map.parameters()[i]->shortName(), "");
        EXPECT_EQ(map.parameters()[i]->description(), "");
        // allow_mult_default_type takes an explicit value: not a switch.
        EXPECT_FALSE(map.parameters()[i]->isSwitch());
    }
}

TEST(PlayerParamTest, DefaultsBeforeAnyMessage)
{
    const PlayerParam& pp = PlayerParam::instance();
    // With an empty list each row is held to its own default text.
    expectValues(pp, {});
    // Literal numbers pin these defaults apart from the row table, which could be wrong in the
    // same way as the code.
    EXPECT_EQ(pp.playerTypes(), 7);
    EXPECT_EQ(pp.subsMax(), 3);
    EXPECT_EQ(pp.ptMax(), 3);
    // The server's own default: protocols 7 to 11 do not send it.
    EXPECT_FALSE(pp.allowMultDefaultType());
}

TEST(PlayerParamTest, NamedMessageSetsOnlyTheNamedValues)
{
    PlayerParam& pp = PlayerParam::instance();
    pelk_test::OutputCapture capture;
    EXPECT_TRUE(pp.parse("(player_param (player_types 18)(pt_max 1)(allow_mult_default_type 0))", 8.0));
    EXPECT_EQ(capture.err(), "");
    expectValues(pp, {{"player_types", "18"}, {"pt_max", "1"}, {"allow_mult_default_type", "0"}});
}

TEST(PlayerParamTest, NamedMessageReportsBadValuesAndUnknownNames)
{
    PlayerParam& pp = PlayerParam::instance();
    pelk_test::OutputCapture capture;
    EXPECT_TRUE(pp.parse("(player_param (allow_mult_default_type maybe)(subs_max 5)(switches 2))", 13.0));
    const std::string err = capture.err();
    // The bool's own complaint comes first, from the registry, with its source position.
    EXPECT_NE(err.find(" ***ERROR*** Unexpected value string: type bool. [maybe]\n"), std::string::npos) << err;
    // The same bad value is reported a second time by the parser, which names the parameter; an
    // unknown name such as switches gets only this kind of line.
    EXPECT_NE(err.find("***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
                       "name=[allow_mult_default_type] value=[maybe]\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
                       "name=[switches] value=[2]\n"),
              std::string::npos)
        << err;
    // Two lines for maybe and one for switches; the valid subs_max between them adds none.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
    // subs_max follows the bad value in the message and is still stored, so a rejected pair does
    // not end the parse, and the rejected bool keeps its default.
    expectValues(pp, {{"subs_max", "5"}});
}

namespace {

// The result and the stored count are independent: a message can fail and still leave values
// behind, as when the closing parenthesis is missing after all 19 numbers.
struct PlayerPositionalCase {
    // Becomes the test name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* what;
    const char* message;
    double version;
    bool result;
    std::size_t stored;  // leading values of the message that are stored
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// the struct.
void PrintTo(const PlayerPositionalCase& c, std::ostream* os) { *os << c.message; }

class PlayerParamPositionalTest : public ::testing::TestWithParam<PlayerPositionalCase> {};

}  // namespace

TEST_P(PlayerParamPositionalTest, StoresWhatWasReadAndKeepsTheRest)
{
    const PlayerPositionalCase& c = GetParam();
    PlayerParam& pp = PlayerParam::instance();
    pelk_test::OutputCapture capture;
    EXPECT_EQ(pp.parse(c.message, c.version), c.result);
    // Positional failures are silent: even the cases that return false expect no error text.
    EXPECT_EQ(capture.err(), "");

    const std::vector<std::string> values = pelk_test::positionalValues(c.message);
    std::vector<std::pair<std::string, std::string>> expected;
    // Pairs the leading values with names by position. The stored count must not exceed the length
    // of either list, since neither index is checked.
    for (std::size_t i = 0; i < c.stored; ++i) {
        expected.emplace_back(playerParamPositionalOrder()[i], values[i]);
    }
    expectValues(pp, expected);
}

// Values are stored as they are read, up to the first that fails: with x as the fifth value, 18,
// 5, 1 and 0.01 are kept, and the 0.03 after it is not used. The 19 different numbers of
// distinct_values expose a value stored under the wrong name.
INSTANTIATE_TEST_SUITE_P(
    Messages, PlayerParamPositionalTest,
    ::testing::Values(
        PlayerPositionalCase{"default_values", "(player_param 7 3 3 0 0 0 0 0 25 0 0 -100 0 0.2 0.5 0 100 -0.002 -0.002)",
                       7.0, true, 19},
        PlayerPositionalCase{"distinct_values",
                       "(player_param 18 5 1 0.01 0.02 0.03 0.04 0.05 0.06 0.07 0.08 0.09 0.1 0.11 0.12 0.13 0.14 "
                       "0.15 0.16)",
                       7.0, true, 19},
        PlayerPositionalCase{"last_number_ends_the_text",
                       "(player_param 18 5 1 0.01 0.02 0.03 0.04 0.05 0.06 0.07 0.08 0.09 0.1 0.11 0.12 0.13 0.14 "
                       "0.15 0.16",
                       7.0, false, 19},
        PlayerPositionalCase{"short", "(player_param 18 5 1 0.01 0.02 0.03)", 7.0, false, 6},
        PlayerPositionalCase{"word_in_place_of_a_real", "(player_param 18 5 1 0.01 x 0.03)", 7.0, false, 4},
        PlayerPositionalCase{"type_word_only", "(player_param", 7.0, false, 0},
        PlayerPositionalCase{"empty", "", 7.0, false, 0}),
    [](const ::testing::TestParamInfo<PlayerPositionalCase>& info) { return std::string(info.param.what); });

// Every per-type table is sized by player_types: a count no server offers is
// refused in both forms (the other values of the message still count), and
// the limit itself is taken.
TEST(PlayerParamTest, PlayerTypesBeyondTheLimitAreNotStored)
{
    struct Case {
        int before;
        const char* message;
        double version;
        int player_types;
        int subs_max;
        const char* err;
    };
    // The last two cases fix the edge: 1000 is taken, 1001 is refused and the earlier 1000 stays.
    // In the positional case the refused count is still consumed, so -42 lands in subs_max and not
    // in player_types.
    const Case cases[] = {
        {18, "(player_param (player_types 18104848)(subs_max 5))", 13.0, 18, 5,
         "player_param: player_types 18104848 over the limit 1000, kept 18\n"},
        {18, "(player_param 18104848 -42 0))", 7.0, 18, -42,
         "player_param: player_types 18104848 over the limit 1000, kept 18\n"},
        {7, "(player_param (player_types 2147483647))", 13.0, 7, 3,
         "player_param: player_types 2147483647 over the limit 1000, kept 7\n"},
        {18, "(player_param (player_types 1000))", 13.0, 1000, 3, ""},
        {1000, "(player_param (player_types 1001))", 13.0, 1000, 3,
         "player_param: player_types 1001 over the limit 1000, kept 1000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        PlayerParam& pp = PlayerParam::instance();
        // Sets both values anew because the instance carries them from case to case: the second
        // case leaves subs_max at -42, while the third expects 3.
        ASSERT_TRUE(pp.parse(("(player_param (player_types " + std::to_string(c.before) + ")(subs_max 3))").c_str(),
                             13.0));
        // Created after the setup parse, so that only output from the message under test is
        // compared.
        pelk_test::OutputCapture capture;
        pp.parse(c.message, c.version);
        EXPECT_EQ(capture.err(), c.err);
        EXPECT_EQ(pp.playerTypes(), c.player_types);
        EXPECT_EQ(pp.subsMax(), c.subs_max);
    }
}
