// The coach's world model: type changes and their counts, the freeform
// budget and its play-on window, the grant at the end of the normal halves,
// the take-over of see_global views (missed cycles, action counts, vanished
// players) and the copy of the analyser's estimates.

#include "pelk/world/global_world_model.h"

#include "pelk/world/global_visual_sensor.h"
#include "pelk/common/game_mode.h"
#include "pelk/param/player_param.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include "coach/world_scene.h"
#include "support/output_capture.h"

#include "support/source_position.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using pelk::GameMode;
using pelk::GameTime;
using pelk::GlobalWorldModel;
using pelk::LEFT;
using pelk::NEUTRAL;
using pelk::RIGHT;
using pelk::SeenPlayer;
using pelk::SideId;
using pelk_test::OutputCapture;
using pelk_test::Scene;
using pelk_test::ScenePlayer;
using pelk_test::WorldDriver;

namespace {

using pelk_test::setPlayerTypes;
using pelk_test::setServerParams;
using pelk_test::withoutLineNumbers;

// Puts the world into the given mode at the given cycle, with the stopped part of the time at 0. A
// fatal ASSERT leaves only the function it stands in, so an unknown mode text fails the test but
// returns to the caller with the world not updated.
void setTime(GlobalWorldModel& world, const std::string& mode_text, long cycle)
{
    GameMode mode;
    ASSERT_TRUE(mode.update(mode_text, GameTime(cycle, 0)));
    world.updateGameMode(mode, GameTime(cycle, 0));
}

// Builds a scene player at rest: velocity, body and neck are 0. Number 1 is made the goalie, so a
// test that wants a field player must use another number. The tokens are the trailing part of the
// player's entry, such as "45 t" for an arm pointing at 45 degrees and a tackle.
ScenePlayer player(const std::string& team, int unum, double x, double y, const std::string& tokens = "")
{
    return ScenePlayer{team, unum, unum == 1, x, y, 0.0, 0.0, 0.0, 0.0, tokens};
}

}  // namespace

TEST(GlobalWorldModelTest, ChangePlayerTypeStoresCountsAndRejects)
{
    // Valid type ids are therefore 0 to 17. Below, 17 is the highest accepted id and 18 the first
    // one rejected.
    setPlayerTypes(18);
    struct Case {
        long cycle;
        SideId side;
        int unum;
        int type;
        const char* error;  // the line after the location, empty when accepted
        int change_count;   // of the side afterwards (right side for NEUTRAL)
    };
    // The rows sit on the edges of the accepted ranges: numbers 1 to 11, types -1 to 17. The first
    // row differs from the second only in its cycle: a change at cycle 0 is stored but not
    // counted, as it belongs to the line-up before the match. Type -1, a hidden type, is legal and
    // counts as a change.
    const std::vector<Case> cases = {
        {0, RIGHT, 5, 3, "", 0},
        {1500, RIGHT, 5, 3, "", 1},
        {1500, LEFT, 11, 17, "", 1},
        {1500, LEFT, 1, -1, "", 1},
        {1500, LEFT, 12, 2, " ***ERROR*** Illegal unum 12\n", 0},
        {1500, LEFT, 0, 2, " ***ERROR*** Illegal unum 0\n", 0},
        {1500, NEUTRAL, 3, 2, " ***ERROR*** Illegal side = 0\n", 0},
        {1500, LEFT, 3, 18, " ***ERROR*** Illegal player type id 18\n", 0},
        {1500, RIGHT, 3, -2, " ***ERROR*** Illegal player type id -2\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cycle " << c.cycle << " side " << c.side << " unum " << c.unum
                                          << " type " << c.type);
        GlobalWorldModel world;
        world.setOurSide(LEFT);
        setTime(world, "play_on", c.cycle);

        // The capture starts after the mode has been set, so the text compared below can come only
        // from the type change and the queries after it.
        OutputCapture capture;
        world.changePlayerType(c.side, c.unum, c.type);
        // NEUTRAL has no counter of its own; it is mapped to RIGHT so that the two checks below
        // still cover both teams and show that neither count moved.
        const SideId counted = (c.side == LEFT ? LEFT : RIGHT);
        EXPECT_EQ(world.typeChangeCount(counted), c.change_count);
        EXPECT_EQ(world.typeChangeCount(counted == LEFT ? RIGHT : LEFT), 0);
        if (c.error[0] == '\0') {
            EXPECT_EQ(capture.err(), "");
            EXPECT_EQ(world.playerTypeId(c.side, c.unum), c.type);
            const std::vector<int>& counts = world.typeCounts(c.side);
            ASSERT_EQ(counts.size(), 18u);
            // Eleven players start with type 0 and one has left it, so ten remain. For type -1 the
            // changed player appears under no id, and the counts add up to 10 instead of 11.
            EXPECT_EQ(counts[0], 10);
            if (c.type >= 0) {
                EXPECT_EQ(counts[c.type], 1);
            }
        } else {
            EXPECT_EQ(withoutLineNumbers(capture.err()), std::string("global_world_model.cpp:N") + c.error);
            // Nothing changed: every type still 0, the counts still the initial one.
            for (SideId side : {LEFT, RIGHT}) {
                for (int unum = 1; unum <= 11; ++unum) {
                    EXPECT_EQ(world.playerTypeId(side, unum), 0);
                }
                // The initial counts have a single element, while an accepted change leaves one
                // element per type. Comparing with {11} thus also shows that a rejected change did
                // not trigger a recount, which would have given 18 elements.
                EXPECT_EQ(world.typeCounts(side), std::vector<int>{11});
            }
        }
    }
}

