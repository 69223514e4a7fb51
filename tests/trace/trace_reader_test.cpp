/*
 * Checks how pelk::TraceReader splits a log into cycle, kind and text. The same content is written
 * once plain and once through zlib, each file is read to its end by readAll, and both results are
 * compared with one expected list. The last part covers a missing and an empty file.
 */
#include "pelk/trace/trace_reader.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct Seen {
    std::string text;
    long cycle;
    char kind;
    bool line_feed;
};

std::vector<Seen> readAll(const std::string& path)
{
    pelk::TraceReader trace;
    std::vector<Seen> seen;
    if (!trace.open(path)) {
        return seen;
    }
    while (trace.next()) {
        seen.push_back({trace.text(), trace.cycle(), trace.kind(), trace.endedWithLineFeed()});
    }
    return seen;
}

}  // namespace

// Plain and compressed traces read alike, line by line, whatever the line:
// a zero byte inside, a line longer than the reading buffer, fewer fields
// than a trace line has, no line feed at the end.
TEST(TraceReaderTest, LinesOfEveryShapePlainAndCompressed)
{
    const std::string long_message = "(see_global 7 " + std::string(200000, 'x') + ")";
    std::string content;
    content += "0 262144 T (init l ok)\n";
    // The zero byte is appended as a char, since a literal holding it would be cut there on
    // conversion to std::string.
    content += std::string("12 262144 T (hear 12 ") + '\0' + " x)\n";
    content += "12 262144 T [MAT] CYCLE FINISHED\n";
    content += "7 262144 T " + long_message + "\n";
    content += "13 262144 S (done)\n";
    content += "short line\n";
    content += "\n";
    // A cycle that is not a number reads as -1, while the kind and text after it still come
    // through.
    content += "x9 262144 T (think)";

    const std::vector<Seen> expected = {
        {"(init l ok)", 0, 'T', true},
        {std::string("(hear 12 ") + '\0' + " x)", 12, 'T', true},
        {"[MAT] CYCLE FINISHED", 12, 'T', true},
        {long_message, 7, 'T', true},
        {"(done)", 13, 'S', true},
        {"short line", -1, 0, true},
        {"", -1, 0, true},
        {"(think)", -1, 'T', false},
    };

    pelk_test::TempDir dir;
    {
        std::ofstream plain(dir.file("plain.log"), std::ios::binary);
        plain << content;
    }
    gzFile gz = gzopen(dir.file("packed.log.gz").c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    ASSERT_EQ(gzwrite(gz, content.data(), static_cast<unsigned>(content.size())), static_cast<int>(content.size()));
    // Closing writes out the remaining compressed data, so it must come before the file is read.
    gzclose(gz);

    for (const std::string name : {"plain.log", "packed.log.gz"}) {
        SCOPED_TRACE(name);
        const std::vector<Seen> seen = readAll(dir.file(name));
        // Stops here on a mismatch, because the loop below indexes seen by expected's size.
        ASSERT_EQ(seen.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(seen[i].text, expected[i].text);
            EXPECT_EQ(seen[i].cycle, expected[i].cycle);
            EXPECT_EQ(seen[i].kind, expected[i].kind);
            EXPECT_EQ(seen[i].line_feed, expected[i].line_feed);
        }
    }

    pelk::TraceReader trace;
    EXPECT_FALSE(trace.open(dir.file("missing.log")));
    EXPECT_FALSE(trace.next());
    // Creates a file without content: opening it succeeds, but there is no first line to read.
    std::ofstream(dir.file("empty.log")).close();
    ASSERT_TRUE(trace.open(dir.file("empty.log")));
    EXPECT_FALSE(trace.next());
}
