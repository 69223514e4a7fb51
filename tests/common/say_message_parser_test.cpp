// The fifteen say-message parsers, each on a valid item, a short item and a
// bad character, with what they store, log and report.

#include "pelk/audio/audio_memory.h"
#include "pelk/audio/coach_say_message_parsers.h"

#include "common/audio_test_support.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace pelk;
using pelk_test::DebugLogCapture;
using pelk_test::LOG_SENSOR;
using pelk_test::OutputCapture;
using pelk_test::withoutLineNumbers;

namespace {

using Factory = std::function<std::shared_ptr<SayMessageParser>(std::shared_ptr<AudioMemory>)>;

// Gives a function that builds a parser of type P on a given memory. Since it hides P, parsers of
// different types can sit in the same table and each case can have its own memory.
template <class P>
Factory make()
{
    return [](std::shared_ptr<AudioMemory> memory) { return std::make_shared<P>(memory); };
}

// The line the codec writes to std::cerr when it can't decode text. The argument is just the
// characters the parser handed to the codec, which may be fewer than the parser quotes in its own
// line: "z!ptf" here against "z!ptfw" there. N stands where withoutLineNumbers replaces the source
// line number.
std::string badInt(const std::string& text)
{
    return "audio_codec.cpp:N ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication "
           "message. [" +
           text + "]\n";
}

// The codec's line for items that carry a ratio in a single character: offside line, defense line,
// stamina and recovery.
std::string badRatio(char c)
{
    return std::string("audio_codec.cpp:N ***ERROR*** AudioCodec::decodeCharToPercentage. "
                       "Unsupported character [") +
           c + "]\n";
}

// True if every list checked here is empty. A new kind of record in AudioMemory has to be added
// here too, or the refusal tests won't notice when a broken item stores one.
bool nothingStored(const AudioMemory& m)
{
    return m.ball().empty() && m.pass().empty() && m.teammateIntercept().empty() &&
           m.opponentIntercept().empty() && m.goalie().empty() && m.player().empty() &&
           m.offsideLine().empty() && m.defenseLine().empty() && m.waitRequest().empty() &&
           m.passRequest().empty() && m.stamina().empty() && m.recovery().empty() &&
           m.dribbleTarget().empty() && m.freeMessage().empty();
}

// The sender's number is stored with the records, and for a self message it is also the player
// number. The time lets the tests check that a record is stamped with the moment it was heard.
const int SENDER = 4;
const GameTime NOW(30, 0);

// Ball at x index 512, y index 256, velocity indices 42 and 21 (with a top
// speed of 3): (0.0513, 0.0665), (1, -1).
const char* const BALL5 = "z ptf";
// An index is spread evenly over the pitch: 512 of 1023 steps over 105 metres is 52.5513, less
// 52.5 gives 0.0513. Likewise 256 of 511 steps over 68 gives 34.0665 - 34 = 0.0665. The logs round
// both to 0.1.
const Vector2D BALL_POS(512 * 105.0 / 1023.0 - 52.5, 256 * 68.0 / 511.0 - 34.0);

// Shared by the parsers whose item carries BALL5. The size is asserted first because the lines
// after it read element 0. A failed ASSERT leaves only this helper, not the test that called it.
void expectBall(const AudioMemory& m)
{
    ASSERT_EQ(m.ball().size(), 1u);
    EXPECT_EQ(m.ball()[0].sender, SENDER);
    EXPECT_NEAR(m.ball()[0].pos.x, BALL_POS.x, 1e-9);
    EXPECT_NEAR(m.ball()[0].pos.y, BALL_POS.y, 1e-9);
    // Velocity indices run over 63 steps from -3 to 3: 42 * 6 / 63 - 3 = 1 and 21 * 6 / 63 - 3 =
    // -1.
    EXPECT_NEAR(m.ball()[0].vel.x, 1.0, 1e-9);
    EXPECT_NEAR(m.ball()[0].vel.y, -1.0, 1e-9);
    EXPECT_EQ(m.ballTime(), NOW);
}

// Player number 15, (27.5, 6), body 60, as in "PM)04".
void expectPlayer(const AudioMemory& m, int unum, double stamina)
{
    ASSERT_EQ(m.player().size(), 1u);
    const HeardPlayer& p = m.player()[0];
    EXPECT_EQ(p.sender, SENDER);
    EXPECT_EQ(p.unum, unum);
    EXPECT_NEAR(p.pos.x, 27.5, 1e-9);
    EXPECT_NEAR(p.pos.y, 6.0, 1e-9);
    EXPECT_NEAR(p.body, 60.0, 1e-9);
    // Compared exactly. Callers pass -1.0 for items that carry no stamina and the decoded value
    // for a self message.
    EXPECT_EQ(p.stamina, stamina);
    EXPECT_EQ(m.playerTime(), NOW);
}

// Goalie (50, 5), body 90, as in "MeCG".
void expectGoalie(const AudioMemory& m)
{
    // The time is not checked here, because the helper also serves the combined ball and goalie
    // item; the Goalie test checks it itself.
    ASSERT_EQ(m.goalie().size(), 1u);
    EXPECT_EQ(m.goalie()[0].sender, SENDER);
    EXPECT_NEAR(m.goalie()[0].pos.x, 50.0, 1e-9);
    EXPECT_NEAR(m.goalie()[0].pos.y, 5.0, 1e-9);
    EXPECT_NEAR(m.goalie()[0].body, 90.0, 1e-9);
}

// One row of a parser's table: the text to parse and everything the call may leave behind, namely
// its result, its error output, its debug log and the records in memory.
struct Case {
    const char* what;
    Factory make;
    std::string input;
    // Characters read, header included, or -1 if the item is refused. It lets a caller find the
    // next item: "bz ptfw!" gives 6, which leaves "w!" unread.
    int result;
    std::string err;                  // std::cerr, line numbers as N
    // Compared as a whole list, so an empty one requires that the parser logs nothing at this
    // level.
    std::vector<std::string> sensor;  // debug log, sensor level
    std::function<void(const AudioMemory&)> check;  // null: nothing stored
};

class SayMessageParserTest : public ::testing::Test {
protected:
    // The expected numbers depend on server parameters, for example the ball's top speed of 3
    // behind the velocities, so these are set before each test.
    void SetUp() override { pelk_test::useRealServerValues(); }

