/*
 * Drives the client's run loop with a scripted agent and compares the full list of callbacks, in
 * order, with an expected one. In the live cases the start hook connects to a fake server on
 * loopback, the loop reports waits and messages, and a later hook ends it by marking the server
 * dead or requesting a stop. The replay cases send lines of a trace file through the same loop and
 * agent. The stop request is static state shared by the clients, so it has to be cleared between
 * runs.
 */
#include "pelk/net/basic_client.h"

#include "pelk/coach/soccer_agent.h"
#include "pelk/trace/trace_reader.h"

#include "net/net_test_util.h"
#include "support/fake_server.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using pelk::BasicClient;
using pelk_test::FakeServer;
using pelk_test::OutputCapture;

namespace {

const int LOOP_WAIT_MS = 2000;

// Records every call the client makes; scripted reactions stop the loop.
class RecordingAgent : public pelk::SoccerAgent {
public:
    explicit RecordingAgent(BasicClient& client) { M_client = &client; }

    bool initImpl(pelk::CmdLineParser&) override { return true; }

    bool handleStart() override
    {
        M_events.push_back("start");
        // An unset hook counts as a successful start; false makes run() go straight to the exit
        // callback.
        return M_on_start ? M_on_start() : true;
    }

    void handleMessage() override
    {
        // In a replay the client has already loaded one line before this call, so the text is just
        // read. Online, one call may stand for several waiting datagrams, so the socket is drained
        // until nothing more is returned.
        if (M_client->clientMode() != pelk::ONLINE) {
            M_events.push_back("message " + M_client->messageString());
        } else {
            while (M_client->receiveMessage() > 0) {
                M_events.push_back("message " + M_client->messageString());
            }
        }
        // Runs once per callback, after the drain, not once per message.
        if (M_on_message) {
            M_on_message();
        }
    }

    void handleTimeout(int timeout_count, int waited_msec) override
    {
        // Both figures go into the event, so a test pins them exactly: "timeout 2 100" is the
        // second silent wait in a row, with 100 ms waited in total.
        M_events.push_back("timeout " + std::to_string(timeout_count) + " "
                           + std::to_string(waited_msec));
        // Counts over the whole run, while timeout_count starts again after a message. It is
        // raised before the hook runs, so the hook sees 1 on the first timeout.
        ++M_timeouts;
        if (M_on_timeout) {
            M_on_timeout();
        }
    }

    void handleExit() override { M_events.push_back("exit"); }

    BasicClient& client() { return *M_client; }

    std::vector<std::string> M_events;
    int M_timeouts = 0;
    std::function<bool()> M_on_start;
    std::function<void()> M_on_message;
    std::function<void()> M_on_timeout;
};

using Events = std::vector<std::string>;

// Writes a trace file into a fresh temporary directory.
class TraceFile {
public:
    // If no directory can be made, the path stays empty and the destructor has nothing to remove.
    explicit TraceFile(const std::string& content)
    {
        // mkdtemp() writes the chosen name over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char dir[] = "/tmp/pelk_trace_XXXXXX";
        if (::mkdtemp(dir) != nullptr) {
            M_dir = dir;
            M_path = M_dir + "/KESTRO_base-coachMAT.log";
            // The unnamed stream is closed at the end of this statement, so the content is written
            // out before a test opens the path.
            std::ofstream(M_path.c_str(), std::ios::binary) << content;
        }
    }
    ~TraceFile()
    {
        if (!M_path.empty()) {
            // The file has to go first, because rmdir() refuses a directory that is not empty.
            std::remove(M_path.c_str());
            ::rmdir(M_dir.c_str());
        }
    }
    const std::string& path() const { return M_path; }

private:
    std::string M_dir;
    std::string M_path;
};

// The empty body matters: SIGALRM would end the process by default, and an ignored signal would
// not interrupt the wait.
void noteSignal(int) {}

void requestStopOnSignal(int signal_number)
{
    BasicClient::requestStop(signal_number);
}

// Installs handler for sig (without restarting calls) and fires it once after delay_ms.
void armTimerSignal(int sig, void (*handler)(int), int delay_ms)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ASSERT_EQ(::sigaction(sig, &action, nullptr), 0);
    itimerval timer;
    std::memset(&timer, 0, sizeof(timer));
    timer.it_value.tv_sec = delay_ms / 1000;
    // The delay is split because tv_usec must stay below one million: 30 ms gives 0 s and 30000
    // us.
    timer.it_value.tv_usec = (delay_ms % 1000) * 1000;
    // ITIMER_REAL raises SIGALRM when it expires, so sig must be SIGALRM for the handler to be
    // reached by this timer.
    ASSERT_EQ(::setitimer(ITIMER_REAL, &timer, nullptr), 0);
}

