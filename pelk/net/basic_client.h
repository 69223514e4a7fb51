#ifndef PELK_NET_BASIC_CLIENT_H
#define PELK_NET_BASIC_CLIENT_H

#include "pelk/net/client_mode.h"
#include "pelk/trace/trace_reader.h"

#include <chrono>
#include <memory>
#include <string>

namespace pelk {

class ClientHandler;
class UDPSocket;
class GZCompressor;
class GZDecompressor;

// The transport and the program's only event loop. Online it owns a
// non-blocking UDP socket, waits in one place for a datagram from the server
// at most M_interval_msec per turn (the wait reads that datagram; those of
// other hosts are dropped by the socket) and calls the agent; offline it
// replays the lines of a message trace.
// It knows nothing of the protocol and does not own the agent.
//
// Stopping on a signal: a termination-signal handler calls requestStop(sig),
// which only records the signal (async-signal-safe). The loop checks the
// record at every turn and after a wait interrupted by a signal (EINTR is
// not a failure); when a stop was requested, run() returns WITHOUT calling
// the agent's handleExit, and the caller runs its own exit path.
class BasicClient {
public:
    // The largest datagram read whole; a longer one is cut to this size.
    static constexpr int MAX_MESSAGE = 8192;
    // The largest inflated message kept; the rest of a longer one is dropped.
    static constexpr int MAX_INFLATED_MESSAGE = 65536;

    BasicClient();
    virtual ~BasicClient();
    BasicClient(const BasicClient&) = delete;
    BasicClient& operator=(const BasicClient&) = delete;

    // Online only: creates the socket towards host:port. False when the
    // socket cannot be used (connectError() says why; nothing is printed);
    // the server is then not alive.
    bool connectTo(const char* host, int port, int interval_msec);
    // Why the last connectTo failed (the resolver's or the system's words);
    // empty after a success.
    const std::string& connectError() const { return M_connect_error; }

    // Runs until the agent marks the server not alive (or the replay runs out),
    // then calls the agent's handleExit. Returns at once, without handleExit,
    // once a stop has been requested (see requestStop).
    void run(ClientHandler* agent);

    // Records signal_number as a stop request; safe to call from a signal handler.
    static void requestStop(int signal_number);
    // The signal recorded by requestStop, 0 if none.
    static int stopRequested();
    // Forgets a recorded stop request.
    static void clearStopRequest();

    void setServerAlive(bool alive) { M_server_alive = alive; }
    bool isServerAlive() const { return M_server_alive; }
    void setClientMode(ClientMode mode) { M_client_mode = mode; }
    ClientMode clientMode() const { return M_client_mode; }

    // The wait limit of one loop turn, in milliseconds. Values below 10 are
    // reported and refused; the previous value is kept.
    void setIntervalMSec(int interval_msec);
    int intervalMSec() const { return M_interval_msec; }
    // Levels 0 (off) to 9; compression applies to both directions and each
    // message is a zlib stream of its own. Returns the previous level; a
    // level outside 0..9 is reported, changes nothing and returns the current one.
    int setCompressionLevel(int level);
    int compressionLevel() const { return M_compression_level; }

    // Sends text plus its terminating zero byte as one datagram; returns the
    // byte count sent, 0 or -1 on failure, 1 offline without sending.
    int sendMessage(const char* text);
    // Reads one waiting datagram (cut to MAX_MESSAGE bytes); returns its
    // length, 0 when none, -1 on error. The message is its text up to the
    // first zero byte; with compression on, its inflated text (at most
    // MAX_INFLATED_MESSAGE bytes), up to the first zero byte.
    int receiveMessage();
    // The text of the last datagram or replay line.
    const char* message() const { return M_received_message.c_str(); }
    const std::string& messageString() const { return M_received_message; }

    // Offline only: opens a trace (plain or gzip-compressed), read one line
    // at a time; false when the file cannot be read or holds nothing.
    bool openOfflineFile(const std::string& path);
    // Takes the text of the trace's next record into message(): every record
    // but the header and the commands sent, as TraceReader reads it (a line
    // that is no whole record as far as it goes), never inflated.
    bool readOfflineMessage();

    // The socket's descriptor, -1 without a usable socket.
    int socketFd() const;

private:
    // What ended a wait: a datagram from the server (read, and kept for the
    // next receiveMessage), the deadline, a stop request, or an error (reported).
    enum class WaitResult { DATAGRAM, TIMEOUT, STOP, ERROR };
    // Online: waits until the deadline for a datagram from the server's host.
    WaitResult waitForDatagram(std::chrono::steady_clock::time_point deadline);

    // The two loops of run(); each also ends on a stop request.
    void runOnline(ClientHandler* agent);
    void runOffline(ClientHandler* agent);

    bool nextReceivedLine();

    TraceReader M_offline_trace;
    bool M_offline_pending = false;  // M_offline_trace holds a line not yet handed out
    ClientMode M_client_mode = ONLINE;
    std::shared_ptr<UDPSocket> M_socket;
    std::string M_connect_error;
    bool M_server_alive = false;
    int M_interval_msec = 10;
    char M_buffer[MAX_MESSAGE + 1] = {};
    int M_pending_length = 0;  // a datagram read by the wait, not yet taken by receiveMessage
    std::shared_ptr<GZCompressor> M_compressor;
    std::shared_ptr<GZDecompressor> M_decompressor;
    int M_compression_level = 0;
    std::string M_compressed_message;
    std::string M_received_message;
};

}  // namespace pelk

#endif
