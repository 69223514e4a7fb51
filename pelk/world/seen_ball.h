#ifndef PELK_WORLD_SEEN_BALL_H
#define PELK_WORLD_SEEN_BALL_H

#include "pelk/geom/vector_2d.h"

namespace pelk {

// The ball as the global view last showed it.
struct SeenBall {
    Vector2D pos{0.0, 0.0};
    Vector2D vel{0.0, 0.0};
};

}  // namespace pelk

#endif
