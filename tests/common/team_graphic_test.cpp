/*
 * Checks how TeamGraphic turns an XPM image into 8 x 8 pixel tiles keyed by tile column and row.
 * Images come either from strings in memory, through buildTiles, or from files, through
 * loadXpmFile. Generated images give each pixel a character that follows from its position, so the
 * expected content of a tile can be computed instead of stored. Refusals are checked by comparing
 * the complete captured error text, which also tells whether the file reader or buildTiles
 * refused. A failed call must leave the graphic as it was, so several tests build a good image
 * first and then try a bad one on the same object.
 */
#include "pelk/coach/team_graphic.h"

#include "support/output_capture.h"
#include "support/temp_dir.h"
#include "team_logo.h"

#include "support/source_position.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using pelk::TeamGraphic;
using pelk_test::OutputCapture;
using pelk_test::TempDir;

namespace {

using pelk_test::withoutLineNumbers;

// TEST_DATA_DIR has to expand to a string literal, because it is joined to "/common/" by literal
// concatenation.
const std::string DATA_DIR = TEST_DATA_DIR "/common/";

// An XPM image held in memory as its strings.
struct XpmImage {
    std::vector<std::string> strings;

    // The pointers borrow from strings, so they hold only while this image lives and its strings
    // are not changed.
    std::vector<const char*> lines() const
    {
        std::vector<const char*> result;
        for (const std::string& s : strings) {
            result.push_back(s.c_str());
        }
        return result;
    }
};

// The factor 3 shifts the pattern from row to row, so swapped rows show as well as swapped
// columns. With 8 colours, pixel (5, 2) gives (5 + 6) % 8 = 3, which is 'd'. colors must not be 0.
char pixelAt(int px, int py, int colors)
{
    return static_cast<char>('a' + (px + 3 * py) % colors);
}

// width x height pixels in the given number of colours ('a', 'b', ...); each
// pixel's character depends on its position, so a misplaced cut shows.
XpmImage makeImage(int width, int height, int colors)
{
    XpmImage image;
    // The values line comes first, then the colour lines, then the rows. A 16 x 8 image in two
    // colours starts with "16 8 2 1"; the last number is always one character per pixel.
    image.strings.push_back(std::to_string(width) + " " + std::to_string(height) + " " +
                            std::to_string(colors) + " 1");
    // The characters run from 'a' in the same order as in pixelAt, so each pixel character has a
    // colour line. Colour 0 becomes 'a', a tab and "c #000010".
    for (int c = 0; c < colors; ++c) {
        image.strings.push_back(std::string(1, static_cast<char>('a' + c)) + "\tc #0000" +
                                std::to_string(10 + c));
    }
    for (int py = 0; py < height; ++py) {
        std::string row;
        for (int px = 0; px < width; ++px) {
            row.push_back(pixelAt(px, py, colors));
        }
        image.strings.push_back(row);
    }
    return image;
}

// Passes the line count explicitly, since the pointer array has no null entry at its end. The
// array is local, so it is there only for the duration of the call.
bool build(TeamGraphic& graphic, const XpmImage& image)
{
    const std::vector<const char*> lines = image.lines();
    return graphic.buildTiles(lines.data(), lines.size());
}

std::string printed(const TeamGraphic::XpmTile& tile)
{
    std::ostringstream os;
    tile.print(os);
    return os.str();
}

// The text buildTiles prints when the values line can be read but asks for an unsupported image.
// Tests compare it as a whole, so every space and letter must match the library's message.
std::string unsupportedText(int width, int height, int colors, int cpp)
{
    return "Unsupported xpm data. \n  width=" + std::to_string(width) + " height=" + std::to_string(height) +
           " nr_colors=" + std::to_string(colors) + " cpp=" + std::to_string(cpp) +
           "\n  Width must be 8 x N and less then equal 256"
           "\n  Height must be 8 x N and less then equel 64"
           "\n  The number of color must be less than equal 256"
           "\n  And, characters per pixel must be 1.\n";
}


// The search goes on behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again. from must not be empty: an empty string is found at every position
// and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size())) {
        text.replace(p, from.size(), to);
    }
    return text;
}

// Binary mode keeps line ends and control bytes as given, and writing a std::string keeps embedded
// NUL bytes. The stream closes on return, so the content is complete before a test loads the file.
void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// One string as it stands in an XPM file, followed by a comma and a line end. The text is not
// escaped, so a '"' inside it would end the string early.
std::string quoted(const std::string& text)
{
    return "\"" + text + "\",\n";
}

// ----------------------------------------------------------------------------

