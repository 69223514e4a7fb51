#ifndef PELK_WORLD_WORLD_ANALYSIS_H
#define PELK_WORLD_WORLD_ANALYSIS_H

#include "pelk/common/game_mode.h"
#include "pelk/common/game_time.h"
#include "pelk/world/world_step.h"

#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace pelk {

// What an analysis concluded in one step, for the program to print or act on.
struct AnalysisEvent {
    enum class Kind {
        OPPONENT_TYPE_KNOWN,      // opponent unum plays type
        OPPONENT_TYPE_RESTARTED,  // no type explains opponent unum: his analysis starts again
        OPPONENT_FORMATION,       // the opponents' formation is recognised or changed: text holds its lines
    };
    Kind kind;
    int unum = 0;
    int type = -1;
    std::array<char, 16> text{};  // NUL-terminated
};

// The coach's line for event, raised at time, for the team named team:
// "[CYCLE, STOPPED] TEAM Coach: determined opponent UNUM type = TYPE",
// "[CYCLE, STOPPED] TEAM Coach: opponent formation 4-4-2".
std::ostream& printAnalysisEvent(std::ostream& os, const GameTime& time, const std::string& team,
                                 const AnalysisEvent& event);

// The events of one step, in the order the analyses raised them. Room for
// the usual number is made once; a step raises a few at most.
class AnalysisEvents {
public:
    AnalysisEvents() { M_events.reserve(RESERVED); }
    void add(const AnalysisEvent& event) { M_events.push_back(event); }
    void clear() { M_events.clear(); }
    bool empty() const { return M_events.empty(); }
    std::size_t size() const { return M_events.size(); }
    std::vector<AnalysisEvent>::const_iterator begin() const { return M_events.begin(); }
    std::vector<AnalysisEvent>::const_iterator end() const { return M_events.end(); }

private:
    static constexpr std::size_t RESERVED = 32;
    std::vector<AnalysisEvent> M_events;
};

// Something the coach works out from the views, step by step: registered
// with the world model (GlobalWorldModel::addAnalysis), which hands it every
// new view in registration order, and tells it of the referee's play modes
// and the server's substitutions as they come. An analysis keeps what it
// needs of a step (the step refers to the world model's own data during the
// call only), holds no reference to the world model and writes nothing to
// the standard streams: what it concludes is read from it, or raised as an
// event. Single-threaded.
class WorldAnalysis {
public:
    WorldAnalysis() = default;
    virtual ~WorldAnalysis() = default;
    WorldAnalysis(const WorldAnalysis&) = delete;
    WorldAnalysis& operator=(const WorldAnalysis&) = delete;

    // A new view (each view time once).
    virtual void step(const WorldStep& step, AnalysisEvents& events) = 0;
    // The referee changed the play mode from before to now at time.
    virtual void playModeChanged(const GameMode& before, const GameMode& now, const GameTime& time)
    {
        (void)before;
        (void)now;
        (void)time;
    }
    // Player unum of the own team (ours) or of the opponents got type: the
    // server's change notice; -1 for an opponent's change whose type the
    // server hides.
    virtual void playerChanged(bool ours, int unum, int type)
    {
        (void)ours;
        (void)unum;
        (void)type;
    }
};

}  // namespace pelk

#endif
