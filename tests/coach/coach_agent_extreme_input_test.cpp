// The coach agent on server messages at the edges of what the text can say,
// found by fuzzing the message dispatch. Each case ran into undefined
// behaviour before its fix; the sanitizer build aborts on any return of it.

#include "pelk/coach/coach_agent.h"

#include "support/agent_harness.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using pelk_test::AgentTest;
using pelk_test::OutputCapture;
using pelk_test::seeGlobal;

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
        std::string err = capture.err();
        // The source line of the world model's report is not part of the contract.
        const std::string tag = "global_world_model.cpp ";
        for (std::string::size_type at = err.find(tag); at != std::string::npos; at = err.find(tag, at + 1)) {
            const std::string::size_type digits = at + tag.size();
            const std::string::size_type end = err.find(' ', digits);
            err.replace(digits, end - digits, "N");
        }
        EXPECT_EQ(err, step.err) << step.message.substr(0, 40);
    }
    EXPECT_EQ(coach.currentTime(), pelk::GameTime(LONG_MIN + 1, 0));
}

}  // namespace
