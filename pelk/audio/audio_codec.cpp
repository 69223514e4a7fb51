/*
 * Turns positions, velocities, uniform numbers and ratios into short texts over a 74-character
 * alphabet and back. One family packs rounded values into the bits of an integer and writes that
 * as base-74 digits; the other writes single values in fixed steps as one or two digits. Encoders
 * clamp most values to their range, so decoding gives the nearest step and not the exact input.
 * Both directions share the two tables built by the constructor. Failure shows as false, an empty
 * string, a null character, -1, ERROR_VALUE or an invalid vector, depending on the method.
 */
#include "pelk/audio/audio_codec.h"

#include "pelk/param/server_param.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

// Error lines start with this file's name and the line that wrote them.
#define AUDIO_CODEC_ERROR std::cerr << "audio_codec.cpp:" << __LINE__

namespace pelk {

// A character's place here is its digit value in the messages, so reordering or inserting
// characters changes the meaning of every text, and sender and receiver must use the same string.
// The characters must also stay distinct.
const std::string AudioCodec::CHAR_SET =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_";
// This must stay below CHAR_SET: statics of one source file are initialised in the order of their
// definitions.
const int AudioCodec::CHAR_SIZE = static_cast<int>(AudioCodec::CHAR_SET.size());

namespace {

double clampValue(double v, double lo, double hi)
{
    // NaN lands on lo, as max(lo, NaN) gives lo.
    return std::min(hi, std::max(lo, v));
}

// Nearest integer, ties to even; anything not finite counts as 0.
std::int64_t roundIndex(double v)
{
    // Converting NaN or infinity to an integer is undefined, so they are caught before the cast.
    if (!std::isfinite(v)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::rint(v));
}

double ballSpeedMax()
{
    // The velocity scale depends on this parameter, so both ends need the same value for a
    // velocity to survive the trip.
    return ServerParam::instance().ballSpeedMax();
}

std::int64_t velToIndex(double v, double m)
{
    // Written as a negation so that NaN is caught as well as zero and negative limits, all of
    // which would spoil the division below.
    if (!(m > 0.0)) {
        return 0;
    }
    // The range -m..m is spread over the 64 values of 6 bits. With m = 3 a velocity of 0 gives
    // 31.5, which rounds to 32 and decodes to about 0.048, so standing still does not come back as
    // exactly 0.
    return std::clamp<std::int64_t>(roundIndex((clampValue(v, -m, m) + m) * 63.0 / (2.0 * m)), 0,
                                     0x3f);
}

double indexToVel(std::int64_t index, double m)
{
    return static_cast<double>(index) * 2.0 * m / 63.0 - m;
}

}  // namespace

const AudioCodec& AudioCodec::instance()
{
    static const AudioCodec s_instance;
    return s_instance;
}

AudioCodec::AudioCodec()
{
    M_int_to_char.reserve(CHAR_SET.size());
    // Both tables are filled in one pass so that they stay inverse to each other.
    for (std::size_t i = 0; i < CHAR_SET.size(); ++i) {
        M_char_to_int.emplace(CHAR_SET[i], static_cast<int>(i));
        M_int_to_char.push_back(CHAR_SET[i]);
    }
}

int AudioCodec::charToIndex(char c) const
{
    const auto it = M_char_to_int.find(c);
    return it == M_char_to_int.end() ? -1 : it->second;
}

char AudioCodec::indexToChar(int index) const
{
    // The null character is not in CHAR_SET, so it can't be mistaken for a digit.
    if (index < 0 || index >= CHAR_SIZE) {
        return '\0';
    }
    return M_int_to_char[static_cast<std::size_t>(index)];
}

// Writes exactly len base-74 digits, the most significant first, padded with '0': 75 in 3 digits
// becomes "011". The text is appended to out, which stays untouched on failure, so several fields
// can be chained in one message.
bool AudioCodec::encodeInt64ToStr(std::int64_t value, int len, std::string& out) const
{
    if (len < 1) {
        AUDIO_CODEC_ERROR << " ***ERROR*** AudioCodec::encodeInt64ToStr."
                          << " Illegal value. " << std::endl;
        return false;
    }

    std::string text(static_cast<std::size_t>(len), '\0');
    try {
        for (int i = len - 1; i >= 1; --i) {
            const std::int64_t digit = value % CHAR_SIZE;
            value /= CHAR_SIZE;
            // A negative value leaves a negative digit, which turns into a huge index; at() then
            // throws, and the call returns false.
            text[i] = M_int_to_char.at(static_cast<std::size_t>(digit));
        }
        // What is left must fit into the first digit. Three digits therefore hold at most 405223,
        // and larger values are refused instead of being cut.
        if (value >= CHAR_SIZE) {
            AUDIO_CODEC_ERROR << " ***ERROR*** AudioCodec::encodeInt64ToStr."
                              << " Illegal value. " << std::endl;
            return false;
        }
        text[0] = M_int_to_char.at(static_cast<std::size_t>(value));
    } catch (const std::exception& e) {
        AUDIO_CODEC_ERROR << " ***ERROR*** AudioCodec::encodeInt64ToStr."
                          << " Exception caught: " << e.what() << std::endl;
        return false;
    }

    out += text;
    return true;
}

bool AudioCodec::decodeStrToInt64(const std::string& text, std::int64_t* out) const
{
    if (text.empty()) {
        return false;
    }

    // The sum wraps modulo 2^64 for texts too long for 64 bits.
    constexpr double TWO_POW_64 = 18446744073709551616.0;
    const std::size_t n = text.size();
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int index = charToIndex(text[i]);
        // One character outside the alphabet rejects the whole text, and *out is not written.
        if (index < 0) {
            AUDIO_CODEC_ERROR << " ***ERROR*** AudioCodec::decodeStrToInt64."
                              << " Unexpected communication message. [" << text << "]"
                              << std::endl;
            return false;
        }
        const double power = std::pow(static_cast<double>(CHAR_SIZE),
                                      static_cast<double>(n - 1 - i));
        // 74^k = 2^k x 37^k is a multiple of 2^64 from k = 64 on, and so is
        // its double. Beyond k = 164 the double is infinite: its share is 0 too.
        const double wrapped = std::isfinite(power) ? std::fmod(power, TWO_POW_64) : 0.0;
        // The remainder is below 2^64, so the cast is well defined.
        const std::uint64_t factor = static_cast<std::uint64_t>(wrapped);
        value += static_cast<std::uint64_t>(index) * factor;
    }

