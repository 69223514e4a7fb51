#ifndef PELK_COACH_PLAYER_TYPE_ANALYZER_H
#define PELK_COACH_PLAYER_TYPE_ANALYZER_H

#include "pelk/common/game_time.h"
#include "pelk/geom/vector_2d.h"

#include <array>
#include <vector>

namespace pelk {

class GlobalWorldModel;

// Infers the hidden player type of each opponent whose type the server
// reported as changed, from consecutive noise-free observations of the
// owning world model. Every type whose physics cannot explain what was seen
// is ruled out (kick reach of a lone kicker, velocity decay after a turn);
// when exactly one type is left it is declared on std::cout.
//
// Opponents start at type 0 (taken as known, not analysed); resetPlayer()
// puts one under analysis (type -1) until a type is declared. Goalies are
// always type 0. Reads the world model, never changes it; single-threaded.
class PlayerTypeAnalyzer {
public:
    // What is remembered of one player between two observations.
    struct PlayerRecord {
        bool turned = false;     // body direction changed by more than 0.5 degrees
        bool displaced = false;  // opponents: no decision while set
        bool collided = false;   // opponents: in contact with ball, player or post
        bool near_kick = false;  // within kick reach of a ball that was kicked
        Vector2D prev_pos = Vector2D::invalid();
        Vector2D prev_vel{0.0, 0.0};
        double prev_body = -360.0;  // -360: never observed
        std::vector<int> excluded;  // per type id: 1 when ruled out
        int type = 0;               // -1 while under analysis
    };

    // Keeps a reference to world; reads nothing of it yet. The exclusion
    // lists get player_types entries.
    explicit PlayerTypeAnalyzer(const GlobalWorldModel& world);

    // Takes in the world model's latest see_global update.
    void update();

    // Starts the analysis of opponent unum afresh (type -1, nothing
    // excluded). A number outside 1..11 is reported and changes nothing.
    void resetPlayer(int unum);

    // The estimate for opponent unum (1..11): a type id, or -1 while under
    // analysis or for a number out of range.
    int opponentType(int unum) const;

    // Index = uniform number - 1.
    const std::array<PlayerRecord, 11>& teammates() const { return M_teammates; }
    const std::array<PlayerRecord, 11>& opponents() const { return M_opponents; }

private:
    void remember();
    void analyze();
    void checkTurn();
    void checkDisplacement();
    void checkCollision();
    void checkKick();
    void checkDecay();
    void decide();

    const GlobalWorldModel& M_world;
    GameTime M_last_time{-1, 0};
    int M_last_play_mode = 1;  // sided code of the play mode last taken in
    Vector2D M_prev_ball_pos{0.0, 0.0};
    Vector2D M_prev_ball_vel{0.0, 0.0};
    std::array<PlayerRecord, 11> M_teammates;
    std::array<PlayerRecord, 11> M_opponents;
};

}  // namespace pelk

#endif
