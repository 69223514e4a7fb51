/*
 * Drives the coach's audio sensor with hear messages and checks what it keeps, stores and reports.
 * The sensor cuts a player message into sender and body, keeps the body when the sender is on its
 * own team, and then walks the body item by item, handing each to the parser registered for its
 * first character. The parsers write what they decode into an AudioMemory shared with the test.
 * The team name has to be set before player messages are heard, and parsers must be registered
 * before their items can be understood. Broken messages go to the error output, unknown items only
 * to the debug log.
 */
#include "pelk/audio/coach_audio_sensor.h"
#include "pelk/audio/coach_say_message_parsers.h"

#include "coach/coach_audio_test_support.h"
#include "common/audio_test_support.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace pelk;
using pelk_test::DebugLogCapture;
using pelk_test::LOG_SENSOR;
using pelk_test::OutputCapture;
using pelk_test::storedCount;
using pelk_test::withoutLineNumbers;

namespace {

// The time handed to the sensor counts, not the number in the message text: several tests below
// send a text saying "hear 5" along with a later time.
const GameTime T5(5, 0);

// The team argument brings its own quotes, so that a name without them can be formed as well.
// hear(3, "w") gives (hear 5 (p "KESTRO_base" 3) "w").
std::string hear(int unum, const std::string& body, const char* team = "\"KESTRO_base\"")
{
    return std::string("(hear 5 (p ") + team + " " + std::to_string(unum) + ") \"" + body + "\")";
}

// A sensor for team KESTRO_base with the coach's twelve parsers.
class CoachAudioSensorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, so that the server values are in place before the parsers decode positions
        // and speeds.
        pelk_test::useRealServerValues();
        M_sensor.setTeamName("KESTRO_base");
        pelk_test::registerCoachParsers(M_sensor, M_memory);
    }

    // Feeds one message from an exact-size heap copy, so that a read past its
    // end shows up under the address sanitizer.
    void feed(const std::string& message, const GameTime& time = T5)
    {
        std::unique_ptr<char[]> text(new char[message.size() + 1]);
        message.copy(text.get(), message.size());
        // std::string::copy writes no terminator, so it is added by hand in the extra byte
        // allocated above.
        text[message.size()] = '\0';
        M_sensor.parsePlayerMessage(text.get(), time);
    }

    DebugLogCapture M_log;
    // Shared with the registered parsers; the tests read here what the parsers stored.
    std::shared_ptr<AudioMemory> M_memory = std::make_shared<AudioMemory>();
    CoachAudioSensor M_sensor;
};

}  // namespace

// A refused call prints its complaint and leaves the registry usable. The parser for 'b' is
// accepted the first time and refused the second, while removing a header that was never
// registered is only a warning.
TEST(CoachAudioSensorRegistryTest, RefusesEmptyAndDuplicateParsers)
{
    auto memory = std::make_shared<AudioMemory>();
    CoachAudioSensor sensor;
    OutputCapture capture;
    sensor.addParser(nullptr);
    sensor.addParser(std::make_shared<BallMessageParser>(memory));
    sensor.addParser(std::make_shared<BallMessageParser>(memory));
    sensor.removeParser('z');
    EXPECT_EQ(withoutLineNumbers(capture.err()),
              "coach_audio_sensor.cpp:N  ***ERROR*** CoachAudioSensor::addParser() NULL parser "
              "object.\n"
              "coach_audio_sensor.cpp:N  ***ERROR*** CoachAudioSensor::addParser() parser for [b] "
              "is already registered.\n"
              " ***WARNING*** CoachAudioSensor::removeParser() header [z] is not registered.\n");
}

