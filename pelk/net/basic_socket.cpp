/*
 * Opens, binds, addresses and closes one IPv4 socket, whose descriptor and destination serve the
 * sending and receiving of derived classes. The type chosen in open is kept beside the destination
 * and narrows the name resolution in setAddr, so open comes first. A failed bind or resolution
 * goes through close, which drops the descriptor, while the text in M_error stays for the caller.
 */
#include "pelk/net/basic_socket.h"

#include "pelk/net/addr_impl.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace pelk {

BasicSocket::BasicSocket()
    : M_fd(-1)
    , M_addr(new AddrImpl())
{
}

BasicSocket::~BasicSocket()
{
    close();
}

bool BasicSocket::open(int type)
{
    int sock_type = 0;
    switch (type) {
    case DATAGRAM_TYPE:
        sock_type = SOCK_DGRAM;
        break;
    case STREAM_TYPE:
        sock_type = SOCK_STREAM;
        break;
    default:
        M_error = "unknown socket type";
        return false;
    }
    M_addr->M_socket_type = sock_type;

    // Close-on-exec is set atomically with the socket itself.
    M_fd = ::socket(AF_INET, sock_type | SOCK_CLOEXEC, 0);
    if (M_fd == -1) {
        M_error = std::string("cannot open a socket: ") + std::strerror(errno);
        return false;
    }
    M_error.clear();
    return true;
}

bool BasicSocket::bind(int port)
{
    // An unopened socket fails here without touching M_error, so the text left by a failed open
    // survives.
    if (M_fd == -1) {
        return false;
    }
    sockaddr_in local;
    std::memset(&local, 0, sizeof(local));
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(M_fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) < 0) {
        // The text is built before close(), which may overwrite errno.
        M_error = std::string("cannot bind a socket: ") + std::strerror(errno);
        close();
        return false;
    }
    M_error.clear();
    return true;
}

bool BasicSocket::setAddr(const char* host, int port)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = M_addr->M_socket_type == -1 ? 0 : M_addr->M_socket_type;

    addrinfo* result = nullptr;
    const int code = ::getaddrinfo(host, nullptr, &hints, &result);
    if (code != 0 || result == nullptr) {
        M_error = code != 0 ? ::gai_strerror(code) : "no address";
        if (result != nullptr) {
            ::freeaddrinfo(result);
        }
        close();
        return false;
    }

    M_addr->clearDestination();
    M_addr->M_dest.sin_family = AF_INET;
    // The first address found is copied out before the list is freed; the port comes from the
    // argument, since getaddrinfo was given no service name.
    M_addr->M_dest.sin_addr = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr;
    M_addr->M_dest.sin_port = htons(static_cast<uint16_t>(port));
    ::freeaddrinfo(result);
    M_error.clear();
    return true;
}

int BasicSocket::setNonBlocking()
{
    // The current flags are read first because F_SETFL sets them as a group; passing O_NONBLOCK
    // alone would clear the others.
    const int flags = ::fcntl(M_fd, F_GETFL, 0);
    if (flags == -1) {
        return -1;
    }
    return ::fcntl(M_fd, F_SETFL, flags | O_NONBLOCK);
}

int BasicSocket::close()
{
    if (M_fd == -1) {
        return 0;
    }
    const int result = ::close(M_fd);
    // Marking the socket closed makes a second close, such as the destructor's, a no-op; the
    // system may by then have given the same number to another file.
    M_fd = -1;
    M_addr->clearDestination();
    return result;
}

int BasicSocket::destinationPort() const
{
    return ntohs(M_addr->M_dest.sin_port);
}

}  // namespace pelk
