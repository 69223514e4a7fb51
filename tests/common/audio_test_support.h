#ifndef TESTS_COMMON_AUDIO_TEST_SUPPORT_H
#define TESTS_COMMON_AUDIO_TEST_SUPPORT_H

#include "pelk/audio/audio_memory.h"
#include "pelk/common/game_time.h"
#include "pelk/trace/logger.h"
#include "pelk/param/server_param.h"
#include "pelk/trace/trace_reader.h"
#include "support/source_position.h"
#include "support/temp_dir.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pelk_test {

constexpr std::int32_t LOG_SENSOR = 0x2;
constexpr std::int32_t LOG_WORLD = 0x4;

// Routes the debug log's sensor and world records into a temporary file
// while it lives. texts(level) flushes and gives the text of every text
// record written at that level in the clock's cycle, in order.
class DebugLogCapture {
public:
    DebugLogCapture()
    {
        pelk::debugLog.open(M_dir.file("debug.log"));
        pelk::debugLog.setLogFlag(&M_clock, LOG_SENSOR | LOG_WORLD, true);
    }
    ~DebugLogCapture()
    {
        pelk::debugLog.clear();
        pelk::debugLog.setLogFlag(nullptr, pelk::Logger::LEVEL_ANY, false);
    }
    DebugLogCapture(const DebugLogCapture&) = delete;
    DebugLogCapture& operator=(const DebugLogCapture&) = delete;

    std::vector<std::string> texts(std::int32_t level)
    {
        pelk::debugLog.flush();
        std::vector<std::string> result;
        pelk::TraceReader log;
        log.open(M_dir.file("debug.log"));
        while (log.next()) {
            const pelk::TraceRecord& record = log.record();
            if (record.cycle() == M_clock.cycle && record.level() == level && record.kind() == 'T') {
                result.push_back(record.text());
            }
        }
        return result;
    }

private:
    TempDir M_dir;
    pelk::GameTime M_clock{7, 0};
};


// How many records of every kind the memory holds.
inline std::size_t storedCount(const pelk::AudioMemory& m)
{
    return m.ball().size() + m.pass().size() + m.teammateIntercept().size() +
           m.opponentIntercept().size() + m.goalie().size() + m.player().size() +
           m.offsideLine().size() + m.defenseLine().size() + m.waitRequest().size() +
           m.passRequest().size() + m.stamina().size() + m.recovery().size() +
           m.dribbleTarget().size() + m.freeMessage().size();
}

// The server values the say-message decoding reads, fixed as the real
// server sends them (not the built-in defaults).
inline void useRealServerValues()
{
    pelk::ServerParam::instance().parse(
        "(server_param (ball_speed_max 3)(stamina_max 8000)(recover_init 1)(recover_min 0.5))",
        13.0);
}

}  // namespace pelk_test

#endif
