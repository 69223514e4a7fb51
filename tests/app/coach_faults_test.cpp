// The real coach program under faults of its surroundings: a server that
// falls silent, termination signals in the middle of a burst, a flood of
// datagrams, datagrams from strangers, and a log directory it cannot use.

#include "pelk/trace/trace_record.h"

#include "support/programs.h"
#include "support/child_process.h"
#include "support/fake_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pelk_test::ChildProcess;
using pelk_test::FakeServer;
using pelk_test::serverArgs;
using pelk_test::TempDir;

using pelk_test::COACH;

// A coach that gives up after one second without the server, with its trace.
std::vector<std::string> silenceLimitArgs(const FakeServer& server, const TempDir& dir)
{
    return serverArgs(server, {"--server_wait_seconds", "1", "--log_mat", "--log_dir", dir.path()});
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// A recorded global view (22 players) moved to the given cycle.
std::string recordedSeeGlobal(long cycle)
{
    static const std::string recorded = [] {
        std::ifstream in(std::string(TEST_DATA_DIR) + "/coach/see_global_v13.txt");
        std::string line;
        std::getline(in, line);
        return line;
    }();
    const std::string head = "(see_global 0 ";
    if (recorded.compare(0, head.size(), head) != 0) {
        return "(see_global " + std::to_string(cycle) + " ((g l) -52.5 0) ((g r) 52.5 0) ((b) 0 0 0 0))";
    }
    return "(see_global " + std::to_string(cycle) + " " + recorded.substr(head.size());
}

// The messages of a message trace, in order, without the header, the
// commands sent and the marks. A line that is not a record of the trace is
// returned as "<malformed>" so that a comparison fails.
std::vector<std::string> recordedMessages(const std::string& trace)
{
    using pelk::TraceRecord;
    std::vector<std::string> messages;
    TraceRecord record;
    for (const std::string& line : splitLines(trace)) {
        if (!record.parse(line) || record.level() != TraceRecord::LEVEL
            || (record.kind() != TraceRecord::RECEIVED && record.kind() != TraceRecord::HEADER
                && record.kind() != TraceRecord::SENT)) {
            messages.push_back("<malformed>" + line);
        } else if (record.isServerMessage()) {
            messages.push_back(record.text());
        }
    }
    return messages;
}

// Whether needle is a subsequence of haystack (same order, gaps allowed).
bool isSubsequence(const std::vector<std::string>& needle, const std::vector<std::string>& haystack)
{
    std::size_t at = 0;
    for (const std::string& h : haystack) {
        if (at < needle.size() && needle[at] == h) {
            ++at;
        }
    }
    return at == needle.size();
}

// Receives commands until "(done)" arrives; false after timeout_ms without
// any datagram. Every command received is appended to log.
bool waitDone(FakeServer& server, std::vector<std::string>& log, int timeout_ms = 5000)
{
    while (auto text = server.receiveText(timeout_ms)) {
        log.push_back(*text);
        if (*text == "(done)") {
            return true;
        }
    }
    return false;
}

// A UDP endpoint of its own on a loopback address, for datagrams that come
// from somewhere other than the fake server's two ports.
class Peer {
public:
    explicit Peer(const char* address)
    {
        M_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = 0;
        ::inet_pton(AF_INET, address, &local.sin_addr);
        if (M_fd != -1 && ::bind(M_fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
            ::close(M_fd);
            M_fd = -1;
        }
    }
    ~Peer()
    {
        if (M_fd != -1) {
            ::close(M_fd);
        }
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool ok() const { return M_fd != -1; }

    // text plus a zero byte to 127.0.0.1:port.
    bool send(int port, const std::string& text) const
    {
        const std::string bytes = text + '\0';
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::sendto(M_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to))
            == static_cast<ssize_t>(bytes.size());
    }

    // The next datagram cut at its first zero byte, or nullopt after timeout_ms.
    std::optional<std::string> receiveText(int timeout_ms) const
    {
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(M_fd, &fds);
        timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
        if (::select(M_fd + 1, &fds, nullptr, nullptr, &tv) != 1) {
            return std::nullopt;
        }
        char buffer[9000];
        const ssize_t n = ::recv(M_fd, buffer, sizeof(buffer), 0);
        if (n < 0) {
            return std::nullopt;
        }
        std::string text(buffer, static_cast<std::size_t>(n));
        return text.substr(0, text.find('\0'));
    }

private:
    int M_fd = -1;
};

// The peak resident set size of a process in kB, from /proc; -1 if unknown.
long peakRssKb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 6, "VmHWM:") == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// The server falls silent in the middle of a match. The coach gives up after
// the silence limit with status 0, and its trace holds every message it
// received, whole and in order, up to the last one.
TEST(CoachFaultsTest, ASilentServerEndsTheRunWithTheTraceComplete)
{
    TempDir dir;
    FakeServer server;
    ChildProcess coach;
    ASSERT_TRUE(coach.start(COACH, silenceLimitArgs(server, dir)));
    ASSERT_TRUE(server.receiveText(5000).has_value());

    std::vector<std::string> sent = {"(init l ok)"};
    ASSERT_TRUE(server.send(sent.back()));
    std::vector<std::string> commands;
    for (long cycle = 0; cycle < 40; ++cycle) {
        std::vector<std::string> burst = {recordedSeeGlobal(cycle)};
        if (cycle % 7 == 3) {
            burst.push_back("(hear " + std::to_string(cycle) + " (p \"KESTRO_base\" 9) \"w\")");
        }
        if (cycle == 20) {
            burst.push_back("(hear 20 referee foul_charge_r)");
        }
        burst.push_back("(think)");
        for (const std::string& m : burst) {
            ASSERT_TRUE(server.send(m));
            sent.push_back(m);
        }
        ASSERT_TRUE(waitDone(server, commands)) << "cycle " << cycle;
    }
    // Silence from here on.

    EXPECT_EQ(coach.waitExit(15000), 0);
    EXPECT_NE(coach.stdoutText().find("KESTRO_base coach: waited 1 seconds. server down??\n"
                                      "KESTRO_base coach: finished.\n"),
              std::string::npos)
        << coach.stdoutText();
    EXPECT_EQ(server.receiveText(200), std::nullopt) << "no goodbye to a server that is gone";

    const std::string trace = readFile(dir.file("KESTRO_base-coachMAT.log"));
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), '\n');
    EXPECT_EQ(recordedMessages(trace), sent);
    EXPECT_EQ(splitLines(trace).back(), "39 262144 T [MAT] CYCLE FINISHED");
}

