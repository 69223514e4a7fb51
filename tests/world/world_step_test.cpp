// The seam between the world model and the analyses: an analysis registered
// from outside the library sees every view of a recorded match once, in
// order, as one step with the view before it; and each type inference,
// chosen through the one interface, declares what it declared before the
// seam existed.

#include "pelk/analysis/motion_type_analyzer.h"
#include "pelk/analysis/player_type_analyzer.h"
#include "pelk/trace/trace_reader.h"
#include "pelk/world/world_analysis.h"

#include "support/files.h"
#include "support/output_capture.h"
#include "support/trace_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pelk::GameTime;
using pelk::Vector2D;

// What one analysis saw of one step, and of the players of each view.
struct StepSeen {
    GameTime time;
    GameTime previous_time;
    bool one_step;
    int mode_code;
    std::vector<std::pair<int, Vector2D>> ours;    // unum, position
    std::vector<std::pair<int, Vector2D>> theirs;
    std::vector<std::pair<int, Vector2D>> previous_ours;    // the step's view before, by unum
    std::vector<std::pair<int, Vector2D>> previous_theirs;
};

// Records every step, and its place among all the recorders' calls.
class Recorder : public pelk::WorldAnalysis {
public:
    Recorder(int id, std::vector<int>& calls) : M_id(id), M_calls(calls) {}

    void step(const pelk::WorldStep& step, pelk::AnalysisEvents& /*events*/) override
    {
        M_calls.push_back(M_id);
        StepSeen s{step.time, step.previous_time, step.one_step, step.mode.sidedModeCode(), {}, {}, {}, {}};
        for (const pelk::SeenPlayer* p : step.ours) {
            s.ours.emplace_back(p->unum, p->pos);
        }
        for (const pelk::SeenPlayer* p : step.theirs) {
            s.theirs.emplace_back(p->unum, p->pos);
        }
        for (int unum = 1; unum <= 11; ++unum) {
            if (const pelk::SeenPlayer* p = step.previous_ours[unum - 1]) {
                s.previous_ours.emplace_back(unum, p->pos);
            }
            if (const pelk::SeenPlayer* p = step.previous_theirs[unum - 1]) {
                s.previous_theirs.emplace_back(unum, p->pos);
            }
        }
        M_seen.push_back(std::move(s));
    }

    const std::vector<StepSeen>& seen() const { return M_seen; }

private:
    int M_id;
    std::vector<int>& M_calls;
    std::vector<StepSeen> M_seen;
};

// The players of a view sorted by number, as the previous arrays hold them.
std::vector<std::pair<int, Vector2D>> byNumber(std::vector<std::pair<int, Vector2D>> players)
{
    std::sort(players.begin(), players.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return players;
}

bool samePlayers(const std::vector<std::pair<int, Vector2D>>& a, const std::vector<std::pair<int, Vector2D>>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].first != b[i].first || a[i].second.x != b[i].second.x || a[i].second.y != b[i].second.y) {
            return false;
        }
    }
    return true;
}

// The views of a trace: before the referee's time_over, and all of them.
std::pair<std::size_t, std::size_t> countSeeGlobal(const std::string& path)
{
    pelk::TraceReader trace;
    EXPECT_TRUE(trace.open(path));
    std::size_t before_end = 0;
    std::size_t all = 0;
    bool over = false;
    while (trace.next()) {
        if (!trace.isServerMessage()) {
            continue;
        }
        if (trace.text().rfind("(see_global ", 0) == 0) {
            ++all;
            before_end += over ? 0 : 1;
        } else if (trace.text().find(" referee time_over)") != std::string::npos) {
            over = true;
        }
    }
    return {before_end, all};
}

}  // namespace

