#ifndef PELK_BENCH_BENCH_SUPPORT_H
#define PELK_BENCH_BENCH_SUPPORT_H

// Helpers shared by the in-process benchmarks: recorded messages, the
// server's handshake, silenced output and a count of heap allocations.

#include <cstddef>
#include <iosfwd>
#include <streambuf>
#include <string>
#include <vector>

namespace pelk_bench {

// The messages of a trace file ("CYCLE 262144 T MESSAGE" lines), without the
// prefix, in order; the "[MAT]" marker lines are left out. Empty (after a
// line on std::cerr) when the file cannot be read.
std::vector<std::string> loadTraceMessages(const std::string& path);

// Takes the server_param, player_param and player_type messages of a recorded
// handshake into the process-wide parameters, as the agent does. Returns the
// number of player types known afterwards.
int setUpHandshake(const std::string& trace_path);

// The cycle number after the keyword of a sensory message, -1 if none.
long messageCycle(const std::string& message);

// Heap allocations (operator new) made by this process so far.
std::size_t allocationCount();

// A sink that drops what it is given and counts the lines.
class LineCountingSink : public std::streambuf {
public:
    std::size_t lines() const { return M_lines; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    std::size_t M_lines = 0;
};

// While alive, std::cout and std::cerr write into one LineCountingSink.
class SilencedOutput {
public:
    SilencedOutput();
    ~SilencedOutput();
    SilencedOutput(const SilencedOutput&) = delete;
    SilencedOutput& operator=(const SilencedOutput&) = delete;

    std::size_t lines() const { return M_sink.lines(); }

private:
    LineCountingSink M_sink;
    std::streambuf* M_cout;
    std::streambuf* M_cerr;
};

}  // namespace pelk_bench

#endif
