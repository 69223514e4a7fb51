// The players' fatigue as the coach estimates it from the global view,
// against the truth of the server's game log of the same recorded matches:
// the own players (600 cycles, the recovery at the second half's kick-off,
// substitutions) and the opponents (700 cycles, their types hidden and
// inferred).

#include "pelk/trace/trace_record.h"

#include "support/programs.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using pelk::TraceRecord;

using pelk_test::COACH;

struct Truth {
    int type;
    double stamina;
    double effort;
    double recovery;
    double capacity;
};

std::map<std::pair<long, int>, Truth> readTruth(const std::string& path)
{
    std::map<std::pair<long, int>, Truth> truth;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        long cycle = 0;
        int unum = 0;
        Truth t{};
        if (std::sscanf(line.c_str(), "%ld %d %d %lf %lf %lf %lf", &cycle, &unum, &t.type, &t.stamina, &t.effort,
                        &t.recovery, &t.capacity)
            == 7) {
            truth[{cycle, unum}] = t;
        }
    }
    return truth;
}

// The report of the coach replaying trace_file as team: "" when the replay
// failed (the failure is recorded).
std::string replayedReport(const std::string& trace_file, const char* team)
{
    pelk_test::TempDir dir;
    pelk_test::ChildProcess replay;
    const bool started = replay.start(COACH, {"--replay", trace_file, "--team_name", team, "--log_dir", dir.path(),
                                              "--report", dir.file("report")});
    EXPECT_TRUE(started);
    if (!started)
        return "";
    const int status = replay.waitExit(20000);
    EXPECT_EQ(status, 0);
    return status == 0 ? pelk_test::readText(dir.file("report/report.json")) : "";
}

// The report's "fatigue" sample of player unum at cycle; false when there is none.
bool fatigueSample(const std::string& json, int unum, long cycle, double& stamina, double& recovery)
{
    const std::size_t list = json.find("\"" + std::to_string(unum) + "\": [", json.find("\"fatigue\": {"));
    if (list == std::string::npos)
        return false;
    const std::size_t sample = json.find("[" + std::to_string(cycle) + ", ", list);
    long read_cycle = 0;
    return sample != std::string::npos
        && std::sscanf(json.c_str() + sample, "[%ld, %lf, %lf", &read_cycle, &stamina, &recovery) == 3;
}

class FatigueModelTest : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(FatigueModelTest, EstimatesStayWithinTheBoundsOfTheGameLog)
{
    const std::string folder = std::string(TEST_DATA_DIR) + "/coach/" + GetParam();
    const auto truth = readTruth(folder + "/stamina-truth.txt");
    ASSERT_GT(truth.size(), 1000u);

    pelk_test::TempDir dir;
    pelk_test::ChildProcess replay;
    ASSERT_TRUE(replay.start(COACH, {"--replay", folder + "/KESTRO_base-coachMAT.log.gz", "--team_name", "KESTRO_base",
                                     "--log_dir", dir.path(), "--report", dir.file("report")}));
    ASSERT_EQ(replay.waitExit(20000), 0);
    std::ifstream in(dir.file("report/report.json"));
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string json = ss.str();
    const std::string::size_type fatigue = json.find("\"fatigue\": {");
    ASSERT_NE(fatigue, std::string::npos);

