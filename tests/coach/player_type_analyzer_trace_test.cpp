// The type analyser on matches recorded from the real server, in which the
// opposing coach changed its players' types: every opponent type it declares
// must be the true one. The whole matches are read where the workplace's
// recordings are at hand; the head of one is kept in tests/data. The messages are replayed through the play
// mode, the visual sensor and the world model as the agent's handlers feed
// them, with the agent's own time keeping.

#include "pelk/coach/coach_agent_impl.h"
#include "pelk/coach/global_visual_sensor.h"
#include "pelk/coach/global_world_model.h"
#include "pelk/common/game_mode.h"
#include "pelk/param/player_param.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool isDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The recorded matches: beside the repository's clone, or at the workplace's
// shared folder. Empty when neither is there.
std::string tracesDir()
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

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The true types of one side from truth.json: {"left": {"types": {"2": 14,
// ...}, ...}, "right": ...}. Players not listed were never changed (type 0).
std::map<int, int> trueTypes(const std::string& path, const std::string& side_key)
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

// The agent's handling of the messages this test needs.
class Replay {
public:
    explicit Replay(double version) : M_version(version) {}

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

    // Every message of a trace file ("CYCLE 262144 T MESSAGE"), up to the end
    // of the game.
    bool replayFile(const std::string& path)
    {
        std::ifstream in(path);
        if (!in) {
            return false;
        }
        std::string line;
        while (!M_over && std::getline(in, line)) {
            const std::string::size_type start = line.find(" T ");
            if (start == std::string::npos || line.compare(start + 3, 5, "[MAT]") == 0) {
                continue;
            }
            message(line.c_str() + start + 3);
        }
        return true;
    }

    const pelk::GlobalWorldModel& world() const { return M_world; }

private:
    double M_version;
    pelk::CoachAgentImpl M_impl;
    pelk::GameMode M_mode;
    pelk::GlobalWorldModel M_world;
    bool M_over = false;
};

struct Declaration {
    long cycle;
    long stopped;
    int unum;
    int type;
};

// What the analyser concluded in one replayed match, measured against the
// true types of the opponents.
struct Outcome {
    std::vector<Declaration> declared;
    int right = 0;
    int restarts = 0;
    std::string summary;
};

// Replays the coach's trace in folder (with its truth.json) and checks every
// conclusion: each declared type is the true one and taken over by the world
// model, no true type is ever ruled out.
Outcome replayAndCheck(const std::string& folder, double version)
{
    Outcome outcome;
    Replay replay(version);
    std::string out;
    std::string err;
    {
        pelk_test::OutputCapture capture;
        EXPECT_TRUE(replay.replayFile(folder + "/KESTRO_base-coachMAT.log")) << folder;
        out = capture.out();
        err = capture.err();
    }
    // A complete recording has a view for every cycle and stopped step.
    EXPECT_EQ(err.find("missed cycles?"), std::string::npos) << err;
    EXPECT_EQ(err.find("ERROR"), std::string::npos) << err;
    EXPECT_NE(replay.world().ourSide(), pelk::NEUTRAL);
    const pelk::SideId their_side = (replay.world().ourSide() == pelk::LEFT ? pelk::RIGHT : pelk::LEFT);
    const std::map<int, int> truth = trueTypes(folder + "/truth.json", their_side == pelk::RIGHT ? "right" : "left");
    EXPECT_FALSE(truth.empty());
    const auto trueType = [&truth](int unum) {
        const std::map<int, int>::const_iterator it = truth.find(unum);
        return it == truth.end() ? 0 : it->second;
    };

    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        Declaration d{};
        if (std::sscanf(line.c_str(), "[%ld, %ld] KESTRO_base Coach: determined opponent %d type = %d", &d.cycle,
                        &d.stopped, &d.unum, &d.type)
            == 4) {
            outcome.declared.push_back(d);
        } else if (line.find(" Coach: no player type for opponent ") != std::string::npos) {
            ++outcome.restarts;
        }
    }

    std::ostringstream summary;
    summary << truth.size() << " changed opponents, " << outcome.declared.size() << " declared";
    for (const Declaration& d : outcome.declared) {
        EXPECT_EQ(d.type, trueType(d.unum)) << "opponent " << d.unum << " declared at [" << d.cycle << ", "
                                            << d.stopped << "]";
        outcome.right += (d.type == trueType(d.unum));
        // The world model took the declaration over.
        EXPECT_EQ(replay.world().playerTypeId(their_side, d.unum), d.type);
    }
    summary << ", " << outcome.right << " right, " << outcome.restarts << " restarts;";
    for (const Declaration& d : outcome.declared) {
        summary << " " << d.unum << ":" << d.type << "@" << d.cycle;
    }
    EXPECT_EQ(outcome.restarts, 0) << "a true type was ruled out\n" << out;

    // Those still under analysis at the end have not lost their true type.
    for (int unum = 1; unum <= 11; ++unum) {
        const pelk::PlayerTypeAnalyzer::PlayerRecord& r = replay.world().typeAnalyzer().opponents()[unum - 1];
        if (r.type != -1) {
            continue;
        }
        const std::size_t true_type = static_cast<std::size_t>(trueType(unum));
        if (true_type >= r.excluded.size()) {
            ADD_FAILURE() << "opponent " << unum << ": true type " << true_type << " beyond the known types";
            continue;
        }
        EXPECT_EQ(r.excluded[true_type], 0) << "opponent " << unum;
        int n_excluded = 0;
        for (int e : r.excluded) {
            n_excluded += (e != 0);
        }
        summary << " (" << unum << ": " << n_excluded << " of " << r.excluded.size() << " ruled out)";
    }
    outcome.summary = summary.str();
    return outcome;
}

// The player types and parameters are process-wide: a match replayed after
// another one in the same process would see the other's types.
bool freshProcess() { return pelk::PlayerTypeSet::instance().playerTypeMap().size() <= 1; }

struct TraceCase {
    const char* folder;
    double version;
};

void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.folder << " (version " << c.version << ")"; }

class AnalyzerTraceTest : public ::testing::TestWithParam<TraceCase> {};

}  // namespace

// The first 90 cycles of a protocol-7 match, kept with the repository.
TEST(AnalyzerTraceHeadTest, RecordedProtocol7MatchHead)
{
    if (!freshProcess()) {
        GTEST_SKIP() << "player types already loaded in this process; run this test in a process of its own";
    }
    const Outcome outcome = replayAndCheck(std::string(TEST_DATA_DIR) + "/coach/match-v7-short-head", 7.0);
    std::cout << "match-v7-short, first 90 cycles: " << outcome.summary << std::endl;

    // Four opponents are singled out within these cycles.
    const std::vector<std::vector<long>> expected = {{26, 4}, {50, 5}, {84, 7}, {86, 10}};
    ASSERT_EQ(outcome.declared.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(outcome.declared[i].cycle, expected[i][0]);
        EXPECT_EQ(outcome.declared[i].unum, expected[i][1]);
    }
}

TEST_P(AnalyzerTraceTest, DeclaredOpponentTypesAreTheTrueOnes)
{
    const std::string dir = tracesDir();
    if (dir.empty()) {
        GTEST_SKIP() << "no recorded matches here";
    }
    if (!freshProcess()) {
        GTEST_SKIP() << "player types already loaded in this process; run this test in a process of its own";
    }
    const TraceCase& tc = GetParam();
    const Outcome outcome = replayAndCheck(dir + "/" + tc.folder, tc.version);
    EXPECT_FALSE(outcome.declared.empty());
    std::cout << tc.folder << ": " << outcome.summary << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Matches, AnalyzerTraceTest,
                         ::testing::Values(TraceCase{"match-v13-full", 13.0}, TraceCase{"match-v7-short", 7.0},
                                           TraceCase{"match-v13-compressed", 13.0}),
                         [](const ::testing::TestParamInfo<TraceCase>& info) {
                             std::string name = info.param.folder;
                             for (char& c : name) {
                                 if (c == '-') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });
