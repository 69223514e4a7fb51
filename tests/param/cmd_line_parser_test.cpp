/*
 * Pins down how command line words are split, matched against parameter maps and left over. Most
 * tests give a word list to a parser, let it parse one or more maps in turn, then look at the
 * variables bound to the options and at what the parser still holds. The parser keeps state
 * between parses: words that a map takes or rejects leave the arguments, while names and counts
 * add up, so the order of the maps shows in the results. Standard error is captured to prove that
 * parsing is silent; problems are read from the rejections.
 */
#include "pelk/param/cmd_line_parser.h"

#include "pelk/param/param_map.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

using pelk::BoolSwitch;
using pelk::CmdLineParser;
using pelk::ParamMap;
using pelk_test::OutputCapture;

namespace {

using Args = std::list<std::string>;
using Strings = std::vector<std::string>;

// Builds the parser the way main() does, with a program name in front.
CmdLineParser fromArgv(const Strings& args)
{
    // The pointers borrow from the strings in args and are good only during this call. No null
    // pointer closes the array, so the count passed below is its only bound.
    std::vector<const char*> argv{"kestro_coach"};
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    return CmdLineParser(static_cast<int>(argv.size()), argv.data());
}

// The coach's two groups, reduced to what the tests need.
class CmdLineParserTest : public ::testing::Test {
protected:
    // The registration form decides whether an option takes a value: BoolSwitch makes a switch
    // that takes none, while the plain bool pointer of "use_eye" makes an option that accepts a
    // yes/no word.
    CmdLineParserTest() : M_system("System options"), M_coach("Coach options")
    {
        M_system.add()("help", "", BoolSwitch(&M_help), "print help message.")("coach-config", "", &M_config);
        M_coach.add()("port", "p", &M_port)("host", "", &M_host)("verbose", "v", BoolSwitch(&M_verbose))(
            "use_eye", "", &M_use_eye);
    }

    // These starting values are also what the tests expect after a refused option. The maps write
    // through pointers to these fields, which are declared first and so outlive them.
    bool M_help = false;
    std::string M_config;
    int M_port = 6002;
    std::string M_host = "localhost";
    bool M_verbose = false;
    bool M_use_eye = false;
    ParamMap M_system;
    ParamMap M_coach;
};

}  // namespace

