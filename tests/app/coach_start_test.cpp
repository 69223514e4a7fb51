// How the real coach program starts and ends: its exit status by cause, the
// registration while the team's players are awaited, and the options it
// refuses before it sends anything.

#include "support/programs.h"
#include "support/child_process.h"
#include "support/fake_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

namespace {

using pelk_test::ChildProcess;
using pelk_test::FakeServer;
using pelk_test::serverArgs;
using pelk_test::TempDir;

using pelk_test::COACH;

// Counts the places where part occurs. The search resumes one character after each hit, so
// overlapping hits count: "aa" is found twice in "aaa". Used with "\n", it gives the number of
// finished lines.
int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// Plays a team that arrives late: two registrations are refused, the third is accepted, and the
// match then runs to its end. Waiting for the players must cost neither the exit status nor a line
// on standard error.
TEST(CoachStartTest, TheRegistrationIsRepeatedUntilTheTeamIsThere)
{
    FakeServer server;
    ChildProcess coach;
    // The wait is set well above the time that two refusals take, so the coach doesn't give up
    // before the third registration.
    ASSERT_TRUE(coach.start(COACH, serverArgs(server, {"--server_wait_seconds", "5"})));
    std::vector<std::chrono::steady_clock::time_point> inits;
    for (int i = 0; i < 3; ++i) {
        // Each repetition must be the same init text as the first.
        const auto init = server.receiveText(3000);
        ASSERT_TRUE(init.has_value()) << "init " << i;
        EXPECT_EQ(*init, "(init KESTRO_base (version 13))");
        inits.push_back(std::chrono::steady_clock::now());
        // The third registration gets no refusal, because it is accepted after the loop.
        if (i < 2) {
            // The real server answers a refused registration from its coach port.
            ASSERT_TRUE(server.sendFromListenPort("(error no_such_team)"));
        }
    }
    // Paced, not flooded.
    EXPECT_GE(inits[2] - inits[1], std::chrono::milliseconds(300));

    // From here the order matters: the acceptance, then the referee's word before the kick-off,
    // and the coach answers with "(eye on)" because --use_eye is on by default. The test waits for
    // that before it ends the match.
    ASSERT_TRUE(server.send("(init r ok)"));
    ASSERT_TRUE(server.send("(hear 0 referee before_kick_off)"));
    const auto eye = server.receiveText(3000);
    ASSERT_TRUE(eye.has_value());
    EXPECT_EQ(*eye, "(eye on)");
    ASSERT_TRUE(server.send("(hear 1 referee time_over)"));
    EXPECT_EQ(coach.waitExit(5000), 0);
    // Two refusals but one notice: the waiting is announced once and not per repetition.
    EXPECT_EQ(countOf(coach.stdoutText(), "KESTRO_base coach: waiting for the players of team KESTRO_base to "
                                          "connect to the server\n"),
              1)
        << coach.stdoutText();
    EXPECT_EQ(coach.stderrText(), "");
}

// One row per cause of the end of a run.
TEST(CoachStartTest, ExitStatusByCause)
{
    // What the fake server does after the first registration. NONE is for rows that must end
    // without it: their arguments are used as they stand and the server isn't waited for.
    enum class Server { NONE, SILENT, SILENT_THEN_SIGNAL, ACCEPT_THEN_END, ACCEPT_THEN_SIGNAL, REFUSE_VERSION, NO_TEAM };
    struct Row {
        const char* cause;
        Server server;
        std::vector<std::string> args;  // after the server's address, when there is a server
        int status;
        std::string err;  // a line the standard error holds; empty: no error output at all
    };
    // Both folders live to the end of the test, since the rows hold paths into them.
    TempDir empty_dir;
    TempDir trace_dir;
    // The name is made of the default team name and a fixed ending, which is where an offline run
    // looks inside --log_dir.
    std::ofstream(trace_dir.file("KESTRO_base-coachMAT.log")).close();  // an empty trace
    // 70 letters are more than the 63 that DNS allows in one label, and .invalid is a reserved
    // ending, so the name can't resolve on any network.
    const std::string long_host = std::string(70, 'a') + ".invalid";
    const Row rows[] = {
        {"help", Server::NONE, {"--help"}, 0, ""},
        {"the match ended", Server::ACCEPT_THEN_END, {}, 0, ""},
        {"a termination signal", Server::ACCEPT_THEN_SIGNAL, {}, 1, "Killed. Exiting...\n"},
        {"a termination signal before the registration", Server::SILENT_THEN_SIGNAL, {}, 1, "Killed. Exiting...\n"},
        {"an option value", Server::NONE, {"--port", "abc"}, 2, "coach: ***ERROR*** invalid --port [abc]: an integer\n"},
        {"no server answered", Server::SILENT, {"--server_wait_seconds", "1"}, 3,
         " coach: ***ERROR*** no answer from the server at 127.0.0.1:"},
        {"an unknown host", Server::NONE, {"--host", long_host}, 4,
         "KESTRO_base coach: ***ERROR*** cannot reach the server: unknown host [" + long_host + "] ("},
        {"a refused registration", Server::REFUSE_VERSION, {}, 5,
         "KESTRO_base coach: ***ERROR*** the server refused the registration (protocol 13): "
         "(error illegal_client_version)\n"},
        {"the team never came", Server::NO_TEAM, {"--server_wait_seconds", "1"}, 6,
         "KESTRO_base coach: ***ERROR*** the players of team KESTRO_base did not connect to the server within 1 "
         "seconds\n"},
        {"a missing trace", Server::NONE, {"--client_source_type", "MAT", "--log_dir", empty_dir.path()}, 7,
         "KESTRO_base coach: ***ERROR*** nothing to replay: the trace [" + empty_dir.path()
             + "/KESTRO_base-coachMAT.log] is missing or empty\n"},
        {"an empty trace", Server::NONE, {"--client_source_type", "MAT", "--log_dir", trace_dir.path()}, 7,
         "is missing or empty\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cause);
        FakeServer server;
        ChildProcess coach;
        // A FakeServer is made for each row, but its address is passed on just when the row uses
        // it.
        const std::vector<std::string> args = row.server == Server::NONE ? row.args : serverArgs(server, row.args);
        ASSERT_TRUE(coach.start(COACH, args));
        if (row.server != Server::NONE) {
            // The first registration is awaited before the switch, so the answers and signals
            // below reach a coach that is already registering.
            ASSERT_TRUE(server.receiveText(5000).has_value());
        }
        switch (row.server) {
        case Server::ACCEPT_THEN_END:
            server.send("(init l ok)");
            server.send("(hear 0 referee before_kick_off)");
            server.send("(hear 1 referee time_over)");
            break;
        case Server::ACCEPT_THEN_SIGNAL:
            server.send("(init l ok)");
            server.send("(hear 0 referee before_kick_off)");
            // Without this wait the signal could arrive before the acceptance was handled, and the
            // row would no longer show the end of a running match.
            ASSERT_TRUE(server.receiveText(5000).has_value());  // "(eye on)": the run is on
            coach.sendSignal(SIGTERM);
            break;
        case Server::SILENT_THEN_SIGNAL:
            // The init was sent but not answered, so this run counts as not registered and must
            // not print the closing lines.
            coach.sendSignal(SIGTERM);
            break;
        case Server::REFUSE_VERSION:
            server.sendFromListenPort("(error illegal_client_version)");
            break;
        case Server::NO_TEAM:
            // Every repetition is refused alike.
            for (int i = 0; i < 2; ++i) {
                server.sendFromListenPort("(error no_such_team)");
                if (!server.receiveText(2000)) {
                    break;
                }
            }
            // The last repetition is refused as well. Left unanswered, it would be silence, which
            // is the cause that has its own status, 3.
            server.sendFromListenPort("(error no_such_team)");
            break;
        // NONE and SILENT need nothing more: those runs end by themselves.
        default:
            break;
        }
        EXPECT_EQ(coach.waitExit(10000), row.status);
        // The signal rows end with status 1, which the program returns itself after handling
        // SIGTERM; death by the signal's default action would be a failure.
        EXPECT_FALSE(coach.killedBySignal());
        const std::string err = coach.stderrText();
        // An empty text is a stricter demand, not a missing one: standard error must hold nothing.
        if (row.err.empty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(row.err), std::string::npos) << err;
        }
        // The end of a run is told only by a run that registered; any other
        // says why it ended, in one line, and nothing else.
        const std::string out = coach.stdoutText();
        // The two servers that send "(init l ok)". The checks below compare two booleans, so for
        // the other rows the closing lines must be absent.
        const bool registered = row.server == Server::ACCEPT_THEN_END || row.server == Server::ACCEPT_THEN_SIGNAL;
        EXPECT_EQ(out.find("KESTRO_base coach: finished.\n") != std::string::npos, registered) << out;
        EXPECT_EQ(out.find("KESTRO_base coach: report: ") != std::string::npos, registered) << out;
        if (row.status != 0) {
            // One newline means one complete line, so a second message about the same cause fails
            // even though the expected one was found.
            EXPECT_EQ(countOf(err, "\n"), 1) << err;
        }
    }
}

// Outside text never changes what the init command says, and a value the
// coach cannot register with stops it before it sends anything.
TEST(CoachStartTest, RefusedTeamNamesAndOptionValuesStopBeforeAnythingIsSent)
{
    struct Case {
        std::vector<std::string> args;
        std::string err;
        // Rows that leave this out get true.
        bool port_first = true;  // the fake server's port before the case's own arguments
    };
    // Starts with the bracket that closes the quoted name, so a row supplies just the text up to
    // the name's last character.
    const std::string name_rule = "]: 1 to 15 letters, digits, '+', '-' or '_'\n";
    // Some rows mark a boundary: 16 letters are one too many, and port 0 and 70000 lie outside 1
    // to 65535. Others show that a value is read whole ("6002x" is not 6002), that an option's
    // name is not taken as a value ("--team_name --port"), and that a line break or tab in a value
    // is shown as '?', which keeps the message on one line.
    const Case cases[] = {
        {{"--team_name", "My Team"}, "coach: ***ERROR*** invalid team name [My Team" + name_rule},
        {{"--team_name", "\"My Team\""}, "coach: ***ERROR*** invalid team name [\"My Team\"" + name_rule},
        {{"-t", "a(b)"}, "coach: ***ERROR*** invalid team name [a(b)" + name_rule},
        {{"--team_name", "ABCDEFGHIJKLMNOP"}, "coach: ***ERROR*** invalid team name [ABCDEFGHIJKLMNOP" + name_rule},
        {{"--team_name", ""}, "coach: ***ERROR*** invalid team name [" + name_rule},
        {{"--team_name", "../x"}, "coach: ***ERROR*** invalid team name [../x" + name_rule},
        {{"--team_name", "a\nb"}, "coach: ***ERROR*** invalid team name [a?b" + name_rule},
        {{"--team_name", "a,b"}, "coach: ***ERROR*** invalid team name [a,b" + name_rule},
        {{"--use_coach_name", "on", "--coach_name", "x y"}, "coach: ***ERROR*** invalid coach name [x y" + name_rule},
        {{"--team_name", "--port", "6100"}, "coach: ***ERROR*** cannot start without a valid --team_name\n"},
        {{"--port", "abc"}, "coach: ***ERROR*** invalid --port [abc]: an integer\n"},
        {{"--port", "6002x"}, "coach: ***ERROR*** invalid --port [6002x]: an integer\n"},
        {{"-p", "1.5"}, "coach: ***ERROR*** invalid --port [1.5]: an integer\n"},
        {{"--port", "0"}, "coach: ***ERROR*** invalid port 0: 1 to 65535\n"},
        {{"--port", "70000"}, "coach: ***ERROR*** invalid port 70000: 1 to 65535\n"},
        {{"--port"}, "coach: ***ERROR*** cannot start without a valid --port\n"},
        {{"--host", ""}, "coach: ***ERROR*** the server host name is empty\n"},
        {{"--host", "--log_mat"}, "coach: ***ERROR*** cannot start without a valid --host\n"},
        {{"--version", "abc"}, "coach: ***ERROR*** invalid --version [abc]: a number\n"},
        // Any value the coach cannot read, not only the server's address.
        {{"--server_wait_seconds", "five"}, "coach: ***ERROR*** invalid --server_wait_seconds [five]: an integer\n"},
        {{"--use-eye", "maybe"},
         "coach: ***ERROR*** invalid --use_eye [maybe]: yes or no (true, on, 1 / false, off, 0)\n"},
        {{"--log_mat=yes", "--interval_msec", "a\tb"}, "coach: ***ERROR*** invalid --interval_msec [a?b]: an integer\n"},
        {{"--version", "4"}, "Unsupported client version: 4 (the coach speaks protocol 5 to 19)\n"},
    };
    TempDir dir;
    std::ofstream(dir.file("bad-port.conf")) << "port: abc\n";
    std::ofstream(dir.file("bad-eye.conf")) << "# eye\nhost: 127.0.0.1\nuse-eye: maybe\n";
    // These rows need paths from dir. The first turns port_first off, since a valid --port on the
    // command line would replace the file's bad one and the coach would start.
    const Case file_cases[] = {
        {{"--host", "127.0.0.1", "--coach-config", dir.file("bad-port.conf")},
         "coach: ***ERROR*** invalid port [abc] at line 1 of [" + dir.file("bad-port.conf") + "]: an integer\n", false},
        {{"--coach_config", dir.file("bad-eye.conf")},
         "coach: ***ERROR*** invalid use_eye [maybe] at line 3 of [" + dir.file("bad-eye.conf")
             + "]: yes or no (true, on, 1 / false, off, 0)\n"},
    };
    // Both groups run through the same loop and so are held to the same status, output and
    // silence.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(file_cases), std::end(file_cases));
    for (const Case& c : all) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        FakeServer server;
        // The port given first; a case's own --port comes later and wins.
        std::vector<std::string> args;
        // The host is left to its default, localhost, or to the row, so a coach that wrongly went
        // on would send its init to this server.
        if (c.port_first) {
            args = {"--port", std::to_string(server.port())};
        }
        args.insert(args.end(), c.args.begin(), c.args.end());
        ChildProcess coach;
        ASSERT_TRUE(coach.start(COACH, args));
        EXPECT_EQ(coach.waitExit(5000), 2);
        EXPECT_EQ(coach.stderrText(), c.err) << "one line";
        // Asked after the exit, so the short wait just has to cover a datagram that is already on
        // its way.
        EXPECT_FALSE(server.receive(200).has_value()) << "nothing sent";
    }
}

