/*
 * Checks the line format, level filter, time stamp and buffering of pelk::Logger by adding records
 * and reading the log file back byte for byte. Records gather in memory and reach the file on
 * flush, on destruction, or when a text record takes the collection past a size threshold. A test
 * therefore has to flush or end the logger's scope before it compares contents, unless it is
 * checking the buffering itself. A record is kept only if a file is open, a clock is set and its
 * level is enabled, so the tests set these up through open and setLogFlag before adding records.
 */
#include "pelk/trace/logger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

using pelk::GameTime;
using pelk::Logger;

namespace {

// Levels are single bits, so they can be or-ed into one mask. The mask is printed in decimal as
// the second column of a record: SENSOR gives 2, SENSOR | WORLD gives 6 and MAT gives 262144.
constexpr std::int32_t SYSTEM = 0x1;
constexpr std::int32_t SENSOR = 0x2;
constexpr std::int32_t WORLD = 0x4;
constexpr std::int32_t MAT = 0x40000;

// Binary mode keeps line feeds as they are on disk. A file that can't be opened also gives an
// empty string, so an expected "" means something only after open has been asserted.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A fresh file path per test, removed afterwards.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name separates tests within a run and the process id separates runs side by
        // side, so no two of them write to the same file.
        M_path = ::testing::TempDir() + "pelk_logger_" + info->name() + "_" +
                 std::to_string(::getpid()) + ".log";
    }
    void TearDown() override { std::remove(M_path.c_str()); }

    std::string contents() const { return readFile(M_path); }

    // Loggers get a pointer to M_time, and as a fixture member it outlives the loggers local to a
    // test body. Its cycle, 12, is the first column of most expected lines.
    std::string M_path;
    GameTime M_time{12, 0};
};

}  // namespace

TEST_F(LoggerTest, WritesEveryRecordKindExactly)
{
    // One row per record kind: write adds exactly one record, and line is the whole file expected
    // afterwards, line feed included.
    struct Case {
        const char* what;
        std::function<void(Logger&)> write;
        std::string line;
    };
    // Coordinates have four decimals. Shapes put the colour last and keep the blank before it even
    // without one, while messages put it ahead of the text as "(c red)". RGB values become two hex
    // digits each, so 255, 0, 16 gives #ff0010. LEVEL_ANY is printed as -1.
    const Case cases[] = {
        {"text", [](Logger& l) { l.addText(SENSOR, "x=%d", 5); }, "12 2 T x=5\n"},
        {"text, all levels", [](Logger& l) { l.addText(Logger::LEVEL_ANY, "-----"); },
         "12 -1 T -----\n"},
        {"raw text", [](Logger& l) { l.addRawText(SENSOR, "a %d b"); }, "12 2 T a %d b\n"},
        {"message", [](Logger& l) { l.addMessage(SENSOR, 1.5, -2.25, "hello"); },
         "12 2 m 1.5000 -2.2500 hello\n"},
        {"message, named colour", [](Logger& l) { l.addMessage(SENSOR, 1.5, -2.25, "hi", "red"); },
         "12 2 m 1.5000 -2.2500 (c red) hi\n"},
        {"message, rgb", [](Logger& l) { l.addMessage(SENSOR, 0.0, 0.0, "hi", 255, 0, 16); },
         "12 2 m 0.0000 0.0000 (c #ff0010) hi\n"},
        {"rect", [](Logger& l) { l.addRect(SENSOR, 1.0, 2.0, 3.0, 4.0); },
         "12 2 r 1.0000 2.0000 3.0000 4.0000 \n"},
        {"rect, named colour", [](Logger& l) { l.addRect(SENSOR, -1.0, 2.5, 3.0, 4.0, "blue"); },
         "12 2 r -1.0000 2.5000 3.0000 4.0000 blue\n"},
        {"rect, rgb", [](Logger& l) { l.addRect(SENSOR, 1.0, 2.0, 3.0, 4.0, 255, 0, 16); },
         "12 2 r 1.0000 2.0000 3.0000 4.0000 #ff0010\n"},
        {"circle", [](Logger& l) { l.addCircle(SENSOR, 0.5, 1.25, 3.0); },
         "12 2 c 0.5000 1.2500 3.0000 \n"},
        {"circle, named colour", [](Logger& l) { l.addCircle(SENSOR, 0.5, 1.25, 3.0, "green"); },
         "12 2 c 0.5000 1.2500 3.0000 green\n"},
        {"circle, rgb", [](Logger& l) { l.addCircle(SENSOR, 0.5, 1.25, 3.0, 0, 128, 255); },
         "12 2 c 0.5000 1.2500 3.0000 #0080ff\n"},
        {"point", [](Logger& l) { l.addPoint(SENSOR, 52.5, -34.0); }, "12 2 p 52.5000 -34.0000 \n"},
        {"point, named colour", [](Logger& l) { l.addPoint(SENSOR, 52.5, -34.0, "white"); },
         "12 2 p 52.5000 -34.0000 white\n"},
        {"point, rgb", [](Logger& l) { l.addPoint(SENSOR, 52.5, -34.0, 1, 2, 3); },
         "12 2 p 52.5000 -34.0000 #010203\n"},
        {"triangle", [](Logger& l) { l.addTriangle(SENSOR, 1, 2, 3, 4, 5, 6); },
         "12 2 t 1.0000 2.0000 3.0000 4.0000 5.0000 6.0000 \n"},
        {"triangle, named colour",
         [](Logger& l) { l.addTriangle(SENSOR, 1, 2, 3, 4, 5, 6, "navy"); },
         "12 2 t 1.0000 2.0000 3.0000 4.0000 5.0000 6.0000 navy\n"},
        {"triangle, rgb", [](Logger& l) { l.addTriangle(SENSOR, 1, 2, 3, 4, 5, 6, 16, 32, 64); },
         "12 2 t 1.0000 2.0000 3.0000 4.0000 5.0000 6.0000 #102040\n"},
        {"line", [](Logger& l) { l.addLine(SENSOR, 0.0, 0.0, -10.0, 20.0); },
         "12 2 l 0.0000 0.0000 -10.0000 20.0000 \n"},
        {"line, named colour", [](Logger& l) { l.addLine(SENSOR, 0.0, 0.0, -10.0, 20.0, "black"); },
         "12 2 l 0.0000 0.0000 -10.0000 20.0000 black\n"},
        {"line, rgb", [](Logger& l) { l.addLine(SENSOR, 0.0, 0.0, -10.0, 20.0, 170, 187, 204); },
         "12 2 l 0.0000 0.0000 -10.0000 20.0000 #aabbcc\n"},
    };
    for (const Case& c : cases) {
        {
            Logger log;
            // Every case reuses the same path. This works because open truncates, so the line of
            // the case before is gone.
            ASSERT_TRUE(log.open(M_path));
            log.setLogFlag(&M_time, SENSOR);
            c.write(log);
        }  // the destructor flushes and closes
        EXPECT_EQ(contents(), c.line) << c.what;
    }
}

