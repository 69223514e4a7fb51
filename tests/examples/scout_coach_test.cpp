// The example coach of examples/scout_coach, built on the library, as its
// author runs it: the exit status by cause, its own lines only for a match
// that took place.

#include "support/child_process.h"
#include "support/fake_server.h"
#include "support/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>
#include <vector>

namespace {

using pelk_test::ChildProcess;
using pelk_test::FakeServer;
using pelk_test::serverArgs;

const std::string SCOUT = SCOUT_COACH_BIN;

// Each cause has its exit status: 0 for help or a finished match, 1 for a termination signal, 2
// for bad arguments, 3 for a server that does not answer, 4 for an unknown host.
TEST(ScoutCoachTest, ExitStatusByCause)
{
    // NONE passes the arguments as they are, SILENT adds those of a server that never replies, and
    // END and SIGNAL play a match up to its end or up to SIGTERM.
    enum class Server { NONE, SILENT, END, SIGNAL };
    struct Case {
        const char* cause;
        Server server;
        std::vector<std::string> args;
        int status;
        std::string err;  // a part of the standard error; empty: none at all
    };
    // A host name label may have at most 63 characters and .invalid is a reserved domain, so this
    // name cannot resolve on any network.
    const std::string long_host = std::string(70, 'a') + ".invalid";
    const Case cases[] = {
        {"help", Server::NONE, {"--help"}, 0, ""},
        {"no team name", Server::SILENT, {}, 2,
         "coach: ***ERROR*** no team name: --team_name NAME, 1 to 15 letters, digits, '+', '-' or '_'\n"},
        {"an option value", Server::SILENT, {"-t", "SCOUTS", "--port", "x"}, 2,
         "coach: ***ERROR*** invalid --port [x]: an integer\n"},
        {"an unknown host", Server::NONE, {"-t", "SCOUTS", "--host", long_host}, 4,
         "SCOUTS coach: ***ERROR*** cannot reach the server: unknown host [" + long_host + "] ("},
        {"no server", Server::SILENT, {"-t", "SCOUTS", "--server_wait_seconds", "1"}, 3,
         "SCOUTS coach: ***ERROR*** no answer from the server at 127.0.0.1:"},
        {"the match ended", Server::END, {"-t", "SCOUTS"}, 0, ""},
        {"a termination signal", Server::SIGNAL, {"-t", "SCOUTS"}, 1, "Killed. Exiting...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        FakeServer server;
        ChildProcess scout;
        ASSERT_TRUE(scout.start(SCOUT, c.server == Server::NONE ? c.args : serverArgs(server, c.args)));
        const bool registers = c.server == Server::END || c.server == Server::SIGNAL;
        if (registers) {
            // A timeout becomes an empty string, so the failure shows what was expected. Waiting
            // for "(eye on)" makes sure that the coach is registered before the match ends or the
            // signal comes.
            ASSERT_EQ(server.receiveText(5000).value_or(""), "(init SCOUTS (version 13))");
            server.send("(init l ok)");
            server.send("(hear 0 referee before_kick_off)");
            ASSERT_EQ(server.receiveText(5000).value_or(""), "(eye on)");
            if (c.server == Server::END) {
                server.send("(hear 1 referee time_over)");
            } else {
                scout.sendSignal(SIGTERM);
            }
        }
        EXPECT_EQ(scout.waitExit(10000), c.status);
        if (c.err.empty()) {
            EXPECT_EQ(scout.stderrText(), "");
        } else {
            EXPECT_NE(scout.stderrText().find(c.err), std::string::npos) << scout.stderrText();
        }
        // Bad arguments must be found before the coach contacts the server, so nothing may arrive
        // within 200 ms.
        if (c.status == 2) {
            EXPECT_FALSE(server.receive(200).has_value()) << "nothing sent";
        }
        const std::string out = scout.stdoutText();
        // Comparing with registers checks both directions: the lines must be there after a match
        // and absent otherwise. The stopped match counts as one that took place.
        EXPECT_EQ(out.find("scout: final score SCOUTS 0 : 0 opponent\n") != std::string::npos, registers) << out;
        EXPECT_EQ(out.find("SCOUTS coach: finished.\n") != std::string::npos, registers) << out;
        if (registers) {
            std::vector<std::string> after;
            // Reads until the server has heard nothing for 200 ms. Exactly one "(bye)" must be
            // left, after a signal as well as after the normal end.
            while (auto text = server.receiveText(200)) {
                after.push_back(*text);
            }
            EXPECT_EQ(after, std::vector<std::string>{"(bye)"});
        }
    }
}


// A recorded match replayed by the example: its own analysis, registered with
// the world model, saw the running play and tells which team was nearer the
// ball, after the score.
TEST(ScoutCoachTest, ItsOwnAnalysisSeesTheMatch)
{
    pelk_test::TempDir dir;
    // The coach is given only the directory and the team name, never the file, so the unpacked log
    // has to keep this name.
    ASSERT_TRUE(pelk_test::unpack(std::string(TEST_DATA_DIR) + "/coach/match-v8/KESTRO_base-coachMAT.log.gz",
                                  dir.file("KESTRO_base-coachMAT.log")));
    ChildProcess scout;
    ASSERT_TRUE(scout.start(SCOUT, {"--client_source_type", "MAT", "--log_dir", dir.path(), "--team_name",
                                    "KESTRO_base"}));
    ASSERT_EQ(scout.waitExit(20000), 0) << scout.stderrText();
    const std::string out = scout.stdoutText();
    // The leading line end ties the match to the start of a line, and the two lines must follow
    // each other directly. The groups catch the percentage and the number of views.
    const std::regex nearness("\nscout: final score KESTRO_base 1 : 0 Opponent\n"
                              "scout: nearer the ball in running play: KESTRO_base ([0-9]+)% of ([0-9]+) views\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, nearness)) << out;
    // Views of running play where one team was nearer: most of the 600 cycles.
    const int share = std::stoi(m[1]);
    const int views = std::stoi(m[2]);
    EXPECT_GT(views, 300);
    EXPECT_LE(views, 600);
    // A share strictly between 0 and 100 means that neither team was counted as nearer in every
    // view.
    EXPECT_GT(share, 0);
    EXPECT_LT(share, 100);
}

}  // namespace
