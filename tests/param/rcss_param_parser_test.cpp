/*
 * Checks the parser that splits a server message into a type word and name and value pairs, and
 * then applies those pairs to variables. The constructor does all the splitting and reports a
 * malformed message at once; parse() only hands the finished pairs to a ParamMap, which converts
 * them and writes to the bound variables. A fault anywhere in the structure discards all pairs,
 * whereas an unknown name or a value that does not convert costs only its own pair. Most tests
 * capture the error output and compare the exact text.
 */
#include "pelk/param/rcss_param_parser.h"

#include "pelk/param/param_map.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using pelk::ParamMap;
using pelk::RCSSParamParser;
using pelk_test::OutputCapture;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// This line comes from the conversion and precedes the parser's own report when a value does not
// fit its variable. An unknown name gives the parser's report alone.
const char* const kCastError = "bad lexical cast: source type value could not be interpreted as target";

// Only the first line is read, as each data file holds one message on one line. A file that cannot
// be opened gives an empty string, which the callers notice through their size checks.
std::string readData(const std::string& name)
{
    std::ifstream in(std::string(TEST_DATA_DIR) + "/param/" + name);
    std::string line;
    std::getline(in, line);
    return line;
}

// A few server parameters of each kind.
struct ServerParams {
    double goal_width = 14.02;
    int half_time = 300;
    std::string team_l_start = "unset";
    bool synch_mode = false;
    ParamMap map{"server_param"};
    // The map receives the addresses of this object's own members, so applying a message writes
    // straight into them. The object has to stay in place while its map is in use.
    ServerParams()
    {
        map.add()("goal_width", "", &goal_width)("half_time", "", &half_time)("team_l_start", "", &team_l_start)(
            "synch_mode", "", &synch_mode);
    }
};

}  // namespace

// Quoted and bare values treat blanks differently. Around quotes they are dropped, but in a bare
// value only the first blank after the name separates, so "(goal_width  14.02 )" gives " 14.02 ".
// One, two or three quotes directly before the closing parenthesis give an empty value.
TEST(RCSSParamParserTest, SplitsWellFormedMessages)
{
    struct Case {
        const char* message;
        Pairs pairs;
    };
    const Case cases[] = {
        {"(server_param (goal_width 14.02)(team_l_start \"\"))",
         {{"goal_width", "14.02"}, {"team_l_start", ""}}},
        {"(server_param (log_date_format \"%Y%m%d %H-\")(half_time 300))",
         {{"log_date_format", "%Y%m%d %H-"}, {"half_time", "300"}}},
        {"(s (a \"x)(y\")(b 1))", {{"a", "x)(y"}, {"b", "1"}}},
        {"(s (a  \"q\" )(b 1))", {{"a", "q"}, {"b", "1"}}},  // blanks before a quote are skipped
        {"(s (a 'it\\'s')(b 'x'))", {{"a", "it's"}, {"b", "x"}}},
        {"(s (a ')(b '')(c \"\"\"))", {{"a", ""}, {"b", ""}, {"c", ""}}},
        {"(s (goal_width  14.02 ))", {{"goal_width", " 14.02 "}}},
        {"(s (a )(b x y))", {{"a", ""}, {"b", "x y"}}},
        {"  (  player_param   (pt_max 1)  (subs_max 3) ) trailing", {{"pt_max", "1"}, {"subs_max", "3"}}},
    };
    for (const Case& c : cases) {
        OutputCapture capture;
        const RCSSParamParser parser(c.message);
        EXPECT_EQ(parser.pairs(), c.pairs) << c.message;
        EXPECT_EQ(capture.err(), "") << c.message;
    }
    // The indexes depend on the order of the table. Case 8 has blanks on both sides of the opening
    // parenthesis, which must not end up in the type word.
    EXPECT_EQ(RCSSParamParser(cases[0].message).typeName(), "server_param");
    EXPECT_EQ(RCSSParamParser(cases[8].message).typeName(), "player_param");
}

