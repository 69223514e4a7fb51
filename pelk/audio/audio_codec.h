#ifndef PELK_AUDIO_AUDIO_CODEC_H
#define PELK_AUDIO_AUDIO_CODEC_H

#include "pelk/geom/vector_2d.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pelk {

// The alphabet of the team's say messages and the fixed-width forms in which
// numbers, positions, velocities and ratios are written in it. A character's
// index in CHAR_SET is its digit value in base CHAR_SIZE (74); texts are
// written most significant digit first unless stated otherwise.
//
// One process-wide instance, stateless after construction. Nothing throws:
// every failure writes one line to std::cerr (or none, where stated) and is
// returned as false, an empty text, NUL, ERROR_VALUE or the invalid vector.
// Encoders with an `out` text append to it only on success; decoders with
// pointer results write them only on success, and each may be null.
class AudioCodec {
public:
    static constexpr double ERROR_VALUE = Vector2D::ERROR_VALUE;
    static const std::string CHAR_SET;
    static const int CHAR_SIZE;

    static const AudioCodec& instance();

    AudioCodec(const AudioCodec&) = delete;
    AudioCodec& operator=(const AudioCodec&) = delete;

    // Index of c in the alphabet, or -1; silent.
    int charToIndex(char c) const;
    // Character of an index, or NUL outside 0..CHAR_SIZE-1; silent.
    char indexToChar(int index) const;

    // Base-74 integer in exactly len characters. False (reported) when value
    // does not fit, is negative, or len < 1.
    bool encodeInt64ToStr(std::int64_t value, int len, std::string& out) const;
    // Any length; texts longer than 9 characters may wrap. False silently for
    // an empty text, reported for a character outside the alphabet.
    bool decodeStrToInt64(const std::string& text, std::int64_t* out) const;

    // 4 characters: uniform number 1..11 in the low 4 bits, 19-bit position above.
    bool encodeUnumPosToStr4(int unum, const Vector2D& pos, std::string& out) const;
    // Requires exactly 4 characters (false silently otherwise). The decoded
    // number is whatever the low 4 bits hold (0..15).
    bool decodeStr4ToUnumPos(const std::string& text, int* unum, Vector2D* pos) const;

    // 3 characters: the 18-bit position.
    bool encodePosToStr3(const Vector2D& pos, std::string& out) const;
    bool decodeStr3ToPos(const std::string& text, Vector2D* pos) const;

    // 5 characters: 19-bit position and two 6-bit velocity components scaled
    // by the server's ball_speed_max.
    bool encodePosVelToStr5(const Vector2D& pos, const Vector2D& vel, std::string& out) const;
    bool decodeStr5ToPosVel(const std::string& text, Vector2D* pos, Vector2D* vel) const;

    // One coordinate in 0.1 steps over -norm..norm, low digit first.
    std::string encodeCoordToStr2(double value, double norm) const;
    double decodeStr2ToCoord(char c1, char c2, double norm) const;

    // x over -57.5..57.5 and y over -39..39, 0.1 steps, 2 characters each.
    std::string encodePosToStr4(const Vector2D& pos) const;
    Vector2D decodeStr4ToPos(const std::string& text) const;

    // A speed over -3..3 in 0.1 steps.
    char encodeSpeedL1(double speed) const;
    double decodeSpeedL1(char c) const;

    // A ratio 0..1 in steps of 1/73: "0" is 0, "_" is 1.
    char encodePercentageToChar(double ratio) const;
    double decodeCharToPercentage(char c) const;

    // Uniform numbers 1..9 as "1".."9", 10 as "A", 11 as "B".
    static char unumToChar(int unum);
    static int charToUnum(char c);

    // Position packings used inside the fixed-width forms. Positions beyond
    // the field are clamped to it; velocities to +-ball_speed_max.
    static std::int64_t posToBits19(const Vector2D& pos);
    static Vector2D bits19ToPos(std::int64_t bits);
    static std::int64_t posToBits18(const Vector2D& pos);
    static Vector2D bits18ToPos(std::int64_t bits);
    static std::int64_t posVelToBits31(const Vector2D& pos, const Vector2D& vel);
    static void bits31ToPosVel(std::int64_t bits, Vector2D* pos, Vector2D* vel);

private:
    AudioCodec();

    std::map<char, int> M_char_to_int;
    std::vector<char> M_int_to_char;
};

}  // namespace pelk

#endif
