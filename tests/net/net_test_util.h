#ifndef TESTS_NET_NET_TEST_UTIL_H
#define TESTS_NET_NET_TEST_UTIL_H

#include <string>
#include <vector>

namespace pelk_test {

// zlib used directly, as the server does, to check the transport against
// an independent deflate/inflate: one sync-flushed zlib stream per message.
std::string zlibDeflate(const std::string& bytes, int level);
std::string zlibInflate(const std::string& bytes);

// One datagram the coach received in a recorded match with compression
// level 5 switched on part-way, with the text the coach traced for it.
struct RecordedDatagram {
    std::string bytes;  // as on the wire
    std::string text;   // the message as received, without its zero byte
    bool compressed;    // sent after the server's "(ok compression 5)"
};

// The first datagrams of that match (tests/data/net), in arrival order.
std::vector<RecordedDatagram> loadRecordedDatagrams();

// Waits at most timeout_ms for fd to become readable.
bool waitReadable(int fd, int timeout_ms);

}  // namespace pelk_test

#endif
