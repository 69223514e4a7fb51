/*
 * Words one analysis event as a line for the coach's output, the kind deciding which of its fields
 * are read; std::endl flushes each line.
 */
#include "pelk/world/world_analysis.h"

namespace pelk {

std::ostream& printAnalysisEvent(std::ostream& os, const GameTime& time, const std::string& team,
                                 const AnalysisEvent& event)
{
    switch (event.kind) {
    case AnalysisEvent::Kind::OPPONENT_TYPE_KNOWN:
        os << time << ' ' << team << " Coach: determined opponent " << event.unum << " type = " << event.type
           << std::endl;
        break;
    case AnalysisEvent::Kind::OPPONENT_FORMATION:
        // data() is printed as a C string, so text must hold its NUL within the 16 characters.
        os << time << ' ' << team << " Coach: opponent formation " << event.text.data() << std::endl;
        break;
    case AnalysisEvent::Kind::OPPONENT_TYPE_RESTARTED:
        os << time << ' ' << team << " Coach: no player type for opponent " << event.unum << ". restart analysis."
           << std::endl;
        break;
    }
    return os;
}

}  // namespace pelk
