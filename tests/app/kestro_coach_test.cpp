// The team's coach in-process against the fake server: the initial player
// type assignment and the type table it prints, the choice among close types,
// substitutions and their limits, the logo upload and the announcement of the
// opponents' player types.
//
// The assignment happens at most once per process and the player types are
// process-wide, so every TEST relies on running in a process of its own (as
// ctest runs them).

#include "kestro_coach.h"
#include "team_logo.h"

#include "pelk/coach/coach_agent.h"
#include "pelk/coach/team_graphic.h"
#include "pelk/param/player_param.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"
#include "pelk/trace/trace_reader.h"

#include "param/param_test_support.h"
#include "support/agent_harness.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using pelk::GameTime;
using pelk::PlayerType;

namespace {

using pelk_test::OutputCapture;
using pelk_test::seeGlobal;
using pelk_test::Texts;

// The coach with its own steps within reach.
class TestCoach : public KestroCoach {
public:
    using KestroCoach::announceOpponentTypes;
    using KestroCoach::assignInitialTypes;
    using KestroCoach::chooseType;
    using KestroCoach::substitute;
    using KestroCoach::substituteCount;
    using KestroCoach::teamGraphic;
    using KestroCoach::uploadTeamGraphic;

    // Stands for a conclusion of the type analyser about one player.
    void setPlayerType(pelk::SideId side, int unum, int type) { mutableWorld().changePlayerType(side, unum, type); }
};

class CoachTest : public pelk_test::AgentFixture<TestCoach> {
protected:
    // One decision: the messages and a "(think)" as one burst; returns what
    // the coach sent before its "(done)".
    Texts decide(Texts messages)
    {
        messages.push_back("(think)");
        burst(messages);
        Texts texts;
        while (auto text = server.receiveText(2000)) {
            if (*text == "(done)") {
                return texts;
            }
            texts.push_back(*text);
        }
        ADD_FAILURE() << "no (done) after the think";
        return texts;
    }

