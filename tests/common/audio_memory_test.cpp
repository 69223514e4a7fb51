/*
 * Feeds heard items into an AudioMemory through its setters and reads them back as stored records,
 * as the time kept for each list, and as lines in the debug log. The time passed with an item
 * decides whether its record joins those already in the list or replaces them. The log is read
 * back through DebugLogCapture, which has to exist before the setter runs, or the line is not
 * captured. Fixture tests build up sequences of calls, while the setter table makes a new log and
 * memory for each row.
 */
#include "pelk/audio/audio_memory.h"

#include "common/audio_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using pelk::AudioMemory;
using pelk::GameTime;
using pelk::Vector2D;
using pelk_test::DebugLogCapture;
using pelk_test::LOG_SENSOR;
using pelk_test::LOG_WORLD;

namespace {

// GoogleTest builds a new fixture for every TEST_F, so no records or log lines carry over between
// tests. M_log is declared first so that it is open before M_memory is built and closes only after
// M_memory is gone.
class AudioMemoryTest : public ::testing::Test {
protected:
    DebugLogCapture M_log;
    AudioMemory M_memory;
};

}  // namespace

// The ball list starts at cycle -1, while the other times checked here start at (0, 0). An item
// heard at cycle 0 is therefore at a new time for the ball list but matches the starting time of
// the pass list.
TEST_F(AudioMemoryTest, StartsEmptyWithTheBallTimeBeforeAnyCycle)
{
    EXPECT_EQ(M_memory.ballTime(), GameTime(-1, 0));
    EXPECT_EQ(M_memory.passTime(), GameTime(0, 0));
    EXPECT_EQ(M_memory.teammateInterceptTime(), GameTime(0, 0));
    EXPECT_EQ(M_memory.freeMessageTime(), GameTime(0, 0));
    EXPECT_TRUE(M_memory.ball().empty());
    EXPECT_TRUE(M_memory.player().empty());
    EXPECT_TRUE(M_memory.waitRequest().empty());
}

