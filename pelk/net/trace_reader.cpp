/*
 * Reads a trace line by line through zlib and cuts each line into a cycle, a one-character kind
 * and the text. next() serves lines from a block buffer, refills it when it is used up, and calls
 * split() on each line found. M_begin and M_end bound the unread part of the block and carry over
 * between calls.
 */
#include "pelk/net/trace_reader.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace pelk {

TraceReader::~TraceReader()
{
    if (M_file) {
        gzclose(static_cast<gzFile>(M_file));
    }
}

bool TraceReader::open(const std::string& path)
{
    if (M_file) {
        gzclose(static_cast<gzFile>(M_file));
    }
    // gzopen reads a file that is not compressed as it stands.
    M_file = gzopen(path.c_str(), "rb");
    // Bytes of a previous file left in the buffer are discarded, or they would be served as the
    // start of the new one.
    M_begin = 0;
    M_end = 0;
    return M_file != nullptr;
}

bool TraceReader::next()
{
    M_line.clear();
    M_line_feed = false;
    if (!M_file) {
        return false;
    }
    gzFile file = static_cast<gzFile>(M_file);
    bool read_any = false;
    for (;;) {
        if (M_begin == M_end) {
            const int n = gzread(file, M_buffer, sizeof(M_buffer));
            // End of file and a read error both end the loop; a last line without a line feed is
            // still returned, with M_line_feed false.
            if (n <= 0) {
                break;
            }
            M_begin = 0;
            M_end = static_cast<std::size_t>(n);
        }
        read_any = true;
        const char* start = M_buffer + M_begin;
        const void* feed = std::memchr(start, '\n', M_end - M_begin);
        if (feed) {
            const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(feed) - start);
            M_line.append(start, length);
            M_begin += length + 1;
            M_line_feed = true;
            break;
        }
        M_line.append(start, M_end - M_begin);
        M_begin = M_end;
    }
    if (!read_any) {
        return false;
    }
    split();
    return true;
}

void TraceReader::split()
{
    M_cycle = -1;
    M_kind = 0;
    // Three blank-separated fields before the text.
    const std::string::size_type first = M_line.find(' ', 1);
    // npos is passed on, so a line with too few blanks becomes text as a whole. In "12 0 R (x)"
    // the blanks are at 2, 4 and 6, which gives the kind 'R' and the text "(x)".
    const std::string::size_type second = first == std::string::npos ? first : M_line.find(' ', first + 1);
    const std::string::size_type third = second == std::string::npos ? second : M_line.find(' ', second + 1);
    if (third == std::string::npos) {
        M_text = M_line;
        return;
    }
    M_text.assign(M_line, third + 1, std::string::npos);
    if (third == second + 2) {
        M_kind = M_line[second + 1];
    }
    char* end = nullptr;
    const long cycle = std::strtol(M_line.c_str(), &end, 10);
    // The number must end exactly at the first blank; in "12x 0 R (x)" strtol stops at the 'x' and
    // the cycle stays -1.
    if (end == M_line.c_str() + first) {
        M_cycle = cycle;
    }
}

}  // namespace pelk