    // Runs the rows one by one, each with its own memory, parser and captures, so that nothing a
    // row stores or prints can satisfy or spoil the next.
    void run(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            // Adds the case name and its input to any failure below, including those reported from
            // inside the check functions.
            SCOPED_TRACE(::testing::Message() << c.what << " [" << c.input << "]");
            DebugLogCapture log;
            auto memory = std::make_shared<AudioMemory>();
            auto parser = c.make(memory);
            // Created after the parser, so that what it captures comes from parsing and not from
            // setting up the row.
            OutputCapture capture;
            double dir = 0.0;
            EXPECT_EQ(parser->parse(SENDER, dir, c.input.c_str(), NOW), c.result);
            // The codec's messages contain source line numbers. They are replaced by N, so that
            // moving code in the codec doesn't break these tests.
            EXPECT_EQ(withoutLineNumbers(capture.err()), c.err);
            EXPECT_EQ(capture.out(), "");
            EXPECT_EQ(log.texts(LOG_SENSOR), c.sensor);
            if (c.check) {
                c.check(*memory);
            } else {
                // A refused item must leave memory untouched, even if its first fields could be
                // decoded.
                EXPECT_TRUE(nothingStored(*memory));
            }
        }
    }
};

}  // namespace

// Headers are case sensitive: 'b', 'p', 'd', 'g' and 's' belong to other parsers than 'B', 'P',
// 'D', 'G' and 'S'.
TEST_F(SayMessageParserTest, HeaderCharacters)
{
    const struct {
        Factory make;
        char header;
    } cases[] = {
        {make<BallMessageParser>(), 'b'},        {make<PassMessageParser>(), 'p'},
        {make<InterceptMessageParser>(), 'i'},   {make<GoalieMessageParser>(), 'g'},
        {make<OffsideLineMessageParser>(), 'o'}, {make<DefenseLineMessageParser>(), 'd'},
        {make<WaitRequestMessageParser>(), 'w'}, {make<PassRequestMessageParser>(), 'h'},
        {make<StaminaMessageParser>(), 's'},     {make<RecoveryMessageParser>(), 'r'},
        {make<DribbleMessageParser>(), 'D'},     {make<BallGoalieMessageParser>(), 'G'},
        {make<OnePlayerMessageParser>(), 'P'},   {make<BallPlayerMessageParser>(), 'B'},
        {make<SelfMessageParser>(), 'S'},
    };
    for (const auto& c : cases) {
        auto memory = std::make_shared<AudioMemory>();
        auto parser = c.make(memory);
        EXPECT_EQ(parser->header(), c.header);

        // Any other first character: 0, and nothing done at all.
        DebugLogCapture log;
        OutputCapture capture;
        double dir = 0.0;
        // The empty string offers only its terminator as first character. The 12 character text is
        // longer than any item in these tests, so it must be turned away for its header and not
        // for its length. "W" differs from a real header only in case.
        for (const char* other : {"!", "", "x12345678901", "W"}) {
            // 0 means the item belongs to another parser, whereas -1 means the header matched but
            // the item is broken. Only the second may print or log anything.
            EXPECT_EQ(parser->parse(SENDER, dir, other, NOW), 0) << c.header << " on " << other;
        }
        EXPECT_EQ(capture.err(), "");
        EXPECT_TRUE(log.texts(LOG_SENSOR).empty());
        EXPECT_TRUE(nothingStored(*memory));
    }
}

