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

const char* const kCastError = "bad lexical cast: source type value could not be interpreted as target";

// Builds the parser the way main() does, with a program name in front.
CmdLineParser fromArgv(const Strings& args)
{
    std::vector<const char*> argv{"kestro_coach"};
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    return CmdLineParser(static_cast<int>(argv.size()), argv.data());
}

// The coach's two groups, reduced to what the tests need.
class CmdLineParserTest : public ::testing::Test {
protected:
    CmdLineParserTest() : M_system("System options"), M_coach("Coach options")
    {
        M_system.add()("help", "", BoolSwitch(&M_help), "print help message.")("coach-config", "", &M_config);
        M_coach.add()("port", "p", &M_port)("host", "", &M_host)("verbose", "v", BoolSwitch(&M_verbose))(
            "use_eye", "", &M_use_eye);
    }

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
    EXPECT_EQ(CmdLineParser(Args{"--port=6002", "="}).args(), (Args{"--port=6002", "="}));
    EXPECT_TRUE(CmdLineParser(0, nullptr).args().empty());
}

TEST_F(CmdLineParserTest, OptionsAreAppliedAndConsumedGroupByGroup)
{
    CmdLineParser parser = fromArgv({"--port=7000", "--help", "--host", "a b", "-v", "--coach-config", "x.conf"});
    OutputCapture capture;

    EXPECT_FALSE(parser.parse(M_system));
    EXPECT_TRUE(M_help);
    EXPECT_EQ(M_config, "x.conf");
    EXPECT_EQ(parser.count("help"), 1);
    EXPECT_EQ(parser.args(), (Args{"--port", "7000", "--host", "a b", "-v"}));
    EXPECT_EQ(parser.positionalArgs(), (Strings{"7000", "a b"}));

    EXPECT_TRUE(parser.parse(M_coach));
    EXPECT_EQ(M_port, 7000);
    EXPECT_EQ(M_host, "a b");
    EXPECT_TRUE(M_verbose);
    EXPECT_TRUE(parser.args().empty());
    EXPECT_TRUE(parser.positionalArgs().empty());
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
    EXPECT_EQ(parser.count("p"), 0);
    EXPECT_EQ(parser.count("help"), 2);
    EXPECT_EQ(parser.count("host"), 0);
}

TEST_F(CmdLineParserTest, MissingValueKeepsTheOption)
{
    struct Case {
        Args args;
        std::string err;
    };
    const Case cases[] = {
        {{"--port"}, "***ERROR*** CmdLineParser. No value for [--port]\n"},
        {{"-p"}, "***ERROR*** CmdLineParser. No value for [--p]\n"},
    };
    for (const Case& c : cases) {
        CmdLineParser parser(c.args);
        OutputCapture capture;
        EXPECT_FALSE(parser.parse(M_coach));
        EXPECT_EQ(capture.err(), c.err);
        EXPECT_EQ(parser.args(), c.args);
        EXPECT_TRUE(parser.positionalArgs().empty());
        EXPECT_EQ(parser.count("port"), 0);
        EXPECT_EQ(M_port, 6002);
    }
}

TEST_F(CmdLineParserTest, InvalidValueStaysAndTheWalkGoesOn)
{
    CmdLineParser parser(Args{"--port", "abc", "--host", "h"});
    OutputCapture capture;
    EXPECT_FALSE(parser.parse(M_coach));
    EXPECT_EQ(capture.err(), std::string(kCastError) + "  [abc]\n"
                                 + "***ERROR*** CmdLineParser. Invalid value. name=[port] value=[abc]\n");
    EXPECT_EQ(M_port, 6002);
    EXPECT_EQ(M_host, "h");
    EXPECT_EQ(parser.args(), (Args{"--port", "abc"}));
    EXPECT_EQ(parser.positionalArgs(), (Strings{"abc"}));
    EXPECT_EQ(parser.parsedNames(), (Strings{"host"}));

    EXPECT_EQ(parser.rejectedNames(), (Strings{"port"}));

    // A following long option is never the value: the option has none.
    CmdLineParser second(Args{"-p", "--verbose"});
    capture.clear();
    EXPECT_FALSE(second.parse(M_coach));
    EXPECT_EQ(capture.err(), "***ERROR*** CmdLineParser. No value for [--p]\n");
    EXPECT_TRUE(M_verbose);
    EXPECT_EQ(second.args(), (Args{"-p"}));
    EXPECT_EQ(second.rejectedNames(), (Strings{"port"}));
}

TEST_F(CmdLineParserTest, UnknownOptionsAndPositionalArguments)
{
    CmdLineParser parser(Args{"-", "word", "-q", "--unknown", "--", "--port", "1", "x"});
    OutputCapture capture;
    EXPECT_FALSE(parser.parse(M_coach));
    EXPECT_EQ(capture.err(), "***ERROR*** CmdLineParser. Empty parameter name\n");
    EXPECT_EQ(parser.args(), (Args{"-", "word", "-q", "--unknown", "--", "x"}));
    EXPECT_EQ(parser.positionalArgs(), (Strings{"-", "word", "x"}));
    EXPECT_EQ(M_port, 1);

    std::ostringstream os;
    parser.printUnparsed(os);
    EXPECT_EQ(os.str(), "- word -q --unknown -- x ");

    // Positional arguments are rebuilt by every parse, not accumulated.
    EXPECT_FALSE(parser.parse(M_system));
    EXPECT_EQ(parser.positionalArgs(), (Strings{"-", "word", "x"}));
}

TEST_F(CmdLineParserTest, ASwitchTakesNoValue)
{
    // "--verbose=off" is split; the switch is turned on and "off" is left over.
    CmdLineParser parser = fromArgv({"--verbose=off"});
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
        std::string err;
    };
    const Case cases[] = {
        {{"--host", "--port", "6100"}, 6100, "localhost", false, {"host"},
         "***ERROR*** CmdLineParser. No value for [--host]\n"},
        {{"--port", "--host", "h"}, 6002, "h", false, {"port"}, "***ERROR*** CmdLineParser. No value for [--port]\n"},
        // A yes/no option without a value means yes.
        {{"--use_eye", "--port", "6100"}, 6100, "localhost", true, {}, ""},
        {{"--port", "6100", "--use_eye"}, 6100, "localhost", true, {}, ""},
        {{"--use_eye", "off", "--port", "6100"}, 6100, "localhost", false, {}, ""},
        // One dash is still a value: negative numbers and such.
        {{"--host", "-x", "--port", "-5"}, -5, "-x", false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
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
        EXPECT_EQ(capture.err(), c.err);
    }
}
