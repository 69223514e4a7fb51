#ifndef PELK_COACH_GLOBAL_VISUAL_SENSOR_H
#define PELK_COACH_GLOBAL_VISUAL_SENSOR_H

#include "pelk/common/game_time.h"

namespace pelk {

// Reads one "(see_global " message; keeps only the result of the last one.
class GlobalVisualSensor {
public:
    GlobalVisualSensor() = default;

    // Takes the message seen at time current. The time is taken before any
    // check, so a rejected message still stamps the sensor.
    void parse(const char* message, double version, const GameTime& current);

    const GameTime& time() const { return M_time; }

private:
    GameTime M_time{-1, 0};
};

}  // namespace pelk

#endif