// The item is the header and five characters. The short row has one character too few and is
// refused before the codec is called, so no codec line is expected; the bad row is long enough and
// fails in the codec.
TEST_F(SayMessageParserTest, Ball)
{
    run({
        {"valid, later items ignored", make<BallMessageParser>(), std::string("b") + BALL5 + "w!", 6,
         "", {"BallMessageParser::parse() success! pos(0.1 0.1) vel(1.0 -1.0)"}, expectBall},
        {"short", make<BallMessageParser>(), "bz pt", -1,
         "***ERROR*** BallMessageParser::parse() Illegal ball message [bz pt]\n",
         {"BallMessageParser: Illegal ball info [bz pt]"}, nullptr},
        {"bad", make<BallMessageParser>(), "bz!ptfw", -1,
         badInt("z!ptf") + "***ERROR*** BallMessageParser::parse() Failed to decode ball [z!ptfw]\n",
         {"BallMessageParser: Failed to decode Ball Info [z!ptfw]"}, nullptr},
    });
}

// Four characters for the receiver and the receiving point are followed by the five of a ball, ten
// with the header. The two groups are decoded one after the other, so each bad row quotes the text
// from the group that failed onwards.
TEST_F(SayMessageParserTest, Pass)
{
    run({
        {"valid", make<PassMessageParser>(), std::string("pkOs<") + BALL5, 10, "",
         {"PassMessageParser::parse() success! receiver 7 recv_pos(52.5 -34.0) bpos(0.1 0.1) "
          "bvel(1.0 -1.0)"},
         [](const AudioMemory& m) {
             ASSERT_EQ(m.pass().size(), 1u);
             EXPECT_EQ(m.pass()[0].sender, SENDER);
             EXPECT_EQ(m.pass()[0].receiver, 7);
             EXPECT_NEAR(m.pass()[0].receive_pos.x, 52.5, 1e-9);
             EXPECT_NEAR(m.pass()[0].receive_pos.y, -34.0, 1e-9);
             EXPECT_EQ(m.passTime(), NOW);
             // A pass stores its ball as well, with the same sender and time. In the bad ball row
             // the receiver decodes, but neither record may be kept.
             expectBall(m);
         }},
        {"9 characters left", make<PassMessageParser>(), "pkOs<z pt", -1,
         "PassMessageParser::parse() Illegal pass pass message [pkOs<z pt] len = 9\n",
         {"PassMessageParser Failed to decode Pass Info [pkOs<z pt]"}, nullptr},
        {"bad receiver", make<PassMessageParser>(), "pk!s<z ptf", -1,
         badInt("k!s<") + "PassMessageParser::parse() Failed to parse [k!s<z ptf]\n",
         {"PassMessageParser: Failed to decode Pass Info [k!s<z ptf]"}, nullptr},
        {"bad ball", make<PassMessageParser>(), "pkOs<z !tf", -1,
         badInt("z !tf") + "***ERROR*** PassMessageParser::parse() Failed to decode ball [z !tf]\n",
         {"PassMessageParser: Failed to decode Ball Info [z !tf]"}, nullptr},
    });
}

