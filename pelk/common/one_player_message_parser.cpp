/*
 * Unpacks a player's number, position and body direction from one packed integer and stores them
 * under the sender. parse decodes four characters into that integer, takePlayer strips the lower
 * fields, and the number comes from what remains. takePlayer keeps no state and also serves
 * SelfMessageParser, so a change to its steps alters both items.
 */
#include "pelk/common/one_player_message_parser.h"

#include "pelk/common/audio_codec.h"
#include "pelk/common/audio_memory.h"
#include "pelk/common/logger.h"
#include "pelk/geom/angle_deg.h"

#include <cstring>
#include <iostream>
#include <string>
#include <utility>

namespace pelk {

OnePlayerMessageParser::OnePlayerMessageParser(std::shared_ptr<AudioMemory> memory)
    : M_memory(std::move(memory))
{
}

// Each remainder reads one field and the division after it exposes the next, so the order must
// match the packing. With v = 8718479, the remainder 29 gives body 168, 85 gives y = 0.0, 131
// gives x = -0.1, and 6 stays in v.
void OnePlayerMessageParser::takePlayer(std::int64_t& v, Vector2D& pos, double& body)
{
    body = AngleDeg::normalize_angle(static_cast<double>(v % 30) * 12.0 - 180.0);
    v /= 30;
    pos.y = static_cast<double>(v % 170) * 0.4 - 34.0;
    v /= 170;
    pos.x = static_cast<double>(v % 263) * 0.4 - 52.5;
    v /= 263;
}

int OnePlayerMessageParser::parse(int sender, double& /*dir*/, const char* message,
                                  const GameTime& current)
{
    if (*message != HEADER) {
        return 0;
    }
    // The string built below copies four characters without looking for a terminator, so short
    // messages must stop here.
    if (shorterThan(message, LENGTH)) {
        std::cerr << "OnePlayerMessageParser::parse()"
                  << " Illegal message [" << message << "] len = " << std::strlen(message)
                  << std::endl;
        return -1;
    }

    std::int64_t v = 0;
    if (!AudioCodec::instance().decodeStrToInt64(std::string(message + 1, 4), &v)) {
        std::cerr << "OnePlayerMessageParser::parse()"
                  << " Failed to parse [" << message + 1 << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "OnePlayerMessageParser: Failed to decode Player Info [%s]",
                         message + 1);
        return -1;
    }

    Vector2D pos;
    double body = 0.0;
    takePlayer(v, pos, body);
    // 1..11 teammates, 12..22 opponents; the highest field is taken modulo 21.
    const int unum = static_cast<int>(v % 21) + 1;

    debugLog.addText(LOG_LEVEL, "OnePlayerMessageParser: success! unum = %d  pos(%.1f %.1f) body %.1f",
                     unum, pos.x, pos.y, body);
    // The -1.0 stands where SelfMessageParser passes a stamina, as this item carries none.
    if (M_memory) {
        M_memory->setPlayer(sender, unum, pos, body, -1.0, current);
    }
    return LENGTH;
}

}  // namespace pelk