// A header belongs to the parser that came first until it is removed. The two parsers write to
// different memories, so the place where the wait request lands shows which one ran.
TEST(CoachAudioSensorRegistryTest, KeepsTheFirstParserAndForgetsARemovedOne)
{
    auto first = std::make_shared<AudioMemory>();
    auto second = std::make_shared<AudioMemory>();
    CoachAudioSensor sensor;
    sensor.setTeamName("T");
    sensor.addParser(std::make_shared<WaitRequestMessageParser>(first));
    {
        OutputCapture capture;
        sensor.addParser(std::make_shared<WaitRequestMessageParser>(second));
    }
    sensor.parsePlayerMessage("(hear 5 (p \"T\" 2) \"w\")", T5);
    EXPECT_EQ(first->waitRequest().size(), 1u);
    EXPECT_TRUE(second->waitRequest().empty());

    // A weak pointer watches the parser without keeping it alive, so its expiry tells exactly when
    // the last owner let go.
    std::weak_ptr<SayMessageParser> watch;
    {
        auto parser = std::make_shared<WaitRequestMessageParser>(first);
        watch = parser;
        // The older parser for 'w' has to go first, or the new one would be refused as a duplicate
        // and destroyed at the end of this block.
        sensor.removeParser('w');
        sensor.addParser(parser);
    }
    EXPECT_FALSE(watch.expired()) << "the registry shares ownership";
    sensor.removeParser('w');
    EXPECT_TRUE(watch.expired()) << "removal drops the registry's share";

    DebugLogCapture log;
    // With the parser gone, the same body is only logged as unsupported. The memory still holds
    // the request from [5, 0], because it is the parser that replaces old entries, not the sensor.
    sensor.parsePlayerMessage("(hear 6 (p \"T\" 2) \"w\")", GameTime(6, 0));
    EXPECT_EQ(first->waitRequest().size(), 1u);
    EXPECT_EQ(log.texts(LOG_SENSOR), (std::vector<std::string>{
                                         "CoachAudioSensor: new cycle teammate audio [6,0]",
                                         "CoachAudioSensor: unsupported message [w] in [w]",
                                     }));
}

// The whole path for one good message: the sender and the time reach the memory through the
// parser, while the sensor keeps the body itself with its own copy of the time.
TEST_F(CoachAudioSensorTest, HearsATeammateAndRunsTheParser)
{
    feed("(hear 5 (p \"KESTRO_base\" 3) \"w\")");
    EXPECT_EQ(M_memory->waitRequest(), std::vector<int>{3});
    EXPECT_EQ(M_memory->waitRequestTime(), T5);
    EXPECT_EQ(M_sensor.teammateMessageTime(), T5);
    ASSERT_EQ(M_sensor.teammateMessages().size(), 1u);
    const HeardMessage& heard = M_sensor.teammateMessages().front();
    EXPECT_EQ(heard.sender, 3);
    EXPECT_EQ(heard.dir, 0.0);
    EXPECT_EQ(heard.message, "w");
    EXPECT_EQ(M_log.texts(LOG_SENSOR),
              std::vector<std::string>{"CoachAudioSensor: new cycle teammate audio [5,0]"});
}

// The numbers 1 and 11 are the ends of the accepted range, a goalie mark after the number is
// allowed, and extra blanks between the parts do not matter.
TEST_F(CoachAudioSensorTest, SenderFormsThatAreHeard)
{
    const struct {
        std::string message;
        int sender;
        std::string body;
    } cases[] = {
        {"(hear 5 (p \"KESTRO_base\" 1 goalie) \"w\")", 1, "w"},
        {"(hear 5 (p \"KESTRO_base\" 11) \"w\")", 11, "w"},
        {"  (  hear 5 ( p \"KESTRO_base\"   7  )   \"w\" )", 7, "w"},
        {"(hear 5 (p \"KESTRO_base\" 2) w)", 2, "w"},        // unquoted: up to the last ")"
        {"(hear 5 (p \"KESTRO_base\" 2) \"w\"b\")", 2, "w\"b"},  // up to the last quote
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A new sensor for each case, as messages of the same time would pile up in a shared one.
        // It has no parsers, which shows that the body is kept whether or not its items can be
        // read.
        CoachAudioSensor sensor;
        sensor.setTeamName("KESTRO_base");
        OutputCapture capture;
        sensor.parsePlayerMessage(c.message.c_str(), T5);
        EXPECT_EQ(capture.err(), "");
        ASSERT_EQ(sensor.teammateMessages().size(), 1u);
        EXPECT_EQ(sensor.teammateMessages().front().sender, c.sender);
        EXPECT_EQ(sensor.teammateMessages().front().message, c.body);
    }
}