TEST(GlobalWorldModelTest, HiddenChangeRestartsAnalysisOfOpponentsOnly)
{
    setPlayerTypes(18);
    GlobalWorldModel world;
    // The world takes ownership of the analyser and hands back a reference, through which the test
    // can watch the analyser's own state. The reference must not be used after the world is gone.
    const pelk::PlayerTypeAnalyzer& classic = world.setTypeInference(std::make_unique<pelk::PlayerTypeAnalyzer>());
    // Which team counts as the opponents follows from this side, so it is set before the type
    // changes.
    world.setOurSide(LEFT);

    world.changePlayerType(RIGHT, 4, -1);  // an opponent: its type is hidden
    world.changePlayerType(LEFT, 6, -1);   // one of ours
    world.changePlayerType(RIGHT, 7, 9);   // an opponent with a known type

    // Only number 4 meets both conditions, being an opponent and having a hidden type. Number 6 is
    // a teammate and number 7 has a known type, so their entries in the analyser keep the value 0.
    EXPECT_EQ(classic.opponentType(4), -1);
    EXPECT_EQ(classic.opponentType(6), 0);
    EXPECT_EQ(classic.opponentType(7), 0);
    EXPECT_EQ(world.playerTypeId(RIGHT, 4), -1);
    EXPECT_EQ(world.playerTypeId(LEFT, 6), -1);

    // The undetermined players are left out of the counts.
    std::vector<int> right(18, 0);
    // Eleven players, less number 4 (hidden) and number 7 (now type 9), leave nine with type 0.
    right[0] = 9;
    right[9] = 1;
    EXPECT_EQ(world.typeCounts(RIGHT), right);
    std::vector<int> left(18, 0);
    left[0] = 10;
    EXPECT_EQ(world.typeCounts(LEFT), left);
}

// Bad arguments give -1, the same value as a player whose type is hidden. A caller cannot tell the
// two apart by the result; only the line on the error stream differs.
TEST(GlobalWorldModelTest, PlayerTypeIdRejectsBadArguments)
{
    struct Case {
        SideId side;
        int unum;
        const char* error;
    };
    const std::vector<Case> cases = {
        {NEUTRAL, 3, "global_world_model.cpp:N ***ERROR*** Invalid side = 0\n"},
        {LEFT, 0, "global_world_model.cpp:N ***ERROR*** Invalid unum = 0\n"},
        {RIGHT, 12, "global_world_model.cpp:N ***ERROR*** Invalid unum = 12\n"},
    };
    GlobalWorldModel world;
    for (const Case& c : cases) {
        OutputCapture capture;
        EXPECT_EQ(world.playerTypeId(c.side, c.unum), -1);
        EXPECT_EQ(withoutLineNumbers(capture.err()), c.error);
    }
}

