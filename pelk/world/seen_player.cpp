/*
 * Appends the fixed fields of one player and then only the action, foul and card marks that are
 * set, all on one line.
 */
#include "pelk/world/seen_player_print.h"

namespace pelk {

std::ostream& printSeenPlayer(std::ostream& os, const SeenPlayer& player)
{
    os << "Player (" << (player.side == LEFT ? "l " : "r ") << player.unum
       << (player.goalie ? " g) " : ") ")
       << '(' << player.pos.x << ", " << player.pos.y << ')' << ' '
       << '(' << player.vel.x << ", " << player.vel.y << ')' << ' '
       << player.body << ' ' << player.face;
    // Nothing separates the count from the next label: a count of 3 and a direction of 45 give
    // "arm:cycle=3dir=45".
    if (player.pointing_count > 0) {
        os << " arm:cycle=" << player.pointing_count << "dir=" << player.pointing_dir;
    }
    if (player.kicked) {
        os << " kicked";
    }
    if (player.tackle_count > 0) {
        os << " tackle=" << player.tackle_count;
    }
    if (player.foul_charged) {
        os << " foul";
    }
    if (player.card == Card::YELLOW) {
        os << " yellow";
    } else if (player.card == Card::RED) {
        os << " red";
    }
    return os;
}

}  // namespace pelk
