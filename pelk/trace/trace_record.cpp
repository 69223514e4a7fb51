/*
 * Turns trace records into single lines of text and reads such lines back. Writing goes from
 * append through appendHead, which sets the three leading fields, to the text and the closing line
 * feed. parse resets the object, splits the line at its first three blanks and converts the fields
 * one by one, so whatever could be read stays available through the accessors even when the result
 * is false.
 */
#include "pelk/trace/trace_record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace pelk {

namespace {

// The number a field holds, the whole field from start to end; false when
// it holds anything else.
bool readNumber(const std::string& line, std::string::size_type start, std::string::size_type end, long& value)
{
    const char* begin = line.c_str() + start;
    char* stop = nullptr;
    const long number = std::strtol(begin, &stop, 10);
    // strtol skips leading blanks, so an empty field makes it read into the next one; comparing
    // with the field's end refuses that as well as a partial number such as "12x".
    if (stop == begin || stop != line.c_str() + end) {
        return false;
    }
    value = number;
    return true;
}

}  // namespace

void TraceRecord::appendHead(std::string& out, long cycle, std::int32_t level, char kind)
{
    char head[64];
    // With a 64-bit long the head takes at most 20 + 11 + 1 characters and three blanks, 35 in
    // all, so it fits and n is its true length.
    const int n = std::snprintf(head, sizeof(head), "%ld %d %c ", cycle, static_cast<int>(level), kind);
    out.append(head, static_cast<std::size_t>(n));
}

void TraceRecord::append(std::string& out, long cycle, std::int32_t level, char kind, const char* text,
                         std::size_t length)
{
    appendHead(out, cycle, level, kind);
    out.append(text, length);
    out += '\n';
}

bool TraceRecord::matchesMark(const std::string& text, const char* mark)
{
    return text.compare(0, std::strlen(mark), mark) == 0;
}

TraceRecord::TraceRecord(long cycle, char kind, std::string text, std::int32_t level)
    : M_cycle(cycle), M_level(level), M_kind(kind), M_text(std::move(text))
{
}

void TraceRecord::appendTo(std::string& out) const
{
    append(out, M_cycle, M_level, M_kind, M_text.data(), M_text.size());
}

bool TraceRecord::parse(const std::string& line)
{
    // Clears what an earlier parse left, so a reused object never mixes two lines.
    M_cycle = -1;
    M_level = 0;
    M_kind = 0;
    // Three blank-ended fields before the text.
    const std::string::size_type first = line.find(' ', 1);
    // A missing blank passes npos on to the later positions, so testing third covers all three.
    const std::string::size_type second = first == std::string::npos ? first : line.find(' ', first + 1);
    const std::string::size_type third = second == std::string::npos ? second : line.find(' ', second + 1);
    if (third == std::string::npos) {
        M_text = line;
        return false;
    }
    M_text.assign(line, third + 1, std::string::npos);
    // In "120 262144 T x" the blanks are at 3, 10 and 12, so the kind is the single character at
    // 11.
    if (third == second + 2) {
        M_kind = line[second + 1];
    }
    long cycle = 0;
    const bool cycle_read = readNumber(line, 0, first, cycle);
    if (cycle_read) {
        M_cycle = cycle;
    }
    long level = 0;
    // Zero is refused because it stands for an unread level; the range test must come before the
    // narrowing cast below.
    const bool level_read = readNumber(line, first + 1, second, level) && level != 0 && level >= INT32_MIN
                            && level <= INT32_MAX;
    if (level_read) {
        M_level = static_cast<std::int32_t>(level);
    }
    return cycle_read && level_read && M_kind != 0;
}

}  // namespace pelk