    // Registers on the left and runs the start-up messages, leaving the
    // clock at [0, 1].
    void registerWith(const Texts& startup)
    {
        Texts first = {"(init l ok)"};
        first.insert(first.end(), startup.begin(), startup.end());
        first.push_back(seeGlobal(0));
        burst(first);
        EXPECT_EQ(sent(), Texts{"(eye on)"});
        ASSERT_EQ(coach.currentTime(), GameTime(0, 1));
    }
};

// A type message carrying only the given abilities; the rest are the
// default type's.
std::string typeMessage(int id, const std::string& pairs)
{
    return "(player_type (id " + std::to_string(id) + ")" + pairs + ")";
}

std::string speed(double player_speed_max)
{
    char text[64];
    std::snprintf(text, sizeof(text), "(player_speed_max %g)", player_speed_max);
    return text;
}

// Seven types: 1 and 2 faster than the default type 0 (the dash power rate
// lets them beyond 1.0 m/cycle), 3 to 6 slower.
Texts sevenTypes()
{
    return {"(player_param (player_types 7)(pt_max 3)(allow_mult_default_type 1))",
            typeMessage(1, speed(1.05) + "(dash_power_rate 0.007)"),
            typeMessage(2, speed(1.03) + "(dash_power_rate 0.007)"),
            typeMessage(3, speed(0.9)),
            typeMessage(4, speed(0.85)),
            typeMessage(5, speed(0.8)),
            typeMessage(6, speed(0.75))};
}

std::string changeLine(int unum, int type)
{
    return "KESTRO_base coach: change player " + std::to_string(unum) + " to type " + std::to_string(type) + "\n";
}

std::string changeCommand(int unum, int type)
{
    return "(change_player_type " + std::to_string(unum) + " " + std::to_string(type) + ")";
}

// The "change player" lines of an output, in order.
std::string changeLines(const std::string& out)
{
    std::istringstream in(out);
    std::string line;
    std::string lines;
    while (std::getline(in, line)) {
        if (line.find(" coach: change player ") != std::string::npos) {
            lines += line + "\n";
        }
    }
    return lines;
}

const int PRIORITY[] = {11, 2, 3, 9, 10, 6, 4, 5, 7, 8};

TEST_F(CoachTest, SevenTypesWithThreeUsesEachAndTheDefaultTypeWithoutLimit)
{
    start();
    registerWith(sevenTypes());
    ASSERT_EQ(pelk::PlayerTypeSet::instance().playerTypeMap().size(), 7u);
    ASSERT_GT(pelk::PlayerTypeSet::instance().lookup(2)->reachableSpeedMax(),
              pelk::PlayerTypeSet::instance().lookup(0)->reachableSpeedMax() + 0.01);
    ASSERT_GT(pelk::PlayerTypeSet::instance().lookup(0)->reachableSpeedMax(),
              pelk::PlayerTypeSet::instance().lookup(3)->reachableSpeedMax() + 0.01);

    OutputCapture capture;
    coach.assignInitialTypes();

    // The two fastest types three times each, then the default type, which
    // is not limited to three.
    const int expected_types[] = {1, 1, 1, 2, 2, 2, 0, 0, 0, 0};
    Texts commands;
    std::string lines;
    for (int i = 0; i < 10; ++i) {
        commands.push_back(changeCommand(PRIORITY[i], expected_types[i]));
        lines += changeLine(PRIORITY[i], expected_types[i]);
    }
    EXPECT_EQ(sent(), commands);
    EXPECT_EQ(changeLines(capture.out()), lines);
    EXPECT_EQ(capture.err(), "");

    // What is left of the uses, as the server counts them: none of 1 and 2,
    // three of each of 3 to 6, and the default type without limit (20 here
    // stands for it). Changes at cycle 0 do not count as substitutions.
    const int UNLIMITED = 20;
    const std::map<int, int> left = {{0, UNLIMITED}, {1, 0}, {2, 0}, {3, 3}, {4, 3}, {5, 3}, {6, 3}};
    for (const auto& type_uses : left) {
        const int type = type_uses.first;
        int uses = 0;
        while (uses < UNLIMITED) {
            capture.clear();
            coach.substitute(5, type);
            if (!capture.err().empty()) {
                EXPECT_EQ(capture.err(),
                          "***ERROR*** KESTRO_base coach:  cannot change the player 5 to type " + std::to_string(type)
                              + "\n");
                EXPECT_EQ(capture.out(), "");
                break;
            }
            EXPECT_EQ(capture.out(), changeLine(5, type));
            ++uses;
        }
        EXPECT_EQ(uses, type_uses.second) << "type " << type;
        EXPECT_EQ(sent(10), Texts(static_cast<std::size_t>(uses), changeCommand(5, type))) << "type " << type;
    }
    EXPECT_EQ(coach.substituteCount(), 0);
}

// A server allowing every player the same type: the fastest type goes to all
// ten, and the lists of uses are not sized by the server's pt_max.
TEST_F(CoachTest, APtMaxBeyondTheTeamGivesTheFastestTypeToAllTen)
{
    start();
    Texts messages = sevenTypes();
    messages[0] = "(player_param (player_types 7)(pt_max 2147483647)(allow_mult_default_type 1))";
    registerWith(messages);
    ASSERT_EQ(pelk::PlayerParam::instance().ptMax(), 2147483647);

    OutputCapture capture;
    coach.assignInitialTypes();

    Texts commands;
    for (int unum : PRIORITY) {
        commands.push_back(changeCommand(unum, 1));
    }
    EXPECT_EQ(sent(), commands);
    EXPECT_EQ(capture.err(), "");
}

// Six non-default types, each allowed once; the default type is the fastest
// of all but is not offered.
TEST_F(CoachTest, WithoutTheDefaultTypeSixPlayersGetTheSixTypesInOrderOfPreference)
{
    start();
    registerWith({"(player_param (player_types 7)(pt_max 1)(allow_mult_default_type 0))",
                  typeMessage(1, speed(0.80)), typeMessage(2, speed(0.95)), typeMessage(3, speed(0.70)),
                  typeMessage(4, speed(0.90)), typeMessage(5, speed(0.75)), typeMessage(6, speed(0.85))});
    ASSERT_EQ(pelk::PlayerTypeSet::instance().playerTypeMap().size(), 7u);
    ASSERT_NEAR(pelk::PlayerTypeSet::instance().lookup(0)->reachableSpeedMax(), 1.0, 1e-9);

    OutputCapture capture;
    coach.assignInitialTypes();

    const std::vector<std::pair<int, int>> expected = {{11, 2}, {2, 4}, {3, 6}, {9, 1}, {10, 5}, {6, 3}};
    Texts commands;
    std::string lines;
    for (const auto& unum_type : expected) {
        commands.push_back(changeCommand(unum_type.first, unum_type.second));
        lines += changeLine(unum_type.first, unum_type.second);
    }
    EXPECT_EQ(sent(), commands) << "players 4, 5, 7 and 8 keep their types";
    EXPECT_EQ(changeLines(capture.out()), lines);
    EXPECT_EQ(capture.err(), "");

    // The table lists every type, also the one that is not offered, and
    // nothing but the table and the changes is printed.
    std::istringstream out(capture.out());
    std::string line;
    int table_lines = 0;
    int change_lines = 0;
    std::getline(out, line);
    EXPECT_EQ(line, "id speed step inc  power  stam  karea");
    while (std::getline(out, line)) {
        if (line.rfind("KESTRO_base coach: change player ", 0) == 0) {
            ++change_lines;
        } else {
            EXPECT_EQ(line.rfind(" " + std::to_string(table_lines) + " ", 0), 0u) << line;
            ++table_lines;
        }
    }
    EXPECT_EQ(table_lines, 7);
    EXPECT_EQ(change_lines, 6);
}

// The net stamina a type spends per cycle to hold its top speed.
double cost(const PlayerType& type)
{
    return type.powerToHoldTopSpeed(pelk::ServerParam::instance(), type.effortMax()) - type.staminaIncMax();
}

TEST(KestroCoachChooseTest, CloseTopSpeedsAreWeighedByCyclesThenByStaminaCost)
{
    const pelk::ServerParam& param = pelk::ServerParam::instance();
    const auto type = [&param](int id, const std::string& pairs) {
        return PlayerType(param, typeMessage(id, pairs).c_str(), 13);
    };
    // With the default abilities (dash power rate 0.006, effort 1, decay 0.4)
    // a dash from rest gives 0.6, 0.84, 0.936, then the cap.
    const PlayerType fast = type(1, speed(0.95));
    const PlayerType quick = type(2, speed(0.942));
    const PlayerType slow = type(3, speed(0.938));
    const PlayerType faster_costly = type(4, speed(0.958));
    const PlayerType fast_cheap = type(5, speed(0.95) + "(stamina_inc_max 50)");

    struct Premise {
        const PlayerType& type;
        double speed;
        int cycles;
        double cost;
    };
    const Premise premises[] = {
        {fast, 0.95, 4, 95.0 - 45.0},
        {quick, 0.942, 3, 94.2 - 45.0},
        {slow, 0.938, 3, 93.8 - 45.0},
        {faster_costly, 0.958, 4, 95.8 - 45.0},
        {fast_cheap, 0.95, 4, 95.0 - 50.0},
    };
    for (const Premise& p : premises) {
        ASSERT_NEAR(p.type.reachableSpeedMax(), p.speed, 1e-9) << "type " << p.type.id();
        ASSERT_EQ(p.type.cyclesToTopSpeed(), p.cycles) << "type " << p.type.id();
        ASSERT_NEAR(cost(p.type), p.cost, 1e-9) << "type " << p.type.id();
    }

    struct Case {
        std::vector<const PlayerType*> candidates;
        int chosen;
        const char* why;
    };
    const Case cases[] = {
        {{&fast, &quick}, 2, "0.008 slower but one cycle sooner at top speed"},
        {{&quick, &fast}, 2, "the same in the other order"},
        {{&fast, &fast, &quick, &quick}, 2, "the same with several uses of each"},
        {{&slow, &fast}, 1, "0.012 slower is too slow, however quick"},
        {{&faster_costly, &fast_cheap}, 5, "same cycles: the lower stamina cost, though 0.008 slower"},
        {{&fast_cheap, &faster_costly}, 5, "the same in the other order"},
        {{&fast, &fast_cheap}, 5, "same speed and cycles: the lower stamina cost"},
    };
    for (const Case& c : cases) {
        std::vector<const PlayerType*> candidates = c.candidates;
        TestCoach coach;
        EXPECT_EQ(coach.chooseType(candidates), c.chosen) << c.why;

        // Exactly one entry of the chosen type left the list.
        ASSERT_EQ(candidates.size(), c.candidates.size() - 1) << c.why;
        std::map<int, int> before;
        std::map<int, int> after;
        for (const PlayerType* t : c.candidates) {
            ++before[t->id()];
        }
        for (const PlayerType* t : candidates) {
            ++after[t->id()];
        }
        --before[c.chosen];
        if (before[c.chosen] == 0) {
            before.erase(c.chosen);
        }
        EXPECT_EQ(after, before) << c.why;
    }

    TestCoach coach;
    std::vector<const PlayerType*> none;
    EXPECT_EQ(coach.chooseType(none), -1);
}

// The value of "(name value)" in a named parameter message.
double namedValue(const std::string& message, const std::string& name)
{
    const std::string::size_type at = message.find("(" + name + " ");
    if (at == std::string::npos) {
        ADD_FAILURE() << name << " not in " << message.substr(0, 40);
        return 0.0;
    }
    return std::strtod(message.c_str() + at + name.size() + 2, nullptr);
}

TEST_F(CoachTest, TheTypeTableOfARealHandshake)
{
    const Texts handshake = pelk_test::traceMessages(std::string(TEST_DATA_DIR) + "/param/match-v13-full-KESTRO_base.log");
    ASSERT_EQ(handshake.size(), 20u);
    start();
    registerWith(handshake);
    ASSERT_EQ(pelk::PlayerTypeSet::instance().playerTypeMap().size(), 18u);

    OutputCapture capture;
    coach.assignInitialTypes();
    std::istringstream out(capture.out());
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 1u + 18u + 10u);
    EXPECT_EQ(lines[0], "id speed step inc  power  stam  karea");