TEST(WorldStepTest, AnAnalysisFromOutsideSeesEveryViewInOrderWithTheViewBefore)
{
    const std::string trace = std::string(TEST_DATA_DIR) + "/coach/match-v8/KESTRO_base-coachMAT.log.gz";
    pelk_test::TraceReplay replay(8.0);
    std::vector<int> calls;
    const Recorder& first = replay.world().addAnalysis(std::make_unique<Recorder>(1, calls));
    const Recorder& second = replay.world().addAnalysis(std::make_unique<Recorder>(2, calls));
    {
        pelk_test::OutputCapture capture;
        ASSERT_TRUE(replay.replayFile(trace));
    }

    // Every view of the match, once: those before time_over at least, not
    // all of those the server sends after it, where the replay ends.
    const std::vector<StepSeen>& seen = first.seen();
    const std::pair<std::size_t, std::size_t> views = countSeeGlobal(trace);
    ASSERT_GT(seen.size(), 600u);
    EXPECT_GE(seen.size(), views.first);
    EXPECT_LT(seen.size(), views.second);
    // Both, each step, in the order they were registered.
    ASSERT_EQ(second.seen().size(), seen.size());
    ASSERT_EQ(calls.size(), 2 * seen.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        ASSERT_EQ(calls[i], i % 2 == 0 ? 1 : 2) << "call " << i;
    }

    std::size_t one_steps = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "step " << i << " at " << seen[i].time);
        const StepSeen& s = seen[i];
        if (i == 0) {
            EXPECT_EQ(s.previous_time, GameTime(-1, 0));
            EXPECT_FALSE(s.one_step);
            EXPECT_TRUE(s.previous_ours.empty());
            continue;
        }
        // The game time runs on (at a kick-off the stopped steps start again
        // from the cycle's own time), never twice the same.
        const StepSeen& last = seen[i - 1];
        ASSERT_NE(s.time, last.time);
        ASSERT_GE(s.time.cycle, last.time.cycle);
        EXPECT_EQ(s.previous_time, last.time);
        // One server step: the next cycle, or the next stopped step of the same one.
        const bool one_step = (s.time.cycle == last.time.cycle + 1)
                              || (s.time.cycle == last.time.cycle && s.time.stopped == last.time.stopped + 1);
        EXPECT_EQ(s.one_step, one_step);
        one_steps += s.one_step ? 1 : 0;
        // The players of the view before, exactly as that step showed them.
        EXPECT_TRUE(samePlayers(s.previous_ours, byNumber(last.ours)));
        EXPECT_TRUE(samePlayers(s.previous_theirs, byNumber(last.theirs)));
        EXPECT_EQ(s.ours.size(), second.seen()[i].ours.size());
    }
    // Most views follow the one before by a step; the kick-offs after goals
    // and half time jump.
    EXPECT_GT(one_steps, seen.size() - 20);
}

namespace {

struct Declarations {
    const char* match;
    bool motion;
};

class DeclarationsTest : public ::testing::TestWithParam<Declarations> {};

std::string declarationLines(const std::string& out)
{
    std::istringstream in(out);
    std::string line;
    std::string kept;
    while (std::getline(in, line)) {
        if (line.find(" Coach: determined opponent ") != std::string::npos
            || line.find(" Coach: no player type for opponent ") != std::string::npos) {
            kept += line + "\n";
        }
    }
    return kept;
}

}  // namespace

// The lines are those the coach printed on replaying the same trace before
// the analyses had one interface (tests/data/world/*.declarations). The
// parameter sets are process-wide: one match per test process.
TEST_P(DeclarationsTest, EachTypeInferenceDeclaresWhatItDid)
{
    const Declarations& d = GetParam();
    const std::string dir = std::string(TEST_DATA_DIR);
    pelk_test::TraceReplay replay(13.0);
    if (d.motion) {
        replay.world().setTypeInference(std::make_unique<pelk::MotionTypeAnalyzer>(false));
    }
    ASSERT_NE(dynamic_cast<const pelk::PlayerTypeAnalyzer*>(replay.world().typeInference()) != nullptr, d.motion);
    std::string out;
    {
        pelk_test::OutputCapture capture;
        ASSERT_TRUE(replay.replayFile(dir + "/coach/" + d.match + "/KESTRO_base-coachMAT.log.gz"));
        out = capture.out();
    }
    const std::string expected = pelk_test::readText(dir + "/world/" + d.match + (d.motion ? ".motion" : ".classic")
                                                     + ".declarations");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(declarationLines(out), expected);
}

INSTANTIATE_TEST_SUITE_P(RecordedMatches, DeclarationsTest,
                         ::testing::Values(Declarations{"match-v8", false}, Declarations{"match-v8", true},
                                           Declarations{"motion-real", false}, Declarations{"motion-real", true}),
                         [](const ::testing::TestParamInfo<Declarations>& info) {
                             std::string name = std::string(info.param.match) + (info.param.motion ? "_motion" : "_classic");
                             for (char& c : name) {
                                 if (c == '-') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });
