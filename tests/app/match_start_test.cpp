// The real coach program through the start of a recorded match: registration,
// the parameters and player types, the logo upload and the type assignment
// before kick-off, then the opponents' movement that reveals their hidden
// types and the announcement of those types to the own players.
//
// The server's side is the head of a real protocol-7 match, replayed step by
// step: every "(think)" ends a step, and the next step starts only when the
// coach has answered it with "(done)". Like the real server, the fake one
// acknowledges each logo tile and each player type change the coach sends.

#include "pelk/trace/trace_reader.h"

#include "support/programs.h"
#include "support/child_process.h"
#include "support/fake_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using pelk_test::ChildProcess;
using pelk_test::FakeServer;

using pelk_test::COACH;

// What the server sends between two answers of the coach.
struct Step {
    std::vector<std::string> messages;
};

// The messages of the recorded trace, cut into steps that each end with a
// "(think)".
std::vector<Step> recordedSteps(const std::string& path)
{
    std::vector<Step> steps(1);
    pelk::TraceReader trace;
    trace.open(path);
    while (trace.next()) {
        if (!trace.isServerMessage()) {
            continue;
        }
        const std::string& message = trace.text();
        int unum = 0;
        int type = 0;
        if (std::sscanf(message.c_str(), "(change_player_type %d %d)", &unum, &type) == 2) {
            // The recorded team changed nothing, so the server gave its
            // players types at kick-off; this coach chooses its own.
            continue;
        }
        if (message == "(change_player_type 4)") {
            // Opponent 4's substitution is moved to just after kick-off
            // (see the test): nobody's type is analysed before play-on, so
            // the recorded movement tells the same either way.
            continue;
        }
        steps.back().messages.push_back(message);
        if (message == "(think)") {
            steps.emplace_back();
        }
    }
    return steps;
}

// The cycle of a "(see_global" or "(hear" message; -1 for others.
long cycleOf(const std::string& message)
{
    char word[16];
    long cycle = -1;
    if (std::sscanf(message.c_str(), "(%15s %ld", word, &cycle) == 2
        && (std::string(word) == "see_global" || std::string(word) == "hear")) {
        return cycle;
    }
    return -1;
}

struct Sent {
    long cycle;  // the game time of the step the command answered
    long stopped;
    std::string text;
};