    // The table worked out from the messages themselves.
    const std::string& server = handshake[0];
    const double max_dash_power = namedValue(server, "max_dash_power");
    const double ball_size = namedValue(server, "ball_size");
    const double stamina_max = namedValue(server, "stamina_max");
    const double effort_dec_thr = namedValue(server, "effort_dec_thr");
    const double recover_dec_thr = namedValue(server, "recover_dec_thr");
    for (int id : {0, 1, 2, 9, 12, 17}) {
        const std::string& message = handshake[2 + static_cast<std::size_t>(id)];
        const double speed_max = namedValue(message, "player_speed_max");
        const double inc = namedValue(message, "stamina_inc_max");
        const double decay = namedValue(message, "player_decay");
        const double rate = namedValue(message, "dash_power_rate");
        const double effort = namedValue(message, "effort_max");
        const double karea = namedValue(message, "player_size") + namedValue(message, "kickable_margin") + ball_size;

        const double accel = max_dash_power * rate * effort;
        const double reachable = std::min(speed_max, accel / (1.0 - decay));
        // Dashing at full power from rest; within these few cycles the
        // stamina stays far above the thresholds where effort and recovery
        // would fall, so the acceleration stays the same.
        int cycles = -1;
        double v = 0.0;
        double stamina = stamina_max;
        for (int n = 1; n <= 50 && cycles == -1; ++n) {
            v = std::min(v * decay + accel, speed_max);
            if (v >= reachable - 0.01) {
                cycles = n;
            }
            stamina = std::min(stamina_max, stamina - max_dash_power + inc);
            ASSERT_GT(stamina, std::max(effort_dec_thr, recover_dec_thr) * stamina_max) << "type " << id;
        }
        const double power = std::min(max_dash_power, (1.0 - decay) * speed_max / (effort * rate));

        char expected[128];
        std::snprintf(expected, sizeof(expected), " %d %.3f  %2d  %.1f %5.1f %5.1f  %.3f", id, reachable, cycles, inc,
                      power, power - inc, karea);
        EXPECT_EQ(lines[1 + static_cast<std::size_t>(id)], expected);
    }
    // Type 0 is the server's own default type.
    EXPECT_EQ(lines[1], " 0 1.000   6  45.0 100.0  55.0  1.085");

