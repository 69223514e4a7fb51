#ifndef PELK_COMMON_GAME_MODE_H
#define PELK_COMMON_GAME_MODE_H

#include "pelk/common/game_time.h"
#include "pelk/common/side_id.h"

#include <ostream>
#include <string>

namespace pelk {

// The referee's play modes. The numbers are fixed: sided codes are computed
// from them and other modules compare with them.
enum PlayMode {
    BeforeKickOff = 0,
    TimeOver = 1,
    PlayOn = 2,
    KickOff = 3,
    KickIn = 4,
    FreeKick = 5,
    CornerKick = 6,
    GoalKick = 7,
    AfterGoal = 8,
    Offside = 9,
    ReservedMode10 = 10,
    HalfTime = 11,
    ReservedMode12 = 12,
    ReservedMode13 = 13,
    ReservedMode14 = 14,
    ReservedMode15 = 15,
    ReservedMode16 = 16,
    ReservedMode17 = 17,
    BackPass = 18,
    FreeKickFault = 19,
    CatchFault = 20,
    IndirectFreeKick = 21,
    PenaltySetup = 22,
    PenaltyReady = 23,
    PenaltyTaken = 24,
    PenaltyMiss = 25,
    PenaltyScore = 26,
    PenaltyOnfield = 27,
    PenaltyFoul = 28,
    GoalieCatchBall = 29,
    TimeExtended = 30,
    PlayModeMax = 31,  // the answer for a text that is not known

    // Modes of protocol 14 on, in reserved numbers. The side named is the
    // offender; the server's clock stands still in them.
    FoulCharge = ReservedMode14,
    FoulPush = ReservedMode15,
    IllegalDefense = ReservedMode16,
};

// The play mode as last announced by the referee, with the side it favours
// (the offending side for offside and the faults), the time of the last
// accepted announcement and the score as announced. A small value type.
class GameMode {
public:
    GameMode() = default;
    // A given mode and side announced at time, with both scores 0.
    GameMode(PlayMode type, SideId side, const GameTime& time = GameTime(-1, 0))
        : M_time(time), M_type(type), M_side(side)
    {
    }

    // Takes a referee play-mode text heard at time current. False, changing
    // nothing, when the text is not recognised.
    bool update(const std::string& text, const GameTime& current);

    PlayMode type() const { return M_type; }
    SideId side() const { return M_side; }
    const GameTime& time() const { return M_time; }
    int scoreLeft() const { return M_score_left; }
    int scoreRight() const { return M_score_right; }

    // The server clock stands still in these modes.
    bool isServerCycleStoppedMode() const;
    bool isTimeOver() const { return M_type == TimeOver; }
    bool isPlayOn() const { return M_type == PlayOn; }
    bool isPenaltyKickMode() const;
    bool isOurSetPlay(SideId our_side) const;
    // A number per mode and side; any change of it is a play-mode change.
    int sidedModeCode() const;

    std::ostream& print(std::ostream& os) const;

private:
    GameTime M_time{-1, 0};
    PlayMode M_type = BeforeKickOff;
    SideId M_side = NEUTRAL;
    int M_score_left = 0;
    int M_score_right = 0;
};

}  // namespace pelk

#endif