TEST(GlobalWorldModelTest, SetTeamNameReportsEmptyAndInvalidSide)
{
    GlobalWorldModel world;
    {
        // Each capture lives in its own block, so it ends before the next one begins and each
        // comparison sees only the output of its own calls.
        OutputCapture capture;
        world.setTeamName(LEFT, "Alpha");
        world.setTeamName(RIGHT, "Beta");
        EXPECT_EQ(capture.err(), "");
    }
    {
        OutputCapture capture;
        world.setTeamName(NEUTRAL, "Gamma");
        EXPECT_EQ(withoutLineNumbers(capture.err()), "global_world_model.cpp:N *** ERROR *** Invalid side = 0\n");
    }
    // The rejected NEUTRAL name must not have reached either team.
    EXPECT_EQ(world.teamNameLeft(), "Alpha");
    EXPECT_EQ(world.teamNameRight(), "Beta");
    {
        // Reported, and still stored.
        OutputCapture capture;
        world.setTeamName(RIGHT, "");
        EXPECT_EQ(withoutLineNumbers(capture.err()), "global_world_model.cpp:N *** ERROR *** Empty team name \n");
    }
    EXPECT_EQ(world.teamNameRight(), "");
}

TEST(GlobalWorldModelTest, FreeformWindowDuringPlayOn)
{
    // Defaults: wait period 600, send period 20.
    struct Case {
        long cycle;
        bool allowed;
    };
    // The rows fit this rule: with e the cycles since play-on began, sending is allowed when e >
    // 600 and e % 600 < 20. Cycle 700 gives e = 600 and is still closed, 701 is open, and 720
    // gives e = 620, remainder 20, closed. Later windows include their first cycle: 1300 gives e =
    // 1200, remainder 0, open.
    const std::vector<Case> cases = {
        {100, false}, {700, false}, {701, true},   {719, true},   {720, false},
        {1200, false}, {1300, true}, {1319, true}, {1320, false}, {1900, true},
    };
    // One driver serves the whole table, so play-on stays dated at cycle 100 and the rows must run
    // forward in time.
    WorldDriver d;
    d.referee("play_on", GameTime(100, 0));
    for (const Case& c : cases) {
        d.see(Scene(), GameTime(c.cycle, 0));
        EXPECT_EQ(d.world.canSendFreeform(), c.allowed) << "cycle " << c.cycle;
    }

    // A new play-on restarts the wait.
    d.referee("kick_in_l", GameTime(1901, 0));
    // Outside play-on the window does not apply, and the budget is still untouched.
    EXPECT_TRUE(d.world.canSendFreeform());
    d.referee("play_on", GameTime(1905, 0));
    // 2506 is 601 cycles after the new start, the first cycle past the wait.
    d.see(Scene(), GameTime(2506, 0));
    EXPECT_TRUE(d.world.canSendFreeform());
    // This is the check that proves the restart. Counted from the old start, 1906 would give e =
    // 1806, remainder 6, and be open; counted from 1905 only one cycle has passed. The time goes
    // backwards here on purpose.
    d.see(Scene(), GameTime(1906, 0));
    EXPECT_FALSE(d.world.canSendFreeform());
}

TEST(GlobalWorldModelTest, FreeformBudget)
{
    // Set before the world is built, since the allowance is checked right after construction.
    setServerParams("(say_coach_cnt_max 3)");
    GlobalWorldModel world;
    EXPECT_EQ(world.freeformAllowed(), 3);
    // A free kick keeps the play-on window out of this test, so that the budget alone decides.
    setTime(world, "free_kick_l", 50);

    // Asking does not use up the budget, only incFreeformCount() does. The question is asked with
    // 0, 1 and 2 messages sent; at 3 of 3 the answer turns to no.
    for (int sent = 0; sent < 3; ++sent) {
        EXPECT_TRUE(world.canSendFreeform()) << sent;
        world.incFreeformCount();
    }
    EXPECT_EQ(world.freeformCount(), 3);
    EXPECT_FALSE(world.canSendFreeform());

    // A negative allowance is unlimited.
    setServerParams("(say_coach_cnt_max -1)");
    // The world has to be told to take over changed server parameters. The three messages already
    // sent stay counted, yet no longer matter once the allowance is negative.
    world.setServerParam();
    EXPECT_EQ(world.freeformAllowed(), -1);
    EXPECT_TRUE(world.canSendFreeform());
}

