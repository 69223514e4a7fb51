#ifndef PELK_COMMON_GAME_TIME_H
#define PELK_COMMON_GAME_TIME_H

#include <ostream>

namespace pelk {

// Simulation time: the server cycle and the number of steps that passed while
// the server clock stood still in a stopped play mode.
struct GameTime {
    long cycle = 0;
    long stopped = 0;

    constexpr GameTime() = default;
    constexpr GameTime(long c, long s) : cycle(c), stopped(s) {}

    bool operator==(const GameTime& t) const { return cycle == t.cycle && stopped == t.stopped; }
    bool operator!=(const GameTime& t) const { return !(*this == t); }
};

// Whether next is previous + 1. Cycles come from outside text and may lie at
// either end of long, where the sum itself would overflow.
constexpr bool isNextStep(long previous, long next) { return next > previous && next - 1 == previous; }

// Whether a view at time next shows the server's state one simulation step
// after a view at time previous: the next cycle, or the next stopped step of
// the same cycle.
constexpr bool isOneStepApart(const GameTime& previous, const GameTime& next)
{
    return isNextStep(previous.cycle, next.cycle)
           || (next.cycle == previous.cycle && isNextStep(previous.stopped, next.stopped));
}

// Written as "[cycle, stopped]".
inline std::ostream& operator<<(std::ostream& os, const GameTime& t)
{
    return os << '[' << t.cycle << ", " << t.stopped << ']';
}

}  // namespace pelk

#endif