TEST_F(LoggerTest, StampsTheCurrentCycleOfTheClock)
{
    {
        Logger log;
        ASSERT_TRUE(log.open(M_path));
        log.setLogFlag(&M_time, SENSOR);
        log.addText(SENSOR, "a");
        // Both records are still in memory when the cycle changes, yet the first keeps 12. The
        // stamp is thus taken from the clock when a record is added, not when it is written.
        M_time.cycle = 13;
        log.addText(SENSOR, "b");
    }
    EXPECT_EQ(contents(), "12 2 T a\n13 2 T b\n");
}

TEST_F(LoggerTest, DropsRecordsWithoutFileFlagsOrClock)
{
    // Adds one record of each kind. The raw text uses LEVEL_ANY, which must be dropped as well
    // when no level is enabled.
    auto writeAll = [](Logger& log) {
        log.addText(SENSOR, "text");
        log.addRawText(Logger::LEVEL_ANY, "raw");
        log.addMessage(SENSOR, 0, 0, "m");
        log.addRect(SENSOR, 0, 0, 1, 1);
        log.addCircle(SENSOR, 0, 0, 1);
        log.addPoint(SENSOR, 0, 0);
        log.addTriangle(SENSOR, 0, 0, 1, 1, 2, 2);
        log.addLine(SENSOR, 0, 0, 1, 1);
    };
    {
        // No file: nothing is collected for a file opened later.
        Logger log;
        log.setLogFlag(&M_time, SENSOR);
        writeAll(log);
        ASSERT_TRUE(log.open(M_path));
        log.flush();
        EXPECT_EQ(contents(), "");
    }
    {
        // Clock set, but no level enabled.
        Logger log;
        ASSERT_TRUE(log.open(M_path));
        // With false as third argument the call clears the given bits but still hands over the
        // clock, so the missing level is the only reason left for dropping the records.
        log.setLogFlag(&M_time, SENSOR, false);
        EXPECT_EQ(log.flags(), 0);
        writeAll(log);
        log.flush();
        EXPECT_EQ(contents(), "");
    }
    {
        // Level enabled, but no clock.
        Logger log;
        ASSERT_TRUE(log.open(M_path));
        // The flag is stored even without a clock, as flags() shows, but the records are dropped
        // because there is no cycle to stamp them with.
        log.setLogFlag(nullptr, SENSOR);
        EXPECT_EQ(log.flags(), SENSOR);
        writeAll(log);
        log.flush();
        EXPECT_EQ(contents(), "");
    }
}

