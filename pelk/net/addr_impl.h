#ifndef PELK_NET_ADDR_IMPL_H
#define PELK_NET_ADDR_IMPL_H

#include <netinet/in.h>

#include <cstring>

namespace pelk {

// The private address state of a BasicSocket: where datagrams go, and the
// socket type used to resolve host names. Shared only by the socket classes.
struct AddrImpl {
    AddrImpl() { clearDestination(); }

    void clearDestination() { std::memset(&M_dest, 0, sizeof(M_dest)); }

    sockaddr_in M_dest;     // IPv4 destination, all zero while unset
    int M_socket_type = -1;  // SOCK_DGRAM or SOCK_STREAM once opened, -1 before
};

}  // namespace pelk

#endif