    // A null out is allowed and merely checks the text.
    if (out) {
        *out = static_cast<std::int64_t>(value);
    }
    return true;
}

// x takes the upper 10 bits in steps of about 0.103 m, y the lower 9 in steps of about 0.133 m.
// The centre (0, 0) gives 511.5 and 255.5, rounded to 512 and 256, so the result is 512 * 512 +
// 256 = 262400 and decodes to about (0.05, 0.07).
std::int64_t AudioCodec::posToBits19(const Vector2D& pos)
{
    const std::int64_t x = roundIndex((clampValue(pos.x, -52.5, 52.5) + 52.5) * 1023.0 / 105.0);
    const std::int64_t y = roundIndex((clampValue(pos.y, -34.0, 34.0) + 34.0) * 511.0 / 68.0);
    return ((x & 0x3ff) << 9) | (y & 0x1ff);
}

Vector2D AudioCodec::bits19ToPos(std::int64_t bits)
{
    // The masks drop any bits above the 19, so callers need only shift the fields below the
    // position away.
    return Vector2D(static_cast<double>((bits >> 9) & 0x3ff) * 105.0 / 1023.0 - 52.5,
                    static_cast<double>(bits & 0x1ff) * 68.0 / 511.0 - 34.0);
}

// One bit less for x than in posToBits19() makes the value fit three characters: 2^18 = 262144 is
// below 74^3 = 405224, while 2^19 is not. The price is an x step of about 0.2 m and a limit of 52
// m.
std::int64_t AudioCodec::posToBits18(const Vector2D& pos)
{
    const std::int64_t x = roundIndex((clampValue(pos.x, -52.0, 52.0) + 52.0) * 511.0 / 104.0);
    const std::int64_t y = roundIndex((clampValue(pos.y, -34.0, 34.0) + 34.0) * 511.0 / 68.0);
    return ((x & 0x1ff) << 9) | (y & 0x1ff);
}

Vector2D AudioCodec::bits18ToPos(std::int64_t bits)
{
    return Vector2D(static_cast<double>((bits >> 9) & 0x1ff) * 104.0 / 511.0 - 52.0,
                    static_cast<double>(bits & 0x1ff) * 68.0 / 511.0 - 34.0);
}

std::int64_t AudioCodec::posVelToBits31(const Vector2D& pos, const Vector2D& vel)
{
    const double m = ballSpeedMax();
    // From the top: 19 bits of position, 6 of x velocity, 6 of y velocity. The 31 bits fit five
    // characters, since 2^31 = 2147483648 is below 74^5 = 2219006624.
    return (((posToBits19(pos) << 6) | velToIndex(vel.x, m)) << 6) | velToIndex(vel.y, m);
}

