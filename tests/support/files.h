#ifndef TESTS_SUPPORT_FILES_H
#define TESTS_SUPPORT_FILES_H

// Reading whole files, and unpacking a gzip-compressed one, for the tests.

#include "pelk/version.h"

#include <zlib.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace pelk_test {

// The output of a run recorded by an earlier version of the library, as this
// version prints it: the framework banner's version line is this version's.
inline std::string withThisLibraryVersion(const std::string& recorded)
{
    static const std::regex banner_version("(\n pelk: [^\n]*\n) version [0-9.]+\n");
    return std::regex_replace(recorded, banner_version, "$1 version " PELK_VERSION_STRING "\n",
                              std::regex_constants::format_first_only);
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The content of a gzip-compressed (or plain) file; empty when it cannot be read.
inline std::string readUnpacked(const std::string& path)
{
    std::string text;
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in) {
        return text;
    }
    char buffer[65536];
    int n = 0;
    while ((n = gzread(in, buffer, sizeof(buffer))) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    gzclose(in);
    return text;
}

// Writes the unpacked content of from into to; false when nothing was read or written.
inline bool unpack(const std::string& from, const std::string& to)
{
    const std::string text = readUnpacked(from);
    std::ofstream out(to, std::ios::binary);
    out << text;
    return !text.empty() && out.good();
}

}  // namespace pelk_test

#endif
