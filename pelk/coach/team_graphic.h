#ifndef PELK_COACH_TEAM_GRAPHIC_H
#define PELK_COACH_TEAM_GRAPHIC_H

#include <cstddef>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace pelk {

// A team logo cut into 8x8-pixel tiles, read from an XPM3 image (the C-source
// form of X PixMap): a values line "width height colours cpp", one line per
// colour whose first character is the pixel character, then one line per
// pixel row. Accepted: width and height multiples of 8, width <= 256,
// height <= 64, 1 to 256 colours, one character per pixel; so at most 256
// tiles. A load or build that fails writes its reason to std::cerr and leaves
// the graphic exactly as it was. Single-threaded.
class TeamGraphic {
public:
    static constexpr int TILE_SIZE = 8;
    static constexpr int MAX_WIDTH = 256;
    static constexpr int MAX_HEIGHT = 64;
    static constexpr int MAX_COLORS = 256;
    // The file reader keeps at most this many characters of one quoted string;
    // a longer string is refused wherever it stands.
    static constexpr std::size_t MAX_XPM_STRING_LENGTH = 1024;

    using ColorPtr = std::shared_ptr<const std::string>;

    // One tile: a small XPM image of its own. Its colour lines are those of the
    // graphic that occur in its pixels, shared with the graphic, in the
    // graphic's colour order.
    class XpmTile {
    public:
        XpmTile(int width, int height, int cpp);

        int width() const { return M_width; }
        int height() const { return M_height; }
        int cpp() const { return M_cpp; }
        const std::vector<ColorPtr>& colors() const { return M_colors; }
        const std::vector<std::string>& data() const { return M_data; }

        void addColor(const ColorPtr& color) { M_colors.push_back(color); }
        void addData(const std::string& row) { M_data.push_back(row); }

        // Writes the tile on one line, every part in double quotes, separated
        // by blanks: "W H N CPP", the N colour lines, the pixel rows. No line
        // break is written.
        std::ostream& print(std::ostream& os) const;

    private:
        int M_width;
        int M_height;
        int M_cpp;
        std::vector<ColorPtr> M_colors;
        std::vector<std::string> M_data;
    };

    using TilePtr = std::shared_ptr<const XpmTile>;
    // (tile column x, tile row y), x = 0 at the left, y = 0 at the top.
    using Index = std::pair<int, int>;
    // Ordered by x, then y.
    using Map = std::map<Index, TilePtr>;

    TeamGraphic();

    // Reads the XPM file at path: the texts between double quotes are taken in
    // order, everything outside quotes is ignored. On success the tiles are
    // replaced; false after a message when the file cannot be opened, its
    // strings break the limits, or the tiles cannot be built.
    bool loadXpmFile(const std::string& path);

    // Builds the tiles from an XPM image given as its strings: values line,
    // colour lines, pixel rows. The first form reads the array up to the lines
    // the values line asks for, stopping at a null entry (a missing line); the
    // second reads no more than count entries. A null array gives false
    // without a message. On success the tiles are replaced.
    bool buildTiles(const char* const* lines);
    bool buildTiles(const char* const* lines, std::size_t count);

    int width() const { return M_width; }
    int height() const { return M_height; }
    int cpp() const { return M_cpp; }
    const std::vector<ColorPtr>& colors() const { return M_colors; }
    const Map& tiles() const { return M_tiles; }

private:
    int M_width;
    int M_height;
    int M_cpp;
    std::vector<ColorPtr> M_colors;
    Map M_tiles;
};

}  // namespace pelk

#endif
