#ifndef PELK_NET_CLIENT_HANDLER_H
#define PELK_NET_CLIENT_HANDLER_H

namespace pelk {

// What the client loop drives. BasicClient::run calls handleStart once, then
// handleMessage / handleTimeout any number of times, then handleExit once.
// The handler does not own its client.
class ClientHandler {
public:
    ClientHandler() = default;
    virtual ~ClientHandler() = default;
    ClientHandler(const ClientHandler&) = delete;
    ClientHandler& operator=(const ClientHandler&) = delete;

    // Connects (or opens the offline source) and registers; false ends the loop.
    virtual bool handleStart() = 0;
    // Input is ready (online) or a replay line was taken (offline).
    virtual void handleMessage() = 0;
    // The client's wait expired; waited_msec is the time since the last datagram.
    virtual void handleTimeout(int timeout_count, int waited_msec) = 0;
    // Called once when the loop ends.
    virtual void handleExit() = 0;
};

}  // namespace pelk

#endif
