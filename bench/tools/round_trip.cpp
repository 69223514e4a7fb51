// A fake synchronous-mode server on loopback, for timing the coach's answer.
//
// It plays the messages of a recorded match to the real kestro_coach cycle by
// cycle: the handshake (answered to the coach's "(init", from a second port
// as the real server does), then for every cycle the recorded messages ending
// with "(think)", and it waits for the coach's "(done)" before the next cycle.
// The time from sending "(think)" to receiving "(done)" is taken per cycle.
// The limit is a bare UDP echo peer (a child process answering each datagram)
// driven by the same code, in blocks of cycles alternating with the coach. The coach's resident
// size is read from /proc/PID/status (VmRSS, VmHWM) along the match.
//
//   pelk_round_trip --coach BIN --trace FILE [--team NAME] [--coach-output FILE]
//                   [--pin S,P] [--gap-us N] [--samples FILE] [--coach-option OPT]...
//
// --coach-option passes OPT (one word, e.g. --type_inference=motion) to the
// coach after its connection options; --coach-output keeps what the coach
// printed (default /dev/null); --pin puts this server on processor S and the
// coach and the echo peer on P; --gap-us waits N µs before each "(think)" (so
// that the view is read before it); --samples writes one line per cycle: the
// cycle index, the coach's and the echo's time in nanoseconds.
//
// Prints the details, then rows of a Markdown table. Exit status 0 when both
// runs completed, 1 otherwise, 2 on bad arguments.

#include "pelk/trace/trace_reader.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Processors: the server on one, the coach and the echo peer on another, so
// that the two peers are placed alike; -1 leaves a process where it is.
int g_server_cpu = -1;
int g_peer_cpu = -1;
// A pause between a cycle's other messages and its "(think)", in µs; 0 sends
// them back to back as the server does.
int g_gap_us = 0;

void pinTo(int cpu)
{
    if (cpu < 0) {
        return;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (::sched_setaffinity(0, sizeof(set), &set) == -1) {
        std::perror("sched_setaffinity");
    }
}

std::int64_t nowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The recorded match as the server sent it.
struct Script {
    std::vector<std::string> startup;              // init reply, parameters, player types
    std::string eye_reply = "(ok eye on)";
    std::vector<std::vector<std::string>> cycles;  // each ends with "(think)"
    std::vector<std::string> tail;                 // from the end of the match on
};

bool loadScript(const std::string& path, Script& script)
{
    pelk::TraceReader trace;
    if (!trace.open(path)) {
        std::cerr << "cannot read the trace " << path << std::endl;
        return false;
    }
    std::vector<std::string> pending;
    bool in_startup = true;
    bool over = false;  // the referee ended the match: the coach leaves
    while (trace.next()) {
        if (!trace.isServerMessage()) {
            continue;
        }
        const std::string& msg = trace.text();
        if (in_startup
            && (startsWith(msg, "(init ") || startsWith(msg, "(server_param ") || startsWith(msg, "(player_param ")
                || startsWith(msg, "(player_type "))) {
            script.startup.push_back(msg);
            continue;
        }
        in_startup = false;
        if (startsWith(msg, "(ok eye ")) {
            script.eye_reply = msg;
            continue;
        }
        over = over || msg.find(" referee time_over)") != std::string::npos;
        pending.push_back(msg);
        if (msg == "(think)" && !over) {
            script.cycles.push_back(pending);
            pending.clear();
        }
    }
    script.tail = pending;
    if (script.startup.empty() || script.cycles.empty()) {
        std::cerr << "no handshake or no cycles in " << path << std::endl;
        return false;
    }
    return true;
}

int bindLoopback()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd == -1) {
        std::perror("socket");
        return -1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == -1) {
        std::perror("bind");
        ::close(fd);
        return -1;
    }
    return fd;
}

int localPort(int fd)
{
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == -1) {
        return -1;
    }
    return ntohs(addr.sin_port);
}

// One datagram: the text and its terminating zero byte, as the server sends.
bool sendText(int fd, const sockaddr_in& to, const std::string& text)
{
    const ssize_t n = ::sendto(fd, text.c_str(), text.size() + 1, 0, reinterpret_cast<const sockaddr*>(&to),
                               sizeof(to));
    return n == static_cast<ssize_t>(text.size() + 1);
}

// Waits at most timeout_ms for one datagram; its text up to the first zero byte.
bool receiveText(int fd, int timeout_ms, std::string& text, sockaddr_in* from = nullptr)
{
    pollfd pfd{fd, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, timeout_ms);
    if (ready <= 0) {
        return false;
    }
    char buffer[65536];
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    const ssize_t n =
        ::recvfrom(fd, buffer, sizeof(buffer) - 1, 0, reinterpret_cast<sockaddr*>(&addr), &len);
    if (n < 0) {
        return false;
    }
    buffer[n] = '\0';
    text.assign(buffer);
    if (from != nullptr) {
        *from = addr;
    }
    return true;
}

// The peer of one run: where the cycles go, and what ends a cycle.
struct Peer {
    int fd = -1;
    sockaddr_in addr{};
    const char* answer = "(done)";
};

// Plays one cycle; the think-to-answer time in ns, or -1 when no answer came
// in time. said_bye is set when the peer said goodbye instead.
std::int64_t playCycle(const Peer& peer, const std::vector<std::string>& messages, bool& said_bye)
{
    for (std::size_t i = 0; i + 1 < messages.size(); ++i) {
        sendText(peer.fd, peer.addr, messages[i]);
    }
    if (g_gap_us > 0) {
        ::usleep(static_cast<useconds_t>(g_gap_us));
    }
    const std::int64_t start = nowNs();
    sendText(peer.fd, peer.addr, messages.back());
    std::string reply;
    const std::int64_t deadline = start + 2000000000LL;
    while (true) {
        const std::int64_t left_ms = (deadline - nowNs()) / 1000000;
        if (left_ms <= 0 || !receiveText(peer.fd, static_cast<int>(left_ms), reply)) {
            return -1;
        }
        if (startsWith(reply, peer.answer)) {
            return nowNs() - start;
        }
        if (startsWith(reply, "(bye)")) {
            said_bye = true;
            return -1;
        }
    }
}

struct Memory {
    long rss_kb = -1;   // resident in all
    long anon_kb = -1;  // of which anonymous (heap, stack, data); the rest is mapped files (code)
    long hwm_kb = -1;   // the peak resident size so far
};

Memory readMemory(pid_t pid)
{
    Memory memory;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        long value = 0;
        if (std::sscanf(line.c_str(), "VmRSS: %ld", &value) == 1) {
            memory.rss_kb = value;
        } else if (std::sscanf(line.c_str(), "RssAnon: %ld", &value) == 1) {
            memory.anon_kb = value;
        } else if (std::sscanf(line.c_str(), "VmHWM: %ld", &value) == 1) {
            memory.hwm_kb = value;
        }
    }
    return memory;
}

struct Stats {
    std::size_t count = 0;
    double median_us = 0.0;
    double p99_us = 0.0;
    double mean_us = 0.0;
    double max_us = 0.0;
};

Stats summarize(std::vector<std::int64_t> ns)
{
    Stats s;
    if (ns.empty()) {
        return s;
    }
    std::sort(ns.begin(), ns.end());
    s.count = ns.size();
    s.median_us = static_cast<double>(ns[ns.size() / 2]) / 1000.0;
    const std::size_t p99 = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(ns.size()))) - 1;
    s.p99_us = static_cast<double>(ns[p99]) / 1000.0;
    double sum = 0.0;
    for (std::int64_t v : ns) {
        sum += static_cast<double>(v);
    }
    s.mean_us = sum / static_cast<double>(ns.size()) / 1000.0;
    s.max_us = static_cast<double>(ns.back()) / 1000.0;
    return s;
}

// A bare UDP echo: a child process answering each datagram with itself,
// until "(bye)". The peer's answer to a cycle is the echo of its "(think)".
struct EchoPeer {
    pid_t pid = -1;
    Peer peer;

    bool start()
    {
        int pipe_fds[2];
        if (::pipe(pipe_fds) == -1) {
            std::perror("pipe");
            return false;
        }
        pid = ::fork();
        if (pid == -1) {
            std::perror("fork");
            return false;
        }
        if (pid == 0) {
            ::close(pipe_fds[0]);
            pinTo(g_peer_cpu);
            serve(pipe_fds[1]);
        }
        ::close(pipe_fds[1]);
        int port = -1;
        const bool got_port = ::read(pipe_fds[0], &port, sizeof(port)) == static_cast<ssize_t>(sizeof(port));
        ::close(pipe_fds[0]);
        peer.fd = bindLoopback();
        peer.answer = "(think)";
        if (!got_port || port <= 0 || peer.fd == -1) {
            stop();
            return false;
        }
        peer.addr.sin_family = AF_INET;
        peer.addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        peer.addr.sin_port = htons(static_cast<std::uint16_t>(port));
        return true;
    }