TEST(TeamGraphicTest, EmptyAtStart)
{
    const TeamGraphic graphic;
    EXPECT_TRUE(graphic.tiles().empty());
    EXPECT_EQ(graphic.width(), 0);
    EXPECT_EQ(graphic.height(), 0);
    // Characters per pixel starts at 1, not at 0 like the sizes; 1 is also the one value an image
    // may have.
    EXPECT_EQ(graphic.cpp(), 1);
    EXPECT_TRUE(graphic.colors().empty());
}

// The number of tiles is (width / 8) x (height / 8), so 128 x 64 gives 16 x 8 = 128. Each tile is
// then compared pixel by pixel with the formula that drew the image.
TEST(TeamGraphicTest, CutsImagesIntoTilesOfTheirPixels)
{
    struct Case {
        int width;
        int height;
        int colors;
        std::size_t tiles;
    };
    // These include the largest size, 256 x 64, the smallest, 8 x 8, and the largest colour count,
    // 256. In the 24 x 16 image px + 3 * py reaches at most 23 + 45 = 68, so most of its announced
    // colours occur in no pixel.
    const Case cases[] = {
        { 128, 64, 8, 128 },
        { 256, 64, 8, 256 },
        { 8, 8, 1, 1 },
        { 8, 64, 3, 8 },
        { 256, 8, 5, 32 },
        { 24, 16, 256, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Made anew for each case and before the build, so the error text checked below belongs to
        // this image alone.
        OutputCapture capture;
        TeamGraphic graphic;
        ASSERT_TRUE(build(graphic, makeImage(c.width, c.height, c.colors)));
        EXPECT_EQ(capture.err(), "");
        EXPECT_EQ(graphic.width(), c.width);
        EXPECT_EQ(graphic.height(), c.height);
        EXPECT_EQ(graphic.colors().size(), static_cast<std::size_t>(c.colors));
        ASSERT_EQ(graphic.tiles().size(), c.tiles);

        for (const auto& entry : graphic.tiles()) {
            const int x = entry.first.first;
            const int y = entry.first.second;
            const TeamGraphic::XpmTile& tile = *entry.second;
            ASSERT_EQ(tile.width(), 8);
            ASSERT_EQ(tile.height(), 8);
            ASSERT_EQ(tile.cpp(), 1);
            ASSERT_EQ(tile.data().size(), 8u);
            for (int r = 0; r < 8; ++r) {
                ASSERT_EQ(tile.data()[r].size(), 8u);
                for (int col = 0; col < 8; ++col) {
                    // Tile coordinates count tiles, not pixels. Row 3, column 4 of tile (2, 1) is
                    // image pixel (8 * 2 + 4, 8 * 1 + 3) = (20, 11).
                    ASSERT_EQ(tile.data()[r][col], pixelAt(8 * x + col, 8 * y + r, c.colors))
                        << "tile (" << x << "," << y << ") row " << r << " column " << col;
                }
            }
        }
    }
}

// Code that walks the tiles depends on this order: keys compare by column first, then by row, so a
// whole column comes before the next one starts.
TEST(TeamGraphicTest, TileKeysRunByColumnThenRow)
{
    TeamGraphic graphic;
    ASSERT_TRUE(build(graphic, makeImage(128, 64, 8)));
    const TeamGraphic::Map& tiles = graphic.tiles();

    std::vector<TeamGraphic::Index> expected;
    // 128 / 8 = 16 columns outside and 64 / 8 = 8 rows inside; swapping the loops would describe a
    // row by row order.
    for (int x = 0; x < 16; ++x) {
        for (int y = 0; y < 8; ++y) {
            expected.emplace_back(x, y);
        }
    }
    std::vector<TeamGraphic::Index> forward;
    for (const auto& entry : tiles) {
        forward.push_back(entry.first);
    }
    EXPECT_EQ(forward, expected);

    // Walking backwards starts at the right-most column, bottom row first.
    std::vector<TeamGraphic::Index> backward;
    // Ten steps cover the eight rows of column 15 and reach into column 14, so the change of
    // column is checked too.
    for (auto it = tiles.rbegin(); it != tiles.rend() && backward.size() < 10; ++it) {
        backward.push_back(it->first);
    }
    const std::vector<TeamGraphic::Index> last_ten = { { 15, 7 }, { 15, 6 }, { 15, 5 }, { 15, 4 }, { 15, 3 },
                                                       { 15, 2 }, { 15, 1 }, { 15, 0 }, { 14, 7 }, { 14, 6 } };
    EXPECT_EQ(backward, last_ten);

    // Indexes count from 0, so (15, 7) is the last tile, and one step further in either direction
    // finds nothing.
    EXPECT_NE(tiles.find(TeamGraphic::Index(15, 7)), tiles.end());
    EXPECT_EQ(tiles.find(TeamGraphic::Index(16, 0)), tiles.end());
    EXPECT_EQ(tiles.find(TeamGraphic::Index(0, 8)), tiles.end());
}

TEST(TeamGraphicTest, TilePrintsItselfAsQuotedXpmLines)
{
    TeamGraphic graphic;
    {
        // The block ends the capture once the load is checked, before the tiles are looked at.
        OutputCapture capture;
        ASSERT_TRUE(graphic.loadXpmFile(DATA_DIR + "pennant_plain.xpm"));
        EXPECT_EQ(capture.err(), "");
        EXPECT_EQ(capture.out(), "");
    }
    // Stops the test here if a tile is missing, since at() below would throw for an absent key.
    ASSERT_EQ(graphic.tiles().size(), 2u);

    // The fly uses 'x' before 'b', but its colours follow the image's colour order.
    const TeamGraphic::XpmTile& fly = *graphic.tiles().at(TeamGraphic::Index(1, 0));
    // The values line printed by a tile counts the tile's own colours: 2 here, although the whole
    // image has more. The colour lines come before the rows.
    EXPECT_EQ(printed(fly),
              "\"8 8 2 1\" \"b\tc #00FF00\" \"x\tc None\""
              " \"xxxxbbbb\" \"xxxxbbbb\" \"xxbbbbxx\" \"xxbbbbxx\""
              " \"bbbbxxxx\" \"bbbbxxxx\" \"xbxbxbxb\" \"bxbxbxbx\"");

    // A tile in one colour lists exactly that colour.
    const TeamGraphic::XpmTile& hoist = *graphic.tiles().at(TeamGraphic::Index(0, 0));
    ASSERT_EQ(hoist.colors().size(), 1u);
    EXPECT_EQ(printed(hoist),
              "\"8 8 1 1\" \"a\tc #FF0000\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\""
              " \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\"");

    // Tiles share the graphic's colour lines rather than copying them.
    EXPECT_EQ(hoist.colors()[0].get(), graphic.colors()[0].get());
    // Comparing addresses, not text, is what proves the sharing. The fly's colours are the image's
    // second and third, in that order, so position 0 in a tile need not be colour 0 of the
    // graphic.
    EXPECT_EQ(fly.colors()[0].get(), graphic.colors()[1].get());
    EXPECT_EQ(fly.colors()[1].get(), graphic.colors()[2].get());
}

TEST(TeamGraphicTest, TileColoursFollowFirstPixelCharacterOfEachColourLine)
{
    // Colour 'c' occurs only in the second tile row; 'd' nowhere.
    XpmImage image;
    // Separated by spaces here, where makeImage uses a tab: the first character of a colour line
    // is what ties it to the pixels.
    image.strings = { "16 16 4 1", "a c #111111", "b c #222222", "c c #333333", "d c #444444" };
    for (int r = 0; r < 8; ++r) {
        image.strings.push_back("aaaaaaaabbbbbbbb");
    }
    for (int r = 0; r < 8; ++r) {
        // In the lower half the ninth character is 'a' too, so tile (1, 1) holds both 'a' and 'b'.
        // The single 'c' in row 5 must be enough to put its colour into tile (0, 1).
        image.strings.push_back(r == 5 ? "aaacaaaaabbbbbbb" : "aaaaaaaaabbbbbbb");
    }
    TeamGraphic graphic;
    ASSERT_TRUE(build(graphic, image));

    // Copies the text of a tile's colour lines so that they can be compared as plain strings. The
    // tile must exist, or at() throws.
    auto colourLines = [&graphic](int x, int y) {
        std::vector<std::string> result;
        for (const auto& color : graphic.tiles().at(TeamGraphic::Index(x, y))->colors()) {
            result.push_back(*color);
        }
        return result;
    };
    EXPECT_EQ(colourLines(0, 0), std::vector<std::string>({ "a c #111111" }));
    EXPECT_EQ(colourLines(1, 0), std::vector<std::string>({ "b c #222222" }));
    EXPECT_EQ(colourLines(0, 1), std::vector<std::string>({ "a c #111111", "c c #333333" }));
    EXPECT_EQ(colourLines(1, 1), std::vector<std::string>({ "a c #111111", "b c #222222" }));
    // The first nine characters are the quoted values line, whose third number must count the
    // colours of this tile, 2, and not the image's 4.
    EXPECT_EQ(printed(*graphic.tiles().at(TeamGraphic::Index(0, 1))).substr(0, 9), "\"8 8 2 1\"");
}

TEST(TeamGraphicTest, CommentsAndTextBetweenStringsAreIgnored)
{
    TeamGraphic plain;
    TeamGraphic commented;
    OutputCapture capture;
    ASSERT_TRUE(plain.loadXpmFile(DATA_DIR + "pennant_plain.xpm"));
    ASSERT_TRUE(commented.loadXpmFile(DATA_DIR + "pennant_commented.xpm"));
    EXPECT_EQ(capture.err(), "");

    ASSERT_EQ(plain.tiles().size(), 2u);
    // With equal sizes, finding every plain key among the commented tiles proves that both have
    // the same keys.
    ASSERT_EQ(commented.tiles().size(), plain.tiles().size());
    for (const auto& entry : plain.tiles()) {
        const auto it = commented.tiles().find(entry.first);
        ASSERT_NE(it, commented.tiles().end());
        EXPECT_EQ(printed(*it->second), printed(*entry.second));
    }
}

TEST(TeamGraphicTest, LongCommentBeforeTheImageIsSkipped)
{
    TempDir dir;
    const std::string path = dir.file("long_comment.xpm");
    std::string content = "/* ";
    // Four MiB of '*' with no '/' directly behind them: none of these may end the comment, and its
    // length must not upset the reader.
    content.append(4 * 1024 * 1024, '*');
    content += " */\n";
    content += quoted("8 8 1 1") + quoted("a c red");
    for (int r = 0; r < 8; ++r) {
        content += quoted("aaaaaaaa");
    }
    writeFile(path, content);

    TeamGraphic graphic;
    OutputCapture capture;
    ASSERT_TRUE(graphic.loadXpmFile(path));
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(graphic.tiles().size(), 1u);
}

TEST(TeamGraphicTest, FileReaderRefusesTwoCharactersPerPixel)
{
    const std::string path = DATA_DIR + "two_chars_per_pixel.xpm";
    TeamGraphic graphic;
    OutputCapture capture;
    EXPECT_FALSE(graphic.loadXpmFile(path));
    // The number in the library's message is replaced by N, so that edits there do not break the
    // test. The first line tells which step of the reader refused, the second names the file.
    // buildTiles refuses the same fault with a different text.
    EXPECT_EQ(withoutLineNumbers(capture.err()),
              "team_graphic:N: (read_xpm_header) Illegal xpm header [16 16 3 2]\n"
              "Illegal xpm file [" + path + "]\n");
    EXPECT_TRUE(graphic.tiles().empty());
}

TEST(TeamGraphicTest, FileReaderRefusesAShortRow)
{
    const std::string path = DATA_DIR + "short_row.xpm";
    TeamGraphic graphic;
    OutputCapture capture;
    EXPECT_FALSE(graphic.loadXpmFile(path));
    // The row has 8 + 7 = 15 characters where the width asks for 16. The file is refused before
    // anything is stored, so the width stays 0.
    EXPECT_EQ(withoutLineNumbers(capture.err()),
              "team_graphic:N: (read_xpm_body) Illegal xpm line [aaaaaaaabbbbbbb]\n"
              "Illegal xpm file [" + path + "]\n");
    EXPECT_TRUE(graphic.tiles().empty());
    EXPECT_EQ(graphic.width(), 0);
}

// Every malformed file is refused with its message; nothing crashes and the
// graphic gets no tiles.
TEST(TeamGraphicTest, MalformedFilesAreRefused)
{
    const std::string rows8 = [] {
        std::string s;
        for (int r = 0; r < 8; ++r) {
            s += quoted("aaaaaaaa");
        }
        return s;
    }();
    // The path is known only once the loop has named the file, so {P} holds its place until
    // replaceAll fills it in.
    const std::string header_end = "Illegal xpm file [{P}]\n";

    std::string binary;
    // All 256 byte values, four times over, so the content includes NUL, line ends and quotation
    // marks.
    for (int k = 0; k < 4; ++k) {
        for (int b = 0; b < 256; ++b) {
            binary.push_back(static_cast<char>(b));
        }
    }
    // The first string of the binary file: the bytes after the first '"' (34) up to the next.
    std::string binary_string;
    // Runs from 35 to 289 and wraps at 256, so the string is the bytes 35 to 255 followed by 0 to
    // 33. These 255 bytes must appear in the message complete, the NUL among them.
    for (int b = 35; b < 256 + 34; ++b) {
        binary_string.push_back(static_cast<char>(b % 256));
    }

    // The file reader lets 300 colours pass and buildTiles refuses them, so this case expects the
    // unsupported text and no line naming the file.
    std::string many_colours = quoted("8 8 300 1");
    for (int c = 0; c < 300; ++c) {
        many_colours += quoted("a c red");
    }
    many_colours += rows8;

    std::string nul_row = quoted("8 8 1 1") + quoted("a c red");
    for (int r = 0; r < 8; ++r) {
        // The length 12 is needed because a plain literal would end at the NUL. The row has its 8
        // characters if the NUL is counted, but read as a C string it ends after 3, and the
        // message expected is the one buildTiles gives for bad rows.
        nul_row += r == 3 ? std::string("\"aaa\0aaaa\",\n", 12) : quoted("aaaaaaaa");
    }

    // Both long strings go beyond the 1024 characters that the expected messages keep. The values
    // line begins with four good numbers and is refused all the same.
    const std::string huge_row = quoted("8 8 1 1") + quoted("a c red") + "\"" + std::string(5000000, 'a') + "\"\n";
    const std::string long_header = "8 8 1 1" + std::string(2000, ' ');

    struct Case {
        const char* name;
        std::string content;
        std::string expected_err;  // {P} stands for the path
    };
    // Where the expected text ends with header_end, the file reader refused. The four cases
    // without it, negative height, zero size, too many colours and the NUL row, are refused with
    // messages of buildTiles. Where a string is missing at the end of the file, the message shows
    // empty brackets.
    const std::vector<Case> cases = {
        { "empty", "", header_end },
        { "no strings", "/* XPM */\nstatic char * logo[] = {\n};\n", header_end },
        { "unterminated values line", "/* XPM */\n\"16 8 1 1", header_end },
        { "values line only", quoted("8 8 1 1"), "team_graphic:N: (read_xpm_colors) Illegal xpm color []\n" + header_end },
        { "values not numbers", quoted("eight by eight 1"),
          "team_graphic:N: (read_xpm_header) Illegal xpm header [eight by eight 1]\n" + header_end },
        { "three values", quoted("8 8 1") + quoted("a c red") + rows8,
          "team_graphic:N: (read_xpm_header) Illegal xpm header [8 8 1]\n" + header_end },
        { "width not a multiple of 8", quoted("12 8 1 1"),
          "team_graphic:N: (read_xpm_header) Illegal xpm header [12 8 1 1]\n" + header_end },
        { "too wide", quoted("264 64 1 1"),
          "team_graphic:N: (read_xpm_header) Illegal xpm header [264 64 1 1]\n" + header_end },
        { "too high", quoted("8 72 1 1"),
          "team_graphic:N: (read_xpm_header) Illegal xpm header [8 72 1 1]\n" + header_end },
        { "no colours", quoted("8 8 0 1") + rows8,
          "team_graphic:N: (read_xpm_header) Illegal xpm header [8 8 0 1]\n" + header_end },
        { "negative colours", quoted("8 8 -3 1") + rows8,
          "team_graphic:N: (read_xpm_header) Illegal xpm header [8 8 -3 1]\n" + header_end },
        { "absurd width", quoted("99999999999999999999 8 1 1"),
          "team_graphic:N: (read_xpm_header) Illegal xpm header [99999999999999999999 8 1 1]\n" + header_end },
        { "negative width", quoted("-8 8 1 1") + quoted("a c red") + rows8,
          "team_graphic:N: (read_xpm_body) Illegal xpm line [aaaaaaaa]\n" + header_end },
        { "absurd negative width", quoted("-99999999999999999999 8 1 1") + quoted("a c red") + rows8,
          "team_graphic:N: (read_xpm_body) Illegal xpm line [aaaaaaaa]\n" + header_end },
        { "negative height", quoted("8 -8 1 1") + quoted("a c red") + rows8,
          "Illegal xpm header line [8 -8 1 1]\n" },
        { "zero size", quoted("0 0 1 1") + quoted("a c red"), "Illegal xpm header line [0 0 1 1]\n" },
        { "fewer colours than announced", quoted("8 8 3 1") + quoted("a c red") + quoted("b c blue"),
          "team_graphic:N: (read_xpm_colors) Illegal xpm color []\n" + header_end },
        { "empty colour", quoted("8 8 2 1") + quoted("") + quoted("a c red") + rows8,
          "team_graphic:N: (read_xpm_colors) Illegal xpm color []\n" + header_end },
        { "absurd colour count", quoted("8 8 2147483647 1") + quoted("a c red") + rows8,
          "team_graphic:N: (read_xpm_colors) Illegal xpm color []\n" + header_end },
        { "more colours than allowed", many_colours, unsupportedText(8, 8, 300, 1) },
        { "fewer rows than announced", quoted("8 16 1 1") + quoted("a c red") + rows8,
          "team_graphic:N: (read_xpm_body) Illegal xpm line []\n" + header_end },
        { "row too long", quoted("8 8 1 1") + quoted("a c red") + quoted("aaaaaaaaa"),
          "team_graphic:N: (read_xpm_body) Illegal xpm line [aaaaaaaaa]\n" + header_end },
        { "unterminated row", quoted("8 8 1 1") + quoted("a c red") + quoted("aaaaaaaa") + "\"aaaaaaaa",
          "team_graphic:N: (read_xpm_body) Illegal xpm line []\n" + header_end },
        { "huge row", huge_row,
          "team_graphic:N: (read_xpm_body) Illegal xpm line [" + std::string(1024, 'a') + "]\n" + header_end },
        { "huge values line", quoted(long_header) + quoted("a c red") + rows8,
          "team_graphic:N: (read_xpm_header) Illegal xpm header [" + long_header.substr(0, 1024) + "]\n" +
              header_end },
        { "binary", binary,
          "team_graphic:N: (read_xpm_header) Illegal xpm header [" + binary_string + "]\n" + header_end },
        { "NUL inside a row", nul_row, "Illegal xpm data format.\n" },
    };

    TempDir dir;
    // Without a directory the paths below would lead elsewhere, so the test stops here.
    ASSERT_FALSE(dir.path().empty());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives each case a file of its own, and the path becomes part of the expected
        // message.
        const std::string path = dir.file("bad" + std::to_string(n++) + ".xpm");
        writeFile(path, c.content);
        TeamGraphic graphic;
        OutputCapture capture;
        EXPECT_FALSE(graphic.loadXpmFile(path));
        EXPECT_EQ(withoutLineNumbers(capture.err()), replaceAll(c.expected_err, "{P}", path));
        EXPECT_EQ(capture.out(), "");
        EXPECT_TRUE(graphic.tiles().empty());
        // The colours and sizes must be untouched too, even where the reader had already accepted
        // the values line.
        EXPECT_TRUE(graphic.colors().empty());
        EXPECT_EQ(graphic.width(), 0);
        EXPECT_EQ(graphic.height(), 0);
    }
}

