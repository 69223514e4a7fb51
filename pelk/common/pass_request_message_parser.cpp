/*
 * Reads the position at which a player asks for the ball and records it under the sender's number.
 * The codec does the decoding; parse guards it with the header and length checks and passes the
 * result on only when it succeeds. The result tells the caller whether the item was of another
 * kind (0), broken (-1) or consumed (its length).
 */
#include "pelk/common/pass_request_message_parser.h"

#include "pelk/common/audio_codec.h"
#include "pelk/common/audio_memory.h"
#include "pelk/common/logger.h"

#include <cstring>
#include <iostream>
#include <string>
#include <utility>

namespace pelk {

PassRequestMessageParser::PassRequestMessageParser(std::shared_ptr<AudioMemory> memory)
    : M_memory(std::move(memory))
{
}

int PassRequestMessageParser::parse(int sender, double& /*dir*/, const char* message,
                                    const GameTime& current)
{
    if (*message != HEADER) {
        return 0;
    }
    // This must come before the fixed copy of three characters below, which would read past the
    // end of a shorter message.
    if (shorterThan(message, LENGTH)) {
        std::cerr << "PassRequestMessageParser::parse()"
                  << " Illegal pass request message [" << message
                  << "] len = " << std::strlen(message) << std::endl;
        return -1;
    }

    Vector2D pos;
    if (!AudioCodec::instance().decodeStr3ToPos(std::string(message + 1, 3), &pos)) {
        std::cerr << "PassRequestMessage::parse()"
                  << " Failed to decode pass request potiiton. [" << message + 1 << "]"
                  << std::endl;
        debugLog.addText(LOG_LEVEL, "AudioSensor: Failed to decode hey pass potiiton");
        return -1;
    }

    debugLog.addText(LOG_LEVEL,
                     "PassRequestMessageParser: success! sender = %d  request pos = (%.2f %.2f)",
                     sender, pos.x, pos.y);
    if (M_memory) {
        M_memory->setPassRequest(sender, pos, current);
    }
    return LENGTH;
}

}  // namespace pelk