    [[noreturn]] static void serve(int port_pipe)
    {
        const int fd = bindLoopback();
        const int port = fd == -1 ? -1 : localPort(fd);
        if (::write(port_pipe, &port, sizeof(port)) != static_cast<ssize_t>(sizeof(port)) || fd == -1) {
            ::_exit(1);
        }
        char buffer[65536];
        while (true) {
            sockaddr_in from{};
            socklen_t len = sizeof(from);
            const ssize_t n = ::recvfrom(fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                ::_exit(1);
            }
            ::sendto(fd, buffer, static_cast<std::size_t>(n), 0, reinterpret_cast<sockaddr*>(&from), len);
            if (n >= 5 && std::memcmp(buffer, "(bye)", 5) == 0) {
                ::_exit(0);
            }
        }
    }

    void stop()
    {
        if (pid <= 0) {
            return;
        }
        if (peer.fd != -1) {
            sendText(peer.fd, peer.addr, "(bye)");
        } else {
            ::kill(pid, SIGTERM);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        if (peer.fd != -1) {
            ::close(peer.fd);
            peer.fd = -1;
        }
    }
};

struct CoachRun {
    pid_t pid = -1;
    Memory handshake;
    Memory first;
    Memory middle;
    Memory last;
    long max_rss_kb = -1;
    std::vector<std::pair<std::size_t, Memory>> series;  // by cycle index, every 100 cycles
    std::size_t middle_cycle = 0;
    std::size_t cycles = 0;
};

void sampleMemory(std::size_t i, CoachRun& run)
{
    const bool first = i == 0;
    const bool middle = i == run.middle_cycle;
    const bool last = i + 1 == run.cycles;
    if (!first && !middle && !last && i % 100 != 0) {
        return;
    }
    const Memory m = readMemory(run.pid);
    run.max_rss_kb = std::max(run.max_rss_kb, m.rss_kb);
    run.series.emplace_back(i, m);
    if (first) {
        run.first = m;
    }
    if (middle) {
        run.middle = m;
    }
    if (last) {
        run.last = m;
    }
}

pid_t startCoach(const std::string& coach, const std::string& team, int port, const std::string& output,
                 const std::vector<std::string>& options)
{
    const pid_t pid = ::fork();
    if (pid != 0) {
        if (pid == -1) {
            std::perror("fork");
        }
        return pid;
    }
    pinTo(g_peer_cpu);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out != -1) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::close(out);
    }
    const std::string port_text = std::to_string(port);
    std::vector<const char*> argv = {coach.c_str(), "--team_name", team.c_str(), "--host", "127.0.0.1",
                                     "--port", port_text.c_str()};
    for (const std::string& option : options) {
        argv.push_back(option.c_str());
    }
    argv.push_back(nullptr);
    ::execv(coach.c_str(), const_cast<char* const*>(argv.data()));
    std::perror("execv");
    ::_exit(127);
}

// Ends the coach: it should leave by itself after the match; otherwise it is
// asked to stop. Returns its exit status, -1 when it had to be stopped.
int reapCoach(pid_t pid)
{
    const std::int64_t deadline = nowNs() + 3000000000LL;
    int status = 0;
    while (nowNs() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        ::usleep(10000);
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, &status, 0);
    return -1;
}

// The registration: the coach's "(init" on the listening port, the recorded
// answers from the session port, its "(eye on)" and the recorded reply.
bool handshake(const Script& script, int listen_fd, Peer& coach)
{
    std::string text;
    if (!receiveText(listen_fd, 5000, text, &coach.addr) || !startsWith(text, "(init ")) {
        std::cerr << "the coach did not register within 5 s" << std::endl;
        return false;
    }
    for (const std::string& msg : script.startup) {
        sendText(coach.fd, coach.addr, msg);
    }
    while (receiveText(coach.fd, 5000, text)) {
        if (startsWith(text, "(eye on)")) {
            sendText(coach.fd, coach.addr, script.eye_reply);
            return true;
        }
    }
    std::cerr << "the coach did not ask for the global view within 5 s" << std::endl;
    return false;
}

