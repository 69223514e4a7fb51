#include "pelk/coach/global_visual_sensor.h"

namespace pelk {

void GlobalVisualSensor::parse(const char*, double, const GameTime& current)
{
    M_time = current;
}

}  // namespace pelk
