#ifndef PELK_WORLD_SEEN_PLAYER_PRINT_H
#define PELK_WORLD_SEEN_PLAYER_PRINT_H

#include "pelk/world/seen_player.h"

#include <ostream>

namespace pelk {

// Writes one player on one line, without ending it:
//   Player (l 1 g) (x, y) (vx, vy) body face[ arm:cycle=Ndir=D][ kicked][ tackle=N][ foul][ yellow| red]
// "l " for the left side, "r " for any other; " g) " marks a goalkeeper.
// Numbers use the stream's current format.
std::ostream& printSeenPlayer(std::ostream& os, const SeenPlayer& player);

}  // namespace pelk

#endif
