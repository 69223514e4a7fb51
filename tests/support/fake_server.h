#ifndef TESTS_SUPPORT_FAKE_SERVER_H
#define TESTS_SUPPORT_FAKE_SERVER_H

#include <optional>
#include <string>
#include <vector>

namespace pelk_test {

// A stand-in for the simulator server on the loopback interface. It listens
// on 127.0.0.1 at a port chosen by the system (the port the coach is told)
// and answers from a second socket bound to another port, as the real server
// does, so a coach must follow the answer's port. Datagrams are received on
// either socket. All sockets are close-on-exec; failures return false /
// std::nullopt and never throw.
class FakeServer {
public:
    FakeServer();
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Both sockets are bound.
    bool ok() const { return M_listen_fd != -1 && M_reply_fd != -1; }
    // The listening ("coach") port and the port answers come from.
    int port() const { return M_listen_port; }
    int replyPort() const { return M_reply_port; }

    // The next datagram from either socket, raw (a terminating zero byte
    // included), or nullopt after timeout_ms without one.
    std::optional<std::string> receive(int timeout_ms);
    // The same, cut at the first zero byte.
    std::optional<std::string> receiveText(int timeout_ms);
    // Drops every datagram already waiting; the number dropped.
    int drain();

    // About the last datagram received: its sender's port (0 before any),
    // and the local port that took it (port() or replyPort()).
    int peerPort() const { return M_peer_port; }
    int lastLocalPort() const { return M_last_local_port; }
    // Sets the address answers go to, as if a datagram had come from it.
    void setPeerPort(int port) { M_peer_port = port; }

    // text plus a zero byte, from the reply port to the last sender.
    bool send(const std::string& text);
    // The bytes as given, from the reply port to the last sender.
    bool sendRaw(const std::string& bytes);
    // text plus a zero byte, from the listening port to the last sender.
    bool sendFromListenPort(const std::string& text);
    // text plus a zero byte from a socket bound to local_address (for
    // instance "127.0.0.2", another loopback host) to the last sender.
    bool sendFrom(const std::string& local_address, const std::string& text);
    // The bytes as given, from local_address (see sendFrom).
    bool sendRawFrom(const std::string& local_address, const std::string& bytes);

private:
    bool sendOn(int fd, const std::string& bytes) const;

    int M_listen_fd = -1;
    int M_reply_fd = -1;
    int M_listen_port = 0;
    int M_reply_port = 0;
    int M_peer_port = 0;
    int M_last_local_port = 0;
};

// One synchronous cycle: sends a view of cycle (goals and ball only) and
// "(think)", and reads until the coach's "(done)"; false when it never came.
inline bool playCycle(FakeServer& server, long cycle, int timeout_ms = 5000)
{
    server.send("(see_global " + std::to_string(cycle) + " ((g l) -52.5 0) ((g r) 52.5 0) ((b) 0 0 0 0))");
    server.send("(think)");
    while (auto text = server.receiveText(timeout_ms)) {
        if (*text == "(done)") {
            return true;
        }
    }
    return false;
}

// The options that point a coach program at server, followed by extra.
inline std::vector<std::string> serverArgs(const FakeServer& server, std::vector<std::string> extra = {})
{
    std::vector<std::string> args = {"--host", "127.0.0.1", "--port", std::to_string(server.port())};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

}  // namespace pelk_test

#endif