TEST(TeamGraphicTest, UnreadablePathsAreReported)
{
    TempDir dir;
    const std::string missing = dir.file("no_such_logo.xpm");
    TeamGraphic graphic;
    {
        OutputCapture capture;
        EXPECT_FALSE(graphic.loadXpmFile(missing));
        EXPECT_EQ(capture.err(), "Could not open the xpm file [" + missing + "]\n");
    }
    {
        OutputCapture capture;
        // An empty path is reported like a missing file, with nothing between the brackets.
        EXPECT_FALSE(graphic.loadXpmFile(""));
        EXPECT_EQ(capture.err(), "Could not open the xpm file []\n");
    }
    {
        // A directory opens but yields no bytes.
        OutputCapture capture;
        EXPECT_FALSE(graphic.loadXpmFile(dir.path()));
        EXPECT_EQ(capture.err(), "Illegal xpm file [" + dir.path() + "]\n");
    }
    EXPECT_TRUE(graphic.tiles().empty());
}

TEST(TeamGraphicTest, BuildRefusesUnsupportedSizes)
{
    struct Case {
        int width;
        int height;
        int colors;
    };
    // Each case breaks one rule only. 264 and 72 are multiples of 8 but above the limits of 256
    // and 64, 12 is within the limits but no multiple of 8, and 257 is one colour too many.
    const Case cases[] = { { 264, 64, 8 }, { 128, 72, 8 }, { 12, 8, 2 }, { 8, 12, 2 }, { 8, 8, 257 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "/" + std::to_string(c.colors));
        TeamGraphic graphic;
        OutputCapture capture;
        EXPECT_FALSE(build(graphic, makeImage(c.width, c.height, c.colors)));
        EXPECT_EQ(capture.err(), unsupportedText(c.width, c.height, c.colors, 1));
        EXPECT_TRUE(graphic.tiles().empty());
    }

    // Two characters per pixel: the lines are twice as long as the width.
    XpmImage two_cpp;
    // The rows have 8 x 2 = 16 characters, so the image is consistent in itself and only the two
    // characters per pixel are refused.
    two_cpp.strings = { "8 8 1 2", "aa c red" };
    for (int r = 0; r < 8; ++r) {
        two_cpp.strings.push_back(std::string(16, 'a'));
    }
    TeamGraphic graphic;
    OutputCapture capture;
    EXPECT_FALSE(build(graphic, two_cpp));
    EXPECT_EQ(capture.err(), unsupportedText(8, 8, 1, 2));
}

