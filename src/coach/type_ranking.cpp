#include "type_ranking.h"

#include "pelk/param/player_type.h"
#include "pelk/param/server_param.h"

#include <cmath>
#include <cstdio>

namespace {

// The net stamina a player of this type spends per cycle to hold top speed.
double staminaCost(const pelk::PlayerType& type)
{
    return type.powerToHoldTopSpeed(pelk::ServerParam::instance(), type.effortMax()) - type.staminaIncMax();
}

// Faster types first; within 0.005 of the same top speed, the one that gets
// there in fewer cycles. Not a strict weak ordering, hence the insertion sort.
bool precedes(const pelk::PlayerType* a, const pelk::PlayerType* b)
{
    if (std::fabs(a->reachableSpeedMax() - b->reachableSpeedMax()) < 0.005) {
        return a->cyclesToTopSpeed() < b->cyclesToTopSpeed();
    }
    return a->reachableSpeedMax() > b->reachableSpeedMax();
}

}  // namespace

void sortBySpeed(std::vector<const pelk::PlayerType*>& types)
{
    for (std::size_t i = 1; i < types.size(); ++i) {
        const pelk::PlayerType* t = types[i];
        std::size_t j = i;
        while (j > 0 && precedes(t, types[j - 1])) {
            types[j] = types[j - 1];
            --j;
        }
        types[j] = t;
    }
}

std::size_t preferredType(const std::vector<const pelk::PlayerType*>& types)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < types.size(); ++i) {
        const pelk::PlayerType& c = *types[i];
        const pelk::PlayerType& b = *types[best];
        if (c.reachableSpeedMax() < b.reachableSpeedMax() - 0.01) {
            break;
        }
        if (c.cyclesToTopSpeed() < b.cyclesToTopSpeed()
            || (c.cyclesToTopSpeed() == b.cyclesToTopSpeed() && staminaCost(c) < staminaCost(b))) {
            best = i;
        }
    }
    return best;
}

std::string rankingText(const std::vector<const pelk::PlayerType*>& types, std::size_t chosen)
{
    std::string ranking;
    for (std::size_t i = 0; i < types.size() && i < 18; ++i) {
        char entry[64];
        std::snprintf(entry, sizeof(entry), " %s%d(%.3f,%d)", i == chosen ? "*" : "", types[i]->id(),
                      types[i]->reachableSpeedMax(), types[i]->cyclesToTopSpeed());
        ranking += entry;
    }
    return ranking;
}