// The counterpart of the bad-port.conf row above: the same file is harmless once the command line
// gives a valid port, so a file's value must be judged after both sources are merged.
TEST(CoachStartTest, TheCommandLineMendsAValueTheFileGotWrong)
{
    FakeServer server;
    TempDir dir;
    std::ofstream(dir.file("bad-port.conf")) << "port: abc\n";
    ChildProcess coach;
    ASSERT_TRUE(coach.start(COACH, {"--coach-config", dir.file("bad-port.conf"), "--host", "127.0.0.1", "--port",
                                    std::to_string(server.port())}));
    // The init arriving here proves that the port came from the command line.
    ASSERT_TRUE(server.receiveText(5000).has_value());
    coach.sendSignal(SIGTERM);
    // 1 is the status of a run ended by the signal; 2 would mean that the file's value had still
    // stopped the start.
    EXPECT_EQ(coach.waitExit(5000), 1);
}

TEST(CoachStartTest, AcceptedTeamNamesAreSentAsTheyAre)
{
    // The names reach the limits of the rule from the allowed side: the three permitted signs in
    // one name, and exactly 15 letters, one fewer than the refused name above.
    for (const std::string name : {"KESTRO_base", "a+b-c_9", "ABCDEFGHIJKLMNO"}) {
        FakeServer server;
        ChildProcess coach;
        ASSERT_TRUE(coach.start(COACH, serverArgs(server, {"--team_name", name})));
        const auto init = server.receiveText(5000);
        ASSERT_TRUE(init.has_value()) << name;
        EXPECT_EQ(*init, "(init " + name + " (version 13))");
        coach.sendSignal(SIGTERM);
        coach.waitExit(5000);
    }
}

