#include "pelk/coach/team_graphic.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

// Source position of a diagnostic: "team_graphic:<line>".
#define PELK_TEAM_GRAPHIC_POS "team_graphic:" << __LINE__

namespace pelk {

namespace {

// Reads up to four integers the way the scan pattern " %d %d %d %d " does:
// blanks skipped, an optional sign, at least one digit; scanning stops at the
// first field that is not a number. A value outside the range of int is
// clamped to it. Returns how many values were read.
int scanValues(const char* text, int values[4])
{
    int count = 0;
    const char* pos = text;
    while (count < 4) {
        char* end = nullptr;
        const long value = std::strtol(pos, &end, 10);
        if (end == pos) {
            break;
        }
        if (value > INT_MAX) {
            values[count] = INT_MAX;
        } else if (value < INT_MIN) {
            values[count] = INT_MIN;
        } else {
            values[count] = static_cast<int>(value);
        }
        ++count;
        pos = end;
    }
    return count;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Hands out the texts between pairs of double quotes, one after another.
// Everything outside quotes is skipped; a string has no escapes. At most
// MAX_XPM_STRING_LENGTH characters of a string are kept, the rest is read
// and dropped. A read error counts as the end of the input.
class XpmStringReader {
public:
    explicit XpmStringReader(std::FILE* file)
        : M_file(file)
    {
    }

    // False when the input ends before a string opens or inside one.
    // *cut tells whether characters of the string were dropped.
    bool next(std::string* text, bool* cut)
    {
        text->clear();
        *cut = false;
        int c;
        do {
            c = std::getc(M_file);
            if (c == EOF) {
                return false;
            }
        } while (c != '"');

        for (;;) {
            c = std::getc(M_file);
            if (c == EOF) {
                return false;
            }
            if (c == '"') {
                return true;
            }
            if (text->size() < TeamGraphic::MAX_XPM_STRING_LENGTH) {
                text->push_back(static_cast<char>(c));
            } else {
                *cut = true;
            }
        }
    }

private:
    std::FILE* M_file;
};

// Collects the strings of an XPM image from file into *strings: values line,
// colour lines, pixel rows, checked one by one as they are read. Only as many
// strings as the values line announces are read. When the image announces
// more colours than any graphic may hold, the colour lines are checked but not
// kept (building refuses such an image from its values line alone).
bool readXpmStrings(std::FILE* file, std::vector<std::string>* strings)
{
    XpmStringReader reader(file);
    std::string text;
    bool cut = false;

    if (!reader.next(&text, &cut)) {
        return false;
    }
    int values[4] = { 0, 0, 0, 0 };
    const int n = scanValues(text.c_str(), values);
    const int width = values[0];
    const int height = values[1];
    const int colors = values[2];
    const int cpp = values[3];
    if (cut || n < 4 || width % TeamGraphic::TILE_SIZE != 0 || width > TeamGraphic::MAX_WIDTH ||
        height % TeamGraphic::TILE_SIZE != 0 || height > TeamGraphic::MAX_HEIGHT || colors < 1 || cpp != 1) {
        std::cerr << PELK_TEAM_GRAPHIC_POS << ": (read_xpm_header) Illegal xpm header [" << text << "]"
                  << std::endl;
        return false;
    }
    strings->push_back(text);

    const bool keep_colors = colors <= TeamGraphic::MAX_COLORS;
    for (int i = 0; i < colors; ++i) {
        const bool ok = reader.next(&text, &cut);
        if (!ok || cut || text.empty()) {
            std::cerr << PELK_TEAM_GRAPHIC_POS << ": (read_xpm_colors) Illegal xpm color ["
                      << (ok ? text : std::string()) << "]" << std::endl;
            return false;
        }
        if (keep_colors) {
            strings->push_back(text);
        }
    }

    for (int i = 0; i < height; ++i) {
        const bool ok = reader.next(&text, &cut);
        if (!ok || cut || width < 0 || text.size() != static_cast<std::size_t>(width)) {
            std::cerr << PELK_TEAM_GRAPHIC_POS << ": (read_xpm_body) Illegal xpm line ["
                      << (ok ? text : std::string()) << "]" << std::endl;
            return false;
        }
        if (keep_colors) {
            strings->push_back(text);
        }
    }
    return true;
}

}  // namespace

TeamGraphic::XpmTile::XpmTile(int width, int height, int cpp)
    : M_width(width), M_height(height), M_cpp(cpp)
{
    M_data.reserve(TILE_SIZE);
}

std::ostream& TeamGraphic::XpmTile::print(std::ostream& os) const
{
    os << '"' << M_width << ' ' << M_height << ' ' << M_colors.size() << ' ' << M_cpp << '"';
    for (const ColorPtr& color : M_colors) {
        os << " \"" << *color << '"';
    }
    for (const std::string& row : M_data) {
        os << " \"" << row << '"';
    }
    return os;
}

TeamGraphic::TeamGraphic()
    : M_width(0), M_height(0), M_cpp(1)
{
}

bool TeamGraphic::loadXpmFile(const std::string& path)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        std::cerr << "Could not open the xpm file [" << path << "]" << std::endl;
        return false;
    }

