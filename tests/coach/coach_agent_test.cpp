// The coach agent driven in-process against the fake server: registration,
// start-up messages, decision timing, time keeping and silence.

#include "pelk/coach/coach_agent.h"
#include "pelk/trace/logger.h"
#include "pelk/net/basic_client.h"
#include "pelk/param/player_param.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include "support/agent_harness.h"
#include "support/fake_server.h"
#include "support/output_capture.h"
#include "support/source_position.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/select.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using pelk::GameTime;

namespace {

using pelk_test::AgentTest;
using pelk_test::RecordingCoach;
using pelk_test::readFile;
using pelk_test::seeGlobal;

using pelk_test::Texts;

// Both orders are tried, view before think in cycle 1 and think before view in cycle 2. Either way
// the burst is read to its end before the coach acts, so the decision carries the time of the new
// view and a single (done) follows it.
TEST_F(AgentTest, ThinkAndSeeGlobalInOneBurstDecideOnceAndAnswerOnce)
{
    start();
    EXPECT_EQ(init_text, "(init KESTRO_base (version 13))");
    burst({"(init l ok)"});
    EXPECT_EQ(sent(), Texts{}) << "the init reply is held until the first other message";

    burst({seeGlobal(1), "(think)"});
    // sent() hands back only what went out since the previous call, so each check covers one
    // burst. The (eye on) belongs to the release of the held init reply and therefore shows up
    // here and not in the later cycles.
    EXPECT_EQ(sent(), (Texts{"(eye on)", "(done)"}));
    // An assertion, not an expectation, because the next line indexes the list and would read past
    // its end if no decision had been made.
    ASSERT_EQ(coach.decisions.size(), 1u);
    EXPECT_EQ(coach.decisions[0], GameTime(1, 0));

    // A second think for a time already decided: only the answer.
    burst({"(think)"});
    EXPECT_EQ(sent(), Texts{"(done)"});
    EXPECT_EQ(coach.decisions.size(), 1u);

    // The next cycle: one decision, one answer.
    burst({"(think)", seeGlobal(2)});
    EXPECT_EQ(sent(), Texts{"(done)"});
    ASSERT_EQ(coach.decisions.size(), 2u);
    EXPECT_EQ(coach.decisions[1], GameTime(2, 0));
}

// Without a think the coach cannot know that a cycle's messages are complete, so the decision is
// left to handleTimeout. It runs once for the time [1, 0], and a longer wait at the same time adds
// nothing.
TEST_F(AgentTest, WithoutThinkTheDecisionRunsAtTheFirstExpiredWait)
{
    // These options turn on the debug log whose text is checked at the end of the test.
    start({"--debug", "--debug_system"});
    burst({"(init l ok)", seeGlobal(1)});
    EXPECT_TRUE(coach.decisions.empty());

    // The first argument counts the expired waits and the second is the milliseconds since the
    // last message: one wait of 50 ms here, two making 100 ms below.
    coach.handleTimeout(1, 50);
    ASSERT_EQ(coach.decisions.size(), 1u);
    EXPECT_EQ(coach.decisions[0], GameTime(1, 0));
    coach.handleTimeout(2, 100);
    EXPECT_EQ(coach.decisions.size(), 1u) << "at most one decision per game time";
    EXPECT_EQ(sent(), Texts{"(eye on)"}) << "no think, no done";

    // The log must be flushed before the file is read back, or the line looked for may still sit
    // in a buffer.
    pelk::debugLog.flush();
    const std::string log = readFile(dir.path() + "/KESTRO_base-coach.log");
    EXPECT_NE(log.find(" 1 T ----- TIMEOUT DECISION !! [50]ms from last sensory\n"), std::string::npos) << log;
}

// A see_global completes a cycle for the coach, so one expired wait of 10 ms is enough to decide
// it. A hear moves the time on without a view, and the coach then holds back until 20 ms in case
// the view is still on its way.
TEST_F(AgentTest, ATimeKnownOnlyFromHearIsDecidedAtTwentyMilliseconds)
{
    start({"--interval_msec", "10"});
    burst({"(init l ok)", seeGlobal(1)});
    coach.handleTimeout(1, 10);
    ASSERT_EQ(coach.decisions.size(), 1u);

    // The hear alone takes the time to cycle 2. The wait at 10 ms must leave the count at one, and
    // the wait at 20 ms decides [2, 0] even though no view ever came.
    burst({"(hear 2 referee play_on)"});
    coach.handleTimeout(1, 10);
    EXPECT_EQ(coach.decisions.size(), 1u) << "the view of cycle 2 has not arrived";
    coach.handleTimeout(2, 20);
    ASSERT_EQ(coach.decisions.size(), 2u);
    EXPECT_EQ(coach.decisions[1], GameTime(2, 0));

    // With the view of cycle 3 in hand the short wait applies again, which shows that the longer
    // one was not left switched on.
    burst({seeGlobal(3)});
    coach.handleTimeout(1, 10);
    ASSERT_EQ(coach.decisions.size(), 3u);
    EXPECT_EQ(coach.decisions[2], GameTime(3, 0));
}

// One step of a time-keeping script: a message, the game time the coach must hold after it, and
// the exact error output it must cause.
struct TimeStep {
    std::string message;
    GameTime after;
    // Compared after source line numbers have been replaced by N; an empty string demands that
    // nothing is printed.
    std::string warning;
};

class StoppedTimeTest : public AgentTest {
protected:
    // Plays the steps in order on one coach, so each step starts from the time the previous one
    // left. Every message is its own burst, as several in one burst could add the missed-action
    // warning.
    void run(const std::vector<TimeStep>& steps)
    {
        start();
        burst({"(init l ok)"});
        for (const TimeStep& step : steps) {
            // A new capture for each step ties a warning to the message that caused it.
            pelk_test::OutputCapture capture;
            burst({step.message});
            EXPECT_EQ(coach.currentTime(), step.after) << step.message;
            EXPECT_EQ(pelk_test::withoutLineNumbers(capture.err()), step.warning) << step.message;
        }
    }
};

// The second part of the time counts steps while the cycle stands still. Each see_global for cycle
// 0 adds one, from [0, 1] to [0, 3], while the hear in between leaves the count alone. The view of
// cycle 1 sets it back to zero.
TEST_F(StoppedTimeTest, SeeGlobalCountsStoppedStepsAndTheNextCycleEndsThem)
{
    run({
        {seeGlobal(0), {0, 1}, ""},
        {seeGlobal(0), {0, 2}, ""},
        {"(hear 0 referee before_kick_off)", {0, 2}, ""},
        {seeGlobal(0), {0, 3}, ""},
        {seeGlobal(1), {1, 0}, ""},
    });
}

// Stopped time at cycle 0 should end at cycle 1. Going from [0, 1] straight to 3 is still accepted
// as [3, 0], but both the coach and the world model report the gap.
TEST_F(StoppedTimeTest, LeavingStoppedTimeToALaterCycleWarns)
{
    run({
        {seeGlobal(0), {0, 1}, ""},
        {"(hear 0 referee before_kick_off)", {0, 1}, ""},
        {seeGlobal(3), {3, 0},
         "coach: server cycle stopped mode: previous server time is incorrect?? [0, 1] -> 3\n"
         "global_world_model.cpp N missed cycles? last updated time = [0, 1] current = [3, 0]\n"},
    });
}

// The run-up sends one cycle per burst up to 10. The last burst then carries the time from [10, 0]
// to [12, 0], so cycle 11 passes with no chance to act. The 3 in the warning is the number of
// messages in that burst.
TEST_F(AgentTest, AJumpOfTwoCyclesInOneBurstWarnsOfAMissedAction)
{
    start();
    burst({"(init l ok)", seeGlobal(1)});
    for (long c = 2; c <= 10; ++c) {
        burst({seeGlobal(c)});
    }
    pelk_test::OutputCapture capture;
    burst({"(hear 11 referee play_on)", seeGlobal(11), seeGlobal(12)});
    EXPECT_EQ(capture.err(),
              "KESTRO_base coach: parser used several steps -- missed an action!  received3 messages     "
              "start time=[10, 0] end time=[12, 0]\n");
}

// The first message that is not part of the start-up releases the held ones. They are handled
// before it, so the side is known and the trace shows them in the order they came, all within one
// cycle.
TEST_F(AgentTest, HeldStartupMessagesAreProcessedAndTracedInArrivalOrder)
{
    start({"--log_mat"});
    const Texts startup = {"(init r ok)", "(server_param (goal_width 14.02))", "(player_param (pt_max 1))",
                           "(player_type (id 0) (player_speed_max 1.05))"};
    burst(startup);
    EXPECT_EQ(sent(), Texts{});

    burst({"(hear 0 referee before_kick_off)"});
    EXPECT_EQ(sent(), Texts{"(eye on)"});
    EXPECT_EQ(coach.world().ourSide(), pelk::RIGHT);

    pelk::matLog.flush();
    // Built from the same list that was sent, so a swapped, lost or repeated message breaks the
    // comparison.
    std::string expected;
    for (const std::string& m : startup) {
        expected += "0 262144 T " + m + "\n";
    }
    expected += "0 262144 T (hear 0 referee before_kick_off)\n0 262144 T [MAT] CYCLE FINISHED\n";
    const std::string trace = readFile(dir.path() + "/KESTRO_base-coachMAT.log");
    EXPECT_EQ(pelk_test::receivedRecords(trace), expected);
    // The trace opens with its header; the coach's commands are records of their own.
    EXPECT_EQ(trace.rfind("0 262144 H coach pelk ", 0), 0u) << trace;
    // The newline in front makes the match start at the beginning of a record. receivedRecords
    // leaves such S records out, which is why the raw trace is searched.
    EXPECT_NE(trace.find("\n0 262144 S (eye on)\n"), std::string::npos) << trace;
}

// Silence releases the held messages as well, so a coach that hears nothing after the start-up
// still learns its side and asks for the eye.
TEST_F(AgentTest, HeldStartupMessagesAreReleasedAtTheFirstExpiredWait)
{
    start({"--log_mat"});
    burst({"(init l ok)", "(player_param (pt_max 1))"});
    EXPECT_EQ(sent(), Texts{});

    coach.handleTimeout(1, 50);
    EXPECT_EQ(sent(), Texts{"(eye on)"});
    EXPECT_EQ(coach.world().ourSide(), pelk::LEFT);

    // The expired wait leaves its own ACTION START record between the two cycles. The trace in the
    // test above, where no wait expired, has none.
    burst({seeGlobal(0)});
    pelk::matLog.flush();
    EXPECT_EQ(pelk_test::receivedRecords(readFile(dir.path() + "/KESTRO_base-coachMAT.log")),
              "0 262144 T (init l ok)\n"
              "0 262144 T (player_param (pt_max 1))\n"
              "0 262144 T [MAT] CYCLE FINISHED\n"
              "0 262144 T [MAT] ACTION START\n"
              "0 262144 T (see_global 0 ((g l) -52.5 0) ((g r) 52.5 0) ((b) 0 0 0 0))\n"
              "0 262144 T [MAT] CYCLE FINISHED\n");
}

// The limit of 1 second is itself still allowed: at 1000 ms the server counts as alive, at 1050 ms
// it is given up, and no command goes out.
TEST_F(AgentTest, SilenceWithEyeOnEndsAfterTheLimit)
{
    start({"--server_wait_seconds", "1"});
    burst({"(init l ok)", seeGlobal(1)});
    // Empties the record of sent commands, so that the check at the end does not see the earlier
    // (eye on).
    sent();

    pelk_test::OutputCapture capture;
    coach.handleTimeout(20, 1000);
    EXPECT_TRUE(client.isServerAlive());
    coach.handleTimeout(21, 1050);
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ(capture.out(), "KESTRO_base coach: waited 1 seconds. server down??\n");
    EXPECT_EQ(sent(), Texts{});
}

// With the eye off, silence may be normal, so past the limit each expired wait sends a
// (check_ball) to provoke an answer. This goes on from above 1000 ms up to and including 2000 ms;
// at 2050 ms the server is given up.
TEST_F(AgentTest, SilenceWithEyeOffChecksTheBallUntilTwiceTheLimit)
{
    start({"--server_wait_seconds", "1", "--use_eye", "false"});
    burst({"(init l ok)", seeGlobal(1)});
    EXPECT_EQ(sent(), Texts{}) << "no eye request with use_eye off";

    pelk_test::OutputCapture capture;
    coach.handleTimeout(20, 1000);
    EXPECT_EQ(sent(), Texts{});
    for (int waited : {1050, 1500, 2000}) {
        // Waits of 50 ms give the matching counts: 21 for 1050, 30 for 1500 and 40 for 2000.
        coach.handleTimeout(waited / 50, waited);
        EXPECT_EQ(sent(), Texts{"(check_ball)"}) << waited;
        EXPECT_TRUE(client.isServerAlive());
    }
    coach.handleTimeout(41, 2050);
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ(capture.out(), "KESTRO_base coach: waited 2 seconds. server down??\n");
}

// The first handleExit says goodbye and marks the server as gone, so the second has nobody to send
// to. The closing report does not depend on that and is printed both times.
TEST_F(AgentTest, ByeAtExitOnlyWhileTheServerIsAlive)
{
    start();
    burst({"(init l ok)", seeGlobal(1)});
    sent();
    pelk_test::OutputCapture capture;
    coach.handleExit();
    EXPECT_EQ(sent(), Texts{"(bye)"});
    EXPECT_FALSE(client.isServerAlive());
    coach.handleExit();
    EXPECT_EQ(sent(), Texts{});
    // Each end prints the report of what was learned: nothing here.
    const std::string end = "KESTRO_base coach: finished.\n"
                            "KESTRO_base coach: report: own types asked 0, acknowledged 0\n"
                            "KESTRO_base coach: report: opponent types none changed\n"
                            "KESTRO_base coach: report: substitutions l (own) none\n"
                            "KESTRO_base coach: report: substitutions r (opponent) none\n"
                            "KESTRO_base coach: report: logo tiles acknowledged 0, freeform messages sent 0\n"
                            "KESTRO_base coach: report: messages heard none\n";
    EXPECT_EQ(capture.out(), end + end);
}

// A run that never registered has nothing to report: a goodbye to the server
// it may have reached, and not a word.
TEST_F(AgentTest, AnEndBeforeTheRegistrationSaysGoodbyeAndNothingElse)
{
    start();
    pelk_test::OutputCapture capture;
    coach.handleExit();
    EXPECT_EQ(sent(), Texts{"(bye)"});
    EXPECT_EQ(capture.out(), "");
    EXPECT_EQ(capture.err(), "");
}

// Two ways to fail, each with its own report: a see_global whose time is no number, and a hear
// with no content. Neither may move the time from [1, 0].
TEST_F(AgentTest, UnreadableSensoryTimeIsReportedAndIgnored)
{
    start();
    burst({"(init l ok)", seeGlobal(1)});
    pelk_test::OutputCapture capture;
    burst({"(see_global x)", "(hear)"});
    EXPECT_EQ(coach.currentTime(), GameTime(1, 0));
    EXPECT_EQ(capture.err(),
              "KESTRO_base coach:[1, 0] ***ERROR*** failed to parse time msg=[(see_global x)]\n"
              "KESTRO_base coach: [1, 0] received unsupported Message : [(hear)]\n");
}

}  // namespace

