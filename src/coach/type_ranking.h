#ifndef KESTRO_TYPE_RANKING_H
#define KESTRO_TYPE_RANKING_H

#include <string>
#include <vector>

namespace pelk {
class PlayerType;
}

// How this coach ranks player types, for the assignment before kick-off and
// for substitutions: the fastest reachable speed first; within 0.01 m/cycle of
// the fastest, the one that gets there in fewest cycles, then the one that
// spends least stamina holding it.

// Sorts types fastest first (within 0.005 of the same top speed, fewer cycles
// to reach it first). Stable for equal types.
void sortBySpeed(std::vector<const pelk::PlayerType*>& types);

// The index of the preferred type among types sorted by sortBySpeed; types
// must not be empty.
std::size_t preferredType(const std::vector<const pelk::PlayerType*>& types);

// The ranking as the debug log shows it: " id(speed,cycles)" for the first
// eighteen, the one at index chosen marked with '*'.
std::string rankingText(const std::vector<const pelk::PlayerType*>& types, std::size_t chosen);

#endif
