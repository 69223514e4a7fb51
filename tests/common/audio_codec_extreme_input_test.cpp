// The codec on texts far longer than any say message, as a broken or hostile
// message can make them. Found with the sanitizer build: a power of 74 beyond
// the double range turned into an integer.

#include "pelk/audio/audio_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using pelk::AudioCodec;

// 74^k is a multiple of 2^64 from k = 64 on, so a leading "1" followed by k
// zeros ('0' is index 0) wraps to 0, whether 74^k fits a double (k = 70) or
// not (k = 200); the digits below k = 64 still count.
TEST(AudioCodecExtremeInputTest, PowersOfTheBaseBeyondSixtyFourBitsWrapToZero)
{
    const AudioCodec& codec = AudioCodec::instance();
    struct Case {
        std::string text;
        std::int64_t value;
    };
    const Case cases[] = {
        {"1" + std::string(70, '0'), 0},
        {"1" + std::string(200, '0'), 0},
        {"1" + std::string(200, '0') + "_0", 73 * 74},
        {std::string(300, '0') + "0A", 36},
    };
    for (const Case& c : cases) {
        std::int64_t value = -1;
        EXPECT_TRUE(codec.decodeStrToInt64(c.text, &value)) << c.text.size();
        EXPECT_EQ(value, c.value) << c.text.size();
    }
}

}  // namespace
