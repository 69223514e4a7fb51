/*
 * Sends and receives datagrams over the socket that the base class manages. Both constructors run
 * their set-up as a chain that stops at the first failure and closes the socket. The destination
 * is shared state: send() reads it, while receive() filters by its address and updates its port.
 */
#include "pelk/net/udp_socket.h"

#include "pelk/net/addr_impl.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace pelk {

UDPSocket::UDPSocket(const char* host, int port)
{
    if (open(DATAGRAM_TYPE) && bind(0) && setAddr(host, port) && setNonBlocking() != -1) {
        return;
    }
    close();
}

UDPSocket::UDPSocket(int port)
{
    if (open(DATAGRAM_TYPE) && bind(port) && setNonBlocking() != -1) {
        return;
    }
    close();
}

int UDPSocket::send(const char* data, std::size_t length)
{
    const sockaddr_in& dest = addr().M_dest;
    const ssize_t n = ::sendto(fd(), data, length, 0, reinterpret_cast<const sockaddr*>(&dest),
                               sizeof(dest));
    if (n < 0 || static_cast<std::size_t>(n) != length) {
        const int err = errno;
        std::cerr << "sendto: " << std::strerror(err) << std::endl;
        return -1;
    }
    return static_cast<int>(length);
}

int UDPSocket::receive(char* buffer, std::size_t length)
{
    sockaddr_in& dest = addr().M_dest;
    for (;;) {
        sockaddr_in from;
        std::memset(&from, 0, sizeof(from));
        socklen_t from_size = sizeof(from);
        const ssize_t n = ::recvfrom(fd(), buffer, length, 0, reinterpret_cast<sockaddr*>(&from), &from_size);
        if (n < 0) {
            const int err = errno;
            if (err == EAGAIN || err == EWOULDBLOCK) {
                // An empty queue is the normal outcome of a non-blocking read, not an error.
                return 0;
            }
            std::cerr << "recvfrom: " << std::strerror(err) << std::endl;
            return -1;
        }
        if (from.sin_addr.s_addr != dest.sin_addr.s_addr) {
            continue;  // not the server's: dropped, and the next one is read
        }
        if (from.sin_port != 0) {
            // The next send() uses this port: after sending to 6000 and hearing from 6001, the
            // next datagram goes to 6001.
            dest.sin_port = from.sin_port;
        }
        // An empty datagram also gives 0, which the caller cannot tell from an empty queue.
        return static_cast<int>(n);
    }
}

}  // namespace pelk