// Each case breaks off at a different stage, and the report names that stage and, where one was
// read, the parameter. The whole message follows, so an empty message leaves a blank before the
// line end.
TEST(RCSSParamParserTest, MalformedMessagesYieldNoPairs)
{
    struct Case {
        std::string message;
        std::string err;  // after "***ERROR*** RCSSParamParser. "
    };
    const std::string unterminated = "(server_param (goal_width 14.02)(team_l_start \"abc))";
    const std::string no_close = "(server_param (goal_width 14.02)(half_time 300";
    // The name needs a blank after it. "(half_time)" is therefore a fault in the name, while "(a
    // )" in the test above is a valid pair with an empty value.
    const std::string no_blank = "(server_param (goal_width 14.02)(half_time)";
    const Case cases[] = {
        {unterminated, "Failed to parse string parameter value for [team_l_start] in " + unterminated},
        {no_close, "Failed to parse parameter value for [half_time] in " + no_close},
        {no_blank, "Failed to parse parameter name. " + no_blank},
        {"(s (a 1)(b ", "Failed to parse parameter value for [b] in (s (a 1)(b "},
        {"(s (a 1)(", "Failed to parse parameter name. (s (a 1)("},
        {"", "Failed to parse parameter type name. "},
        {"   ", "Failed to parse parameter type name.    "},
        {"(", "Failed to parse parameter type name. ("},
        {"server_param (a 1)", "Failed to parse parameter type name. server_param (a 1)"},
    };
    for (const Case& c : cases) {
        ServerParams params;
        OutputCapture capture;
        RCSSParamParser parser(c.message.c_str());
        EXPECT_TRUE(parser.pairs().empty()) << c.message;
        EXPECT_EQ(capture.err(), "***ERROR*** RCSSParamParser. " + c.err + "\n");

        // Nothing is applied, not even the pairs before the fault.
        capture.clear();
        EXPECT_FALSE(parser.parse(params.map)) << c.message;
        EXPECT_EQ(capture.err(), "");
        EXPECT_EQ(params.goal_width, 14.02);
        EXPECT_EQ(params.half_time, 300);
    }

    // No pairs without a fault: nothing to apply either.
    ServerParams params;
    OutputCapture capture;
    // A message without pairs is well formed and gives no report, yet parse() still returns false
    // because there is nothing to apply.
    RCSSParamParser empty("(server_param)");
    EXPECT_TRUE(empty.pairs().empty());
    EXPECT_FALSE(empty.parse(params.map));
    // A null message is treated like an empty one. The single report expected below is its own,
    // since the message before it printed nothing.
    RCSSParamParser null_message(nullptr);
    EXPECT_TRUE(null_message.pairs().empty());
    EXPECT_EQ(capture.err(), "***ERROR*** RCSSParamParser. Failed to parse parameter type name. \n");
}

// The type word is cut to 31 characters without a report. The other 69 are skipped, so the pairs
// behind them are still found.
TEST(RCSSParamParserTest, TypeWordIsBounded)
{
    const std::string word(100, 'w');
    OutputCapture capture;
    const RCSSParamParser parser(("(" + word + " (a 1))").c_str());
    EXPECT_EQ(parser.typeName(), std::string(31, 'w'));
    EXPECT_EQ(parser.pairs(), (Pairs{{"a", "1"}}));
    EXPECT_EQ(capture.err(), "");
}

// parse() returns true although three of the six pairs fail, because the result does not tell
// whether each pair was applied. The value " 200 " fails on its blanks, so half_time keeps 300
// through both attempts.
TEST(RCSSParamParserTest, AppliesKnownPairsAndReportsTheRest)
{
    ServerParams params;
    OutputCapture capture;
    RCSSParamParser parser(
        "(server_param (goal_width 16.5)(unknown 1)(half_time x)(team_l_start \"a b\")(synch_mode 1)"
        "(half_time  200 ))");
    EXPECT_TRUE(parser.parse(params.map));
    EXPECT_EQ(params.goal_width, 16.5);
    EXPECT_EQ(params.half_time, 300);
    EXPECT_EQ(params.team_l_start, "a b");
    EXPECT_TRUE(params.synch_mode);
    EXPECT_EQ(capture.err(),
              "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. name=[unknown] value=[1]\n"
                  + std::string(kCastError) + "  [x]\n"
                  + "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. name=[half_time] "
                    "value=[x]\n"
                  + kCastError + "  [ 200 ]\n"
                  + "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. name=[half_time] "
                    "value=[ 200 ]\n");
}

