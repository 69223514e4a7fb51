/*
 * Pins the audio codec's text forms in both directions: integers in base 74, packed positions with
 * a uniform number or velocity, and the one- and two-character forms for coordinates, speeds,
 * ratios and numbers. The packed forms quantise their values into bit fields, join them into one
 * integer and write that as a fixed number of base-74 digits, so the integer tests underpin the
 * later ones. Failure cases capture standard error and compare it exactly, with N in place of the
 * codec's own line numbers. The velocity forms also depend on the ball's top speed in the shared
 * ServerParam instance, which the tests concerned set first.
 */
#include "pelk/audio/audio_codec.h"

#include "common/audio_test_support.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

using pelk::AudioCodec;
using pelk::Vector2D;
using pelk_test::OutputCapture;
using pelk_test::withoutLineNumbers;

namespace {

const AudioCodec& codec()
{
    return AudioCodec::instance();
}

// Gives the value an encoder should have kept for a point outside its range, so round trips can be
// checked beyond the field too: x = 60 with limits -52.5 and 52.5 gives 52.5.
double clampTo(double v, double lo, double hi)
{
    return std::min(hi, std::max(lo, v));
}

// Positions covering the field's corners and centre, points inside, and
// points beyond every side (which the encoders clamp to the field).
const Vector2D POSITIONS[] = {
    {0.0, 0.0},     {52.5, 34.0},    {-52.5, -34.0}, {52.5, -34.0},   {-52.5, 34.0},
    {10.3, -7.77},  {-33.33, 21.9},  {51.99, 0.01},  {60.0, 40.0},    {-80.0, -50.0},
    {1000.0, 0.0},  {0.0, -1000.0},  {52.6, 34.1},   {-0.049, 0.049}, {36.5, -20.0},
};

}  // namespace

// The order of the alphabet is the wire format: a character's place is its digit value, with '0'
// to '9' as 0 to 9, 'a' to 'z' as 10 to 35, 'A' to 'Z' as 36 to 61 and '_' as 73. Moving one
// character would change the meaning of every text that contains it.
TEST(AudioCodecTest, AlphabetHas74DistinctCharactersInBase74Order)
{
    EXPECT_EQ(AudioCodec::CHAR_SIZE, 74);
    EXPECT_EQ(AudioCodec::CHAR_SET,
              "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_");
    const std::set<char> distinct(AudioCodec::CHAR_SET.begin(), AudioCodec::CHAR_SET.end());
    EXPECT_EQ(distinct.size(), 74u);
    for (int i = 0; i < AudioCodec::CHAR_SIZE; ++i) {
        EXPECT_EQ(codec().charToIndex(codec().indexToChar(i)), i);
    }
    // The last character, 0xff, is negative where char is signed, so a lookup that used it
    // directly as a table index would read before the table. The '\0' must be refused too, since
    // it is what indexToChar returns for an index out of range.
    for (char c : {'"', '!', '\0', '\n', '#', ',', static_cast<char>(0xff)}) {
        EXPECT_EQ(codec().charToIndex(c), -1) << int(c);
    }
    EXPECT_EQ(codec().indexToChar(-1), '\0');
    EXPECT_EQ(codec().indexToChar(74), '\0');
    EXPECT_DOUBLE_EQ(AudioCodec::ERROR_VALUE, std::numeric_limits<double>::max());
}

