#ifndef PELK_AUDIO_SAY_ITEM_PACKINGS_H
#define PELK_AUDIO_SAY_ITEM_PACKINGS_H

#include "pelk/audio/say_item_kind.h"

#include <cstdint>

namespace pelk {

// The layouts of the items written as one base-74 integer: each field is a
// remainder, taken from the low end; positions in metres, angles in degrees.
// The take functions leave in v what lies above the fields they took.

// The opponent goalie: body (360 values), y (400) and x (160) in 0.1 m steps,
// over x 36.5..52.4, y -20..19.9.
void takeGoalie(std::int64_t& v, Vector2D& pos, double& body);
// A player: body (30 steps of 12 degrees), y (170 steps of 0.4 m) and x (263
// steps of 0.4 m).
void takePlayer(std::int64_t& v, Vector2D& pos, double& body);

// The unpack functions of the packed fields (SayField::unpack).
// "g": the goalie into pos and body.
void unpackGoalie(std::int64_t v, SayItem& item);
// "P": a player, then his number (1..22, the highest field taken modulo 21).
void unpackPlayer(std::int64_t v, SayItem& item);
// "S": the speaker's stamina (22 steps of stamina_max / 22), then himself as a
// player without number.
void unpackSelf(std::int64_t v, SayItem& item);
// "D": the dribble count 1..10 into count, then the target on a 0.5 m grid
// into pos; x is not taken modulo, so the top of its range lies beyond the
// field.
void unpackDribble(std::int64_t v, SayItem& item);
// "G": the goalie, then the ball's velocity (63 steps over -m..m each, m the
// server's ball_speed_max) and position (0.1 m steps).
void unpackBallGoalie(std::int64_t v, SayItem& item);

}  // namespace pelk

#endif