    // pt_max 1 and no default type: ten different types.
    const Texts commands = sent();
    ASSERT_EQ(commands.size(), 10u);
    std::vector<int> types;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        int unum = 0;
        int type = -1;
        ASSERT_EQ(std::sscanf(commands[i].c_str(), "(change_player_type %d %d)", &unum, &type), 2) << commands[i];
        EXPECT_EQ(unum, PRIORITY[i]);
        EXPECT_EQ(lines[19 + i], "KESTRO_base coach: change player " + std::to_string(unum) + " to type "
                                     + std::to_string(type));
        EXPECT_NE(type, 0);
        types.push_back(type);
    }
    std::sort(types.begin(), types.end());
    EXPECT_EQ(std::unique(types.begin(), types.end()), types.end());
}

// The assignment at the first decision whose stopped count is above 10.
TEST_F(CoachTest, TypesAreAssignedOnceAtStoppedStepEleven)
{
    start();
    registerWith(sevenTypes());
    const Texts assignment = {changeCommand(11, 1), changeCommand(2, 1), changeCommand(3, 1), changeCommand(9, 2),
                              changeCommand(10, 2), changeCommand(6, 2), changeCommand(4, 0), changeCommand(5, 0),
                              changeCommand(7, 0),  changeCommand(8, 0)};
    OutputCapture capture;
    // [0, 1] is already known: its decision comes with this first think.
    EXPECT_EQ(decide({}), Texts{});
    for (int stopped = 2; stopped <= 14; ++stopped) {
        EXPECT_EQ(decide({seeGlobal(0)}), stopped == 11 ? assignment : Texts{}) << "stopped " << stopped;
        ASSERT_EQ(coach.currentTime(), GameTime(0, stopped));
    }
    // A second think at the same time, kick-off, the next cycles.
    EXPECT_EQ(decide({}), Texts{});
    burst({"(hear 0 referee kick_off_l)"});
    for (long cycle = 1; cycle <= 3; ++cycle) {
        EXPECT_EQ(decide({seeGlobal(cycle)}), Texts{}) << "cycle " << cycle;
    }
    EXPECT_EQ(capture.err(), "");
    const std::string out = capture.out();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1 + 7 + 10) << out;
    ASSERT_EQ(out.rfind("id speed step inc  power  stam  karea\n", 0), 0u) << out;
}

TEST_F(CoachTest, ADecisionThatSkipsStepElevenAssignsAtTheNextOne)
{
    start();
    registerWith(sevenTypes());
    for (int stopped = 2; stopped <= 10; ++stopped) {
        EXPECT_EQ(decide({seeGlobal(0)}), Texts{}) << "stopped " << stopped;
    }
    // Two views in one burst: the decision is taken at [0, 12].
    const Texts commands = decide({seeGlobal(0), seeGlobal(0)});
    EXPECT_EQ(coach.currentTime(), GameTime(0, 12));
    EXPECT_EQ(commands.size(), 10u);
    EXPECT_EQ(decide({seeGlobal(0)}), Texts{});
}

TEST_F(CoachTest, WithoutHeteroNoTypesAreAssigned)
{
    start({"--use_hetero", "false"});
    registerWith(sevenTypes());
    OutputCapture capture;
    for (int stopped = 2; stopped <= 13; ++stopped) {
        EXPECT_EQ(decide({seeGlobal(0)}), Texts{}) << "stopped " << stopped;
    }
    EXPECT_EQ(capture.out(), "");
}