namespace {

// A recorded run, read back from its trace without a server, must decide at the same times. The
// script mixes decisions caused by a think with one caused by an expired wait, and includes thinks
// that must not decide again.
TEST_F(AgentTest, TheTraceReplaysToTheSameDecisions)
{
    start({"--log_mat"});
    burst({"(init l ok)"});
    burst({seeGlobal(0), "(think)"});
    burst({seeGlobal(0)});
    // Decides [0, 2] without a think, so the replay can reach this decision only through what the
    // trace recorded of the expired wait. The think that follows finds the time already decided.
    coach.handleTimeout(1, 50);
    burst({"(think)"});
    burst({seeGlobal(1), "(hear 1 referee play_on)", "(think)"});
    burst({seeGlobal(2)});
    burst({"(think)"});
    burst({seeGlobal(3), "(think)", "(think)"});
    pelk::matLog.flush();
    // The five are [0, 1], [0, 2], [1, 0], [2, 0] and [3, 0]. Without this check two empty lists
    // would compare equal below.
    ASSERT_EQ(coach.decisions.size(), 5u);

    RecordingCoach replayed;
    pelk::BasicClient offline;
    // The strings live in their own array because argv only points into them; it must outlast the
    // init call. The 5 passed there has to match the number of entries.
    const std::string args[] = {"coach", "--client_source_type", "MAT", "--log_dir", dir.path()};
    const char* argv[] = {args[0].c_str(), args[1].c_str(), args[2].c_str(), args[3].c_str(), args[4].c_str()};
    pelk_test::OutputCapture capture;
    ASSERT_TRUE(replayed.init(&offline, 5, argv));
    offline.run(&replayed);
    EXPECT_EQ(replayed.decisions, coach.decisions);
    EXPECT_EQ(capture.err(), "");
}

}  // namespace