// Each setter stores one record with the values given, stamps its own list
// and writes its line at the world level.
TEST(AudioMemorySetterTest, EverySetterStoresItsRecordAndWritesItsLine)
{
    const GameTime t(50, 2);
    // One row per setter: the call, the exact log line and the checks on the result. The lambdas
    // hold t by reference, which works because t outlives the table. A failed ASSERT inside check
    // returns from that lambda only, so the loop still goes on to the log checks and the later
    // rows.
    struct Case {
        std::function<void(AudioMemory&)> set;
        std::string line;
        std::function<void(const AudioMemory&)> check;
    };
    // The log rounds but the records do not, and the number of decimals depends on the kind of
    // item. The ball position 1.23456 is logged as 1.235 and its velocity with two decimals, while
    // offside x 33.33 is logged as 33.3 and stored as 33.33.
    const Case cases[] = {
        {[&](AudioMemory& m) { m.setBall(3, Vector2D(1.23456, -2.0), Vector2D(0.5, -0.25), t); },
         "audio_memory: set heard ball: sender=3 pos=(1.235, -2.000) vel=(0.50, -0.25)",
         [&](const AudioMemory& m) {
             ASSERT_EQ(m.ball().size(), 1u);
             EXPECT_EQ(m.ball()[0].sender, 3);
             EXPECT_EQ(m.ball()[0].pos, Vector2D(1.23456, -2.0));
             EXPECT_EQ(m.ball()[0].vel, Vector2D(0.5, -0.25));
             EXPECT_EQ(m.ballTime(), t);
         }},
        {[&](AudioMemory& m) { m.setPass(4, 9, Vector2D(10.0, 5.5), t); },
         "audio_memory: set heard pass: sender=4 receiver=9, pos=(10.00, 5.50)",
         [&](const AudioMemory& m) {
             ASSERT_EQ(m.pass().size(), 1u);
             EXPECT_EQ(m.pass()[0].receiver, 9);
             EXPECT_EQ(m.pass()[0].receive_pos, Vector2D(10.0, 5.5));
             EXPECT_EQ(m.passTime(), t);
         }},
        {[&](AudioMemory& m) { m.setGoalie(5, Vector2D(50.0, -3.0), 90.0, t); },
         "audio_memory: set heard goalie: sender=5 pos=(50.00, -3.00) body=90.0",
         [&](const AudioMemory& m) {
             ASSERT_EQ(m.goalie().size(), 1u);
             EXPECT_EQ(m.goalie()[0].pos, Vector2D(50.0, -3.0));
             EXPECT_EQ(m.goalie()[0].body, 90.0);
             EXPECT_EQ(m.goalieTime(), t);
         }},
        {[&](AudioMemory& m) { m.setPlayer(6, 15, Vector2D(-1.0, 2.0), -120.0, 4000.0, t); },
         "audio_memory: set heard player. sender=6 unum=15 pos=(-1.00, 2.00) body=-120.0",
         [&](const AudioMemory& m) {
             ASSERT_EQ(m.player().size(), 1u);
             EXPECT_EQ(m.player()[0].sender, 6);
             EXPECT_EQ(m.player()[0].unum, 15);
             EXPECT_EQ(m.player()[0].body, -120.0);
             // The log line for a player has no stamina in it, so this is the check that the value
             // reaches the record.
             EXPECT_EQ(m.player()[0].stamina, 4000.0);
             EXPECT_EQ(m.playerTime(), t);
         }},
        {[&](AudioMemory& m) { m.setOffsideLine(7, 33.33, t); },
         "audio_memory: set heard offside line. sender=7 x=33.3",
         [&](const AudioMemory& m) {
             ASSERT_EQ(m.offsideLine().size(), 1u);
             EXPECT_EQ(m.offsideLine()[0].x, 33.33);
             EXPECT_EQ(m.offsideLineTime(), t);
         }},
        {[&](AudioMemory& m) { m.setDefenseLine(8, -20.06, t); },
         "audio_memory: set heard defense line. sender=8 x=-20.1",
         [&](const AudioMemory& m) {
             ASSERT_EQ(m.defenseLine().size(), 1u);
             EXPECT_EQ(m.defenseLine()[0].sender, 8);
             EXPECT_EQ(m.defenseLineTime(), t);
         }},
        {[&](AudioMemory& m) { m.setWaitRequest(9, t); },
         "audio_memory: set heard wait request. sender=9",
         [&](const AudioMemory& m) {
             EXPECT_EQ(m.waitRequest(), std::vector<int>{9});
             EXPECT_EQ(m.waitRequestTime(), t);
         }},
        {[&](AudioMemory& m) { m.setPassRequest(10, Vector2D(12.34, -5.66), t); },
         "audio_memory: set heard pass request. sender=10 pos=(12.3 -5.7)",
         [&](const AudioMemory& m) {
             ASSERT_EQ(m.passRequest().size(), 1u);
             EXPECT_EQ(m.passRequest()[0].pos, Vector2D(12.34, -5.66));
             EXPECT_EQ(m.passRequestTime(), t);
         }},
        {[&](AudioMemory& m) { m.setStamina(11, 0.5, t); },
         "audio_memory: set heard stamina. sender=11 rate=0.500",
         [&](const AudioMemory& m) {
             ASSERT_EQ(m.stamina().size(), 1u);
             EXPECT_EQ(m.stamina()[0].rate, 0.5);
             EXPECT_EQ(m.staminaTime(), t);
         }},
        {[&](AudioMemory& m) { m.setRecovery(2, 0.25, t); },
         "audio_memory: set heard recovery. sender=2 rate=0.250",
         [&](const AudioMemory& m) {
             ASSERT_EQ(m.recovery().size(), 1u);
             EXPECT_EQ(m.recovery()[0].rate, 0.25);
             EXPECT_EQ(m.recoveryTime(), t);
         }},
        {[&](AudioMemory& m) { m.setDribbleTarget(3, Vector2D(20.0, 10.0), 5, t); },
         "audio_memory: set heard dribble target. sender=3 target=(20.0 10.0) count=5",
         [&](const AudioMemory& m) {
             ASSERT_EQ(m.dribbleTarget().size(), 1u);
             EXPECT_EQ(m.dribbleTarget()[0].target, Vector2D(20.0, 10.0));
             EXPECT_EQ(m.dribbleTarget()[0].count, 5);
             EXPECT_EQ(m.dribbleTargetTime(), t);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The capture is made before the setter is called, and anew for each row, so texts()
        // returns just the lines of this one setter.
        DebugLogCapture log;
        AudioMemory memory;
        c.set(memory);
        c.check(memory);
        EXPECT_EQ(log.texts(LOG_WORLD), std::vector<std::string>{c.line});
        EXPECT_TRUE(log.texts(LOG_SENSOR).empty());
    }
}

TEST_F(AudioMemoryTest, EachListKeepsOnlyItsLatestTime)
{
    // Items with the same time as the list are appended in call order, so senders 2 and 5 both
    // stay at (50, 0).
    M_memory.setBall(2, Vector2D(1.0, 1.0), Vector2D(), GameTime(50, 0));
    M_memory.setBall(5, Vector2D(2.0, 2.0), Vector2D(), GameTime(50, 0));
    ASSERT_EQ(M_memory.ball().size(), 2u);
    EXPECT_EQ(M_memory.ball()[0].sender, 2);
    EXPECT_EQ(M_memory.ball()[1].sender, 5);

    // A different time drops what was stored: after (51, 0) only sender 7 is left, and the list's
    // time moves with it.
    M_memory.setBall(7, Vector2D(3.0, 3.0), Vector2D(), GameTime(51, 0));
    ASSERT_EQ(M_memory.ball().size(), 1u);
    EXPECT_EQ(M_memory.ball()[0].sender, 7);
    EXPECT_EQ(M_memory.ballTime(), GameTime(51, 0));

    // A stopped step is another time too.
    M_memory.setBall(8, Vector2D(), Vector2D(), GameTime(51, 1));
    ASSERT_EQ(M_memory.ball().size(), 1u);
    EXPECT_EQ(M_memory.ball()[0].sender, 8);

    // Other lists are untouched by ball items and keep their own time.
    M_memory.setWaitRequest(4, GameTime(40, 0));
    // The wait request at cycle 40 was stored although the ball list already stood at 51, because
    // times are compared within a list and not across lists. Moving the ball on to 60 must leave
    // it alone too.
    M_memory.setBall(9, Vector2D(), Vector2D(), GameTime(60, 0));
    EXPECT_EQ(M_memory.waitRequest(), std::vector<int>{4});
    EXPECT_EQ(M_memory.waitRequestTime(), GameTime(40, 0));
}

// Covers a first item that meets the list's starting time. The pass list already stands at (0, 0),
// so its time does not change here, and the record must be stored all the same.
TEST_F(AudioMemoryTest, FirstItemsAtCycleZeroAreStored)
{
    M_memory.setBall(3, Vector2D(1.0, 2.0), Vector2D(), GameTime(0, 0));
    M_memory.setPass(3, 4, Vector2D(5.0, 6.0), GameTime(0, 0));
    EXPECT_EQ(M_memory.ball().size(), 1u);
    EXPECT_EQ(M_memory.ballTime(), GameTime(0, 0));
    EXPECT_EQ(M_memory.pass().size(), 1u);
    EXPECT_EQ(M_memory.passTime(), GameTime(0, 0));
}

TEST_F(AudioMemoryTest, InterceptsSplitIntoTeammatesAndOpponents)
{
    const GameTime t(80, 0);
    // The arguments are sender, player number, cycle and time. Numbers up to 11 are teammates and
    // larger ones opponents, stored less 11: 15 becomes opponent 4 and 12 becomes opponent 1. The
    // cycle is stored one lower but not below 0, so 4 gives 3, 9 gives 8, and both 1 and 0 give 0.
    M_memory.setIntercept(3, 15, 4, t);
    M_memory.setIntercept(3, 7, 0, t);
    M_memory.setIntercept(5, 11, 1, t);
    M_memory.setIntercept(5, 12, 9, t);

    ASSERT_EQ(M_memory.opponentIntercept().size(), 2u);
    EXPECT_EQ(M_memory.opponentIntercept()[0].sender, 3);
    EXPECT_EQ(M_memory.opponentIntercept()[0].unum, 4);
    EXPECT_EQ(M_memory.opponentIntercept()[0].cycle, 3);
    EXPECT_EQ(M_memory.opponentIntercept()[1].unum, 1);
    EXPECT_EQ(M_memory.opponentIntercept()[1].cycle, 8);
    ASSERT_EQ(M_memory.teammateIntercept().size(), 2u);
    EXPECT_EQ(M_memory.teammateIntercept()[0].unum, 7);
    EXPECT_EQ(M_memory.teammateIntercept()[0].cycle, 0);  // not below 0
    EXPECT_EQ(M_memory.teammateIntercept()[1].unum, 11);
    EXPECT_EQ(M_memory.teammateIntercept()[1].cycle, 0);

    // The log shows the number and cycle as passed in, so the first line says unum=15 cycle=4
    // where the record holds 4 and 3. The lines follow call order across both lists.
    EXPECT_EQ(M_log.texts(LOG_WORLD),
              (std::vector<std::string>{
                  "audio_memory: set heard opponent intercept: sender=3 unum=15 cycle=4",
                  "audio_memory: set heard teammate intercept: sender=3 unum=7 cycle=0",
                  "audio_memory: set heard teammate intercept: sender=5 unum=11 cycle=1",
                  "audio_memory: set heard opponent intercept: sender=5 unum=12 cycle=9",
              }));

    // Each list has its own time: a later teammate item leaves the opponents.
    M_memory.setIntercept(2, 1, 2, GameTime(81, 0));
    EXPECT_EQ(M_memory.teammateIntercept().size(), 1u);
    EXPECT_EQ(M_memory.teammateInterceptTime(), GameTime(81, 0));
    EXPECT_EQ(M_memory.opponentIntercept().size(), 2u);
    EXPECT_EQ(M_memory.opponentInterceptTime(), t);
}

TEST_F(AudioMemoryTest, FreeMessageLogsItsLengthThenItsText)
{
    // The %s checks that the message is written as data and not used as a format string.
    M_memory.setFreeMessage(4, "hello %s world", GameTime(3, 0));
    M_memory.setFreeMessage(5, "second", GameTime(3, 0));
    ASSERT_EQ(M_memory.freeMessage().size(), 2u);
    EXPECT_EQ(M_memory.freeMessage()[0].message, "hello %s world");
    M_memory.setFreeMessage(6, "later", GameTime(4, 0));
    ASSERT_EQ(M_memory.freeMessage().size(), 1u);
    EXPECT_EQ(M_memory.freeMessage()[0].sender, 6);

    // The lengths count characters: 6 + 2 + 6 = 14 for the first message, where %s counts as two.
    EXPECT_EQ(M_log.texts(LOG_SENSOR), (std::vector<std::string>{
                                           "FreeMessageParser::parse() success! length=14",
                                           "FreeMessageParser::parse() success! length=6",
                                           "FreeMessageParser::parse() success! length=5",
                                       }));
    EXPECT_EQ(M_log.texts(LOG_WORLD).front(),
              "audio_memory: set heard free message. sender=4 message=[hello %s world]");
}
