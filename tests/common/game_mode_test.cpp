/*
 * Checks GameMode from two sides. The first tests feed it referee texts through update() and look
 * at the resulting mode, side, time and score; a text it does not know must leave all of that
 * alone. The later tests mostly build a GameMode directly from a mode and a side to check what is
 * derived from them: the numeric code, whose set play it is, the stopped and penalty groups, and
 * the printed form. Table rows each get their own object, so they do not affect each other.
 */
#include "pelk/common/game_mode.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pelk::GameMode;
using pelk::GameTime;
using pelk::PlayMode;
using pelk::SideId;

// The side is the one GameMode should report, which is not always the letter the text ends in.
// foul_l names the team that fouled and gives a free kick to RIGHT, foul_charge_l keeps LEFT, and
// penalty_winner_l ends the game with NEUTRAL.
struct TextCase {
    const char* text;
    PlayMode type;
    SideId side;
};

// Every text the referee table knows, with its mode and side.
const std::vector<TextCase> kRefereeTexts = {
    {"before_kick_off", pelk::BeforeKickOff, pelk::NEUTRAL},
    {"time_over", pelk::TimeOver, pelk::NEUTRAL},
    {"play_on", pelk::PlayOn, pelk::NEUTRAL},
    {"kick_off_l", pelk::KickOff, pelk::LEFT},
    {"kick_off_r", pelk::KickOff, pelk::RIGHT},
    {"kick_in_l", pelk::KickIn, pelk::LEFT},
    {"kick_in_r", pelk::KickIn, pelk::RIGHT},
    {"free_kick_l", pelk::FreeKick, pelk::LEFT},
    {"free_kick_r", pelk::FreeKick, pelk::RIGHT},
    {"corner_kick_l", pelk::CornerKick, pelk::LEFT},
    {"corner_kick_r", pelk::CornerKick, pelk::RIGHT},
    {"goal_kick_l", pelk::GoalKick, pelk::LEFT},
    {"goal_kick_r", pelk::GoalKick, pelk::RIGHT},
    {"drop_ball", pelk::PlayOn, pelk::NEUTRAL},
    {"offside_l", pelk::Offside, pelk::LEFT},
    {"offside_r", pelk::Offside, pelk::RIGHT},
    {"back_pass_l", pelk::BackPass, pelk::LEFT},
    {"back_pass_r", pelk::BackPass, pelk::RIGHT},
    {"free_kick_fault_l", pelk::FreeKickFault, pelk::LEFT},
    {"free_kick_fault_r", pelk::FreeKickFault, pelk::RIGHT},
    {"catch_fault_l", pelk::CatchFault, pelk::LEFT},
    {"catch_fault_r", pelk::CatchFault, pelk::RIGHT},
    {"indirect_free_kick_l", pelk::IndirectFreeKick, pelk::LEFT},
    {"indirect_free_kick_r", pelk::IndirectFreeKick, pelk::RIGHT},
    {"penalty_setup_l", pelk::PenaltySetup, pelk::LEFT},
    {"penalty_setup_r", pelk::PenaltySetup, pelk::RIGHT},
    {"penalty_ready_l", pelk::PenaltyReady, pelk::LEFT},
    {"penalty_ready_r", pelk::PenaltyReady, pelk::RIGHT},
    {"penalty_taken_l", pelk::PenaltyTaken, pelk::LEFT},
    {"penalty_taken_r", pelk::PenaltyTaken, pelk::RIGHT},
    {"penalty_miss_l", pelk::PenaltyMiss, pelk::LEFT},
    {"penalty_miss_r", pelk::PenaltyMiss, pelk::RIGHT},
    {"penalty_score_l", pelk::PenaltyScore, pelk::LEFT},
    {"penalty_score_r", pelk::PenaltyScore, pelk::RIGHT},
    {"half_time", pelk::HalfTime, pelk::NEUTRAL},
    {"time_extended", pelk::TimeExtended, pelk::NEUTRAL},
    {"time_up_without_a_team", pelk::TimeOver, pelk::NEUTRAL},
    {"time_up", pelk::TimeOver, pelk::NEUTRAL},
    {"foul_l", pelk::FreeKick, pelk::RIGHT},
    {"foul_charge_l", pelk::FoulCharge, pelk::LEFT},
    {"foul_charge_r", pelk::FoulCharge, pelk::RIGHT},
    {"foul_push_l", pelk::FoulPush, pelk::LEFT},
    {"foul_push_r", pelk::FoulPush, pelk::RIGHT},
    {"illegal_defense_l", pelk::IllegalDefense, pelk::LEFT},
    {"illegal_defense_r", pelk::IllegalDefense, pelk::RIGHT},
    {"foul_r", pelk::FreeKick, pelk::LEFT},
    {"goalie_catch_ball_l", pelk::GoalieCatchBall, pelk::LEFT},
    {"goalie_catch_ball_r", pelk::GoalieCatchBall, pelk::RIGHT},
    {"penalty_onfield_l", pelk::PenaltyOnfield, pelk::LEFT},
    {"penalty_onfield_r", pelk::PenaltyOnfield, pelk::RIGHT},
    {"penalty_foul_l", pelk::PenaltyFoul, pelk::LEFT},
    {"penalty_foul_r", pelk::PenaltyFoul, pelk::RIGHT},
    {"penalty_winner_l", pelk::TimeOver, pelk::NEUTRAL},
    {"penalty_winner_r", pelk::TimeOver, pelk::NEUTRAL},
    {"penalty_draw", pelk::TimeOver, pelk::NEUTRAL},
};