// A second coach in the same process, as after a reconnection, does not
// assign again.
TEST_F(CoachTest, TheAssignmentHappensOncePerCoach)
{
    start();
    registerWith(sevenTypes());
    for (int stopped = 2; stopped <= 11; ++stopped) {
        EXPECT_EQ(decide({seeGlobal(0)}).size(), stopped == 11 ? 10u : 0u) << "stopped " << stopped;
    }
    for (int stopped = 12; stopped <= 15; ++stopped) {
        EXPECT_EQ(decide({seeGlobal(0)}).size(), 0u) << "once: stopped " << stopped;
    }

    // A second coach in the same process keeps its own state: it makes its
    // own assignment.

    pelk_test::FakeServer server2;
    pelk::BasicClient client2;
    TestCoach coach2;
    const std::string port = std::to_string(server2.port());
    const char* const argv[] = {"coach", "--host", "127.0.0.1", "--port", port.c_str(), "--log_dir", dir.path().c_str()};
    {
        OutputCapture banner;
        ASSERT_TRUE(coach2.init(&client2, 7, argv));
    }
    ASSERT_TRUE(coach2.handleStart());
    ASSERT_TRUE(server2.receiveText(2000).has_value());
    OutputCapture capture;
    for (int stopped = 1; stopped <= 13; ++stopped) {
        server2.send(stopped == 1 ? "(init l ok)" : seeGlobal(0));
        server2.send(seeGlobal(0));
        server2.send("(think)");
        ASSERT_TRUE(pelk_test::waitReadable(client2.socketFd(), 2000));
        coach2.handleMessage();
    }
    int changes = 0;
    while (auto text = server2.receiveText(100)) {
        changes += text->rfind("(change_player_type ", 0) == 0;
    }
    EXPECT_GE(coach2.currentTime().stopped, 11);
    EXPECT_EQ(changes, 10);
}

TEST_F(CoachTest, SubstitutionsAfterKickOffAreLimitedAndChecked)
{
    start();
    Texts startup = sevenTypes();
    startup.push_back("(player_param (subs_max 2))");
    registerWith(startup);
    {
        OutputCapture quiet;
        coach.assignInitialTypes();
    }
    // Left in the pool: 0 (8 times), 3, 4, 5 and 6 (3 times each).
    sent();
    burst({"(hear 0 referee kick_off_l)", seeGlobal(1)});
    ASSERT_EQ(coach.currentTime(), GameTime(1, 0));

    struct Case {
        int unum;
        int type;
        std::string out;
        std::string err;
        int count;
    };
    const std::string over = "***Warning*** KESTRO_base coach: over the substitution max. cannot change the player ";
    const std::string absent = "***ERROR*** KESTRO_base coach:  cannot change the player ";
    const Case cases[] = {
        {5, 1, "", absent + "5 to type 1\n", 0},
        {5, 3, changeLine(5, 3), "", 1},
        {6, 2, "", absent + "6 to type 2\n", 1},
        {6, 0, changeLine(6, 0), "", 2},
        {7, 4, "", over + "7 to type 4\n", 2},
        {7, 1, "", over + "7 to type 1\n", 2},
    };
    for (const Case& c : cases) {
        OutputCapture capture;
        coach.substitute(c.unum, c.type);
        EXPECT_EQ(capture.out(), c.out) << c.unum << " " << c.type;
        EXPECT_EQ(capture.err(), c.err) << c.unum << " " << c.type;
        EXPECT_EQ(sent(20), c.out.empty() ? Texts{} : Texts{changeCommand(c.unum, c.type)}) << c.unum << " " << c.type;
        EXPECT_EQ(coach.substituteCount(), c.count) << c.unum << " " << c.type;
    }
}

// The tile as a command, worked out from the built-in image's strings.
std::string tileCommand(int x, int y)
{
    const int colours = 8;
    std::vector<std::string> rows;
    for (int r = 0; r < 8; ++r) {
        rows.push_back(std::string(TEAM_LOGO_XPM[1 + colours + 8 * y + r]).substr(8 * static_cast<std::size_t>(x), 8));
    }
    std::vector<std::string> used;
    for (int c = 1; c <= colours; ++c) {
        const char pixel = TEAM_LOGO_XPM[c][0];
        if (std::any_of(rows.begin(), rows.end(),
                        [pixel](const std::string& row) { return row.find(pixel) != std::string::npos; })) {
            used.push_back(TEAM_LOGO_XPM[c]);
        }
    }
    std::string text = "(team_graphic (" + std::to_string(x) + " " + std::to_string(y) + " \"8 8 "
                       + std::to_string(used.size()) + " 1\"";
    for (const std::string& colour : used) {
        text += " \"" + colour + "\"";
    }
    for (const std::string& row : rows) {
        text += " \"" + row + "\"";
    }
    return text + "))";
}

using Tile = std::pair<int, int>;

// The tiles of the commands, in order.
std::vector<Tile> tilesOf(const Texts& commands)
{
    std::vector<Tile> tiles;
    for (const std::string& command : commands) {
        Tile tile(-1, -1);
        if (std::sscanf(command.c_str(), "(team_graphic (%d %d ", &tile.first, &tile.second) != 2) {
            ADD_FAILURE() << "not a tile: " << command.substr(0, 40);
        }
        tiles.push_back(tile);
    }
    return tiles;
}

// Tiles from (x, y) downwards in key order, n of them, skipping those given.
std::vector<Tile> tilesDown(Tile from, std::size_t n, const std::vector<Tile>& skip = {})
{
    std::vector<Tile> tiles;
    for (int x = from.first; x >= 0; --x) {
        for (int y = (x == from.first ? from.second : 7); y >= 0; --y) {
            if (tiles.size() < n && std::find(skip.begin(), skip.end(), Tile(x, y)) == skip.end()) {
                tiles.push_back(Tile(x, y));
            }
        }
    }
    return tiles;
}

