#ifndef PELK_TRACE_TRACE_RECORD_H
#define PELK_TRACE_TRACE_RECORD_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace pelk {

// One record of a message trace, and the form every record takes: one line
//
//   CYCLE LEVEL KIND TEXT
//
// the game cycle it was written at, the level (always LEVEL in the message
// trace; the debug log writes its records in the same form with its own
// levels), a one-letter kind and the text, written as it is. The line feed
// ends the record and belongs to no text: a text read back never holds one,
// and one inside a text written would end its record there.
//
// The message trace's kinds: RECEIVED (a message from the server, or one of
// the marks the coach writes among them), HEADER (the first record: the
// program, library version, protocol and options in effect, see
// TraceHeader) and SENT (a command the coach sent).
//
// A plain value type. Reading outside text never fails hard: a line that is
// not a record is read as far as it goes and reported by parse's result.
class TraceRecord {
public:
    static constexpr std::int32_t LEVEL = 0x40000;  // written 262144
    static constexpr char RECEIVED = 'T';
    static constexpr char HEADER = 'H';
    static constexpr char SENT = 'S';

    // The marks, RECEIVED records of the coach's own. Every mark begins with
    // MARK, which no server message does.
    static constexpr char MARK[] = "[MAT]";
    // Ends the records of one burst of messages (of one turn of the loop).
    static constexpr char CYCLE_FINISHED[] = "[MAT] CYCLE FINISHED";
    // The coach decides here; a replay decides at the same point.
    static constexpr char ACTION_START[] = "[MAT] ACTION START";

    // Appends the record line, line feed included, to out. text is taken
    // verbatim, length bytes of it (a line feed among them is not escaped).
    static void append(std::string& out, long cycle, std::int32_t level, char kind, const char* text,
                       std::size_t length);
    // Appends "CYCLE LEVEL KIND ", the start of a record whose text the
    // caller appends, line feed included.
    static void appendHead(std::string& out, long cycle, std::int32_t level, char kind);

    // Whether text is that mark. Whatever follows the mark's words is
    // ignored, as a replay has always read it.
    static bool matchesMark(const std::string& text, const char* mark);

    TraceRecord() = default;
    TraceRecord(long cycle, char kind, std::string text, std::int32_t level = LEVEL);

    // Appends this record's line (see append).
    void appendTo(std::string& out) const;

    // Reads one line, without its line feed. True for a record: a decimal
    // cycle, a decimal level, a one-character kind, each ended by a blank.
    // Otherwise false, with the fields read as far as they go: cycle -1 and
    // level 0 when their field is not a number, kind 0 when the third field
    // is not one character, text the whole line when it has fewer than four
    // fields. A blank at the very start of a line does not end a field.
    bool parse(const std::string& line);

    long cycle() const { return M_cycle; }
    std::int32_t level() const { return M_level; }
    char kind() const { return M_kind; }
    const std::string& text() const { return M_text; }

    // A received message or a mark.
    bool isReceived() const { return M_kind == RECEIVED; }
    // A mark the coach wrote.
    bool isMark() const { return M_kind == RECEIVED && M_text.compare(0, sizeof(MARK) - 1, MARK) == 0; }
    // A message as the server sent it (received, not a mark).
    bool isServerMessage() const { return M_kind == RECEIVED && !isMark(); }

private:
    long M_cycle = -1;
    std::int32_t M_level = 0;
    char M_kind = 0;
    std::string M_text;
};

}  // namespace pelk

#endif