// Datagrams from another host neither count as news from the server nor
// split its bursts: a stranger chattering every 50 ms through the silence
// cannot keep the coach waiting for a server that is gone, and nothing of it
// reaches the trace, not even a cycle mark.
TEST(CoachFaultsTest, AStrangerCannotHideASilentServer)
{
    TempDir dir;
    FakeServer server;
    ChildProcess coach;
    ASSERT_TRUE(coach.start(COACH, silenceLimitArgs(server, dir)));
    ASSERT_TRUE(server.receiveText(5000).has_value());
    const int coach_port = server.peerPort();
    Peer stranger("127.0.0.2");
    ASSERT_TRUE(stranger.ok());

    std::vector<std::string> sent = {"(init l ok)"};
    ASSERT_TRUE(server.send(sent.back()));
    std::vector<std::string> commands;
    for (long cycle = 0; cycle < 3; ++cycle) {
        // The stranger's datagram lands between the server's view and think.
        sent.push_back(recordedSeeGlobal(cycle));
        ASSERT_TRUE(server.send(sent.back()));
        ASSERT_TRUE(stranger.send(coach_port, "(see_global 99 ((b) 0 0 0 0))"));
        sent.push_back("(think)");
        ASSERT_TRUE(server.send(sent.back()));
        ASSERT_TRUE(waitDone(server, commands)) << "cycle " << cycle;
    }

    // The server falls silent; the stranger does not. Four times the silence
    // limit is ample; a coach the stranger kept awake never ends.
    int status = -1;
    for (int turn = 0; turn < 80 && status == -1; ++turn) {
        ASSERT_TRUE(stranger.send(coach_port, "(think)"));
        if (!coach.running()) {
            status = coach.waitExit(1000);
        } else {
            ::usleep(50 * 1000);
        }
    }
    EXPECT_EQ(status, 0) << "still waiting after 4 s of a stranger's datagrams";
    if (status == -1) {
        coach.waitExit(0);
    }
    EXPECT_NE(coach.stdoutText().find("KESTRO_base coach: waited 1 seconds. server down??\n"), std::string::npos)
        << coach.stdoutText();

    const std::string trace = readFile(dir.file("KESTRO_base-coachMAT.log"));
    EXPECT_EQ(recordedMessages(trace), sent);
    // After the last think, only its decision, its answer and the mark that ends its burst.
    const std::vector<std::string> lines = splitLines(trace);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"2 262144 T (think)", "2 262144 T [MAT] ACTION START", "2 262144 S (done)",
                                        "2 262144 T [MAT] CYCLE FINISHED"}));
}