// Plays cycle i to one peer; appends its time. False when it went unanswered.
bool playTimed(const Peer& peer, const std::vector<std::string>& cycle, std::size_t i, const char* name,
               std::vector<std::int64_t>& times, bool& said_bye)
{
    const std::int64_t ns = playCycle(peer, cycle, said_bye);
    if (ns < 0) {
        std::cerr << name << ", cycle " << i << ": " << (said_bye ? "said goodbye" : "no answer within 2 s")
                  << std::endl;
        return false;
    }
    times.push_back(ns);
    return true;
}

// The whole match, played in blocks of cycles: a block to the coach, then the
// same block to the echo peer. Within a block each peer gets its cycles back
// to back, as in a match; the blocks alternate so that both see the same
// machine, whose load drifts.
const std::size_t kBlock = 50;

bool runMatch(const Script& script, const std::string& coach_path, const std::string& team,
              const std::string& output, const std::vector<std::string>& coach_options,
              std::vector<std::int64_t>& coach_times,
              std::vector<std::int64_t>& echo_times, CoachRun& run)
{
    EchoPeer echo;
    if (!echo.start()) {
        std::cerr << "the echo peer did not start" << std::endl;
        return false;
    }
    const int listen_fd = bindLoopback();
    Peer coach;
    coach.fd = bindLoopback();
    if (listen_fd == -1 || coach.fd == -1) {
        echo.stop();
        return false;
    }
    run.pid = startCoach(coach_path, team, localPort(listen_fd), output, coach_options);
    bool ok = run.pid != -1 && handshake(script, listen_fd, coach);
    if (ok) {
        run.handshake = readMemory(run.pid);
        run.cycles = script.cycles.size();
        run.middle_cycle = script.cycles.size() / 2;
        bool said_bye = false;
        for (std::size_t block = 0; block < script.cycles.size() && !said_bye; block += kBlock) {
            const std::size_t block_end = std::min(block + kBlock, script.cycles.size());
            for (std::size_t i = block; i < block_end && !said_bye; ++i) {
                ok = playTimed(coach, script.cycles[i], i, "coach", coach_times, said_bye) && ok;
                sampleMemory(i, run);
            }
            for (std::size_t i = block; i < block_end; ++i) {
                bool echo_bye = false;
                ok = playTimed(echo.peer, script.cycles[i], i, "echo", echo_times, echo_bye) && ok;
            }
        }
        run.last.hwm_kb = readMemory(run.pid).hwm_kb;
        for (const std::string& msg : script.tail) {
            sendText(coach.fd, coach.addr, msg);
        }
    }
    echo.stop();
    if (run.pid != -1) {
        const int status = reapCoach(run.pid);
        if (status != 0) {
            std::cerr << "the coach ended with status " << status << " (-1: stopped after the match)" << std::endl;
            ok = false;
        }
    }
    ::close(listen_fd);
    ::close(coach.fd);
    return ok;
}

std::string megabytes(long kb)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f MB", static_cast<double>(kb) / 1024.0);
    return text;
}