// half_time is in seconds; the server counts cycles of simulator_step ms
// and renews the budget at every multiple of the normal halves' cycles.
TEST(GlobalWorldModelTest, BeforeKickOffClearsCountsAndTheBudgetIsRenewedAtTheServersCycle)
{
    struct Case {
        int halfs;
        int half_time;  // seconds
        int step;       // ms
        GameTime time;
        bool grant;
    };
    // The match length in cycles is halfs * half_time * 1000 / step. Two halves of 300 s at 100 ms
    // give 6000, so 6000 and 12000 grant while 3000, a single half, does not. At 50 ms the same
    // halves last 12000 cycles and 6000 is only half-time. The rows with a step or a length of 0
    // matter because neither may serve as a divisor.
    const std::vector<Case> cases = {
        // A 6000-cycle match: two halves of 300 s at 100 ms.
        {2, 300, 100, {3000, 0}, false}, {2, 300, 100, {6000, 0}, true},  {2, 300, 100, {12000, 0}, true},
        {2, 300, 100, {6001, 0}, false}, {2, 300, 100, {600, 0}, false},  {2, 300, 100, {300, 0}, false},
        // A 600-cycle match: two halves of 30 s.
        {2, 30, 100, {300, 0}, false},   {2, 30, 100, {600, 0}, true},    {2, 30, 100, {1200, 0}, true},
        {2, 30, 100, {60, 0}, false},
        // One half; a faster server; a half of 0.25 s rounded to 3 cycles.
        {1, 300, 100, {3000, 0}, true},  {2, 300, 50, {6000, 0}, false},  {2, 300, 50, {12000, 0}, true},
        {2, 0, 100, {6000, 0}, false},   {1, 0, 25, {10, 0}, false},
        // While the clock stands still the server renews nothing.
        {2, 300, 100, {6000, 2}, false},
        // No length of the normal halves: never a grant.
        {0, 300, 100, {6000, 0}, false}, {-2, 300, 100, {6000, 0}, false}, {0, 0, 100, {0, 0}, false},
        {2, 300, 0, {6000, 0}, false},
    };
    setPlayerTypes(18);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.halfs << " halves of " << c.half_time << " s at " << c.step
                                          << " ms, time " << c.time);
        setServerParams("(say_coach_cnt_max 128)(nr_normal_halfs " + std::to_string(c.halfs) + ")(half_time "
                        + std::to_string(c.half_time) + ")(simulator_step " + std::to_string(c.step) + ")");
        GlobalWorldModel world;
        // Play-on at a cycle other than 0, because a change at cycle 0 would not be counted and
        // there would be nothing to clear.
        setTime(world, "play_on", 150);
        world.changePlayerType(LEFT, 2, 3);
        world.changePlayerType(RIGHT, 2, 3);
        ASSERT_EQ(world.typeChangeCount(LEFT), 1);
        ASSERT_EQ(world.typeChangeCount(RIGHT), 1);

        GameMode mode;
        ASSERT_TRUE(mode.update("before_kick_off", c.time));
        OutputCapture capture;
        world.updateGameMode(mode, c.time);
        // The same cycle heard again renews nothing more.
        world.updateGameMode(mode, c.time);

        EXPECT_EQ(world.time(), c.time);
        EXPECT_EQ(world.gameMode().type(), pelk::BeforeKickOff);
        // The change counts are cleared by before_kick_off itself, whether or not the cycle brings
        // a grant.
        EXPECT_EQ(world.typeChangeCount(LEFT), 0);
        EXPECT_EQ(world.typeChangeCount(RIGHT), 0);
        if (c.grant) {
            std::ostringstream line;
            line << "coach: " << c.time << " add new freeform allowed\n";
            EXPECT_EQ(capture.err(), line.str());
            // One grant adds another 128 to the initial 128. If the repeated call had granted
            // again, the allowance would be 384 and the line would appear twice.
            EXPECT_EQ(world.freeformAllowed(), 256);
        } else {
            EXPECT_EQ(capture.err(), "");
            EXPECT_EQ(world.freeformAllowed(), 128);
        }
        EXPECT_EQ(world.playerTypeId(LEFT, 2), 3);  // the types themselves stay
    }
}

