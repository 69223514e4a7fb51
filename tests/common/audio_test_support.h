#ifndef TESTS_COMMON_AUDIO_TEST_SUPPORT_H
#define TESTS_COMMON_AUDIO_TEST_SUPPORT_H

#include "pelk/common/game_time.h"
#include "pelk/common/logger.h"
#include "pelk/param/server_param.h"
#include "support/temp_dir.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace pelk_test {

constexpr std::int32_t LOG_SENSOR = 0x2;
constexpr std::int32_t LOG_WORLD = 0x4;

// Routes the debug log's sensor and world records into a temporary file
// while it lives. texts(level) flushes and gives the text of every record
// written at that level, in order, without the "cycle level T " head.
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
        std::ifstream in(M_dir.file("debug.log"));
        const std::string head = std::to_string(M_clock.cycle) + " " + std::to_string(level) + " T ";
        std::string line;
        while (std::getline(in, line)) {
            if (line.compare(0, head.size(), head) == 0) {
                result.push_back(line.substr(head.size()));
            }
        }
        return result;
    }

private:
    TempDir M_dir;
    pelk::GameTime M_clock{7, 0};
};

// Replaces the line numbers of the source-location prefixes with "N".
inline std::string withoutLineNumbers(const std::string& text)
{
    std::string result;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = std::string::npos;
        std::size_t len = 0;
        for (const std::string& file : {std::string("audio_codec.cpp:"),
                                        std::string("coach_audio_sensor.cpp:")}) {
            const std::size_t at = text.find(file, pos);
            if (at < next) {
                next = at;
                len = file.size();
            }
        }
        if (next == std::string::npos) {
            result.append(text, pos, std::string::npos);
            break;
        }
        result.append(text, pos, next - pos + len);
        pos = next + len;
        const std::size_t digits_end = text.find_first_not_of("0123456789", pos);
        const std::size_t end = digits_end == std::string::npos ? text.size() : digits_end;
        if (end > pos) {
            result += 'N';
        }
        pos = end;
    }
    return result;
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