// The recorded server message must split into 182 pairs in their original order and with no name
// repeated, which the equal size of the name set shows.
TEST(RCSSParamParserTest, RealServerMessages)
{
    const std::string server = readData("server_param_v13.txt");
    ASSERT_FALSE(server.empty());
    OutputCapture capture;
    const RCSSParamParser server_parser(server.c_str());
    EXPECT_EQ(server_parser.typeName(), "server_param");
    ASSERT_EQ(server_parser.pairs().size(), 182u);
    std::set<std::string> names;
    for (const auto& pair : server_parser.pairs()) {
        names.insert(pair.first);
    }
    EXPECT_EQ(names.size(), 182u);
    const Pairs& pairs = server_parser.pairs();
    EXPECT_EQ(pairs.front(), (std::pair<std::string, std::string>{"audio_cut_dist", "50"}));
    EXPECT_EQ(pairs.back(), (std::pair<std::string, std::string>{"wind_random", "0"}));
    const std::set<std::pair<std::string, std::string>> expected = {
        {"team_l_start", ""},
        {"log_date_format", "%Y%m%d%H%M%S-"},
        {"landmark_file", "~/.rcssserver-landmark.xml"},
        {"game_log_dir", "./"},
    };
    for (const auto& pair : expected) {
        EXPECT_NE(std::find(pairs.begin(), pairs.end(), pair), pairs.end()) << pair.first;
    }

    // Every pair of the real player_param message reaches its variable.
    const std::string player = readData("player_param_v13.txt");
    const RCSSParamParser player_parser(player.c_str());
    ASSERT_EQ(player_parser.pairs().size(), 24u);
    // The starting values differ from those in the message, for example 7 against 18, so a pair
    // that is not applied cannot pass unnoticed.
    int player_types = 7;
    int random_seed = -1;
    bool allow_mult_default_type = true;
    double effort_max_delta_factor = -0.002;
    // The vector gets its full size before addresses of its elements are taken. Growing it later
    // could move the elements and leave the map with dangling pointers.
    std::vector<double> others(player_parser.pairs().size());
    ParamMap map("player_param");
    map.add()("player_types", "", &player_types)("random_seed", "", &random_seed)(
        "allow_mult_default_type", "", &allow_mult_default_type)("effort_max_delta_factor", "",
                                                                 &effort_max_delta_factor);
    for (std::size_t i = 0; i < others.size(); ++i) {
        // Names bound above keep their typed variable, and each remaining one gets a double of its
        // own. With every name known to the map, the empty error text at the end shows that every
        // value was converted.
        if (!map.findByLongName(player_parser.pairs()[i].first)) {
            map.add()(player_parser.pairs()[i].first, "", &others[i]);
        }
    }
    RCSSParamParser apply(player.c_str());
    EXPECT_TRUE(apply.parse(map));
    EXPECT_EQ(player_types, 18);
    EXPECT_EQ(random_seed, 21);
    EXPECT_FALSE(allow_mult_default_type);
    EXPECT_EQ(effort_max_delta_factor, -0.004);
    EXPECT_EQ(capture.err(), "");
}

// The message is cut at every length and the expected number of pairs is worked out from positions
// in the text. The first pair spans positions 14 to 31, so lengths 15 to 31 give no pairs, 32
// gives one, and 33 gives none again because the next pair has been opened.
TEST(RCSSParamParserTest, EveryTruncationIsAllOrNothing)
{
    const std::string message = "(server_param (goal_width 14.02)(team_l_start \"a (b)\")(half_time 300)"
                                "(log 'x y'))";
    const Pairs full = RCSSParamParser(message.c_str()).pairs();
    ASSERT_EQ(full.size(), 4u);
    // Where each pair opens and where its value ends.
    const std::size_t open[] = {message.find("(goal"), message.find("(team"), message.find("(half"),
                                message.find("(log")};
    const std::size_t close[] = {message.find(')'), message.find("\")("), message.find(")(log"),
                                 message.rfind("))")};
    OutputCapture capture;
    for (std::size_t len = 0; len <= message.size(); ++len) {
        const std::string cut = message.substr(0, len);
        std::size_t closed = 0;
        while (closed < 4 && close[closed] < len) {
            ++closed;
        }
        // A pair begun but not finished spoils the whole message.
        const std::size_t expected = (closed < 4 && open[closed] < len) ? 0 : closed;
        const RCSSParamParser parser(cut.c_str());
        ASSERT_EQ(parser.pairs().size(), expected) << cut;
        // The surviving pairs must equal the beginning of the full list. The ASSERT before this
        // keeps the comparison within its four entries.
        EXPECT_TRUE(std::equal(parser.pairs().begin(), parser.pairs().end(), full.begin())) << cut;
    }
}

TEST(RCSSParamParserTest, ArbitraryTextNeverBreaksTheParser)
{
    // Every text of up to five characters over the characters that matter.
    const std::string alphabet = "( )\"'\\a";
    ServerParams params;
    OutputCapture capture;
    std::vector<std::size_t> digits;
    std::size_t texts = 0;
    for (std::size_t len = 0; len <= 5; ++len) {
        digits.assign(len, 0);
        while (true) {
            std::string text;
            for (std::size_t d : digits) {
                text += alphabet[d];
            }
            RCSSParamParser parser(text.c_str());
            // The texts can at most form pairs with names the map does not know, and parse() must
            // still return true for them.
            EXPECT_EQ(parser.parse(params.map), !parser.pairs().empty()) << text;
            ++texts;
            std::size_t i = 0;
            // The digits work as a counter with the lowest place first: a place that reaches 7
            // returns to 0 and carries to the next. A carry out of the last place means that all
            // texts of this length are done, and for length 0 that is so after one text.
            while (i < len && ++digits[i] == alphabet.size()) {
                digits[i++] = 0;
            }
            if (i == len) {
                break;
            }
        }
        // The reports are thrown away after each length so that the captured text does not keep
        // growing.
        capture.clear();
    }
    // There are 7 to the power of len texts for each length, 19608 in all. The count shows that
    // the counter neither skipped texts nor stopped early.
    EXPECT_EQ(texts, 1u + 7u + 49u + 343u + 2401u + 16807u);
    EXPECT_EQ(params.goal_width, 14.02);
}