Texts acknowledge(const std::vector<Tile>& tiles)
{
    Texts oks;
    for (const Tile& t : tiles) {
        oks.push_back("(ok team_graphic " + std::to_string(t.first) + " " + std::to_string(t.second) + ")");
    }
    return oks;
}

std::string uploadLine(int stopped, int n)
{
    return "KESTRO_base coach: [0, " + std::to_string(stopped) + "] send team_graphic " + std::to_string(n) +
           " tiles\n";
}

TEST_F(CoachTest, TheLogoIsUploadedUntilEveryTileIsAcknowledged)
{
    start({"--use_team_graphic", "true", "--use_hetero", "false"});
    ASSERT_EQ(coach.teamGraphic().tiles().size(), 128u);
    registerWith({});

    // The tile's written form, as the tile writes itself.
    const auto tile = coach.teamGraphic().tiles().find(Tile(15, 7));
    ASSERT_NE(tile, coach.teamGraphic().tiles().end());
    std::ostringstream printed;
    tile->second->print(printed);
    const std::string from_print = "(team_graphic (15 7 " + printed.str() + "))";
    ASSERT_EQ(from_print, tileCommand(15, 7));

    OutputCapture capture;
    Texts commands = decide({});
    ASSERT_EQ(tilesOf(commands), tilesDown({15, 7}, 32));
    EXPECT_EQ(commands[0], from_print);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const std::vector<Tile> tiles = tilesOf({commands[i]});
        EXPECT_EQ(commands[i], tileCommand(tiles[0].first, tiles[0].second));
    }
    EXPECT_EQ(capture.out(), uploadLine(1, 32));

    // Two tiles are not acknowledged: sent again first, highest key first.
    struct Step {
        std::vector<Tile> unacknowledged;  // of the tiles sent in the step before
        std::vector<Tile> sent;
        std::string out;
    };
    const std::vector<Tile> first = tilesOf(commands);
    std::vector<Tile> second = {{15, 3}, {12, 0}};
    const std::vector<Tile> more = tilesDown({11, 7}, 30);
    second.insert(second.end(), more.begin(), more.end());
    const Step steps[] = {
        {{{15, 3}, {12, 0}}, second, uploadLine(2, 32)},
        {{}, tilesDown({8, 1}, 32), uploadLine(3, 32)},
        {{}, tilesDown({4, 1}, 32), uploadLine(4, 32)},
        {{}, {{0, 1}, {0, 0}}, uploadLine(5, 2)},
        {{{0, 1}, {0, 0}}, {{0, 1}, {0, 0}}, uploadLine(6, 2)},
        {{{0, 1}}, {{0, 1}}, uploadLine(7, 1)},
        {{}, {}, ""},
        {{}, {}, ""},
    };
    std::vector<Tile> previous = first;
    int stopped = 1;
    for (const Step& step : steps) {
        ++stopped;
        std::vector<Tile> oks;
        for (const Tile& t : previous) {
            if (std::find(step.unacknowledged.begin(), step.unacknowledged.end(), t) == step.unacknowledged.end()) {
                oks.push_back(t);
            }
        }
        Texts messages = acknowledge(oks);
        messages.push_back(seeGlobal(0));
        capture.clear();
        commands = decide(messages);
        ASSERT_EQ(coach.currentTime(), GameTime(0, stopped));
        EXPECT_EQ(tilesOf(commands), step.sent) << "stopped " << stopped;
        EXPECT_EQ(capture.out(), step.out) << "stopped " << stopped;
        previous = tilesOf(commands);
    }
    EXPECT_EQ(coach.teamGraphicOKSet().size(), 128u);
    EXPECT_EQ(capture.err(), "");
}

TEST_F(CoachTest, TheLogoUploadStopsAtKickOff)
{
    start({"--use_team_graphic", "true", "--max_team_graphic_per_cycle", "10"});
    registerWith({});
    OutputCapture capture;
    EXPECT_EQ(tilesOf(decide({})), tilesDown({15, 7}, 10));
    EXPECT_EQ(tilesOf(decide({seeGlobal(0)})), tilesDown({15, 7}, 10)) << "nothing acknowledged";
    EXPECT_EQ(capture.out(), uploadLine(1, 10) + uploadLine(2, 10));

    capture.clear();
    burst({"(hear 0 referee kick_off_l)"});
    EXPECT_EQ(decide({seeGlobal(1)}), Texts{});
    EXPECT_EQ(decide({seeGlobal(2)}), Texts{});
    EXPECT_EQ(capture.out(), "");
}

TEST_F(CoachTest, WithoutTheLogoOptionNoTileIsSent)
{
    start();
    EXPECT_TRUE(coach.teamGraphic().tiles().empty());
    registerWith({});
    EXPECT_EQ(decide({}), Texts{});
}

