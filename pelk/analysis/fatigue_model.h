#ifndef PELK_ANALYSIS_FATIGUE_MODEL_H
#define PELK_ANALYSIS_FATIGUE_MODEL_H

#include "pelk/analysis/push_record.h"
#include "pelk/common/game_time.h"
#include "pelk/world/seen_player.h"
#include "pelk/world/world_analysis.h"

#include <array>

namespace pelk {

class AudioMemory;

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
// recovery lowered by the cycles that fall took at the least); not for a
// player followed step by step since he was restored while the steps have
// held him well above that threshold all along (his effort cannot have
// fallen). A push stronger than the estimate allows lifts it again. What the
// own players say of their stamina and recovery brings the estimate within
// it.
//
// One model follows one team: the own players, or the opponents. The
// opponents' types are those the type inference knows: the default type
// until a hidden change is resolved, the inferred one from then on.
// Single-threaded; no allocation per view.
class FatigueModel : public WorldAnalysis {
public:
    enum class Team { OWN, OPPONENTS };

    struct State {
        bool known = false;  // seen in a view since the last reset
        int type = 0;
        double stamina = 0.0;
        double effort = 0.0;
        double recovery = 0.0;
        double capacity = 0.0;
        // The lowest stamina the steps gave him since the server last gave
        // him everything back (a half's kick-off, a substitution), while
        // every step was charged: they alone tell whether his stamina ever
        // came near where effort falls. 0 once a step went unseen, or when
        // he was first seen after the restore.
        double lowest = 0.0;
    };

    explicit FatigueModel(Team team = Team::OWN);
    Team team() const { return M_team; }

    // Every player of the team fresh, of type 0.
    void reset();
    // Player unum (1..11) got type and everything back (a substitution).
    void substituted(int unum, int type);
    // The kick-off of a normal half: every player of the latest view gets
    // everything back; one missing from it (sent off) stays as he was.
    void recoverAll();

    // One view: what the own players said since the last one is taken in
    // (own team only), then the step from the view before (when the server
    // made one step in between) is charged to each player seen in both.
    void step(const WorldStep& step, AnalysisEvents& events) override;
    // The kick-off of a normal half: recoverAll().
    void playModeChanged(const GameMode& before, const GameMode& now, const GameTime& time) override;
    // A substitution in the model's team: substituted() (an opponent's
    // hidden type counts as the default type until it is known).
    void playerChanged(bool ours, int unum, int type) override;

    // What player unum said of his own stamina or recovery, each true within
    // ±tolerance (the resolution of the message): the estimate is brought
    // within it. A claim no player can make (not a number, outside
    // 0..stamina_max, a recovery outside recover_min..1, an unknown player)
    // is ignored after one line in the debug log (world); false then.
    bool heardStamina(int unum, double stamina, double tolerance);
    bool heardRecovery(int unum, double recovery, double tolerance);

    // unum 1..11; a player never seen is not known().
    const State& player(int unum) const { return M_players[clamp(unum)]; }

private:
    static int clamp(int unum) { return unum >= 1 && unum <= 11 ? unum - 1 : 0; }
    void fresh(State& s, int type) const;
    // Brings the estimates within what the own players said since the last view.
    void takeHeard(const AudioMemory& heard);
    // One player's step from the view before to this one, worked out once
    // for both readings of it below.
    struct Stride {
        Vector2D moved;   // the displacement
        Vector2D gained;  // the displacement beyond the velocity he had
        double dir;       // gained's direction off the body before, 0..180 degrees
    };
    static Stride strideOf(const SeenPlayer& before, const SeenPlayer& p);
    double spentPower(const State& s, const Stride& d, const SeenPlayer& before, const SeenPlayer& p) const;
    void serverStaminaStep(State& s, double spent) const;
    // The step's push as a share of the type's strongest; negative for a
    // step no dash explains (a player placed by the referee, a collision).
    double pushShare(const State& s, const Stride& d, const SeenPlayer& p) const;
    // Brings each estimate within what the recorded pushes allow.
    void applyPushBounds();

    Team M_team;
    GameTime M_last{-1, 0};
    std::array<State, 11> M_players;
    std::array<bool, 11> M_in_last_view{};
    std::array<bool, 11> M_goalie{};
    std::array<PushRecord, 11> M_pushes;
    GameTime M_heard_stamina_time{-1, 0};  // the heard lists already taken in
    GameTime M_heard_recovery_time{-1, 0};
    GameTime M_heard_player_time{-1, 0};
};

}  // namespace pelk

#endif
