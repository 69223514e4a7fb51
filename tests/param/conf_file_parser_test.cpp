#include "pelk/param/conf_file_parser.h"

#include "pelk/param/param_map.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using pelk::BoolSwitch;
using pelk::ConfFileParser;
using pelk::ParamMap;
using pelk_test::OutputCapture;

namespace {

const char* const kCastError = "bad lexical cast: source type value could not be interpreted as target";

// A map like the coach's options, and a private directory for the files.
class ConfFileParserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "conf_file_parser_XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        M_dir = buf.data();
        M_map.add()("port", "p", &M_port)("host", "", &M_host)("ratio", "", &M_ratio)(
            "verbose", "", BoolSwitch(&M_verbose))("use_eye", "", &M_use_eye);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(M_dir, ec);
    }

    std::string writeFile(const std::string& name, const std::string& text)
    {
        const std::string path = M_dir + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out << text;
        return path;
    }

    std::string M_dir;
    int M_port = 6002;
    std::string M_host = "localhost";
    double M_ratio = 1.0;
    bool M_verbose = false;
    bool M_use_eye = false;
    ParamMap M_map{"Coach options"};
};

}  // namespace

TEST_F(ConfFileParserTest, SeparatorsCommentsAndBlankLines)
{
    const std::string path = writeFile("coach.conf",
                                       "# port : 1\n"
                                       "   ; port : 2\n"
                                       "\t// port : 3\n"
                                       "\n"
                                       " \t \n"
                                       "port : 6010 # the server port\n"
                                       "host=example.org\n"
                                       "  ratio \t 0.25\n"
                                       "verbose\n"
                                       "use_eye:on\r\n"
                                       "unknown_option: 3\n"
                                       "Port 1\n"
                                       "p 2\n"
                                       ": 4\n"
                                       "port");  // no value, no final line feed
    ConfFileParser parser(path, ":=", "");
    OutputCapture capture;
    EXPECT_TRUE(parser.parse(M_map));
    EXPECT_EQ(M_port, 6010);
    EXPECT_EQ(M_host, "example.org");
    EXPECT_EQ(M_ratio, 0.25);
    EXPECT_TRUE(M_verbose);
    EXPECT_TRUE(M_use_eye);
    // Only the last line is reported: names are long names, matched exactly.
    EXPECT_EQ(capture.err(), std::string(kCastError) + "  []\n"
                                 + "***ERROR*** ConfFileParser. Parse error at line 15 name=[port] value=[]\n");
}

TEST_F(ConfFileParserTest, OnlyTheFirstDelimiterSeparates)
{
    struct Case {
        const char* line;
        const char* host;
    };
    const Case cases[] = {
        {"host=a=b", "a=b"},       {"host: a:b", "a:b"},     {"host a:b", "a"},
        {"host a=b c", "a"},       {"host:=x", "=x"},        {"host := x", "="},
        {"host:\"a b\"", "\"a"},
    };
    for (const Case& c : cases) {
        M_host = "unset";
        ConfFileParser parser(writeFile("host.conf", std::string(c.line) + "\n"), ":=", "");
        EXPECT_TRUE(parser.parse(M_map));
        EXPECT_EQ(M_host, c.host) << c.line;
    }
}

TEST_F(ConfFileParserTest, BadLinesAreReportedWithTheirNumberAndSkipped)
{
    const std::string path = writeFile("bad.conf",
                                       "# options\n"
                                       "port := 6010\n"
                                       "ratio: 0.5\n"
                                       "\n"
                                       "use_eye: maybe\n"
                                       "host: remote\n");
    ConfFileParser parser(path, ":=", "");
    OutputCapture capture;
    EXPECT_TRUE(parser.parse(M_map));
    EXPECT_EQ(M_port, 6002);
    EXPECT_FALSE(M_use_eye);
    EXPECT_EQ(M_ratio, 0.5);
    EXPECT_EQ(M_host, "remote");
    const std::string err = capture.err();
    EXPECT_EQ(err.substr(0, err.find("param_map:")),
              std::string(kCastError) + "  [=]\n"
                  + "***ERROR*** ConfFileParser. Parse error at line 2 name=[port] value=[=]\n");
    EXPECT_NE(err.find(" ***ERROR*** Unexpected value string: type bool. [maybe]\n"
                       "***ERROR*** ConfFileParser. Parse error at line 5 name=[use_eye] value=[maybe]\n"),
              std::string::npos)
        << err;
}

TEST_F(ConfFileParserTest, UnreadableFiles)
{
    const std::string missing = M_dir + "/missing.conf";
    ConfFileParser parser(missing, ":=", "");
    OutputCapture capture;
    EXPECT_FALSE(parser.parse(M_map));
    EXPECT_EQ(capture.err(), "***ERROR*** ConfFileParser. Failed to open config file [" + missing + "]\n");

    // A directory opens but cannot be read to its end.
    capture.clear();
    ConfFileParser dir_parser(M_dir, ":=", "");
    EXPECT_TRUE(dir_parser.parse(M_map));
    EXPECT_EQ(capture.err(), "***ERROR*** ConfFileParser. Parser did not reach the end of file. [" + M_dir + "]\n");
    EXPECT_EQ(M_port, 6002);
}

TEST_F(ConfFileParserTest, GroupPrefixIsRequiredAndRemoved)
{
    const std::string path = writeFile("group.conf",
                                       "coach::port 6010\n"
                                       "  coach :: host : far\n"
                                       "other::ratio 3\n"
                                       "coach:port 1\n"
                                       "coachx::port 2\n"
                                       "ratio 4\n"
                                       "coach::\n"
                                       "coach\n");
    ConfFileParser parser(path, ":=", "coach");
    OutputCapture capture;
    EXPECT_TRUE(parser.parse(M_map));
    EXPECT_EQ(M_port, 6010);
    EXPECT_EQ(M_host, "far");
    EXPECT_EQ(M_ratio, 1.0);
    EXPECT_EQ(capture.err(), "");
}

TEST_F(ConfFileParserTest, CommentLinesAreNeverLookedUp)
{
    // Names that a comment line would yield if it were read as an option.
    std::string hash = "unset", semicolon = "unset", slashes = "unset", slash = "unset";
    ParamMap map("odd names");
    map.add()("#", "", &hash)(";", "", &semicolon)("//", "", &slashes)("/", "", &slash);
    const std::string path = writeFile("comments.conf",
                                       "# one\n"
                                       "  ; two\n"
                                       "\t// three\n"
                                       "/ four\n");
    ConfFileParser parser(path, ":=", "");
    EXPECT_TRUE(parser.parse(map));
    EXPECT_EQ(hash, "unset");
    EXPECT_EQ(semicolon, "unset");
    EXPECT_EQ(slashes, "unset");
    // A single slash starts no comment.
    EXPECT_EQ(slash, "four");
}
