#ifndef PELK_COMMON_SIDE_ID_H
#define PELK_COMMON_SIDE_ID_H

namespace pelk {

// The side of a team. NEUTRAL means no side, or not yet known.
enum SideId {
    LEFT = 1,
    NEUTRAL = 0,
    RIGHT = -1,
};

// The side of the other team; NEUTRAL counts as not LEFT.
inline SideId opponentSide(SideId our) { return our == LEFT ? RIGHT : LEFT; }

}  // namespace pelk

#endif
