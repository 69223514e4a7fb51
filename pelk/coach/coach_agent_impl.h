#ifndef PELK_COACH_COACH_AGENT_IMPL_H
#define PELK_COACH_COACH_AGENT_IMPL_H

#include "pelk/audio/coach_audio_sensor.h"
#include "pelk/world/global_visual_sensor.h"
#include "pelk/common/game_mode.h"
#include "pelk/common/game_time.h"

#include <deque>
#include <string>

namespace pelk {

// The coach agent's private per-run state: synchronisation, time keeping and
// the sensors, the budget of logo tiles.
class CoachAgentImpl {
public:
    CoachAgentImpl() = default;

    // Advances the current time by a sensory message of the given cycle. While
    // the server clock stands still, a see_global of the same cycle counts one
    // stopped step; a hear message of the same cycle changes nothing.
    void updateTime(long cycle, bool by_see_global);
    // Follows the play mode: the server clock stands still in some modes.
    void updateServerStatus() { M_server_cycle_stopped = M_game_mode.isServerCycleStoppedMode(); }

    bool M_think_received = false;       // a "(think)" waits for its "(done)"
    bool M_server_cycle_stopped = true;  // the game starts in a stopped play mode
    GameTime M_last_decision_time{-1, 0};
    GameTime M_current_time{0, 0};
    GameMode M_game_mode;
    // The tile budget: the game time of the last tile call and the calls made then.
    GameTime M_team_graphic_time{-1, 0};
    int M_team_graphic_count = 0;
    // The freeform messages said and not yet answered, oldest first: the
    // server answers every say, in order, with "(ok say)" or an error.
    std::deque<std::string> M_says_unanswered;
    GlobalVisualSensor M_visual_sensor;
    CoachAudioSensor M_audio_sensor;
};

}  // namespace pelk

#endif