TEST(GameModeTest, StartsBeforeKickOffWithoutTimeOrScore)
{
    const GameMode mode;
    EXPECT_EQ(mode.time(), GameTime(-1, 0));
    EXPECT_EQ(mode.type(), pelk::BeforeKickOff);
    EXPECT_EQ(mode.side(), pelk::NEUTRAL);
    EXPECT_EQ(mode.scoreLeft(), 0);
    EXPECT_EQ(mode.scoreRight(), 0);
    EXPECT_TRUE(mode.isServerCycleStoppedMode());
}

TEST(GameModeTest, RefereeTextsGiveTheirModeAndSide)
{
    // Pins the table's size, so a row dropped or added by accident is noticed; change the number
    // together with the table.
    ASSERT_EQ(kRefereeTexts.size(), 55u);
    for (const TextCase& c : kRefereeTexts) {
        SCOPED_TRACE(c.text);
        GameMode mode;
        EXPECT_TRUE(mode.update(c.text, GameTime(42, 3)));
        EXPECT_EQ(mode.type(), c.type);
        EXPECT_EQ(mode.side(), c.side);
        EXPECT_EQ(mode.time(), GameTime(42, 3));
        EXPECT_EQ(mode.scoreLeft(), 0);
        EXPECT_EQ(mode.scoreRight(), 0);
        // Several texts share one mode, so the two queries must follow the mode and not the text:
        // time_up and penalty_draw both count as time over, and drop_ball counts as play on.
        EXPECT_EQ(mode.isTimeOver(), c.type == pelk::TimeOver);
        EXPECT_EQ(mode.isPlayOn(), c.type == pelk::PlayOn);
    }
}

