#include "pelk/net/basic_client.h"

#include "pelk/net/client_handler.h"
#include "pelk/net/gz_compressor.h"
#include "pelk/net/gz_decompressor.h"
#include "pelk/net/udp_socket.h"

#include <sys/select.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>

namespace pelk {

namespace {

// The signal of a pending stop request, 0 if none. Written by signal handlers.
volatile std::sig_atomic_t g_stop_signal = 0;

}  // namespace

BasicClient::BasicClient() = default;

BasicClient::~BasicClient() = default;

void BasicClient::requestStop(int signal_number)
{
    g_stop_signal = signal_number;
}

int BasicClient::stopRequested()
{
    return g_stop_signal;
}

void BasicClient::clearStopRequest()
{
    g_stop_signal = 0;
}

int BasicClient::socketFd() const
{
    return M_socket ? M_socket->fd() : -1;
}

bool BasicClient::connectTo(const char* host, int port, int interval_msec)
{
    if (M_client_mode != ONLINE) {
        return false;
    }

    M_socket = std::make_shared<UDPSocket>(host, static_cast<std::uint16_t>(port));
    if (M_socket->fd() != -1) {
        M_connect_error.clear();
        M_server_alive = true;
        setIntervalMSec(interval_msec);
        return true;
    }

    M_connect_error = M_socket->error();
    M_server_alive = false;
    return false;
}

void BasicClient::setIntervalMSec(int interval_msec)
{
    if (interval_msec <= 0) {
        std::cerr << "***ERROR*** interval msec must be positive value. [" << interval_msec << "]"
                  << std::endl;
        return;
    }
    if (interval_msec < 10) {
        std::cerr << "***ERROR*** interval msec should be more than or equal 10. ["
                  << interval_msec << "]" << std::endl;
        return;
    }
    M_interval_msec = interval_msec;
}

int BasicClient::setCompressionLevel(int level)
{
    if (level < 0 || 9 < level) {
        std::cerr << "***ERROR*** unsupported compression level " << level << std::endl;
        return M_compression_level;
    }

    const int previous = M_compression_level;
    M_compression_level = level;
    if (level > 0) {
        M_compressor = std::make_shared<GZCompressor>(level);
        M_decompressor = std::make_shared<GZDecompressor>();
        M_decompressor->setOutputLimit(MAX_INFLATED_MESSAGE);
    } else {
        M_compressor.reset();
        M_decompressor.reset();
    }
    return previous;
}

int BasicClient::sendMessage(const char* text)
{
    if (M_client_mode != ONLINE) {
        return 1;
    }
    if (!M_socket) {
        return 0;
    }

    const int length = static_cast<int>(std::strlen(text)) + 1;  // with the zero byte
    if (M_compression_level > 0 && M_compressor) {
        M_compressor->compress(text, length, M_compressed_message);
        if (M_compressed_message.empty()) {
            return 0;
        }
        return M_socket->send(M_compressed_message.data(), M_compressed_message.size());
    }
    return M_socket->send(text, length);
}

int BasicClient::receiveMessage()
{
    if (!M_socket) {
        return 0;
    }

    // The datagram the wait has read comes first.
    int n = M_pending_length;
    M_pending_length = 0;
    if (n == 0) {
        n = M_socket->receive(M_buffer, MAX_MESSAGE);
    }
    if (n <= 0) {
        return n;
    }

    if (M_compression_level > 0 && M_decompressor) {
        M_decompressor->decompress(M_buffer, n, M_received_message);
        // The sender's text ends with a zero byte inside the stream.
        const std::string::size_type end = M_received_message.find('\0');
        if (end != std::string::npos) {
            M_received_message.resize(end);
        }
    } else {
        M_buffer[n] = '\0';
        M_received_message.assign(M_buffer);
    }
    return n;
}

bool BasicClient::openOfflineFile(const std::string& path)
{
    if (M_client_mode == ONLINE) {
        return false;
    }
    // A trace without a single line replays nothing: refused like a missing one.
    M_offline_pending = M_offline_trace.open(path) && nextReceivedLine();
    return M_offline_pending;
}

bool BasicClient::nextReceivedLine()
{
    // The trace's header and the commands the coach sent are records of
    // their own kind; only what was received is replayed.
    while (M_offline_trace.next()) {
        const char kind = M_offline_trace.kind();
        if (kind != TraceRecord::HEADER && kind != TraceRecord::SENT) {
            return true;
        }
    }
    return false;
}

bool BasicClient::readOfflineMessage()
{
    if (!M_offline_pending) {
        return false;
    }
    M_received_message = M_offline_trace.text();
    M_offline_pending = nextReceivedLine();
    return true;
}

void BasicClient::run(ClientHandler* agent)
{
    assert(agent != nullptr);

    if (agent->handleStart()) {
        if (M_client_mode == ONLINE) {
            runOnline(agent);
        } else {
            runOffline(agent);
        }
    }
    if (stopRequested()) {
        return;  // the caller runs the exit path
    }
    agent->handleExit();
}

void BasicClient::runOffline(ClientHandler* agent)
{
    // Like a live run, a replay ends where the agent said goodbye.
    while (M_server_alive && !stopRequested() && readOfflineMessage()) {
        if (TraceRecord::matchesMark(M_received_message, TraceRecord::CYCLE_FINISHED)) {
            continue;
        }
        agent->handleMessage();
    }
}

BasicClient::WaitResult BasicClient::waitForDatagram(std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    const int fd = socketFd();
    if (fd == -1) {
        return WaitResult::ERROR;
    }
    if (fd >= FD_SETSIZE) {
        // A read set cannot hold this descriptor.
        std::cerr << "select: " << std::strerror(EINVAL) << std::endl;
        return WaitResult::ERROR;
    }
    for (;;) {
        if (stopRequested()) {
            return WaitResult::STOP;
        }
        // A datagram already queued (the think right behind its view) is
        // taken at once: the wait would cost a system call of its own. The
        // socket drops those of strangers, which neither end the wait nor
        // count as news from the server.
        const int n = M_socket->receive(M_buffer, MAX_MESSAGE);
        if (n > 0) {
            M_pending_length = n;
            return WaitResult::DATAGRAM;
        }
        if (n < 0) {
            return WaitResult::ERROR;
        }
        const long long left_usec = std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count());
        timeval interval;
        interval.tv_sec = static_cast<time_t>(left_usec / 1000000);
        interval.tv_usec = static_cast<suseconds_t>(left_usec % 1000000);
        fd_set read_fds;
        FD_ZERO(&read_fds);
        FD_SET(fd, &read_fds);
        const int ret = ::select(fd + 1, &read_fds, nullptr, nullptr, &interval);
        if (ret < 0) {
            const int err = errno;
            if (err == EINTR) {
                continue;  // a signal is not a failure; the next turn checks for a stop
            }
            std::cerr << "select: " << std::strerror(err) << std::endl;
            return WaitResult::ERROR;
        }
        if (ret == 0) {
            return WaitResult::TIMEOUT;
        }
    }
}

void BasicClient::runOnline(ClientHandler* agent)
{
    using Clock = std::chrono::steady_clock;
    int timeout_count = 0;
    int waited_msec = 0;
    while (M_server_alive) {
        const WaitResult result = waitForDatagram(Clock::now() + std::chrono::milliseconds(M_interval_msec));
        switch (result) {
        case WaitResult::DATAGRAM:
            waited_msec = 0;
            agent->handleMessage();
            timeout_count = 0;
            break;
        case WaitResult::TIMEOUT:
            ++timeout_count;
            waited_msec += M_interval_msec;
            agent->handleTimeout(timeout_count, waited_msec);
            break;
        case WaitResult::STOP:
        case WaitResult::ERROR:
            return;
        }
    }
}

}  // namespace pelk