namespace {

// The factor multiplies the 50 ms interval, so 2 gives 100. In synchronous mode it is ignored, and
// even a factor of 3 leaves 50.
TEST_F(AgentTest, ASlowedDownServerOutsideSynchronousModeLengthensTheWait)
{
    struct Case {
        std::string server_param;
        int interval;
    };
    const Case cases[] = {
        {"(server_param (slow_down_factor 2)(synch_mode 0))", 100},
        {"(server_param (slow_down_factor 3)(synch_mode 1))", 50},
        {"(server_param (slow_down_factor 1)(synch_mode 0))", 50},
    };
    start();
    for (const Case& c : cases) {
        // Set back for each case, since the interval lengthened by the first one would otherwise
        // carry over into the next.
        client.setIntervalMSec(50);
        burst({c.server_param, "(hear 0 referee before_kick_off)"});
        EXPECT_EQ(client.intervalMSec(), c.interval) << c.server_param;
    }
}

// The values are read back from the shared parameter objects and from the world model, where
// say_coach_cnt_max becomes the number of freeform messages allowed. The closing see_global
// releases the messages held since the init reply.
TEST_F(AgentTest, ParameterMessagesReachTheirSets)
{
    start();
    pelk_test::OutputCapture capture;
    burst({"(init l ok)", "(server_param (say_coach_cnt_max 5)(stamina_max 8000))",
           "(player_param (player_types 3)(pt_max 1))",
           "(player_type (id 1) (player_speed_max 1.1) (stamina_inc_max 40))", seeGlobal(0)});
    EXPECT_EQ(pelk::ServerParam::instance().staminaMax(), 8000.0);
    EXPECT_EQ(coach.world().freeformAllowed(), 5);
    EXPECT_EQ(pelk::PlayerParam::instance().playerTypes(), 3);
    ASSERT_NE(pelk::PlayerTypeSet::instance().lookup(1), nullptr);
    EXPECT_EQ(pelk::PlayerTypeSet::instance().lookup(1)->playerSpeedMax(), 1.1);
    // No message described type 0, yet it must exist, because it is built without one.
    ASSERT_NE(pelk::PlayerTypeSet::instance().lookup(0), nullptr);
    EXPECT_EQ(capture.err(), "");
}

// The server's type 0 is the default type, even where it disagrees with the
// server's parameters: the message wins, and the debug log says so once.
TEST_F(AgentTest, TheServersTypeZeroWinsOverItsParameters)
{
    start({"--debug", "--debug_system"});
    pelk_test::OutputCapture capture;
    burst({"(init l ok)", "(server_param (player_speed_max 1.05)(kick_rand 0.1)(extra_stamina 50))",
           "(player_param (player_types 3))", seeGlobal(0)});
    const pelk::PlayerType* built = pelk::PlayerTypeSet::instance().find(0);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->playerSpeedMax(), 1.05) << "type 0 follows the parameters until the server describes it";
    EXPECT_EQ(built->extraStamina(), 50.0);

