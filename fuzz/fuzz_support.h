#ifndef FUZZ_FUZZ_SUPPORT_H
#define FUZZ_FUZZ_SUPPORT_H

// Helpers shared by the fuzz targets: silenced standard streams (the code
// under test still formats every line, the text just goes nowhere), input
// split into lines, and a scratch file for readers that take a path.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>
#include <unistd.h>
#include <vector>

namespace pelk_fuzz {

// Accepts and drops every character.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Sends std::cout and std::cerr to a NullBuffer for the life of the process.
// Sanitizer and libFuzzer reports write to the descriptor, not the stream,
// and stay visible.
inline void silenceStreams()
{
    static NullBuffer null_buffer;
    std::cout.rdbuf(&null_buffer);
    std::cerr.rdbuf(&null_buffer);
}

// The input cut at every line feed; the line feeds are dropped, a last line
// without one is kept.
inline std::vector<std::string> splitLines(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(data[i]));
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// One file per process, rewritten for every input and removed at exit.
class ScratchFile {
public:
    ScratchFile()
    {
        const char* dir = std::getenv("TMPDIR");
        M_path = std::string(dir && *dir ? dir : "/tmp") + "/pelk_fuzz_XXXXXX";
        std::vector<char> name(M_path.begin(), M_path.end());
        name.push_back('\0');
        const int fd = mkstemp(name.data());
        if (fd < 0) {
            std::perror("mkstemp");
            std::abort();
        }
        close(fd);
        M_path.assign(name.data());
    }
    ~ScratchFile() { unlink(M_path.c_str()); }

    const std::string& path() const { return M_path; }

    void write(const std::uint8_t* data, std::size_t size) const
    {
        std::FILE* f = std::fopen(M_path.c_str(), "wb");
        if (!f) {
            std::perror("fopen");
            std::abort();
        }
        if (size > 0 && std::fwrite(data, 1, size, f) != size) {
            std::perror("fwrite");
            std::abort();
        }
        std::fclose(f);
    }

private:
    std::string M_path;
};

inline const ScratchFile& scratchFile()
{
    static ScratchFile file;
    return file;
}

}  // namespace pelk_fuzz

#endif