    const double stamina_max = 8000.0;
    const double capacity_max = 130600.0;
    double sum = 0.0;
    double worst = 0.0;
    double worst_recovery = 0.0;
    double worst_capacity = 0.0;
    int compared = 0;
    int after_half_time = 0;
    int after_substitution = 0;  // samples of a player within 20 cycles after his substitution
    const std::regex player("\"(\\d+)\": \\[((?:\\[[^\\]]*\\](?:, )?)*)\\]");
    const std::regex sample("\\[(\\d+), ([-\\d.e+]+), ([-\\d.e+]+), ([-\\d.e+]+)\\]");
    const std::string::size_type opponents = json.find("\"opponent_fatigue\": {");
    ASSERT_NE(opponents, std::string::npos);
    const std::string part = json.substr(fatigue, opponents - fatigue);
    for (std::sregex_iterator p(part.begin(), part.end(), player), end; p != end; ++p) {
        const int unum = std::stoi((*p)[1]);
        const std::string samples = (*p)[2];
        for (std::sregex_iterator s(samples.begin(), samples.end(), sample); s != end; ++s) {
            const long cycle = std::stol((*s)[1]);
            const auto now = truth.find({cycle, unum});
            const auto before = truth.find({cycle - 1, unum});
            if (now == truth.end() || before == truth.end()) {
                continue;
            }
            // A step that held a substitution or a recovery is left aside.
            if (now->second.type != before->second.type || now->second.capacity > before->second.capacity + 1e-6) {
                continue;
            }
            const double error = std::fabs(std::stod((*s)[2]) - now->second.stamina) / stamina_max;
            sum += error;
            worst = std::max(worst, error);
            worst_recovery = std::max(worst_recovery, std::fabs(std::stod((*s)[3]) - now->second.recovery));
            worst_capacity =
                std::max(worst_capacity, std::fabs(std::stod((*s)[4]) - now->second.capacity) / capacity_max);
            after_half_time += (cycle > 300 && cycle <= 320);
            const auto earlier = truth.find({cycle - 20, unum});
            after_substitution += (earlier != truth.end() && earlier->second.type != now->second.type);
            ++compared;
        }
    }
    ASSERT_GT(compared, 500);
    EXPECT_GT(after_half_time, 10);  // the second half's recovery was followed
    EXPECT_GT(after_substitution, 0);  // and so was a substitution (capacity back to the full 130600)
    EXPECT_LE(sum / compared, 0.02);
    EXPECT_LE(worst, 0.08);
    EXPECT_LE(worst_recovery, 0.02);
    EXPECT_LE(worst_capacity, 0.02);
    std::printf("%s: %d samples, stamina error mean %.2f %%, max %.2f %%, recovery %.3f, capacity %.2f %%\n",
                GetParam(), compared, 100.0 * sum / compared, 100.0 * worst, worst_recovery, 100.0 * worst_capacity);
}