// A termination signal while a burst of datagrams is being read: the coach
// says goodbye, exits with status 1, and both logs are flushed whole: the
// trace holds complete records of messages the server sent, in order, and the
// debug log has a cycle line for every cycle those messages carried.
TEST(CoachFaultsTest, ATerminationSignalInABurstLeavesBothLogsComplete)
{
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE("signal " + std::to_string(sig));
        TempDir dir;
        FakeServer server;
        ChildProcess coach;
        ASSERT_TRUE(coach.start(COACH, serverArgs(server, {"--log_mat", "--debug", "--debug_system", "--log_dir",
                                                          dir.path()})));
        ASSERT_TRUE(server.receiveText(5000).has_value());
        std::vector<std::string> sent = {"(init l ok)", recordedSeeGlobal(0), "(think)"};
        for (const std::string& m : sent) {
            ASSERT_TRUE(server.send(m));
        }
        std::vector<std::string> commands;
        ASSERT_TRUE(waitDone(server, commands));

        for (long cycle = 1; cycle <= 1500; ++cycle) {
            const std::string hear = "(hear " + std::to_string(cycle) + " (p \"Opponent\" 4) \"wbV.dri\")";
            for (const std::string& m : {recordedSeeGlobal(cycle), hear}) {
                server.send(m);
                sent.push_back(m);
            }
        }
        ASSERT_TRUE(coach.sendSignal(sig));

        std::optional<std::string> last;
        while (auto text = server.receiveText(5000)) {
            last = text;
            if (*text == "(bye)") {
                break;
            }
        }
        EXPECT_EQ(last, std::optional<std::string>("(bye)"));
        EXPECT_EQ(coach.waitExit(10000), 1);
        EXPECT_FALSE(coach.killedBySignal());
        EXPECT_NE(coach.stderrText().find("Killed. Exiting...\n"), std::string::npos);

        const std::string trace = readFile(dir.file("KESTRO_base-coachMAT.log"));
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), '\n');
        const std::vector<std::string> traced = recordedMessages(trace);
        ASSERT_GE(traced.size(), 3u);
        EXPECT_TRUE(isSubsequence(traced, sent)) << "every traced message whole, in the order sent";

        // The cycles the traced messages carried, and the cycle lines of the debug log.
        std::set<long> traced_cycles;
        for (const std::string& m : traced) {
            long cycle = 0;
            if (std::sscanf(m.c_str(), "(see_global %ld", &cycle) == 1
                || std::sscanf(m.c_str(), "(hear %ld", &cycle) == 1) {
                if (cycle > 0) {  // the run starts at cycle 0 without a cycle line
                    traced_cycles.insert(cycle);
                }
            }
        }
        const std::string debug = readFile(dir.file("KESTRO_base-coach.log"));
        ASSERT_FALSE(debug.empty());
        EXPECT_EQ(debug.back(), '\n');
        std::set<long> logged_cycles;
        pelk::TraceRecord record;
        for (const std::string& line : splitLines(debug)) {
            long cycle = 0;
            if (record.parse(line) && record.kind() == 'T'
                && std::sscanf(record.text().c_str(), "CYCLE %ld-0 ", &cycle) == 1 && cycle > 0) {
                logged_cycles.insert(cycle);
            }
        }
        EXPECT_EQ(logged_cycles, traced_cycles);
    }
}