// The text sent for the eleven opponent types.
std::string freeform(const std::map<int, int>& types)
{
    std::string message = "(player_types ";
    for (int unum = 1; unum <= 11; ++unum) {
        const auto it = types.find(unum);
        message += "(" + std::to_string(unum) + " " + std::to_string(it == types.end() ? 0 : it->second) + ")";
    }
    return message + ")";
}

std::string say(const std::string& message) { return "(say (freeform \"" + message + "\"))"; }

std::string announceLine(const GameTime& time, const std::string& message)
{
    return "KESTRO_base Coach: [" + std::to_string(time.cycle) + ", " + std::to_string(time.stopped) +
           "] send freeform " + message + "\n";
}

// The analyser takes every opponent for the default type until the server
// reports a hidden substitution ("(change_player_type U)"); from then on the
// player is unknown until the analyser determines its type, which the test
// stands in for.
TEST_F(CoachTest, OpponentTypesAreAnnouncedWhenOneBecomesKnown)
{
    start();
    registerWith({});
    OutputCapture capture;

    struct Step {
        Texts hidden;                               // substitutions the server reports
        std::vector<std::pair<int, int>> analysed;  // (unum, type) then determined
        std::map<int, int> announced;               // empty: nothing sent
        const char* what;
    };
    const Step steps[] = {
        {{}, {}, {}, "all still the default type"},
        {{"(change_player_type 4)", "(change_player_type 7)"}, {}, {}, "changes to unknown alone"},
        {{}, {{7, 3}}, {{4, -1}, {7, 3}}, "a known type: all eleven"},
        {{}, {}, {}, "nothing new"},
        {{"(change_player_type 5)"}, {}, {}, "another change to unknown"},
        {{}, {{5, 2}}, {{4, -1}, {5, 2}, {7, 3}}, "the next known type"},
        {{"(change_player_type 5)", "(change_player_type 9)"}, {{9, 6}}, {{4, -1}, {5, -1}, {7, 3}, {9, 6}},
         "unknown and known at once"},
    };
    for (const Step& step : steps) {
        if (!step.hidden.empty()) {
            burst(step.hidden);
        }
        for (const auto& unum_type : step.analysed) {
            coach.setPlayerType(pelk::RIGHT, unum_type.first, unum_type.second);
        }
        capture.clear();
        const Texts commands = decide({seeGlobal(0)});
        if (step.announced.empty()) {
            EXPECT_EQ(commands, Texts{}) << step.what;
            EXPECT_EQ(capture.out(), "") << step.what;
        } else {
            EXPECT_EQ(commands, Texts{say(freeform(step.announced))}) << step.what;
            EXPECT_EQ(capture.out(), announceLine(coach.currentTime(), freeform(step.announced))) << step.what;
        }
    }
    EXPECT_EQ(coach.world().freeformCount(), 3);

    // During play-on, outside the server's window, the decision does not
    // announce; called anyway, the refused message is still printed.
    burst({"(hear 0 referee kick_off_l)"});
    burst({"(hear 1 referee play_on)", "(change_player_type 2)"});
    coach.setPlayerType(pelk::RIGHT, 2, 1);
    capture.clear();
    EXPECT_EQ(decide({seeGlobal(1)}), Texts{});
    EXPECT_EQ(capture.out(), "");
    coach.announceOpponentTypes();
    const std::string message = freeform({{2, 1}, {4, -1}, {5, -1}, {7, 3}, {9, 6}});
    EXPECT_EQ(capture.out(), announceLine(GameTime(1, 0), message));
    EXPECT_EQ(capture.err(), "KESTRO_base coach: [1, 0] ***WARNING*** cannot send freeform now. \n");
    EXPECT_EQ(sent(), Texts{});
    EXPECT_EQ(coach.world().freeformCount(), 3);
}

// A kick-off taken in the cycle the announcement is sent shuts the server's
// freeform window before the message is read: the server refuses it, and
// the players never hear it. It is told again at the next chance.
TEST_F(CoachTest, ARefusedAnnouncementIsToldAgain)
{
    start();
    registerWith({});
    burst({"(change_player_type 6)"});
    coach.setPlayerType(pelk::RIGHT, 6, 4);
    const std::string message = freeform({{6, 4}});
    EXPECT_EQ(decide({seeGlobal(0)}), Texts{say(message)});
    EXPECT_EQ(decide({"(ok say)", seeGlobal(0)}), Texts{}) << "heard: nothing to tell";

    coach.setPlayerType(pelk::RIGHT, 6, 5);
    const std::string next = freeform({{6, 5}});
    EXPECT_EQ(decide({seeGlobal(0)}), Texts{say(next)});
    EXPECT_EQ(decide({"(error cannot_say_freeform_while_playon)", seeGlobal(0)}), Texts{say(next)});
    EXPECT_EQ(decide({"(ok say)", seeGlobal(0)}), Texts{});
    EXPECT_EQ(coach.world().freeformCount(), 2);
}