// The opponents of a live match (real server, protocol 19, types given to
// them by their coach and hidden from ours): the model runs for them from the
// views alone, with each one's type as the inference found it. Two forwards
// run themselves out in the first 300 cycles: each is found spent within 100
// cycles (the window of pushes has to fill first). Elsewhere the estimate
// stays within 1 % of stamina_max on average in these 700 cycles (0.3 %
// when this was written; 2.0 % while a type learnt later left the player
// with the default type's effort).
TEST(FatigueModelTest, TheOpponentsAreFollowedFromTheViewsAlone)
{
    const std::string folder = std::string(TEST_DATA_DIR) + "/coach/opponents";
    const auto truth = readTruth(folder + "/stamina-truth.txt");
    ASSERT_GT(truth.size(), 1000u);

    pelk_test::TempDir dir;
    pelk_test::ChildProcess replay;
    ASSERT_TRUE(replay.start(COACH, {"--replay", folder + "/Left-coachMAT.log.gz", "--team_name", "Left", "--version",
                                     "19", "--type_inference", "motion", "--log_dir", dir.path(), "--report",
                                     dir.file("report")}));
    ASSERT_EQ(replay.waitExit(20000), 0);
    const std::string json = pelk_test::readText(dir.file("report/report.json"));
    const std::string::size_type opponents = json.find("\"opponent_fatigue\": {");
    ASSERT_NE(opponents, std::string::npos);

    // The estimates by player and cycle.
    std::map<int, std::map<long, double>> estimate;
    const std::regex player("\"(\\d+)\": \\[((?:\\[[^\\]]*\\](?:, )?)*)\\]");
    const std::regex sample("\\[(\\d+), ([-\\d.e+]+), ([-\\d.e+]+), ([-\\d.e+]+)\\]");
    const std::string part = json.substr(opponents);
    for (std::sregex_iterator p(part.begin(), part.end(), player), end; p != end; ++p) {
        const std::string samples = (*p)[2];
        for (std::sregex_iterator s(samples.begin(), samples.end(), sample); s != end; ++s) {
            estimate[std::stoi((*p)[1])][std::stol((*s)[1])] = std::stod((*s)[2]);
        }
    }

    // Spent: true stamina below 1500 for 100 cycles or more (in the samples
    // every 10 cycles). Found: the estimate below 2500 within 100 cycles.
    int stretches = 0;
    int found = 0;
    std::map<int, std::vector<std::pair<long, long>>> settling;  // per player: the cycles a stretch is being found in
    for (int unum = 2; unum <= 11; ++unum) {
        // A stretch from first to end (exclusive): counted when 100 cycles or more.
        const auto close = [&](long first, long end) {
            if (end - first < 100) {
                return;
            }
            ++stretches;
            settling[unum].push_back({first, first + 100});
            for (long c = first; c <= first + 100; c += 10) {
                if (estimate[unum].count(c) && estimate[unum][c] < 2500.0) {
                    ++found;
                    break;
                }
            }
        };
        long first = -1;
        for (long cycle = 0; cycle <= 710; cycle += 10) {
            const auto t = truth.find({cycle, unum});
            const bool low = t != truth.end() && t->second.stamina < 1500.0;
            if (low && first < 0) {
                first = cycle;
            } else if (!low && first >= 0) {
                close(first, cycle);
                first = -1;
            }
        }
        if (first >= 0) {
            close(first, 710);
        }
    }
    EXPECT_GE(stretches, 2);
    EXPECT_EQ(found, stretches);

    double sum = 0.0;
    int compared = 0;
    int of_other_types = 0;  // samples of players whose true type is not the default one
    for (const auto& [unum, by_cycle] : estimate) {
        for (const auto& [cycle, stamina] : by_cycle) {
            const auto now = truth.find({cycle, unum});
            const auto before = truth.find({cycle - 1, unum});
            if (now == truth.end() || before == truth.end() || now->second.type != before->second.type
                || now->second.capacity > before->second.capacity + 1e-6) {
                continue;
            }
            bool finding = false;
            for (const auto& window : settling[unum]) {
                finding = finding || (window.first - 50 <= cycle && cycle <= window.second);
            }
            if (finding) {
                continue;
            }
            sum += std::fabs(stamina - now->second.stamina) / 8000.0;
            of_other_types += now->second.type != 0;
            ++compared;
        }
    }
    ASSERT_GT(compared, 500);
    EXPECT_GT(of_other_types, 400);
    EXPECT_LE(sum / compared, 0.01);
    std::printf("opponents: %d of %d spent stretches found; %d samples, stamina error mean %.2f %%\n", found,
                stretches, compared, 100.0 * sum / compared);
}

INSTANTIATE_TEST_SUITE_P(Matches, FatigueModelTest, ::testing::Values("motion-random", "motion-real"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(7);
                         });

// A player's word on himself reaches the estimates in a replay: player 5 of
// the recorded match says at cycle 200 that he has 20 % of his stamina and a
// recovery of about 0.7 ("sf" "rt"), though he is nearly fresh; player 6 says
// nothing.
TEST(FatigueModelTest, WhatAPlayerSaysOfHimselfIsTakenIn)
{
    const std::string folder = std::string(TEST_DATA_DIR) + "/coach/motion-real";
    std::string trace = pelk_test::readUnpacked(folder + "/KESTRO_base-coachMAT.log.gz");
    // Right after the view of cycle 200.
    std::string view = "\n";
    TraceRecord::appendHead(view, 200, TraceRecord::LEVEL, TraceRecord::RECEIVED);
    view += "(see_global 200 ";
    const std::size_t at = trace.find('\n', trace.find(view) + 1);
    ASSERT_NE(at, std::string::npos);
    std::string told;
    TraceRecord(200, TraceRecord::RECEIVED, "(hear 200 (p \"KESTRO_base\" 5) \"sfrt\")").appendTo(told);
    trace.insert(at + 1, told);

    pelk_test::TempDir dir;
    {
        std::ofstream out(dir.file("told.log"));
        out << trace;
    }
    const std::string json = replayedReport(dir.file("told.log"), "KESTRO_base");
    ASSERT_FALSE(json.empty());
    const auto sampleAt = [&json](int unum, long cycle) {
        double stamina = -1.0;
        double recovery = -1.0;
        fatigueSample(json, unum, cycle, stamina, recovery);
        return std::make_tuple(stamina, recovery);
    };
    // Told 1600 ± 55 at 200 (the truth was 7720), then ten steps of running
    // (the truth lost 230 in them).
    const auto [told_stamina, told_recovery] = sampleAt(5, 210);
    EXPECT_GT(told_stamina, 1000.0);
    EXPECT_LT(told_stamina, 2000.0);
    EXPECT_GT(told_recovery, 0.66);
    EXPECT_LT(told_recovery, 0.71);
    const auto [other_stamina, other_recovery] = sampleAt(6, 210);
    EXPECT_GT(other_stamina, 7000.0);
    EXPECT_DOUBLE_EQ(other_recovery, 1.0);
}

