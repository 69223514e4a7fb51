/*
 * Decodes a ball-and-goalie item by turning its nine characters after the header into one integer
 * and peeling the fields off with remainder and division. The result is 0 when the item belongs to
 * another parser, -1 when it is too short or cannot be decoded, and otherwise the number of
 * characters used. The memory is written after the last field is decoded, so a failed item stores
 * nothing.
 */
#include "pelk/common/ball_goalie_message_parser.h"

#include "pelk/common/audio_codec.h"
#include "pelk/common/audio_memory.h"
#include "pelk/common/goalie_message_parser.h"
#include "pelk/common/logger.h"
#include "pelk/param/server_param.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

namespace pelk {

BallGoalieMessageParser::BallGoalieMessageParser(std::shared_ptr<AudioMemory> memory)
    : M_memory(std::move(memory))
{
}

int BallGoalieMessageParser::parse(int sender, double& /*dir*/, const char* message,
                                   const GameTime& current)
{
    if (*message != HEADER) {
        return 0;
    }
    if (shorterThan(message, LENGTH)) {
        std::cerr << "BallGoalieMessageParser::parse()"
                  << " Illegal message [" << message << "] len = " << std::strlen(message)
                  << std::endl;
        return -1;
    }

    std::int64_t v = 0;
    if (!AudioCodec::instance().decodeStrToInt64(std::string(message + 1, 9), &v)) {
        std::cerr << "BallGoalieMessageParser::parse()"
                  << " Failed to parse [" << message + 1 << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "BallGoalieMessageParser: Failed to decode Goalie Info [%s]",
                         message + 1);
        return -1;
    }

    // From the low end: goalie body, y, x; ball vy, vx (63 steps over
    // -m..m); ball y, x (0.1 m steps).
    Vector2D goalie_pos;
    double goalie_body = 0.0;
    // This has to run before the ball fields are read: the goalie occupies the low end of v, and
    // the remainders below are right only once that part is divided out.
    GoalieMessageParser::takeGoalie(v, goalie_pos, goalie_body);

    const double m = ServerParam::instance().ballSpeedMax();
    Vector2D ball_vel;
    // Remainder 0 gives -m, 31 gives -m/63 and 62 gives 61m/63, so neither exact zero nor +m comes
    // out.
    ball_vel.y = static_cast<double>(v % 63) * 2.0 * m / 63.0 - m;
    v /= 63;
    ball_vel.x = static_cast<double>(v % 63) * 2.0 * m / 63.0 - m;
    v /= 63;
    Vector2D ball_pos;
    // Remainders 0 to 679 cover -34.0 to 33.9; 340 is the centre line.
    ball_pos.y = static_cast<double>(v % 680) * 0.1 - 34.0;
    v /= 680;
    // Remainders 0 to 1049 cover -52.5 to 52.4, with 525 at midfield.
    ball_pos.x = static_cast<double>(v % 1050) * 0.1 - 52.5;

    debugLog.addText(LOG_LEVEL,
                     "BallGoalieMessageParser: success! sender = %d  bpos(%.1f %.1f)"
                     " bvel(%.1f %.1f) gpos(%.1f %.1f) gbody %.1f",
                     sender, ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y, goalie_pos.x,
                     goalie_pos.y, goalie_body);
    // Without a memory the item is still decoded and its length returned, so the caller can step
    // over it.
    if (M_memory) {
        M_memory->setBall(sender, ball_pos, ball_vel, current);
        M_memory->setGoalie(sender, goalie_pos, goalie_body, current);
    }
    return LENGTH;
}

}  // namespace pelk