void AudioCodec::bits31ToPosVel(std::int64_t bits, Vector2D* pos, Vector2D* vel)
{
    const double m = ballSpeedMax();
    if (pos) {
        *pos = bits19ToPos(bits >> 12);
    }
    if (vel) {
        *vel = Vector2D(indexToVel((bits >> 6) & 0x3f, m), indexToVel(bits & 0x3f, m));
    }
}

bool AudioCodec::encodeUnumPosToStr4(int unum, const Vector2D& pos, std::string& out) const
{
    if (unum < 1 || 11 < unum) {
        return false;
    }
    // The number sits in the low 4 bits with the position above it. These 23 bits stay below 74^4,
    // so four characters suffice. Number 7 at the centre becomes 262400 * 16 + 7 = 4198407.
    return encodeInt64ToStr(static_cast<std::int64_t>(unum) | (posToBits19(pos) << 4), 4, out);
}

bool AudioCodec::decodeStr4ToUnumPos(const std::string& text, int* unum, Vector2D* pos) const
{
    std::int64_t value = 0;
    if (text.size() != 4 || !decodeStrToInt64(text, &value)) {
        return false;
    }
    // These are the raw 4 bits, so the result can lie anywhere in 0..15 and callers must check it
    // against 1..11.
    if (unum) {
        *unum = static_cast<int>(value & 0xf);
    }
    if (pos) {
        *pos = bits19ToPos(value >> 4);
    }
    return true;
}

bool AudioCodec::encodePosToStr3(const Vector2D& pos, std::string& out) const
{
    return encodeInt64ToStr(posToBits18(pos), 3, out);
}

bool AudioCodec::decodeStr3ToPos(const std::string& text, Vector2D* pos) const
{
    std::int64_t value = 0;
    // The length is tested first, so a text of the wrong size is turned down without an error
    // line.
    if (text.size() != 3 || !decodeStrToInt64(text, &value)) {
        return false;
    }
    if (pos) {
        *pos = bits18ToPos(value);
    }
    return true;
}

bool AudioCodec::encodePosVelToStr5(const Vector2D& pos, const Vector2D& vel,
                                    std::string& out) const
{
    return encodeInt64ToStr(posVelToBits31(pos, vel), 5, out);
}

bool AudioCodec::decodeStr5ToPosVel(const std::string& text, Vector2D* pos, Vector2D* vel) const
{
    std::int64_t value = 0;
    if (text.size() != 5 || !decodeStrToInt64(text, &value)) {
        return false;
    }
    bits31ToPosVel(value, pos, vel);
    return true;
}

// Counts steps of 0.1 from -norm and writes two digits with the low one first, the reverse of
// encodeInt64ToStr(). For value 0 and norm 57.5 the count is 575 = 7 * 74 + 57, which gives "V7".
// decodeStr2ToCoord() needs the same norm.
std::string AudioCodec::encodeCoordToStr2(double value, double norm) const
{
    const std::int64_t a = roundIndex((clampValue(value, -norm, norm) + norm) / 0.1);
    // Two digits reach up to 5475. The norms 57.5 and 39 used below need at most 1150 and 780.
    if (a < 0 || a / CHAR_SIZE >= CHAR_SIZE) {
        AUDIO_CODEC_ERROR << " ***ERROR*** AudioCodec::encodeCoordToStr2."
                          << " range over. value = " << value << " norm_factor = " << norm
                          << std::endl;
        return std::string();
    }
    std::string text;
    text += indexToChar(static_cast<int>(a % CHAR_SIZE));
    text += indexToChar(static_cast<int>(a / CHAR_SIZE));
    return text;
}

double AudioCodec::decodeStr2ToCoord(char c1, char c2, double norm) const
{
    const int i1 = charToIndex(c1);
    if (i1 < 0) {
        AUDIO_CODEC_ERROR << " ***ERROR*** AudioCodec::decodeStr2ToCoord()."
                          << " Unsupported character [" << c1 << "]" << std::endl;
        return ERROR_VALUE;
    }
    const int i2 = charToIndex(c2);
    if (i2 < 0) {
        AUDIO_CODEC_ERROR << " ***ERROR*** AudioCodec::decodeStr2ToCoord()."
                          << " Unsupported character [" << c2 << "]" << std::endl;
        return ERROR_VALUE;
    }
    return static_cast<double>(CHAR_SIZE * i2 + i1) * 0.1 - norm;
}