// The renewal does not wait for a play mode: the view of the cycle brings it.
TEST(GlobalWorldModelTest, TheBudgetIsRenewedByTheViewOfTheServersCycle)
{
    // Both match lengths are covered: 2 * 300 s and 2 * 30 s at 100 ms give 6000 and 600 cycles.
    for (const auto& [half_time, match_cycles] : {std::make_pair(300, 6000L), std::make_pair(30, 600L)}) {
        SCOPED_TRACE(match_cycles);
        setServerParams("(say_coach_cnt_max 128)(nr_normal_halfs 2)(half_time " + std::to_string(half_time)
                        + ")(simulator_step 100)");
        WorldDriver d;
        int grants = 0;
        // The loop feeds each cycle in turn, so no missed-cycle warning can arise and any error
        // output is taken as the grant. It starts at 0, also a multiple of the match length, to
        // show that nothing is granted there, and runs one cycle past the end to show that the
        // grant is not repeated.
        for (long cycle = 0; cycle <= match_cycles + 1; ++cycle) {
            OutputCapture capture;
            d.see(pelk_test::Scene{}, GameTime(cycle, 0));
            if (!capture.err().empty()) {
                ++grants;
                EXPECT_EQ(cycle, match_cycles) << capture.err();
            }
        }
        EXPECT_EQ(grants, 1);
        EXPECT_EQ(d.world.freeformAllowed(), 256);
    }
}

