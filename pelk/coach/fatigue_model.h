#ifndef PELK_COACH_FATIGUE_MODEL_H
#define PELK_COACH_FATIGUE_MODEL_H

#include "pelk/coach/push_record.h"
#include "pelk/coach/seen_player.h"
#include "pelk/common/game_time.h"

#include <array>
#include <vector>

namespace pelk {

// How tired each player of the own team is, estimated from the global view
// alone with the server's stamina rules: each step's velocity gain along the
// body gives the dash power that was spent (a backward dash costs twice its
// power), then the server's stamina update runs (recovery and effort fall
// below their thresholds, stamina comes back by recovery × the type's
// stamina_inc_max within what the capacity still holds). Everything is
// restored where the server restores it: at the kick-off of each normal half
// (not for a player sent off: the server freezes him) and at a substitution.
// The state for cycle C is the one after the server's step into C.
//
// The steps alone miss a player who ran himself out: once his effort falls,
// each push costs more than it shows, and the estimate stays fresh. So the
// strongest pushes of each player's latest steps are kept as well (see
// PushRecord): a player who keeps moving, while his teammates run, without
// one push beyond what a spent player of his type can make, has lost his
// effort, and the estimate is brought down to what that implies (effort at
// most what he showed, stamina below the threshold where effort falls,
// recovery lowered by the cycles that fall took at the least). A push
// stronger than the estimate allows lifts it again.
// Single-threaded; no allocation per view.
class FatigueModel {
public:
    struct State {
        bool known = false;  // seen in a view since the last reset
        int type = 0;
        double stamina = 0.0;
        double effort = 0.0;
        double recovery = 0.0;
        double capacity = 0.0;
    };

    FatigueModel();

    // Every player of the team fresh, of type 0.
    void reset();
    // Player unum (1..11) got type and everything back (a substitution).
    void substituted(int unum, int type);
    // The kick-off of a normal half: every player of the latest view gets
    // everything back; one missing from it (sent off) stays as he was.
    void recoverAll();

    // One view of the own team at time now; consecutive views (one server
    // step apart) are taken as a step, others only remembered.
    void update(const GameTime& now, const std::vector<const SeenPlayer*>& ours);

    // What player unum said of his own stamina or recovery, each true within
    // ±tolerance (the resolution of the message): the estimate is brought
    // within it. A claim no player can make (not a number, outside
    // 0..stamina_max, a recovery outside recover_min..1, an unknown player)
    // is ignored after one line on std::cerr; false then.
    bool heardStamina(int unum, double stamina, double tolerance);
    bool heardRecovery(int unum, double recovery, double tolerance);

    // unum 1..11; a player never seen is not known().
    const State& player(int unum) const { return M_players[clamp(unum)]; }

private:
    struct Previous {
        bool seen = false;
        Vector2D pos;
        Vector2D vel;
        double body = 0.0;
    };

    static int clamp(int unum) { return unum >= 1 && unum <= 11 ? unum - 1 : 0; }
    void fresh(State& s, int type) const;
    double spentPower(const State& s, const Previous& before, const SeenPlayer& p) const;
    void serverStaminaStep(State& s, double spent) const;
    // The step's push as a share of the type's strongest; negative for a
    // step no dash explains (a player placed by the referee, a collision).
    double pushShare(const State& s, const Previous& before, const SeenPlayer& p) const;
    // Brings each estimate within what the recorded pushes allow.
    void applyPushBounds();

    GameTime M_last{-1, 0};
    std::array<State, 11> M_players;
    std::array<Previous, 11> M_previous;
    std::array<bool, 11> M_in_last_view{};
    std::array<bool, 11> M_goalie{};
    std::array<PushRecord, 11> M_pushes;
};

}  // namespace pelk

#endif
