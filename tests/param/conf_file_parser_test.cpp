/*
 * Checks how options are read from a text file: how a line falls into name and value, which lines
 * are passed over in silence, and which are refused with their number. Each test writes small
 * files into a temporary directory, builds a parser from a path, a set of delimiters and a group
 * prefix, and runs it over a map. The results are the bound variables, the rejections and the
 * error text. The value returned by the parse tells whether the file could be read, so it stays
 * true when single lines are refused.
 */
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

// A map like the coach's options, and a private directory for the files.
class ConfFileParserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "conf_file_parser_XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable buffer with a closing
        // zero byte, and the real name can only be read back from the buffer afterwards.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        // A failed assertion leaves SetUp at once, so the map is filled only if the directory
        // exists.
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        M_dir = buf.data();
        M_map.add()("port", "p", &M_port)("host", "", &M_host)("ratio", "", &M_ratio)(
            "verbose", "", BoolSwitch(&M_verbose))("use_eye", "", &M_use_eye);
    }
    void TearDown() override
    {
        // With an error code a failed removal is ignored instead of throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(M_dir, ec);
    }

    std::string writeFile(const std::string& name, const std::string& text)
    {
        const std::string path = M_dir + "/" + name;
        // Binary mode keeps "\r\n" and a missing last line feed exactly as the test wrote them.
        // The stream closes on return, so the file is complete when the caller gets the path. An
        // existing file of that name is overwritten.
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
    // Declared after the variables it writes to, so it is destroyed before them.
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
    // ":=" is a set of single characters, either of which may separate name and value. The empty
    // last argument means that names carry no group prefix.
    ConfFileParser parser(path, ":=", "");
    OutputCapture capture;
    EXPECT_TRUE(parser.parse(M_map));
    EXPECT_EQ(M_port, 6010);
    EXPECT_EQ(M_host, "example.org");
    EXPECT_EQ(M_ratio, 0.25);
    EXPECT_TRUE(M_verbose);
    EXPECT_TRUE(M_use_eye);
    // Only the last line is refused: names are long names, letter case counts.
    EXPECT_EQ(capture.err(), "") << "the caller reports";
    ASSERT_EQ(parser.rejections().size(), 1u);
    EXPECT_EQ(parser.rejections()[0].name, "port");
    EXPECT_EQ(parser.rejections()[0].value, "");
    // Comments and blank lines are counted too, so the number matches what an editor shows.
    // "unknown_option", "Port", "p" and the nameless line are skipped without a rejection.
    EXPECT_EQ(parser.rejections()[0].line, 15);
    EXPECT_EQ(parser.rejections()[0].expected, "an integer");
    EXPECT_EQ(parser.error(), "");
}

TEST_F(ConfFileParserTest, NamesAreWrittenWithDashesOrUnderscores)
{
    std::string log_dir = "/tmp";
    // "coach-config" writes to M_host as well; the file sets only that name, so M_host shows which
    // value arrived.
    M_map.add()("log_dir", "", &log_dir)("coach-config", "", &M_host);
    ConfFileParser parser(writeFile("dashes.conf", "log-dir: /var/log\ncoach_config = x.conf\nuse-eye on\n"), ":=", "");
    EXPECT_TRUE(parser.parse(M_map));
    EXPECT_EQ(log_dir, "/var/log");
    EXPECT_EQ(M_host, "x.conf");
    EXPECT_TRUE(M_use_eye);
}

