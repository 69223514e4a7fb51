/*
 * Decodes a player's report about itself: stamina, body direction and position, packed into one
 * integer. parse takes the stamina from the low end first and leaves the rest to
 * OnePlayerMessageParser::takePlayer, which expects body as the lowest field. The message holds no
 * player number, so the sender's number identifies the player too.
 */
#include "pelk/common/self_message_parser.h"

#include "pelk/common/audio_codec.h"
#include "pelk/common/audio_memory.h"
#include "pelk/common/logger.h"
#include "pelk/common/one_player_message_parser.h"
#include "pelk/param/server_param.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

namespace pelk {

SelfMessageParser::SelfMessageParser(std::shared_ptr<AudioMemory> memory)
    : M_memory(std::move(memory))
{
}

int SelfMessageParser::parse(int sender, double& /*dir*/, const char* message,
                             const GameTime& current)
{
    if (*message != HEADER) {
        return 0;
    }
    if (shorterThan(message, LENGTH)) {
        std::cerr << "SelfMessageParser::parse()"
                  << " Illegal message [" << message << "] len = " << std::strlen(message)
                  << std::endl;
        return -1;
    }

    std::int64_t v = 0;
    if (!AudioCodec::instance().decodeStrToInt64(std::string(message + 1, 4), &v)) {
        std::cerr << "SelfMessageParser::parse()"
                  << " Failed to parse [" << message + 1 << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "SelfMessageParser: Failed to decode Player Info [%s]",
                         message + 1);
        return -1;
    }

    // The remainder runs from 0 to 21, so the result tops out at 21/22 of the maximum; a remainder
    // of 11 gives half.
    const double stamina =
        static_cast<double>(v % 22) * ServerParam::instance().staminaMax() / 22.0;
    // Without this division takePlayer would read stamina digits as part of the body angle.
    v /= 22;
    Vector2D pos;
    double body = 0.0;
    OnePlayerMessageParser::takePlayer(v, pos, body);

    debugLog.addText(LOG_LEVEL,
                     "SelfMessageParser: success! unum = %d  pos(%.1f %.1f) body=%.1f stamina=%f",
                     sender, pos.x, pos.y, body, stamina);
    if (M_memory) {
        // The first argument is who spoke and the second whom the data describes; here they are
        // the same player.
        M_memory->setPlayer(sender, sender, pos, body, stamina, current);
    }
    return LENGTH;
}

}  // namespace pelk
