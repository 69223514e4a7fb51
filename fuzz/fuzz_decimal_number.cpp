// The decimal number readers of the view against std::from_chars: they must
// take the same texts and give the same value, bit for bit.

#include "fuzz_support.h"

#include "pelk/common/decimal_number.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* first = reinterpret_cast<const char*>(data);
    const char* last = first + size;
    double got = 1.5;
    const bool read = pelk::readDecimal(first, last, got);
    double want = 1.5;
    const std::from_chars_result r = std::from_chars(first, last, want);
    const bool whole = size > 0 && r.ec == std::errc() && r.ptr == last;
    if (read != whole || (read && std::memcmp(&got, &want, sizeof got) != 0) || (!read && got != 1.5))
        std::abort();
    // The plain decimal the text starts with, up to where it ends: the same
    // number as the whole of that part read at once.
    const std::string text(first, size);
    double plain = 1.5;
    const char* end = pelk::readPlainDecimal(text.c_str(), plain);
    if (end == nullptr) {
        if (plain != 1.5)
            std::abort();
        return 0;
    }
    double part = 2.5;
    if (!pelk::readDecimal(text.c_str(), end, part) || std::memcmp(&plain, &part, sizeof plain) != 0)
        std::abort();
    return 0;
}
