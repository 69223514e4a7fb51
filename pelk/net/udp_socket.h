#ifndef PELK_NET_UDP_SOCKET_H
#define PELK_NET_UDP_SOCKET_H

#include "pelk/net/basic_socket.h"

namespace pelk {

// A non-blocking IPv4 datagram socket. Each send is one datagram to the
// destination. Receiving accepts only datagrams from the destination's host
// and then follows the port they came from, so that later datagrams go to
// the port from which the peer last answered. A construction failure leaves
// the socket closed (fd() == -1); the constructors never throw.
class UDPSocket : public BasicSocket {
public:
    // Bound to a port chosen by the system, sending to host:port.
    UDPSocket(const char* host, int port);
    // Bound to the given local port, without destination.
    explicit UDPSocket(int port);

    // The byte count, or -1 (reported) when the datagram was not sent whole.
    int send(const char* data, std::size_t length) override;
    // The next datagram from the destination's host, of at most length
    // bytes (a longer one is cut); datagrams from other hosts waiting before
    // it are dropped. 0 when none waits, -1 on error.
    int receive(char* buffer, std::size_t length) override;
};

}  // namespace pelk

#endif