TEST_F(LoggerTest, FiltersByLevelBits)
{
    Logger log;
    ASSERT_TRUE(log.open(M_path));
    log.setLogFlag(&M_time, SENSOR);  // debug_sensor only
    // A record passes if its mask shares at least one bit with the enabled flags. WORLD is 4 & 2 =
    // 0 and is dropped; SENSOR | WORLD is 6 & 2 = 2 and passes, printed with its full mask 6.
    log.addText(WORLD, "world");
    log.addText(SENSOR, "sensor");
    log.addText(Logger::LEVEL_ANY, "any");
    log.addText(SENSOR | WORLD, "either");
    log.flush();
    EXPECT_EQ(contents(), "12 2 T sensor\n12 -1 T any\n12 6 T either\n");

    // Calls add to or take from the flags instead of replacing them: 2 | 5 = 7, then clearing 3
    // leaves 4, which is WORLD.
    log.setLogFlag(&M_time, WORLD | SYSTEM);
    EXPECT_EQ(log.flags(), SENSOR | WORLD | SYSTEM);
    log.setLogFlag(&M_time, SENSOR | SYSTEM, false);
    EXPECT_EQ(log.flags(), WORLD);
    log.addText(SENSOR, "sensor again");
    log.addText(WORLD, "world");
    log.flush();
    EXPECT_EQ(contents(), "12 2 T sensor\n12 -1 T any\n12 6 T either\n12 4 T world\n");

    log.setLogFlag(&M_time, Logger::LEVEL_ANY);
    EXPECT_EQ(log.flags(), -1);
    log.setLogFlag(&M_time, Logger::LEVEL_ANY, false);
    EXPECT_EQ(log.flags(), 0);
}

TEST_F(LoggerTest, MessageTraceMarkerLine)
{
    GameTime now(7, 0);
    // The level is set before the file is opened here, the other way round from most tests;
    // opening the file must not reset it.
    pelk::matLog.setLogFlag(&now, MAT);
    ASSERT_TRUE(pelk::matLog.open(M_path));
    pelk::matLog.addText(MAT, "%s", "[MAT] ACTION START");
    pelk::matLog.flush();
    EXPECT_EQ(contents(), "7 262144 T [MAT] ACTION START\n");
}

TEST_F(LoggerTest, TextRecordsAreWrittenInBlocksPastThreshold)
{
    struct Case {
        std::size_t record_size;  // whole line, "12 2 T " and line feed included
        int silent_records;       // records collected before the file is first written
    };
    // 245 x 100 = 24500; 256 x 96 = 24576 exactly, which is not yet past the threshold.
    const Case cases[] = {{100, 245}, {96, 256}};
    for (const Case& c : cases) {
        // The 8 bytes taken off are the seven of "12 2 T " and the line feed, so a 100 byte record
        // carries 92 letters.
        const std::string text(c.record_size - 8, 'a');
        const std::string line = "12 2 T " + text + "\n";
        ASSERT_EQ(line.size(), c.record_size);

        Logger log;
        ASSERT_TRUE(log.open(M_path));
        log.setLogFlag(&M_time, SENSOR);
        std::string expected;
        for (int i = 1; i <= c.silent_records; ++i) {
            log.addText(SENSOR, "%s", text.c_str());
            expected += line;
            // Reading the file after each record makes the test stop at the first early write and
            // name the record that caused it.
            ASSERT_EQ(contents(), "") << "record size " << c.record_size << ", after record " << i;
        }
        log.addText(SENSOR, "%s", text.c_str());  // now past the threshold: all at once
        expected += line;
        EXPECT_EQ(contents(), expected) << "record size " << c.record_size;

        // The collection starts over: the next record waits again.
        log.addText(SENSOR, "%s", text.c_str());
        EXPECT_EQ(contents(), expected);
        log.flush();
        expected += line;
        EXPECT_EQ(contents(), expected);
    }
}

TEST_F(LoggerTest, RawTextFlushesPastThresholdButShapesNever)
{
    Logger log;
    ASSERT_TRUE(log.open(M_path));
    log.setLogFlag(&M_time, SENSOR);

    // Shapes collect well beyond the threshold without writing.
    std::string shapes;
    // Each round adds 25 + 23 = 48 bytes, so 1000 rounds make 48000, well past the 24576 bytes
    // that still wait in the test above.
    for (int i = 0; i < 1000; ++i) {
        log.addPoint(SENSOR, 1.0, 2.0, "red");
        log.addMessage(SENSOR, 1.0, 2.0, "m");
        shapes += "12 2 p 1.0000 2.0000 red\n12 2 m 1.0000 2.0000 m\n";
    }
    ASSERT_GT(shapes.size(), Logger::FLUSH_THRESHOLD);
    EXPECT_EQ(contents(), "");

    // One raw text record then carries everything out.
    log.addRawText(SENSOR, "raw");
    EXPECT_EQ(contents(), shapes + "12 2 T raw\n");
}

