/*
 * Decodes a ball item: checks the header and the length, has the codec turn the five characters
 * after the header into position and velocity, and hands both to the shared memory. A foreign
 * header gives 0 and a short or undecodable item -1, in both cases with nothing stored.
 */
#include "pelk/common/ball_message_parser.h"

#include "pelk/common/audio_codec.h"
#include "pelk/common/audio_memory.h"
#include "pelk/common/logger.h"

#include <iostream>
#include <string>
#include <utility>

namespace pelk {

BallMessageParser::BallMessageParser(std::shared_ptr<AudioMemory> memory)
    : M_memory(std::move(memory))
{
}

int BallMessageParser::parse(int sender, double& /*dir*/, const char* message,
                             const GameTime& current)
{
    if (*message != HEADER) {
        return 0;
    }
    if (shorterThan(message, LENGTH)) {
        std::cerr << "***ERROR*** BallMessageParser::parse()"
                  << " Illegal ball message [" << message << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "BallMessageParser: Illegal ball info [%s]", message);
        return -1;
    }

    Vector2D pos;
    Vector2D vel;
    // The length check above must come first, since this copies characters 1 to 5 whatever they
    // are.
    if (!AudioCodec::instance().decodeStr5ToPosVel(std::string(message + 1, 5), &pos, &vel)) {
        std::cerr << "***ERROR*** BallMessageParser::parse()"
                  << " Failed to decode ball [" << message + 1 << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "BallMessageParser: Failed to decode Ball Info [%s]",
                         message + 1);
        return -1;
    }

    debugLog.addText(LOG_LEVEL, "BallMessageParser::parse() success! pos(%.1f %.1f) vel(%.1f %.1f)",
                     pos.x, pos.y, vel.x, vel.y);
    // A missing memory skips the storing but does not make the item fail.
    if (M_memory) {
        M_memory->setBall(sender, pos, vel, current);
    }
    return LENGTH;
}

}  // namespace pelk