// A flood of 100,000 datagrams, a tenth of them larger than a full view or
// not text at all, paced so that the socket's queue never overflows: every
// think is answered by exactly one done, the peak memory does not grow with
// the flood, and the run ends normally.
TEST(CoachFaultsTest, AFloodOfDatagramsIsAnsweredThinkForThink)
{
    // The sanitizer build holds freed memory back for a while; keep that
    // hold small so the peak shows what the coach itself keeps.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan ? asan : "") + ":quarantine_size_mb=4";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);

    TempDir dir;
    FakeServer server;
    ChildProcess coach;
    ASSERT_TRUE(coach.start(COACH, serverArgs(server, {"--log_mat", "--log_dir", dir.path()})));
    ASSERT_TRUE(server.receiveText(5000).has_value());
    ASSERT_TRUE(server.send("(init l ok)"));

    std::mt19937 random(20260614);
    const auto junk = [&random](std::size_t length) {
        std::string bytes(length, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(random() % 256);
        }
        bytes[0] = 'x';  // never a keyword the coach acts on
        return bytes;
    };

    constexpr int BATCHES = 1000;
    constexpr int PER_BATCH = 100;  // the last two are the view and the think
    std::vector<std::string> commands;
    int thinks = 0;
    long early_peak = -1;
    for (int batch = 0; batch < BATCHES; ++batch) {
        const long cycle = batch;
        const std::string c = std::to_string(cycle);
        // One datagram longer than the coach reads whole, then the mix.
        ASSERT_TRUE(server.sendRaw(junk(9000)));
        for (int i = 1; i < PER_BATCH - 2; ++i) {
            switch (random() % 10) {
            case 0:
                ASSERT_TRUE(server.sendRaw(junk(1 + random() % 200)));
                break;
            case 1:
                ASSERT_TRUE(server.sendRaw(junk(1 + random() % 400) + '\0' + junk(10)));
                break;
            case 2:
                ASSERT_TRUE(server.send(recordedSeeGlobal(cycle)));
                break;
            case 3:
                ASSERT_TRUE(server.send("(hear " + c + " (p \"KESTRO_base\" 7) \"bAthvc\")"));
                break;
            case 4:
                ASSERT_TRUE(server.send("(hear " + c + " (p \"Opponent\" 3) \"wbV.dri\")"));
                break;
            case 5:
                ASSERT_TRUE(server.send("(hear " + c + " referee foul_charge_l)"));
                break;
            case 6:
                ASSERT_TRUE(server.send("(change_player_type " + std::to_string(2 + random() % 10) + ")"));
                break;
            case 7:
                ASSERT_TRUE(server.send("(hear " + c + " (p \"KESTRO_base\" 2) \"" + junk(1 + random() % 12).substr(1)
                                        + "\")"));
                break;
            case 8:
                ASSERT_TRUE(server.send("(see_global " + c + " ((b) 1 2 3 4) ((p \"A\" 99) 1 2 3 4 5 6) (("));
                break;
            default:
                ASSERT_TRUE(server.send("(error unknown_command)"));
                break;
            }
        }
        ASSERT_TRUE(server.send(recordedSeeGlobal(cycle)));
        ASSERT_TRUE(server.send("(think)"));
        ++thinks;
        ASSERT_TRUE(waitDone(server, commands)) << "batch " << batch;
        if (batch == BATCHES / 10) {
            early_peak = peakRssKb(coach.pid());
        }
    }
    const long final_peak = peakRssKb(coach.pid());

    ASSERT_TRUE(server.send("(hear " + std::to_string(BATCHES) + " referee time_over)"));
    EXPECT_EQ(coach.waitExit(10000), 0);
    while (auto text = server.receiveText(200)) {
        commands.push_back(*text);
    }
    int dones = 0;
    for (const std::string& command : commands) {
        dones += command == "(done)";
    }
    EXPECT_EQ(dones, thinks);
    EXPECT_EQ(commands.back(), "(bye)");
    ASSERT_GT(early_peak, 0);
    EXPECT_LE(final_peak, early_peak + 16 * 1024) << "peak kB after a tenth of the flood " << early_peak
                                                  << ", after all of it " << final_peak;
}

// The client follows the port of whoever on the server's host spoke last, so
// commands go to a third port once a datagram came from there; a datagram
// from another host (127.0.0.2) is dropped unread, so its time-over neither
// ends the run nor does its think get an answer.
TEST(CoachFaultsTest, DatagramsFromAnotherPortAreFollowedAndFromAnotherHostDropped)
{
    FakeServer server;
    ChildProcess coach;
    ASSERT_TRUE(coach.start(COACH, serverArgs(server)));
    ASSERT_TRUE(server.receiveText(5000).has_value());
    const int coach_port = server.peerPort();
    ASSERT_TRUE(server.send("(init l ok)"));
    ASSERT_TRUE(server.send(recordedSeeGlobal(0)));
    ASSERT_TRUE(server.send("(think)"));
    std::vector<std::string> commands;
    ASSERT_TRUE(waitDone(server, commands));
    EXPECT_EQ(server.lastLocalPort(), server.replyPort());

    Peer third("127.0.0.1");
    Peer stranger("127.0.0.2");
    ASSERT_TRUE(third.ok());
    ASSERT_TRUE(stranger.ok());

    // Commands the third port receives up to the first one equal to last
    // (the coach may also send logo tiles and the like before kick-off).
    const auto receivedUpTo = [&third](const std::string& last) {
        std::vector<std::string> texts;
        while (auto text = third.receiveText(5000)) {
            texts.push_back(*text);
            if (*text == last) {
                break;
            }
        }
        return texts;
    };

    ASSERT_TRUE(third.send(coach_port, recordedSeeGlobal(1)));
    ASSERT_TRUE(third.send(coach_port, "(think)"));
    std::vector<std::string> texts = receivedUpTo("(done)");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "(done)");

    ASSERT_TRUE(stranger.send(coach_port, "(hear 2 referee time_over)"));
    ASSERT_TRUE(stranger.send(coach_port, "(think)"));
    ASSERT_TRUE(third.send(coach_port, recordedSeeGlobal(2)));
    ASSERT_TRUE(third.send(coach_port, "(think)"));
    texts = receivedUpTo("(done)");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "(done)");
    while (auto text = third.receiveText(300)) {
        EXPECT_NE(*text, "(done)") << "one done for the one think taken";
        EXPECT_NE(*text, "(bye)") << "the stranger's time-over was not taken";
    }
    EXPECT_EQ(stranger.receiveText(100), std::nullopt);
    EXPECT_EQ(server.receiveText(100), std::nullopt) << "commands left the server's old port";
    EXPECT_TRUE(coach.running());

    ASSERT_TRUE(third.send(coach_port, "(hear 3 referee time_over)"));
    texts = receivedUpTo("(bye)");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "(bye)");
    EXPECT_EQ(coach.waitExit(5000), 0);
    EXPECT_EQ(stranger.receiveText(100), std::nullopt);
}

// A log directory that cannot take the logs the run would write stops the
// start with one line, before the server hears anything; a missing one is
// made, and the coach coaches into it.
TEST(CoachFaultsTest, AnUnusableLogDirectoryStopsTheStartAMissingOneIsMade)
{
    TempDir dir;
    {
        std::ofstream(dir.file("plain")) << "a file, not a directory\n";
    }
    std::vector<std::string> log_dirs = {dir.file("plain"), dir.file("plain/below")};
    if (::geteuid() != 0) {
        // The superuser writes into any directory; for others a read-only one is refused.
        ::mkdir(dir.file("read-only").c_str(), 0555);
        log_dirs.push_back(dir.file("read-only"));
    } else {
        // Not even the superuser can create files in sysfs.
        struct stat sys {};
        if (::stat("/sys", &sys) == 0 && S_ISDIR(sys.st_mode)) {
            log_dirs.push_back("/sys");
        }
    }
    const std::vector<std::string> logs = {"--log_mat", "--debug", "--debug_system", "--log_dir"};
    for (const std::string& log_dir : log_dirs) {
        SCOPED_TRACE(log_dir);
        FakeServer server;
        ChildProcess coach;
        std::vector<std::string> args = logs;
        args.push_back(log_dir);
        ASSERT_TRUE(coach.start(COACH, serverArgs(server, args)));
        EXPECT_EQ(coach.waitExit(5000), 2);
        const std::string err = coach.stderrText();
        const std::string line = "coach: ***ERROR*** cannot write into --log_dir [" + log_dir + "]: ";
        EXPECT_EQ(err.compare(0, line.size(), line), 0) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(server.receive(200).has_value()) << "nothing sent";
    }

    const std::string missing = dir.file("missing/logs");
    FakeServer server;
    ChildProcess coach;
    std::vector<std::string> args = logs;
    args.push_back(missing);
    ASSERT_TRUE(coach.start(COACH, serverArgs(server, args)));
    ASSERT_TRUE(server.receiveText(5000).has_value());
    ASSERT_TRUE(server.send("(init l ok)"));
    std::vector<std::string> commands;
    for (long cycle = 0; cycle < 5; ++cycle) {
        ASSERT_TRUE(server.send(recordedSeeGlobal(cycle)));
        ASSERT_TRUE(server.send("(think)"));
        EXPECT_TRUE(waitDone(server, commands)) << "cycle " << cycle;
    }
    ASSERT_TRUE(server.send("(hear 5 referee time_over)"));
    EXPECT_EQ(coach.waitExit(5000), 0);
    EXPECT_EQ(coach.stderrText(), "");
    EXPECT_NE(readFile(missing + "/KESTRO_base-coachMAT.log").find(recordedSeeGlobal(4)), std::string::npos)
        << "the trace holds the last view";
    EXPECT_FALSE(readFile(missing + "/KESTRO_base-coach.log").empty());
}

}  // namespace