// Players who ran themselves out are found from their pushes alone: the
// first two excerpts start in the middle of a recorded match, where the
// estimates start fresh, and several players are already spent by the game
// log. By 150 cycles in, every spent one is estimated below 2500 and every
// fresh one above it. The third starts before the kick-off: every player is
// followed step by step from there, and a centre back who jogs while his
// teammates run (4) is no spent player, as the striker who ran himself out in
// the first 250 cycles (11) is. The fourth starts just before the second
// half's kick-off: a centre back whose steps took him down to 4,600 (57 % of
// stamina_max) and who was then held up against another player by his goal,
// moving slowly while his teammates ran, was taken for spent (1,200 against
// the game log's 5,853) until the end of the match.
TEST(FatigueModelTest, SpentPlayersAreFoundFromTheirPushes)
{
    struct Case {
        const char* excerpt;  // tests/data/coach/spent/
        long cycle;           // the sample held against the game log
        int unum;
        double truth;         // the game log's stamina at that cycle
    };
    const Case cases[] = {
        {"match-c-0-300", 250, 4, 7249},      {"match-c-0-300", 290, 4, 6614},
        {"match-c-0-300", 250, 11, 37},       {"match-c-0-300", 250, 10, 4661},
        {"match-a-1000-1200", 1150, 2, 489},  {"match-a-1000-1200", 1150, 3, 68},
        {"match-a-1000-1200", 1150, 4, 112},  {"match-a-1000-1200", 1150, 9, 64},
        {"match-a-1000-1200", 1150, 10, 22},  {"match-a-1000-1200", 1150, 11, 209},
        {"match-a-1000-1200", 1150, 5, 8000}, {"match-a-1000-1200", 1150, 6, 8000},
        {"match-a-1000-1200", 1150, 7, 7728}, {"match-a-1000-1200", 1150, 8, 8000},
        {"match-b-5500-5700", 5650, 2, 263},  {"match-b-5500-5700", 5650, 4, 481},
        {"match-b-5500-5700", 5650, 5, 444},  {"match-b-5500-5700", 5650, 6, 163},
        {"match-b-5500-5700", 5650, 9, 227},  {"match-b-5500-5700", 5650, 10, 21},
        {"match-b-5500-5700", 5650, 11, 219}, {"match-b-5500-5700", 5650, 3, 8000},
        {"match-b-5500-5700", 5650, 7, 7860},
        {"match-d-1490-1950", 1900, 3, 5853}, {"match-d-1490-1950", 1950, 3, 6415},
        {"match-d-1490-1950", 1900, 11, 55},
    };
    std::map<std::string, std::string> reports;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.excerpt) + " player " + std::to_string(c.unum));
        std::string& json = reports[c.excerpt];
        if (json.empty()) {
            // (the last two are the traces of the other team's coach: the opponents of the others)
            const bool other = std::string(c.excerpt) == "match-c-0-300" || std::string(c.excerpt) == "match-d-1490-1950";
            const char* team = other ? "Opponent" : "KESTRO_base";
            json = replayedReport(std::string(TEST_DATA_DIR) + "/coach/spent/" + c.excerpt + ".log.gz", team);
            ASSERT_FALSE(json.empty());
        }
        double stamina = -1.0;
        double recovery = -1.0;
        ASSERT_TRUE(fatigueSample(json, c.unum, c.cycle, stamina, recovery));
        if (c.truth < 1500.0) {
            EXPECT_LT(stamina, 2500.0) << "spent by the game log (" << c.truth << ")";
        } else {
            EXPECT_GT(stamina, 2500.0) << "fresh by the game log (" << c.truth << ")";
        }
    }
}

