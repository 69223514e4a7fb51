/*
 * Reads the sender's recovery as a ratio between the server's minimum and initial values and
 * stores that ratio. The scaled value exists just for the log, so server parameters do not affect
 * what the memory receives. A wrong header gives 0, while a short message or an undecodable
 * character gives -1, and neither touches the memory.
 */
#include "pelk/common/recovery_message_parser.h"

#include "pelk/common/audio_codec.h"
#include "pelk/common/audio_memory.h"
#include "pelk/common/logger.h"
#include "pelk/param/server_param.h"

#include <iostream>
#include <utility>

namespace pelk {

RecoveryMessageParser::RecoveryMessageParser(std::shared_ptr<AudioMemory> memory)
    : M_memory(std::move(memory))
{
}

int RecoveryMessageParser::parse(int sender, double& /*dir*/, const char* message,
                                 const GameTime& current)
{
    if (*message != HEADER) {
        return 0;
    }
    if (shorterThan(message, LENGTH)) {
        std::cerr << "RecoveryMessageParser::parse()"
                  << " Illegal message [" << message << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "RecoveryMessageParser: Failed to decode Recovery Rate [%s]",
                         message);
        return -1;
    }

    const double rate = AudioCodec::instance().decodeCharToPercentage(message[1]);
    // The comparison is exact because the codec reports failure with this very constant, not with
    // a range of values.
    if (rate == AudioCodec::ERROR_VALUE) {
        std::cerr << "RecoveryMessageParser::parser()"
                  << " Failed to read recovery rate [" << message + 1 << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "RecoveryMessageParser: Failed to decode Recovery Rate [%s]",
                         message + 1);
        return -1;
    }

    const ServerParam& sp = ServerParam::instance();
    // With bounds of 0.5 and 1.0, for example, a rate of 0.5 is logged as 0.75.
    const double recovery = sp.recoverMin() + rate * (sp.recoverInit() - sp.recoverMin());
    debugLog.addText(LOG_LEVEL, "RecoverMessageParser::parse() success! rate=%f recovery=%.3f",
                     rate, recovery);
    if (M_memory) {
        // The memory takes the ratio here; passing recovery instead would change the scale for its
        // readers.
        M_memory->setRecovery(sender, rate, current);
    }
    return LENGTH;
}

}  // namespace pelk
