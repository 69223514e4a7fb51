// The coach agent on server messages at the edges of what the text can say,
// found by fuzzing the message dispatch. Each case ran into undefined
// behaviour before its fix; the sanitizer build aborts on any return of it.

#include "pelk/coach/coach_agent.h"
#include "pelk/analysis/player_type_analyzer.h"
#include "pelk/world/global_world_model.h"
#include "pelk/param/player_param.h"

#include "support/agent_harness.h"
#include "support/output_capture.h"
#include "support/source_position.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using pelk_test::AgentTest;
using pelk_test::OutputCapture;
using pelk_test::seeGlobal;
using pelk_test::withoutLineNumbers;

// Cycle numbers at both ends of long, in a stopped play mode and in play-on:
// the agent's clock, the missed-action check of a burst, the world model's
// missed-cycle check and the type analyzer's step check all compare cycles
// that are one apart.
TEST_F(AgentTest, CyclesAtTheEndsOfLongAreComparedWithoutOverflow)
{
    start();
    burst({"(init l ok)", seeGlobal(0)});  // the clock stands still: [0, 1]
    sent();

    struct Step {
        std::string message;
        std::string err;
    };
    const std::string max = std::to_string(LONG_MAX);
    const std::string min = std::to_string(LONG_MIN);
    const Step steps[] = {
        // Before kick-off the server clock stands still.
        {seeGlobal(LONG_MAX),
         "coach: server cycle stopped mode: previous server time is incorrect?? [0, 1] -> " + max + "\n"
         "global_world_model.cpp N missed cycles? last updated time = [0, 1] current = [" + max + ", 0]\n"},
        {seeGlobal(5),
         "coach: server cycle stopped mode: previous server time is incorrect?? [" + max + ", 0] -> 5\n"
         "global_world_model.cpp N missed cycles? last updated time = [" + max + ", 0] current = [5, 0]\n"},
        {"(hear 5 referee play_on)", ""},
        {seeGlobal(LONG_MAX),
         "global_world_model.cpp N missed cycles? last updated time = [5, 0] current = [" + max + ", 0]\n"
         "KESTRO_base coach: parser used several steps -- missed an action!  received1 messages     start time=[5, 0]"
         " end time=[" + max + ", 0]\n"},
        {seeGlobal(LONG_MIN),
         "global_world_model.cpp N missed cycles? last updated time = [" + max + ", 0] current = [" + min
             + ", 0]\n"},
        {seeGlobal(LONG_MIN + 1), ""},
    };
    for (const Step& step : steps) {
        OutputCapture capture;
        burst({step.message});
        EXPECT_EQ(withoutLineNumbers(capture.err()), step.err) << step.message.substr(0, 40);
    }
    EXPECT_EQ(coach.currentTime(), pelk::GameTime(LONG_MIN + 1, 0));
}

}  // namespace

namespace {

// A player_param announcing millions of player types (found by fuzzing: the
// type analyzer's 22 records and the world model's type counts were sized by
// it, gigabytes for one message). The count is refused, so the tables keep
// the size of the count before it.
TEST_F(AgentTest, AnAbsurdPlayerTypeCountSizesNoTable)
{
    start();
    burst({"(init l ok)", "(player_param (player_types 18))"});
    {
        OutputCapture capture;
        burst({"(player_param (player_types 18104848)(subs_max 5))", "(change_player_type 2)", seeGlobal(0),
               "(think)"});
        EXPECT_EQ(capture.err(), "player_param: player_types 18104848 over the limit 1000, kept 18\n");
    }
    const pelk::GlobalWorldModel& world = coach.world();
    EXPECT_EQ(pelk::PlayerParam::instance().playerTypes(), 18);
    EXPECT_EQ(pelk::PlayerParam::instance().subsMax(), 5);
    EXPECT_EQ(world.typeCounts(pelk::RIGHT).size(), 18u);
    // The type inference (classic by default) sized its tables by the count kept.
    const auto* classic = dynamic_cast<const pelk::PlayerTypeAnalyzer*>(world.typeInference());
    ASSERT_NE(classic, nullptr);
    for (const auto& record : classic->opponents()) {
        EXPECT_EQ(record.excluded.size(), 18u);
    }
    for (const auto& record : classic->teammates()) {
        EXPECT_EQ(record.excluded.size(), 18u);
    }
}

}  // namespace
