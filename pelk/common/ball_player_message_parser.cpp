/*
 * Decodes an item that joins a ball and one player: characters 1 to 5 hold the ball in the codec's
 * position and velocity form, characters 6 to 9 an integer with the player's fields. Both parts
 * are decoded before either is stored, so a bad player part also discards a good ball. The return
 * value follows the other parsers: 0 for a foreign header, -1 for failure, else the length used.
 */
#include "pelk/common/ball_player_message_parser.h"

#include "pelk/common/audio_codec.h"
#include "pelk/common/audio_memory.h"
#include "pelk/common/logger.h"
#include "pelk/common/one_player_message_parser.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <utility>

namespace pelk {

BallPlayerMessageParser::BallPlayerMessageParser(std::shared_ptr<AudioMemory> memory)
    : M_memory(std::move(memory))
{
}

int BallPlayerMessageParser::parse(int sender, double& /*dir*/, const char* message,
                                   const GameTime& current)
{
    if (*message != HEADER) {
        return 0;
    }
    if (shorterThan(message, LENGTH)) {
        return -1;
    }

    const AudioCodec& codec = AudioCodec::instance();
    Vector2D ball_pos;
    Vector2D ball_vel;
    if (!codec.decodeStr5ToPosVel(std::string(message + 1, 5), &ball_pos, &ball_vel)) {
        std::cerr << "***ERROR*** BallPlayerMessageParser::parse()"
                  << " Failed to decode ball [" << message + 1 << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "BallPlayerMessageParser: Failed to decode Ball Info [%s]",
                         message + 1);
        return -1;
    }

    std::int64_t v = 0;
    if (!codec.decodeStrToInt64(std::string(message + 6, 4), &v)) {
        std::cerr << "BallPlayerMessageParser::parse()"
                  << " Failed to parse [" << message + 6 << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "BallPlayerMessageParser: Failed to decode Player Info [%s]",
                         message + 6);
        return -1;
    }

    Vector2D pos;
    double body = 0.0;
    // Takes the position and body out of v first; what remains in v afterwards is read as the
    // number.
    OnePlayerMessageParser::takePlayer(v, pos, body);
    // The remainder 0 to 20 becomes a number from 1 to 21: 0 gives 1, 20 gives 21, and a remaining
    // value of 21 would wrap round to 1.
    const int unum = static_cast<int>(v % 21) + 1;

    debugLog.addText(LOG_LEVEL,
                     "BallPlayerMessageParser: success!  bpos(%.1f %.1f) bvel(%.1f %.1f)"
                     " unum = %d  pos(%.1f %.1f) body %.1f",
                     ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y, unum, pos.x, pos.y, body);
    if (M_memory) {
        M_memory->setBall(sender, ball_pos, ball_vel, current);
        M_memory->setPlayer(sender, unum, pos, body, -1.0, current);
    }
    return LENGTH;
}

}  // namespace pelk