TEST(TeamGraphicTest, BuildRefusesBadLinesAndKeepsTheGraphic)
{
    auto image = [](std::vector<std::string> strings) {
        XpmImage result;
        result.strings = std::move(strings);
        return result;
    };
    const std::vector<std::string> rows(8, "aaaaaaaa");
    // Appends n_rows good rows to a copy of the leading lines. n_rows must not exceed 8, the
    // number of rows there are to copy.
    auto withRows = [&rows](std::vector<std::string> head, std::size_t n_rows) {
        head.insert(head.end(), rows.begin(), rows.begin() + n_rows);
        return head;
    };

    struct Case {
        const char* name;
        XpmImage image;
        std::string expected_err;
    };
    // The values line must hold four positive numbers, or it is refused as a header line. The
    // oversized width is reported as 2147483647, the largest int. The short and long rows come
    // with 7 good ones, which makes the announced 8, so only the length of the one row is wrong.
    const std::vector<Case> cases = {
        { "empty values line", image({ "" }), "Illegal xpm header line []\n" },
        { "three values", image(withRows({ "8 8 1", "a c red" }, 8)), "Illegal xpm header line [8 8 1]\n" },
        { "words", image({ "eight 8 1 1" }), "Illegal xpm header line [eight 8 1 1]\n" },
        { "zero width", image(withRows({ "0 8 1 1", "a c red" }, 8)), "Illegal xpm header line [0 8 1 1]\n" },
        { "negative height", image({ "8 -8 1 1", "a c red" }), "Illegal xpm header line [8 -8 1 1]\n" },
        { "no colours", image(withRows({ "8 8 0 1" }, 8)), "Illegal xpm header line [8 8 0 1]\n" },
        { "zero cpp", image(withRows({ "8 8 1 0", "a c red" }, 8)), "Illegal xpm header line [8 8 1 0]\n" },
        { "absurd size", image({ "99999999999999999999 8 1 1" }), unsupportedText(2147483647, 8, 1, 1) },
        { "colour lines missing", image({ "8 8 3 1", "a c red" }),
          "Illegal xpm data. The number of color is not valid.\n" },
        { "rows missing", image(withRows({ "8 8 1 1", "a c red" }, 7)), "Illegal xpm data format.\n" },
        { "no rows", image({ "8 8 1 1", "a c red" }), "Illegal xpm data format.\n" },
        { "short row", image(withRows({ "8 8 1 1", "a c red", "aaaaaaa" }, 7)), "Illegal xpm data format.\n" },
        { "long row", image(withRows({ "8 8 1 1", "a c red", "aaaaaaaaa" }, 7)), "Illegal xpm data format.\n" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamGraphic graphic;
        // Each case starts from a good graphic of 16 x 8 pixels, two tiles. The bad image must
        // leave its sizes, colours and tiles as they are.
        ASSERT_TRUE(build(graphic, makeImage(16, 8, 2)));
        // Kept as text, so a change inside the tile would show even if the number of tiles stayed
        // the same.
        const std::string before = printed(*graphic.tiles().at(TeamGraphic::Index(1, 0)));

        OutputCapture capture;
        EXPECT_FALSE(build(graphic, c.image));
        EXPECT_EQ(capture.err(), c.expected_err);
        EXPECT_EQ(graphic.width(), 16);
        EXPECT_EQ(graphic.height(), 8);
        EXPECT_EQ(graphic.colors().size(), 2u);
        ASSERT_EQ(graphic.tiles().size(), 2u);
        EXPECT_EQ(printed(*graphic.tiles().at(TeamGraphic::Index(1, 0))), before);
    }
}

TEST(TeamGraphicTest, FailedLoadKeepsPreviousTiles)
{
    TeamGraphic graphic;
    ASSERT_TRUE(graphic.loadXpmFile(DATA_DIR + "pennant_plain.xpm"));
    // Both failures print messages; they go into the capture and are not compared here. What
    // counts is that neither a file refused while reading nor one that cannot be opened touches
    // the tiles.
    OutputCapture capture;
    EXPECT_FALSE(graphic.loadXpmFile(DATA_DIR + "short_row.xpm"));
    EXPECT_FALSE(graphic.loadXpmFile(DATA_DIR + "missing.xpm"));
    EXPECT_EQ(graphic.tiles().size(), 2u);
    EXPECT_EQ(graphic.width(), 16);
    EXPECT_EQ(graphic.colors().size(), 3u);
}

TEST(TeamGraphicTest, SuccessfulBuildReplacesTheTiles)
{
    TeamGraphic graphic;
    ASSERT_TRUE(build(graphic, makeImage(128, 64, 8)));
    // The new image is smaller in every respect, so any tile left from the 128 of the first build
    // would show in the count below.
    ASSERT_TRUE(graphic.loadXpmFile(DATA_DIR + "pennant_commented.xpm"));
    EXPECT_EQ(graphic.width(), 16);
    EXPECT_EQ(graphic.height(), 8);
    EXPECT_EQ(graphic.colors().size(), 3u);
    EXPECT_EQ(graphic.tiles().size(), 2u);
}

TEST(TeamGraphicTest, NullTerminatedLines)
{
    TeamGraphic graphic;
    OutputCapture capture;
    // A null array is refused without a message, whatever count comes with it, unlike an array
    // whose first entry is null.
    EXPECT_FALSE(graphic.buildTiles(nullptr));
    EXPECT_FALSE(graphic.buildTiles(nullptr, 5));
    EXPECT_EQ(capture.err(), "");

    // A null entry is a missing line; the array is not read beyond it.
    const char* const missing_colour[] = { "8 8 2 1", "a c red", nullptr };
    EXPECT_FALSE(graphic.buildTiles(missing_colour));
    const char* const missing_row[] = { "8 8 1 1", "a c red", "aaaaaaaa", nullptr };
    EXPECT_FALSE(graphic.buildTiles(missing_row));
    const char* const no_header[] = { nullptr };
    EXPECT_FALSE(graphic.buildTiles(no_header));
    // The capture collects the text of all calls so far, so the messages stand in the order of the
    // three calls.
    EXPECT_EQ(capture.err(),
              "Illegal xpm data. The number of color is not valid.\n"
              "Illegal xpm data format.\n"
              "Illegal xpm header line []\n");
    EXPECT_TRUE(graphic.tiles().empty());

    // Holds exactly the 1 + 1 + 8 = 10 lines that its values line calls for, with no null entry
    // behind them.
    const char* const whole[] = { "8 8 1 1", "a c red", "aaaaaaaa", "aaaaaaaa", "aaaaaaaa", "aaaaaaaa",
                                  "aaaaaaaa", "aaaaaaaa", "aaaaaaaa", "aaaaaaaa" };
    EXPECT_TRUE(graphic.buildTiles(whole));
    EXPECT_EQ(graphic.tiles().size(), 1u);
    // A count shorter than the image cuts it.
    capture.clear();
    // Nine lines leave only 7 of the 8 rows, and none leaves not even a values line. The tile from
    // the good build survives both.
    EXPECT_FALSE(graphic.buildTiles(whole, 9));
    EXPECT_FALSE(graphic.buildTiles(whole, 0));
    EXPECT_EQ(capture.err(), "Illegal xpm data format.\nIllegal xpm header line []\n");
    EXPECT_EQ(graphic.tiles().size(), 1u);
}

TEST(TeamLogoTest, BuiltInLogoMakes128Tiles)
{
    // One values line, 8 colour lines and 64 rows make 73 strings.
    ASSERT_EQ(std::size(TEAM_LOGO_XPM), 73u);
    EXPECT_STREQ(TEAM_LOGO_XPM[0], "128 64 8 1");

    TeamGraphic graphic;
    OutputCapture capture;
    ASSERT_TRUE(graphic.buildTiles(TEAM_LOGO_XPM, TEAM_LOGO_XPM_LINES));
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(capture.out(), "");
    ASSERT_EQ(graphic.tiles().size(), 128u);
    EXPECT_EQ(graphic.tiles().begin()->first, TeamGraphic::Index(0, 0));
    EXPECT_EQ(graphic.tiles().rbegin()->first, TeamGraphic::Index(15, 7));

    // Every colour line is used by some tile, and the colour characters are distinct.
    std::set<const std::string*> used;
    // Collects addresses, which works because tiles share the colour lines of the graphic; copies
    // would make the set larger than 8.
    for (const auto& entry : graphic.tiles()) {
        for (const auto& color : entry.second->colors()) {
            used.insert(color.get());
        }
    }
    EXPECT_EQ(used.size(), 8u);
    std::set<char> characters;
    for (const auto& color : graphic.colors()) {
        // With one character per pixel, the first character of a colour line is its pixel
        // character. Two equal ones would leave the set below 8.
        characters.insert((*color)[0]);
    }
    EXPECT_EQ(characters.size(), 8u);
}

}  // namespace