// The text is read by position: goal_l or goal_r takes six characters, the seventh is skipped
// whatever it is, and the number starts at the eighth. So goal_lx7 gives 7, goal_l_9abc stops at
// the letter and gives 9, and goal_r_abc gives 0. A number too big for int gives INT_MAX. Without
// a seventh character there is no number to read and the score stays.
TEST(GameModeTest, GoalTextsSetTheAnnouncedScore)
{
    struct Case {
        const char* text;
        SideId side;
        int left;
        int right;
    };
    // Each starts from a score of 2 : 5.
    const Case cases[] = {
        {"goal_l_3", pelk::LEFT, 3, 5},
        {"goal_r_12", pelk::RIGHT, 2, 12},
        {"goal_l_", pelk::LEFT, 0, 5},      // no number: 0
        {"goal_r_", pelk::RIGHT, 2, 0},
        {"goal_l_1", pelk::LEFT, 1, 5},     // replaced, never incremented
        {"goal_lx7", pelk::LEFT, 7, 5},     // the seventh character is skipped
        {"goal_r_ -4", pelk::RIGHT, 2, -4}, // blanks and sign as atoi reads them
        {"goal_l_9abc", pelk::LEFT, 9, 5},
        {"goal_r_abc", pelk::RIGHT, 2, 0},
        {"goal_l_99999999999", pelk::LEFT, INT_MAX, 5},
        // No seventh character: a goal for that side, the score as it was.
        {"goal_l", pelk::LEFT, 2, 5},
        {"goal_r", pelk::RIGHT, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GameMode mode;
        // Builds the score 2 : 5 and then leaves AfterGoal through a kick-off, so the AfterGoal
        // checked below can only come from the text under test.
        ASSERT_TRUE(mode.update("goal_l_2", GameTime(10, 0)));
        ASSERT_TRUE(mode.update("goal_r_5", GameTime(20, 0)));
        ASSERT_TRUE(mode.update("kick_off_l", GameTime(20, 1)));

        EXPECT_TRUE(mode.update(c.text, GameTime(30, 0)));
        EXPECT_EQ(mode.type(), pelk::AfterGoal);
        EXPECT_EQ(mode.side(), c.side);
        EXPECT_EQ(mode.time(), GameTime(30, 0));
        EXPECT_EQ(mode.scoreLeft(), c.left);
        EXPECT_EQ(mode.scoreRight(), c.right);
    }
}

TEST(GameModeTest, TableTextsStartingLikeGoalsKeepTheScore)
{
    GameMode mode;
    ASSERT_TRUE(mode.update("goal_l_4", GameTime(1, 0)));
    ASSERT_TRUE(mode.update("goal_r_6", GameTime(2, 0)));

    // goal_kick_l and goalie_catch_ball_r share their first letters with the goal texts but have
    // no l or r in the place of the side, so they must be taken as table texts and leave 4 : 6
    // alone.
    EXPECT_TRUE(mode.update("goal_kick_l", GameTime(3, 0)));
    EXPECT_EQ(mode.type(), pelk::GoalKick);
    EXPECT_TRUE(mode.update("goalie_catch_ball_r", GameTime(4, 0)));
    EXPECT_EQ(mode.type(), pelk::GoalieCatchBall);
    EXPECT_EQ(mode.scoreLeft(), 4);
    EXPECT_EQ(mode.scoreRight(), 6);
}

TEST(GameModeTest, UnknownTextsChangeNothing)
{
    // Table texts match only as a whole and with exact case. time_up_without starts with a known
    // text and is itself the start of another, yet is rejected, and a blank before or after
    // play_on is enough to miss. goal_ and goal_x_3 fail because the side letter is absent or is
    // not l or r.
    const char* texts[] = {
        "", "PLAY_ON", "play_on ", " play_on", "kick_off", "foul", "goal", "goal_", "goal_x_3",
        "goalie", "drop_ball_l", "time_up_without", "penalty_winner", "free_kick_n",
        "goaL_l_3",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        GameMode mode;
        // Mode, side, time and both scores first get values other than their defaults, so a reset
        // to the defaults would show up as well as a wrong update.
        ASSERT_TRUE(mode.update("goal_l_1", GameTime(5, 0)));
        ASSERT_TRUE(mode.update("goal_r_2", GameTime(6, 0)));
        ASSERT_TRUE(mode.update("kick_in_r", GameTime(7, 2)));

        EXPECT_FALSE(mode.update(text, GameTime(8, 0)));
        EXPECT_EQ(mode.type(), pelk::KickIn);
        EXPECT_EQ(mode.side(), pelk::RIGHT);
        EXPECT_EQ(mode.time(), GameTime(7, 2));
        EXPECT_EQ(mode.scoreLeft(), 1);
        EXPECT_EQ(mode.scoreRight(), 2);
    }
}

// A free kick does not replace a goalie catch when it has the same side and exactly the same time,
// so the catch stays visible. All of these have to hold: a cycle later, a stopped step later, the
// other side or another mode each replace the catch.
TEST(GameModeTest, GoalieCatchOutlastsItsFreeKickOfTheSameInstant)
{
    struct Case {
        const char* first;
        GameTime first_time;
        const char* second;
        GameTime second_time;
        PlayMode type;
        SideId side;
    };
    const Case cases[] = {
        {"goalie_catch_ball_l", {100, 0}, "free_kick_l", {100, 0}, pelk::GoalieCatchBall, pelk::LEFT},
        {"goalie_catch_ball_r", {100, 2}, "free_kick_r", {100, 2}, pelk::GoalieCatchBall, pelk::RIGHT},
        // A foul of the other team gives the same free kick.
        {"goalie_catch_ball_l", {100, 0}, "foul_r", {100, 0}, pelk::GoalieCatchBall, pelk::LEFT},
        {"goalie_catch_ball_l", {100, 0}, "free_kick_l", {101, 0}, pelk::FreeKick, pelk::LEFT},
        {"goalie_catch_ball_l", {100, 0}, "free_kick_l", {100, 1}, pelk::FreeKick, pelk::LEFT},
        {"goalie_catch_ball_l", {100, 0}, "free_kick_r", {100, 0}, pelk::FreeKick, pelk::RIGHT},
        {"goalie_catch_ball_l", {100, 0}, "kick_in_l", {100, 0}, pelk::KickIn, pelk::LEFT},
        {"goalie_catch_ball_l", {100, 0}, "indirect_free_kick_l", {100, 0}, pelk::IndirectFreeKick,
         pelk::LEFT},
        {"free_kick_l", {100, 0}, "free_kick_r", {100, 0}, pelk::FreeKick, pelk::RIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        GameMode mode;
        ASSERT_TRUE(mode.update(c.first, c.first_time));
        // update() returns true even when the catch is kept, because the text itself was
        // recognised.
        EXPECT_TRUE(mode.update(c.second, c.second_time));
        EXPECT_EQ(mode.type(), c.type);
        EXPECT_EQ(mode.side(), c.side);
        EXPECT_EQ(mode.time(), c.second_time);
    }
}

TEST(GameModeTest, SidedCodes)
{
    struct Case {
        PlayMode type;
        SideId side;
        int code;
    };
    // Modes with a side take two neighbouring codes, left first: free kick has 8 and 9. NEUTRAL
    // counts as right, so a neutral free kick is 9 as well. Modes without a side, such as HalfTime
    // with 21, give the same code for either. The modes listed after PenaltyScore all fall on 50.
    const Case cases[] = {
        {pelk::BeforeKickOff, pelk::NEUTRAL, 1}, {pelk::BeforeKickOff, pelk::LEFT, 1},
        {pelk::TimeOver, pelk::RIGHT, 2},        {pelk::PlayOn, pelk::NEUTRAL, 3},
        {pelk::KickOff, pelk::LEFT, 4},          {pelk::KickOff, pelk::RIGHT, 5},
        {pelk::FreeKick, pelk::LEFT, 8},         {pelk::FreeKick, pelk::RIGHT, 9},
        {pelk::FreeKick, pelk::NEUTRAL, 9},      {pelk::CornerKick, pelk::LEFT, 10},
        {pelk::GoalKick, pelk::RIGHT, 13},       {pelk::AfterGoal, pelk::LEFT, 14},
        {pelk::AfterGoal, pelk::RIGHT, 15},      {pelk::Offside, pelk::LEFT, 17},
        {pelk::Offside, pelk::NEUTRAL, 18},      {pelk::ReservedMode10, pelk::RIGHT, 20},
        {pelk::HalfTime, pelk::LEFT, 21},        {pelk::HalfTime, pelk::RIGHT, 21},
        {pelk::ReservedMode12, pelk::RIGHT, 22}, {pelk::ReservedMode13, pelk::LEFT, 23},
        {pelk::ReservedMode14, pelk::LEFT, 24},  {pelk::ReservedMode17, pelk::RIGHT, 31},
        {pelk::BackPass, pelk::LEFT, 32},        {pelk::CatchFault, pelk::RIGHT, 37},
        {pelk::IndirectFreeKick, pelk::LEFT, 38}, {pelk::PenaltySetup, pelk::RIGHT, 41},
        {pelk::PenaltyScore, pelk::RIGHT, 49},   {pelk::PenaltyOnfield, pelk::LEFT, 50},
        {pelk::PenaltyFoul, pelk::RIGHT, 50},    {pelk::GoalieCatchBall, pelk::LEFT, 50},
        {pelk::GoalieCatchBall, pelk::RIGHT, 50}, {pelk::TimeExtended, pelk::NEUTRAL, 50},
        {pelk::PlayModeMax, pelk::LEFT, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.type << " side " << c.side);
        EXPECT_EQ(GameMode(c.type, c.side).sidedModeCode(), c.code);
    }
}

TEST(GameModeTest, SidedCodesTellEveryModeAndSideApart)
{
    // Up to PenaltyScore, different (mode, side) pairs never share a code,
    // except that the modes of no side have one code; 16 is never used.
    std::set<int> seen;
    // Casting a counter relies on the modes being consecutive numbers from BeforeKickOff to
    // PenaltyScore; the loop ends there because later modes share code 50.
    for (int t = pelk::BeforeKickOff; t <= pelk::PenaltyScore; ++t) {
        const int left = GameMode(static_cast<PlayMode>(t), pelk::LEFT).sidedModeCode();
        const int right = GameMode(static_cast<PlayMode>(t), pelk::RIGHT).sidedModeCode();
        const int neutral = GameMode(static_cast<PlayMode>(t), pelk::NEUTRAL).sidedModeCode();
        SCOPED_TRACE(::testing::Message() << "mode " << t);
        EXPECT_EQ(neutral, right);
        // insert().second is false when the code is already in the set, so this fails on a clash
        // with an earlier mode.
        EXPECT_TRUE(seen.insert(left).second);
        // A mode without a side gives equal codes, and inserting the second would be reported as a
        // clash.
        if (right != left) {
            EXPECT_TRUE(seen.insert(right).second);
        }
        EXPECT_NE(left, 16);
        EXPECT_NE(right, 16);
        EXPECT_LT(right, 50);
    }
}

TEST(GameModeTest, SetPlaysBelongToTheKickerOrToTheOffendersOpponent)
{
    struct Case {
        PlayMode type;
        SideId side;
        SideId ours;
        bool expected;
    };
    // For offside, back pass, free kick fault and catch fault the mode's side is the team at
    // fault, so the set play is ours when that side is the opponent's. For kicks and goalie
    // catches the side is the team that has the ball, so the two must be equal. Equal sides alone
    // are not enough: play on with both NEUTRAL, after goal and penalty setup give false.
    const Case cases[] = {
        {pelk::Offside, pelk::RIGHT, pelk::LEFT, true},
        {pelk::Offside, pelk::LEFT, pelk::LEFT, false},
        {pelk::BackPass, pelk::LEFT, pelk::RIGHT, true},
        {pelk::FreeKickFault, pelk::LEFT, pelk::LEFT, false},
        {pelk::CatchFault, pelk::LEFT, pelk::RIGHT, true},
        {pelk::KickOff, pelk::LEFT, pelk::LEFT, true},
        {pelk::KickOff, pelk::RIGHT, pelk::LEFT, false},
        {pelk::KickIn, pelk::RIGHT, pelk::RIGHT, true},
        {pelk::FreeKick, pelk::LEFT, pelk::RIGHT, false},
        {pelk::CornerKick, pelk::LEFT, pelk::LEFT, true},
        {pelk::GoalKick, pelk::RIGHT, pelk::RIGHT, true},
        {pelk::IndirectFreeKick, pelk::RIGHT, pelk::RIGHT, true},
        {pelk::GoalieCatchBall, pelk::RIGHT, pelk::RIGHT, true},
        {pelk::GoalieCatchBall, pelk::RIGHT, pelk::LEFT, false},
        {pelk::PlayOn, pelk::NEUTRAL, pelk::NEUTRAL, false},
        {pelk::AfterGoal, pelk::LEFT, pelk::LEFT, false},
        {pelk::AfterGoal, pelk::LEFT, pelk::RIGHT, false},
        {pelk::PenaltySetup, pelk::LEFT, pelk::LEFT, false},
        {pelk::BeforeKickOff, pelk::NEUTRAL, pelk::LEFT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.type << " side " << c.side << " ours "
                                          << c.ours);
        EXPECT_EQ(GameMode(c.type, c.side).isOurSetPlay(c.ours), c.expected);
    }
}

TEST(GameModeTest, StoppedClockAndPenaltyModes)
{
    const std::set<int> stopped = {pelk::BeforeKickOff, pelk::AfterGoal,     pelk::Offside,
                                   pelk::BackPass,      pelk::FreeKickFault, pelk::CatchFault,
                                   pelk::FoulCharge,    pelk::FoulPush,      pelk::IllegalDefense};
    // Runs through every value up to and including PlayModeMax, so modes not listed above are
    // checked to be false as well as the listed ones to be true.
    for (int t = 0; t <= pelk::PlayModeMax; ++t) {
        SCOPED_TRACE(::testing::Message() << "mode " << t);
        const GameMode mode(static_cast<PlayMode>(t), pelk::LEFT);
        EXPECT_EQ(mode.isServerCycleStoppedMode(), stopped.count(t) == 1);
        // The range is written as bare numbers, so it also pins the enum's values: a mode inserted
        // before 22 would shift the penalty modes and fail here.
        EXPECT_EQ(mode.isPenaltyKickMode(), t >= 22 && t <= 28);
    }
}

TEST(GameModeTest, PrintWritesTimeModeAndSide)
{
    struct Case {
        PlayMode type;
        // Held as int because one row uses -2, which is none of the three sides 1 (Left), 0
        // (Neutral) and -1 (Right), to reach the Unknown Side text.
        int side;
        GameTime time;
        const char* expected;
    };
    // The whole output is compared, so spacing and the final newline are part of the format:
    // free_kick follows the bracket after a blank, while goal_? and penalty_taken follow it
    // directly. The words are not always the referee's, as TimeOver prints game_over.
    const Case cases[] = {
        {pelk::BeforeKickOff, 0, {-1, 0}, "[-1, 0] before_kick_off Neutral\n"},
        {pelk::TimeOver, 0, {6000, 0}, "[6000, 0] game_over Neutral\n"},
        {pelk::PlayOn, 0, {1, 0}, "[1, 0] play_on Neutral\n"},
        {pelk::FreeKick, -1, {5, 2}, "[5, 2] free_kick Right\n"},
        {pelk::AfterGoal, 1, {12, 3}, "[12, 3]goal_? Left\n"},
        {pelk::Offside, 1, {7, 1}, "[7, 1] offside Left\n"},
        {pelk::HalfTime, 0, {3000, 0}, "[3000, 0] half_time Neutral\n"},
        {pelk::IndirectFreeKick, -1, {9, 0}, "[9, 0] indirect_free_kick Right\n"},
        {pelk::PenaltySetup, -1, {9, 0}, "[9, 0] penalty_setup_ Right\n"},
        {pelk::PenaltyTaken, 1, {9, 0}, "[9, 0]penalty_taken Left\n"},
        {pelk::PenaltyOnfield, -1, {9, 0}, "[9, 0]penalty_onfield_l Right\n"},
        {pelk::PenaltyFoul, -1, {9, 0}, "[9, 0]penalty_foul_l Right\n"},
        {pelk::GoalieCatchBall, 1, {9, 0}, "[9, 0] goalie_catch Left\n"},
        {pelk::TimeExtended, 0, {9, 0}, "[9, 0] time_extend Neutral\n"},
        {pelk::ReservedMode10, 1, {9, 0}, "[9, 0] Unexpected playmode Left\n"},
        {pelk::ReservedMode17, 0, {9, 0}, "[9, 0] Unexpected playmode Neutral\n"},
        {pelk::PlayModeMax, 0, {9, 0}, "[9, 0] Unexpected playmode Neutral\n"},
        {pelk::KickIn, -2, {9, 0}, "[9, 0] kick_in Unknown Side\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const GameMode mode(c.type, static_cast<SideId>(c.side), c.time);
        std::ostringstream os;
        // The address comparison checks that print() returns the very stream it was given, so
        // calls can be chained.
        EXPECT_EQ(&mode.print(os), &os);
        EXPECT_EQ(os.str(), c.expected);
    }
}

// Joins update() and print(): foul_l is stored as a free kick for the right, and the output must
// show that mode and side instead of the text received.
TEST(GameModeTest, PrintShowsWhatUpdateTookIn)
{
    GameMode mode;
    ASSERT_TRUE(mode.update("foul_l", GameTime(77, 1)));
    std::ostringstream os;
    mode.print(os);
    EXPECT_EQ(os.str(), "[77, 1] free_kick Right\n");
}

}  // namespace
