#ifndef PELK_ANALYSIS_PLAYER_TYPE_ANALYZER_H
#define PELK_ANALYSIS_PLAYER_TYPE_ANALYZER_H

#include "pelk/common/game_time.h"
#include "pelk/world/type_inference.h"

#include <array>
#include <string>
#include <vector>

namespace pelk {

// Infers the hidden player type of each opponent whose type the server
// reported as changed, from consecutive noise-free views one step apart.
// Every type whose physics cannot explain what was seen is ruled out (kick
// reach of a lone kicker, velocity decay after a turn); when exactly one
// type is left it is declared (AnalysisEvent OPPONENT_TYPE_KNOWN).
//
// Opponents start at type 0 (taken as known, not analysed); resetPlayer()
// puts one under analysis (type -1) until a type is declared. Goalies are
// always type 0. Single-threaded.
class PlayerTypeAnalyzer : public TypeInference {
public:
    // What the analysis holds of one player.
    struct PlayerRecord {
        bool turned = false;     // body direction changed by more than 0.5 degrees
        bool displaced = false;  // opponents: no decision while set
        bool collided = false;   // opponents: in contact with ball, player or post
        bool near_kick = false;  // within kick reach of a ball that was kicked
        std::vector<int> excluded;  // per type id: 1 when ruled out
        int type = 0;               // -1 while under analysis
    };

    // The exclusion lists get player_types entries.
    PlayerTypeAnalyzer();

    // Takes in one view; a view for the time already taken in is ignored.
    void step(const WorldStep& step, AnalysisEvents& events) override;
    // An opponent's hidden change: resetPlayer().
    void playerChanged(bool ours, int unum, int type) override;
    int opponentType(int unum) const override;
    // The same words for every type it settles.
    std::string evidence(int unum) const override;

    // Starts the analysis of opponent unum afresh (type -1, nothing
    // excluded). A number outside 1..11 changes nothing.
    void resetPlayer(int unum);

    // Index = uniform number - 1.
    const std::array<PlayerRecord, 11>& teammates() const { return M_teammates; }
    const std::array<PlayerRecord, 11>& opponents() const { return M_opponents; }

private:
    void update();
    void analyze();
    void checkTurn();
    void checkDisplacement();
    void checkCollision();
    void checkKick();
    void checkDecay();
    void decide();

    const WorldStep* M_step = nullptr;       // during step() only
    AnalysisEvents* M_events = nullptr;      // during step() only
    GameTime M_last_time{-1, 0};
    int M_last_play_mode = 1;  // sided code of the play mode last taken in
    // The largest squared kick reach over the known types, computed at the
    // first kick test and fixed afterwards.
    double M_max_kickable_distance2 = -1.0;
    std::array<PlayerRecord, 11> M_teammates;
    std::array<PlayerRecord, 11> M_opponents;
};

}  // namespace pelk

#endif
