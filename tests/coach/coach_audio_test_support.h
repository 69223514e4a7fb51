#ifndef TESTS_COACH_COACH_AUDIO_TEST_SUPPORT_H
#define TESTS_COACH_COACH_AUDIO_TEST_SUPPORT_H

#include "pelk/audio/coach_audio_sensor.h"
#include "pelk/audio/audio_memory.h"
#include "pelk/audio/coach_say_message_parsers.h"

#include <memory>

namespace pelk_test {

// The twelve parsers the coach registers, in its order, sharing one memory.
inline void registerCoachParsers(pelk::CoachAudioSensor& sensor,
                                 const std::shared_ptr<pelk::AudioMemory>& memory)
{
    using namespace pelk;
    for (const auto& parser : createCoachSayMessageParsers(memory)) {
        sensor.addParser(parser);
    }
}

}  // namespace pelk_test

#endif
