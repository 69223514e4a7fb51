#ifndef PELK_NET_BASIC_SOCKET_H
#define PELK_NET_BASIC_SOCKET_H

#include <cstddef>
#include <memory>
#include <string>

namespace pelk {

struct AddrImpl;

// Base of the IPv4 sockets. Owns one descriptor (-1 while closed, closed by
// the destructor) and the destination address. A failure to open, bind or
// resolve is returned as false and kept, as text, in error() for the caller
// to report (a failed bind or name resolution also closes the socket); a
// failure to send or receive is reported on std::cerr and returned as -1.
class BasicSocket {
public:
    enum SocketType {
        DATAGRAM_TYPE = 0,
        STREAM_TYPE = 1,
    };

    virtual ~BasicSocket();
    BasicSocket(const BasicSocket&) = delete;
    BasicSocket& operator=(const BasicSocket&) = delete;

    // Opens a close-on-exec socket of the given type (0 datagram, 1 stream).
    bool open(int type);
    // Binds to the wildcard address and the given port (0: any port).
    bool bind(int port);
    // Resolves host (IPv4) and makes host:port the destination.
    bool setAddr(const char* host, int port);
    // Adds O_NONBLOCK to the descriptor; -1 on failure.
    int setNonBlocking();
    // Closes the descriptor and forgets the destination; 0 when already closed.
    int close();

    int fd() const { return M_fd; }
    // Why the last open, bind or name resolution failed; empty after success.
    const std::string& error() const { return M_error; }
    // The destination port in host byte order, 0 while unset.
    int destinationPort() const;

    // Sends one message to the destination; the byte count or -1.
    virtual int send(const char* data, std::size_t length) = 0;
    // Takes one waiting message; its length, 0 when nothing usable waits, -1 on error.
    virtual int receive(char* buffer, std::size_t length) = 0;

protected:
    BasicSocket();

    AddrImpl& addr() { return *M_addr; }
    const AddrImpl& addr() const { return *M_addr; }

private:
    int M_fd;
    std::unique_ptr<AddrImpl> M_addr;
    std::string M_error;
};

}  // namespace pelk

#endif
