#ifndef PELK_WORLD_WORLD_STEP_H
#define PELK_WORLD_WORLD_STEP_H

#include "pelk/common/game_mode.h"
#include "pelk/common/game_time.h"
#include "pelk/common/side_id.h"
#include "pelk/world/seen_ball.h"
#include "pelk/world/seen_player.h"

#include <array>
#include <vector>

namespace pelk {

class AudioMemory;

// One global view as the analyses take it in, worked out once by the world
// model: this view and the one before it, whether the server made exactly
// one step in between, the play mode in force and what the own players said.
// Everything it refers to belongs to the world model and holds during the
// call only: an analysis copies what it keeps.
struct WorldStep {
    GameTime time;           // of this view
    GameTime previous_time;  // of the view before it; {-1, 0} before the first
    // The view before this one shows the state one simulation step earlier
    // (isOneStepApart): what happened in between is one server step.
    bool one_step = false;
    const GameMode& mode;  // the referee's play mode in force
    SideId our_side = NEUTRAL;
    const SeenBall& ball;
    const SeenBall& previous_ball;  // as the view before showed it
    // This view's players of each team, in message order.
    const std::vector<const SeenPlayer*>& ours;
    const std::vector<const SeenPlayer*>& theirs;
    // Each player in the view before, by uniform number - 1; null when he
    // was not in it (or there was none).
    const std::array<const SeenPlayer*, 11>& previous_ours;
    const std::array<const SeenPlayer*, 11>& previous_theirs;
    // Each player's type id as the world model knows it now, by uniform
    // number - 1 (-1: an opponent's type not known yet).
    const std::array<int, 11>& our_types;
    const std::array<int, 11>& their_types;
    // What the own players said so far; null when the coach does not listen.
    const AudioMemory* heard = nullptr;

    // The same player in the view before: p's team and number, or null.
    const SeenPlayer* previous(const SeenPlayer& p) const
    {
        if (p.unum < 1 || p.unum > 11) {
            return nullptr;
        }
        return ((our_side == LEFT) == (p.side == LEFT) ? previous_ours : previous_theirs)[static_cast<std::size_t>(p.unum - 1)];
    }
};

}  // namespace pelk

#endif