TEST(GlobalWorldModelTest, MissedCycleWarning)
{
    struct Case {
        GameTime last;
        GameTime current;
        bool warn;
    };
    // Silent steps are the next cycle with stopped time 0, whatever the stopped time was before,
    // one more stopped step within the same cycle, and a return to stopped time 0 as in [5, 2] to
    // [5, 0]. A skipped cycle, a skipped stopped step, a repeated time and a step back all warn.
    const std::vector<Case> cases = {
        {GameTime(0, 0), GameTime(1, 0), false},  {GameTime(0, 3), GameTime(0, 4), false},
        {GameTime(0, 7), GameTime(1, 0), false},  {GameTime(5, 2), GameTime(5, 0), false},
        {GameTime(5, 0), GameTime(7, 0), true},   {GameTime(5, 0), GameTime(5, 0), true},
        {GameTime(5, 3), GameTime(5, 5), true},   {GameTime(5, 0), GameTime(4, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.last << " -> " << c.current);
        WorldDriver d;
        // The first view at cycle 0 follows the initial (-1, 0) silently.
        {
            OutputCapture capture;
            d.see(Scene(), GameTime(0, 0));
            EXPECT_EQ(capture.err(), "");
        }
        // Brings the world to the starting time of the row. The jump there may itself warn, so its
        // output goes into a capture of its own. A row starting at [0, 0] is already in place, and
        // another view would repeat that time.
        if (c.last != GameTime(0, 0)) {
            OutputCapture capture;
            d.see(Scene(), c.last);
        }
        OutputCapture capture;
        d.see(Scene(), c.current);
        if (c.warn) {
            std::ostringstream expected;
            expected << "global_world_model.cpp N missed cycles? last updated time = " << c.last
                     << " current = " << c.current << "\n";
            EXPECT_EQ(withoutLineNumbers(capture.err()), expected.str());
        } else {
            EXPECT_EQ(capture.err(), "");
        }
        // The warning does not hold the clock back: even after [5, 0] to [4, 0] both times follow
        // the new view.
        EXPECT_EQ(d.world.time(), c.current);
        EXPECT_EQ(d.world.seeTime(), c.current);
    }
}

TEST(GlobalWorldModelTest, SecondViewOfTheSameTimeChangesNothingElse)
{
    WorldDriver d;
    Scene first;
    first.bx = 1.5;
    first.players = {player("Home", 1, -50, 0), player("Away", 7, 10, 5)};
    d.see(first, GameTime(0, 0));
    d.see(first, GameTime(1, 0));
    EXPECT_EQ(d.world.teamNameLeft(), "Home");

    d.referee("kick_off_l", GameTime(1, 0));  // moves time() only
    Scene second;
    second.bx = -9.0;
    second.players = {player("Away", 7, 20, 5), player("Away", 8, 0, 0)};
    OutputCapture capture;
    d.see(second, GameTime(1, 0));
    EXPECT_EQ(withoutLineNumbers(capture.err()), "global_world_model.cpp N missed cycles? last updated time = [1, 0] current = [1, 0]\n");
    EXPECT_EQ(d.world.time(), GameTime(1, 0));
    // The first view is kept whole: the ball is not at -9, number 7 is not at 20, and number 8,
    // present only in the second view, has not been added.
    EXPECT_DOUBLE_EQ(d.world.ball().pos.x, 1.5);
    ASSERT_EQ(d.world.players().size(), 2u);
    EXPECT_DOUBLE_EQ(d.world.players()[1].pos.x, 10.0);
    EXPECT_EQ(d.world.playersLeft().size(), 1u);
}

TEST(GlobalWorldModelTest, ActionCountsGrowOverConsecutiveViews)
{
    WorldDriver d;
    Scene scene;
    // Number 9 points at 45 degrees and tackles in each of the three views, so both counts reach
    // 3.
    scene.players = {player("Home", 1, -50, 0), player("Home", 9, 3, 4, "45 t")};
    for (long cycle = 1; cycle <= 3; ++cycle) {
        d.see(scene, GameTime(cycle, 0));
    }
    const SeenPlayer* p = &d.world.players()[1];
    EXPECT_EQ(p->pointing_count, 3);
    EXPECT_DOUBLE_EQ(p->pointing_dir, 45.0);
    EXPECT_EQ(p->tackle_count, 3);
    EXPECT_FALSE(p->kicked);
    // This is the type in the record of the seen player, which stays at -1 for a field player
    // here. It is not the value playerTypeId() returns, which starts at 0.
    EXPECT_EQ(p->type, -1);
    EXPECT_EQ(d.world.players()[0].type, 0);  // the goalie's, from its creation

    scene.find("Home", 9)->tokens = "-90 k";
    d.see(scene, GameTime(4, 0));
    // The pointer is fetched anew after each view, because the view rebuilds the player list and
    // an older pointer may dangle.
    p = &d.world.players()[1];
    // The pointing count goes on from 3 to 4 although the direction changed: it counts views with
    // the arm out, not views with the same direction. The tackle count falls to 0 at once when the
    // token is missing.
    EXPECT_EQ(p->pointing_count, 4);
    EXPECT_DOUBLE_EQ(p->pointing_dir, -90.0);
    EXPECT_EQ(p->tackle_count, 0);
    EXPECT_TRUE(p->kicked);

    // Not pointing any more: the count drops, the direction stays.
    scene.find("Home", 9)->tokens = "";
    d.see(scene, GameTime(5, 0));
    p = &d.world.players()[1];
    EXPECT_EQ(p->pointing_count, 0);
    EXPECT_DOUBLE_EQ(p->pointing_dir, -90.0);
    EXPECT_FALSE(p->kicked);

    // A player seen for the first time starts from the sensor's flags.
    scene.players.push_back(player("Away", 3, 0, 0, "10"));
    d.see(scene, GameTime(6, 0));
    ASSERT_EQ(d.world.players().size(), 3u);
    EXPECT_EQ(d.world.players()[2].pointing_count, 1);
}

TEST(GlobalWorldModelTest, ListFollowsTheLastMessage)
{
    WorldDriver d;
    Scene scene;
    scene.players = {player("Home", 1, -50, 0), player("Home", 2, -10, 0, "30"), player("Away", 1, 50, 0),
                     player("Away", 2, 10, 0)};
    d.see(scene, GameTime(1, 0));
    d.see(scene, GameTime(2, 0));
    ASSERT_EQ(d.world.players().size(), 4u);

    // Home 2 is gone; Away 5 and Home 3 are new; the order is the message's.
    scene.players = {player("Home", 1, -49, 0), player("Away", 2, 11, 0), player("Away", 5, 0, 1),
                     player("Home", 3, -5, 0), player("Away", 1, 50, 0)};
    d.see(scene, GameTime(3, 0));
    const std::vector<SeenPlayer>& players = d.world.players();
    ASSERT_EQ(players.size(), 5u);
    // The numbers of both teams mixed, in the order of the message: Home 1, Away 2, Away 5, Home
    // 3, Away 1.
    const int expected_unums[] = {1, 2, 5, 3, 1};
    for (std::size_t i = 0; i < players.size(); ++i) {
        EXPECT_EQ(players[i].unum, expected_unums[i]) << i;
    }
    EXPECT_DOUBLE_EQ(players[0].pos.x, -49.0);

    ASSERT_EQ(d.world.playersLeft().size(), 2u);
    // The addresses are compared, not the contents: the lists by side point into players() and
    // keep its order. A view that rebuilds players() must therefore rebuild these lists too.
    EXPECT_EQ(d.world.playersLeft()[0], &players[0]);
    EXPECT_EQ(d.world.playersLeft()[1], &players[3]);
    ASSERT_EQ(d.world.playersRight().size(), 3u);
    EXPECT_EQ(d.world.playersRight()[0], &players[1]);
    EXPECT_EQ(d.world.playersRight()[1], &players[2]);
    EXPECT_EQ(d.world.playersRight()[2], &players[4]);
    EXPECT_DOUBLE_EQ(d.world.playersRight()[0]->pos.x, 11.0);

    // Home 2 comes back as a fresh record: its old pointing count is gone.
    scene.players.push_back(player("Home", 2, -10, 0, "30"));
    d.see(scene, GameTime(4, 0));
    // Before it vanished, the player had been seen pointing twice; a record that had survived the
    // gap would now say 3.
    EXPECT_EQ(d.world.players().back().pointing_count, 1);
    ASSERT_EQ(d.world.playersLeft().size(), 3u);
    EXPECT_EQ(d.world.playersLeft()[2], &d.world.players().back());

    // An empty view empties everything.
    d.see(Scene(), GameTime(5, 0));
    EXPECT_TRUE(d.world.players().empty());
    EXPECT_TRUE(d.world.playersLeft().empty());
    EXPECT_TRUE(d.world.playersRight().empty());
}

TEST(GlobalWorldModelTest, AnalyserEstimateBecomesTheOpponentsType)
{
    // Eight types that differ in their decay only; almost no movement noise,
    // so that one observed decay leaves a single type.
    setServerParams("(player_rand 0.001)(player_decay 0.4)");
    setPlayerTypes(8);
    // The id becomes the second decimal of the decay, so types 1 to 7 get 0.41 to 0.47, while type
    // 0 keeps the server's 0.4. Neighbours differ by 0.01, which is large against the noise set
    // above.
    for (int id = 1; id < 8; ++id) {
        const std::string message = "(player_type (id " + std::to_string(id) + ")(player_decay 0.4"
                                    + std::to_string(id) + "))";
        ASSERT_TRUE(pelk::PlayerTypeSet::instance().add(
            pelk::PlayerType(pelk::ServerParam::instance(), message.c_str(), 13.0)));
    }

    WorldDriver d;
    d.world.setOurSide(LEFT);
    d.world.changePlayerType(RIGHT, 4, -1);
    EXPECT_EQ(d.world.playerTypeId(RIGHT, 4), -1);

    Scene scene;
    scene.players = {player("Home", 1, -50, 0), player("Away", 1, 50, 0), player("Away", 4, 10, 10)};
    // Points into scene.players, so no player may be added to the scene while it is in use.
    ScenePlayer* opp = scene.find("Away", 4);
    opp->vx = 1.0;
    d.referee("play_on", GameTime(10, 0));
    d.see(scene, GameTime(10, 0));
    d.see(scene, GameTime(11, 0));
    // The views so far show no usable decay, so the type stays open.
    EXPECT_EQ(d.world.playerTypeId(RIGHT, 4), -1);

    // It turned (no dash) and its speed decayed by 0.47.
    opp->x = 11.0;
    // The move agrees with the last speed: 10 + 1.0 = 11. The new speed is 1.0 * 0.47, which only
    // type 7 explains.
    opp->vx = 0.47;
    opp->body = 45.0;
    OutputCapture capture;
    d.see(scene, GameTime(12, 0));
    // The finding is announced on standard output, whereas the warnings and errors in the other
    // tests go to the error stream.
    EXPECT_EQ(capture.out(), "[12, 0] Home Coach: determined opponent 4 type = 7\n");
    EXPECT_EQ(d.world.playerTypeId(RIGHT, 4), 7);
    EXPECT_EQ(d.world.playerTypeId(LEFT, 4), 0);
    std::vector<int> right(8, 0);
    // Number 4, left out while its type was hidden, is counted again under its new type, and the
    // total is back at 11.
    right[0] = 10;
    right[7] = 1;
    EXPECT_EQ(d.world.typeCounts(RIGHT), right);
}

TEST(GlobalWorldModelTest, CoachOnTheRightReadsTheLeftTeamAsOpponents)
{
    setPlayerTypes(1);  // one type: the first analysis step decides
    WorldDriver d;
    // The reverse of the usual set-up: the left team is now the one to be analysed, and a hidden
    // type on the right belongs to a teammate.
    d.world.setOurSide(RIGHT);
    d.world.changePlayerType(LEFT, 6, -1);
    d.world.changePlayerType(RIGHT, 6, -1);  // our own: not analysed

    Scene scene;
    scene.players = {player("Away", 6, -10, 0), player("Home", 6, 10, 0)};
    d.referee("play_on", GameTime(20, 0));
    for (long cycle = 20; cycle <= 22; ++cycle) {
        d.see(scene, GameTime(cycle, 0));
    }
    EXPECT_EQ(d.world.playerTypeId(LEFT, 6), 0);
    EXPECT_EQ(d.world.playerTypeId(RIGHT, 6), -1);
    // With one type the counts have one element, and all eleven players are in it once number 6
    // has been determined.
    EXPECT_EQ(d.world.typeCounts(LEFT), std::vector<int>{11});
}

TEST(GlobalWorldModelTest, PrintWritesTimeBallAndPlayers)
{
    WorldDriver d;
    Scene scene;
    scene.bx = 1.5;
    scene.by = -2;
    scene.bvx = 0.25;
    scene.players = {player("Home", 1, -50, 0.5), player("Away", 9, 3, 4, "45 k t")};
    scene.players[1].vx = -0.5;
    // Angles are printed within -180 to 180, so 190 appears as -170. The last number is the
    // direction of the face, body plus neck: 190 + 30 = 220, printed as -140.
    scene.players[1].body = 190;
    scene.players[1].neck = 30;
    d.see(scene, GameTime(0, 0));
    // A second view at stopped time raises the arm and tackle counts to 2, so the output shows
    // counts that differ from a plain flag.
    d.see(scene, GameTime(0, 1));

    std::ostringstream os;
    d.world.print(os);
    EXPECT_EQ(os.str(),
              "coach world [0, 1]\n"
              "Ball: (1.5, -2) (0.25, 0)\n"
              "Player (l 1 g) (-50, 0.5) (0, 0) 0 0\n"
              "Player (r 9) (3, 4) (-0.5, 0) -170 -140 arm:cycle=2dir=45 kicked tackle=2\n");
}

// Cards and fouls of the global view (protocol 14 on) stay with each player
// in the world model, view after view.
TEST(GlobalWorldModelTest, CardsAndFoulsAreKeptPerPlayer)
{
    // The opening bracket of the message is closed by the last bracket of each view below. With a
    // one-digit cycle this part takes 58 characters and fits the 64-byte buffer; a longer head
    // would be cut off by snprintf.
    const std::string head = "(see_global %d ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)";
    const char* const views[] = {
        " ((p \"A\" 2) 1 0 0 0 0 0 f y) ((p \"B\" 3) 2 0 0 0 0 0 t r))",
        " ((p \"A\" 2) 1 0 0 0 0 0 y) ((p \"B\" 3) 2 0 0 0 0 0 r))",
    };
    pelk::GlobalVisualSensor sensor;
    GlobalWorldModel world;
    for (int cycle = 1; cycle <= 2; ++cycle) {
        char text[64];
        std::snprintf(text, sizeof(text), head.c_str(), cycle);
        const std::string message = text + std::string(views[cycle - 1]);
        // Keeps the world's messages out of the test output; the first view is at cycle 1 and so
        // does not directly follow the initial time -1.
        OutputCapture capture;
        // The sensor must have parsed the message before the world takes its content over.
        sensor.parse(message.c_str(), 19.0, GameTime(cycle, 0));
        world.updateAfterSeeGlobal(sensor, GameTime(cycle, 0));
        ASSERT_EQ(world.players().size(), 2u);
        const pelk::SeenPlayer& a = *world.playersLeft().at(0);
        const pelk::SeenPlayer& b = *world.playersRight().at(0);
        EXPECT_TRUE(a.hasYellowCard());
        EXPECT_FALSE(a.hasRedCard());
        // A foul is not remembered: the f token is in the first view only, and the flag is gone
        // with the second. The cards are sent again in both views. For the other player the t
        // token is a tackle and must not be read as a foul.
        EXPECT_EQ(a.isFoulCharged(), cycle == 1);
        EXPECT_TRUE(b.hasRedCard());
        EXPECT_FALSE(b.isFoulCharged());
    }
}
