#ifndef PELK_WORLD_TYPE_INFERENCE_H
#define PELK_WORLD_TYPE_INFERENCE_H

#include "pelk/world/world_analysis.h"

#include <string>

namespace pelk {

// How the hidden types of the opponents are inferred: one analysis, chosen
// at start-up (GlobalWorldModel::setTypeInference), whose estimates the world
// model takes as the opponents' types. Opponents start at type 0; a hidden
// change (playerChanged with type -1) puts one under analysis until his type
// is known.
class TypeInference : public WorldAnalysis {
public:
    // The estimate for opponent unum (1..11): a type id, or -1 while under
    // analysis or for a number out of range.
    virtual int opponentType(int unum) const = 0;
    // In a few words, what settled opponent unum's type; empty when nothing
    // did (a goalie, a type not known yet).
    virtual std::string evidence(int unum) const = 0;
};

}  // namespace pelk

#endif
