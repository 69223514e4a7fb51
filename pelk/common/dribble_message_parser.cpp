/*
 * Decodes a dribble item, whose three characters after the header form one integer packing count,
 * y and x. The fields are peeled off from the low end by remainder and division, so their order
 * and sizes must match the sender's packing. A bad length or undecodable text gives -1 and leaves
 * the memory untouched.
 */
#include "pelk/common/dribble_message_parser.h"

#include "pelk/common/audio_codec.h"
#include "pelk/common/audio_memory.h"
#include "pelk/common/logger.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

namespace pelk {

DribbleMessageParser::DribbleMessageParser(std::shared_ptr<AudioMemory> memory)
    : M_memory(std::move(memory))
{
}

int DribbleMessageParser::parse(int sender, double& /*dir*/, const char* message,
                                const GameTime& current)
{
    if (*message != HEADER) {
        return 0;
    }
    if (shorterThan(message, LENGTH)) {
        std::cerr << "DribbleMessageParser::parse()"
                  << " Illegal message [" << message << "] len = " << std::strlen(message)
                  << std::endl;
        return -1;
    }

    std::int64_t v = 0;
    // Exactly three characters are taken, since message may go on after this item.
    if (!AudioCodec::instance().decodeStrToInt64(std::string(message + 1, 3), &v)) {
        std::cerr << "DribbleMessageParser::parse()"
                  << " Failed to parse [" << message + 1 << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "DribbleMessageParser: Failed to decode Dribble Info [%s]",
                         message + 1);
        return -1;
    }

    // Count 1..10, then the target on a 0.5 m grid; x is not taken modulo,
    // so the top of the range lies beyond the field.
    const int count = static_cast<int>(v % 10) + 1;
    // For v = 143482 the count is 2 + 1 = 3 and 14348 remains. That gives y = 68 * 0.5 - 34 = 0,
    // and the remaining 105 gives x = 105 * 0.5 - 52.5 = 0.
    v /= 10;
    Vector2D target;
    target.y = static_cast<double>(v % 136) * 0.5 - 34.0;
    v /= 136;
    target.x = static_cast<double>(v) * 0.5 - 52.5;

    debugLog.addText(LOG_LEVEL,
                     "DribbleMessageParser: success! sender = %d  target_pos=(%.2f %.2f) count=%d",
                     sender, target.x, target.y, count);
    if (M_memory) {
        M_memory->setDribbleTarget(sender, target, count, current);
    }
    return LENGTH;
}

}  // namespace pelk