// The first character gives a number from 1 to 22: up to 11 it is a teammate, above that an
// opponent with 11 taken off. So 'c', 12, is opponent 1 and 'm', 22, is opponent 11, while '0' and
// 'n', 23, are refused.
TEST_F(SayMessageParserTest, Intercept)
{
    // The log shows the cycle as sent, but a teammate's is stored one lower: 3 becomes 2 and 73
    // becomes 72.
    auto teammate = [](int unum, int cycle) {
        // Captured by value, because the returned function runs after this call has ended and its
        // parameters are gone.
        return [=](const AudioMemory& m) {
            ASSERT_EQ(m.teammateIntercept().size(), 1u);
            EXPECT_EQ(m.teammateIntercept()[0].sender, SENDER);
            EXPECT_EQ(m.teammateIntercept()[0].unum, unum);
            EXPECT_EQ(m.teammateIntercept()[0].cycle, cycle);
            EXPECT_TRUE(m.opponentIntercept().empty());
        };
    };
    run({
        {"b is teammate 11", make<InterceptMessageParser>(), "ib3", 3, "",
         {"InterceptMessageParser: success! number=11 cycle=3"}, teammate(11, 2)},
        {"1 is teammate 1", make<InterceptMessageParser>(), "i1_", 3, "",
         {"InterceptMessageParser: success! number=1 cycle=73"}, teammate(1, 72)},
        {"c is opponent 1", make<InterceptMessageParser>(), "ic0", 3, "",
         {"InterceptMessageParser: success! number=12 cycle=0"},
         [](const AudioMemory& m) {
             ASSERT_EQ(m.opponentIntercept().size(), 1u);
             EXPECT_EQ(m.opponentIntercept()[0].unum, 1);
             // An opponent's cycle 0 is stored as 0, so the step down seen for teammates must not
             // make it negative.
             EXPECT_EQ(m.opponentIntercept()[0].cycle, 0);
             EXPECT_TRUE(m.teammateIntercept().empty());
         }},
        {"m is opponent 11", make<InterceptMessageParser>(), "im2", 3, "",
         {"InterceptMessageParser: success! number=22 cycle=2"},
         [](const AudioMemory& m) {
             ASSERT_EQ(m.opponentIntercept().size(), 1u);
             EXPECT_EQ(m.opponentIntercept()[0].unum, 11);
         }},
        {"0 is no player", make<InterceptMessageParser>(), "i05", -1,
         "InterceptMessageParser::parse()  Illegal player number. message = [05]\n",
         {"InterceptMessageParser: Failed to decode intercept info [05]"}, nullptr},
        {"n is beyond 22", make<InterceptMessageParser>(), "in5w", -1,
         "InterceptMessageParser::parse()  Illegal player number. message = [n5w]\n",
         {"InterceptMessageParser: Failed to decode intercept info [n5w]"}, nullptr},
        {"number outside the alphabet", make<InterceptMessageParser>(), "i!5", -1,
         "InterceptMessageParser::parse()  Illegal player number. message = [!5]\n",
         {"InterceptMessageParser: Failed to decode intercept info [!5]"}, nullptr},
        {"bad cycle", make<InterceptMessageParser>(), "ib!w", -1,
         "InterceptMessageParser::parse()  Illegal cycle. message = [!w]\n",
         {"InterceptMessageParser: Failed to decode intercept info [!w]"}, nullptr},
        {"short", make<InterceptMessageParser>(), "ib", -1,
         "InterceptMessageParser::parse() Illegal message = [ib]\n",
         {"AudioSensor: Failed to decode intercept info [ib]"}, nullptr},
    });
}

// The four characters after the header hold position and body angle together. They go to the codec
// in one piece, which is why its error line shows "Me!G" and not just the character at fault.
TEST_F(SayMessageParserTest, Goalie)
{
    run({
        {"valid", make<GoalieMessageParser>(), "gMeCG", 5, "",
         {"GoalieMessageParser: success! goalie pos = (50.00 5.00) body = 90.0"},
         [](const AudioMemory& m) {
             expectGoalie(m);
             EXPECT_EQ(m.goalieTime(), NOW);
         }},
        {"short", make<GoalieMessageParser>(), "gMeC", -1,
         "GoalieMessageParser::parse(). Illegal message [gMeC] len = 4\n",
         {"GoalieMessageParser: Failed to decode Goalie Info [gMeC]"}, nullptr},
        {"bad", make<GoalieMessageParser>(), "gMe!G", -1,
         badInt("Me!G") + "GoalieMessageParser::parse() Failed to parse [Me!G]\n",
         {"GoalieMessageParser: Failed to decode Goalie Info [Me!G]"}, nullptr},
    });
}