TEST_F(CoachAudioSensorTest, OtherTeamsAndUnnamedCoachesHearNothing)
{
    // One accepted message sets a time and a count, so that a change made by an ignored message
    // would be visible.
    feed("(hear 5 (p \"KESTRO_base\" 4) \"w\")");
    const std::string ignored[] = {
        "(hear 6 (p \"Opponent\" 4) \"w\")",
        "(hear 6 (p KESTRO_base 4) \"w\")",  // the name without its quotes is another team
        "(hear 6 (p \"KESTRO_bas\" 4) \"w\")",
        "(hear 6 (p \"KESTRO_base\" 4) \"\")",  // empty body
    };
    OutputCapture capture;
    for (const std::string& m : ignored) {
        feed(m, GameTime(6, 0));
    }
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(M_sensor.teammateMessageTime(), T5) << "not even the time changes";
    EXPECT_EQ(M_sensor.teammateMessages().size(), 1u);
    EXPECT_EQ(storedCount(*M_memory), 1u);

    // Without a team name the sensor leaves before it looks at the text, so even garbage goes
    // unreported.
    CoachAudioSensor unnamed;
    pelk_test::registerCoachParsers(unnamed, M_memory);
    unnamed.parsePlayerMessage("(hear 7 (p \"\" 4) \"w\")", GameTime(7, 0));
    unnamed.parsePlayerMessage("garbage", GameTime(7, 0));
    EXPECT_EQ(capture.err(), "");
    EXPECT_TRUE(unnamed.teammateMessages().empty());
    EXPECT_EQ(storedCount(*M_memory), 1u);
}

// The sensor's list and the memory follow the same rule: entries with an equal time are added, and
// a different time first drops the old ones. After senders 2 and 3 at [5, 0], sender 4 at [6, 0]
// stands alone.
TEST_F(CoachAudioSensorTest, MessagesOfOneTimeAccumulateAndANewTimeStartsAfresh)
{
    feed(hear(2, "w"));
    feed(hear(3, "w"));
    EXPECT_EQ(M_sensor.teammateMessages().size(), 2u);
    EXPECT_EQ(M_memory->waitRequest(), (std::vector<int>{2, 3}));

    feed(hear(4, "w"), GameTime(6, 0));
    ASSERT_EQ(M_sensor.teammateMessages().size(), 1u);
    EXPECT_EQ(M_sensor.teammateMessages().front().sender, 4);
    EXPECT_EQ(M_memory->waitRequest(), std::vector<int>{4});

    feed(hear(5, "w"), GameTime(6, 1));  // a stopped step is a new time
    EXPECT_EQ(M_sensor.teammateMessages().size(), 1u);
    EXPECT_EQ(M_log.texts(LOG_SENSOR), (std::vector<std::string>{
                                           "CoachAudioSensor: new cycle teammate audio [5,0]",
                                           "CoachAudioSensor: new cycle teammate audio [6,0]",
                                           "CoachAudioSensor: new cycle teammate audio [6,1]",
                                       }));
}

TEST_F(CoachAudioSensorTest, SeveralItemsInOneBody)
{
    // wait, ball, one player, ball and goalie, intercept, offside line.
    feed(hear(8, "wbz ptfPM)04G/d>wp>DmSib3oa"));
    EXPECT_EQ(M_memory->waitRequest(), std::vector<int>{8});
    // Six items leave seven entries, because the goalie item also stores a ball. The first ball
    // therefore comes from the item starting with 'b' and the second from the one starting with
    // 'G'.
    ASSERT_EQ(M_memory->ball().size(), 2u);
    EXPECT_NEAR(M_memory->ball()[0].vel.x, 1.0, 1e-9);
    EXPECT_NEAR(M_memory->ball()[1].pos.x, 47.5, 1e-9);
    ASSERT_EQ(M_memory->player().size(), 1u);
    EXPECT_EQ(M_memory->player()[0].unum, 15);
    EXPECT_EQ(M_memory->goalie().size(), 1u);
    EXPECT_EQ(M_memory->teammateIntercept().size(), 1u);
    EXPECT_EQ(M_memory->offsideLine().size(), 1u);
    EXPECT_EQ(storedCount(*M_memory), 7u);
}

// Each parser has to consume exactly its own item, or the next header is looked for in the wrong
// place. The ball item takes six characters, so in "bz ptfw" the wait item must be found at index
// 6.
TEST_F(CoachAudioSensorTest, BallThenWaitAndWaitThenBall)
{
    for (const char* body : {"bz ptfw", "wbz ptf"}) {
        SCOPED_TRACE(body);
        auto memory = std::make_shared<AudioMemory>();
        CoachAudioSensor sensor;
        sensor.setTeamName("KESTRO_base");
        pelk_test::registerCoachParsers(sensor, memory);
        OutputCapture capture;
        sensor.parsePlayerMessage(hear(9, body).c_str(), T5);
        EXPECT_EQ(capture.err(), "");
        EXPECT_EQ(memory->waitRequest(), std::vector<int>{9});
        ASSERT_EQ(memory->ball().size(), 1u);
        EXPECT_EQ(memory->ball()[0].sender, 9);
    }
}

