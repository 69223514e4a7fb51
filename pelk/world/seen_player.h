#ifndef PELK_WORLD_SEEN_PLAYER_H
#define PELK_WORLD_SEEN_PLAYER_H

#include "pelk/common/side_id.h"
#include "pelk/geom/vector_2d.h"

namespace pelk {

// The card a player holds, as the global view of protocol 14 and later shows it.
enum class Card { NONE, YELLOW, RED };

// One player as the global view showed it. The visual sensor sets the action
// counts to 0 or 1 per message; the world model turns them into counts of
// consecutive updates. Cards and fouls come from protocol 14 on; older views
// leave them at NONE / false.
struct SeenPlayer {
    SideId side = NEUTRAL;
    int unum = -1;
    bool goalie = false;
    int type = -1;  // 0 for a goalkeeper, -1 (not determined) otherwise; set at creation only
    Vector2D pos = Vector2D::invalid();
    Vector2D vel{0.0, 0.0};
    double body = 0.0;  // degrees, normalised
    double face = 0.0;  // body plus neck, normalised
    int pointing_count = 0;
    double pointing_dir = 0.0;
    bool kicked = false;
    int tackle_count = 0;
    Card card = Card::NONE;     // the card the player holds (a red one replaces a yellow one)
    bool foul_charged = false;  // the player is lying after a foul ("f")

    bool hasYellowCard() const { return card == Card::YELLOW; }
    bool hasRedCard() const { return card == Card::RED; }
    bool isFoulCharged() const { return foul_charged; }
};

}  // namespace pelk

#endif