TEST_F(SayMessageParserTest, OffsideLine)
{
    // Makes a check for one expected x, held by value in the returned function.
    auto line = [](double x) {
        return [=](const AudioMemory& m) {
            ASSERT_EQ(m.offsideLine().size(), 1u);
            EXPECT_EQ(m.offsideLine()[0].sender, SENDER);
            EXPECT_NEAR(m.offsideLine()[0].x, x, 1e-9);
        };
    };
    // The single character gives a ratio, and x = 10 + 42 * ratio. 'a' is step 10 of 73, so the
    // ratio is 0.137 and x = 10 + 420 / 73 = 15.8. '0' and '_' are the two ends, 10 and 52.
    run({
        {"a", make<OffsideLineMessageParser>(), "oa", 2, "",
         {"OffsideLineMessageParser: success! x=15.8 rate=0.137"}, line(10.0 + 420.0 / 73.0)},
        {"0 gives 10", make<OffsideLineMessageParser>(), "o0", 2, "",
         {"OffsideLineMessageParser: success! x=10.0 rate=0.000"}, line(10.0)},
        {"_ gives 52", make<OffsideLineMessageParser>(), "o_", 2, "",
         {"OffsideLineMessageParser: success! x=52.0 rate=1.000"}, line(52.0)},
        {"short", make<OffsideLineMessageParser>(), "o", -1,
         "OffsideLineMessageParser::parse() Illegal message [o]\n",
         {"OffsideLineMessageParser: Failed to decode Offside Line Info [o]"}, nullptr},
        {"bad", make<OffsideLineMessageParser>(), "o!w", -1,
         badRatio('!') + "OffsideLineMessageParser::parse() Failed to read offside line\n",
         {"OffsideLineMessageParser: Failed to decode Offside Line Info [!w]"}, nullptr},
    });
}

// The defense line is ours, in our own half: the ratio spans -52..-10.
TEST_F(SayMessageParserTest, DefenseLineStaysOnThePitch)
{
    // Same ratio as for the offside line but counted from -52: 'a' gives 420 / 73 - 52 = -46.2, so
    // a higher ratio means a line nearer the halfway line.
    auto line = [](double x) {
        return [=](const AudioMemory& m) {
            ASSERT_EQ(m.defenseLine().size(), 1u);
            EXPECT_NEAR(m.defenseLine()[0].x, x, 1e-9);
            // 52.5 is half the pitch length. The bound holds whatever x the row expects, so a
            // wrong offset in the table can't slip through with a matching one in the parser.
            EXPECT_LE(std::abs(m.defenseLine()[0].x), 52.5);
        };
    };
    run({
        {"a", make<DefenseLineMessageParser>(), "da", 2, "",
         {"DefenseLineMessageParser::parse() success! x=-46.2 rate=0.137"},
         line(420.0 / 73.0 - 52.0)},
        {"0", make<DefenseLineMessageParser>(), "d0", 2, "",
         {"DefenseLineMessageParser::parse() success! x=-52.0 rate=0.000"}, line(-52.0)},
        {"_", make<DefenseLineMessageParser>(), "d_", 2, "",
         {"DefenseLineMessageParser::parse() success! x=-10.0 rate=1.000"}, line(-10.0)},
        {"short", make<DefenseLineMessageParser>(), "d", -1,
         "DefenseLineMessageParser::parse() Illegal message [d]\n",
         {"DefenseLineMessageParser: Failed to decode Defense Line Info [d]"}, nullptr},
        {"bad: the codec's line only", make<DefenseLineMessageParser>(), "d!", -1, badRatio('!'),
         {"DefenseLineMessageParser: Failed to decode Defense Line Info [!]"}, nullptr},
    });
}

// The header is the whole item, so there is no short or bad row. The result is 1 even when a ball
// follows, which leaves that ball for its own parser. Nothing is logged.
TEST_F(SayMessageParserTest, WaitRequestIsOneCharacter)
{
    auto waited = [](const AudioMemory& m) {
        // The request carries no data, so the sender's number is all that is stored.
        EXPECT_EQ(m.waitRequest(), std::vector<int>{SENDER});
        EXPECT_EQ(m.waitRequestTime(), NOW);
    };
    run({
        {"alone", make<WaitRequestMessageParser>(), "w", 1, "", {}, waited},
        {"before a ball", make<WaitRequestMessageParser>(), std::string("wb") + BALL5, 1, "", {},
         waited},
    });
}

TEST_F(SayMessageParserTest, PassRequest)
{
    run({
        {"valid", make<PassRequestMessageParser>(), "hn/h", 4, "",
         {"PassRequestMessageParser: success! sender = 4  request pos = (-0.10 34.00)"},
         [](const AudioMemory& m) {
             ASSERT_EQ(m.passRequest().size(), 1u);
             EXPECT_EQ(m.passRequest()[0].sender, SENDER);
             // This item has its own grid: 511 steps over 104 metres starting at -52, unlike the
             // ball's 1023 over 105. Index 255 gives 51.898 - 52 = -0.10, so the centre of the
             // pitch is not hit exactly.
             EXPECT_NEAR(m.passRequest()[0].pos.x, 255 * 104.0 / 511.0 - 52.0, 1e-9);
             EXPECT_NEAR(m.passRequest()[0].pos.y, 34.0, 1e-9);
         }},
        {"short", make<PassRequestMessageParser>(), "hn/", -1,
         "PassRequestMessageParser::parse() Illegal pass request message [hn/] len = 3\n", {},
         nullptr},
        {"bad", make<PassRequestMessageParser>(), "hn!h", -1,
         badInt("n!h") +
             "PassRequestMessage::parse() Failed to decode pass request potiiton. [n!h]\n",
         {"AudioSensor: Failed to decode hey pass potiiton"}, nullptr},
    });
}