TEST(CmdLineParserSplitTest, EqualsSignSplitsOptionsOnly)
{
    struct Case {
        Strings argv;
        Args expected;
    };
    // A word is cut at its first '=' if it starts with a dash, has something on both sides of the
    // '=' and no quote before it. So "--a==1" becomes "--a" and "=1". A word that is only "=" is
    // dropped, which lets "--port = 6002" be typed with blanks.
    const Case cases[] = {
        {{"--port=6002"}, {"--port", "6002"}},
        {{"-p=6002"}, {"-p", "6002"}},
        {{"--a==1"}, {"--a", "=1"}},
        {{"--name=x'y"}, {"--name", "x'y"}},  // a quote after the '=' does not matter
        {{"--port="}, {"--port="}},           // '=' last
        {{"=6002"}, {"=6002"}},               // '=' first
        {{"port=6002"}, {"port=6002"}},       // not an option
        {{"--na'me=1"}, {"--na'me=1"}},       // apostrophe before the '='
        {{"--\"x\"=1"}, {"--\"x\"=1"}},       // double quote before the '='
        {{"="}, {}},
        {{"--port", "=", "6002"}, {"--port", "6002"}},
        {{"-"}, {"-"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        const CmdLineParser parser = fromArgv(c.argv);
        EXPECT_EQ(parser.args(), c.expected) << (c.argv.empty() ? std::string() : c.argv.front());
    }

    // argv[0] is never an argument; the list form is taken as given.
    EXPECT_TRUE(fromArgv({}).args().empty());
    // With a ready-made list nothing is split and a lone "=" stays, so tests that use this form
    // must write name and value as separate words.
    EXPECT_EQ(CmdLineParser(Args{"--port=6002", "="}).args(), (Args{"--port=6002", "="}));
    EXPECT_TRUE(CmdLineParser(0, nullptr).args().empty());
}

TEST_F(CmdLineParserTest, OptionsAreAppliedAndConsumedGroupByGroup)
{
    CmdLineParser parser = fromArgv({"--port=7000", "--help", "--host", "a b", "-v", "--coach-config", "x.conf"});
    OutputCapture capture;

    // The result says whether any words are left. The options of the other group still wait here,
    // so it is false although each system option was applied.
    EXPECT_FALSE(parser.parse(M_system));
    EXPECT_TRUE(M_help);
    EXPECT_EQ(M_config, "x.conf");
    EXPECT_EQ(parser.count("help"), 1);
    EXPECT_EQ(parser.args(), (Args{"--port", "7000", "--host", "a b", "-v"}));
    // To a map that does not know "--port" and "--host", their values look like plain words. They
    // leave this list once the second map takes them.
    EXPECT_EQ(parser.positionalArgs(), (Strings{"7000", "a b"}));

    EXPECT_TRUE(parser.parse(M_coach));
    EXPECT_EQ(M_port, 7000);
    EXPECT_EQ(M_host, "a b");
    EXPECT_TRUE(M_verbose);
    EXPECT_TRUE(parser.args().empty());
    EXPECT_TRUE(parser.positionalArgs().empty());
    // The order is that of application, not of the command line: "--port" was typed first, but its
    // map was parsed second.
    EXPECT_EQ(parser.parsedNames(), (Strings{"help", "coach-config", "port", "host", "verbose"}));
    EXPECT_EQ(capture.err(), "");
}

TEST_F(CmdLineParserTest, RepeatedOptionsCountAndTheLastWins)
{
    CmdLineParser parser(Args{"-p", "1", "--port", "2", "--help", "--help"});
    EXPECT_FALSE(parser.parse(M_coach));
    EXPECT_TRUE(parser.parse(M_system));
    EXPECT_EQ(M_port, 2);
    EXPECT_EQ(parser.count("port"), 2);
    // Uses of the short form are counted under the long name, so "-p 1 --port 2" gives 2 for
    // "port" and nothing for "p".
    EXPECT_EQ(parser.count("p"), 0);
    EXPECT_EQ(parser.count("help"), 2);
    EXPECT_EQ(parser.count("host"), 0);
}

TEST_F(CmdLineParserTest, AMissingValueRejectsTheOptionQuietly)
{
    for (const Args& args : {Args{"--port"}, Args{"-p"}}) {
        SCOPED_TRACE(args.front());
        CmdLineParser parser(args);
        OutputCapture capture;
        // True although the option was refused: the words are used up, and that is all the result
        // tells. A caller that wants to know about bad values has to look at the rejections.
        EXPECT_TRUE(parser.parse(M_coach));
        EXPECT_EQ(capture.err(), "");
        EXPECT_TRUE(parser.args().empty()) << "the rejected option is taken off the arguments";
        EXPECT_EQ(parser.count("port"), 0);
        EXPECT_EQ(M_port, 6002);
        ASSERT_EQ(parser.rejections().size(), 1u);
        const pelk::ParamRejection& r = parser.rejections().front();
        // The long name is reported for "-p" as well.
        EXPECT_EQ(r.name, "port");
        EXPECT_TRUE(r.missing);
        EXPECT_EQ(r.value, "");
        // A command line has no line numbers, so the field stays 0; for a configuration file it
        // holds the line.
        EXPECT_EQ(r.line, 0);
        EXPECT_EQ(r.expected, "an integer");
    }
}

TEST_F(CmdLineParserTest, AnInvalidValueIsRejectedWithItsOptionAndTheWalkGoesOn)
{
    CmdLineParser parser(Args{"--port", "abc", "--host", "h", "--use_eye", "maybe"});
    OutputCapture capture;
    EXPECT_TRUE(parser.parse(M_coach));
    EXPECT_EQ(capture.err(), "") << "the caller reports";
    EXPECT_EQ(M_port, 6002);
    EXPECT_EQ(M_host, "h");
    EXPECT_FALSE(M_use_eye);
    // The bad value goes together with its option. If "abc" stayed behind, it would turn up later
    // as a stray word.
    EXPECT_TRUE(parser.args().empty());
    // Only options whose value was accepted count as parsed; "port" and "use_eye" appear in the
    // rejected names instead.
    EXPECT_EQ(parser.parsedNames(), (Strings{"host"}));
    EXPECT_EQ(parser.rejectedNames(), (Strings{"port", "use_eye"}));
    ASSERT_EQ(parser.rejections().size(), 2u);
    EXPECT_EQ(parser.rejections()[0].value, "abc");
    EXPECT_FALSE(parser.rejections()[0].missing);
    EXPECT_EQ(parser.rejections()[0].expected, "an integer");
    EXPECT_EQ(parser.rejections()[1].value, "maybe");
    EXPECT_EQ(parser.rejections()[1].expected, "yes or no (true, on, 1 / false, off, 0)");

    // A following long option is never the value: the option has none.
    CmdLineParser second(Args{"-p", "--verbose"});
    EXPECT_TRUE(second.parse(M_coach));
    EXPECT_TRUE(M_verbose);
    EXPECT_TRUE(second.args().empty());
    EXPECT_EQ(second.rejectedNames(), (Strings{"port"}));
    EXPECT_TRUE(second.rejections().front().missing);
}

TEST_F(CmdLineParserTest, UnknownOptionsAndPositionalArguments)
{
    // "--" does not end the options: "--port 1" behind it is still applied, and "--" itself stays
    // among the arguments.
    CmdLineParser parser(Args{"-", "word", "-q", "--unknown", "--", "--port", "1", "x"});
    OutputCapture capture;
    EXPECT_FALSE(parser.parse(M_coach));
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(parser.args(), (Args{"-", "word", "-q", "--unknown", "--", "x"}));
    // A lone "-" counts as a positional argument, while "--" and the unknown options do not.
    EXPECT_EQ(parser.positionalArgs(), (Strings{"-", "word", "x"}));
    EXPECT_EQ(M_port, 1);

    std::ostringstream os;
    parser.printUnparsed(os);
    // A blank follows every word, the last one included.
    EXPECT_EQ(os.str(), "- word -q --unknown -- x ");

    // Positional arguments are rebuilt by every parse, not accumulated.
    EXPECT_FALSE(parser.parse(M_system));
    EXPECT_EQ(parser.positionalArgs(), (Strings{"-", "word", "x"}));
}

// What no map took, sorted for a report: an unknown option takes the word
// right behind it on the command line; any other word is stray.
TEST_F(CmdLineParserTest, UnknownOptionsTakeTheWordBehindThemOtherWordsAreStray)
{
    struct Case {
        Strings argv;
        Strings unknown;
        Strings stray;
    };
    // Neighbours are judged on the full command line, not on what is left. In "--no_such --port 1
    // foo" the leftovers are "--no_such" and "foo", side by side, yet "foo" is stray because
    // "--port" stood between them.
    const Case cases[] = {
        {{"--no_such", "7", "-x"}, {"--no_such 7", "-x"}, {}},
        {{"foo", "--port", "1", "bar"}, {}, {"foo", "bar"}},
        {{"--no_such", "7", "foo"}, {"--no_such 7"}, {"foo"}},
        // Applied options in between do not make a word the value of an unknown one.
        {{"--no_such", "--port", "1", "foo"}, {"--no_such"}, {"foo"}},
        {{"--no_such", "-v", "foo"}, {"--no_such"}, {"foo"}},
        {{"--no_such=7"}, {"--no_such 7"}, {}},
        // A switch takes no value: a word after it is stray.
        {{"-v", "off"}, {}, {"off"}},
        {{"--port", "1"}, {}, {}},
        {{"-", "--"}, {"--"}, {"-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.argv));
        CmdLineParser parser = fromArgv(c.argv);
        // Both maps have to be parsed before the leftovers are sorted; after the first one alone,
        // "--port" would still be among the words not taken.
        parser.parse(M_system);
        parser.parse(M_coach);
        EXPECT_EQ(parser.unknownOptions(), c.unknown);
        EXPECT_EQ(parser.strayWords(), c.stray);
    }
}

TEST_F(CmdLineParserTest, DashesAndUnderscoresInANameAreTheSame)
{
    std::string log_dir = "/tmp";
    ParamMap map("more");
    map.add()("log_dir", "", &log_dir);
    struct Case {
        Strings argv;
        std::string config;
        std::string log_dir;
    };
    const Case cases[] = {
        {{"--coach-config", "a"}, "a", "/tmp"},
        {{"--coach_config", "b"}, "b", "/tmp"},
        {{"--coach_config=c", "--log-dir=d"}, "c", "d"},
        {{"--log-dir", "e"}, "", "e"},
        {{"--log_dir", "f"}, "", "f"},
        {{"--log--dir", "g"}, "", "/tmp"},  // one character for one character
        {{"--Log_dir", "h"}, "", "/tmp"},   // letter case counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.argv));
        // The maps write to the same two variables in every case, so they are reset here;
        // otherwise a value from the case before could hide an option that was not applied.
        M_config.clear();
        log_dir = "/tmp";
        CmdLineParser parser = fromArgv(c.argv);
        parser.parse(M_system);
        parser.parse(map);
        EXPECT_EQ(M_config, c.config);
        EXPECT_EQ(log_dir, c.log_dir);
        // "--coach_config" has to be listed as "coach-config", the spelling used at registration,
        // or a lookup by name would depend on how the user typed it.
        for (const std::string& name : parser.parsedNames()) {
            EXPECT_TRUE(name == "coach-config" || name == "log_dir") << "the registered name is counted: " << name;
        }
    }
}

TEST_F(CmdLineParserTest, TheNearestKnownOptionOfAnUnknownOne)
{
    std::string team_name;
    std::string type_inference;
    int substitutions_from = 0;
    ParamMap map("more");
    map.add()("team_name", "t", &team_name)("type_inference", "", &type_inference)(
        "substitutions_from", "", &substitutions_from);
    // The answer is the registered name with two dashes, or an empty string if nothing is close
    // enough. The distance allowed depends on length: "coach-conf" lacks two letters of
    // "coach-config" and is still matched, while "pt" lacks two of "port" and is not.
    const struct {
        const char* arg;
        const char* nearest;
    } cases[] = {
        {"--tema_name", "--team_name"},          // two letters swapped
        {"--team-nam", "--team_name"},           // a letter missing, a dash for the underscore
        {"--TEAM_NAME", "--team_name"},          // letter case
        {"-team_name", "--team_name"},           // one dash
        {"--prot", "--port"},
        {"--hots", "--host"},
        {"--substitution_from", "--substitutions_from"},
        {"--type_inferense", "--type_inference"},
        {"--helpp", "--help"},                   // the system options count too
        {"--coach-conf", "--coach-config"},
        {"--pt", ""},                            // "port" is two edits away: too far for so short a name
        {"--no_such_option", ""},
        {"--team", ""},
        {"-x", ""},                              // one letter resembles too many names
        {"--", ""},
        {"word", ""},                            // not an option
    };
    // There are no words to parse; the calls only make the names of the three maps known to the
    // parser.
    CmdLineParser parser(Args{});
    parser.parse(M_system);
    parser.parse(M_coach);
    parser.parse(map);
    for (const auto& c : cases) {
        EXPECT_EQ(parser.nearestOption(c.arg), c.nearest) << c.arg;
    }
    // Only the maps parsed so far are known.
    CmdLineParser fresh(Args{});
    fresh.parse(M_system);
    EXPECT_EQ(fresh.nearestOption("--prot"), "");
}

TEST_F(CmdLineParserTest, ASwitchTakesNoValue)
{
    // "--verbose=off" is split; the switch is turned on and "off" is left over.
    CmdLineParser parser = fromArgv({"--verbose=off"});
    // False because of the leftover word, not because of the switch.
    EXPECT_FALSE(parser.parse(M_coach));
    EXPECT_TRUE(M_verbose);
    EXPECT_EQ(parser.args(), (Args{"off"}));
    EXPECT_EQ(parser.positionalArgs(), (Strings{"off"}));
}

TEST_F(CmdLineParserTest, AFollowingLongOptionIsNeverTakenAsAValue)
{
    struct Case {
        Args args;
        int port;
        std::string host;
        bool use_eye;
        Strings rejected;
    };
    // In the first case "--host" finds "--port" behind it and is refused, but "--port" is not
    // swallowed and still gets 6100. The value of "use_eye" is optional: it takes "off" if that
    // follows and otherwise becomes true.
    const Case cases[] = {
        {{"--host", "--port", "6100"}, 6100, "localhost", false, {"host"}},
        {{"--port", "--host", "h"}, 6002, "h", false, {"port"}},
        // A yes/no option without a value means yes.
        {{"--use_eye", "--port", "6100"}, 6100, "localhost", true, {}},
        {{"--port", "6100", "--use_eye"}, 6100, "localhost", true, {}},
        {{"--use_eye", "off", "--port", "6100"}, 6100, "localhost", false, {}},
        // One dash is still a value: negative numbers and such.
        {{"--host", "-x", "--port", "-5"}, -5, "-x", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // The fixture's variables are shared by all cases, so each one starts again from the
        // defaults that the table relies on.
        M_port = 6002;
        M_host = "localhost";
        M_use_eye = false;
        CmdLineParser parser(c.args);
        OutputCapture capture;
        parser.parse(M_coach);
        EXPECT_EQ(M_port, c.port);
        EXPECT_EQ(M_host, c.host);
        EXPECT_EQ(M_use_eye, c.use_eye);
        EXPECT_EQ(parser.rejectedNames(), c.rejected);
        EXPECT_EQ(capture.err(), "");
    }
}
