// GlobalVisualSensor::parse on arbitrary text. The first byte picks the
// protocol version (1 to 19); the rest, one message per line, is parsed in
// sequence by one sensor, so names taken from one message meet the next.

#include "fuzz_support.h"

#include "pelk/world/global_visual_sensor.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const double version = data[0] % 19 + 1;
    pelk::GlobalVisualSensor sensor;
    long cycle = 0;
    for (const std::string& line : pelk_fuzz::splitLines(data + 1, size - 1)) {
        sensor.parse(line.c_str(), version, pelk::GameTime{++cycle, 0});
    }
    std::ostringstream dump;
    sensor.print(dump);
    return 0;
}
