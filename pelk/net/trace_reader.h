#ifndef PELK_NET_TRACE_READER_H
#define PELK_NET_TRACE_READER_H

#include <cstddef>
#include <string>

namespace pelk {

// Reads a message trace one line at a time: "CYCLE 262144 T TEXT", TEXT being
// a received message or a "[MAT]" mark; other kinds of line carry another
// letter in place of the T. Plain and gzip-compressed files alike. Holds one
// line at a time, so a long trace costs no more memory than a short one.
// Owns its file; not copyable. Single-threaded.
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
    // had one, the cycle of its first field (-1 when not a number), the letter
    // of its third field (0 when the line has fewer fields) and the text after
    // the third field (the whole line when it has fewer fields).
    const std::string& line() const { return M_line; }
    bool endedWithLineFeed() const { return M_line_feed; }
    long cycle() const { return M_cycle; }
    char kind() const { return M_kind; }
    const std::string& text() const { return M_text; }

    // A received message or a "[MAT]" mark.
    bool isReceived() const { return M_kind == 'T'; }
    // A message as the server sent it (received, not a mark).
    bool isServerMessage() const { return M_kind == 'T' && M_text.compare(0, 5, "[MAT]") != 0; }

private:
    void split();

    void* M_file = nullptr;  // gzFile
    char M_buffer[65536];
    std::size_t M_begin = 0;  // unread part of M_buffer
    std::size_t M_end = 0;
    std::string M_line;
    std::string M_text;
    bool M_line_feed = false;
    long M_cycle = -1;
    char M_kind = 0;
};

}  // namespace pelk

#endif
