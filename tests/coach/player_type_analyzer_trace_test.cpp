// The type analyser on matches recorded from the real server, in which the
// opposing coach changed its players' types: every opponent type it declares
// must be the true one. The whole matches are read where the workplace's
// recordings are at hand; the head of one is kept in tests/data. The messages are replayed through the play
// mode, the visual sensor and the world model as the agent's handlers feed
// them, with the agent's own time keeping.

#include "pelk/coach/coach_agent_impl.h"
#include "pelk/world/global_visual_sensor.h"
#include "pelk/world/global_world_model.h"
#include "pelk/common/game_mode.h"
#include "pelk/param/player_param.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include "support/output_capture.h"
#include "support/trace_replay.h"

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
    pelk_test::TraceReplay replay(version);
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
    const std::map<int, int> truth = pelk_test::trueTypes(folder + "/truth.json", their_side == pelk::RIGHT ? "right" : "left");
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
        const pelk::PlayerTypeAnalyzer::PlayerRecord& r = dynamic_cast<const pelk::PlayerTypeAnalyzer&>(*replay.world().typeInference()).opponents()[unum - 1];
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
    const std::string dir = pelk_test::sharedTracesDir();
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