// A value-taking option written without its value never takes the next option.
TEST(CoachStartTest, AnOptionWithoutItsValueLeavesTheNextOptionAlone)
{
    for (const std::string option : {"--log_ext", "--team_graphic_file", "--log_dir"}) {
        SCOPED_TRACE(option);
        FakeServer server;
        ChildProcess coach;
        // The tested option stands directly before --port. If it took "--port" as its value, the
        // coach would go to its default port and this server would hear nothing.
        ASSERT_TRUE(coach.start(COACH, {"--host", "127.0.0.1", option, "--port", std::to_string(server.port())}));
        const auto init = server.receiveText(5000);
        ASSERT_TRUE(init.has_value()) << "the coach went to the port it was given";
        EXPECT_EQ(*init, "(init KESTRO_base (version 13))");
        coach.sendSignal(SIGTERM);
        coach.waitExit(5000);
        // The exact text also rules out a warning about the port number, which would be a stray
        // word if --port had been taken.
        EXPECT_EQ(coach.stderrText(),
                  "coach: ***WARNING*** no value for " + option + ": the option is ignored\nKilled. Exiting...\n");
    }
}

}  // namespace

namespace {

// A folder in which not even the superuser can create a file, or one that
// others cannot write into; empty when neither can be had.
std::string unwritableFolder(const TempDir& dir)
{
    // Mode bits don't hold back the superuser, so a read-only folder works just for other users;
    // for root, the kernel's /sys refuses new files whatever the rights.
    if (::geteuid() != 0) {
        const std::string read_only = dir.file("read-only");
        ::mkdir(read_only.c_str(), 0555);
        return read_only;
    }
    struct stat sys {};
    // The mode is read after stat has succeeded. Where there is no /sys folder, the empty result
    // tells the caller to leave out these rows.
    return ::stat("/sys", &sys) == 0 && S_ISDIR(sys.st_mode) ? "/sys" : std::string();
}

}  // namespace

// An option file or a folder the run cannot use ends the start with status 2
// and one line, before anything reaches the server.
TEST(CoachStartTest, AnUnusableOptionFileOrFolderStopsTheStart)
{
    TempDir dir;
    std::ofstream(dir.file("plain")) << "a file, not a folder\n";
    std::ofstream(dir.file("empty.conf")).close();
    // Holds characters but no setting, and is expected to be reported as empty just like the file
    // of zero bytes.
    std::ofstream(dir.file("blank.conf")) << "\n  \n";
    const std::string plain = dir.file("plain");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // The start of standard error. Where the system's reason can differ, the text stops before
        // it.
        std::string err;
    };
    // The reasons are the system's own words for the failed call. /proc/self/mem can be opened,
    // but reading it from address 0 fails, so it tests an error that comes after a successful
    // open. The log folder rows add --log_mat or --debug, because without one of them the folder
    // isn't used and so isn't checked.
    std::vector<Case> cases = {
        {"a missing option file", {"--coach-config", dir.file("missing.conf")},
         "coach: ***ERROR*** cannot read the option file [" + dir.file("missing.conf")
             + "]: No such file or directory\n"},
        {"a folder as the option file", {"--coach_config", dir.path()},
         "coach: ***ERROR*** cannot read the option file [" + dir.path() + "]: Is a directory\n"},
        {"an empty option file", {"--coach-config", dir.file("empty.conf")},
         "coach: ***ERROR*** cannot read the option file [" + dir.file("empty.conf") + "]: the file is empty\n"},
        {"an option file of blanks", {"--coach-config", dir.file("blank.conf")},
         "coach: ***ERROR*** cannot read the option file [" + dir.file("blank.conf") + "]: the file is empty\n"},
        {"an unreadable option file", {"--coach-config", "/proc/self/mem"},
         "coach: ***ERROR*** cannot read the option file [/proc/self/mem]: Input/output error\n"},
        {"a file as the trace's folder", {"--log_mat", "--log_dir", plain},
         "coach: ***ERROR*** cannot write into --log_dir [" + plain + "]: Not a directory\n"},
        {"a file as the debug log's folder", {"--debug", "--log-dir", plain},
         "coach: ***ERROR*** cannot write into --log_dir [" + plain + "]: Not a directory\n"},
        {"a folder under a file", {"--log_mat", "--log_dir", plain + "/logs"},
         "coach: ***ERROR*** cannot write into --log_dir [" + plain + "/logs]: Not a directory\n"},
        {"a file as the report folder", {"--report", plain},
         "coach: ***ERROR*** cannot write into --report [" + plain + "]: Not a directory\n"},
        {"a report folder under a file", {"--report", plain + "/reports"},
         "coach: ***ERROR*** cannot write into --report [" + plain + "/reports]: Not a directory\n"},
    };
    const std::string unwritable = unwritableFolder(dir);
    // These rows end at "]: " because the reason depends on which folder was found: a read-only
    // one or /sys.
    if (!unwritable.empty()) {
        cases.push_back({"an unwritable log folder", {"--log_mat", "--log_dir", unwritable},
                         "coach: ***ERROR*** cannot write into --log_dir [" + unwritable + "]: "});
        cases.push_back({"an unwritable report folder", {"--report", unwritable},
                         "coach: ***ERROR*** cannot write into --report [" + unwritable + "]: "});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeServer server;
        ChildProcess coach;
        ASSERT_TRUE(coach.start(COACH, serverArgs(server, c.args)));
        EXPECT_EQ(coach.waitExit(5000), 2);
        const std::string err = coach.stderrText();
        // Compares the front of the output with the expected text; an output shorter than that
        // simply compares unequal.
        EXPECT_EQ(err.compare(0, c.err.size(), c.err), 0) << err;
        // Together with the prefix this fixes the whole output to one line, even where its end is
        // left open.
        EXPECT_EQ(countOf(err, "\n"), 1) << err;
        EXPECT_FALSE(server.receive(200).has_value()) << "nothing sent";
        EXPECT_EQ(coach.stdoutText().find(std::string(65, '-')), std::string::npos) << "no program banner";
    }
}