void printStats(const char* label, const Stats& s)
{
    std::printf("%-34s %6zu cycles  median %8.1f µs  p99 %8.1f µs  mean %8.1f µs  max %9.1f µs\n", label, s.count,
                s.median_us, s.p99_us, s.mean_us, s.max_us);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string coach;
    std::string trace;
    std::string team = "KESTRO_base";
    std::string output = "/dev/null";
    std::string samples_path;
    std::vector<std::string> coach_options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--coach") {
            coach = argv[i + 1];
        } else if (option == "--trace") {
            trace = argv[i + 1];
        } else if (option == "--team") {
            team = argv[i + 1];
        } else if (option == "--coach-output") {
            output = argv[i + 1];
        } else if (option == "--pin") {
            if (std::sscanf(argv[i + 1], "%d,%d", &g_server_cpu, &g_peer_cpu) != 2) {
                g_server_cpu = g_peer_cpu = -1;
            }
        } else if (option == "--gap-us") {
            g_gap_us = std::atoi(argv[i + 1]);
        } else if (option == "--samples") {
            samples_path = argv[i + 1];
        } else if (option == "--coach-option") {
            coach_options.emplace_back(argv[i + 1]);
        } else {
            std::cerr << "unknown option " << option << std::endl;
            return 2;
        }
    }
    if (coach.empty() || trace.empty() || argc % 2 == 0) {
        std::cerr << "usage: pelk_round_trip --coach BIN --trace FILE [--team NAME] [--coach-output FILE]"
                  << " [--pin S,P] [--gap-us N] [--samples FILE]" << std::endl;
        return 2;
    }
    ::signal(SIGPIPE, SIG_IGN);
    pinTo(g_server_cpu);

    Script script;
    if (!loadScript(trace, script)) {
        return 1;
    }

    std::vector<std::int64_t> echo_times;
    std::vector<std::int64_t> coach_times;
    CoachRun run;
    const bool ok = runMatch(script, coach, team, output, coach_options, coach_times, echo_times, run);

    if (!samples_path.empty()) {
        std::ofstream out(samples_path);
        for (std::size_t i = 0; i < coach_times.size() && i < echo_times.size(); ++i) {
            out << i << ' ' << coach_times[i] << ' ' << echo_times[i] << '\n';
        }
    }
    const Stats echo = summarize(echo_times);
    const Stats mine = summarize(coach_times);
    std::printf("round trip think -> done over %zu recorded cycles (%s)\n", script.cycles.size(), trace.c_str());
    printStats("kestro_coach", mine);
    printStats("bare UDP echo (same cycles)", echo);
    std::printf("coach resident size (VmRSS): handshake %ld kB, first cycle %ld kB, cycle %zu %ld kB, "
                "last cycle %ld kB; largest sampled %ld kB; peak (VmHWM) %ld kB\n",
                run.handshake.rss_kb, run.first.rss_kb, run.middle_cycle, run.middle.rss_kb, run.last.rss_kb,
                run.max_rss_kb, run.last.hwm_kb);
    std::printf("coach VmRSS / RssAnon along the match (cycle index: kB):");
    Memory shown;
    for (const auto& sample : run.series) {
        if (sample.second.rss_kb != shown.rss_kb || sample.second.anon_kb != shown.anon_kb) {
            std::printf(" %zu: %ld / %ld", sample.first, sample.second.rss_kb, sample.second.anon_kb);
            shown = sample.second;
        }
    }
    std::printf(" (changes only)\n");
    std::fflush(stdout);

    const double median_ratio = echo.median_us > 0 ? mine.median_us / echo.median_us : 0.0;
    const double p99_ratio = echo.p99_us > 0 ? mine.p99_us / echo.p99_us : 0.0;
    char row[512];
    std::snprintf(row, sizeof(row), "| round trip think → done, median (%zu cycles) | %.1f µs | bare UDP echo: %.1f µs "
                  "| %.2f× | ≤ 1.2× | %s |",
                  mine.count, mine.median_us, echo.median_us, median_ratio, median_ratio <= 1.2 ? "met" : "MISSED");
    std::cout << row << std::endl;
    std::snprintf(row, sizeof(row), "| round trip think → done, 99th percentile | %.1f µs | bare UDP echo: %.1f µs "
                  "| %.2f× | ≤ 1.5× | %s |",
                  mine.p99_us, echo.p99_us, p99_ratio, p99_ratio <= 1.5 ? "met" : "MISSED");
    std::cout << row << std::endl;
    // Code pages come in once as new paths run (the first heard player, say);
    // what must not grow is the anonymous part: heap, stack and data. A page
    // taken once early in the match (a buffer's first growth) is no growth
    // with the match: flat is nothing more over its second half.
    const long anon_growth_kb = run.last.anon_kb - run.first.anon_kb;
    const long anon_late_growth_kb = run.last.anon_kb - run.middle.anon_kb;
    const bool small = run.last.hwm_kb > 0 && run.last.hwm_kb < 10 * 1024;
    const bool flat = run.first.anon_kb > 0 && anon_late_growth_kb <= 0;
    std::snprintf(row, sizeof(row), "| coach resident size in a live match (VmRSS): first / middle / last cycle, "
                  "peak (VmHWM) | %s / %s / %s, peak %s | | | < 10 MB | %s |",
                  megabytes(run.first.rss_kb).c_str(), megabytes(run.middle.rss_kb).c_str(),
                  megabytes(run.last.rss_kb).c_str(), megabytes(run.last.hwm_kb).c_str(), small ? "met" : "MISSED");
    std::cout << row << std::endl;
    std::snprintf(row, sizeof(row), "| coach heap and stack (RssAnon): first / middle / last cycle | %ld / %ld / %ld kB "
                  "| growth first → last: %+ld kB, middle → last: %+ld kB | | flat over the second half | %s |",
                  run.first.anon_kb, run.middle.anon_kb, run.last.anon_kb, anon_growth_kb, anon_late_growth_kb,
                  flat ? "met" : "MISSED");
    std::cout << row << std::endl;
    return ok ? 0 : 1;
}
