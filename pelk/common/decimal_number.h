#ifndef PELK_COMMON_DECIMAL_NUMBER_H
#define PELK_COMMON_DECIMAL_NUMBER_H

#include <cstdint>

namespace pelk {

// Reads [first, last) whole as a decimal number, as std::from_chars reads it
// (general format), into value; false, with value untouched, when the text is
// not one number. A plain decimal of up to 15 digits ("-12.3456", the form
// the server writes nearly every number in) is worked out directly: its
// digits as an integer, divided by the power of ten, both exact in a double,
// give the one correctly rounded result that std::from_chars gives too, bit
// for bit. Everything else (an exponent, more digits) is left to it.
bool readDecimal(const char* first, const char* last, double& value);

// The plain form, inline: the view's reader reads nearly every number of
// every message through it. Not part of the interface.
namespace detail {

// 10^k for k = 0 to 15, each exact in a double.
inline constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Digits of a mantissa that stays below 2^53, where every integer is exact.
inline constexpr int kMaxDigits = 15;

// Digits from p on while within(p), into mantissa; returns where they end.
template <class Within>
inline const char* readDigits(const char* p, Within within, std::uint64_t& mantissa)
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
inline const char* readPlain(const char* p, Within within, double& value)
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

}  // namespace detail

// The plain decimal that p starts with, read as readDecimal() reads it, into
// value; returns where it ends (the caller tells whether what follows ends a
// number), or nullptr, value untouched, when p starts with no plain decimal
// of up to 15 digits. p points into a text ended by '\0'.
inline const char* readPlainDecimal(const char* p, double& value)
{
    return detail::readPlain(p, [](const char*) { return true; }, value);
}

}  // namespace pelk

#endif