TEST(MatchStartTest, FromRegistrationToTheFirstAnnouncementOfOpponentTypes)
{
    const std::vector<Step> steps =
        recordedSteps(std::string(TEST_DATA_DIR) + "/coach/match-v7-short-head/KESTRO_base-coachMAT.log");
    ASSERT_GT(steps.size(), 100u);

    FakeServer server;
    ASSERT_TRUE(server.ok());
    pelk_test::TempDir dir;
    ChildProcess coach;
    ASSERT_TRUE(coach.start(COACH, {"--host", "127.0.0.1", "--port", std::to_string(server.port()), "--version", "7",
                                    "--use_team_graphic", "true", "--log_dir", dir.path()}));
    const auto init = server.receiveText(5000);
    ASSERT_TRUE(init.has_value());
    EXPECT_EQ(*init, "(init KESTRO_base (version 7))");

    std::vector<Sent> sent;
    std::vector<std::string> acknowledgements;
    // The game time as the coach counts it: each view of the same cycle
    // while the clock stands still is one stopped step more.
    long cycle = 0;
    long stopped = 0;
    bool kicked_off = false;
    for (const Step& step : steps) {
        for (const std::string& ack : acknowledgements) {
            ASSERT_TRUE(server.send(ack));
        }
        acknowledgements.clear();
        for (const std::string& message : step.messages) {
            ASSERT_TRUE(server.send(message));
            const long message_cycle = cycleOf(message);
            if (message.rfind("(see_global ", 0) == 0) {
                stopped = (message_cycle == cycle ? stopped + 1 : 0);
            }
            cycle = std::max(cycle, message_cycle);
            if (message == "(hear 0 referee kick_off_l)") {
                kicked_off = true;
            } else if (kicked_off && cycle == 1) {
                // After kick-off the opposing coach substitutes its player 4;
                // the server hides the new type. Until then this coach takes
                // the player for the default type.
                ASSERT_TRUE(server.send("(change_player_type 4)"));
                kicked_off = false;
            }
        }
        if (step.messages.empty() || step.messages.back() != "(think)") {
            break;
        }
        for (;;) {
            const auto text = server.receiveText(5000);
            ASSERT_TRUE(text.has_value()) << "no answer at cycle " << cycle;
            if (*text == "(done)") {
                break;
            }
            sent.push_back({cycle, stopped, *text});
            int x = -1;
            int y = -1;
            if (std::sscanf(text->c_str(), "(team_graphic (%d %d ", &x, &y) == 2) {
                acknowledgements.push_back("(ok team_graphic " + std::to_string(x) + " " + std::to_string(y) + ")");
            }
            if (std::sscanf(text->c_str(), "(change_player_type %d %d)", &x, &y) == 2) {
                const std::string change = std::to_string(x) + " " + std::to_string(y) + ")";
                acknowledgements.push_back("(ok change_player_type " + change);
                acknowledgements.push_back("(change_player_type " + change);
            }
        }
    }
    ASSERT_EQ(cycle, 90);
    for (const std::string& ack : acknowledgements) {
        ASSERT_TRUE(server.send(ack));
    }
    ASSERT_TRUE(server.send("(hear 90 referee time_over)"));
    const auto bye = server.receiveText(5000);
    ASSERT_TRUE(bye.has_value());
    EXPECT_EQ(*bye, "(bye)");
    EXPECT_EQ(coach.waitExit(5000), 0);

    const std::string out = coach.stdoutText();
    const std::string err = coach.stderrText();
    EXPECT_EQ(err.find("***ERROR***"), std::string::npos) << err;
    EXPECT_EQ(err.find("***WARNING"), std::string::npos) << err;

    // Sort what the coach sent.
    std::vector<std::string> others;
    std::map<std::pair<int, int>, int> tiles;  // tile -> times sent
    std::set<std::pair<long, long>> tile_times;
    std::set<std::pair<long, long>> change_times;
    std::vector<std::pair<int, int>> changes;
    std::vector<Sent> says;
    for (const Sent& s : sent) {
        int x = -1;
        int y = -1;
        if (std::sscanf(s.text.c_str(), "(team_graphic (%d %d ", &x, &y) == 2) {
            ++tiles[{x, y}];
            tile_times.insert({s.cycle, s.stopped});
        } else if (std::sscanf(s.text.c_str(), "(change_player_type %d %d)", &x, &y) == 2) {
            changes.push_back({x, y});
            change_times.insert({s.cycle, s.stopped});
        } else if (s.text.rfind("(say ", 0) == 0) {
            says.push_back(s);
        } else {
            others.push_back(s.text);
        }
    }
    EXPECT_EQ(others, std::vector<std::string>{"(eye on)"});

    // The logo: 128 tiles, each sent once, 32 per step, all before kick-off.
    EXPECT_EQ(tiles.size(), 128u);
    for (const auto& tile_count : tiles) {
        EXPECT_EQ(tile_count.second, 1) << tile_count.first.first << " " << tile_count.first.second;
    }
    EXPECT_EQ(tile_times, (std::set<std::pair<long, long>>{{0, 1}, {0, 2}, {0, 3}, {0, 4}}));
    for (int stopped = 1; stopped <= 4; ++stopped) {
        EXPECT_NE(out.find("KESTRO_base coach: [0, " + std::to_string(stopped) + "] send team_graphic 32 tiles\n"),
                  std::string::npos)
            << out;
    }
    EXPECT_EQ(out.find("[0, 5] send team_graphic"), std::string::npos);

    // The assignment: ten players in the order of priority, no non-default
    // type twice (pt_max 1), each change reported.
    const int priority[] = {11, 2, 3, 9, 10, 6, 4, 5, 7, 8};
    ASSERT_EQ(changes.size(), 10u);
    EXPECT_EQ(change_times, (std::set<std::pair<long, long>>{{0, 11}}));
    std::set<int> types;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].first, priority[i]);
        EXPECT_TRUE(changes[i].second == 0 || types.insert(changes[i].second).second) << changes[i].second;
        EXPECT_NE(out.find("KESTRO_base coach: change player " + std::to_string(changes[i].first) + " to type "
                           + std::to_string(changes[i].second) + "\n"),
                  std::string::npos);
    }
    EXPECT_NE(out.find("id speed step inc  power  stam  karea\n 0 1.000   6  45.0 100.0  55.0  1.085\n"),
              std::string::npos)
        << out;

    // The opponents' movement reveals players 4 and 5 (types 9 and 8 in the
    // recorded match) during play-on, when the coach may not speak; the
    // free kick at cycle 57 opens the way for the announcement.
    EXPECT_NE(out.find("[26, 0] KESTRO_base Coach: determined opponent 4 type = 9\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[50, 0] KESTRO_base Coach: determined opponent 5 type = 8\n"), std::string::npos) << out;
    const std::string announced = "(player_types (1 0)(2 -1)(3 -1)(4 9)(5 8)(6 -1)(7 -1)(8 -1)(9 -1)(10 -1)(11 -1))";
    ASSERT_EQ(says.size(), 1u);
    EXPECT_EQ(says[0].cycle, 57);
    EXPECT_EQ(says[0].stopped, 1);
    EXPECT_EQ(says[0].text, "(say (freeform \"" + announced + "\"))");
    EXPECT_NE(out.find("KESTRO_base Coach: [57, 1] send freeform " + announced + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("KESTRO_base coach: finished.\n"), std::string::npos);
}

}  // namespace
