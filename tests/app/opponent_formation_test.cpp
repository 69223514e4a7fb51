// The opponents' formation as the coach tells it: its line when the shape
// is recognised, and report.json's "opponent_formation" every 50 cycles from
// then on; nothing for a team that only wanders.

#include "support/child_process.h"
#include "support/files.h"
#include "support/programs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace {

using pelk_test::COACH;

std::string replay(const pelk_test::TempDir& dir, const std::vector<std::string>& args)
{
    pelk_test::ChildProcess coach;
    std::vector<std::string> all = {"--log_dir", dir.path(), "--report", dir.file("report")};
    all.insert(all.end(), args.begin(), args.end());
    EXPECT_TRUE(coach.start(COACH, all));
    EXPECT_EQ(coach.waitExit(20000), 0) << coach.stderrText();
    return coach.stdoutText();
}

}  // namespace

// The right team of a live match (real server, protocol 19) played the
// harness's 4-4-2: its spots, mirrored to the right side, are the homes.
TEST(OpponentFormationTest, AFourFourTwoIsToldAndReported)
{
    pelk_test::TempDir dir;
    const std::string out = replay(dir, {"--replay", std::string(TEST_DATA_DIR) + "/coach/opponents/Left-coachMAT.log.gz",
                                         "--team_name", "Left", "--version", "19"});
    EXPECT_NE(out.find("] Left Coach: opponent formation 4-4-2\n"), std::string::npos) << out;
    EXPECT_EQ(out.find(" Coach: opponent formation 4-4-2\n"), out.rfind(" Coach: opponent formation ")) << "told once";

    const std::string json = pelk_test::readText(dir.file("report/report.json"));
    const std::string::size_type at = json.find("\"opponent_formation\": [");
    ASSERT_NE(at, std::string::npos);
    const std::string part = json.substr(at);
    const std::regex entry("\\{\"cycle\": (\\d+), \"lines\": \"([-0-9]+)\", \"players\": \\{([^\\n]*)\\}\\}");
    const std::regex player("\"(\\d+)\": \\{\"role\": \"(\\w+)\", \"home\": \\[([-\\d.]+), ([-\\d.]+)\\], "
                            "\"follow\": \\[([-\\d.]+), ([-\\d.]+)\\]\\}");
    // team.py's 4-4-2, own-half coordinates of the left side.
    const double spots[11][2] = {{-50, 0},  {-35, -20}, {-36, -7}, {-36, 7}, {-35, 20}, {-20, -20},
                                 {-21, -7}, {-21, 7},   {-20, 20}, {-8, -6.5}, {-8, 6.5}};
    const char* const roles[11] = {"goalie",     "defender",   "defender",   "defender",   "defender", "midfielder",
                                   "midfielder", "midfielder", "midfielder", "forward",    "forward"};
    long last = -1;
    int entries = 0;
    for (std::sregex_iterator e(part.begin(), part.end(), entry), end; e != end; ++e) {
        const long cycle = std::stol((*e)[1]);
        SCOPED_TRACE(cycle);
        EXPECT_EQ(cycle % 50, 0);
        EXPECT_TRUE(last < 0 || cycle == last + 50);
        last = cycle;
        ++entries;
        EXPECT_EQ((*e)[2], "4-4-2");
        const std::string players = (*e)[3];
        int seen = 0;
        for (std::sregex_iterator p(players.begin(), players.end(), player); p != end; ++p) {
            const int unum = std::stoi((*p)[1]);
            ASSERT_TRUE(unum >= 1 && unum <= 11);
            ++seen;
            EXPECT_EQ((*p)[2], roles[unum - 1]) << unum;
            // The forwards are at the ball most of the time: their homes are
            // seen too far forward; the others within 4 m.
            if (unum < 10) {
                const double dx = std::stod((*p)[3]) + spots[unum - 1][0];
                const double dy = std::stod((*p)[4]) + spots[unum - 1][1];
                EXPECT_LT(std::hypot(dx, dy), 4.0) << unum;
            }
        }
        EXPECT_EQ(seen, 11);
    }
    EXPECT_GE(entries, 9);  // from 200 to 700
    EXPECT_EQ(last, 700);
}

// The bundled match's teams only wander (the harness's random mode), as do
// those of the recorded protocol-8 match: no shape is told or reported. (In
// the short one, the first estimate came before the players' distances from
// their fits had shown they wander: "3-4-3", for 50 cycles.)
TEST(OpponentFormationTest, ATeamThatOnlyWandersHasNone)
{
    const std::vector<std::vector<std::string>> replays = {
        {"--replay", std::string(TEST_DATA_DIR) + "/../../data/replay/KESTRO_base-coachMAT.log.gz"},
        {"--replay", std::string(TEST_DATA_DIR) + "/coach/match-v8/KESTRO_base-coachMAT.log.gz", "--version", "8"},
    };
    for (const std::vector<std::string>& args : replays) {
        SCOPED_TRACE(args[1]);
        pelk_test::TempDir dir;
        const std::string out = replay(dir, args);
        EXPECT_NE(out.find("KESTRO_base coach: finished."), std::string::npos);
        EXPECT_EQ(out.find("opponent formation"), std::string::npos) << out;
        EXPECT_NE(pelk_test::readText(dir.file("report/report.json")).find("\"opponent_formation\": []"),
                  std::string::npos);
    }
}

// --announce formation: the shape is told once, at the first chance the
// server gives (in play on only the freeform window from cycle 600 on: the
// shape, recognised at 160, waits for it), and within the message size.
TEST(OpponentFormationTest, TheAnnouncementWaitsForTheServersWindow)
{
    const std::string trace = std::string(TEST_DATA_DIR) + "/coach/opponents/Left-coachMAT.log.gz";
    const std::vector<std::string> args = {"--replay", trace, "--team_name", "Left", "--version", "19"};
    pelk_test::TempDir quiet;
    EXPECT_EQ(replay(quiet, args).find("(formation "), std::string::npos) << "off by default";

    pelk_test::TempDir dir;
    std::vector<std::string> announcing = args;
    announcing.insert(announcing.end(), {"--announce", "formation"});
    const std::string out = replay(dir, announcing);
    const std::regex sent("Left Coach: \\[(\\d+), (\\d+)\\] send freeform (\\(formation [^\\n]*\\))\\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, sent)) << out;
    EXPECT_GE(std::stol(m[1]), 600);
    EXPECT_LT(std::stol(m[1]), 620);
    EXPECT_EQ(m[3].str().rfind("(formation 4-4-2 gddddmmmmff ", 0), 0u) << m[3];
    EXPECT_LE(m[3].length(), 128);
    EXPECT_EQ(out.find("send freeform (formation", m.position(0) + m.length(0)), std::string::npos) << "once";
}

TEST(OpponentFormationTest, AnUnknownAnnouncementStopsTheStart)
{
    pelk_test::TempDir dir;
    pelk_test::ChildProcess coach;
    ASSERT_TRUE(coach.start(COACH, {"--replay", std::string(TEST_DATA_DIR) + "/coach/opponents/Left-coachMAT.log.gz",
                                    "--log_dir", dir.path(), "--announce", "shapes"}));
    EXPECT_EQ(coach.waitExit(20000), 2);
    EXPECT_EQ(coach.stderrText(), "coach: ***ERROR*** unknown announcement [shapes]: formation or none\n");
}