// --announce formation, on the views of a recorded match (its right team
// plays a 4-4-2, recognised at 160; the server's freeform window in play on
// opens at 600): the server refuses the formation message (the kick-off
// taken in the cycle it was sent), and the coach tells it again at the next
// chance; once heard, never again, and only the heard one counts (with the
// opponents' type table, told in the same cycle).
TEST_F(CoachTest, ARefusedFormationIsToldAgain)
{
    start({"--announce", "formation"});
    pelk::TraceReader trace;
    ASSERT_TRUE(trace.open(std::string(TEST_DATA_DIR) + "/coach/opponents/Left-coachMAT.log.gz"));
    Texts burst_texts;
    std::vector<long> told;  // cycles the formation message was sent at
    Texts answers;           // for the says of the last decision, in order
    bool registered = false;
    while (trace.next() && told.size() < 3) {
        const std::string& text = trace.text();
        if (!trace.isServerMessage() || text.empty() || text[0] != '(') {
            continue;
        }
        burst_texts.push_back(text);
        if (text.rfind("(see_global ", 0) != 0) {
            continue;
        }
        if (!registered) {
            burst(burst_texts);
            burst_texts.clear();
            sent();
            registered = true;
            continue;
        }
        burst_texts.insert(burst_texts.begin(), answers.begin(), answers.end());
        answers.clear();
        for (const std::string& command : decide(burst_texts)) {
            if (command.rfind("(say (freeform \"(formation ", 0) == 0) {
                told.push_back(coach.currentTime().cycle);
                answers.push_back(told.size() == 1 ? "(error cannot_say_freeform_while_playon)" : "(ok say)");
            } else if (command.rfind("(say ", 0) == 0) {
                answers.push_back("(ok say)");
            }
        }
        burst_texts.clear();
    }
    ASSERT_EQ(told.size(), 2u) << "told, refused, told again, heard";
    EXPECT_GE(told[0], 600);
    EXPECT_GT(told[1], told[0]);
    EXPECT_LT(told[1], 620) << "within the same window";
    EXPECT_EQ(coach.currentTime().cycle, 700) << "to the end of the recorded match";
    EXPECT_EQ(coach.world().freeformCount(), 2) << "the type table and the formation, once each";
}

TEST_F(CoachTest, ACoachOnTheRightAnnouncesTheLeftTeam)
{
    start();
    burst({"(init r ok)", seeGlobal(0)});
    sent();
    OutputCapture capture;
    coach.setPlayerType(pelk::RIGHT, 3, 5);  // its own player
    EXPECT_EQ(decide({"(change_player_type 2)", "(change_player_type 6)"}), Texts{});
    coach.setPlayerType(pelk::LEFT, 6, 4);
    const std::string message = freeform({{2, -1}, {6, 4}});
    EXPECT_EQ(decide({seeGlobal(0)}), Texts{say(message)});
    EXPECT_EQ(capture.out(), announceLine(GameTime(0, 2), message));
}

TEST_F(CoachTest, ARefusedFreeformIsStillPrinted)
{
    // The eleven pairs do not fit in 60 characters.
    start();
    registerWith({"(server_param (say_coach_msg_size 60))"});
    burst({"(change_player_type 8)"});
    coach.setPlayerType(pelk::RIGHT, 8, 2);
    OutputCapture capture;
    EXPECT_EQ(decide({seeGlobal(0)}), Texts{});
    const std::string message = freeform({{8, 2}});
    EXPECT_EQ(capture.out(), announceLine(GameTime(0, 2), message));
    EXPECT_EQ(capture.err(), "KESTRO_base coach: [0, 2] ***WARNING** invalid free form message length = " +
                                 std::to_string(message.size()) + "\n");
}

TEST_F(CoachTest, WithoutFreeformNothingIsAnnounced)
{
    start({"--use_freeform", "false"});
    registerWith({});
    burst({"(change_player_type 8)"});
    coach.setPlayerType(pelk::RIGHT, 8, 2);
    OutputCapture capture;
    EXPECT_EQ(decide({seeGlobal(0)}), Texts{});
    EXPECT_EQ(capture.out(), "");
}

}  // namespace

// The substitution policy end to end: a player of the own team shows a yellow
// card (protocol 14); nothing is sent during play-on, the change at the next
// stoppage, with the fastest type, and only once.
TEST_F(CoachTest, ABookedPlayerIsReplacedAtTheNextStoppage)
{
    start({"--version", "14", "--substitutions", "cards"});
    registerWith(sevenTypes());
    const auto view = [](long cycle) {
        return "(see_global " + std::to_string(cycle)
               + " ((g l) -52.5 0) ((g r) 52.5 0) ((b) 0 0 0 0) ((p \"KESTRO_base\" 1 goalie) -50 0 0 0 0 0)"
                 " ((p \"KESTRO_base\" 4) -10 5 0 0 0 0 y))";
    };
    EXPECT_EQ(decide({"(hear 0 referee kick_off_l)", seeGlobal(1)}), Texts{});
    EXPECT_EQ(decide({"(hear 1 referee play_on)", view(2)}), Texts{});
    {
        OutputCapture capture;
        EXPECT_EQ(decide({"(hear 3 referee free_kick_r)", view(3)}), Texts{changeCommand(4, 1)});
        EXPECT_EQ(capture.out(), "KESTRO_base coach: change player 4 to type 1 at [3, 0] (yellow card)\n");
    }
    // Still booked in the next view, the change not yet confirmed: not again.
    EXPECT_EQ(decide({view(4)}), Texts{});
}
