// The logo reader: the whole input as an XPM file, then its lines as the
// string array of an in-memory XPM image (both forms of buildTiles), and
// every tile printed as the upload command would.

#include "fuzz_support.h"

#include "pelk/coach/team_graphic.h"

#include <sstream>
#include <vector>

namespace {

void printTiles(const pelk::TeamGraphic& graphic)
{
    std::ostringstream out;
    for (const auto& tile : graphic.tiles()) {
        tile.second->print(out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const pelk_fuzz::ScratchFile& file = pelk_fuzz::scratchFile();
    file.write(data, size);
    pelk::TeamGraphic from_file;
    from_file.loadXpmFile(file.path());
    printTiles(from_file);

    const std::vector<std::string> lines = pelk_fuzz::splitLines(data, size);
    std::vector<const char*> array;
    for (const std::string& line : lines) {
        array.push_back(line.c_str());
    }
    pelk::TeamGraphic counted;
    counted.buildTiles(array.data(), array.size());
    printTiles(counted);

    array.push_back(nullptr);
    pelk::TeamGraphic terminated;
    terminated.buildTiles(array.data());
    printTiles(terminated);
    return 0;
}
