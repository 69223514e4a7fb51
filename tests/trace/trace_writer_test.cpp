#include "pelk/trace/trace_writer.h"

#include "pelk/trace/logger.h"
#include "pelk/trace/trace_reader.h"
#include "pelk/trace/trace_record.h"

#include "support/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pelk::GameTime;
using pelk::TraceRecord;
using pelk::TraceWriter;

namespace {

const char HEADER[] = "coach pelk 3.0.1 protocol 13 --team_name=KESTRO_base";

}  // namespace

// A run's trace in the order things happened: the header, what was said
// before the trace opened, then each burst's messages, its decision, its
// commands and the mark that ends it. Nothing reaches the file before a
// burst ends; then all of it, every record reading back as written.
TEST(TraceWriterTest, ARunIsWrittenInOrderAndReadsBack)
{
    pelk_test::TempDir dir;
    pelk::Logger log;
    GameTime clock(0, 0);
    TraceWriter trace(log);
    trace.sent("(init KESTRO_base (version 13))");
    trace.received("(init l ok)");  // lost: no trace yet
    ASSERT_TRUE(trace.open(dir.file("run.log"), &clock, HEADER));
    EXPECT_TRUE(trace.isOpen());
    trace.received("(init l ok)");
    trace.sent("(eye on)");
    clock = GameTime(1, 0);
    trace.received("(see_global 1 ((b) 0 0 0 0))");
    trace.received("(think)");
    trace.actionStart();
    trace.sent("(done)");
    EXPECT_EQ(pelk_test::readText(dir.file("run.log")), "");
    trace.cycleFinished();

    const std::string expected = std::string("0 262144 H ") + HEADER + "\n"
                                 + "0 262144 S (init KESTRO_base (version 13))\n"
                                   "0 262144 T (init l ok)\n"
                                   "0 262144 S (eye on)\n"
                                   "1 262144 T (see_global 1 ((b) 0 0 0 0))\n"
                                   "1 262144 T (think)\n"
                                   "1 262144 T [MAT] ACTION START\n"
                                   "1 262144 S (done)\n"
                                   "1 262144 T [MAT] CYCLE FINISHED\n";
    EXPECT_EQ(pelk_test::readText(dir.file("run.log")), expected);

    const std::vector<TraceRecord> records = {
        {0, TraceRecord::HEADER, HEADER},
        {0, TraceRecord::SENT, "(init KESTRO_base (version 13))"},
        {0, TraceRecord::RECEIVED, "(init l ok)"},
        {0, TraceRecord::SENT, "(eye on)"},
        {1, TraceRecord::RECEIVED, "(see_global 1 ((b) 0 0 0 0))"},
        {1, TraceRecord::RECEIVED, "(think)"},
        {1, TraceRecord::RECEIVED, TraceRecord::ACTION_START},
        {1, TraceRecord::SENT, "(done)"},
        {1, TraceRecord::RECEIVED, TraceRecord::CYCLE_FINISHED},
    };
    pelk::TraceReader reader;
    ASSERT_TRUE(reader.open(dir.file("run.log")));
    for (const TraceRecord& r : records) {
        SCOPED_TRACE(r.text());
        ASSERT_TRUE(reader.next());
        EXPECT_TRUE(reader.isRecord());
        EXPECT_EQ(reader.cycle(), r.cycle());
        EXPECT_EQ(reader.record().level(), TraceRecord::LEVEL);
        EXPECT_EQ(reader.kind(), r.kind());
        EXPECT_EQ(reader.text(), r.text());
    }
    EXPECT_FALSE(reader.next());
}

// Commands said before the trace opens are held up to a limit and written
// after the header of the trace that opens; a trace that cannot open drops
// them, so that a later one does not start with stale ones.
TEST(TraceWriterTest, CommandsBeforeTheTraceAreHeldUpToALimit)
{
    pelk_test::TempDir dir;
    GameTime clock(0, 0);
    struct Case {
        const char* what;
        std::size_t said;
        bool failed_open_first;
        std::size_t held;
    };
    const Case cases[] = {
        {"none", 0, false, 0},
        {"a few", 3, false, 3},
        {"up to the limit", TraceWriter::MAX_HELD, false, TraceWriter::MAX_HELD},
        {"beyond the limit", TraceWriter::MAX_HELD + 6, false, TraceWriter::MAX_HELD},
        {"dropped by a failed open", 3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pelk::Logger log;
        TraceWriter trace(log);
        for (std::size_t i = 0; i < c.said; ++i) {
            trace.sent("(say " + std::to_string(i) + ")");
        }
        if (c.failed_open_first) {
            EXPECT_FALSE(trace.open(dir.file("missing/run.log"), &clock, HEADER));
            EXPECT_FALSE(trace.isOpen());
        }
        const std::string path = dir.file(std::string(c.what) + ".log");
        ASSERT_TRUE(trace.open(path, &clock, HEADER));
        trace.cycleFinished();

        pelk::TraceReader reader;
        ASSERT_TRUE(reader.open(path));
        ASSERT_TRUE(reader.next());
        EXPECT_EQ(reader.kind(), TraceRecord::HEADER);
        for (std::size_t i = 0; i < c.held; ++i) {
            ASSERT_TRUE(reader.next());
            EXPECT_EQ(reader.kind(), TraceRecord::SENT);
            EXPECT_EQ(reader.text(), "(say " + std::to_string(i) + ")");
        }
        ASSERT_TRUE(reader.next());
        EXPECT_EQ(reader.text(), TraceRecord::CYCLE_FINISHED);
        EXPECT_FALSE(reader.next());
    }
}