// Target and count share three characters that are decoded as one number, so a bad character in
// any place loses both. The short row prints an error but logs nothing.
TEST_F(SayMessageParserTest, Dribble)
{
    run({
        {"valid", make<DribbleMessageParser>(), "DAcY", 4, "",
         {"DribbleMessageParser: success! sender = 4  target_pos=(20.00 10.00) count=5"},
         [](const AudioMemory& m) {
             ASSERT_EQ(m.dribbleTarget().size(), 1u);
             EXPECT_EQ(m.dribbleTarget()[0].sender, SENDER);
             EXPECT_NEAR(m.dribbleTarget()[0].target.x, 20.0, 1e-9);
             EXPECT_NEAR(m.dribbleTarget()[0].target.y, 10.0, 1e-9);
             EXPECT_EQ(m.dribbleTarget()[0].count, 5);
         }},
        {"short", make<DribbleMessageParser>(), "DAc", -1,
         "DribbleMessageParser::parse() Illegal message [DAc] len = 3\n", {}, nullptr},
        {"bad", make<DribbleMessageParser>(), "DA!Y", -1,
         badInt("A!Y") + "DribbleMessageParser::parse() Failed to parse [A!Y]\n",
         {"DribbleMessageParser: Failed to decode Dribble Info [A!Y]"}, nullptr},
    });
}

// Ball and goalie are packed into a single number of nine characters. Unlike the ball and player
// item, it can't be split into two parts, and the codec's error line therefore shows all nine.
TEST_F(SayMessageParserTest, BallAndGoalie)
{
    run({
        {"valid", make<BallGoalieMessageParser>(), "G/d>wp>DmS", 10, "",
         {"BallGoalieMessageParser: success! sender = 4  bpos(47.5 0.0) bvel(2.9 -3.0) "
          "gpos(50.0 5.0) gbody 90.0"},
         [](const AudioMemory& m) {
             ASSERT_EQ(m.ball().size(), 1u);
             EXPECT_NEAR(m.ball()[0].pos.x, 47.5, 1e-9);
             EXPECT_NEAR(m.ball()[0].pos.y, 0.0, 1e-9);
             // Index 62 of 63 gives 62 * 6 / 63 - 3 = 2.905, one step below the top speed of 3.
             // The y velocity is at the other end, -3.
             EXPECT_NEAR(m.ball()[0].vel.x, 62 * 6.0 / 63.0 - 3.0, 1e-9);
             EXPECT_NEAR(m.ball()[0].vel.y, -3.0, 1e-9);
             // The same goalie as in "MeCG", although those characters don't appear in this item:
             // the packing changes the text but must not change the values.
             expectGoalie(m);
         }},
        {"short", make<BallGoalieMessageParser>(), "G/d>wp>Dm", -1,
         "BallGoalieMessageParser::parse() Illegal message [G/d>wp>Dm] len = 9\n", {}, nullptr},
        {"bad", make<BallGoalieMessageParser>(), "G/d>wp>D!S", -1,
         badInt("/d>wp>D!S") + "BallGoalieMessageParser::parse() Failed to parse [/d>wp>D!S]\n",
         {"BallGoalieMessageParser: Failed to decode Goalie Info [/d>wp>D!S]"}, nullptr},
    });
}