// An unknown header gives no length, so the sensor cannot tell where the next item starts and
// drops the rest. In "ws5w" the first 'w' is stored and the last is not; otherwise sender 2 would
// appear twice in the list.
TEST_F(CoachAudioSensorTest, UnregisteredHeaderAfterAGoodItemEndsTheRun)
{
    // Stamina items are understood by a parser the coach does not register.
    feed(hear(2, "ws5w"));
    feed(hear(3, "w!w"));
    feed(hear(4, "bz ptf\xffw"));
    EXPECT_EQ(M_memory->waitRequest(), (std::vector<int>{2, 3}));
    EXPECT_EQ(M_memory->ball().size(), 1u);
    // The lines are searched for one by one, since the log also holds the line for the new cycle.
    const std::vector<std::string> log = M_log.texts(LOG_SENSOR);
    for (const char* line : {"CoachAudioSensor: unsupported message [s5w] in [ws5w]",
                             "CoachAudioSensor: unsupported message [!w] in [w!w]",
                             "CoachAudioSensor: unsupported message [\xffw] in [bz ptf\xffw]"}) {
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
    }
}

// The '!' is not a coded character, so the ball cannot be decoded. The 'w' after it is not reached
// either, although it would be valid by itself.
TEST_F(CoachAudioSensorTest, MalformedItemEndsTheRunAndStoresNothingOfItself)
{
    OutputCapture capture;
    feed(hear(2, "wbz!ptfw"));
    EXPECT_EQ(M_memory->waitRequest(), std::vector<int>{2}) << "only the item before it";
    EXPECT_TRUE(M_memory->ball().empty());
    ASSERT_EQ(M_sensor.teammateMessages().size(), 1u) << "the body is kept all the same";
    EXPECT_EQ(M_sensor.teammateMessages().front().message, "wbz!ptfw");
    // The decoder reports the five coded characters it was given, [z!ptf]; the parser reports all
    // the text behind its header, [z!ptfw].
    EXPECT_EQ(withoutLineNumbers(capture.err()),
              "audio_codec.cpp:N ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected "
              "communication message. [z!ptf]\n"
              "***ERROR*** BallMessageParser::parse() Failed to decode ball [z!ptfw]\n");
}