// An agent that connects to the fake server and registers like a coach.
class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(M_server.ok());
        // A request left by an earlier test in this process would stop the loop at once.
        BasicClient::clearStopRequest();
        // The hook reads M_interval when run() calls it, so a test can still change the value
        // after SetUp().
        M_agent.M_on_start = [this] {
            if (!M_client.connectTo("127.0.0.1", M_server.port(), M_interval)) {
                return false;
            }
            return M_client.sendMessage("(init KESTRO_base (version 13))") > 0;
        };
    }
    void TearDown() override { BasicClient::clearStopRequest(); }

    FakeServer M_server;
    BasicClient M_client;
    // Declared after the client it points to, so it is also destroyed before it.
    RecordingAgent M_agent{M_client};
    int M_interval = 50;
};

}  // namespace

TEST_F(RunLoopTest, TimeoutsCountTheSilenceUntilADatagramArrives)
{
    M_agent.M_on_timeout = [this] {
        // The registration is read before answering, since the server learns from it where to
        // send.
        if (M_agent.M_timeouts == 3) {
            // The server answers during the fourth wait.
            ASSERT_TRUE(M_server.receiveText(LOOP_WAIT_MS));
            ASSERT_TRUE(M_server.send("(init l ok)"));
        }
        // The fifth timeout of the run is the second after the message, which restarted both the
        // count and the waited time.
        if (M_agent.M_timeouts == 5) {
            // A dead server ends the loop through the exit callback, unlike a stop request.
            M_client.setServerAlive(false);
        }
    };
    M_client.run(&M_agent);

    const Events expected = {"start",           "timeout 1 50", "timeout 2 100",
                             "timeout 3 150",   "message (init l ok)",
                             "timeout 1 50",    "timeout 2 100", "exit"};
    EXPECT_EQ(M_agent.M_events, expected);
}

TEST_F(RunLoopTest, ChangedIntervalAppliesFromTheNextWait)
{
    M_agent.M_on_timeout = [this] {
        if (M_agent.M_timeouts == 1) {
            M_client.setIntervalMSec(20);
        }
        if (M_agent.M_timeouts == 3) {
            M_client.setServerAlive(false);
        }
    };
    M_client.run(&M_agent);
    // The waited time adds up the intervals really used: 50, then 50 + 20 = 70, then 90. Count
    // times current interval would give 60 for the third.
    const Events expected = {"start", "timeout 1 50", "timeout 2 70", "timeout 3 90", "exit"};
    EXPECT_EQ(M_agent.M_events, expected);
}

TEST_F(RunLoopTest, FailedStartOrDeadServerSkipsTheLoop)
{
    M_agent.M_on_start = [] { return false; };
    M_client.run(&M_agent);
    // The exit callback comes even though the start failed.
    EXPECT_EQ(M_agent.M_events, (Events{"start", "exit"}));

    // Started, but without a live server: no wait at all.
    BasicClient client;
    RecordingAgent agent(client);
    agent.M_on_start = [] { return true; };
    client.run(&agent);
    EXPECT_EQ(agent.M_events, (Events{"start", "exit"}));
}

TEST_F(RunLoopTest, StopRequestEndsTheLoopWithoutExit)
{
    M_agent.M_on_timeout = [this] {
        if (M_agent.M_timeouts == 2) {
            BasicClient::requestStop(SIGTERM);
        }
    };
    M_client.run(&M_agent);
    // The request made in the second callback prevents a third wait, and no "exit" follows.
    EXPECT_EQ(M_agent.M_events, (Events{"start", "timeout 1 50", "timeout 2 100"}));
    EXPECT_EQ(BasicClient::stopRequested(), SIGTERM);
    EXPECT_TRUE(M_client.isServerAlive());

    BasicClient::clearStopRequest();
    EXPECT_EQ(BasicClient::stopRequested(), 0);
}

