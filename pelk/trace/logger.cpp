/*
 * Collects diagnostic records as lines in one string and writes them to a file in blocks. The add
 * methods ask accepts before they touch the collection, and most format their fixed part into
 * M_buffer, from where it is copied into M_str. M_buffer is scratch space shared by these methods,
 * so its content counts only within one call. Nothing is kept until both open and setLogFlag have
 * been called, since a record needs a file, a clock and an enabled level.
 */
#include "pelk/trace/logger.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace pelk {

Logger debugLog;
Logger matLog;

namespace {

// Leaves about 8192 characters above the flush threshold of 24576, roughly one text of full
// length, so text records seldom make the string reallocate.
constexpr std::size_t RESERVED_SIZE = 32768;

// "#rrggbb"; components outside 0-255 are clamped so the colour stays well formed.
struct RgbText {
    char text[16];
    RgbText(int r, int g, int b)
    {
        // For example (300, -5, 16) gives "#ff0010"; unclamped, 300 would print as three hex
        // digits.
        std::snprintf(text, sizeof(text), "#%02x%02x%02x", std::clamp(r, 0, 255),
                      std::clamp(g, 0, 255), std::clamp(b, 0, 255));
    }
};

}  // namespace

Logger::Logger() : M_time(nullptr), M_fout(nullptr), M_flags(0)
{
    M_buffer[0] = '\0';
    M_str.reserve(RESERVED_SIZE);
}

Logger::~Logger()
{
    if (M_fout) {
        flush();
        std::fclose(M_fout);
        M_fout = nullptr;
    }
}

bool Logger::open(const std::string& path)
{
    // flush writes through M_fout, so it must run before the close. It also empties the
    // collection, so no old record reaches the new file.
    if (M_fout) {
        flush();
        std::fclose(M_fout);
        M_fout = nullptr;
    }
    M_fout = std::fopen(path.c_str(), "w");
    return M_fout != nullptr;
}

void Logger::setLogFlag(const GameTime* time, std::int32_t level, bool on)
{
    // The clock is replaced even when bits are cleared, so a call that only turns a level off must
    // still pass the clock in use.
    M_time = time;
    if (on) {
        M_flags |= level;
    } else {
        M_flags &= ~level;
    }
}

bool Logger::accepts(std::int32_t level) const
{
    // Testing M_time here lets appendText and appendShape dereference it unchecked.
    return M_fout && (level & M_flags) != 0 && M_time;
}

void Logger::addText(std::int32_t level, const char* format, ...)
{
    if (!accepts(level)) {
        return;
    }
    int n = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        n = std::vsnprintf(M_buffer, sizeof(M_buffer), format, args);
        va_end(args);
    }
    // A negative result means a formatting error; cast unchanged it would become a huge size and
    // stale buffer content would be logged.
    if (n < 0) {
        n = 0;
    }
    // vsnprintf returns the length the whole text needs, not the length stored: 10000 becomes 8191
    // here, 20 stays 20.
    const std::size_t len = std::min(static_cast<std::size_t>(n), sizeof(M_buffer) - 1);
    appendText(level, M_buffer, len);
}

void Logger::addRawText(std::int32_t level, const std::string& text)
{
    if (!accepts(level)) {
        return;
    }
    appendText(level, text.data(), text.size());
}

void Logger::addRawRecord(std::int32_t level, char kind, std::string_view text)
{
    if (!accepts(level)) {
        return;
    }
    appendText(level, text.data(), text.size(), kind);
}

void Logger::appendText(std::int32_t level, const char* text, std::size_t len, char kind)
{
    TraceRecord::append(M_str, M_time->cycle, level, kind, text, len);
    if (M_str.size() > FLUSH_THRESHOLD) {
        flush();
    }
}

void Logger::appendShape(std::int32_t level, char kind, const char* color)
{
    // The caller must have passed accepts and filled M_buffer with its numbers and a trailing
    // blank, which separates them from the colour.
    TraceRecord::appendHead(M_str, M_time->cycle, level, kind);
    M_str += M_buffer;
    if (color) {
        M_str += color;
    }
    M_str += '\n';
}