// The length is a fixed width: short values are padded with '0', so 36 in three characters is
// "00A", and a value that needs more digits is refused, not cut. Two characters end at 73 * 74 +
// 73 = 5475, which makes 5476 the first failure. The value 2147483647 is 31 bits all set, the
// largest integer the five-character position and velocity form has to carry.
TEST(AudioCodecTest, EncodesIntegersInBase74MostSignificantFirst)
{
    struct Case {
        std::int64_t value;
        int len;
        bool ok;
        std::string text;
        std::string err;
    };
    const Case cases[] = {
        {75, 2, true, "11", ""},
        {0, 1, true, "0", ""},
        {73, 1, true, "_", ""},
        {5475, 2, true, "__", ""},
        {36, 3, true, "00A", ""},
        {2147483647, 5, true, "<JAZl", ""},
        {5476, 2, false, "",
         "audio_codec.cpp:N ***ERROR*** AudioCodec::encodeInt64ToStr. Illegal value. \n"},
        {74, 1, false, "",
         "audio_codec.cpp:N ***ERROR*** AudioCodec::encodeInt64ToStr. Illegal value. \n"},
        {1, 0, false, "",
         "audio_codec.cpp:N ***ERROR*** AudioCodec::encodeInt64ToStr. Illegal value. \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        OutputCapture capture;
        std::string out = "x";
        EXPECT_EQ(codec().encodeInt64ToStr(c.value, c.len, out), c.ok);
        EXPECT_EQ(out, "x" + c.text);  // appended, and only on success
        EXPECT_EQ(withoutLineNumbers(capture.err()), c.err);
    }
}

// Negative values fail on a different path from values that are too large, hence the different
// message. The -74 matters because in C++ -74 % 74 is 0: its lowest digit looks valid and only the
// next one, -1, gives it away. The output must stay empty even then, with no digit left behind.
TEST(AudioCodecTest, NegativeIntegerIsCaughtAsAFailedLookup)
{
    for (std::int64_t value : {std::int64_t{-1}, std::int64_t{-74}, std::int64_t{-5475}}) {
        OutputCapture capture;
        std::string out;
        EXPECT_FALSE(codec().encodeInt64ToStr(value, 2, out)) << value;
        EXPECT_TRUE(out.empty());
        const std::string err = withoutLineNumbers(capture.err());
        const std::string head =
            "audio_codec.cpp:N ***ERROR*** AudioCodec::encodeInt64ToStr. Exception caught: ";
        EXPECT_EQ(err.compare(0, head.size(), head), 0) << err;
        EXPECT_GT(err.size(), head.size() + 1) << "the lookup error's text follows";
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    }
}

// The result starts at -7, which no successful case yields, so a failed decode that wrote to it
// would show. An empty text fails without a message, while one bad character spoils the whole
// text, even after good digits. The nine-character case lies above 2^53, so summing the digits in
// a double would lose its last places.
TEST(AudioCodecTest, DecodesBase74Integers)
{
    struct Case {
        std::string text;
        bool ok;
        std::int64_t value;
        std::string err;
    };
    const Case cases[] = {
        {"_0", true, 5402, ""},
        {"0A", true, 36, ""},
        {"11", true, 75, ""},
        {"0", true, 0, ""},
        {"<JAZl", true, 2147483647, ""},
        {"_________", true, 66540410775079423, ""},  // 74^9 - 1, exact
        {"", false, -7, ""},
        {"1\"", false, -7,
         "audio_codec.cpp:N ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication "
         "message. [1\"]\n"},
        {"ab!", false, -7,
         "audio_codec.cpp:N ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication "
         "message. [ab!]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OutputCapture capture;
        std::int64_t value = -7;
        EXPECT_EQ(codec().decodeStrToInt64(c.text, &value), c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(withoutLineNumbers(capture.err()), c.err);
    }
    EXPECT_TRUE(codec().decodeStrToInt64("abc", nullptr));
}

TEST(AudioCodecTest, LongTextsDecodeWithoutFault)
{
    // Wraps rather than failing; what matters is a bounded, defined result.
    const std::string text(8192, '_');
    std::int64_t value = 0;
    EXPECT_TRUE(codec().decodeStrToInt64(text, &value));
}

// The x step sits above the nine bits of the y step. In 19 bits x has ten bits over -52.5 to 52.5;
// in 18 bits it has nine over -52 to 52. The far corner is therefore all ones, (1023 << 9) | 511 =
// 524287, and the opposite corner is 0. Three characters hold 74^3 = 405224 values, enough for 18
// bits (262144) but not for 19 (524288), which is why the shorter form is coarser.
TEST(AudioCodecTest, PacksPositionsInto19And18Bits)
{
    EXPECT_EQ(AudioCodec::posToBits19(Vector2D(52.5, 34.0)), (1023 << 9) | 511);
    EXPECT_EQ(AudioCodec::posToBits19(Vector2D(-52.5, -34.0)), 0);
    EXPECT_EQ(AudioCodec::posToBits19(Vector2D(99.0, 77.0)), (1023 << 9) | 511);
    EXPECT_EQ(AudioCodec::posToBits19(Vector2D(-99.0, -77.0)), 0);
    EXPECT_EQ(AudioCodec::posToBits19(Vector2D(52.5, -34.0)), 1023 << 9);
    // NaN has to be caught before the conversion to an integer, which C++ leaves undefined for it;
    // the expected result is the lowest step on both axes.
    EXPECT_EQ(AudioCodec::posToBits19(Vector2D(std::nan(""), std::nan(""))), 0);
    EXPECT_EQ(AudioCodec::posToBits18(Vector2D(52.0, 34.0)), (511 << 9) | 511);
    EXPECT_EQ(AudioCodec::posToBits18(Vector2D(-60.0, -34.0)), 0);

    EXPECT_EQ(AudioCodec::bits19ToPos((1023 << 9) | 511), Vector2D(52.5, 34.0));
    EXPECT_EQ(AudioCodec::bits19ToPos(0), Vector2D(-52.5, -34.0));
    EXPECT_EQ(AudioCodec::bits18ToPos(0), Vector2D(-52.0, -34.0));
    EXPECT_EQ(AudioCodec::bits18ToPos((511 << 9) | 511), Vector2D(52.0, 34.0));
}

// Every encoder's output decodes back within its form's resolution (half a
// step), after clamping values beyond the form's range.
TEST(AudioCodecTest, FixedWidthFormsRoundTrip)
{
    pelk_test::useRealServerValues();
    const double m = pelk::ServerParam::instance().ballSpeedMax();
    ASSERT_DOUBLE_EQ(m, 3.0);
    // Each tolerance is half a grid step: range divided by the number of intervals, then by two,
    // about 0.051 for x19 and 0.048 for v6 at a top speed of 3. The interval counts are odd, so 0
    // lies midway between two steps and comes back off by a full half step; the 1e-9 absorbs
    // rounding in exactly that case.
    const double x19 = 105.0 / 1023.0 / 2.0 + 1e-9;
    const double y19 = 68.0 / 511.0 / 2.0 + 1e-9;
    const double x18 = 104.0 / 511.0 / 2.0 + 1e-9;
    const double v6 = 2.0 * m / 63.0 / 2.0 + 1e-9;

    const Vector2D velocities[] = {{0.0, 0.0}, {m, -m},  {-m, m},   {3.0, 0.0},
                                   {1.2, -2.1}, {9.0, -9.0}, {0.04, 2.99}};

    for (const Vector2D& pos : POSITIONS) {
        SCOPED_TRACE(::testing::Message() << "pos (" << pos.x << ", " << pos.y << ")");
        const double cx = clampTo(pos.x, -52.5, 52.5);
        const double cy = clampTo(pos.y, -34.0, 34.0);

        // Takes 1, 6 and 11: both ends of the valid range and one number between them.
        for (int unum = 1; unum <= 11; unum += 5) {
            std::string text;
            ASSERT_TRUE(codec().encodeUnumPosToStr4(unum, pos, text));
            ASSERT_EQ(text.size(), 4u);
            int u = 0;
            Vector2D p;
            ASSERT_TRUE(codec().decodeStr4ToUnumPos(text, &u, &p));
            EXPECT_EQ(u, unum);
            EXPECT_NEAR(p.x, cx, x19);
            EXPECT_NEAR(p.y, cy, y19);
        }

        std::string text3;
        ASSERT_TRUE(codec().encodePosToStr3(pos, text3));
        ASSERT_EQ(text3.size(), 3u);
        Vector2D p3;
        ASSERT_TRUE(codec().decodeStr3ToPos(text3, &p3));
        EXPECT_NEAR(p3.x, clampTo(pos.x, -52.0, 52.0), x18);
        EXPECT_NEAR(p3.y, cy, y19);

        for (const Vector2D& vel : velocities) {
            std::string text5;
            ASSERT_TRUE(codec().encodePosVelToStr5(pos, vel, text5));
            ASSERT_EQ(text5.size(), 5u);
            Vector2D p5;
            Vector2D v5;
            ASSERT_TRUE(codec().decodeStr5ToPosVel(text5, &p5, &v5));
            EXPECT_NEAR(p5.x, cx, x19);
            EXPECT_NEAR(p5.y, cy, y19);
            EXPECT_NEAR(v5.x, clampTo(vel.x, -m, m), v6);
            EXPECT_NEAR(v5.y, clampTo(vel.y, -m, m), v6);
        }

        // This form reaches 5 beyond the field on each side, in steps of 0.1. So (52.6, 34.1)
        // survives here although the packed forms pull it back to the field, and (60, 40) becomes
        // (57.5, 39).
        const std::string text4 = codec().encodePosToStr4(pos);
        ASSERT_EQ(text4.size(), 4u);
        const Vector2D q = codec().decodeStr4ToPos(text4);
        EXPECT_NEAR(q.x, clampTo(pos.x, -57.5, 57.5), 0.05 + 1e-9);
        EXPECT_NEAR(q.y, clampTo(pos.y, -39.0, 39.0), 0.05 + 1e-9);
    }
}

TEST(AudioCodecTest, BallTopSpeedSurvivesTheFiveCharacterForm)
{
    // The velocity grid's ends are exactly +-ball_speed_max, whatever it is.
    for (const char* msg : {"(server_param (ball_speed_max 3))", "(server_param (ball_speed_max 2.7))"}) {
        // The top speed scales the velocity grid, so sender and receiver must hold the same value.
        // The instance is shared by the whole process and nothing restores it here: 2.7 stays in
        // force after the loop, and a test that relies on another top speed has to set it itself.
        pelk::ServerParam::instance().parse(msg, 13.0);
        const double m = pelk::ServerParam::instance().ballSpeedMax();
        std::string text;
        ASSERT_TRUE(codec().encodePosVelToStr5(Vector2D(0.0, 0.0), Vector2D(m, -m), text));
        Vector2D vel;
        ASSERT_TRUE(codec().decodeStr5ToPosVel(text, nullptr, &vel));
        EXPECT_NEAR(vel.x, m, 1e-12) << msg;
        EXPECT_NEAR(vel.y, -m, 1e-12) << msg;
        // encodeInt64ToStr appends to its output, so a text still holding the first result could
        // grow to ten characters, which the five-character decoder refuses.
        text.clear();
        ASSERT_TRUE(codec().encodePosVelToStr5(Vector2D(0.0, 0.0), Vector2D(2 * m, -2 * m), text));
        ASSERT_TRUE(codec().decodeStr5ToPosVel(text, nullptr, &vel));
        EXPECT_NEAR(vel.x, m, 1e-12) << "clamped";
        EXPECT_NEAR(vel.y, -m, 1e-12) << "clamped";
    }
}

TEST(AudioCodecTest, FixedWidthDecodersRefuseWrongLengthSilentlyAndBadCharactersLoudly)
{
    OutputCapture capture;
    // Marker values to show that a refused text leaves the outputs alone; -9 cannot come from a
    // decode, as the number has only four bits.
    int unum = -9;
    Vector2D pos(1.0, 2.0);
    Vector2D vel(3.0, 4.0);
    EXPECT_FALSE(codec().decodeStr4ToUnumPos("abc", &unum, &pos));
    EXPECT_FALSE(codec().decodeStr4ToUnumPos("abcde", &unum, &pos));
    EXPECT_FALSE(codec().decodeStr3ToPos("ab", &pos));
    EXPECT_FALSE(codec().decodeStr3ToPos("abcd", &pos));
    EXPECT_FALSE(codec().decodeStr5ToPosVel("abcd", &pos, &vel));
    EXPECT_FALSE(codec().decodeStr5ToPosVel("", &pos, &vel));
    EXPECT_EQ(capture.err(), "");

    EXPECT_FALSE(codec().decodeStr4ToUnumPos("ab!c", &unum, &pos));
    EXPECT_FALSE(codec().decodeStr3ToPos("a\"c", &pos));
    EXPECT_FALSE(codec().decodeStr5ToPosVel("abcd,", &pos, &vel));
    EXPECT_EQ(withoutLineNumbers(capture.err()),
              "audio_codec.cpp:N ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected "
              "communication message. [ab!c]\n"
              "audio_codec.cpp:N ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected "
              "communication message. [a\"c]\n"
              "audio_codec.cpp:N ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected "
              "communication message. [abcd,]\n");
    // Nothing written on failure.
    EXPECT_EQ(unum, -9);
    EXPECT_EQ(pos, Vector2D(1.0, 2.0));
    EXPECT_EQ(vel, Vector2D(3.0, 4.0));
}

TEST(AudioCodecTest, UniformNumberFormRefusesNumbersOutside1To11AndDecodesAny4Bits)
{
    // The 16 needs a fifth bit and would spill into the position packed above the number; -1 would
    // set every bit.
    for (int unum : {0, 12, -1, 16}) {
        std::string text;
        EXPECT_FALSE(codec().encodeUnumPosToStr4(unum, Vector2D(), text)) << unum;
        EXPECT_TRUE(text.empty());
    }
    // Low 4 bits 15 decode as 15: the form itself does not check the number.
    std::string text;
    // Builds the text by hand because the encoder refuses 15: number in the low four bits,
    // position shifted above them. The 23 bits fit in four characters, since 74^4 is 29986576.
    ASSERT_TRUE(codec().encodeInt64ToStr(15 | (AudioCodec::posToBits19(Vector2D()) << 4), 4, text));
    int unum = 0;
    EXPECT_TRUE(codec().decodeStr4ToUnumPos(text, &unum, nullptr));
    EXPECT_EQ(unum, 15);
}

TEST(AudioCodecTest, TwoCharacterCoordinateIsLowDigitFirst)
{
    // 0 with norm 57.5 is step 575 = 7 * 74 + 57: "V" (57) then "7".
    EXPECT_EQ(codec().encodeCoordToStr2(0.0, 57.5), "V7");
    EXPECT_NEAR(codec().decodeStr2ToCoord('V', '7', 57.5), 0.0, 1e-9);
    EXPECT_EQ(codec().encodeCoordToStr2(-57.5, 57.5), "00");
    EXPECT_EQ(codec().encodeCoordToStr2(-100.0, 57.5), "00");
    // The same two characters in either order tell the digits' weights apart: "10" is one step of
    // 0.1 above -39, giving -38.9, while "01" is 74 steps, giving -31.6.
    EXPECT_NEAR(codec().decodeStr2ToCoord('1', '0', 39.0), -38.9, 1e-9);
    EXPECT_NEAR(codec().decodeStr2ToCoord('0', '1', 39.0), -31.6, 1e-9);

    OutputCapture capture;
    EXPECT_EQ(codec().decodeStr2ToCoord('!', '0', 57.5), AudioCodec::ERROR_VALUE);
    EXPECT_EQ(codec().decodeStr2ToCoord('0', '"', 57.5), AudioCodec::ERROR_VALUE);
    EXPECT_EQ(withoutLineNumbers(capture.err()),
              "audio_codec.cpp:N ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported "
              "character [!]\n"
              "audio_codec.cpp:N ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported "
              "character [\"]\n");
}

// The offset from the lower end is 600 + 600 = 1200, or 12000 steps of 0.1, well past the 5475
// that two digits can hold. The value itself is within its norm, so clamping does not help and the
// result is an empty text.
TEST(AudioCodecTest, CoordinateBeyondTwoDigitsIsRangeOver)
{
    OutputCapture capture;
    EXPECT_EQ(codec().encodeCoordToStr2(600.0, 600.0), "");
    EXPECT_EQ(withoutLineNumbers(capture.err()),
              "audio_codec.cpp:N ***ERROR*** AudioCodec::encodeCoordToStr2. range over. value = "
              "600 norm_factor = 600\n");
}

TEST(AudioCodecTest, FourCharacterPositionReportsShortAndBadTexts)
{
    struct Case {
        std::string text;
        std::string err;
    };
    // The x half is decoded first, and its failure adds a second line with the whole text. A bad y
    // half leaves only the character's own message, yet the position is still invalid.
    const Case cases[] = {
        {"ab", "AudioCodec::decodeStr4ToPos(). message length is too short ab\n"},
        {"!0V7",
         "audio_codec.cpp:N ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported character "
         "[!]\nAudioCodec::decodeStr4ToPos(). Unexpected x value !0V7\n"},
        {"V7!0",
         "audio_codec.cpp:N ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported character "
         "[!]\n"},
    };
    for (const Case& c : cases) {
        OutputCapture capture;
        EXPECT_FALSE(codec().decodeStr4ToPos(c.text).isValid()) << c.text;
        EXPECT_EQ(withoutLineNumbers(capture.err()), c.err);
    }
}

// Steps of 0.1 counted from -3: 0 is step 30, 'u', and 3 is step 60, 'Y'. The range is -3 to 3
// although this test sets no ball_speed_max.
TEST(AudioCodecTest, SpeedInOneCharacter)
{
    EXPECT_EQ(codec().encodeSpeedL1(5.0), 'Y');  // clamped to 3: index 60
    EXPECT_EQ(codec().encodeSpeedL1(3.0), 'Y');
    EXPECT_EQ(codec().encodeSpeedL1(-3.0), '0');
    EXPECT_EQ(codec().encodeSpeedL1(-7.0), '0');
    EXPECT_EQ(codec().encodeSpeedL1(0.0), 'u');  // index 30
    for (double s = -3.5; s <= 3.5; s += 0.37) {
        EXPECT_NEAR(codec().decodeSpeedL1(codec().encodeSpeedL1(s)), clampTo(s, -3.0, 3.0),
                    0.05 + 1e-9)
            << s;
    }
    OutputCapture capture;
    EXPECT_EQ(codec().decodeSpeedL1('!'), AudioCodec::ERROR_VALUE);
    EXPECT_EQ(withoutLineNumbers(capture.err()),
              "audio_codec.cpp:N ***ERROR*** AudioCodec::decodeSpeedL1. Unsupported character [!]\n");
}

// The 74 characters divide 0 to 1 into 73 intervals, so both ends are exact and the rounding error
// is at most 0.5 / 73. Values a hair outside, such as 1.0000005, count as rounding noise and go to
// the nearest end; clear outsiders like 1.5 give '\0', which is not in the alphabet and so cannot
// be mistaken for a ratio.
TEST(AudioCodecTest, RatioInOneCharacter)
{
    EXPECT_EQ(codec().decodeCharToPercentage('0'), 0.0);
    EXPECT_EQ(codec().decodeCharToPercentage('_'), 1.0);
    EXPECT_DOUBLE_EQ(codec().decodeCharToPercentage('a'), 10.0 / 73.0);
    EXPECT_EQ(codec().encodePercentageToChar(0.0), '0');
    EXPECT_EQ(codec().encodePercentageToChar(1.0), '_');
    EXPECT_EQ(codec().encodePercentageToChar(1.0000005), '_');
    EXPECT_EQ(codec().encodePercentageToChar(-0.0000005), '0');
    for (double r = 0.0; r <= 1.0; r += 0.013) {
        EXPECT_NEAR(codec().decodeCharToPercentage(codec().encodePercentageToChar(r)), r,
                    0.5 / 73.0 + 1e-9)
            << r;
    }

    OutputCapture capture;
    EXPECT_EQ(codec().encodePercentageToChar(-0.5), '\0');
    EXPECT_EQ(codec().encodePercentageToChar(1.5), '\0');
    EXPECT_EQ(codec().decodeCharToPercentage('"'), AudioCodec::ERROR_VALUE);
    EXPECT_EQ(withoutLineNumbers(capture.err()),
              "audio_codec.cpp:N ***ERROR*** illegal value range = -0.5\n"
              "audio_codec.cpp:N ***ERROR*** illegal value range = 1.5\n"
              "audio_codec.cpp:N ***ERROR*** AudioCodec::decodeCharToPercentage. Unsupported "
              "character [\"]\n");
}

// These characters are not base-74 digits: 'A' means 10 here but 36 in the alphabet, and 'a',
// which is 10 there, is refused. The two directions also signal failure differently, with '\0' for
// a bad number and -1 for a bad character.
TEST(AudioCodecTest, UniformNumberInOneCharacter)
{
    const struct {
        int unum;
        char c;
    } cases[] = {{1, '1'}, {9, '9'}, {10, 'A'}, {11, 'B'}};
    for (const auto& c : cases) {
        EXPECT_EQ(AudioCodec::unumToChar(c.unum), c.c);
        EXPECT_EQ(AudioCodec::charToUnum(c.c), c.unum);
    }
    for (int unum : {0, 12, -1}) {
        EXPECT_EQ(AudioCodec::unumToChar(unum), '\0') << unum;
    }
    for (char c : {'0', 'C', 'a', '!', '\0'}) {
        EXPECT_EQ(AudioCodec::charToUnum(c), -1) << c;
    }
}
