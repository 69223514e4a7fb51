#ifndef PELK_TRACE_LOGGER_H
#define PELK_TRACE_LOGGER_H

#include "pelk/common/game_time.h"
#include "pelk/trace/trace_record.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace pelk {

// Line-oriented diagnostic log. Every record is one line in the form of a
// TraceRecord, stamped with the cycle of the clock given to setLogFlag and
// with its level (a topic bit): "<cycle> <level> <kind> ..." where kind is
// T (text), m (message at a point), r, c, p, t, l (rectangle, circle, point,
// triangle, line); the message trace (matLog) writes its own kinds.
// A record is kept only when a file is open, a clock is set and its level
// shares a bit with the enabled flags; LEVEL_ANY passes whenever any level is
// on. Records are collected in memory and written in blocks: after a text
// record once the collection exceeds FLUSH_THRESHOLD characters, on flush(),
// and at destruction. Write errors are ignored; nothing is reported.
// Single-threaded. The clock is not owned and must outlive its use here.
class Logger {
public:
    static constexpr std::int32_t LEVEL_ANY = -1;  // all 32 bits
    static constexpr std::size_t FLUSH_THRESHOLD = 0x6000;
    static constexpr std::size_t TEXT_BUFFER_SIZE = 8192;  // formatted text keeps 8191 characters

    Logger();
    ~Logger();  // flushes and closes an open file
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Opens path for writing, truncating it. False leaves the logger closed.
    // A file already open is flushed and closed first.
    bool open(const std::string& path);
    bool isOpen() const { return M_fout != nullptr; }

    // Sets the stamping clock, then sets (on) or clears (off) the bits of level.
    void setLogFlag(const GameTime* time, std::int32_t level, bool on = true);
    std::int32_t flags() const { return M_flags; }

    // Text record from a printf format; the text is cut to 8191 characters.
    // Outside text must be passed as the argument of "%s", never as format.
    void addText(std::int32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Text record whose text is taken verbatim (no formatting, no length cut).
    void addRawText(std::int32_t level, const std::string& text);
    // The same with another record kind in place of T (the message trace's
    // header and commands sent, see TraceRecord).
    void addRawRecord(std::int32_t level, char kind, std::string_view text);

    // Shape and message records. The colour is a name (omitted when null) or
    // three components 0-255 written "#rrggbb". They never flush by themselves.
    void addMessage(std::int32_t level, double x, double y, const char* msg, const char* color = nullptr);
    void addMessage(std::int32_t level, double x, double y, const char* msg, int r, int g, int b);
    void addRect(std::int32_t level, double left, double top, double length, double width,
                 const char* color = nullptr);
    void addRect(std::int32_t level, double left, double top, double length, double width,
                 int r, int g, int b);
    void addCircle(std::int32_t level, double x, double y, double radius, const char* color = nullptr);
    void addCircle(std::int32_t level, double x, double y, double radius, int r, int g, int b);
    void addPoint(std::int32_t level, double x, double y, const char* color = nullptr);
    void addPoint(std::int32_t level, double x, double y, int r, int g, int b);
    void addTriangle(std::int32_t level, double x1, double y1, double x2, double y2, double x3,
                     double y3, const char* color = nullptr);
    void addTriangle(std::int32_t level, double x1, double y1, double x2, double y2, double x3,
                     double y3, int r, int g, int b);
    void addLine(std::int32_t level, double x1, double y1, double x2, double y2,
                 const char* color = nullptr);
    void addLine(std::int32_t level, double x1, double y1, double x2, double y2, int r, int g,
                 int b);

    // Writes "%% step <cycle>" and "%% debug [<text>]" straight to an open
    // file, bypassing the collection and the level filter.
    void writeStepHeader(long cycle, const char* text);

    // Writes the collection to an open file and empties it in any case.
    void flush();
    // Discards the collection unwritten.
    void clear() { M_str.clear(); }

private:
    bool accepts(std::int32_t level) const;
    // Appends the record and flushes past the threshold.
    void appendText(std::int32_t level, const char* text, std::size_t len, char kind = 'T');
    // Appends a shape record: its head, the fixed part formatted into
    // M_buffer, then the colour.
    void appendShape(std::int32_t level, char kind, const char* color);

    char M_buffer[TEXT_BUFFER_SIZE];
    std::string M_str;
    const GameTime* M_time;
    std::FILE* M_fout;
    std::int32_t M_flags;
};

// The debug log and the message trace, flushed and closed at exit.
// The topics of the debug log, each switched on by the coach option of the
// same name.
namespace debug_level {
constexpr std::int32_t SYSTEM = 0x1;  // the agent: commands sent and the server's replies
constexpr std::int32_t SENSOR = 0x2;  // hearing and say messages
constexpr std::int32_t WORLD = 0x4;   // the world model: heard memory, the opponent type analysis
constexpr std::int32_t ACTION = 0x8;  // the coach's decisions and their reasons
}  // namespace debug_level

// The one level of the message trace (TraceRecord::LEVEL).
constexpr std::int32_t MAT_LOG_LEVEL = TraceRecord::LEVEL;

extern Logger debugLog;
extern Logger matLog;

}  // namespace pelk

#endif
