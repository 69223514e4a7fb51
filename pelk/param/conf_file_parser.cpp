/*
 * Reads a configuration file line by line and stores each value through the entity that the
 * ParamMap finds for the line's name. A line first passes the comment filter, then loses its group
 * prefix, then has one delimiter blanked, and the rest is split into words. Refused values are
 * collected and do not stop the reading; a file that cannot be used ends the parse with an error
 * text.
 */
#include "pelk/param/conf_file_parser.h"

#include "pelk/param/param_map.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace pelk {

namespace {

const char* const kBlanks = " \t";

// Blank lines and comment lines carry nothing.
bool isSkipped(const std::string& line)
{
    const std::string::size_type pos = line.find_first_not_of(kBlanks);
    if (pos == std::string::npos) {
        return true;
    }
    return line[pos] == '#' || line[pos] == ';' || line.compare(pos, 2, "//") == 0;
}

}  // namespace

ConfFileParser::ConfFileParser(const std::string& file_path, const std::string& delimiters,
                               const std::string& group)
    : M_file_path(file_path), M_delimiters(delimiters), M_group(group)
{
}

// With the group "player", "player :: name: 3" becomes "name: 3". A prefix with nothing after it
// leaves an empty line and still returns true; parse() then skips the line for want of a name.
bool ConfFileParser::stripGroup(std::string& line) const
{
    std::string::size_type pos = line.find_first_not_of(kBlanks);
    if (pos == std::string::npos) {
        return false;
    }
    const std::string::size_type token_end = line.find_first_of(" \t:", pos);
    if (token_end == std::string::npos || line.compare(pos, token_end - pos, M_group) != 0
        || token_end - pos != M_group.size()) {
        return false;
    }
    pos = line.find_first_not_of(kBlanks, token_end);
    if (pos == std::string::npos || line.compare(pos, 2, "::") != 0) {
        return false;
    }
    pos = line.find_first_not_of(kBlanks, pos + 2);
    line.erase(0, pos == std::string::npos ? line.size() : pos);
    return true;
}

bool ConfFileParser::parse(ParamMap& param_map)
{
    M_error.clear();
    struct stat st;
    // Checked before opening, because on Linux a directory can be opened for reading and fails
    // only at the first read.
    if (::stat(M_file_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        M_error = std::strerror(EISDIR);
        return false;
    }
    // Cleared so that a code left by some earlier call is not reported as the reason.
    errno = 0;
    std::ifstream fin(M_file_path.c_str());
    if (!fin.is_open()) {
        M_error = errno != 0 ? std::strerror(errno) : "cannot be opened";
        return false;
    }

    std::string line;
    int line_number = 0;
    bool blank = true;
    while (std::getline(fin, line)) {
        ++line_number;
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            blank = false;
        }
        if (isSkipped(line)) {
            continue;
        }
        if (!M_group.empty() && !stripGroup(line)) {
            continue;
        }

        // Must come after stripGroup(), which needs the "::" intact when ':' is a delimiter. Only
        // the first delimiter is blanked, so with "=" the line "name=a=b" gives the value "a=b".
        const std::string::size_type delim = M_delimiters.empty() ? std::string::npos
                                                                  : line.find_first_of(M_delimiters);
        if (delim != std::string::npos) {
            line[delim] = ' ';
        }

        std::istringstream words(line);
        std::string name;
        std::string value;
        words >> name >> value;
        if (name.empty()) {
            continue;
        }

        const ParamPtr param = param_map.findByOptionName(name);
        // A line with a name alone passes an empty value: a switch takes it as yes, text stores
        // it, numbers and yes/no options refuse it.
        if (param && !param->parseValueQuietly(value)) {
            ParamRejection rejection;
            rejection.name = param->longName();
            rejection.value = value;
            rejection.line = line_number;
            rejection.expected = param->valueKind();
            M_rejections.push_back(rejection);
            M_rejected_names.push_back(param->longName());
        }
    }

    if (!fin.eof()) {
        M_error = errno != 0 ? std::strerror(errno) : "cannot be read to its end";
        return false;
    }
    // A file of comments alone is not blank and parses successfully.
    if (blank) {
        M_error = "the file is empty";
        return false;
    }
    return true;
}

}  // namespace pelk