// Number, position and body angle share four characters. The item has no stamina, so the stored
// record has to hold -1.0 there.
TEST_F(SayMessageParserTest, OnePlayer)
{
    run({
        {"valid", make<OnePlayerMessageParser>(), "PM)04", 5, "",
         {"OnePlayerMessageParser: success! unum = 15  pos(27.5 6.0) body 60.0"},
         [](const AudioMemory& m) { expectPlayer(m, 15, -1.0); }},
        {"highest field value 21 is number 1", make<OnePlayerMessageParser>(), "P/BVe", 5, "",
         {"OnePlayerMessageParser: success! unum = 1  pos(-52.5 -34.0) body -180.0"},
         [](const AudioMemory& m) {
             ASSERT_EQ(m.player().size(), 1u);
             // The number is stored as decoded and is not split into sides as an intercept is, so
             // the row above keeps 15. This row's position and angle, (-52.5, -34) and -180, are
             // the low ends of their ranges.
             EXPECT_EQ(m.player()[0].unum, 1);
         }},
        {"short", make<OnePlayerMessageParser>(), "PM)0", -1,
         "OnePlayerMessageParser::parse() Illegal message [PM)0] len = 4\n", {}, nullptr},
        {"bad", make<OnePlayerMessageParser>(), "PM)!4", -1,
         badInt("M)!4") + "OnePlayerMessageParser::parse() Failed to parse [M)!4]\n",
         {"OnePlayerMessageParser: Failed to decode Player Info [M)!4]"}, nullptr},
    });
}

// The ball's five characters and the player's four are decoded separately, but nothing is stored
// until both have succeeded. That is why a bad player leaves no ball behind. The short row returns
// -1 without printing or logging anything.
TEST_F(SayMessageParserTest, BallAndPlayer)
{
    run({
        {"valid", make<BallPlayerMessageParser>(), std::string("B") + BALL5 + "M)04", 10, "",
         {"BallPlayerMessageParser: success!  bpos(0.1 0.1) bvel(1.0 -1.0) unum = 15  pos(27.5 "
          "6.0) body 60.0"},
         [](const AudioMemory& m) {
             // These are the checks used for the separate ball and player items, so the combined
             // item has to store exactly what those two would.
             expectBall(m);
             expectPlayer(m, 15, -1.0);
         }},
        {"short: silent", make<BallPlayerMessageParser>(), std::string("B") + BALL5 + "M)0", -1, "",
         {}, nullptr},
        {"bad ball", make<BallPlayerMessageParser>(), "Bz!ptfM)04", -1,
         badInt("z!ptf") +
             "***ERROR*** BallPlayerMessageParser::parse() Failed to decode ball [z!ptfM)04]\n",
         {"BallPlayerMessageParser: Failed to decode Ball Info [z!ptfM)04]"}, nullptr},
        {"bad player: the ball is not kept either", make<BallPlayerMessageParser>(),
         std::string("B") + BALL5 + "M)!4", -1,
         badInt("M)!4") + "BallPlayerMessageParser::parse() Failed to parse [M)!4]\n",
         {"BallPlayerMessageParser: Failed to decode Player Info [M)!4]"}, nullptr},
    });
}

// The text holds no player number; the record takes the sender's, 4. Position and body match
// "M)04", but the characters differ because stamina is packed in with them.
TEST_F(SayMessageParserTest, Self)
{
    run({
        {"valid", make<SelfMessageParser>(), "STE1h", 5, "",
         {"SelfMessageParser: success! unum = 4  pos(27.5 6.0) body=60.0 stamina=4000.000000"},
         [](const AudioMemory& m) { expectPlayer(m, SENDER, 4000.0); }},
        {"short", make<SelfMessageParser>(), "STE1", -1,
         "SelfMessageParser::parse() Illegal message [STE1] len = 4\n", {}, nullptr},
        {"bad", make<SelfMessageParser>(), "ST!1h", -1,
         badInt("T!1h") + "SelfMessageParser::parse() Failed to parse [T!1h]\n",
         {"SelfMessageParser: Failed to decode Player Info [T!1h]"}, nullptr},
    });
}

TEST_F(SayMessageParserTest, StaminaKeepsTheRatio)
{
    run({
        {"valid", make<StaminaMessageParser>(), "sA", 2, "",
         {"StaminaMessageParser::parse() success! rate=0.493151 stamina=3945.2"},
         [](const AudioMemory& m) {
             ASSERT_EQ(m.stamina().size(), 1u);
             EXPECT_EQ(m.stamina()[0].sender, SENDER);
             // Memory keeps the ratio and not the stamina: 'A' is step 36 of 73, or 0.493151. The
             // log shows it scaled, and 0.493151 * 8000 = 3945.2. A reader of the record has to do
             // this scaling itself.
             EXPECT_DOUBLE_EQ(m.stamina()[0].rate, 36.0 / 73.0);
         }},
        {"short", make<StaminaMessageParser>(), "s", -1,
         "StaminaMessageParser::parse() Illegal message [s]\n",
         {"StaminaMessageParser: Failed to decode Stamina Rate [s]"}, nullptr},
        {"bad: the codec's value fails the range", make<StaminaMessageParser>(), "s!", -1,
         badRatio('!') + "StaminaMessageParser::parser() Failed to read stamina rate [!]\n",
         {"StaminaMessageParser: Failed to decode Stamina Rate [!]"}, nullptr},
    });
}

