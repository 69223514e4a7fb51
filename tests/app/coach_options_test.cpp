// The coach's options through the real program and in-process.

#include "kestro_coach.h"

#include "pelk/trace/logger.h"
#include "pelk/net/basic_client.h"

#include "support/programs.h"
#include "support/child_process.h"
#include "support/fake_server.h"
#include "support/output_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

namespace {

using pelk_test::ChildProcess;
using pelk_test::FakeServer;

using pelk_test::COACH;

// Every coach option as the help shows it, in order: its usage form and its
// default, then (after blanks) its description.
std::vector<std::string> coachOptionEntries()
{
    // The order is part of the check: the help test walks the text with one moving position, so an
    // option added to the program, dropped or moved needs the same change here. Switches that take
    // no value have no <Value> part and show (=off).
    const char* const lines[] = {
        "--team_name [ -t ] <Value> (=\"KESTRO_base\")",
        "--version [ -v ] <Value> (=13)",
        "--coach_name <Value> (=\"Coach_base\")",
        "--use_coach_name <Value> (=false)",
        "--interval_msec <Value> (=50)",
        "--server_wait_seconds <Value> (=5)",
        "--host [ -h ] <Value> (=\"localhost\")",
        "--port [ -p ] <Value> (=6002)",
        "--compression <Value> (=-1)",
        "--use_eye <Value> (=true)",
        "--hear_say <Value> (=true)",
        "--analyze_player_type <Value> (=true)",
        "--type_inference <Value> (=\"classic\")",
        "--use_advise <Value> (=true)",
        "--use_freeform <Value> (=true)",
        "--use_hetero <Value> (=true)",
        "--use_team_graphic <Value> (=false)",
        "--team_graphic_file <Value> (=\"\")",
        "--max_team_graphic_per_cycle <Value> (=32)",
        "--replay <Value> (=\"\")",
        "--report <Value> (=\"\")",
        "--log_dir <Value> (=\"/tmp\")",
        "--log_ext <Value> (=\".log\")",
        "--log_mat (=off)",
        "--log_mat_file_with_time (=off)",
        "--client_source_type <Value> (=\"NET\")",
        "--debug (=off)",
        "--debug_system (=off)",
        "--debug_sensor (=off)",
        "--debug_world (=off)",
        "--debug_action (=off)",
        // kestro_coach's own options, read with the library's
        "--substitutions <Value> (=\"\")",
        "--substitutions_from <Value> (=-1)",
        "--announce <Value> (=\"\")",
    };
    // Both ends come from the array itself, so a row can be added without a count to keep in step.
    return std::vector<std::string>(std::begin(lines), std::end(lines));
}

// The help switch itself is on while its help is printed.
const std::string SYSTEM_OPTIONS_HELP = "\n System options:\n"
                                        "  --help (=on)" + std::string(17, ' ') + "print help message. \n"
                                        "  --coach-config <Value> (=\"\") specifies coach config file. \n";

// The help is checked from front to back with no gaps: the banner is cut off, the system options
// must follow as a fixed block, and then each table entry must begin exactly where the previous
// option's text ended. An option that is in the program but not in the table therefore fails too,
// either at the next entry or as text left over after the last one.
TEST(CoachOptionsTest, HelpDescribesEveryOptionAndExitsWithZero)
{
    ChildProcess coach;
    ASSERT_TRUE(coach.start(COACH, {"--help"}));
    EXPECT_EQ(coach.waitExit(5000), 0);
    const std::string out = coach.stdoutText();
    const std::string rule(65, '*');
    // The banner stands between two rows of 65 asterisks. The search starts at 66, just past the
    // first row and its newline, so it finds the closing row; from 0 it would find the opening one
    // and the banner's text would be taken for help.
    const size_t banner_end = out.find(rule + "\n", rule.size() + 1);
    ASSERT_NE(banner_end, std::string::npos) << out;
    const std::string help = out.substr(banner_end + rule.size() + 1);
    // With a start position of 0, rfind tries no place but the front, which makes this a prefix
    // test.
    ASSERT_EQ(help.rfind(SYSTEM_OPTIONS_HELP + "\n Coach options:\n", 0), 0u) << help;

    // One line per option: its entry, blanks, then the start of its description.
    std::size_t at = SYSTEM_OPTIONS_HELP.size() + std::string("\n Coach options:\n").size();
    // At the top of each round, at is the offset of the first character of an option's line.
    for (const std::string& entry : coachOptionEntries()) {
        SCOPED_TRACE(entry);
        // The two extra characters are the indent before each option. The help text from at is
        // passed as the message so that a failure shows what stood there instead.
        ASSERT_EQ(help.compare(at, entry.size() + 2, "  " + entry), 0) << help.substr(at, 80);
        const std::size_t end = help.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        // What remains of the line after indent and entry. For "  --debug (=off)   text" this is "
        // text", and text becomes 3.
        const std::string rest = help.substr(at + entry.size() + 2, end - at - entry.size() - 2);
        const std::size_t text = rest.find_first_not_of(' ');
        // Two checks are needed because npos is the largest size_t: a line with nothing but blanks
        // after the entry passes the first and is caught by the second.
        EXPECT_GT(text, 0u) << "blanks before the description";
        EXPECT_NE(text, std::string::npos) << "a description on the option's line";
        at = end + 1;
        // Continuation lines of a long description start with blanks.
        while (at < help.size() && help.compare(at, 4, "    ") == 0) {
            at = help.find('\n', at) + 1;
        }
    }
    // Reaching the end exactly shows that no further option is printed after the last table entry.
    EXPECT_EQ(help.substr(at), "");
    // The help's own banner is ruled with asterisks; a row of 65 dashes marks the banner of a real
    // start, which a help run must not reach.
    EXPECT_EQ(out.find(std::string(65, '-')), std::string::npos) << "no program banner";
    EXPECT_EQ(coach.stderrText(), "");
}

// The version is checked before anything else is printed: status 2, one exact line on standard
// error and no banner.
TEST(CoachOptionsTest, UnsupportedVersionsAreRefused)
{
    struct Case {
        std::vector<std::string> args;
        // The version as the message repeats it, which is the text as it was typed: "4.5" is
        // neither rounded nor padded.
        std::string shown;
    };
    // The last row gives the option twice, in two spellings. 13.5 alone would lie within 5 to 19,
    // so a refusal that shows 21.25 proves that the later one counts.
    const Case cases[] = {
        {{"--version", "20"}, "20"},
        {{"-v", "4.5"}, "4.5"},
        {{"--version", "0"}, "0"},
        {{"--version", "1"}, "1"},
        {{"--version=13.5", "-v", "21.25"}, "21.25"},
    };
    for (const Case& c : cases) {
        ChildProcess coach;
        ASSERT_TRUE(coach.start(COACH, c.args));
        EXPECT_EQ(coach.waitExit(5000), 2) << c.shown;
        // Compared as a whole, so a second message or a warning beside this line fails the test as
        // well.
        EXPECT_EQ(coach.stderrText(),
                  "Unsupported client version: " + c.shown + " (the coach speaks protocol 5 to 19)\n");
        EXPECT_EQ(coach.stdoutText().find(std::string(65, '-')), std::string::npos) << "no program banner";
    }
}

// Starts the coach with args against a fresh fake server and returns the
// init text the server received.
std::string initTextFor(FakeServer& server, ChildProcess& coach, const std::vector<std::string>& args)
{
    // The returned words match no init command, so a failed start shows up in the caller's
    // comparison instead of needing an assertion here.
    if (!coach.start(COACH, args)) {
        return "(not started)";
    }
    // The signal waits for the registration, or for the timeout; sent earlier, it could end the
    // coach before the init text is out.
    const auto init = server.receiveText(5000);
    coach.sendSignal(SIGTERM);
    // Callers read the coach's standard error after this returns, so the process has to be over by
    // then. Its status is not of interest here.
    coach.waitExit(5000);
    return init ? *init : "(nothing)";
}

TEST(CoachOptionsTest, ShortAndLongFormsSetTheSameOptions)
{
    // The same four settings are given once in short form and once in long form, the latter mixing
    // "--name value" with "--name=value". Both must produce the same init text, with version 9.5
    // kept as a fraction.
    for (bool short_form : {true, false}) {
        FakeServer server;
        ChildProcess coach;
        const std::string port = std::to_string(server.port());
        const std::vector<std::string> args =
            short_form ? std::vector<std::string>{"-t", "ALPHA", "-h", "127.0.0.1", "-p", port, "-v", "9.5"}
                       : std::vector<std::string>{"--team_name", "ALPHA", "--host=127.0.0.1", "--port=" + port,
                                                  "--version", "9.5"};
        EXPECT_EQ(initTextFor(server, coach, args), "(init ALPHA (version 9.5))") << short_form;
    }
}

TEST(CoachOptionsTest, TheCommandLineWinsOverTheConfigurationFile)
{
    // Two servers tell the sources apart: the file names the port of other, the command line that
    // of server, and the one that hears the coach shows which setting won.
    FakeServer server;
    FakeServer other;
    pelk_test::TempDir dir;
    const std::string conf = dir.file("coach.conf");
    {
        // The inner block closes the stream, so the settings are on disk before the coach opens
        // the file.
        std::ofstream out(conf);
        // The lines use ':' with and without a blank before it, '=' and a '#' comment, so all
        // these forms are read in one go.
        out << "# coach settings\n"
            << "port : " << other.port() << "\n"
            << "team_name = FROMFILE\n"
            << "use_coach_name: true\n";
    }
    ChildProcess coach;
    // The team name and the coach name in the init text can come from the file alone, which proves
    // that it was read and that the command line replaced just what it repeats.
    EXPECT_EQ(initTextFor(server, coach,
                          {"--coach-config", conf, "--host", "127.0.0.1", "--port", std::to_string(server.port())}),
              "(init FROMFILE Coach_base (version 13))");
    // The coach has already exited here, so a short wait is enough to show that nothing went to
    // the file's port.
    EXPECT_FALSE(other.receiveText(200).has_value());
}

TEST(CoachOptionsTest, UnknownOptionsAreWarnedAboutAndTheCoachRuns)
{
    FakeServer server;
    ChildProcess coach;
    // The unknown --no_such_option takes the 7 along as its value, while -x is followed by another
    // option and stands alone. That the init text arrives shows that -x did not take --port.
    EXPECT_EQ(initTextFor(server, coach,
                          {"--no_such_option", "7", "--host", "127.0.0.1", "-x", "--port",
                           std::to_string(server.port())}),
              "(init KESTRO_base (version 13))");
    // A search rather than an equality, because the line about the terminating signal follows the
    // warning.
    EXPECT_NE(coach.stderrText().find("coach: ***WARNING*** detected unsupported options: --no_such_option 7 -x \n"),
              std::string::npos)
        << coach.stderrText();
}

// Each row runs the program against the fake server: it registers, and its
// standard error holds the warnings (then the line of the signal that ends it).
TEST(CoachOptionsTest, NearMissesNameTheKnownOptionAndStrayWordsAreWarnedAbout)
{
    const std::string unsupported = "coach: ***WARNING*** detected unsupported options: ";
    const std::string stray = "coach: ***WARNING*** ignored arguments that are not options: ";
    // The rows fix how words are attributed. In "--tema_name A B" the unknown option takes A and
    // leaves B as a stray word; in "foo --use_eye on bar" the known option takes "on", so foo and
    // bar are stray. One unknown option gets a plain suggestion, several get "--host for --hots",
    // and with no near match the line ends in a blank.
    const struct {
        std::vector<std::string> args;
        // Shows whether a setting took effect: --tema_name leaves the default KESTRO_base, while
        // --team-name is a valid spelling and gives ALPHA.
        std::string init;
        std::string warnings;
    } cases[] = {
        {{"--tema_name", "ALPHA"}, "(init KESTRO_base (version 13))",
         unsupported + "--tema_name ALPHA; did you mean --team_name?\n"},
        {{"--team-name", "ALPHA", "--hots", "x", "-x"}, "(init ALPHA (version 13))",
         unsupported + "--hots x -x; did you mean --host for --hots?\n"},
        {{"--prot", "6000", "--Version", "9", "--no_such_option", "7"}, "(init KESTRO_base (version 13))",
         unsupported + "--prot 6000 --Version 9 --no_such_option 7; did you mean --port for --prot, "
                       "--version for --Version?\n"},
        {{"--no_such_option", "7"}, "(init KESTRO_base (version 13))", unsupported + "--no_such_option 7 \n"},
        {{"foo", "--use_eye", "on", "bar"}, "(init KESTRO_base (version 13))", stray + "[foo] [bar]\n"},
        {{"--tema_name", "A", "B"}, "(init KESTRO_base (version 13))",
         unsupported + "--tema_name A; did you mean --team_name?\n" + stray + "[B]\n"},
        {{"--log_ext"}, "(init KESTRO_base (version 13))",
         "coach: ***WARNING*** no value for --log_ext: the option is ignored\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        FakeServer server;
        ChildProcess coach;
        // The address goes first so that a row's last word stays last: {"--log_ext"} has to end
        // the command line to be without a value.
        std::vector<std::string> args = {"--host", "127.0.0.1", "--port", std::to_string(server.port())};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(initTextFor(server, coach, args), c.init);
        EXPECT_EQ(coach.stderrText(), c.warnings + "Killed. Exiting...\n");
    }
}

// In-process: the coach reads options as the program's command line.
bool initWith(KestroCoach& coach, pelk::BasicClient& client, const std::vector<std::string>& options)
{
    // Element 0 is the program's name, as in main, and the options start at 1.
    std::vector<std::string> args = {"coach"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<const char*> argv;
    // The pointers refer into args, so they are taken after its last insert; a later one could
    // move the strings. They are valid until this function returns.
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    return coach.init(&client, static_cast<int>(argv.size()), argv.data());
}

// In-process: what the options do to the debug log's levels and the client's mode.
std::int32_t debugFlagsAfter(const std::vector<std::string>& options, pelk::ClientMode* mode = nullptr)
{
    KestroCoach coach;
    pelk::BasicClient client;
    // Keeps what the coach prints during init out of the test's own output.
    pelk_test::OutputCapture capture;
    EXPECT_TRUE(initWith(coach, client, options));
    // The client is local, so its mode has to be handed out before the function ends. Callers that
    // ask about levels alone pass no pointer.
    if (mode) {
        *mode = client.clientMode();
    }
    // The log is shared by the whole process, not owned by the coach made here, so the result is
    // right only if each init leaves its own levels there.
    return pelk::debugLog.flags();
}

TEST(CoachOptionsTest, DebugLevelsNeedTheDebugSwitch)
{
    // A topic without --debug leaves the levels at 0; with it, the world topic contributes its
    // single bit, 4.
    EXPECT_EQ(debugFlagsAfter({"--debug_world"}), 0);
    EXPECT_EQ(debugFlagsAfter({"--debug", "--debug_world"}), 4);
}

// Every option is written with dashes or underscores, on the command line
// and in the option file alike.
TEST(CoachOptionsTest, DashesAndUnderscoresSpellTheSameOption)
{
    pelk_test::TempDir dir;
    const std::string dashes = dir.file("dashes.conf");
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before a coach reads it.
    std::ofstream(dashes) << "team-name: FROMDASHES\nserver-wait-seconds = 3\n";
    const std::string underscores = dir.file("underscores.conf");
    std::ofstream(underscores) << "team_name: FROMFILE\n";
    using Get = std::string (*)(const pelk::CoachConfig&);
    // The getters turn each setting into a string, so one table can hold text, numbers and
    // switches. They capture nothing, which is what lets them convert to the plain function
    // pointer Get.
    const Get team = [](const pelk::CoachConfig& c) { return c.teamName(); };
    const Get inference = [](const pelk::CoachConfig& c) { return c.typeInference(); };
    const Get wait = [](const pelk::CoachConfig& c) { return std::to_string(c.serverWaitSeconds()); };
    const Get eye = [](const pelk::CoachConfig& c) { return std::string(c.useEye() ? "on" : "off"); };
    const Get mat = [](const pelk::CoachConfig& c) { return std::string(c.logMat() ? "on" : "off"); };
    const Get tiles = [](const pelk::CoachConfig& c) { return std::to_string(c.maxTeamGraphicPerCycle()); };
    // Each expected value differs from the option's default, such as 3 against 5 seconds or 5
    // against 32 tiles, so a spelling that is silently dropped fails the comparison.
    const struct {
        std::vector<std::string> args;
        Get get;
        std::string value;
    } cases[] = {
        {{"--type_inference", "motion"}, inference, "motion"},
        {{"--type-inference", "motion"}, inference, "motion"},
        {{"--type-inference=motion"}, inference, "motion"},
        {{"--team-name", "ALPHA"}, team, "ALPHA"},
        {{"--server-wait-seconds", "2"}, wait, "2"},
        {{"--use-eye", "off"}, eye, "off"},
        {{"--log-mat", "--log-dir", dir.path()}, mat, "on"},
        {{"--max-team-graphic-per-cycle", "5"}, tiles, "5"},
        {{"--coach-config", underscores}, team, "FROMFILE"},
        {{"--coach_config", underscores}, team, "FROMFILE"},
        {{"--coach_config=" + dashes}, team, "FROMDASHES"},
        {{"--coach-config", dashes}, wait, "3"},
        {{"--coach-config", dashes, "--team-name", "CMD"}, team, "CMD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        KestroCoach coach;
        pelk::BasicClient client;
        pelk_test::OutputCapture capture;
        ASSERT_TRUE(initWith(coach, client, c.args));
        EXPECT_EQ(c.get(coach.config()), c.value);
        // An unknown spelling would let init succeed with a warning, so the silence is checked as
        // well as the value.
        EXPECT_EQ(capture.err(), "") << "taken, not warned about";
    }
}

TEST(CoachOptionsTest, EveryDebugSwitchSetsItsLevel)
{
    // Four topics, one bit each, give 0xf. The next call expects 0 straight after this one, so
    // levels must not carry over between coaches.
    EXPECT_EQ(debugFlagsAfter({"--debug", "--debug_system", "--debug_sensor", "--debug_world", "--debug_action"}), 0xf);
    // The topics nothing writes to are no options any more: warned about, no level.
    EXPECT_EQ(debugFlagsAfter({"--debug", "--debug_kick", "--debug_plan"}), 0);
}

TEST(CoachOptionsTest, ClientSourceTypeSelectsTheMessageSource)
{
    // The rows use lower, mixed and upper case. A word that names no source, such as "tape", is
    // not refused: the client stays online.
    const struct {
        const char* value;
        pelk::ClientMode mode;
    } cases[] = {{"mat", pelk::OFFLINE_MAT}, {"Rcg", pelk::OFFLINE_RCG}, {"NET", pelk::ONLINE},
                 {"tape", pelk::ONLINE}};
    for (const auto& c : cases) {
        pelk::ClientMode mode = pelk::ONLINE;
        // The flags are not needed here; the call is made for the mode it writes, and it also
        // expects init to succeed for each row.
        debugFlagsAfter({"--client_source_type", c.value}, &mode);
        EXPECT_EQ(mode, c.mode) << c.value;
    }
}

TEST(CoachOptionsTest, HelpMakesTheApplicationRefuseToStart)
{
    KestroCoach coach;
    pelk::BasicClient client;
    const char* argv[] = {"coach", "--help"};
    pelk_test::OutputCapture capture;
    // Here false doesn't mean an error: the program ends with status 0 for the same option. It
    // tells the caller not to go on to a run.
    EXPECT_FALSE(coach.init(&client, 2, argv));
    EXPECT_FALSE(client.isServerAlive());
}

}  // namespace
