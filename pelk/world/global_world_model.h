#ifndef PELK_WORLD_GLOBAL_WORLD_MODEL_H
#define PELK_WORLD_GLOBAL_WORLD_MODEL_H

#include "pelk/common/game_mode.h"
#include "pelk/common/game_time.h"
#include "pelk/common/side_id.h"
#include "pelk/world/seen_ball.h"
#include "pelk/world/seen_player.h"
#include "pelk/world/type_inference.h"
#include "pelk/world/world_analysis.h"

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace pelk {

class AudioMemory;
class GlobalVisualSensor;

// What the coach knows of the game: the time of the last update, its own side,
// the team names, the referee's play mode, the ball and every player as the
// last see_global showed them, each player's type id (-1: not determined),
// the type changes of each side and the freeform message budget. Owned by the
// agent; updated by its message handlers. Each new view is worked out once
// into a WorldStep and handed to the analyses registered with the model, in
// order; the opponents' types are the chosen type inference's estimates.
// The model owns its analyses and is neither copied nor moved.
//
// Bad arguments are reported with one line on std::cerr (prefixed by the
// source location) and leave the model unchanged. Single-threaded.
class GlobalWorldModel {
public:
    GlobalWorldModel();
    ~GlobalWorldModel();
    GlobalWorldModel(const GlobalWorldModel&) = delete;
    GlobalWorldModel& operator=(const GlobalWorldModel&) = delete;

    void setAudioMemory(std::shared_ptr<AudioMemory> memory);
    void setOurSide(SideId side) { M_our_side = side; }
    // Takes the freeform allowance of the server parameters just received.
    void setServerParam();
    // An empty name is reported and still stored.
    void setTeamName(SideId side, const std::string& name);
    // A referee play mode heard at time current. Like a see_global, a
    // running cycle at a multiple of the normal halves' length (in cycles)
    // grants a new freeform budget, once per such cycle, as the server does.
    void updateGameMode(const GameMode& game_mode, const GameTime& current);
    // The see_global the sensor read at time current (the caller makes sure the
    // sensor's time is current). A second update for the same time only
    // refreshes time(). Hands the step to every analysis and takes the type
    // inference's estimates; what the analyses concluded is in events().
    void updateAfterSeeGlobal(const GlobalVisualSensor& sensor, const GameTime& current);
    // Player unum (1..11) of side now has type id type; -1 is a hidden
    // opponent substitution, which restarts the analysis of that opponent.
    void changePlayerType(SideId side, int unum, int type);
    void incFreeformCount() { ++M_freeform_count; }
    // A freeform message the server refused did not count toward its budget.
    void decFreeformCount() { M_freeform_count = M_freeform_count > 0 ? M_freeform_count - 1 : 0; }
    // Registers analysis, to be handed every view after those registered
    // before it; returns it. Register before the first view.
    template <class Analysis>
    Analysis& addAnalysis(std::unique_ptr<Analysis> analysis)
    {
        Analysis& added = *analysis;
        M_analyses.push_back(std::move(analysis));
        return added;
    }
    // Registers the opponents' type inference (as addAnalysis; a second one
    // takes the place of the first) and takes its estimates as their types,
    // each step as soon as it has run. Choose it before the first view.
    // Without one the opponents keep the types the server told.
    template <class Inference>
    Inference& setTypeInference(std::unique_ptr<Inference> inference)
    {
        Inference& chosen = *inference;
        chooseTypeInference(std::move(inference));
        return chosen;
    }
    const TypeInference* typeInference() const { return M_type_inference; }
    // What the analyses concluded in the latest view, in order.
    const AnalysisEvents& events() const { return M_events; }

    const GameTime& time() const { return M_time; }
    const GameTime& seeTime() const { return M_see_time; }
    SideId ourSide() const { return M_our_side; }
    const std::string& teamNameLeft() const { return M_team_name_left; }
    const std::string& teamNameRight() const { return M_team_name_right; }
    const GameMode& gameMode() const { return M_game_mode; }
    const SeenBall& ball() const { return M_ball; }
    // The players of the last see_global, in message order.
    const std::vector<SeenPlayer>& players() const { return M_players; }
    // The same players split by side (LEFT, and anything else), in list order.
    // Valid until the next see_global update.
    const std::vector<const SeenPlayer*>& playersLeft() const { return M_players_left; }
    const std::vector<const SeenPlayer*>& playersRight() const { return M_players_right; }
    // The same lists by team: ours is the left one when ourSide() is LEFT.
    const std::vector<const SeenPlayer*>& ourPlayers() const
    {
        return M_our_side == LEFT ? M_players_left : M_players_right;
    }
    const std::vector<const SeenPlayer*>& theirPlayers() const
    {
        return M_our_side == LEFT ? M_players_right : M_players_left;
    }
    const std::shared_ptr<AudioMemory>& audioMemory() const { return M_audio_memory; }
    // The own team's name as the views give it.
    const std::string& ourTeamName() const { return M_our_side == LEFT ? M_team_name_left : M_team_name_right; }

    // Freeform messages the coach may still send in all; negative is unlimited.
    int freeformAllowed() const { return M_freeform_allowed; }
    int freeformCount() const { return M_freeform_count; }
    // Whether a freeform message may be sent now: within the budget, and in
    // play-on only inside the server's periodic send window.
    bool canSendFreeform() const;

    // Type changes announced for side after cycle 0 (LEFT, or anything else
    // for the right side), cleared at every before-kick-off.
    int typeChangeCount(SideId side) const;
    // Number of players of each type id on side (LEFT, or anything else).
    const std::vector<int>& typeCounts(SideId side) const;
    // The type id of player unum of side; -1 when not determined, and after
    // an error line for side NEUTRAL or unum outside 1..11.
    int playerTypeId(SideId side, int unum) const;
    // Every player's type id of the own team and of the opponents, by
    // uniform number - 1 (-1: not determined).
    const std::array<int, 11>& ourTypes() const
    {
        return M_our_side == LEFT ? M_player_type_left : M_player_type_right;
    }
    const std::array<int, 11>& theirTypes() const
    {
        return M_our_side == LEFT ? M_player_type_right : M_player_type_left;
    }

    // A debugging dump of the time, the ball and every player.
    std::ostream& print(std::ostream& os) const;

private:
    void recountTypes(SideId side);
    void renewFreeform(const GameTime& current);
    void rebuildSideLists();
    void chooseTypeInference(std::unique_ptr<TypeInference> inference);
    void runAnalyses();
    // The opponents' types are the type inference's estimates.
    void takeTypeEstimates();

    std::shared_ptr<AudioMemory> M_audio_memory;
    GameTime M_time{-1, 0};      // the last game-mode or see_global update
    GameTime M_see_time{-1, 0};  // the last see_global update taken in
    SideId M_our_side = NEUTRAL;
    std::string M_team_name_left;
    std::string M_team_name_right;
    GameMode M_game_mode;
    SeenBall M_ball;
    std::vector<SeenPlayer> M_players;
    // The view before M_players; its buffers take the next view in.
    std::vector<SeenPlayer> M_previous_players;
    GameTime M_previous_time{-1, 0};
    SeenBall M_previous_ball;
    std::vector<const SeenPlayer*> M_players_left;   // into M_players
    std::vector<const SeenPlayer*> M_players_right;  // into M_players
    std::array<const SeenPlayer*, 11> M_previous_ours{};    // into M_previous_players
    std::array<const SeenPlayer*, 11> M_previous_theirs{};  // into M_previous_players
    std::vector<std::unique_ptr<WorldAnalysis>> M_analyses;
    TypeInference* M_type_inference = nullptr;  // one of M_analyses
    AnalysisEvents M_events;
    int M_type_change_count_left = 0;
    int M_type_change_count_right = 0;
    std::array<int, 11> M_player_type_left;   // index = uniform number - 1
    std::array<int, 11> M_player_type_right;  // index = uniform number - 1
    std::vector<int> M_type_counts_left;
    std::vector<int> M_type_counts_right;
    int M_playon_start_cycle = 0;
    int M_freeform_allowed;
    int M_freeform_count = 0;
    long M_freeform_renewal_cycle = 0;  // the cycle of the last renewal, 0 before any
};

}  // namespace pelk

#endif
