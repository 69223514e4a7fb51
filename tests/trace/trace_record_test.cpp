#include "pelk/trace/trace_record.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using pelk::TraceRecord;

namespace {

std::string printable(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        out += c == '\0' ? std::string("\\0") : std::string(1, c);
    }
    return out;
}

}  // namespace

// Every kind of record is written as one line and read back whole: the
// message trace's three kinds, its marks, the debug log's own levels, an
// empty text, blanks and a zero byte inside a text.
TEST(TraceRecordTest, EveryKindIsWrittenAsOneLineAndReadBack)
{
    struct Case {
        TraceRecord record;
        std::string line;
    };
    const Case cases[] = {
        {{0, TraceRecord::HEADER, "kestro_coach pelk 3.0.1 protocol 13 --team_name=A%20B"},
         "0 262144 H kestro_coach pelk 3.0.1 protocol 13 --team_name=A%20B\n"},
        {{12, TraceRecord::RECEIVED, "(see_global 12 ((b) 0 0 0 0))"}, "12 262144 T (see_global 12 ((b) 0 0 0 0))\n"},
        {{12, TraceRecord::SENT, "(done)"}, "12 262144 S (done)\n"},
        {{12, TraceRecord::RECEIVED, TraceRecord::ACTION_START}, "12 262144 T [MAT] ACTION START\n"},
        {{12, TraceRecord::RECEIVED, TraceRecord::CYCLE_FINISHED}, "12 262144 T [MAT] CYCLE FINISHED\n"},
        {{3, TraceRecord::RECEIVED, "(hear 3 referee play_on) trailing blanks  "},
         "3 262144 T (hear 3 referee play_on) trailing blanks  \n"},
        {{3, TraceRecord::RECEIVED, std::string("(hear 3 \0 x)", 12)}, std::string("3 262144 T (hear 3 \0 x)\n", 24)},
        {{7, TraceRecord::SENT, ""}, "7 262144 S \n"},
        {{-1, 'T', "before the first message", 2}, "-1 2 T before the first message\n"},
        {{6000, 'r', "1.0000 2.0000 3.0000 4.0000 red", -1}, "6000 -1 r 1.0000 2.0000 3.0000 4.0000 red\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.line));
        std::string written;
        c.record.appendTo(written);
        EXPECT_EQ(written, c.line);

        // The static writer the logger uses writes the same bytes.
        std::string appended;
        TraceRecord::append(appended, c.record.cycle(), c.record.level(), c.record.kind(), c.record.text().data(),
                            c.record.text().size());
        EXPECT_EQ(appended, c.line);

        TraceRecord read;
        ASSERT_TRUE(read.parse(written.substr(0, written.size() - 1)));
        EXPECT_EQ(read.cycle(), c.record.cycle());
        EXPECT_EQ(read.level(), c.record.level());
        EXPECT_EQ(read.kind(), c.record.kind());
        EXPECT_EQ(read.text(), c.record.text());
    }
}

// A line that is not a whole record is read as far as it goes, as a replay
// reads it, and parse says so. One record object reads them all in turn:
// nothing of an earlier line stays.
TEST(TraceRecordTest, MalformedLinesAreReadAsFarAsTheyGo)
{
    struct Case {
        std::string line;
        long cycle;
        std::int32_t level;
        char kind;
        std::string text;
    };
    const Case cases[] = {
        {"", -1, 0, 0, ""},
        {"short line", -1, 0, 0, "short line"},
        {"1 262144 T", -1, 0, 0, "1 262144 T"},  // no blank after the kind: no text field
        {"[MAT] CYCLE FINISHED", -1, 0, 0, "[MAT] CYCLE FINISHED"},
        {"x9 262144 T (think)", -1, 262144, 'T', "(think)"},
        {"9x 262144 T (think)", -1, 262144, 'T', "(think)"},
        {"12 x T (see)", 12, 0, 'T', "(see)"},
        {"12 0 T (see)", 12, 0, 'T', "(see)"},  // 0 is no level: no record is written at 0
        {"12 4294967296 T (see)", 12, 0, 'T', "(see)"},  // beyond a 32-bit level
        {"12 262144 TT (see)", 12, 262144, 0, "(see)"},
        {"12  262144 T (see)", 12, 0, 0, "T (see)"},  // an empty level field
        {" a b c d", -1, 0, 'c', "d"},  // a blank at the very start ends no field
        {std::string("12 262144 \0 (see)", 17), 12, 262144, 0, "(see)"},
    };
    TraceRecord record(5, TraceRecord::SENT, "left over");
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.line));
        EXPECT_FALSE(record.parse(c.line));
        EXPECT_EQ(record.cycle(), c.cycle);
        EXPECT_EQ(record.level(), c.level);
        EXPECT_EQ(record.kind(), c.kind);
        EXPECT_EQ(record.text(), c.text);
        EXPECT_FALSE(record.isMark());
    }
}

// What a record is to a replay: a server's message, a mark of the coach's
// own, or neither; a mark followed by more words is still that mark.
TEST(TraceRecordTest, MarksAndMessagesByKindAndText)
{
    struct Case {
        char kind;
        std::string text;
        bool mark;
        bool server_message;
    };
    const Case cases[] = {
        {TraceRecord::RECEIVED, "(think)", false, true},
        {TraceRecord::RECEIVED, "[MAT] CYCLE FINISHED", true, false},
        {TraceRecord::RECEIVED, "[MAT] ACTION START", true, false},
        {TraceRecord::RECEIVED, "[MAT]", true, false},
        {TraceRecord::RECEIVED, "[MAT", false, true},
        {TraceRecord::RECEIVED, "", false, true},
        {TraceRecord::SENT, "[MAT] ACTION START", false, false},
        {TraceRecord::SENT, "(done)", false, false},
        {TraceRecord::HEADER, "kestro_coach pelk 3.0.1 protocol 13", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + " " + c.text);
        const TraceRecord record(0, c.kind, c.text);
        EXPECT_EQ(record.isMark(), c.mark);
        EXPECT_EQ(record.isServerMessage(), c.server_message);
        EXPECT_EQ(record.isReceived(), c.kind == TraceRecord::RECEIVED);
    }

    struct MarkCase {
        std::string text;
        const char* mark;
        bool matches;
    };
    const MarkCase marks[] = {
        {"[MAT] ACTION START", TraceRecord::ACTION_START, true},
        {"[MAT] ACTION START again", TraceRecord::ACTION_START, true},
        {"[MAT] ACTION", TraceRecord::ACTION_START, false},
        {"[MAT] CYCLE FINISHED", TraceRecord::ACTION_START, false},
        {"[MAT] CYCLE FINISHED", TraceRecord::CYCLE_FINISHED, true},
        {" [MAT] CYCLE FINISHED", TraceRecord::CYCLE_FINISHED, false},
        {"", TraceRecord::CYCLE_FINISHED, false},
    };
    for (const MarkCase& m : marks) {
        SCOPED_TRACE(m.text + " / " + m.mark);
        EXPECT_EQ(TraceRecord::matchesMark(m.text, m.mark), m.matches);
    }
}
