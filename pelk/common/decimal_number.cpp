#include "pelk/common/decimal_number.h"

#include <charconv>
#include <system_error>

namespace pelk {

bool readDecimal(const char* first, const char* last, double& value)
{
    if (first >= last)
        return false;
    double v = 0.0;
    if (detail::readPlain(first, [last](const char* q) { return q < last; }, v) == last) {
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
