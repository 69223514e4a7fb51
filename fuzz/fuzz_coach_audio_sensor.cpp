// The coach's hearing: whole hear messages, one per line, taken in sequence
// by one sensor with the coach's twelve say-message parsers registered. The
// first byte picks the game time step between messages (0: same time).

#include "fuzz_support.h"

#include "pelk/audio/coach_audio_sensor.h"
#include "pelk/audio/audio_memory.h"
#include "pelk/audio/coach_say_message_parsers.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pelk;
    if (size == 0) {
        return 0;
    }
    const std::shared_ptr<AudioMemory> memory = std::make_shared<AudioMemory>();
    CoachAudioSensor sensor;
    sensor.setTeamName("KESTRO_base");
    for (const auto& parser : createCoachSayMessageParsers(memory)) {
        sensor.addParser(parser);
    }
    for (const auto& parser : createOwnStateSayMessageParsers(memory)) {
        sensor.addParser(parser);
    }

    const int step = data[0] % 3;
    GameTime time{1, 0};
    for (const std::string& line : pelk_fuzz::splitLines(data + 1, size - 1)) {
        sensor.parsePlayerMessage(line.c_str(), time);
        time.cycle += step;
    }
    return 0;
}