// The folders a run writes into are made with their parents; a folder the
// run only reads, or does not use, is left alone.
TEST(CoachStartTest, TheFoldersARunWritesIntoAreMadeWithTheirParents)
{
    TempDir dir;
    // Neither the folders nor their parents a/b and c/d exist yet, so the coach has to make the
    // whole path.
    const std::string logs = dir.file("a/b/logs");
    const std::string reports = dir.file("c/d/reports");
    {
        FakeServer server;
        ChildProcess coach;
        // --debug_system is there to give the debug log something to hold: --debug alone sets no
        // level.
        ASSERT_TRUE(coach.start(COACH, serverArgs(server, {"--log_mat", "--debug", "--debug_system", "--log_dir",
                                                          logs, "--report", reports})));
        ASSERT_TRUE(server.receiveText(5000).has_value());
        server.send("(init l ok)");
        // Plays cycles 0 to 2 in order, each complete when the coach has said "(done)", so the
        // trace and the report have something to record before the match ends in cycle 3.
        for (int cycle = 0; cycle < 3; ++cycle) {
            ASSERT_TRUE(pelk_test::playCycle(server, cycle)) << "no (done) in cycle " << cycle;
        }
        server.send("(hear 3 referee time_over)");
        // The exit comes before the files are read, so whatever the coach still held back has been
        // written.
        EXPECT_EQ(coach.waitExit(5000), 0);
        EXPECT_EQ(coach.stderrText(), "");
    }
    // The trace, the debug log and both forms of the report, each under the folder its option
    // named.
    for (const std::string& file : {logs + "/KESTRO_base-coachMAT.log", logs + "/KESTRO_base-coach.log",
                                     reports + "/report.json", reports + "/report.html"}) {
        std::ifstream in(file);
        EXPECT_TRUE(in.good()) << file;
        // A file that is merely created would open well; peek gives end of file for an empty one,
        // so this asks for at least one byte.
        EXPECT_NE(in.peek(), std::ifstream::traits_type::eof()) << file << " holds something";
    }

    // Nothing is written to the log folder: it is neither checked nor made.
    std::ofstream(dir.file("plain")).close();
    // Neither --log_mat nor --debug is given. The plain file would stop a start with either of
    // them, as in the test above, yet here the coach must register.
    for (const std::string& log_dir : {dir.file("plain"), dir.file("e/f")}) {
        SCOPED_TRACE(log_dir);
        FakeServer server;
        ChildProcess coach;
        ASSERT_TRUE(coach.start(COACH, serverArgs(server, {"--log_dir", log_dir})));
        EXPECT_TRUE(server.receiveText(5000).has_value()) << "the coach registers";
        coach.sendSignal(SIGTERM);
        EXPECT_EQ(coach.waitExit(5000), 1);
    }
    struct stat st {};
    // Asks for the parent e, not e/f, so that a path made halfway is noticed too.
    EXPECT_NE(::stat(dir.file("e").c_str(), &st), 0) << "not made";
}
