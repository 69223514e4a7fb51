// The configuration-file parser on an arbitrary file applied to the coach's
// options. The first byte picks whether lines need a group prefix.

#include "fuzz_support.h"

#include "pelk/coach/coach_config.h"
#include "pelk/param/conf_file_parser.h"
#include "pelk/param/param_map.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const pelk_fuzz::ScratchFile& file = pelk_fuzz::scratchFile();
    file.write(data + 1, size - 1);

    pelk::CoachConfig config;
    pelk::ParamMap coach_options("Coach options");
    config.createParamMap(coach_options);
    pelk::ConfFileParser parser(file.path(), ":=", (data[0] & 1) ? "coach" : "");
    const bool parsed = parser.parse(coach_options);
    if (parsed != parser.error().empty()) {
        __builtin_trap();  // a refused file says why, a read one has no error
    }

    std::ostringstream out;
    for (const pelk::ParamRejection& rejection : parser.rejections()) {
        out << rejection.name << rejection.value << rejection.line << rejection.expected;
    }
    coach_options.printValues(out);
    return 0;
}