// The cases also fix the order of the checks. The player number and the closing quote are tested
// before the team name, so a bad number or an open quote is reported even for "Opponent", while a
// well-formed message of another team passes in silence.
TEST_F(CoachAudioSensorTest, ReportsOfBadMessages)
{
    const struct {
        std::string message;
        std::string err;
    } cases[] = {
        {"(hear 5 referee play_on)",
         "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. "
         "[(hear 5 referee play_on)]\n"},
        {"(hear 5 (c \"KESTRO_base\" 3) \"w\")",
         "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. "
         "[(hear 5 (c \"KESTRO_base\" 3) \"w\")]\n"},
        {"(hear 5 (p \"KESTRO_base\" x) \"w\")",
         "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. "
         "[(hear 5 (p \"KESTRO_base\" x) \"w\")]\n"},
        {"", "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported "
             "message. []\n"},
        {"(hear 5 (p \"KESTRO_base\" 12) \"w\")",
         "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal player number = 12\n"},
        {"(hear 5 (p \"KESTRO_base\" 0) \"w\")",
         "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal player number = 0\n"},
        {"(hear 5 (p \"Opponent\" -3) \"w\")",
         "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal player number = -3\n"},
        {"(hear 5 (p \"KESTRO_base\" 3) \"wb12",
         "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. "
         "[wb12]\n"},
        {"(hear 5 (p \"KESTRO_base\" 3) w",
         "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. [w]\n"},
        {"(hear 5 (p \"Opponent\" 3) \"",
         "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. []\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        OutputCapture capture;
        feed(c.message);
        EXPECT_EQ(capture.err(), c.err);
    }
    EXPECT_EQ(storedCount(*M_memory), 0u);
    EXPECT_TRUE(M_sensor.teammateMessages().empty());
    // This is the time a sensor starts with, so none of the refused messages counted as heard.
    EXPECT_EQ(M_sensor.teammateMessageTime(), GameTime(-1, 0));
}

// A whole message cut at every length: every prefix that lacks the closing
// quote is refused with exactly one line, storing nothing.
TEST_F(CoachAudioSensorTest, MessagesCutAnywhereAreRefused)
{
    const std::string message = hear(6, "wbz ptfPM)04");
    // Stops at two characters short of the whole, which drops the closing quote and the bracket.
    // The prefix one character short still has its quote and is left out for that reason.
    for (std::size_t len = 0; len + 1 < message.size(); ++len) {
        SCOPED_TRACE(message.substr(0, len));
        OutputCapture capture;
        feed(message.substr(0, len));
        const std::string err = capture.err();
        // Which report appears depends on the place of the cut, so only the twenty characters
        // common to them are compared.
        EXPECT_EQ(err.compare(0, 20, "[5, 0] ***ERROR*** C"), 0) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
        EXPECT_EQ(storedCount(*M_memory), 0u);
    }
    // The uncut message stores a wait, a ball and a player, which proves that the zeros above came
    // from the cuts.
    feed(message);
    EXPECT_EQ(storedCount(*M_memory), 3u);
}

// A body cut anywhere and closed again: the whole items before the cut are
// stored, the cut item is reported and stores nothing.
TEST_F(CoachAudioSensorTest, BodiesCutAnywhereKeepTheWholeItemsBeforeTheCut)
{
    const std::string body = "wbz ptfPM)04";  // items end at 1, 7 and 12
    // Starts at 1, because an empty body is ignored and would not even store the wait request.
    for (std::size_t len = 1; len <= body.size(); ++len) {
        SCOPED_TRACE(body.substr(0, len));
        auto memory = std::make_shared<AudioMemory>();
        CoachAudioSensor sensor;
        sensor.setTeamName("KESTRO_base");
        pelk_test::registerCoachParsers(sensor, memory);
        OutputCapture capture;
        sensor.parsePlayerMessage(hear(6, body.substr(0, len)).c_str(), T5);

        EXPECT_EQ(memory->waitRequest().size(), 1u);
        EXPECT_EQ(memory->ball().size(), len >= 7 ? 1u : 0u);
        EXPECT_EQ(memory->player().size(), len >= 12 ? 1u : 0u);
        // Stays empty for the lengths 1, 7 and 12, where the cut falls between items. At length 4
        // the ball parser complains about [bz ], and at length 9 the player parser about [PM] with
        // len = 2.
        std::string expected_err;
        if (1 < len && len < 7) {
            expected_err = "***ERROR*** BallMessageParser::parse() Illegal ball message [" +
                           body.substr(1, len - 1) + "]\n";
        } else if (7 < len && len < 12) {
            expected_err = "OnePlayerMessageParser::parse() Illegal message [" +
                           body.substr(7, len - 7) + "] len = " + std::to_string(len - 7) + "\n";
        }
        EXPECT_EQ(capture.err(), expected_err);
    }
}

// Long bodies must neither be cut short nor overrun. The blocks use rising times, so each new time
// clears what the block before it stored.
TEST_F(CoachAudioSensorTest, EightKilobyteBodies)
{
    {
        OutputCapture capture;
        feed(hear(2, std::string(8192, 'w')));
        EXPECT_EQ(capture.err(), "");
        // Repeated items from one sender are not merged: every 'w' adds an entry.
        EXPECT_EQ(M_memory->waitRequest().size(), 8192u);
    }
    {
        // 'b' is a valid coded character too: 1365 whole ball items, then a
        // short one.
        OutputCapture capture;
        feed(hear(3, std::string(8191, 'b')), GameTime(6, 0));
        // A ball item has six characters and 1365 * 6 = 8190, which leaves one 'b' of the 8191 for
        // the report below.
        EXPECT_EQ(M_memory->ball().size(), 1365u);
        EXPECT_EQ(capture.err(), "***ERROR*** BallMessageParser::parse() Illegal ball message [b]\n");
    }
    {
        OutputCapture capture;
        // The first '!' already ends the run, so the long rest costs no report. In the next body
        // the last quote closes the text, and the quotes before it count as an unknown header
        // after the stored 'w'.
        feed(hear(4, std::string(8192, '!')), GameTime(7, 0));
        feed(hear(4, "w" + std::string(8192, '"')), GameTime(7, 0));
        EXPECT_EQ(capture.err(), "");
        EXPECT_EQ(M_memory->waitRequest().size(), 1u);
    }
    {
        // No closing quote, a huge team word, a huge number.
        OutputCapture capture;
        feed("(hear 8 (p \"KESTRO_base\" 5) \"" + std::string(8192, 'w'), GameTime(8, 0));
        feed("(hear 8 (p \"" + std::string(8192, 'K') + "\" 5) \"w\")", GameTime(8, 0));
        feed("(hear 8 (p \"KESTRO_base\" " + std::string(8192, '7') + ") \"w\")", GameTime(8, 0));
        const std::string err = capture.err();
        // One line for each of the three messages. The oversized team word makes the message
        // unsupported and does not pass as another team's name.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3);
        EXPECT_NE(err.find("Illegal quated message. [www"), std::string::npos);
        EXPECT_NE(err.find("heard unsupported message. [(hear 8 (p \"KKK"), std::string::npos);
        // The digits are far beyond the range of an int, so the check asks only that the number is
        // refused, not which value is printed.
        EXPECT_NE(err.find("Illegal player number = "), std::string::npos);
        EXPECT_EQ(M_sensor.teammateMessageTime(), GameTime(7, 0));
    }
}

// Trainer messages need neither a team name nor parsers; the text is kept whole. Unquoted text
// runs up to the last bracket, so (info (x 1)) keeps its own. A missing closing quote is reported,
// but unlike a player message the text and its time are still stored.
TEST_F(CoachAudioSensorTest, TrainerMessages)
{
    const struct {
        std::string message;
        std::string body;
        std::string err;
    } cases[] = {
        {"(hear 10 online_coach_left \"hello there\")", "hello there", ""},
        {"(hear 10 coach (info (x 1)))", "(info (x 1))", ""},
        {"(hear 10 coach \"abc", "abc",
         "[10, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. "
         "[abc]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        CoachAudioSensor sensor;
        OutputCapture capture;
        sensor.parseTrainerMessage(c.message.c_str(), GameTime(10, 0));
        EXPECT_EQ(sensor.trainerMessage(), c.body);
        EXPECT_EQ(sensor.trainerMessageTime(), GameTime(10, 0));
        EXPECT_EQ(capture.err(), c.err);
    }

    CoachAudioSensor sensor;
    OutputCapture capture;
    // With no sender and no text there is nothing to keep, so the time and the message stay as
    // they were in a new sensor.
    sensor.parseTrainerMessage("(hear)", GameTime(10, 0));
    EXPECT_EQ(capture.err(), "[10, 0] ***ERRORR*** failed to parse trainer message. [(hear)]\n");
    EXPECT_EQ(sensor.trainerMessageTime(), GameTime(-1, 0));
    EXPECT_EQ(sensor.trainerMessage(), "");
}

namespace {

// A parser of 'x' that claims a fixed length, counting its calls.
class ClaimingParser : public SayMessageParser {
public:
    explicit ClaimingParser(int claim) : M_claim(claim) {}
    char header() const override { return 'x'; }
    int parse(int, double&, const char* message, const GameTime&) override
    {
        // Counts the call and returns the claimed length without looking at how much text is left,
        // which lets the test hand the sensor lengths that cannot be right.
        return *message == 'x' ? (++M_calls, M_claim) : 0;
    }
    // Public, so the test can read how often the sensor came back to this parser.
    int M_calls = 0;

private:
    int M_claim;
};

}  // namespace

// A parser that consumes nothing, or more than is left, ends the run instead
// of looping or stepping past the body.
TEST(CoachAudioSensorRunTest, ParserResultsOutsideTheBodyEndTheRun)
{
    // The body "xx" has two characters. A claim of 0 would leave the sensor at the same place for
    // ever, and 3 or 100 would take it past the end.
    for (int claim : {0, 3, 100}) {
        SCOPED_TRACE(claim);
        auto parser = std::make_shared<ClaimingParser>(claim);
        CoachAudioSensor sensor;
        sensor.setTeamName("T");
        sensor.addParser(parser);
        sensor.parsePlayerMessage("(hear 5 (p \"T\" 2) \"xx\")", T5);
        // A second call would mean that the run went on after an impossible length.
        EXPECT_EQ(parser->M_calls, 1);
    }
}