TEST_F(RunLoopTest, SignalDuringTheWaitIsNoFailure)
{
    // A long wait, interrupted by a signal whose handler only records a stop.
    M_interval = 5000;
    OutputCapture capture;
    M_agent.M_on_start = [this] {
        if (!M_client.connectTo("127.0.0.1", M_server.port(), M_interval)) {
            return false;
        }
        // Armed after connecting, so the signal falls about 30 ms into the 5000 ms wait.
        armTimerSignal(SIGALRM, requestStopOnSignal, 30);
        return true;
    };
    M_client.run(&M_agent);
    // The broken-off wait is not reported as a timeout, and the empty error output below shows it
    // is not reported as an error either.
    EXPECT_EQ(M_agent.M_events, (Events{"start"}));
    EXPECT_EQ(BasicClient::stopRequested(), SIGALRM);
    EXPECT_EQ(capture.err(), "");
}

TEST_F(RunLoopTest, SignalWithoutStopRequestResumesTheWait)
{
    M_interval = 300;
    OutputCapture capture;
    M_agent.M_on_start = [this] {
        if (!M_client.connectTo("127.0.0.1", M_server.port(), M_interval)) {
            return false;
        }
        armTimerSignal(SIGALRM, noteSignal, 30);
        return true;
    };
    M_agent.M_on_timeout = [this] { M_client.setServerAlive(false); };
    M_client.run(&M_agent);
    // The signal comes after 30 ms, yet one timeout with the full 300 ms is reported: the
    // interruption neither shortens the count nor adds an event.
    EXPECT_EQ(M_agent.M_events, (Events{"start", "timeout 1 300", "exit"}));
    EXPECT_EQ(BasicClient::stopRequested(), 0);
    EXPECT_EQ(capture.err(), "");
}

TEST(OfflineReplayTest, OpeningNeedsAnOfflineModeAndAtLeastOneLine)
{
    TraceFile empty("");
    TraceFile one_line("0 262144 T (init l ok)");
    BasicClient client;
    EXPECT_FALSE(client.openOfflineFile(one_line.path()));  // online mode
    client.setClientMode(pelk::OFFLINE_MAT);
    EXPECT_FALSE(client.openOfflineFile(empty.path()));
    // A refused file leaves nothing to read.
    EXPECT_FALSE(client.readOfflineMessage());
    EXPECT_FALSE(client.openOfflineFile(empty.path() + ".missing"));
    EXPECT_TRUE(client.openOfflineFile(one_line.path()));
    ASSERT_TRUE(client.readOfflineMessage());
    EXPECT_EQ(client.messageString(), "(init l ok)");
    EXPECT_FALSE(client.readOfflineMessage());
}

TEST(OfflineReplayTest, LinesLoseTheirPrefixAndTheirLineFeed)
{
    // Far longer than the 8192 bytes at which a live datagram is cut; a replayed line must come
    // through whole.
    const std::string long_text = "(see_global 12 " + std::string(20000, 'b') + ")";
    const std::string compressed_looking = std::string("\x78\x9c\xca\xc9\xcf\xcf", 6);
    struct Case {
        std::string line;
        std::string message;
    };
    // The message starts after the third blank, not counting one at position 0. In " a b c d" the
    // blanks at 2, 4 and 6 count, which leaves "d"; a line with fewer than three passes whole. Of
    // the line's end just the line feed is dropped, so trailing blanks stay.
    const Case cases[] = {
        {"12 262144 T (see_global 12 ((b) 0 0 0 0))\n", "(see_global 12 ((b) 0 0 0 0))"},
        {"0 262144 T [MAT] CYCLE FINISHED\n", "[MAT] CYCLE FINISHED"},
        {"3 262144 T " + long_text + "\n", long_text},
        {"3 262144 T (hear 3 referee play_on) trailing blanks  \n", "(hear 3 referee play_on) trailing blanks  "},
        {"only two blanks\n", "only two blanks"},
        {" a b c d\n", "d"},  // a blank at position 0 does not count
        {"\n", ""},
        {"5 262144 T " + compressed_looking + "\n", compressed_looking},
        {"6 262144 T (think)", "(think)"},  // the last line, cut short
    };
    std::string content;
    for (const Case& c : cases) {
        content += c.line;
    }
    TraceFile trace(content);
    BasicClient client;
    client.setClientMode(pelk::OFFLINE_RCG);
    client.setCompressionLevel(5);  // a replay is never inflated
    ASSERT_TRUE(client.openOfflineFile(trace.path()));
    // The lines come from one file, so a read that took too much or too little would also spoil
    // the next case.
    for (const Case& c : cases) {
        ASSERT_TRUE(client.readOfflineMessage());
        EXPECT_EQ(client.messageString(), c.message);
    }
    EXPECT_FALSE(client.readOfflineMessage());
}

