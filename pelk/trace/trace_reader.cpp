/*
 * Reads a trace through zlib in blocks, cuts the blocks into lines and has each line parsed as a
 * record. M_begin and M_end mark the bytes of M_buffer not yet handed out, which carry over from
 * one call of next to the following.
 */
#include "pelk/trace/trace_reader.h"

#include <zlib.h>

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
            // Covers the end of the file and a read error alike; text gathered so far is still
            // returned as a line.
            if (n <= 0) {
                break;
            }
            M_begin = 0;
            M_end = static_cast<std::size_t>(n);
        }
        // Tells an empty line, which returns true, from the end of the file.
        read_any = true;
        const char* start = M_buffer + M_begin;
        const void* feed = std::memchr(start, '\n', M_end - M_begin);
        if (feed) {
            const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(feed) - start);
            M_line.append(start, length);
            // Steps over the line feed too: with "abc\ndef" buffered, length is 3 and the next
            // call starts at 4.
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
    M_is_record = M_record.parse(M_line);
    return true;
}

}  // namespace pelk
