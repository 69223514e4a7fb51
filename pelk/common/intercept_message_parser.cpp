/*
 * Decodes who can reach the ball and in how many cycles, each given as one character's index in
 * the codec's alphabet. Both indexes are checked before the memory is called, so a half-valid item
 * stores nothing. As in the other parsers, 0 means a different header and -1 a broken item.
 */
#include "pelk/common/intercept_message_parser.h"

#include "pelk/common/audio_codec.h"
#include "pelk/common/audio_memory.h"
#include "pelk/common/logger.h"

#include <iostream>
#include <utility>

namespace pelk {

InterceptMessageParser::InterceptMessageParser(std::shared_ptr<AudioMemory> memory)
    : M_memory(std::move(memory))
{
}

int InterceptMessageParser::parse(int sender, double& /*dir*/, const char* message,
                                  const GameTime& current)
{
    if (*message != HEADER) {
        return 0;
    }
    // This must come before message[1] and message[2] are read, which could otherwise lie past the
    // end of the text.
    if (shorterThan(message, LENGTH)) {
        std::cerr << "InterceptMessageParser::parse()"
                  << " Illegal message = [" << message << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "AudioSensor: Failed to decode intercept info [%s]", message);
        return -1;
    }

    const AudioCodec& codec = AudioCodec::instance();
    // 1..11 teammates, 12..22 opponents 1..11.
    const int number = codec.charToIndex(message[1]);
    // Index 0 is refused because players count from 1. The number is passed on unconverted: 15
    // stays 15 and means opponent 15 - 11 = 4.
    if (number < 1 || 22 < number) {
        std::cerr << "InterceptMessageParser::parse() "
                  << " Illegal player number. message = [" << message + 1 << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "InterceptMessageParser: Failed to decode intercept info [%s]",
                         message + 1);
        return -1;
    }

    const int cycle = codec.charToIndex(message[2]);
    // Unlike the player number, a cycle of 0 is valid; only a negative index is refused.
    if (cycle < 0) {
        std::cerr << "InterceptMessageParser::parse() "
                  << " Illegal cycle. message = [" << message + 2 << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "InterceptMessageParser: Failed to decode intercept info [%s]",
                         message + 2);
        return -1;
    }

    debugLog.addText(LOG_LEVEL, "InterceptMessageParser: success! number=%d cycle=%d", number,
                     cycle);
    if (M_memory) {
        M_memory->setIntercept(sender, number, cycle, current);
    }
    return LENGTH;
}

}  // namespace pelk