// Followed step by step means every step seen: with the view of cycle 150
// missing from the excerpt, nobody's steps are known since the kick-off, and
// the centre back who jogs while his teammates run is taken for spent again
// (his estimate is no proof that his effort never fell).
TEST(FatigueModelTest, AMissedViewEndsThePlayersFollowedSinceTheKickOff)
{
    std::string trace = pelk_test::readUnpacked(std::string(TEST_DATA_DIR) + "/coach/spent/match-c-0-300.log.gz");
    std::string view;
    TraceRecord::appendHead(view, 150, TraceRecord::LEVEL, TraceRecord::RECEIVED);
    view = "\n" + view + "(see_global 150 ";
    const std::size_t from = trace.find(view);
    ASSERT_NE(from, std::string::npos);
    trace.erase(from + 1, trace.find('\n', from + 1) - from);

    pelk_test::TempDir dir;
    {
        std::ofstream out(dir.file("missed.log"));
        out << trace;
    }
    const std::string json = replayedReport(dir.file("missed.log"), "Opponent");
    ASSERT_FALSE(json.empty());
    double stamina = -1.0;
    double recovery = -1.0;
    ASSERT_TRUE(fatigueSample(json, 4, 250, stamina, recovery));
    EXPECT_LT(stamina, 2500.0);
}

// The server leaves a player sent off as he was: at the next kick-off of a
// normal half his teammates get everything back, he does not. Player 10 of
// the recorded match is sent off at 1154 (game log: stamina 3597, capacity
// 123883 from then on); the kick-off of the fourth quarter comes at 1500.
TEST(FatigueModelTest, APlayerSentOffStaysAsTheServerLeftHim)
{
    pelk_test::TempDir dir;
    pelk_test::ChildProcess replay;
    ASSERT_TRUE(replay.start(COACH, {"--replay", std::string(TEST_DATA_DIR) + "/coach/sent-off/KESTRO_base-coachMAT.log.gz",
                                     "--version", "19", "--team_name", "KESTRO_base", "--log_dir", dir.path(),
                                     "--substitutions", "fatigue,cards", "--report", dir.file("report")}));
    ASSERT_EQ(replay.waitExit(20000), 0);
    const std::string json = pelk_test::readText(dir.file("report/report.json"));
    const auto sampleAt = [&json](int unum, long cycle) {
        std::array<double, 3> s{-1.0, -1.0, -1.0};
        const std::size_t list = json.find("\"" + std::to_string(unum) + "\": [", json.find("\"fatigue\": {"));
        const std::size_t at = json.find("[" + std::to_string(cycle) + ", ", list);
        long read = 0;
        if (list != std::string::npos && at != std::string::npos) {
            std::sscanf(json.c_str() + at, "[%ld, %lf, %lf, %lf]", &read, &s[0], &s[1], &s[2]);
        }
        return s;
    };
    const auto before = sampleAt(10, 1450);
    const auto after = sampleAt(10, 1510);
    ASSERT_GE(before[0], 0.0);
    EXPECT_EQ(after, before) << "frozen across the kick-off";
    EXPECT_LT(after[2], 130000.0);
    for (int unum = 2; unum <= 11; ++unum) {
        if (unum != 10) {
            SCOPED_TRACE(unum);
            EXPECT_GT(sampleAt(unum, 1510)[2], 130000.0) << "restored at the kick-off";
        }
    }
    // Nobody is sent to replace him: the server would refuse it.
    EXPECT_EQ(json.find("{\"side\": \"l\", \"unum\": 10, \"cycle\": 1"), std::string::npos);
}
