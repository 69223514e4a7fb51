/*
 * Turns the cycle numbers of incoming messages into a game time of cycle and stopped steps, where
 * the steps grow only while the flag set by updateServerStatus says the clock stands still.
 */
#include "pelk/coach/coach_agent_impl.h"

#include "pelk/trace/logger.h"

#include <iostream>

namespace pelk {

void CoachAgentImpl::updateTime(long cycle, bool by_see_global)
{
    if (M_server_cycle_stopped) {
        // From (300, 2), a see_global of cycle 300 gives (300, 3), while a hear message leaves
        // (300, 2).
        if (cycle == M_current_time.cycle) {
            if (by_see_global) {
                debugLog.addText(Logger::LEVEL_ANY,
                                 "CYCLE %ld-%ld -------------------- stopped time was updated by see_global",
                                 cycle, M_current_time.stopped + 1);
                ++M_current_time.stopped;
            }
            return;
        }

        debugLog.addText(Logger::LEVEL_ANY, "CYCLE %ld-0 -------------------- return from cycle stop", cycle);
        // An unexpected jump is only reported; the server's cycle is adopted below all the same,
        // with the stopped count back at 0.
        if (!isNextStep(M_current_time.cycle, cycle)) {
            std::cerr << "coach: server cycle stopped mode:"
                      << " previous server time is incorrect?? " << M_current_time << " -> " << cycle
                      << std::endl;
            debugLog.addText(1, "server cycle stopped mode: previous server time is incorrect??  (%ld, %ld) -> %ld",
                             M_current_time.cycle, M_current_time.stopped, cycle);
        }
        M_current_time = GameTime(cycle, 0);
        return;
    }

    if (cycle != M_current_time.cycle) {
        debugLog.addText(Logger::LEVEL_ANY, "CYCLE %ld-0  -------------------------------------------------", cycle);
    }
    M_current_time = GameTime(cycle, 0);
}

}  // namespace pelk