// As with stamina, the ratio is stored and the scaled value only logged. Both valid rows fit
// recovery = 0.5 + 0.5 * ratio: 1 gives 1.000 and 0.493151 gives 0.747.
TEST_F(SayMessageParserTest, RecoveryKeepsTheRatio)
{
    run({
        {"full", make<RecoveryMessageParser>(), "r_", 2, "",
         {"RecoverMessageParser::parse() success! rate=1.000000 recovery=1.000"},
         [](const AudioMemory& m) {
             ASSERT_EQ(m.recovery().size(), 1u);
             // An exact comparison is fine here, since '_' is step 73 of 73 and the division gives
             // exactly 1.
             EXPECT_EQ(m.recovery()[0].rate, 1.0);
         }},
        {"A", make<RecoveryMessageParser>(), "rA", 2, "",
         {"RecoverMessageParser::parse() success! rate=0.493151 recovery=0.747"},
         [](const AudioMemory& m) {
             ASSERT_EQ(m.recovery().size(), 1u);
             EXPECT_DOUBLE_EQ(m.recovery()[0].rate, 36.0 / 73.0);
         }},
        {"short", make<RecoveryMessageParser>(), "r", -1,
         "RecoveryMessageParser::parse() Illegal message [r]\n",
         {"RecoveryMessageParser: Failed to decode Recovery Rate [r]"}, nullptr},
        {"bad", make<RecoveryMessageParser>(), "r!", -1,
         badRatio('!') + "RecoveryMessageParser::parser() Failed to read recovery rate [!]\n",
         {"RecoveryMessageParser: Failed to decode Recovery Rate [!]"}, nullptr},
    });
}

// Every item cut at every length is either refused (-1, nothing stored) or,
// for the full item, read; nothing past the text's end is touched.
TEST_F(SayMessageParserTest, ItemsCutAnywhereAreRefused)
{
    // One valid item per parser, taken from the tests above. The wait request is left out, because
    // an item of one character can't be cut and still keep its header.
    const struct {
        Factory make;
        std::string item;
    } items[] = {
        {make<BallMessageParser>(), std::string("b") + BALL5},
        {make<PassMessageParser>(), std::string("pkOs<") + BALL5},
        {make<InterceptMessageParser>(), "ib3"},
        {make<GoalieMessageParser>(), "gMeCG"},
        {make<OffsideLineMessageParser>(), "oa"},
        {make<DefenseLineMessageParser>(), "da"},
        {make<PassRequestMessageParser>(), "hn/h"},
        {make<StaminaMessageParser>(), "sA"},
        {make<RecoveryMessageParser>(), "rA"},
        {make<DribbleMessageParser>(), "DAcY"},
        {make<BallGoalieMessageParser>(), "G/d>wp>DmS"},
        {make<OnePlayerMessageParser>(), "PM)04"},
        {make<BallPlayerMessageParser>(), std::string("B") + BALL5 + "M)04"},
        {make<SelfMessageParser>(), "STE1h"},
    };
    for (const auto& c : items) {
        // Starts at 1 so that the header is always there; an empty text would give 0, not -1. The
        // last round is the uncut item, which shows that the refusals before it come from the cut.
        for (std::size_t len = 1; len <= c.item.size(); ++len) {
            // An exact-size heap copy, so that a read past its end shows up
            // under the address sanitizer.
            const std::string cut = c.item.substr(0, len);
            std::unique_ptr<char[]> text(new char[len + 1]);
            cut.copy(text.get(), len);
            // std::string::copy adds no terminator, so it is set by hand in the extra byte
            // allocated above.
            text[len] = '\0';

            auto memory = std::make_shared<AudioMemory>();
            auto parser = c.make(memory);
            // Keeps the error lines of the refused cuts out of the test output. Their wording is
            // checked in the tests above, not here.
            OutputCapture capture;
            double dir = 0.0;
            const int result = parser->parse(SENDER, dir, text.get(), NOW);
            if (len == c.item.size()) {
                // The result counts the header too, so for a full item it equals the length of the
                // text.
                EXPECT_EQ(result, static_cast<int>(len)) << cut;
                EXPECT_FALSE(nothingStored(*memory)) << cut;
            } else {
                EXPECT_EQ(result, -1) << cut;
                EXPECT_TRUE(nothingStored(*memory)) << cut;
            }
        }
    }
}
