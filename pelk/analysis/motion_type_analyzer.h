#ifndef PELK_ANALYSIS_MOTION_TYPE_ANALYZER_H
#define PELK_ANALYSIS_MOTION_TYPE_ANALYZER_H

#include "pelk/analysis/motion_evidence.h"
#include "pelk/common/game_time.h"
#include "pelk/world/type_inference.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pelk {

// Infers the hidden type of each opponent whose type the server reported as
// changed, from every consecutive pair of global views: each type keeps a
// count of the steps that the server's rules make impossible for it (the
// movement relation, also over runs of steps, the dash and turn bounds,
// kicks; motion_evidence). A step that no type can explain (a collision, a
// teleport) is dropped; near other players, the ball, the posts and where
// the referee may move players in the play mode at hand, the analysis
// waits. A type is ruled out after two such steps; a run that rules a type
// out starts afresh, so that the two never share a step. When one type is
// left it is declared (AnalysisEvent OPPONENT_TYPE_KNOWN).
//
// The per-view work allocates nothing once the player types are known.
// Single-threaded.
class MotionTypeAnalyzer : public TypeInference {
public:
    // The names of Evidence bits, blank-separated ("movement dash").
    static std::string evidenceNames(std::uint8_t bits);

    // What ruled a type out, as bits of PlayerAnalysis::evidence.
    enum Evidence : std::uint8_t {
        MOVEMENT = 1,
        DASH = 2,
        TURN = 4,
        KICK = 8,
        RUN = 16,  // the movement relation over a run of steps
    };

    // The analysis of one opponent since its last change.
    struct PlayerAnalysis {
        int type = 0;                          // -1 while under analysis
        std::vector<std::uint8_t> violations;  // per type id: impossible steps seen
        std::vector<std::uint8_t> evidence;    // per type id: Evidence bits of those steps
        int steps_used = 0;                    // steps taken as evidence since the change
        long declared_cycle = -1;              // cycle of the declaration, -1 before
        std::uint8_t settled_by = 0;           // Evidence bits of the step that left one type
        motion_evidence::RunFacts run;         // the steps taken since the last break
    };

    // Violations that rule a type out.
    static constexpr int RULED_OUT = 2;

    // kick_marks: whether the view marks every kick command with a "k"
    // (protocol 13 and later). Without the marks a kick is credited to the
    // only player within reach of the ball.
    explicit MotionTypeAnalyzer(bool kick_marks = true);

    // Takes in one view; a view for the time already taken in is ignored.
    void step(const WorldStep& view, AnalysisEvents& events) override;
    // An opponent's hidden change: resetPlayer().
    void playerChanged(bool ours, int unum, int type) override;
    int opponentType(int unum) const override;
    // The evidence that left one type ("movement dash", evidenceNames).
    std::string evidence(int unum) const override;

    // Starts the analysis of opponent unum afresh (type -1). A number outside
    // 1..11 changes nothing.
    void resetPlayer(int unum);

    // Index = uniform number - 1.
    const std::array<PlayerAnalysis, 11>& opponents() const { return M_opponents; }

private:
    void refreshLimits();
    bool stepUsable(const WorldStep& view) const;
    void analyzeStep(const WorldStep& view);
    int findKicker(const WorldStep& view, const motion_evidence::BallStep& ball) const;
    bool nearSomething(const WorldStep& view, const SeenPlayer& p, const SeenPlayer& before) const;
    bool refereeMayMove(const WorldStep& view, const SeenPlayer& p, const SeenPlayer& before) const;
    void weigh(int unum, PlayerAnalysis& analysis, const motion_evidence::PlayerStep& step, bool kicker,
               const motion_evidence::BallStep& ball);
    void weighRun(PlayerAnalysis& analysis, const motion_evidence::PlayerStep& step,
                  const motion_evidence::StepFacts& facts, bool explained);
    void logStep(int unum, const PlayerAnalysis& analysis, const motion_evidence::PlayerStep& step) const;
    void decide(const WorldStep& view, AnalysisEvents& events);

    GameTime M_last_time{-1, 0};
    int M_last_mode_code = -1;
    bool M_kick_marks = true;
    std::array<PlayerAnalysis, 11> M_opponents;

    std::vector<motion_evidence::TypeLimits> M_types;  // by type id
    std::vector<std::uint8_t> M_type_known;            // by type id: 1 when the server sent it
    std::vector<std::uint8_t> M_step_evidence;         // scratch: per type id, bits that fail this step
    std::array<bool, 11> M_run_extended{};             // scratch: whose run this step extended
    std::size_t M_types_seen = 0;                      // size of the type set M_types was built from
    motion_evidence::FieldLimits M_field;
    bool M_all_types_known = false;                    // every id below player_types was sent
    double M_largest_reach = 0.0;
    double M_largest_size = 0.0;
};

}  // namespace pelk

#endif
