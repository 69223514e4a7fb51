/*
 * Plays the server's side of a UDP exchange on the loopback address, with one socket for the
 * client's first contact and another for replies. receive() takes one datagram from either socket
 * and remembers the sender's port, and every send goes to that port. Something must therefore be
 * received before anything can be sent. Text is sent with a closing null byte, and the raw
 * variants send the bytes as given.
 */
#include "support/fake_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace pelk_test {

namespace {

// The IPv4 address ip:port; false when ip is not a dotted address.
bool makeAddress(const char* ip, int port, sockaddr_in* a)
{
    std::memset(a, 0, sizeof(*a));
    a->sin_family = AF_INET;
    a->sin_port = htons(static_cast<uint16_t>(port));
    return ::inet_pton(AF_INET, ip, &a->sin_addr) == 1;
}

// A datagram socket bound to ip at a system-chosen port; -1 on failure.
int bindUdp(const char* ip, int* port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd == -1) {
        return -1;
    }
    sockaddr_in a;
    socklen_t size = sizeof(a);
    // Port 0 lets the system choose a free port, and getsockname then reads back which one it was.
    if (!makeAddress(ip, 0, &a) || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        ::close(fd);
        return -1;
    }
    if (port != nullptr) {
        *port = ntohs(a.sin_port);
    }
    return fd;
}

}  // namespace

FakeServer::FakeServer()
{
    // A failed bind leaves -1 here, which the destructor and sendOn() check for.
    M_listen_fd = bindUdp("127.0.0.1", &M_listen_port);
    M_reply_fd = bindUdp("127.0.0.1", &M_reply_port);
}

FakeServer::~FakeServer()
{
    if (M_listen_fd != -1) {
        ::close(M_listen_fd);
    }
    if (M_reply_fd != -1) {
        ::close(M_reply_fd);
    }
}

std::optional<std::string> FakeServer::receive(int timeout_ms)
{
    if (!ok()) {
        return std::nullopt;
    }
    pollfd fds[2] = {{M_listen_fd, POLLIN, 0}, {M_reply_fd, POLLIN, 0}};
    // A timeout of 0 only looks, and a negative one waits without limit. An error from poll ends
    // like a timeout.
    if (::poll(fds, 2, timeout_ms) <= 0) {
        return std::nullopt;
    }
    // When both sockets are readable the listening one is served first, and the other's datagram
    // stays queued for the next call.
    for (const pollfd& p : fds) {
        if ((p.revents & POLLIN) == 0) {
            continue;
        }
        // Larger than any UDP payload over IPv4, so no datagram is cut short.
        std::vector<char> buffer(65536);
        sockaddr_in from;
        socklen_t size = sizeof(from);
        const ssize_t n = ::recvfrom(p.fd, buffer.data(), buffer.size(), 0,
                                     reinterpret_cast<sockaddr*>(&from), &size);
        if (n < 0) {
            return std::nullopt;
        }
        // The newest sender replaces the one before it, so replies follow a client that changes
        // its port.
        M_peer_port = ntohs(from.sin_port);
        M_last_local_port = (p.fd == M_listen_fd ? M_listen_port : M_reply_port);
        // Built from the byte count, so null bytes inside the datagram are kept.
        return std::string(buffer.data(), static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

std::optional<std::string> FakeServer::receiveText(int timeout_ms)
{
    std::optional<std::string> raw = receive(timeout_ms);
    if (raw) {
        // Cuts at the first null byte: "(init)" followed by a null becomes "(init)". Text without
        // one is returned whole.
        const std::string::size_type end = raw->find('\0');
        if (end != std::string::npos) {
            raw->resize(end);
        }
    }
    return raw;
}

int FakeServer::drain()
{
    int count = 0;
    // Discarded datagrams still update the peer port, because they pass through receive().
    while (receive(0)) {
        ++count;
    }
    return count;
}

bool FakeServer::sendOn(int fd, const std::string& bytes) const
{
    // The peer port is 0 until a first datagram has arrived.
    if (fd == -1 || M_peer_port == 0) {
        return false;
    }
    sockaddr_in to;
    makeAddress("127.0.0.1", M_peer_port, &to);
    const ssize_t n = ::sendto(fd, bytes.data(), bytes.size(), 0,
                               reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    return n == static_cast<ssize_t>(bytes.size());
}

bool FakeServer::send(const std::string& text)
{
    // The null is part of the datagram, so a text of 5 characters goes out as 6 bytes.
    return sendOn(M_reply_fd, text + '\0');
}

bool FakeServer::sendRaw(const std::string& bytes)
{
    return sendOn(M_reply_fd, bytes);
}

bool FakeServer::sendFromListenPort(const std::string& text)
{
    // The client sees this come from the port it first wrote to, not from the reply port.
    return sendOn(M_listen_fd, text + '\0');
}

bool FakeServer::sendFrom(const std::string& local_address, const std::string& text)
{
    return sendRawFrom(local_address, text + '\0');
}

bool FakeServer::sendRawFrom(const std::string& local_address, const std::string& bytes)
{
    // A new socket for each call gives the datagram its own source address and port. It still goes
    // to the remembered peer.
    const int fd = bindUdp(local_address.c_str(), nullptr);
    if (fd == -1) {
        return false;
    }
    const bool sent = sendOn(fd, bytes);
    ::close(fd);
    return sent;
}

}  // namespace pelk_test
