/*
 * Lets a test compare stored parameters with the raw text of a message without going through the
 * parsing code being tested. traceMessages takes the server's messages from a recording, and
 * namedPairs or positionalValues cuts one into text values. A name from the message, or from a
 * positional order list, leads findRow to a table row; the row's accessor fetches the stored value
 * and valueMatches compares it with the text. The tables are function-local statics, built on
 * first use and then shared as const. Names join the parts, so an order list must spell a
 * parameter as its table does.
 */
#ifndef TESTS_PARAM_PARAM_TEST_SUPPORT_H
#define TESTS_PARAM_PARAM_TEST_SUPPORT_H

// Helpers shared by the parameter-set tests: the expected parameter tables
// (names, kinds and defaults, with the accessor that must return each one),
// an independent reader of the message forms, and the comparison of a stored
// value with the text it was read from.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "pelk/param/player_param.h"
#include "pelk/param/player_type.h"
#include "pelk/param/server_param.h"
#include "pelk/trace/trace_reader.h"

namespace pelk_test {

// The kind decides how valueMatches reads the text and which alternative of Value it expects:
// double for Real, int for Int, bool for both Bool and Switch, and std::string for Text. A new
// kind needs a case there and a value maker that fills the matching alternative.
enum class Kind { Real, Int, Bool, Switch, Text };

using Value = std::variant<double, int, bool, std::string>;

// The value makers insist on the accessor's exact return type, so a table row
// does not compile when an accessor returns another type than the parameter's.
template <typename T>
Value real(T v)
{
    // T is deduced from the argument, so nothing is converted before this check.
    // real(p.halfTime()) gives T = int and stops the build, where a plain double parameter would
    // quietly accept the int.
    static_assert(std::is_same_v<T, double>, "not a double accessor");
    // Naming the alternative leaves no choice to the variant's converting constructor. It is the
    // same alternative that std::get<double> asks for in valueMatches.
    return Value(std::in_place_type<double>, v);
}
// Serves the Int rows. As a template it sees the accessor's own type; with a plain int parameter,
// integer(p.goalWidth()) would compile and cut 14.02 down to 14.
template <typename T>
Value integer(T v)
{
    // Other integer types are refused too: an accessor returning long or unsigned does not pass as
    // int.
    static_assert(std::is_same_v<T, int>, "not an int accessor");
    return Value(std::in_place_type<int>, v);
}
// Serves the Bool and the Switch rows, which differ in kind but are both stored as bool.
template <typename T>
Value boolean(T v)
{
    // Numbers and pointers convert to bool implicitly, so without this check an int accessor
    // returning 128 would be accepted and compared as true.
    static_assert(std::is_same_v<T, bool>, "not a bool accessor");
    return Value(std::in_place_type<bool>, v);
}
// Not a template like its neighbours: it takes whatever converts to std::string, so accessors may
// return the string by value or by reference. The Value keeps its own copy and does not change
// when the parameter set is parsed again.
inline Value text(const std::string& v) { return Value(std::in_place_type<std::string>, v); }

// One expected parameter of the set P, which is ServerParam or PlayerParam here. The kind, the
// default text and the value maker used in get have to agree: a Real row whose accessor is wrapped
// in integer() compiles, but std::get throws when valueMatches reads it.
template <typename P>
struct ParamRow {
    // The key exactly as the named message form spells it. findRow compares it character by
    // character, so case and underscores count.
    std::string name;
    Kind kind;
    // Written the way a message would write the value, so that valueMatches can check a default
    // with the same code as a received value. A Switch default is therefore "off" and a Real one
    // "0.0125", each kept as text.
    std::string default_text;
    // Takes the parameter set as an argument and captures nothing, so one shared table works for
    // whichever instance a test passes in. The value is fetched at the moment of the call, which
    // lets a test build the table first and parse afterwards.
    std::function<Value(const P&)> get;
};

// Whether the stored value equals the value written as text in a message
// (numbers as the server writes them, bools as 0/1 or a word, strings with or
// without their double quotes).
inline ::testing::AssertionResult valueMatches(Kind kind, const Value& value, const std::string& written)
{
    const char* begin = written.c_str();
    // strtod and strtol set this to the first character they did not use. The numeric cases need
    // it to tell a fully read number from one followed by other text.
    char* end = nullptr;
    switch (kind) {
    case Kind::Real: {
        const double expected = std::strtod(begin, &end);
        // Trailing text such as the parenthesis in "0.3)" leaves end on a character other than the
        // terminator. The empty string needs its own test: strtod returns 0 for it and leaves end
        // on the terminator, so "" would otherwise pass as a written zero.
        if (written.empty() || *end != '\0') {
            // The wording sets an unreadable expectation apart from a wrong stored value: here the
            // text handed in is at fault, and the parameter set has not been looked at yet.
            return ::testing::AssertionFailure() << "test cannot read real [" << written << "]";
        }
        const double got = std::get<double>(value);
        // The tolerance is absolute up to magnitude 1 and relative above it. For 0.006 it is
        // 1e-12; for 130600.0 it is 1e-12 * 130600, about 1.3e-7. A stored NaN fails, because a
        // comparison with NaN is false.
        if (std::fabs(got - expected) <= 1e-12 * std::max(1.0, std::fabs(expected))) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "stored " << got << ", written " << written;
    }
    case Kind::Int: {
        // Base 10 is given outright, so a leading zero does not switch to octal: "010" is read as
        // 10.
        const long expected = std::strtol(begin, &end, 10);
        // A real written where an int is expected is refused, not cut: for "3.0" strtol stops at
        // the point, and end is then not at the terminator. The empty string is tested for the
        // same reason as in the Real case.
        if (written.empty() || *end != '\0') {
            return ::testing::AssertionFailure() << "test cannot read int [" << written << "]";
        }
        const int got = std::get<int>(value);
        // The stored int is widened to long for this comparison. The written number is not
        // narrowed to int first, so it cannot be made to fit by losing digits.
        if (got == expected) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "stored " << got << ", written " << written;
    }
    case Kind::Bool:
    // Both kinds share one reading, so either may be written as a digit, as true or false, or as
    // on or off. A Switch row with the default "off" therefore also matches a message that sends
    // 0.
    case Kind::Switch: {
        bool expected = false;
        if (written == "1" || written == "true" || written == "on") {
            // Only the exact lower-case words count. Text such as "True" or "2" goes to the
            // failure in the second branch and is not silently taken as false, which would match a
            // parameter that is off.
            expected = true;
        } else if (!(written == "0" || written == "false" || written == "off")) {
            return ::testing::AssertionFailure() << "test cannot read bool [" << written << "]";
        }
        const bool got = std::get<bool>(value);
        if (got == expected) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "stored " << got << ", written " << written;
    }
    case Kind::Text: {
        std::string expected = written;
        // One surrounding pair of quotes is removed, so the quoted text from a message and the
        // bare default_text of a row compare alike. The size test keeps a lone quote character
        // from counting as both ends of a pair.
        if (expected.size() >= 2 && expected.front() == '"' && expected.back() == '"') {
            // For "./" with its quotes the size is 4, so two characters are taken from index 1,
            // giving the bare ./ again. A quoted empty string has size 2 and becomes empty.
            expected = expected.substr(1, expected.size() - 2);
        }
        const std::string& got = std::get<std::string>(value);
        if (got == expected) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "stored [" << got << "], written " << written;
    }
    }
    // Reached only when kind holds none of the enumerators, since each case above returns. The
    // switch has no default label, so a compiler that warns about unhandled enumerators can point
    // here when a Kind is added.
    return ::testing::AssertionFailure() << "unknown kind";
}

// Searches from the front and returns the first row of that name. The pointer leads into the
// caller's vector and is good only while that vector stays alive and unchanged, which holds for
// the static tables below. The result is null for an unknown name, and also for the blank entries
// of the positional order, so callers skip those and test the pointer before using it.
template <typename P>
const ParamRow<P>* findRow(const std::vector<ParamRow<P>>& rows, const std::string& name)
{
    // Bound by reference on purpose: the address of row is returned, and the address of a loop
    // copy would dangle.
    for (const ParamRow<P>& row : rows) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

// The 206 server parameters in registration order.
inline const std::vector<ParamRow<pelk::ServerParam>>& serverParamRows()
{
    using P = pelk::ServerParam;
    // Built once, on the first call, and the same vector from then on. Each row repeats its
    // parameter in three places, the name, the default and the accessor, and the value maker
    // checks only the accessor's type. An accessor of the right type but for another parameter
    // would compile, and a test notices it only when the two parameters hold different values. The
    // rows are looked up by name, so their order does not affect findRow.
    static const std::vector<ParamRow<P>> rows = {
        {"goal_width", Kind::Real, "14.02", [](const P& p) { return real(p.goalWidth()); }},
        {"inertia_moment", Kind::Real, "5.0", [](const P& p) { return real(p.inertiaMoment()); }},
        {"player_size", Kind::Real, "0.3", [](const P& p) { return real(p.playerSize()); }},
        {"player_decay", Kind::Real, "0.4", [](const P& p) { return real(p.playerDecay()); }},
        {"player_rand", Kind::Real, "0.05", [](const P& p) { return real(p.playerRand()); }},
        {"player_weight", Kind::Real, "60.0", [](const P& p) { return real(p.playerWeight()); }},
        {"player_speed_max", Kind::Real, "1.2", [](const P& p) { return real(p.playerSpeedMax()); }},
        {"player_accel_max", Kind::Real, "1.0", [](const P& p) { return real(p.playerAccelMax()); }},
        {"stamina_max", Kind::Real, "4000.0", [](const P& p) { return real(p.staminaMax()); }},
        {"stamina_inc_max", Kind::Real, "45.0", [](const P& p) { return real(p.staminaIncMax()); }},
        {"recover_init", Kind::Real, "1.0", [](const P& p) { return real(p.recoverInit()); }},
        {"recover_dec_thr", Kind::Real, "0.3", [](const P& p) { return real(p.recoverDecThr()); }},
        {"recover_min", Kind::Real, "0.5", [](const P& p) { return real(p.recoverMin()); }},
        {"recover_dec", Kind::Real, "0.002", [](const P& p) { return real(p.recoverDec()); }},
        {"effort_init", Kind::Real, "1.0", [](const P& p) { return real(p.effortInit()); }},
        {"effort_dec_thr", Kind::Real, "0.3", [](const P& p) { return real(p.effortDecThr()); }},
        {"effort_min", Kind::Real, "0.6", [](const P& p) { return real(p.effortMin()); }},
        {"effort_dec", Kind::Real, "0.005", [](const P& p) { return real(p.effortDec()); }},
        {"effort_inc_thr", Kind::Real, "0.6", [](const P& p) { return real(p.effortIncThr()); }},
        {"effort_inc", Kind::Real, "0.01", [](const P& p) { return real(p.effortInc()); }},
        {"kick_rand", Kind::Real, "0.0", [](const P& p) { return real(p.kickRand()); }},
        {"team_actuator_noise", Kind::Bool, "false", [](const P& p) { return boolean(p.teamActuatorNoise()); }},
        {"prand_factor_l", Kind::Real, "1.0", [](const P& p) { return real(p.prandFactorL()); }},
        {"prand_factor_r", Kind::Real, "1.0", [](const P& p) { return real(p.prandFactorR()); }},
        {"kick_rand_factor_l", Kind::Real, "1.0", [](const P& p) { return real(p.kickRandFactorL()); }},
        {"kick_rand_factor_r", Kind::Real, "1.0", [](const P& p) { return real(p.kickRandFactorR()); }},
        {"ball_size", Kind::Real, "0.085", [](const P& p) { return real(p.ballSize()); }},
        {"ball_decay", Kind::Real, "0.94", [](const P& p) { return real(p.ballDecay()); }},
        {"ball_rand", Kind::Real, "0.05", [](const P& p) { return real(p.ballRand()); }},
        {"ball_weight", Kind::Real, "0.2", [](const P& p) { return real(p.ballWeight()); }},
        {"ball_speed_max", Kind::Real, "2.7", [](const P& p) { return real(p.ballSpeedMax()); }},
        {"ball_accel_max", Kind::Real, "2.7", [](const P& p) { return real(p.ballAccelMax()); }},
        {"dash_power_rate", Kind::Real, "0.006", [](const P& p) { return real(p.dashPowerRate()); }},
        {"kick_power_rate", Kind::Real, "0.027", [](const P& p) { return real(p.kickPowerRate()); }},
        {"kickable_margin", Kind::Real, "0.7", [](const P& p) { return real(p.kickableMargin()); }},
        {"control_radius", Kind::Real, "2.0", [](const P& p) { return real(p.controlRadius()); }},
        {"maxpower", Kind::Real, "100.0", [](const P& p) { return real(p.maxpower()); }},
        {"minpower", Kind::Real, "-100.0", [](const P& p) { return real(p.minpower()); }},
        {"maxmoment", Kind::Real, "180.0", [](const P& p) { return real(p.maxmoment()); }},
        {"minmoment", Kind::Real, "-180.0", [](const P& p) { return real(p.minmoment()); }},
        {"maxneckmoment", Kind::Real, "180.0", [](const P& p) { return real(p.maxneckmoment()); }},
        {"minneckmoment", Kind::Real, "-180.0", [](const P& p) { return real(p.minneckmoment()); }},
        {"maxneckang", Kind::Real, "90.0", [](const P& p) { return real(p.maxneckang()); }},
        {"minneckang", Kind::Real, "-90.0", [](const P& p) { return real(p.minneckang()); }},
        {"visible_angle", Kind::Real, "90.0", [](const P& p) { return real(p.visibleAngle()); }},
        {"visible_distance", Kind::Real, "3.0", [](const P& p) { return real(p.visibleDistance()); }},
        {"wind_dir", Kind::Real, "0.0", [](const P& p) { return real(p.windDir()); }},
        {"wind_force", Kind::Real, "0.0", [](const P& p) { return real(p.windForce()); }},
        {"wind_ang", Kind::Real, "0.0", [](const P& p) { return real(p.windAng()); }},
        {"wind_rand", Kind::Real, "0.0", [](const P& p) { return real(p.windRand()); }},
        {"catchable_area_l", Kind::Real, "2.0", [](const P& p) { return real(p.catchableAreaL()); }},
        {"catchable_area_w", Kind::Real, "1.0", [](const P& p) { return real(p.catchableAreaW()); }},
        {"catch_probability", Kind::Real, "1.0", [](const P& p) { return real(p.catchProbability()); }},
        {"goalie_max_moves", Kind::Int, "2", [](const P& p) { return integer(p.goalieMaxMoves()); }},
        {"ckick_margin", Kind::Real, "1.0", [](const P& p) { return real(p.ckickMargin()); }},
        {"offside_active_area_size", Kind::Real, "2.5", [](const P& p) { return real(p.offsideActiveAreaSize()); }},
        {"wind_none", Kind::Switch, "off", [](const P& p) { return boolean(p.windNone()); }},
        {"wind_random", Kind::Switch, "off", [](const P& p) { return boolean(p.windRandom()); }},
        {"say_coach_cnt_max", Kind::Int, "128", [](const P& p) { return integer(p.sayCoachCntMax()); }},
        {"say_coach_msg_size", Kind::Int, "128", [](const P& p) { return integer(p.sayCoachMsgSize()); }},
        {"clang_win_size", Kind::Int, "300", [](const P& p) { return integer(p.clangWinSize()); }},
        {"clang_define_win", Kind::Int, "1", [](const P& p) { return integer(p.clangDefineWin()); }},
        {"clang_meta_win", Kind::Int, "1", [](const P& p) { return integer(p.clangMetaWin()); }},
        {"clang_advice_win", Kind::Int, "1", [](const P& p) { return integer(p.clangAdviceWin()); }},
        {"clang_info_win", Kind::Int, "1", [](const P& p) { return integer(p.clangInfoWin()); }},
        {"clang_mess_delay", Kind::Int, "50", [](const P& p) { return integer(p.clangMessDelay()); }},
        {"clang_mess_per_cycle", Kind::Int, "1", [](const P& p) { return integer(p.clangMessPerCycle()); }},
        {"half_time", Kind::Int, "300", [](const P& p) { return integer(p.halfTime()); }},
        {"simulator_step", Kind::Int, "100", [](const P& p) { return integer(p.simulatorStep()); }},
        {"send_step", Kind::Int, "150", [](const P& p) { return integer(p.sendStep()); }},
        {"recv_step", Kind::Int, "10", [](const P& p) { return integer(p.recvStep()); }},
        {"sense_body_step", Kind::Int, "100", [](const P& p) { return integer(p.senseBodyStep()); }},
        {"say_msg_size", Kind::Int, "10", [](const P& p) { return integer(p.sayMsgSize()); }},
        {"hear_max", Kind::Int, "1", [](const P& p) { return integer(p.hearMax()); }},
        {"hear_inc", Kind::Int, "1", [](const P& p) { return integer(p.hearInc()); }},
        {"hear_decay", Kind::Int, "1", [](const P& p) { return integer(p.hearDecay()); }},
        {"catch_ban_cycle", Kind::Int, "5", [](const P& p) { return integer(p.catchBanCycle()); }},
        {"slow_down_factor", Kind::Int, "1", [](const P& p) { return integer(p.slowDownFactor()); }},
        {"use_offside", Kind::Bool, "true", [](const P& p) { return boolean(p.useOffside()); }},
        {"forbid_kick_off_offside", Kind::Bool, "true", [](const P& p) { return boolean(p.forbidKickOffOffside()); }},
        {"offside_kick_margin", Kind::Real, "9.15", [](const P& p) { return real(p.offsideKickMargin()); }},
        {"audio_cut_dist", Kind::Real, "50.0", [](const P& p) { return real(p.audioCutDist()); }},
        {"quantize_step", Kind::Real, "0.1", [](const P& p) { return real(p.quantizeStep()); }},
        {"quantize_step_l", Kind::Real, "0.01", [](const P& p) { return real(p.quantizeStepL()); }},
        {"coach", Kind::Switch, "off", [](const P& p) { return boolean(p.coach()); }},
        {"coach_w_referee", Kind::Switch, "off", [](const P& p) { return boolean(p.coachWReferee()); }},
        {"old_coach_hear", Kind::Switch, "off", [](const P& p) { return boolean(p.oldCoachHear()); }},
        {"slowness_on_top_for_left_team", Kind::Real, "1.0", [](const P& p) { return real(p.slownessOnTopForLeftTeam()); }},
        {"slowness_on_top_for_right_team", Kind::Real, "1.0", [](const P& p) { return real(p.slownessOnTopForRightTeam()); }},
        {"start_goal_l", Kind::Int, "0", [](const P& p) { return integer(p.startGoalL()); }},
        {"start_goal_r", Kind::Int, "0", [](const P& p) { return integer(p.startGoalR()); }},
        {"fullstate_l", Kind::Bool, "false", [](const P& p) { return boolean(p.fullstateL()); }},
        {"fullstate_r", Kind::Bool, "false", [](const P& p) { return boolean(p.fullstateR()); }},
        {"drop_ball_time", Kind::Int, "200", [](const P& p) { return integer(p.dropBallTime()); }},
        {"synch_mode", Kind::Bool, "false", [](const P& p) { return boolean(p.synchMode()); }},
        {"synch_offset", Kind::Int, "60", [](const P& p) { return integer(p.synchOffset()); }},
        {"synch_micro_sleep", Kind::Int, "1", [](const P& p) { return integer(p.synchMicroSleep()); }},
        {"point_to_ban", Kind::Int, "5", [](const P& p) { return integer(p.pointToBan()); }},
        {"point_to_duration", Kind::Int, "20", [](const P& p) { return integer(p.pointToDuration()); }},
        {"port", Kind::Int, "6000", [](const P& p) { return integer(p.port()); }},
        {"coach_port", Kind::Int, "6001", [](const P& p) { return integer(p.coachPort()); }},
        {"olcoach_port", Kind::Int, "6002", [](const P& p) { return integer(p.olcoachPort()); }},
        {"verbose", Kind::Bool, "false", [](const P& p) { return boolean(p.verbose()); }},
        {"send_vi_step", Kind::Int, "100", [](const P& p) { return integer(p.sendViStep()); }},
        {"replay", Kind::Text, "", [](const P& p) { return text(p.replay()); }},
        {"landmark_file", Kind::Text, "~/.rcssserver-landmark.xml", [](const P& p) { return text(p.landmarkFile()); }},
        {"send_comms", Kind::Bool, "false", [](const P& p) { return boolean(p.sendComms()); }},
        {"text_logging", Kind::Bool, "true", [](const P& p) { return boolean(p.textLogging()); }},
        {"game_logging", Kind::Bool, "true", [](const P& p) { return boolean(p.gameLogging()); }},
        {"game_log_version", Kind::Int, "3", [](const P& p) { return integer(p.gameLogVersion()); }},
        {"text_log_dir", Kind::Text, "./", [](const P& p) { return text(p.textLogDir()); }},
        {"game_log_dir", Kind::Text, "./", [](const P& p) { return text(p.gameLogDir()); }},
        {"text_log_fixed_name", Kind::Text, "rcssserver", [](const P& p) { return text(p.textLogFixedName()); }},
        {"game_log_fixed_name", Kind::Text, "rcssserver", [](const P& p) { return text(p.gameLogFixedName()); }},
        {"text_log_fixed", Kind::Bool, "false", [](const P& p) { return boolean(p.textLogFixed()); }},
        {"game_log_fixed", Kind::Bool, "false", [](const P& p) { return boolean(p.gameLogFixed()); }},
        {"text_log_dated", Kind::Bool, "true", [](const P& p) { return boolean(p.textLogDated()); }},
        {"game_log_dated", Kind::Bool, "true", [](const P& p) { return boolean(p.gameLogDated()); }},
        {"log_date_format", Kind::Text, "%Y%m%d%H%M-", [](const P& p) { return text(p.logDateFormat()); }},
        {"log_times", Kind::Bool, "false", [](const P& p) { return boolean(p.logTimes()); }},
        {"record_messages", Kind::Bool, "false", [](const P& p) { return boolean(p.recordMessages()); }},
        {"text_log_compression", Kind::Int, "0", [](const P& p) { return integer(p.textLogCompression()); }},
        {"game_log_compression", Kind::Int, "0", [](const P& p) { return integer(p.gameLogCompression()); }},
        {"profile", Kind::Bool, "false", [](const P& p) { return boolean(p.profile()); }},
        {"tackle_dist", Kind::Real, "2.0", [](const P& p) { return real(p.tackleDist()); }},
        {"tackle_back_dist", Kind::Real, "0.5", [](const P& p) { return real(p.tackleBackDist()); }},
        {"tackle_width", Kind::Real, "1.0", [](const P& p) { return real(p.tackleWidth()); }},
        {"tackle_exponent", Kind::Real, "6.0", [](const P& p) { return real(p.tackleExponent()); }},
        {"tackle_cycles", Kind::Int, "10", [](const P& p) { return integer(p.tackleCycles()); }},
        {"tackle_power_rate", Kind::Real, "0.027", [](const P& p) { return real(p.tacklePowerRate()); }},
        {"freeform_wait_period", Kind::Int, "600", [](const P& p) { return integer(p.freeformWaitPeriod()); }},
        {"freeform_send_period", Kind::Int, "20", [](const P& p) { return integer(p.freeformSendPeriod()); }},
        {"free_kick_faults", Kind::Bool, "true", [](const P& p) { return boolean(p.freeKickFaults()); }},
        {"back_passes", Kind::Bool, "true", [](const P& p) { return boolean(p.backPasses()); }},
        {"proper_goal_kicks", Kind::Bool, "false", [](const P& p) { return boolean(p.properGoalKicks()); }},
        {"stopped_ball_vel", Kind::Real, "0.01", [](const P& p) { return real(p.stoppedBallVel()); }},
        {"max_goal_kicks", Kind::Int, "3", [](const P& p) { return integer(p.maxGoalKicks()); }},
        {"clang_del_win", Kind::Int, "1", [](const P& p) { return integer(p.clangDelWin()); }},
        {"clang_rule_win", Kind::Int, "1", [](const P& p) { return integer(p.clangRuleWin()); }},
        {"auto_mode", Kind::Bool, "false", [](const P& p) { return boolean(p.autoMode()); }},
        {"kick_off_wait", Kind::Int, "100", [](const P& p) { return integer(p.kickOffWait()); }},
        {"connect_wait", Kind::Int, "300", [](const P& p) { return integer(p.connectWait()); }},
        {"game_over_wait", Kind::Int, "100", [](const P& p) { return integer(p.gameOverWait()); }},
        {"team_l_start", Kind::Text, "", [](const P& p) { return text(p.teamLStart()); }},
        {"team_r_start", Kind::Text, "", [](const P& p) { return text(p.teamRStart()); }},
        {"keepaway", Kind::Bool, "false", [](const P& p) { return boolean(p.keepaway()); }},
        {"keepaway_length", Kind::Real, "20.0", [](const P& p) { return real(p.keepawayLength()); }},
        {"keepaway_width", Kind::Real, "20.0", [](const P& p) { return real(p.keepawayWidth()); }},
        {"keepaway_logging", Kind::Bool, "true", [](const P& p) { return boolean(p.keepawayLogging()); }},
        {"keepaway_log_dir", Kind::Text, "./", [](const P& p) { return text(p.keepawayLogDir()); }},
        {"keepaway_log_fixed_name", Kind::Text, "rcssserver", [](const P& p) { return text(p.keepawayLogFixedName()); }},
        {"keepaway_log_fixed", Kind::Bool, "false", [](const P& p) { return boolean(p.keepawayLogFixed()); }},
        {"keepaway_log_dated", Kind::Bool, "true", [](const P& p) { return boolean(p.keepawayLogDated()); }},
        {"keepaway_start", Kind::Int, "-1", [](const P& p) { return integer(p.keepawayStart()); }},
        {"nr_normal_halfs", Kind::Int, "2", [](const P& p) { return integer(p.nrNormalHalfs()); }},
        {"nr_extra_halfs", Kind::Int, "2", [](const P& p) { return integer(p.nrExtraHalfs()); }},
        {"penalty_shoot_outs", Kind::Bool, "true", [](const P& p) { return boolean(p.penaltyShootOuts()); }},
        {"pen_before_setup_wait", Kind::Int, "30", [](const P& p) { return integer(p.penBeforeSetupWait()); }},
        {"pen_setup_wait", Kind::Int, "100", [](const P& p) { return integer(p.penSetupWait()); }},
        {"pen_ready_wait", Kind::Int, "50", [](const P& p) { return integer(p.penReadyWait()); }},
        {"pen_taken_wait", Kind::Int, "200", [](const P& p) { return integer(p.penTakenWait()); }},
        {"pen_nr_kicks", Kind::Int, "5", [](const P& p) { return integer(p.penNrKicks()); }},
        {"pen_max_extra_kicks", Kind::Int, "10", [](const P& p) { return integer(p.penMaxExtraKicks()); }},
        {"pen_dist_x", Kind::Real, "42.5", [](const P& p) { return real(p.penDistX()); }},
        {"pen_random_winner", Kind::Bool, "false", [](const P& p) { return boolean(p.penRandomWinner()); }},
        {"pen_max_goalie_dist_x", Kind::Real, "14.0", [](const P& p) { return real(p.penMaxGoalieDistX()); }},
        {"pen_allow_mult_kicks", Kind::Bool, "true", [](const P& p) { return boolean(p.penAllowMultKicks()); }},
        {"pen_coach_moves_players", Kind::Bool, "true", [](const P& p) { return boolean(p.penCoachMovesPlayers()); }},
        {"module_dir", Kind::Text, "", [](const P& p) { return text(p.moduleDir()); }},
        {"ball_stuck_area", Kind::Real, "3.0", [](const P& p) { return real(p.ballStuckArea()); }},
        {"coach_msg_file", Kind::Text, "", [](const P& p) { return text(p.coachMsgFile()); }},
        {"max_tackle_power", Kind::Real, "100.0", [](const P& p) { return real(p.maxTacklePower()); }},
        {"max_back_tackle_power", Kind::Real, "50.0", [](const P& p) { return real(p.maxBackTacklePower()); }},
        {"player_speed_max_min", Kind::Real, "0.8", [](const P& p) { return real(p.playerSpeedMaxMin()); }},
        {"extra_stamina", Kind::Real, "0.0", [](const P& p) { return real(p.extraStamina()); }},
        {"synch_see_offset", Kind::Int, "30", [](const P& p) { return integer(p.synchSeeOffset()); }},
        {"extra_half_time", Kind::Int, "100", [](const P& p) { return integer(p.extraHalfTime()); }},
        {"stamina_capacity", Kind::Real, "130600.0", [](const P& p) { return real(p.staminaCapacity()); }},
        {"max_dash_angle", Kind::Real, "0.0", [](const P& p) { return real(p.maxDashAngle()); }},
        {"min_dash_angle", Kind::Real, "0.0", [](const P& p) { return real(p.minDashAngle()); }},
        {"dash_angle_step", Kind::Real, "180.0", [](const P& p) { return real(p.dashAngleStep()); }},
        {"side_dash_rate", Kind::Real, "0.25", [](const P& p) { return real(p.sideDashRate()); }},
        {"back_dash_rate", Kind::Real, "0.5", [](const P& p) { return real(p.backDashRate()); }},
        {"max_dash_power", Kind::Real, "100.0", [](const P& p) { return real(p.maxDashPower()); }},
        {"min_dash_power", Kind::Real, "-100.0", [](const P& p) { return real(p.minDashPower()); }},
        {"max_monitors", Kind::Int, "-1", [](const P& p) { return integer(p.maxMonitors()); }},
        {"min_catch_probability", Kind::Real, "0.0", [](const P& p) { return real(p.minCatchProbability()); }},
        {"reliable_catch_area_l", Kind::Real, "0.0", [](const P& p) { return real(p.reliableCatchAreaL()); }},
        // Sent from protocol 14 on.
        {"dist_noise_rate", Kind::Real, "0.0125", [](const P& p) { return real(p.distNoiseRate()); }},
        {"fixed_teamname_l", Kind::Text, "", [](const P& p) { return text(p.fixedTeamnameL()); }},
        {"fixed_teamname_r", Kind::Text, "", [](const P& p) { return text(p.fixedTeamnameR()); }},
        {"focus_dist_noise_rate", Kind::Real, "0.0125", [](const P& p) { return real(p.focusDistNoiseRate()); }},
        {"foul_cycles", Kind::Int, "5", [](const P& p) { return integer(p.foulCycles()); }},
        {"foul_detect_probability", Kind::Real, "0.5", [](const P& p) { return real(p.foulDetectProbability()); }},
        {"foul_exponent", Kind::Real, "10.0", [](const P& p) { return real(p.foulExponent()); }},
        {"golden_goal", Kind::Bool, "false", [](const P& p) { return boolean(p.goldenGoal()); }},
        {"illegal_defense_dist_x", Kind::Real, "16.5", [](const P& p) { return real(p.illegalDefenseDistX()); }},
        {"illegal_defense_duration", Kind::Int, "20", [](const P& p) { return integer(p.illegalDefenseDuration()); }},
        {"illegal_defense_number", Kind::Int, "0", [](const P& p) { return integer(p.illegalDefenseNumber()); }},
        {"illegal_defense_width", Kind::Real, "40.32", [](const P& p) { return real(p.illegalDefenseWidth()); }},
        {"land_dist_noise_rate", Kind::Real, "0.00125", [](const P& p) { return real(p.landDistNoiseRate()); }},
        {"land_focus_dist_noise_rate", Kind::Real, "0.00125", [](const P& p) { return real(p.landFocusDistNoiseRate()); }},
        {"max_catch_angle", Kind::Real, "90.0", [](const P& p) { return real(p.maxCatchAngle()); }},
        {"min_catch_angle", Kind::Real, "-90.0", [](const P& p) { return real(p.minCatchAngle()); }},
        {"red_card_probability", Kind::Real, "0.0", [](const P& p) { return real(p.redCardProbability()); }},
        {"tackle_rand_factor", Kind::Real, "2.0", [](const P& p) { return real(p.tackleRandFactor()); }},
    };
    // Returned by reference, so the row pointers that findRow takes from it stay valid for the
    // rest of the test. A copy made by the caller would have its own rows and its own lifetime.
    return rows;
}

// The server parameters of the positional form, in message order; an empty
// name is a value that is read and dropped.
inline const std::vector<std::string>& serverParamPositionalOrder()
{
    // The index in this list is the index in the result of positionalValues. The groups add up to
    // 21 + 1 + 33 + 1 + 2 + 2 + 21 + 2 + 11 + 3 + 3 + 2 + 1 = 103 entries, ten of them blank. A
    // blank still takes up its place: the one after control_radius is the 37th value, and without
    // it maxpower, the 38th, and every entry after it would be compared with its neighbour's
    // value.
    static const std::vector<std::string> order = {
        // 21 reals
        "goal_width", "inertia_moment", "player_size", "player_decay", "player_rand", "player_weight",
        "player_speed_max", "player_accel_max", "stamina_max", "stamina_inc_max", "recover_init",
        "recover_dec_thr", "recover_min", "recover_dec", "effort_init", "effort_dec_thr", "effort_min",
        "effort_dec", "effort_inc_thr", "effort_inc", "kick_rand",
        "team_actuator_noise",
        // 33 reals
        "prand_factor_l", "prand_factor_r", "kick_rand_factor_l", "kick_rand_factor_r", "ball_size",
        "ball_decay", "ball_rand", "ball_weight", "ball_speed_max", "ball_accel_max", "dash_power_rate",
        "kick_power_rate", "kickable_margin", "control_radius", "", "maxpower", "minpower", "maxmoment",
        "minmoment", "maxneckmoment", "minneckmoment", "maxneckang", "minneckang", "visible_angle",
        "visible_distance", "wind_dir", "wind_force", "wind_ang", "wind_rand", "", "catchable_area_l",
        "catchable_area_w", "catch_probability",
        "goalie_max_moves",
        "ckick_margin", "offside_active_area_size",
        "wind_none", "wind_random",
        // 21 ints
        "say_coach_cnt_max", "say_coach_msg_size", "clang_win_size", "clang_define_win", "clang_meta_win",
        "clang_advice_win", "clang_info_win", "clang_mess_delay", "clang_mess_per_cycle", "half_time",
        "simulator_step", "send_step", "recv_step", "sense_body_step", "", "say_msg_size", "hear_max",
        "hear_inc", "hear_decay", "catch_ban_cycle", "slow_down_factor",
        "use_offside", "forbid_kick_off_offside",
        // 11 reals
        "offside_kick_margin", "audio_cut_dist", "quantize_step", "quantize_step_l", "", "", "", "", "", "",
        "",
        "coach", "coach_w_referee", "old_coach_hear",
        "send_vi_step", "start_goal_l", "start_goal_r",
        "fullstate_l", "fullstate_r",
        "drop_ball_time",
    };
    // A test compares this list's size with the number of values in the message before walking
    // both, so adding or removing an entry changes the message length it accepts.
    return order;
}

// The 29 player parameters in registration order.
inline const std::vector<ParamRow<pelk::PlayerParam>>& playerParamRows()
{
    using P = pelk::PlayerParam;
    // The order of the rows is not that of the positional message: allow_mult_default_type is
    // fourth here and does not occur there at all. 24 rows come before the protocol 14 group,
    // which is the number of pairs the message test expects in a version 13 player_param. As in
    // the server table, a row ties name, default and accessor together, and only the accessor's
    // type is checked by the compiler.
    static const std::vector<ParamRow<P>> rows = {
        {"player_types", Kind::Int, "7", [](const P& p) { return integer(p.playerTypes()); }},
        {"subs_max", Kind::Int, "3", [](const P& p) { return integer(p.subsMax()); }},
        {"pt_max", Kind::Int, "3", [](const P& p) { return integer(p.ptMax()); }},
        {"allow_mult_default_type", Kind::Bool, "false", [](const P& p) { return boolean(p.allowMultDefaultType()); }},
        {"player_speed_max_delta_min", Kind::Real, "0.0", [](const P& p) { return real(p.playerSpeedMaxDeltaMin()); }},
        {"player_speed_max_delta_max", Kind::Real, "0.0", [](const P& p) { return real(p.playerSpeedMaxDeltaMax()); }},
        {"stamina_inc_max_delta_factor", Kind::Real, "0.0", [](const P& p) { return real(p.staminaIncMaxDeltaFactor()); }},
        {"player_decay_delta_min", Kind::Real, "0.0", [](const P& p) { return real(p.playerDecayDeltaMin()); }},
        {"player_decay_delta_max", Kind::Real, "0.0", [](const P& p) { return real(p.playerDecayDeltaMax()); }},
        {"inertia_moment_delta_factor", Kind::Real, "25.0", [](const P& p) { return real(p.inertiaMomentDeltaFactor()); }},
        {"dash_power_rate_delta_min", Kind::Real, "0.0", [](const P& p) { return real(p.dashPowerRateDeltaMin()); }},
        {"dash_power_rate_delta_max", Kind::Real, "0.0", [](const P& p) { return real(p.dashPowerRateDeltaMax()); }},
        {"player_size_delta_factor", Kind::Real, "-100.0", [](const P& p) { return real(p.playerSizeDeltaFactor()); }},
        {"kickable_margin_delta_min", Kind::Real, "0.0", [](const P& p) { return real(p.kickableMarginDeltaMin()); }},
        {"kickable_margin_delta_max", Kind::Real, "0.2", [](const P& p) { return real(p.kickableMarginDeltaMax()); }},
        {"kick_rand_delta_factor", Kind::Real, "0.5", [](const P& p) { return real(p.kickRandDeltaFactor()); }},
        {"extra_stamina_delta_min", Kind::Real, "0.0", [](const P& p) { return real(p.extraStaminaDeltaMin()); }},
        {"extra_stamina_delta_max", Kind::Real, "100.0", [](const P& p) { return real(p.extraStaminaDeltaMax()); }},
        {"effort_max_delta_factor", Kind::Real, "-0.002", [](const P& p) { return real(p.effortMaxDeltaFactor()); }},
        {"effort_min_delta_factor", Kind::Real, "-0.002", [](const P& p) { return real(p.effortMinDeltaFactor()); }},
        {"random_seed", Kind::Int, "-1", [](const P& p) { return integer(p.randomSeed()); }},
        {"new_dash_power_rate_delta_min", Kind::Real, "0.0", [](const P& p) { return real(p.newDashPowerRateDeltaMin()); }},
        {"new_dash_power_rate_delta_max", Kind::Real, "0.002", [](const P& p) { return real(p.newDashPowerRateDeltaMax()); }},
        {"new_stamina_inc_max_delta_factor", Kind::Real, "-10000.0", [](const P& p) { return real(p.newStaminaIncMaxDeltaFactor()); }},
        // Sent from protocol 14 on.
        {"catchable_area_l_stretch_min", Kind::Real, "1.0", [](const P& p) { return real(p.catchableAreaLStretchMin()); }},
        {"catchable_area_l_stretch_max", Kind::Real, "1.3", [](const P& p) { return real(p.catchableAreaLStretchMax()); }},
        {"foul_detect_probability_delta_factor", Kind::Real, "0.0", [](const P& p) { return real(p.foulDetectProbabilityDeltaFactor()); }},
        {"kick_power_rate_delta_min", Kind::Real, "0.0", [](const P& p) { return real(p.kickPowerRateDeltaMin()); }},
        {"kick_power_rate_delta_max", Kind::Real, "0.0", [](const P& p) { return real(p.kickPowerRateDeltaMax()); }},
    };
    // The reference is to the one static table, so findRow can hand out pointers into it.
    return rows;
}

// The player parameters of the positional form, in message order.
inline const std::vector<std::string>& playerParamPositionalOrder()
{
    // Kept as a list of its own because the message skips parameters that the table has. Its
    // fourth value belongs to player_speed_max_delta_min, while the fourth row is
    // allow_mult_default_type. There are 19 entries and no blanks, so each value of the message
    // has a row to be checked against.
    static const std::vector<std::string> order = {
        "player_types", "subs_max", "pt_max", "player_speed_max_delta_min", "player_speed_max_delta_max",
        "stamina_inc_max_delta_factor", "player_decay_delta_min", "player_decay_delta_max",
        "inertia_moment_delta_factor", "dash_power_rate_delta_min", "dash_power_rate_delta_max",
        "player_size_delta_factor", "kickable_margin_delta_min", "kickable_margin_delta_max",
        "kick_rand_delta_factor", "extra_stamina_delta_min", "extra_stamina_delta_max",
        "effort_max_delta_factor", "effort_min_delta_factor",
    };
    // The ten rows of playerParamRows that are missing from this list are the ones a test can
    // expect to keep their defaults after a positional message.
    return order;
}

// The eleven abilities of a player type, in message order.
inline const std::vector<std::string>& playerTypeKeys()
{
    // The id is not among the keys. In a positional player_type message it comes first, so keys[i]
    // belongs to word i + 1: kick_rand, at index 7, is the ninth word when the id is counted.
    static const std::vector<std::string> keys = {
        "player_speed_max", "stamina_inc_max", "player_decay", "inertia_moment", "dash_power_rate", "player_size",
        "kickable_margin",  "kick_rand",       "extra_stamina", "effort_max",    "effort_min",
    };
    // The order matters to readers of the positional form. Readers of the named form use the list
    // only to visit each ability once.
    return keys;
}

// The eleven abilities of a type, by message key.
inline std::map<std::string, double> playerTypeAbilities(const pelk::PlayerType& t)
{
    // The keys must be spelled as in playerTypeKeys, since the tests look them up with at(), which
    // throws for a missing key. The map sorts by key, so the order of the entries here is free.
    // Its values are copies, which lets a test keep the result and compare it after the type has
    // been changed.
    return {
        {"player_speed_max", t.playerSpeedMax()}, {"stamina_inc_max", t.staminaIncMax()},
        {"player_decay", t.playerDecay()},         {"inertia_moment", t.inertiaMoment()},
        {"dash_power_rate", t.dashPowerRate()},    {"player_size", t.playerSize()},
        {"kickable_margin", t.kickableMargin()},   {"kick_rand", t.kickRand()},
        {"extra_stamina", t.extraStamina()},       {"effort_max", t.effortMax()},
        {"effort_min", t.effortMin()},
    };
}

// The (name value) pairs of a named message, read without the registry: a
// value runs to the next ')' unless it is a double-quoted string.
inline std::vector<std::pair<std::string, std::string>> namedPairs(const std::string& message)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    // Starting at index 1 passes over the parenthesis that opens the message itself. In
    // "(player_param (subs_max 3)(pt_max 3))" the first hit is at 14, before subs_max. A message
    // without inner parentheses gives npos, and so an empty result.
    std::string::size_type pos = message.find('(', 1);
    while (pos != std::string::npos) {
        // The first blank after the parenthesis ends the name. In the example above it is at 23.
        const std::string::size_type blank = message.find(' ', pos);
        // With no blank left there is no further name and value to split, so the pairs found so
        // far are returned.
        if (blank == std::string::npos) {
            break;
        }
        // The name lies strictly between the parenthesis and the blank: with pos 14 and blank 23
        // it has 23 - 14 - 1 = 8 characters, which is subs_max.
        const std::string name = message.substr(pos + 1, blank - pos - 1);
        std::string::size_type end;
        // A quoted value may itself contain a parenthesis, so the search for ')' would cut it
        // short. The character after the blank decides which of the two rules applies.
        if (message[blank + 1] == '"') {
            // The search starts at blank + 2 to pass the opening quote, and adding 1 puts end just
            // behind the closing one. Both quotes thus stay in the value, and valueMatches takes
            // them off. With the blank at 13 and ./ in quotes, the closing quote is at 17 and end
            // is 18.
            end = message.find('"', blank + 2) + 1;
        } else {
            // Here end is the parenthesis itself, which is not part of the value. If there is
            // none, the value takes the rest of the message and the loop ends.
            end = message.find(')', blank);
        }
        // Both branches leave end one past the last character of the value, so the same length
        // works for either. With blank 23 and end 25 it is 25 - 23 - 1 = 1 character, the 3. Pairs
        // are stored in message order, and a name that occurs twice is stored twice.
        pairs.emplace_back(name, message.substr(blank + 1, end - blank - 1));
        // Continuing from end, behind the value, keeps a parenthesis inside a quoted string from
        // being taken for the start of the next pair.
        pos = message.find('(', end);
    }
    return pairs;
}

// The values of a positional message: the words after the type word, with
// the closing parenthesis taken off the last one.
inline std::vector<std::string> positionalValues(const std::string& message)
{
    // The stream splits at white space, which is enough for this form: none of the names in the
    // two positional lists is a Text parameter, so no value needs quotes or contains a blank.
    std::istringstream is(message);
    std::vector<std::string> values;
    std::string word;
    is >> word;
    // The extraction before the loop has already taken the type word with its opening parenthesis,
    // so index 0 of the result is the first value. A run of several blanks separates two values
    // just as one does and adds no empty entry.
    while (is >> word) {
        values.push_back(word);
    }
    // The last word arrives as "200)" and has to become "200", or valueMatches would refuse it for
    // its trailing character. The two tests for empty come first because back() is undefined on an
    // empty vector or string. A message with only its type word reaches this point with no values.
    if (!values.empty() && !values.back().empty() && values.back().back() == ')') {
        // Removes a single character. If a blank stood before the closing parenthesis, that
        // parenthesis would be a word of its own and stay in the list as an empty value, making
        // the count one too high.
        values.back().pop_back();
    }
    return values;
}

// The messages of a fixture in the trace format, as the server sent them.
inline std::vector<std::string> traceMessages(const std::string& path)
{
    // Filled in the order of the recording. A test that replays a handshake depends on this,
    // because the default type has to be rebuilt from the server parameters before the player
    // types are added.
    std::vector<std::string> messages;
    pelk::TraceReader trace;
    trace.open(path);
    // next() moves to a record, and isServerMessage() and text() then speak of that record, so
    // both are asked before the next step. A recording that yields no records gives an empty list,
    // which a test notices by checking the number of messages.
    while (trace.next()) {
        // Records of other kinds are passed over, so an index in the result counts server messages
        // and not the records of the file.
        if (trace.isServerMessage()) {
            // The vector holds its own string for each message, so the texts outlive the reader,
            // which is destroyed when this function returns.
            messages.push_back(trace.text());
        }
    }
    return messages;
}

// The prefix is compared literally, so a caller that wants a whole type word includes the blank
// after it, as in "(player_type ". An empty prefix matches every text.
inline bool startsWith(const std::string& text, const std::string& prefix)
{
    // compare() cuts the range to the length of the text, so a text shorter than the prefix is
    // unequal and does not throw: "(server" does not start with "(server_param ". No temporary
    // substring is made.
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace pelk_test

#endif
