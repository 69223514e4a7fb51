/*
 * Reads the sender's stamina as a ratio of the server's maximum and stores the ratio, scaling it
 * just for the log. parse goes from header to length to value, and the first failed check decides
 * the result: 0 for another header, -1 for the other two. A missing memory does not count as a
 * failure.
 */
#include "pelk/common/stamina_message_parser.h"

#include "pelk/common/audio_codec.h"
#include "pelk/common/audio_memory.h"
#include "pelk/common/logger.h"
#include "pelk/param/server_param.h"

#include <iostream>
#include <utility>

namespace pelk {

StaminaMessageParser::StaminaMessageParser(std::shared_ptr<AudioMemory> memory)
    : M_memory(std::move(memory))
{
}

int StaminaMessageParser::parse(int sender, double& /*dir*/, const char* message,
                                const GameTime& current)
{
    if (*message != HEADER) {
        return 0;
    }
    if (shorterThan(message, LENGTH)) {
        std::cerr << "StaminaMessageParser::parse()"
                  << " Illegal message [" << message << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "StaminaMessageParser: Failed to decode Stamina Rate [%s]",
                         message);
        return -1;
    }

    // ERROR_VALUE from a character outside the alphabet fails the range too.
    const double rate = AudioCodec::instance().decodeCharToPercentage(message[1]);
    // The negated form also rejects NaN, for which both comparisons are false. The bound slightly
    // above 1 leaves room for rounding, so 1.000005 passes and is stored unclamped.
    if (!(0.0 <= rate && rate <= 1.00001)) {
        std::cerr << "StaminaMessageParser::parser()"
                  << " Failed to read stamina rate [" << message + 1 << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "StaminaMessageParser: Failed to decode Stamina Rate [%s]",
                         message + 1);
        return -1;
    }

    // A rate of 0.25 with a maximum of 8000 is logged as 2000.0.
    const double stamina = rate * ServerParam::instance().staminaMax();
    debugLog.addText(LOG_LEVEL, "StaminaMessageParser::parse() success! rate=%f stamina=%.1f", rate,
                     stamina);
    if (M_memory) {
        M_memory->setStamina(sender, rate, current);
    }
    return LENGTH;
}

}  // namespace pelk
