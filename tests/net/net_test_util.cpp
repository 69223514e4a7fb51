/*
 * Gives the network tests zlib streams, recorded datagrams and a wait on a descriptor that do not
 * go through the transport under test. The recording comes from two files read in step: each line
 * of hex digits is paired with the next server message of the trace, so both files have to hold
 * the same messages in the same order.
 */
#include "net/net_test_util.h"

#include "pelk/trace/trace_reader.h"

#include <poll.h>
#include <zlib.h>

#include <cstring>
#include <fstream>

namespace pelk_test {

std::string zlibDeflate(const std::string& bytes, int level)
{
    z_stream s;
    std::memset(&s, 0, sizeof(s));
    if (deflateInit(&s, level) != Z_OK) {
        return std::string();
    }
    std::string out(deflateBound(&s, bytes.size()) + 64, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    // A sync flush brings the output to a byte boundary but leaves the stream open, so the bytes
    // carry no end mark.
    deflate(&s, Z_SYNC_FLUSH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

std::string zlibInflate(const std::string& bytes)
{
    z_stream s;
    std::memset(&s, 0, sizeof(s));
    if (inflateInit(&s) != Z_OK) {
        return std::string();
    }
    std::string out;
    char chunk[4096];
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    int result = Z_OK;
    // Without an end mark the loop stops when a call makes no progress and returns Z_BUF_ERROR.
    // 5000 bytes of text arrive as 4096, then 904, then nothing.
    do {
        s.next_out = reinterpret_cast<Bytef*>(chunk);
        s.avail_out = sizeof(chunk);
        result = inflate(&s, Z_SYNC_FLUSH);
        out.append(chunk, sizeof(chunk) - s.avail_out);
    } while (result == Z_OK);
    inflateEnd(&s);
    return out;
}

namespace {

std::string fromHex(const std::string& hex)
{
    std::string bytes;
    // Two digits make a byte: "0aff" gives 0x0a and 0xff. An odd last digit is dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

}  // namespace

std::vector<RecordedDatagram> loadRecordedDatagrams()
{
    std::vector<RecordedDatagram> result;
    std::ifstream hex_in(TEST_DATA_DIR "/net/compressed-datagrams-head.hex");
    pelk::TraceReader trace;
    trace.open(TEST_DATA_DIR "/net/compressed-coachMAT-head.log");
    std::string hex;
    bool compressed = false;
    while (std::getline(hex_in, hex)) {
        // The trace's next message from the server.
        std::string text;
        // If the trace runs out first, the datagram is still kept, with an empty text.
        while (trace.next()) {
            if (trace.isServerMessage()) {
                text = trace.text();
                break;
            }
        }
        // Stored before the flag changes, so the "ok" message itself counts as uncompressed.
        result.push_back(RecordedDatagram{fromHex(hex), text, compressed});
        if (text == "(ok compression 5)") {
            compressed = true;
        }
    }
    return result;
}

bool waitReadable(int fd, int timeout_ms)
{
    pollfd p = {fd, POLLIN, 0};
    // A timeout (0) and a failed poll (-1) both come out as false.
    return ::poll(&p, 1, timeout_ms) == 1 && (p.revents & POLLIN) != 0;
}

}  // namespace pelk_test
