// The command-line parser applying arbitrary arguments to the coach's own
// option maps, as the agent does, then sorting what is left as the start-up
// warnings do (unknown options with their nearest known one, stray words).
// Arguments are the input's lines.

#include "fuzz_support.h"

#include "pelk/coach/coach_config.h"
#include "pelk/param/cmd_line_parser.h"
#include "pelk/param/param_map.h"

#include <sstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> lines = pelk_fuzz::splitLines(data, size);
    std::vector<const char*> argv{"fuzz_cmd_line_parser"};
    for (const std::string& line : lines) {
        argv.push_back(line.c_str());
    }

    bool help = false;
    std::string config_file_path;
    pelk::ParamMap system_options("System options");
    system_options.add()("help", "", pelk::BoolSwitch(&help), "print help message.")(
        "coach-config", "", &config_file_path, "specifies coach config file.");
    pelk::CoachConfig config;
    pelk::ParamMap coach_options("Coach options");
    config.createParamMap(coach_options);

    pelk::CmdLineParser parser(static_cast<int>(argv.size()), argv.data());
    parser.parse(system_options);
    parser.parse(coach_options);

    std::ostringstream out;
    parser.printUnparsed(out);
    for (const std::string& option : parser.unknownOptions()) {
        out << option << parser.nearestOption(option.substr(0, option.find(' ')));
    }
    for (const std::string& word : parser.strayWords()) {
        out << word;
    }
    for (const pelk::ParamRejection& rejection : parser.rejections()) {
        if (rejection.name.empty() || (rejection.missing && !rejection.value.empty())) {
            __builtin_trap();  // a rejection names its option; a missing value has no text
        }
        out << rejection.name << rejection.value << rejection.expected;
    }
    coach_options.printValues(out);
    return 0;
}
