/*
 * Replaces the global operator new and delete so that a benchmark can read the allocation counter
 * before and after a step and take the difference. It also turns recorded traces into message
 * lists, feeds a handshake into the process-wide parameter objects, and diverts the standard
 * streams into a counting sink. The handshake has to be loaded before code that relies on those
 * parameters runs.
 */
#include "bench_support.h"

#include "pelk/trace/trace_reader.h"

#include "pelk/param/player_param.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <new>

namespace {

// Constant-initialized, so allocations made by other static initializers are counted correctly.
// The total only grows; users compare two readings.
std::atomic<std::size_t> g_allocations{0};

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

// Every allocation of the benchmark process is counted; the array and
// nothrow forms end up here too.
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

// Memory comes from malloc in operator new, so both forms must release it with free, which needs
// no size.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace pelk_bench {

std::vector<std::string> loadTraceMessages(const std::string& path)
{
    std::vector<std::string> messages;
    pelk::TraceReader trace;
    if (!trace.open(path)) {
        std::cerr << "cannot read " << path << std::endl;
        return messages;
    }
    while (trace.next()) {
        if (trace.isServerMessage()) {
            messages.push_back(trace.text());
        }
    }
    return messages;
}

int setUpHandshake(const std::string& trace_path)
{
    const double version = 13.0;
    // Messages are applied in trace order, which matters: each player type is built from the
    // server parameters as they stand at that moment.
    for (const std::string& msg : loadTraceMessages(trace_path)) {
        if (startsWith(msg, "(server_param ")) {
            pelk::ServerParam::instance().parse(msg.c_str(), version);
            pelk::PlayerTypeSet::instance().rebuildDefaultType(pelk::ServerParam::instance());
        } else if (startsWith(msg, "(player_param ")) {
            pelk::PlayerParam::instance().parse(msg.c_str(), version);
        } else if (startsWith(msg, "(player_type ")) {
            pelk::PlayerTypeSet::instance().add(
                pelk::PlayerType(pelk::ServerParam::instance(), msg.c_str(), version));
        }
    }
    return static_cast<int>(pelk::PlayerTypeSet::instance().playerTypeMap().size());
}

long messageCycle(const std::string& message)
{
    const std::string::size_type blank = message.find(' ');
    if (blank == std::string::npos) {
        return -1;
    }
    char* end = nullptr;
    const long cycle = std::strtol(message.c_str() + blank + 1, &end, 10);
    // If strtol converts nothing, end stays at the start of the number. In "(see_global 12 ..."
    // the blank is at index 11 and parsing from index 12 gives 12.
    return end == message.c_str() + blank + 1 ? -1 : cycle;
}

std::size_t allocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}

LineCountingSink::int_type LineCountingSink::overflow(int_type c)
{
    if (c == '\n') {
        ++M_lines;
    }
    // not_eof keeps a passed end-of-file value from being returned as one, which the stream would
    // take for a failed write.
    return traits_type::not_eof(c);
}

std::streamsize LineCountingSink::xsputn(const char* s, std::streamsize n)
{
    for (std::streamsize i = 0; i < n; ++i) {
        if (s[i] == '\n') {
            ++M_lines;
        }
    }
    // Claiming all n characters keeps the stream in a good state although nothing is stored.
    return n;
}

SilencedOutput::SilencedOutput()
    : M_cout(std::cout.rdbuf(&M_sink)), M_cerr(std::cerr.rdbuf(&M_sink))
{
}

SilencedOutput::~SilencedOutput()
{
    // The old buffers go back before M_sink is destroyed, so the streams never point at a dead
    // sink. Nested objects must end in reverse order.
    std::cout.rdbuf(M_cout);
    std::cerr.rdbuf(M_cerr);
}

}  // namespace pelk_bench
