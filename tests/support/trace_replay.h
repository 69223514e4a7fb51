#ifndef TESTS_SUPPORT_TRACE_REPLAY_H
#define TESTS_SUPPORT_TRACE_REPLAY_H

// A recorded match replayed through the play mode, the visual sensor and the
// world model as the agent's handlers feed them, with the agent's own time
// keeping; and the true types of a match from its truth.json. The parameter
// sets are process-wide: one match per test process.

#include "pelk/analysis/player_type_analyzer.h"
#include "pelk/coach/coach_agent_impl.h"
#include "pelk/world/global_visual_sensor.h"
#include "pelk/world/global_world_model.h"
#include "pelk/common/game_mode.h"
#include "pelk/trace/trace_reader.h"
#include "pelk/param/player_param.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace pelk_test {

inline bool isDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The recorded matches: beside the repository's clone, or at the workplace's
// shared folder. Empty when neither is there.
inline std::string sharedTracesDir()
{
    const std::vector<std::string> candidates = {
        std::string(TEST_DATA_DIR) + "/../../../shared/traces",
        "/work/shared/traces",
    };
    for (const std::string& dir : candidates) {
        if (isDirectory(dir)) {
            return dir;
        }
    }
    return "";
}

// The true types of one side ("left" or "right") from truth.json: {"left":
// {"types": {"2": 14, ...}, ...}, ...}. Players not listed were never changed.
inline std::map<int, int> trueTypes(const std::string& path, const std::string& side_key)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();

    std::map<int, int> types;
    std::string::size_type pos = text.find("\"" + side_key + "\"");
    if (pos == std::string::npos) {
        return types;
    }
    pos = text.find("\"types\"", pos);
    if (pos == std::string::npos) {
        return types;
    }
    pos = text.find('{', pos);
    const std::string::size_type end = text.find('}', pos);
    std::istringstream body(text.substr(pos + 1, end - pos - 1));
    std::string entry;
    while (std::getline(body, entry, ',')) {
        int unum = 0;
        int type = 0;
        if (std::sscanf(entry.c_str(), " \"%d\" : %d", &unum, &type) == 2) {
            types[unum] = type;
        }
    }
    return types;
}

// The agent's handling of the messages a type analysis needs.
class TraceReplay {
public:
    // The classic type inference unless another is chosen (world().setTypeInference).
    explicit TraceReplay(double version) : M_version(version)
    {
        M_world.setTypeInference(std::make_unique<pelk::PlayerTypeAnalyzer>());
    }

    pelk::GlobalWorldModel& world() { return M_world; }
    const pelk::GlobalWorldModel& world() const { return M_world; }

    void message(const char* msg)
    {
        if (startsWith(msg, "(see_global ")) {
            long cycle = 0;
            char word[16];
            if (std::sscanf(msg, "(%15s %ld ", word, &cycle) < 2) {
                return;
            }
            M_impl.updateTime(cycle, true);
            M_impl.M_visual_sensor.parse(msg, M_version, M_impl.M_current_time);
            if (M_impl.M_visual_sensor.time() == M_impl.M_current_time) {
                M_world.updateAfterSeeGlobal(M_impl.M_visual_sensor, M_impl.M_current_time);
                for (const pelk::AnalysisEvent& event : M_world.events()) {
                    pelk::printAnalysisEvent(std::cout, M_world.time(), M_world.ourTeamName(), event);
                }
            }
        } else if (startsWith(msg, "(hear ")) {
            long cycle = 0;
            char word[16];
            if (std::sscanf(msg, "(%15s %ld ", word, &cycle) < 2) {
                return;
            }
            M_impl.updateTime(cycle, false);
            char mode_text[512];
            if (std::sscanf(msg, "(hear %ld referee %511[^)]", &cycle, mode_text) == 2
                && M_mode.update(mode_text, M_impl.M_current_time)) {
                M_impl.M_server_cycle_stopped = M_mode.isServerCycleStoppedMode();
                if (M_mode.isTimeOver()) {
                    M_over = true;
                } else {
                    M_world.updateGameMode(M_mode, M_impl.M_current_time);
                }
            }
        } else if (startsWith(msg, "(change_player_type ")) {
            int unum = -1;
            int type = -1;
            if (std::sscanf(msg, " ( change_player_type %d %d ) ", &unum, &type) == 2) {
                M_world.changePlayerType(M_world.ourSide(), unum, type);
            } else if (std::sscanf(msg, " ( change_player_type %d ) ", &unum) == 1) {
                M_world.changePlayerType(M_world.ourSide() == pelk::LEFT ? pelk::RIGHT : pelk::LEFT, unum, -1);
            }
        } else if (startsWith(msg, "(player_type ")) {
            pelk::PlayerTypeSet::instance().add(pelk::PlayerType(pelk::ServerParam::instance(), msg, M_version));
        } else if (startsWith(msg, "(player_param ")) {
            pelk::PlayerParam::instance().parse(msg, M_version);
        } else if (startsWith(msg, "(server_param ")) {
            pelk::ServerParam::instance().parse(msg, M_version);
            pelk::PlayerTypeSet::instance().rebuildDefaultType(pelk::ServerParam::instance());
            M_world.setServerParam();
        } else if (startsWith(msg, "(init ")) {
            char side = '\0';
            if (std::sscanf(msg, "(init %c ok)", &side) == 1) {
                M_world.setOurSide(side == 'l' ? pelk::LEFT : pelk::RIGHT);
            }
        }
    }

    // Every message of a trace file (plain or gzip-compressed), up to the end
    // of the game.
    bool replayFile(const std::string& path)
    {
        pelk::TraceReader trace;
        if (!trace.open(path)) {
            return false;
        }
        while (!M_over && trace.next()) {
            if (trace.isServerMessage()) {
                message(trace.text().c_str());
            }
        }
        return true;
    }

private:
    static bool startsWith(const char* text, const char* prefix)
    {
        return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
    }

    double M_version;
    pelk::CoachAgentImpl M_impl;
    pelk::GameMode M_mode;
    pelk::GlobalWorldModel M_world;
    bool M_over = false;
};

// Reads the parameter messages of a recorded handshake into the process-wide
// parameter sets.
inline void loadRecordedParameters(const std::string& path, double version)
{
    TraceReplay replay(version);
    pelk::TraceReader trace;
    if (!trace.open(path)) {
        return;
    }
    while (trace.next()) {
        const std::string& msg = trace.text();
        if (trace.isServerMessage()
            && (msg.rfind("(server_param ", 0) == 0 || msg.rfind("(player_param ", 0) == 0
                || msg.rfind("(player_type ", 0) == 0)) {
            replay.message(msg.c_str());
        }
    }
}

}  // namespace pelk_test

#endif
