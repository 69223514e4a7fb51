/*
 * Decodes the opponent goalie's position and body angle from one packed integer and stores them
 * for the speaker. The unpacking is a static step apart from parse(), so code holding a longer
 * packed value can use it too and go on with what is left in v.
 */
#include "pelk/common/goalie_message_parser.h"

#include "pelk/common/audio_codec.h"
#include "pelk/common/audio_memory.h"
#include "pelk/common/logger.h"
#include "pelk/geom/angle_deg.h"

#include <cstring>
#include <iostream>
#include <string>
#include <utility>

namespace pelk {

GoalieMessageParser::GoalieMessageParser(std::shared_ptr<AudioMemory> memory)
    : M_memory(std::move(memory))
{
}

// Needs v to be non-negative, as a negative remainder would fall outside the ranges. The order
// body, y, x is fixed by the packing: v = 19512270 gives body 270 - 180 = 90, leaves 54200, then y
// = 200 * 0.1 - 20 = 0 and x = 135 * 0.1 + 36.5 = 50.
void GoalieMessageParser::takeGoalie(std::int64_t& v, Vector2D& pos, double& body)
{
    body = AngleDeg::normalize_angle(static_cast<double>(v % 360) - 180.0);
    v /= 360;
    pos.y = static_cast<double>(v % 400) * 0.1 - 20.0;
    v /= 400;
    pos.x = static_cast<double>(v % 160) * 0.1 + 36.5;
    v /= 160;
}

int GoalieMessageParser::parse(int sender, double& /*dir*/, const char* message,
                               const GameTime& current)
{
    if (*message != HEADER) {
        return 0;
    }
    if (shorterThan(message, LENGTH)) {
        std::cerr << "GoalieMessageParser::parse()."
                  << " Illegal message [" << message << "] len = " << std::strlen(message)
                  << std::endl;
        debugLog.addText(LOG_LEVEL, "GoalieMessageParser: Failed to decode Goalie Info [%s]",
                         message);
        return -1;
    }

    std::int64_t v = 0;
    if (!AudioCodec::instance().decodeStrToInt64(std::string(message + 1, 4), &v)) {
        std::cerr << "GoalieMessageParser::parse()"
                  << " Failed to parse [" << message + 1 << "]" << std::endl;
        debugLog.addText(LOG_LEVEL, "GoalieMessageParser: Failed to decode Goalie Info [%s]",
                         message + 1);
        return -1;
    }

    Vector2D pos;
    double body = 0.0;
    // Whatever remains in v afterwards is ignored, since this item holds nothing but the goalie.
    takeGoalie(v, pos, body);

    debugLog.addText(LOG_LEVEL, "GoalieMessageParser: success! goalie pos = (%.2f %.2f) body = %.1f",
                     pos.x, pos.y, body);
    if (M_memory) {
        M_memory->setGoalie(sender, pos, body, current);
    }
    return LENGTH;
}

}  // namespace pelk