TEST_F(LoggerTest, FormattedTextIsCutRawTextIsNot)
{
    const std::string longText(10000, 'z');
    {
        Logger log;
        ASSERT_TRUE(log.open(M_path));
        log.setLogFlag(&M_time, SENSOR);
        // Formatted text is cut to 8191 characters. The prefix doesn't count towards that limit,
        // and the line feed is still added after the cut.
        log.addText(SENSOR, "%s", longText.c_str());
        log.addRawText(SENSOR, longText);
    }
    EXPECT_EQ(contents(),
              "12 2 T " + std::string(8191, 'z') + "\n" + "12 2 T " + longText + "\n");
}

TEST_F(LoggerTest, ReceivedMessageWithPercentSignsIsKeptLiterally)
{
    // A real server parameter message: its log_date_format value holds '%'.
    std::string msg = readFile(TEST_DATA_DIR "/common/server_param_v13.msg");
    // The logger ends the record with its own line feed, so those at the end of the file are
    // removed to keep the expected text on one line.
    while (!msg.empty() && msg.back() == '\n') {
        msg.pop_back();
    }
    // Without the percent signs the test would prove nothing. This also stops it if the data file
    // can't be read, since msg is then empty.
    ASSERT_NE(msg.find("(log_date_format \"%Y%m%d%H%M%S-\")"), std::string::npos);

    GameTime now(0, 0);
    {
        Logger log;
        ASSERT_TRUE(log.open(M_path));
        log.setLogFlag(&now, MAT);
        // The message is passed as an argument and not as the format, otherwise "%Y" and "%d" in
        // it would be taken as conversions.
        log.addText(MAT, "%s", msg.c_str());
        log.addRawText(MAT, msg);
    }
    const std::string line = "0 262144 T " + msg + "\n";
    EXPECT_EQ(contents(), line + line);
}

TEST_F(LoggerTest, ClearDiscardsAndDestructorFlushes)
{
    {
        Logger log;
        ASSERT_TRUE(log.open(M_path));
        log.setLogFlag(&M_time, SENSOR);
        log.addText(SENSOR, "dropped");
        log.addCircle(SENSOR, 0, 0, 1);
        // Clearing empties only the collection. The file, the clock and the enabled level stay, so
        // "kept" is recorded without any new setup.
        log.clear();
        log.flush();
        EXPECT_EQ(contents(), "");
        log.addText(SENSOR, "kept");
        EXPECT_EQ(contents(), "");
    }
    EXPECT_EQ(contents(), "12 2 T kept\n");
}

TEST_F(LoggerTest, StepHeaderBypassesCollectionAndFilter)
{
    {
        Logger log;
        ASSERT_TRUE(log.open(M_path));
        log.setLogFlag(&M_time, SENSOR);
        log.addText(SENSOR, "collected");
        log.setLogFlag(&M_time, SENSOR, false);
        // The header goes straight to the file while "collected" is still in memory, so it comes
        // out ahead of the older record. Its text is not used as a format: "50%d" appears
        // unchanged. Disabling the level stops neither the header nor the record already
        // collected.
        log.writeStepHeader(42, "50%d");
    }
    EXPECT_EQ(contents(), "%% step 42\n%% debug [50%d]\n12 2 T collected\n");
}

TEST_F(LoggerTest, OpenTruncatesAndFailureLeavesItClosed)
{
    {
        std::ofstream out(M_path);
        out << "old contents\n";
    }
    Logger log;
    EXPECT_FALSE(log.isOpen());
    // The parent directory doesn't exist, so the file can't be created.
    EXPECT_FALSE(log.open(M_path + ".missing-dir/x.log"));
    EXPECT_FALSE(log.isOpen());
    log.setLogFlag(&M_time, SENSOR);
    log.addText(SENSOR, "lost");
    log.writeStepHeader(1, "lost");  // no file: nothing to write to

    ASSERT_TRUE(log.open(M_path));
    EXPECT_TRUE(log.isOpen());
    // Empty here shows two things: the old contents were truncated, and nothing added while the
    // logger was closed has been carried over.
    EXPECT_EQ(contents(), "");
    log.addText(SENSOR, "new");
    log.flush();
    EXPECT_EQ(contents(), "12 2 T new\n");
}
