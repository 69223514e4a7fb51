#include "pelk/common/game_mode.h"

#include <climits>
#include <cstdlib>
#include <unordered_map>
#include <utility>

namespace pelk {

namespace {

using ModeAndSide = std::pair<PlayMode, SideId>;

// The referee's play-mode texts. Built once, on first use, and shared by all
// GameMode objects. Goal texts carry the score and are handled apart.
const std::unordered_map<std::string, ModeAndSide>& playModeTable()
{
    static const std::unordered_map<std::string, ModeAndSide> table = {
        {"before_kick_off", {BeforeKickOff, NEUTRAL}},
        {"time_over", {TimeOver, NEUTRAL}},
        {"play_on", {PlayOn, NEUTRAL}},
        {"kick_off_l", {KickOff, LEFT}},
        {"kick_off_r", {KickOff, RIGHT}},
        {"kick_in_l", {KickIn, LEFT}},
        {"kick_in_r", {KickIn, RIGHT}},
        {"free_kick_l", {FreeKick, LEFT}},
        {"free_kick_r", {FreeKick, RIGHT}},
        {"corner_kick_l", {CornerKick, LEFT}},
        {"corner_kick_r", {CornerKick, RIGHT}},
        {"goal_kick_l", {GoalKick, LEFT}},
        {"goal_kick_r", {GoalKick, RIGHT}},
        {"drop_ball", {PlayOn, NEUTRAL}},
        {"offside_l", {Offside, LEFT}},
        {"offside_r", {Offside, RIGHT}},
        {"back_pass_l", {BackPass, LEFT}},
        {"back_pass_r", {BackPass, RIGHT}},
        {"free_kick_fault_l", {FreeKickFault, LEFT}},
        {"free_kick_fault_r", {FreeKickFault, RIGHT}},
        {"catch_fault_l", {CatchFault, LEFT}},
        {"catch_fault_r", {CatchFault, RIGHT}},
        {"indirect_free_kick_l", {IndirectFreeKick, LEFT}},
        {"indirect_free_kick_r", {IndirectFreeKick, RIGHT}},
        {"penalty_setup_l", {PenaltySetup, LEFT}},
        {"penalty_setup_r", {PenaltySetup, RIGHT}},
        {"penalty_ready_l", {PenaltyReady, LEFT}},
        {"penalty_ready_r", {PenaltyReady, RIGHT}},
        {"penalty_taken_l", {PenaltyTaken, LEFT}},
        {"penalty_taken_r", {PenaltyTaken, RIGHT}},
        {"penalty_miss_l", {PenaltyMiss, LEFT}},
        {"penalty_miss_r", {PenaltyMiss, RIGHT}},
        {"penalty_score_l", {PenaltyScore, LEFT}},
        {"penalty_score_r", {PenaltyScore, RIGHT}},
        {"half_time", {HalfTime, NEUTRAL}},
        {"time_extended", {TimeExtended, NEUTRAL}},
        {"time_up_without_a_team", {TimeOver, NEUTRAL}},
        {"time_up", {TimeOver, NEUTRAL}},
        // A foul gives the free kick to the other team.
        {"foul_l", {FreeKick, RIGHT}},
        {"foul_r", {FreeKick, LEFT}},
        {"goalie_catch_ball_l", {GoalieCatchBall, LEFT}},
        {"goalie_catch_ball_r", {GoalieCatchBall, RIGHT}},
        {"penalty_onfield_l", {PenaltyOnfield, LEFT}},
        {"penalty_onfield_r", {PenaltyOnfield, RIGHT}},
        {"penalty_foul_l", {PenaltyFoul, LEFT}},
        {"penalty_foul_r", {PenaltyFoul, RIGHT}},
        {"penalty_winner_l", {TimeOver, NEUTRAL}},
        {"penalty_winner_r", {TimeOver, NEUTRAL}},
        {"penalty_draw", {TimeOver, NEUTRAL}},
        {"foul_charge_l", {FoulCharge, LEFT}},
        {"foul_charge_r", {FoulCharge, RIGHT}},
        {"foul_push_l", {FoulPush, LEFT}},
        {"foul_push_r", {FoulPush, RIGHT}},
        {"illegal_defense_l", {IllegalDefense, LEFT}},
        {"illegal_defense_r", {IllegalDefense, RIGHT}},
    };
    return table;
}

// The score announced in a goal text: the number from the eighth character
// on, as atoi reads it (blanks, sign, digits; 0 when there are none), kept
// within the range of int.
int goalScore(const char* number)
{
    const long value = std::strtol(number, nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// The goal texts are "goal_l_N" and "goal_r_N". The six-character texts
// "goal_l" and "goal_r" count as a goal of that side that leaves the score as
// it was.
ModeAndSide parseGoal(const std::string& text, int& score_left, int& score_right)
{
    if (text.size() < 6) {
        return {PlayModeMax, NEUTRAL};
    }
    const bool left = text.compare(0, 6, "goal_l") == 0;
    const bool right = !left && text.compare(0, 6, "goal_r") == 0;
    if (!left && !right) {
        return {PlayModeMax, NEUTRAL};
    }
    if (text.size() >= 7) {
        const int score = goalScore(text.c_str() + 7);
        (left ? score_left : score_right) = score;
    }
    return {AfterGoal, left ? LEFT : RIGHT};
}

// The printed names, indexed by PlayMode; null where a mode has none.
const char* printedName(PlayMode type)
{
    static const char* const names[] = {
        " before_kick_off",     // BeforeKickOff
        " game_over",           // TimeOver
        " play_on",             // PlayOn
        " kick_off",            // KickOff
        " kick_in",             // KickIn
        " free_kick",           // FreeKick
        " corner_kick",         // CornerKick
        " goal_kick",           // GoalKick
        "goal_?",               // AfterGoal
        " offside",             // Offside
        nullptr,                // ReservedMode10
        " half_time",           // HalfTime
        nullptr,                // ReservedMode12
        nullptr,                // ReservedMode13
        " foul_charge",         // FoulCharge
        " foul_push",           // FoulPush
        " illegal_defense",     // IllegalDefense
        nullptr,                // ReservedMode17
        " back_pass",           // BackPass
        " free_kick_fault",     // FreeKickFault
        " catch_fault",         // CatchFault
        " indirect_free_kick",  // IndirectFreeKick
        " penalty_setup_",      // PenaltySetup
        " penalty_ready",       // PenaltyReady
        "penalty_taken",        // PenaltyTaken
        "penalty_miss",         // PenaltyMiss
        "penalty_score",        // PenaltyScore
        "penalty_onfield_l",    // PenaltyOnfield
        "penalty_foul_l",       // PenaltyFoul
        " goalie_catch",        // GoalieCatchBall
        " time_extend",         // TimeExtended
    };
    const int index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(sizeof(names) / sizeof(names[0]))) {
        return nullptr;
    }
    return names[index];
}

}  // namespace

bool GameMode::update(const std::string& text, const GameTime& current)
{
    ModeAndSide parsed{PlayModeMax, NEUTRAL};
    const auto& table = playModeTable();
    const auto it = table.find(text);
    if (it != table.end()) {
        parsed = it->second;
    } else {
        // Updates the score at once when the text is a goal.
        parsed = parseGoal(text, M_score_left, M_score_right);
    }

    if (parsed.first == PlayModeMax) {
        return false;
    }

    // A goalie's catch and the free kick that follows are announced in the
    // same instant; the mode stays the catch for that instant.
    const bool catch_then_free_kick = M_type == GoalieCatchBall
        && parsed.first == FreeKick
        && parsed.second == M_side
        && M_time == current;
    if (!catch_then_free_kick) {
        M_type = parsed.first;
        M_side = parsed.second;
    }
    M_time = current;
    return true;
}

bool GameMode::isServerCycleStoppedMode() const
{
    switch (M_type) {
    case BeforeKickOff:
    case AfterGoal:
    case Offside:
    case BackPass:
    case FreeKickFault:
    case CatchFault:
    case FoulCharge:
    case FoulPush:
    case IllegalDefense:
        return true;
    default:
        return false;
    }
}

bool GameMode::isPenaltyKickMode() const
{
    return PenaltySetup <= M_type && M_type <= PenaltyFoul;
}

bool GameMode::isOurSetPlay(SideId our_side) const
{
    switch (M_type) {
    case KickOff:
    case KickIn:
    case FreeKick:
    case CornerKick:
    case GoalKick:
    case IndirectFreeKick:
    case GoalieCatchBall:
        return M_side == our_side;
    case Offside:
    case BackPass:
    case FreeKickFault:
    case CatchFault:
    case FoulCharge:
    case FoulPush:
    case IllegalDefense:
        // The side named is the offender.
        return M_side != our_side;
    default:
        return false;
    }
}

int GameMode::sidedModeCode() const
{
    // Code for the left side; 0 in the second column means one code for all
    // sides. The code 16 is unused.
    static const int codes[][2] = {
        {1, 0},    // BeforeKickOff
        {2, 0},    // TimeOver
        {3, 0},    // PlayOn
        {4, 5},    // KickOff
        {6, 7},    // KickIn
        {8, 9},    // FreeKick
        {10, 11},  // CornerKick
        {12, 13},  // GoalKick
        {14, 15},  // AfterGoal
        {17, 18},  // Offside
        {19, 20},  // ReservedMode10
        {21, 0},   // HalfTime
        {22, 0},   // ReservedMode12
        {23, 0},   // ReservedMode13
        {24, 25},  // ReservedMode14
        {26, 27},  // ReservedMode15
        {28, 29},  // ReservedMode16
        {30, 31},  // ReservedMode17
        {32, 33},  // BackPass
        {34, 35},  // FreeKickFault
        {36, 37},  // CatchFault
        {38, 39},  // IndirectFreeKick
        {40, 41},  // PenaltySetup
        {42, 43},  // PenaltyReady
        {44, 45},  // PenaltyTaken
        {46, 47},  // PenaltyMiss
        {48, 49},  // PenaltyScore
    };
    const int index = static_cast<int>(M_type);
    if (index < 0 || index >= static_cast<int>(sizeof(codes) / sizeof(codes[0]))) {
        return 50;
    }
    if (codes[index][1] == 0 || M_side == LEFT) {
        return codes[index][0];
    }
    return codes[index][1];
}

std::ostream& GameMode::print(std::ostream& os) const
{
    os << '[' << M_time.cycle << ", " << M_time.stopped << ']';
    const char* name = printedName(M_type);
    os << (name != nullptr ? name : " Unexpected playmode");

    const int side = static_cast<int>(M_side);
    if (side == 0) {
        os << " Neutral";
    } else if (side > 0) {
        os << " Left";
    } else if (side == -1) {
        os << " Right";
    } else {
        os << " Unknown Side";
    }
    return os << std::endl;
}

}  // namespace pelk
