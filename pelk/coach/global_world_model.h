#ifndef PELK_COACH_GLOBAL_WORLD_MODEL_H
#define PELK_COACH_GLOBAL_WORLD_MODEL_H

#include "pelk/common/game_time.h"
#include "pelk/common/side_id.h"

#include <string>

namespace pelk {

// What the coach knows of the game: the time of the last update, its own side
// and the team names. Owned by the agent; updated by its message handlers.
class GlobalWorldModel {
public:
    GlobalWorldModel();

    void setOurSide(SideId side) { M_our_side = side; }
    // Takes the freeform allowance of the server parameters just received.
    void setServerParam();

    const GameTime& time() const { return M_time; }
    const GameTime& seeTime() const { return M_see_time; }
    SideId ourSide() const { return M_our_side; }
    const std::string& teamNameLeft() const { return M_team_name_left; }
    const std::string& teamNameRight() const { return M_team_name_right; }
    // Freeform messages the coach may still send in all; negative is unlimited.
    int freeformAllowed() const { return M_freeform_allowed; }

private:
    GameTime M_time{-1, 0};      // the last game-mode or see_global update
    GameTime M_see_time{-1, 0};  // the last see_global update taken in
    SideId M_our_side = NEUTRAL;
    std::string M_team_name_left;
    std::string M_team_name_right;
    int M_freeform_allowed;
};

}  // namespace pelk

#endif
