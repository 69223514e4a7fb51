/*
 * Turns the one-character offside line of a say message into an x coordinate and hands it to the
 * audio memory. The checks run in order: header, length, then the character itself, and nothing is
 * stored until all have passed. parse answers 0 for an item of another kind, -1 for a malformed
 * one and the item's length on success.
 */
#include "pelk/common/offside_line_message_parser.h"

#include "pelk/common/audio_codec.h"
#include "pelk/common/audio_memory.h"
#include "pelk/common/logger.h"

#include <iostream>
#include <utility>

namespace pelk {

OffsideLineMessageParser::OffsideLineMessageParser(std::shared_ptr<AudioMemory> memory)
    : M_memory(std::move(memory))
{
}

int OffsideLineMessageParser::parse(int sender, double& /*dir*/, const char* message,
                                    const GameTime& current)
{
    if (*message != HEADER) {
        return 0;
    }
    if (shorterThan(message, LENGTH)) {
        std::cerr << "OffsideLineMessageParser::parse()"
                  << " Illegal message [" << message << "]" << std::endl;
        debugLog.addText(LOG_LEVEL,
                         "OffsideLineMessageParser: Failed to decode Offside Line Info [%s]",
                         message);
        return -1;
    }

    const double rate = AudioCodec::instance().decodeCharToPercentage(message[1]);
    // The sentinel must be caught before the scaling below, or it would be stored as a coordinate.
    if (rate == AudioCodec::ERROR_VALUE) {
        std::cerr << "OffsideLineMessageParser::parse()"
                  << " Failed to read offside line" << std::endl;
        debugLog.addText(LOG_LEVEL,
                         "OffsideLineMessageParser: Failed to decode Offside Line Info [%s]",
                         message + 1);
        return -1;
    }

    // A rate of 0.5 gives x = 31.0, and rates from 0 to 1 span 10 to 52.
    const double x = 10.0 + 42.0 * rate;
    debugLog.addText(LOG_LEVEL, "OffsideLineMessageParser: success! x=%.1f rate=%.3f", x, rate);
    if (M_memory) {
        M_memory->setOffsideLine(sender, x, current);
    }
    return LENGTH;
}

}  // namespace pelk
