// The library's entry of a coach program, in-process: the exit status by
// cause, the start-up hook, the exit path of a signal, the handlers it leaves
// behind, and the library's own default of the team name.

#include "pelk/coach/run_agent.h"

#include "pelk/coach/coach_agent.h"
#include "pelk/net/basic_client.h"

#include "support/agent_harness.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using pelk_test::OutputCapture;
using pelk_test::RecordingCoach;

// A coach of the library alone: it names no team of its own.
class BareCoach : public pelk::CoachAgent {
protected:
    void actionImpl() override {}
};

int runWith(pelk::CoachAgent& coach, const std::vector<std::string>& options, const std::function<void()>& hook)
{
    std::vector<std::string> args = {"my_coach"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<const char*> argv;
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    return pelk::runAgent(coach, static_cast<int>(argv.size()), argv.data(), hook);
}

const std::string REPLAY = std::string(TEST_DATA_DIR) + "/coach/hear-sample-KESTRO_base-coachMAT.log";
const std::string UNKNOWN_HOST = std::string(70, 'a') + ".invalid";

volatile std::sig_atomic_t s_recorded = 0;
extern "C" void recordSignal(int signal_number) { s_recorded = signal_number; }

}  // namespace

TEST(RunAgentTest, ExitStatusByCause)
{
    struct Case {
        const char* cause;
        std::vector<std::string> args;
        bool signal_when_started;
        int status;
        int started;      // calls of the hook
        std::string out;  // a part of the standard output
        std::string err;  // the standard error
    };
    const Case cases[] = {
        {"help", {"--help"}, false, pelk::EXIT_RAN, 0, "--team_name [ -t ] <Value> (=\"KESTRO_base\")", ""},
        {"an option value", {"--port", "abc"}, false, pelk::EXIT_BAD_OPTION, 0, "",
         "coach: ***ERROR*** invalid --port [abc]: an integer\n"},
        {"a replay", {"--replay", REPLAY}, false, pelk::EXIT_RAN, 1, "KESTRO_base coach: finished.\n", ""},
        {"a signal", {"--replay", REPLAY}, true, pelk::EXIT_SIGNAL, 1, "", "Killed. Exiting...\n"},
        {"a missing trace", {"--replay", REPLAY + ".missing"}, false, pelk::EXIT_NO_TRACE, 1, "",
         "KESTRO_base coach: ***ERROR*** nothing to replay: the trace [" + REPLAY + ".missing] is missing or empty\n"},
        {"an unknown host", {"--host", UNKNOWN_HOST}, false, pelk::EXIT_UNKNOWN_HOST, 1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        RecordingCoach coach;
        int started = 0;
        OutputCapture capture;
        const int status = runWith(coach, c.args, [&] {
            ++started;
            if (c.signal_when_started) {
                std::raise(SIGTERM);  // recorded by the handler, not fatal
            }
        });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(started, c.started);
        EXPECT_NE(capture.out().find(c.out), std::string::npos) << capture.out();
        if (c.status != pelk::EXIT_UNKNOWN_HOST) {
            EXPECT_EQ(capture.err(), c.err);
        }
        if (c.status != pelk::EXIT_RAN) {
            EXPECT_EQ(capture.out().find(" coach: finished."), std::string::npos) << "the run never got going";
        }
        pelk::BasicClient::clearStopRequest();
    }
}

TEST(RunAgentTest, TheProgramsOwnHandlersAreBackAfterTheRun)
{
    struct sigaction own;
    std::memset(&own, 0, sizeof(own));
    own.sa_handler = recordSignal;
    sigemptyset(&own.sa_mask);
    ASSERT_EQ(sigaction(SIGTERM, &own, nullptr), 0);

    RecordingCoach coach;
    {
        OutputCapture capture;
        EXPECT_EQ(runWith(coach, {"--replay", REPLAY}, [] { std::raise(SIGTERM); }), pelk::EXIT_SIGNAL);
    }
    EXPECT_EQ(s_recorded, 0) << "the run's handler took the signal";
    pelk::BasicClient::clearStopRequest();

    struct sigaction now;
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, &recordSignal);
    std::raise(SIGTERM);
    EXPECT_EQ(s_recorded, SIGTERM);
    EXPECT_EQ(pelk::BasicClient::stopRequested(), 0);
}

// A coach of the library takes no team name from the application: the
// option is required, and the help shows no default.
TEST(RunAgentTest, TheLibraryNamesNoTeam)
{
    {
        BareCoach coach;
        OutputCapture capture;
        EXPECT_EQ(runWith(coach, {"--help"}, nullptr), pelk::EXIT_RAN);
        EXPECT_NE(capture.out().find("  --team_name [ -t ] <Value> (=\"\")"), std::string::npos) << capture.out();
    }
    {
        BareCoach coach;
        OutputCapture capture;
        EXPECT_EQ(runWith(coach, {"--host", "127.0.0.1"}, nullptr), pelk::EXIT_BAD_OPTION);
        EXPECT_EQ(capture.err(),
                  "coach: ***ERROR*** no team name: --team_name NAME, 1 to 15 letters, digits, '+', '-' or '_'\n");
    }
    {
        // Given, it is the team coached.
        BareCoach coach;
        OutputCapture capture;
        EXPECT_EQ(runWith(coach, {"-t", "KESTRO_base", "--replay", REPLAY}, nullptr), pelk::EXIT_RAN);
        EXPECT_EQ(coach.config().teamName(), "KESTRO_base");
    }
}