std::string AudioCodec::encodePosToStr4(const Vector2D& pos) const
{
    // The norms leave 5 m beyond a half pitch of 52.5 by 34, so a position a little outside the
    // field is not clamped onto the line.
    std::string text = encodeCoordToStr2(pos.x, 57.5);
    text += encodeCoordToStr2(pos.y, 39.0);
    // A coordinate that failed adds no characters, so the length reveals it.
    if (text.size() != 4) {
        std::cerr << "AudioCodec::encodePosToStr4(). "
                  << "Failed to encode "
                  << "(" << pos.x << ", " << pos.y << ")" << std::endl;
        return std::string();
    }
    return text;
}

Vector2D AudioCodec::decodeStr4ToPos(const std::string& text) const
{
    // A longer text is accepted and only its first four characters are read. They must come from
    // encodePosToStr4(); the four characters of encodeUnumPosToStr4() have a different layout.
    if (text.size() < 4) {
        std::cerr << "AudioCodec::decodeStr4ToPos(). "
                  << "message length is too short " << text << std::endl;
        return Vector2D::invalid();
    }
    const double x = decodeStr2ToCoord(text[0], text[1], 57.5);
    if (x == ERROR_VALUE) {
        std::cerr << "AudioCodec::decodeStr4ToPos(). "
                  << "Unexpected x value " << text << std::endl;
        return Vector2D::invalid();
    }
    const double y = decodeStr2ToCoord(text[2], text[3], 39.0);
    if (y == ERROR_VALUE) {
        return Vector2D::invalid();
    }
    return Vector2D(x, y);
}

char AudioCodec::encodeSpeedL1(double speed) const
{
    // Speeds from -3 to 3 in steps of 0.1 use the indices 0 to 60. A speed of 1.2 becomes 42, the
    // character 'G'.
    return indexToChar(static_cast<int>(roundIndex((clampValue(speed, -3.0, 3.0) + 3.0) / 0.1)));
}

double AudioCodec::decodeSpeedL1(char c) const
{
    const int index = charToIndex(c);
    if (index < 0) {
        AUDIO_CODEC_ERROR << " ***ERROR*** AudioCodec::decodeSpeedL1."
                          << " Unsupported character [" << c << "]" << std::endl;
        return ERROR_VALUE;
    }
    return static_cast<double>(index) * 0.1 - 3.0;
}

char AudioCodec::encodePercentageToChar(double ratio) const
{
    // The small margin admits ratios that rounding pushed just past 0 or 1, and the negated form
    // makes NaN fail too.
    if (!(-0.000001 <= ratio && ratio <= 1.000001)) {
        AUDIO_CODEC_ERROR << " ***ERROR*** illegal value range = " << ratio << std::endl;
        return '\0';
    }
    // The 74 characters give 73 steps. A ratio of 0.5 gives 36.5, rounds to the even 36 and
    // decodes to about 0.493.
    const std::int64_t index = roundIndex(ratio * (CHAR_SIZE - 1));
    if (index >= CHAR_SIZE) {
        AUDIO_CODEC_ERROR << " ***ERROR*** generated illegal index = " << index << " <- "
                          << ratio << std::endl;
        return '\0';
    }
    // -0.000001 rounds to index 0.
    return indexToChar(static_cast<int>(std::max<std::int64_t>(index, 0)));
}

double AudioCodec::decodeCharToPercentage(char c) const
{
    const int index = charToIndex(c);
    if (index < 0) {
        AUDIO_CODEC_ERROR << " ***ERROR*** AudioCodec::decodeCharToPercentage."
                          << " Unsupported character [" << c << "]" << std::endl;
        return ERROR_VALUE;
    }
    return static_cast<double>(index) / static_cast<double>(CHAR_SIZE - 1);
}

// This mapping is separate from CHAR_SET: 'A' means 10 here but has index 36 there, so the two
// must not be mixed.
char AudioCodec::unumToChar(int unum)
{
    if (1 <= unum && unum <= 9) {
        return static_cast<char>('0' + unum);
    }
    if (unum == 10) {
        return 'A';
    }
    if (unum == 11) {
        return 'B';
    }
    return '\0';
}

// Reverses unumToChar(). '0' and the lower-case letters are not numbers here and give -1.
int AudioCodec::charToUnum(char c)
{
    if ('1' <= c && c <= '9') {
        return c - '0';
    }
    if (c == 'A') {
        return 10;
    }
    if (c == 'B') {
        return 11;
    }
    return -1;
}

}  // namespace pelk
