#ifndef PELK_ANALYSIS_OPPONENT_FORMATION_H
#define PELK_ANALYSIS_OPPONENT_FORMATION_H

#include "pelk/analysis/formation_estimator.h"
#include "pelk/common/side_id.h"
#include "pelk/world/world_analysis.h"

#include <optional>
#include <string>

namespace pelk {

// The opponents' formation as the coach sees it play: every view's
// opponents and ball go to a FormationEstimator (their own goal on the side
// they defend), and each time the recognised shape is new or changes, an
// OPPONENT_FORMATION event carries its lines; the debug log (world) gets
// what it rests on, player by player. Nothing is raised while nothing is
// known. No allocation per view once the side is known. Single-threaded.
class OpponentFormation : public WorldAnalysis {
public:
    void step(const WorldStep& step, AnalysisEvents& events) override;

    // The last recognised formation; lines empty while nothing is known.
    const Formation& current() const;
    bool known() const { return M_estimator && M_estimator->known(); }
    // Times the whole shape was found changed.
    int changes() const { return M_estimator ? M_estimator->changes() : 0; }

private:
    void log(const Formation& formation) const;

    std::optional<FormationEstimator> M_estimator;  // made when the own side is known
    SideId M_our_side = NEUTRAL;
    FormationSample M_sample;
    Formation M_none;
};

}  // namespace pelk

#endif
