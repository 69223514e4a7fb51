#ifndef PELK_PARAM_CONF_FILE_PARSER_H
#define PELK_PARAM_CONF_FILE_PARSER_H

#include "pelk/param/param_parser.h"

#include <string>
#include <vector>

namespace pelk {

// Applies a configuration file to a ParamMap, one "name value" per line.
// The first character of a line that is one of the delimiters (the coach
// uses ":=") counts as a blank, so "name: value", "name=value" and
// "name value" all work; a value cannot hold blanks and words after it are
// ignored. Blank lines and lines starting with '#', ';' or "//" are skipped,
// names the map does not hold are ignored, and a bad value is reported with
// its line number while the other lines are still applied.
class ConfFileParser : public ParamParser {
public:
    // A non-empty group requires every line to start with "group::"; lines
    // without it are skipped.
    ConfFileParser(const std::string& file_path, const std::string& delimiters, const std::string& group);

    // False only when the file cannot be opened.
    bool parse(ParamMap& param_map) override;

    // Long names of the options whose value was refused (each reported), in
    // order, with repetitions.
    const std::vector<std::string>& rejectedNames() const { return M_rejected_names; }

private:
    // Removes a leading "group ::" from the line; false when it is missing.
    bool stripGroup(std::string& line) const;

    std::string M_file_path;
    std::string M_delimiters;
    std::string M_group;
    std::vector<std::string> M_rejected_names;
};

}  // namespace pelk

#endif
