#include "pelk/common/decimal_number.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace pelk {

namespace {

// 10^k for k = 0 to 15, each exact in a double.
const double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Digits of a mantissa that stays below 2^53, where every integer is exact.
const int kMaxDigits = 15;

// Digits from p on while within(p), into mantissa; returns where they end.
template <class Within>
const char* readDigits(const char* p, Within within, std::uint64_t& mantissa)
{
    while (within(p) && static_cast<unsigned>(*p - '0') < 10u) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        ++p;
    }
    return p;
}

// The plain form from p on: an optional '-', one or more digits, then
// optionally a '.' and one or more digits, kMaxDigits digits at most. Returns
// where it ends, or nullptr (value untouched) when the text does not start
// so. (A mantissa of more digits may wrap around: it is not used then.)
template <class Within>
const char* readPlain(const char* p, Within within, double& value)
{
    const bool negative = within(p) && *p == '-';
    if (negative)
        ++p;
    std::uint64_t mantissa = 0;
    const char* q = readDigits(p, within, mantissa);
    const long whole = q - p;
    long decimals = 0;
    if (whole == 0)
        return nullptr;
    if (within(q) && *q == '.') {
        const char* first = q + 1;
        q = readDigits(first, within, mantissa);
        decimals = q - first;
        if (decimals == 0)
            return nullptr;
    }
    if (whole + decimals > kMaxDigits)
        return nullptr;
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
    return q;
}

}  // namespace

const char* readPlainDecimal(const char* p, double& value)
{
    return readPlain(p, [](const char*) { return true; }, value);
}

bool readDecimal(const char* first, const char* last, double& value)
{
    if (first >= last)
        return false;
    double v = 0.0;
    if (readPlain(first, [last](const char* q) { return q < last; }, v) == last) {
        value = v;
        return true;
    }
    const std::from_chars_result result = std::from_chars(first, last, v);
    if (result.ec != std::errc() || result.ptr != last)
        return false;
    value = v;
    return true;
}

}  // namespace pelk
