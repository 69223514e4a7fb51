#ifndef TESTS_SUPPORT_SOURCE_POSITION_H
#define TESTS_SUPPORT_SOURCE_POSITION_H

#include <regex>
#include <string>

namespace pelk_test {

// Diagnostics that name their source position ("param_map:123 ",
// "global_world_model.cpp 163 ") carry line numbers that move with every edit;
// tests compare them with "N" in place of the number.
inline std::string withoutLineNumbers(const std::string& text)
{
    static const std::regex position("\\b([a-z_]+\\.cpp|param_map|team_graphic|main_coach)([: ])[0-9]+");
    return std::regex_replace(text, position, "$1$2N");
}

}  // namespace pelk_test

#endif