void Logger::addMessage(std::int32_t level, double x, double y, const char* msg, const char* color)
{
    if (!accepts(level)) {
        return;
    }
    TraceRecord::appendHead(M_str, M_time->cycle, level, 'm');
    // Only the coordinates go through M_buffer, so the message is not cut to its size. A record's
    // text reads like "12.5000 -3.0000 (c red) hello".
    std::snprintf(M_buffer, sizeof(M_buffer), "%.4f %.4f ", x, y);
    M_str += M_buffer;
    if (color) {
        M_str += "(c ";
        M_str += color;
        M_str += ") ";
    }
    if (msg) {
        M_str += msg;
    }
    M_str += '\n';
}

void Logger::addMessage(std::int32_t level, double x, double y, const char* msg, int r, int g, int b)
{
    // The temporary lives until the forwarded call returns, so the pointer to its text stays
    // valid. The other overloads with components rely on the same.
    addMessage(level, x, y, msg, RgbText(r, g, b).text);
}

void Logger::addRect(std::int32_t level, double left, double top, double length, double width,
                     const char* color)
{
    if (!accepts(level)) {
        return;
    }
    std::snprintf(M_buffer, sizeof(M_buffer), "%.4f %.4f %.4f %.4f ", left, top, length, width);
    appendShape(level, 'r', color);
}

void Logger::addRect(std::int32_t level, double left, double top, double length, double width,
                     int r, int g, int b)
{
    addRect(level, left, top, length, width, RgbText(r, g, b).text);
}

void Logger::addCircle(std::int32_t level, double x, double y, double radius, const char* color)
{
    if (!accepts(level)) {
        return;
    }
    std::snprintf(M_buffer, sizeof(M_buffer), "%.4f %.4f %.4f ", x, y, radius);
    appendShape(level, 'c', color);
}

void Logger::addCircle(std::int32_t level, double x, double y, double radius, int r, int g, int b)
{
    addCircle(level, x, y, radius, RgbText(r, g, b).text);
}

void Logger::addPoint(std::int32_t level, double x, double y, const char* color)
{
    if (!accepts(level)) {
        return;
    }
    std::snprintf(M_buffer, sizeof(M_buffer), "%.4f %.4f ", x, y);
    appendShape(level, 'p', color);
}

void Logger::addPoint(std::int32_t level, double x, double y, int r, int g, int b)
{
    addPoint(level, x, y, RgbText(r, g, b).text);
}

void Logger::addTriangle(std::int32_t level, double x1, double y1, double x2, double y2, double x3,
                         double y3, const char* color)
{
    if (!accepts(level)) {
        return;
    }
    std::snprintf(M_buffer, sizeof(M_buffer), "%.4f %.4f %.4f %.4f %.4f %.4f ", x1, y1, x2, y2, x3, y3);
    appendShape(level, 't', color);
}

void Logger::addTriangle(std::int32_t level, double x1, double y1, double x2, double y2, double x3,
                         double y3, int r, int g, int b)
{
    addTriangle(level, x1, y1, x2, y2, x3, y3, RgbText(r, g, b).text);
}

void Logger::addLine(std::int32_t level, double x1, double y1, double x2, double y2,
                     const char* color)
{
    if (!accepts(level)) {
        return;
    }
    std::snprintf(M_buffer, sizeof(M_buffer), "%.4f %.4f %.4f %.4f ", x1, y1, x2, y2);
    appendShape(level, 'l', color);
}

void Logger::addLine(std::int32_t level, double x1, double y1, double x2, double y2, int r, int g,
                     int b)
{
    addLine(level, x1, y1, x2, y2, RgbText(r, g, b).text);
}

void Logger::writeStepHeader(long cycle, const char* text)
{
    if (!M_fout) {
        return;
    }
    // Records collected but not yet flushed land after this header, so call flush first when they
    // belong before it.
    std::fprintf(M_fout, "%%%% step %ld\n", cycle);
    std::fputs("%% debug [", M_fout);
    if (text) {
        std::fputs(text, M_fout);
    }
    std::fputs("]\n", M_fout);
}

void Logger::flush()
{
    if (M_fout && !M_str.empty()) {
        std::fwrite(M_str.data(), 1, M_str.size(), M_fout);
        std::fflush(M_fout);
    }
    M_str.clear();
}

}  // namespace pelk