    // The type message says 1.04 against the 1.05 in force. The server_param after it changes the
    // speed again, to 1.2, and must not rebuild type 0 from the parameters.
    burst({"(player_type (id 0)(player_speed_max 1.04)(kick_rand 0.1)(extra_stamina 50))",
           "(player_type (id 1)(player_speed_max 1.1))", "(server_param (player_speed_max 1.2))", seeGlobal(1)});
    // Looked up afresh, since the message may have replaced the object that the earlier pointer
    // refers to.
    const pelk::PlayerType* type0 = pelk::PlayerTypeSet::instance().find(0);
    ASSERT_NE(type0, nullptr);
    EXPECT_EQ(type0->playerSpeedMax(), 1.04);
    EXPECT_EQ(type0->kickRand(), 0.1);
    EXPECT_EQ(type0->extraStamina(), 50.0);
    // Types 0 and 1: the message for type 0 takes the place of the built one and does not add an
    // entry.
    EXPECT_EQ(pelk::PlayerTypeSet::instance().playerTypeMap().size(), 2u);
    EXPECT_EQ(capture.err(), "");

    pelk::debugLog.flush();
    const std::string log = readFile(dir.path() + "/KESTRO_base-coach.log");
    // Only the speed is named because kick_rand and extra_stamina agree with the parameters.
    const std::string line =
        "player_type 0: the server says player_speed_max 1.04, its parameters 1.05; the type message is kept";
    const std::string::size_type at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    // The search resumes just behind the first match and uses the shorter prefix, so a second
    // report about type 0 with other numbers would be found too.
    EXPECT_EQ(log.find("player_type 0:", at + 1), std::string::npos) << "one line";
}

}  // namespace
