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
// ignored. Blank lines and lines starting with '#', ';' or "//" are skipped.
// Names are matched as on the command line ('-' and '_' alike); names the
// map does not hold are ignored, and a bad value is kept in rejections()
// with its line number while the other lines are still applied. The parser
// writes nothing to any stream.
class ConfFileParser : public ParamParser {
public:
    // A non-empty group requires every line to start with "group::"; lines
    // without it are skipped.
    ConfFileParser(const std::string& file_path, const std::string& delimiters, const std::string& group);

    // False when the file cannot be opened, is a folder, cannot be read to
    // its end or holds nothing but blanks (a file named on purpose that says
    // nothing is a mistake); error() then says which, and the lines read
    // before a read error stay applied.
    bool parse(ParamMap& param_map) override;

    // Why the last parse returned false, in the system's words where it has
    // them ("No such file or directory", "Is a directory", ...); empty after
    // a parse that returned true.
    const std::string& error() const { return M_error; }
    // The options whose value was refused, in file order, with repetitions;
    // rejectedNames() holds their long names alone.
    const std::vector<ParamRejection>& rejections() const { return M_rejections; }
    const std::vector<std::string>& rejectedNames() const { return M_rejected_names; }

private:
    // Removes a leading "group ::" from the line; false when it is missing.
    bool stripGroup(std::string& line) const;

    std::string M_file_path;
    std::string M_delimiters;
    std::string M_group;
    std::string M_error;
    std::vector<ParamRejection> M_rejections;
    std::vector<std::string> M_rejected_names;
};

}  // namespace pelk

#endif