    std::vector<std::string> strings;
    if (!readXpmStrings(file.get(), &strings)) {
        std::cerr << "Illegal xpm file [" << path << "]" << std::endl;
        return false;
    }

    std::vector<const char*> lines;
    lines.reserve(strings.size());
    for (const std::string& s : strings) {
        lines.push_back(s.c_str());
    }
    return buildTiles(lines.data(), lines.size());
}

bool TeamGraphic::buildTiles(const char* const* lines)
{
    return buildTiles(lines, static_cast<std::size_t>(-1));
}

bool TeamGraphic::buildTiles(const char* const* lines, std::size_t count)
{
    if (!lines) {
        return false;
    }
    // A line that is beyond count or null does not exist; nothing after it is read.
    auto lineAt = [lines, count](std::size_t i) -> const char* { return i < count ? lines[i] : nullptr; };

    const char* header = lineAt(0);
    int values[4] = { 0, 0, 0, 0 };
    const int n = header ? scanValues(header, values) : 0;
    const int width = values[0];
    const int height = values[1];
    const int n_colors = values[2];
    const int cpp = values[3];
    if (n < 4 || width < 1 || height < 1 || n_colors < 1 || cpp < 1) {
        std::cerr << "Illegal xpm header line [" << (header ? header : "") << "]" << std::endl;
        return false;
    }

    if (width % TILE_SIZE != 0 || width > MAX_WIDTH || height % TILE_SIZE != 0 || height > MAX_HEIGHT ||
        n_colors > MAX_COLORS || cpp != 1) {
        std::cerr << "Unsupported xpm data. \n"
                  << "  width=" << width << " height=" << height << " nr_colors=" << n_colors
                  << " cpp=" << cpp << "\n  Width must be " << TILE_SIZE << " x N and less then equal "
                  << MAX_WIDTH << "\n  Height must be " << TILE_SIZE << " x N and less then equel "
                  << MAX_HEIGHT << "\n  The number of color must be less than equal " << MAX_COLORS
                  << "\n  And, characters per pixel must be 1." << std::endl;
        return false;
    }

    const std::size_t first_row = 1 + static_cast<std::size_t>(n_colors);
    for (std::size_t i = 1; i < first_row; ++i) {
        if (!lineAt(i)) {
            std::cerr << "Illegal xpm data. The number of color is not valid." << std::endl;
            return false;
        }
    }

    const std::size_t row_length = static_cast<std::size_t>(width);
    for (int r = 0; r < height; ++r) {
        const char* row = lineAt(first_row + r);
        if (!row || ::strnlen(row, row_length + 1) != row_length) {
            std::cerr << "Illegal xpm data format." << std::endl;
            return false;
        }
    }

    // Every check passed: the graphic is replaced from here on.
    M_width = width;
    M_height = height;
    M_cpp = 1;
    M_colors.clear();
    M_tiles.clear();

    for (std::size_t i = 1; i < first_row; ++i) {
        M_colors.push_back(std::make_shared<const std::string>(lines[i]));
    }

    // The pixel characters each tile uses, to give it its colours below.
    std::map<Index, std::array<bool, 256>> used;
    std::map<Index, std::shared_ptr<XpmTile>> tiles;
    for (int y = 0; y < height / TILE_SIZE; ++y) {
        for (int x = 0; x < width / TILE_SIZE; ++x) {
            auto tile = std::make_shared<XpmTile>(TILE_SIZE, TILE_SIZE, 1);
            std::array<bool, 256>& chars = used[Index(x, y)];
            chars.fill(false);
            for (int r = 0; r < TILE_SIZE; ++r) {
                const char* row = lines[first_row + y * TILE_SIZE + r];
                const std::string piece(row + x * TILE_SIZE, TILE_SIZE);
                for (const char ch : piece) {
                    chars[static_cast<unsigned char>(ch)] = true;
                }
                tile->addData(piece);
            }
            tiles[Index(x, y)] = tile;
        }
    }

    // An empty colour line has no pixel character and so belongs to no tile.
    for (const ColorPtr& color : M_colors) {
        if (color->empty()) {
            continue;
        }
        const unsigned char ch = static_cast<unsigned char>((*color)[0]);
        for (auto& entry : tiles) {
            if (used[entry.first][ch]) {
                entry.second->addColor(color);
            }
        }
    }

    for (auto& entry : tiles) {
        M_tiles.emplace(entry.first, entry.second);
    }
    return true;
}

}  // namespace pelk
