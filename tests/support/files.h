#ifndef TESTS_SUPPORT_FILES_H
#define TESTS_SUPPORT_FILES_H

// Reading whole files, and unpacking a gzip-compressed one, for the tests.

#include <zlib.h>

#include <fstream>
#include <sstream>
#include <string>

namespace pelk_test {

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
