#include "pelk/common/decimal_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace {

// What std::from_chars makes of the whole text: read or not, and the value.
bool fromChars(const std::string& text, double& value)
{
    const char* last = text.data() + text.size();
    const std::from_chars_result r = std::from_chars(text.data(), last, value);
    return !text.empty() && r.ec == std::errc() && r.ptr == last;
}

void expectAsFromChars(const std::string& text)
{
    SCOPED_TRACE("\"" + text + "\"");
    double want = 7.0;
    const bool wanted = fromChars(text, want);
    double got = 7.0;
    ASSERT_EQ(pelk::readDecimal(text.data(), text.data() + text.size(), got), wanted);
    if (wanted)
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " against " << want;
    else
        EXPECT_EQ(got, 7.0);  // untouched
}

// The forms the server writes, those it never does, and the edges of the
// direct reading (15 digits, a minus zero): each read as std::from_chars
// reads it, bit for bit, or refused as it refuses it.
TEST(DecimalNumberTest, ReadsEveryTextAsFromCharsDoes)
{
    const char* const texts[] = {
        "0", "-0", "-0.0", "52.5", "-52.5", "-12.3456", "0.1", "0.3", "1.0000001", "3.14159265358979",
        "123456789012345", "-99999999999999.9", "1234567890123456", "0.12345678901234567", "1e-05", "-3.2e+02",
        "1E3", "5.", ".5", "-.5", "00012.50", "+1", "-", ".", "", "1.2.3", "12a", "0x1p3", "1e400", "inf",
        "nan", " 1", "1 ",
    };
    for (const char* text : texts)
        expectAsFromChars(text);
}

// Numbers of every size printed in the forms a server prints them (fixed
// with 2, 4 or 6 decimals, %g, the 15 and 17 digits of a round trip): the
// direct reading gives from_chars' double, bit for bit.
TEST(DecimalNumberTest, PrintedNumbersReadBackBitForBit)
{
    std::uint64_t state = 88172645463325252ull;
    const char* const formats[] = {"%.2f", "%.4f", "%.6f", "%g", "%.15g", "%.17g"};
    char text[64];
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double scale = i % 3 == 0 ? 1.0 : i % 3 == 1 ? 60.0 : 1e5;
        const double v = (static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5) * scale;
        std::snprintf(text, sizeof text, formats[i % 6], v);
        expectAsFromChars(text);
        if (HasFailure())
            return;
    }
}

// The plain decimal a text starts with: where it ends (the caller looks at
// what follows), or nothing for a text that does not start with one.
TEST(DecimalNumberTest, APlainDecimalEndsWhereItsDigitsDo)
{
    struct Case {
        const char* text;
        long length;  // -1: none
        double value;
    };
    const Case cases[] = {
        {"-12.3456)", 8, -12.3456}, {"52.5 0", 4, 52.5}, {"0", 1, 0.0}, {"1e-05 ", 1, 1.0},
        {"7.)", -1, 0.0}, {".5", -1, 0.0}, {"-", -1, 0.0}, {"+1", -1, 0.0},
        {"1234567890123456", -1, 0.0}, {"123456789012345 ", 15, 123456789012345.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 7.0;
        const char* end = pelk::readPlainDecimal(c.text, value);
        if (c.length < 0) {
            EXPECT_EQ(end, nullptr);
            EXPECT_EQ(value, 7.0);
        } else {
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(end - c.text, c.length);
            EXPECT_EQ(value, c.value);
        }
    }
}

}  // namespace
