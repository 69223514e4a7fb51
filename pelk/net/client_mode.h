#ifndef PELK_NET_CLIENT_MODE_H
#define PELK_NET_CLIENT_MODE_H

namespace pelk {

// Where the client's messages come from.
enum ClientMode {
    ONLINE = 1,       // a live server ("NET")
    OFFLINE_MAT = 2,  // replay of a message trace ("MAT")
    OFFLINE_RCG = 3,  // replay of a message trace that may be traced anew ("RCG")
};

}  // namespace pelk

#endif