TEST_F(ConfFileParserTest, OnlyTheFirstDelimiterSeparates)
{
    struct Case {
        const char* line;
        const char* host;
    };
    // The first delimiter acts like a blank, and name and value are then the first two words.
    // "host a:b" reads as "host a b" and gives "a"; "host := x" reads as "host = x" and gives "=".
    // Quotes have no meaning, so a value cannot contain a blank.
    const Case cases[] = {
        {"host=a=b", "a=b"},       {"host: a:b", "a:b"},     {"host a:b", "a"},
        {"host a=b c", "a"},       {"host:=x", "=x"},        {"host := x", "="},
        {"host:\"a b\"", "\"a"},
    };
    for (const Case& c : cases) {
        // A marker that no case expects, so a line that was skipped cannot pass for one that was
        // read.
        M_host = "unset";
        ConfFileParser parser(writeFile("host.conf", std::string(c.line) + "\n"), ":=", "");
        EXPECT_TRUE(parser.parse(M_map));
        EXPECT_EQ(M_host, c.host) << c.line;
    }
}

TEST_F(ConfFileParserTest, BadLinesAreKeptWithTheirNumberAndSkipped)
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
    // In "port := 6010" the ':' separates and the '=' becomes the value, which is not an integer.
    // The line is refused and the port keeps its default.
    EXPECT_EQ(M_port, 6002);
    EXPECT_FALSE(M_use_eye);
    EXPECT_EQ(M_ratio, 0.5);
    // This line stands behind both bad ones, so it shows that reading goes on after a rejection.
    EXPECT_EQ(M_host, "remote");
    EXPECT_EQ(capture.err(), "");
    ASSERT_EQ(parser.rejections().size(), 2u);
    EXPECT_EQ(parser.rejectedNames(), (std::vector<std::string>{"port", "use_eye"}));
    EXPECT_EQ(parser.rejections()[0].value, "=");
    EXPECT_EQ(parser.rejections()[0].line, 2);
    EXPECT_EQ(parser.rejections()[1].value, "maybe");
    EXPECT_EQ(parser.rejections()[1].line, 5);
    EXPECT_EQ(parser.rejections()[1].expected, "yes or no (true, on, 1 / false, off, 0)");
    EXPECT_FALSE(parser.rejections()[1].missing);
}

// A file that cannot be read, or says nothing at all, is refused with the
// reason; a file of comments alone is read.
TEST_F(ConfFileParserTest, UnreadableAndEmptyFiles)
{
    struct Case {
        const char* what;
        std::string path;
        bool parsed;
        std::string error;
    };
    const std::string comments = writeFile("comments.conf", "# port: 7000\n");
    // The first two and the "unreadable" texts are the system's own messages. A folder can be
    // opened and fails only when read. The same holds for /proc/self/mem, whose first bytes belong
    // to an address that is not mapped.
    const std::vector<Case> cases = {
        {"missing", M_dir + "/missing.conf", false, "No such file or directory"},
        {"a folder", M_dir, false, "Is a directory"},
        {"empty", writeFile("empty.conf", ""), false, "the file is empty"},
        {"blanks", writeFile("blank.conf", " \n\t\r\n\n"), false, "the file is empty"},
        // Read by the superuser too: the read itself fails.
        {"unreadable", "/proc/self/mem", false, "Input/output error"},
        {"comments alone", comments, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfFileParser parser(c.path, ":=", "");
        OutputCapture capture;
        EXPECT_EQ(parser.parse(M_map), c.parsed);
        EXPECT_EQ(parser.error(), c.error);
        EXPECT_EQ(capture.err(), "");
        // Holds for the comments file too, whose only line names another port.
        EXPECT_EQ(M_port, 6002);
    }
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
    // With a prefix, only lines of the form "coach::name value" count, and blanks around the
    // prefix and the "::" are allowed. A single colon, a longer word such as "coachx" or no prefix
    // at all makes the line somebody else's, and it is skipped without output.
    ConfFileParser parser(path, ":=", "coach");
    OutputCapture capture;
    EXPECT_TRUE(parser.parse(M_map));
    // Still 6010: the later lines "coach:port 1" and "coachx::port 2" did not overwrite it.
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
    // If "# one" were split like an option line, it would set the parameter named "#" to "one".
    // Registering the comment marks as names makes such a slip visible, since an unknown name
    // would be skipped silently.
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