TEST(OfflineReplayTest, RunReplaysTheRecordedTraceWithoutCycleEnds)
{
    const std::string path = TEST_DATA_DIR "/net/compressed-coachMAT-head.log";
    pelk::TraceReader trace;
    ASSERT_TRUE(trace.open(path));
    Events expected = {"start"};
    int cycle_ends = 0;
    while (trace.next()) {
        ASSERT_TRUE(trace.isReceived()) << trace.line();
        // The replay swallows these records without a callback, so they are counted here but not
        // expected as messages.
        if (trace.text() == pelk::TraceRecord::CYCLE_FINISHED) {
            ++cycle_ends;
            continue;
        }
        expected.push_back("message " + trace.text());
    }
    expected.push_back("exit");
    // Makes sure the trace holds enough cycle ends for the skipping to be tested at all.
    ASSERT_GT(cycle_ends, 10);

    BasicClient client;
    client.setClientMode(pelk::OFFLINE_MAT);
    RecordingAgent agent(client);
    agent.M_on_start = [&] {
        // No connection marks the server alive in a replay, so the hook must do it; otherwise the
        // loop would not be entered.
        client.setServerAlive(true);
        return client.openOfflineFile(path);
    };
    EXPECT_EQ(client.sendMessage("(init KESTRO_base (version 13))"), 1);
    client.run(&agent);
    EXPECT_EQ(agent.M_events, expected);
    EXPECT_EQ(agent.M_timeouts, 0);
}

TEST(OfflineReplayTest, StopRequestEndsTheReplay)
{
    TraceFile trace("0 262144 T (init l ok)\n0 262144 T (think)\n0 262144 T (think)\n");
    BasicClient::clearStopRequest();
    BasicClient client;
    client.setClientMode(pelk::OFFLINE_MAT);
    RecordingAgent agent(client);
    agent.M_on_start = [&] {
        client.setServerAlive(true);
        return client.openOfflineFile(trace.path());
    };
    // Stops after the first of three lines: the other two are not delivered and, as in a live run,
    // the exit callback is left out.
    agent.M_on_message = [] { BasicClient::requestStop(SIGINT); };
    client.run(&agent);
    EXPECT_EQ(agent.M_events, (Events{"start", "message (init l ok)"}));
    EXPECT_EQ(BasicClient::stopRequested(), SIGINT);
    // Needed before the next run, which the standing request would otherwise end.
    BasicClient::clearStopRequest();

    // An agent that says goodbye ends the replay, as it ends a live run.
    BasicClient leaving;
    leaving.setClientMode(pelk::OFFLINE_MAT);
    RecordingAgent bye(leaving);
    bye.M_on_start = [&] {
        leaving.setServerAlive(true);
        return leaving.openOfflineFile(trace.path());
    };
    bye.M_on_message = [&] { leaving.setServerAlive(false); };
    leaving.run(&bye);
    EXPECT_EQ(bye.M_events, (Events{"start", "message (init l ok)", "exit"}));

    // An empty trace: the start fails and the loop is not entered.
    TraceFile empty("");
    BasicClient offline;
    offline.setClientMode(pelk::OFFLINE_MAT);
    RecordingAgent idle(offline);
    idle.M_on_start = [&] { return offline.openOfflineFile(empty.path()); };
    offline.run(&idle);
    EXPECT_EQ(idle.M_events, (Events{"start", "exit"}));
}
