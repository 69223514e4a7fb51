#ifndef PELK_TRACE_TRACE_READER_H
#define PELK_TRACE_TRACE_READER_H

#include "pelk/trace/trace_record.h"

#include <cstddef>
#include <string>

namespace pelk {

// Reads a message trace one record at a time (see TraceRecord), plain and
// gzip-compressed files alike. Holds one line at a time, so a long trace
// costs no more memory than a short one. Owns its file; not copyable.
// Single-threaded.
class TraceReader {
public:
    TraceReader() = default;
    ~TraceReader();
    TraceReader(const TraceReader&) = delete;
    TraceReader& operator=(const TraceReader&) = delete;

    // Opens path (closing any file open before); false when it cannot be read.
    bool open(const std::string& path);

    // Reads the next line; false at the end of the file.
    bool next();

    // Of the line read last: the whole line without its line feed, whether it
    // had one (the last line of a trace cut short has none), and the record
    // read from it, as far as it is one (see TraceRecord::parse).
    const std::string& line() const { return M_line; }
    bool endedWithLineFeed() const { return M_line_feed; }
    const TraceRecord& record() const { return M_record; }
    // Whether the line is a whole record (TraceRecord::parse's result).
    bool isRecord() const { return M_is_record; }

    // The record's fields, for short.
    long cycle() const { return M_record.cycle(); }
    char kind() const { return M_record.kind(); }
    const std::string& text() const { return M_record.text(); }
    bool isReceived() const { return M_record.isReceived(); }
    bool isServerMessage() const { return M_record.isServerMessage(); }

private:
    void* M_file = nullptr;  // gzFile
    char M_buffer[65536];
    std::size_t M_begin = 0;  // unread part of M_buffer
    std::size_t M_end = 0;
    std::string M_line;
    bool M_line_feed = false;
    TraceRecord M_record;
    bool M_is_record = false;
};

}  // namespace pelk

#endif
