/*
 * Decodes a two-character defense line item into an x coordinate and stores it under the speaker's
 * number and the current time. The result of parse() is 0 for another item's header, -1 for a
 * broken item and the characters used on success. The memory is written only after the length and
 * the ratio have passed.
 */
#include "pelk/common/defense_line_message_parser.h"

#include "pelk/common/audio_codec.h"
#include "pelk/common/audio_memory.h"
#include "pelk/common/logger.h"

#include <iostream>
#include <utility>

namespace pelk {

DefenseLineMessageParser::DefenseLineMessageParser(std::shared_ptr<AudioMemory> memory)
    : M_memory(std::move(memory))
{
}

int DefenseLineMessageParser::parse(int sender, double& /*dir*/, const char* message,
                                    const GameTime& current)
{
    if (*message != HEADER) {
        return 0;
    }
    if (shorterThan(message, LENGTH)) {
        std::cerr << "DefenseLineMessageParser::parse()"
                  << " Illegal message [" << message << "]" << std::endl;
        debugLog.addText(LOG_LEVEL,
                         "DefenseLineMessageParser: Failed to decode Defense Line Info [%s]",
                         message);
        return -1;
    }

    // A ratio of 0.5 ends as x = 42 * 0.5 - 52 = -31.
    const double rate = AudioCodec::instance().decodeCharToPercentage(message[1]);
    if (rate == AudioCodec::ERROR_VALUE) {
        debugLog.addText(LOG_LEVEL,
                         "DefenseLineMessageParser: Failed to decode Defense Line Info [%s]",
                         message + 1);
        return -1;
    }

    // Our own last line lies in our half: the ratio spans -52..-10, the
    // mirror image of the offside line's 10..52.
    const double x = 42.0 * rate - 52.0;
    debugLog.addText(LOG_LEVEL, "DefenseLineMessageParser::parse() success! x=%.1f rate=%.3f", x,
                     rate);
    // Without a memory the item is still decoded, logged and counted as used.
    if (M_memory) {
        M_memory->setDefenseLine(sender, x, current);
    }
    return LENGTH;
}

}  // namespace pelk
