/*
 * Decodes an announced pass in two parts, the receiver with the receiving point and then the
 * ball's position and velocity, and records both for the same sender and time. Each part goes
 * through its own codec call, and a failure in either ends parse with -1. Storing waits until both
 * have succeeded, so the memory gets the whole item or none of it.
 */
#include "pelk/common/pass_message_parser.h"

#include "pelk/common/audio_codec.h"
#include "pelk/common/audio_memory.h"
#include "pelk/common/logger.h"

#include <cstring>
#include <iostream>
#include <string>
#include <utility>

namespace pelk {

PassMessageParser::PassMessageParser(std::shared_ptr<AudioMemory> memory)
    : M_memory(std::move(memory))
{
}

int PassMessageParser::parse(int sender, double& /*dir*/, const char* message,
                             const GameTime& current)
{
    // An empty message holds just its terminator, so it also ends here with 0; a null pointer is
    // not allowed.
    if (*message != HEADER) {
        return 0;
    }
    // Both substrings below are copied by fixed counts, up to index 9, so all ten characters must
    // be present.
    if (shorterThan(message, LENGTH)) {
        std::cerr << "PassMessageParser::parse()"
                  << " Illegal pass pass message [" << message << "] len = " << std::strlen(message)
                  << std::endl;
        debugLog.addText(LOG_LEVEL, "PassMessageParser Failed to decode Pass Info [%s]", message);
        return -1;
    }

    const AudioCodec& codec = AudioCodec::instance();
    int receiver = 0;
    Vector2D receive_pos;
    if (!codec.decodeStr4ToUnumPos(std::string(message + 1, 4), &receiver, &receive_pos)) {
        std::cerr << "PassMessageParser::parse()"
                  << " Failed to parse [" << message + 1 << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "PassMessageParser: Failed to decode Pass Info [%s]",
                         message + 1);
        return -1;
    }

    Vector2D ball_pos;
    Vector2D ball_vel;
    // The ball starts at index 5, behind the header and the four receiver characters: 1 + 4 + 5 =
    // LENGTH.
    if (!codec.decodeStr5ToPosVel(std::string(message + 5, 5), &ball_pos, &ball_vel)) {
        std::cerr << "***ERROR*** PassMessageParser::parse()"
                  << " Failed to decode ball [" << message + 5 << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "PassMessageParser: Failed to decode Ball Info [%s]",
                         message + 5);
        return -1;
    }

    debugLog.addText(LOG_LEVEL,
                     "PassMessageParser::parse() success! receiver %d recv_pos(%.1f %.1f)"
                     " bpos(%.1f %.1f) bvel(%.1f %.1f)",
                     receiver, receive_pos.x, receive_pos.y, ball_pos.x, ball_pos.y, ball_vel.x,
                     ball_vel.y);
    // Without a memory the item is still decoded and logged, and its length is returned as usual.
    if (M_memory) {
        M_memory->setPass(sender, receiver, receive_pos, current);
        M_memory->setBall(sender, ball_pos, ball_vel, current);
    }
    return LENGTH;
}

}  // namespace pelk
