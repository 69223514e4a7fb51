// The motion type analysis: views made step by step as the server makes them
// (the player types of a real match), steps it must drop, bad input, and
// whole recorded matches of both movement modes against their truth.

#include "pelk/analysis/motion_type_analyzer.h"
#include "pelk/param/player_param.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include "support/output_capture.h"
#include "support/source_position.h"
#include "support/trace_replay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pelk::GameMode;
using pelk::GameTime;
using pelk::MotionTypeAnalyzer;
using pelk::SeenBall;
using pelk::SeenPlayer;
using pelk::Vector2D;

const std::string TEAM = "KESTRO_base";
constexpr int CHANGED = 5;
constexpr int TRUE_TYPE = 2;  // player_decay 0.331363 in the recorded handshake

double asPrinted(double x)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%g", x);
    return std::strtod(text, nullptr);
}

void loadTypes()
{
    pelk_test::loadRecordedParameters(std::string(TEST_DATA_DIR) + "/param/match-v13-full-KESTRO_base.log", 13.0);
    ASSERT_EQ(pelk::PlayerTypeSet::instance().playerTypeMap().size(), 18u);
}

// The right team's goalie and one changed field player, the left team's
// goalie, and the ball far from them; views made one server step at a time.
class Pitch {
public:
    Pitch()
    {
        M_goalie.side = pelk::RIGHT;
        M_goalie.unum = 1;
        M_goalie.goalie = true;
        M_goalie.pos = Vector2D(50.0, 0.0);
        M_player.side = pelk::RIGHT;
        M_player.unum = CHANGED;
        M_player.pos = Vector2D(3.21, -4.56);
        M_keeper.side = pelk::LEFT;
        M_keeper.unum = 1;
        M_keeper.goalie = true;
        M_keeper.pos = Vector2D(-50.0, 0.0);
        M_ball.pos = Vector2D(-30.0, 20.0);
    }

    // One server step of the changed player, dashing by accel, with the
    // true type's decay.
    void step(const Vector2D& accel)
    {
        const double decay = pelk::PlayerTypeSet::instance().playerTypeMap().at(TRUE_TYPE).playerDecay();
        M_exact_vel = M_exact_vel + accel;
        M_exact_pos = M_exact_pos + M_exact_vel;
        M_exact_vel = M_exact_vel * decay;
        M_player.pos = Vector2D(asPrinted(M_exact_pos.x), asPrinted(M_exact_pos.y));
        M_player.vel = Vector2D(asPrinted(M_exact_vel.x), asPrinted(M_exact_vel.y));
        ++M_time.cycle;
    }

    // The current scene as one step after the scene shown before, as the
    // world model hands it over.
    void show(MotionTypeAnalyzer& analyzer)
    {
        M_ours.assign({&M_keeper});
        M_theirs.assign({&M_goalie, &M_player});
        M_ours.insert(M_ours.end(), M_extra.begin(), M_extra.end());
        std::array<const SeenPlayer*, 11> previous_ours{};
        std::array<const SeenPlayer*, 11> previous_theirs{};
        for (const SeenPlayer& p : M_previous) {
            (p.side == pelk::LEFT ? previous_ours : previous_theirs)[p.unum - 1] = &p;
        }
        const pelk::WorldStep step{M_time,         M_previous_time, pelk::isOneStepApart(M_previous_time, M_time),
                                   M_mode,         pelk::LEFT,      M_ball,
                                   M_previous_ball, M_ours,         M_theirs,
                                   previous_ours,  previous_theirs, M_types,
                                   M_types,        nullptr};
        pelk::AnalysisEvents events;
        analyzer.step(step, events);
        for (const pelk::AnalysisEvent& event : events) {
            pelk::printAnalysisEvent(std::cout, M_time, TEAM, event);
        }

        M_previous.clear();
        for (const SeenPlayer* p : M_ours) {
            M_previous.push_back(*p);
        }
        for (const SeenPlayer* p : M_theirs) {
            M_previous.push_back(*p);
        }
        M_previous_ball = M_ball;
        M_previous_time = M_time;
    }

    SeenPlayer& player() { return M_player; }
    SeenBall& ball() { return M_ball; }
    GameTime& time() { return M_time; }
    void setMode(const GameMode& mode) { M_mode = mode; }
    // The exact state behind the printed one, for teleports.
    void place(const Vector2D& pos, const Vector2D& vel)
    {
        M_exact_pos = pos;
        M_exact_vel = vel;
        M_player.pos = pos;
        M_player.vel = vel;
    }
    void addTeammate(const SeenPlayer* p) { M_extra.push_back(p); }

private:
    GameTime M_time{100, 0};
    GameMode M_mode{pelk::PlayOn, pelk::NEUTRAL};
    SeenPlayer M_goalie;
    SeenPlayer M_player;
    SeenPlayer M_keeper;
    SeenBall M_ball;
    Vector2D M_exact_pos{3.21, -4.56};
    Vector2D M_exact_vel{0.0, 0.0};
    std::vector<const SeenPlayer*> M_ours;
    std::vector<const SeenPlayer*> M_theirs;
    std::vector<const SeenPlayer*> M_extra;
    std::vector<SeenPlayer> M_previous;  // the scene shown before
    SeenBall M_previous_ball;
    GameTime M_previous_time{-1, 0};
    std::array<int, 11> M_types{};
};

int totalViolations(const MotionTypeAnalyzer& analyzer, int unum)
{
    int total = 0;
    for (int v : analyzer.opponents()[unum - 1].violations) {
        total += v;
    }
    return total;
}

}  // namespace

// One step singles the true type out, but a type is ruled out only on its
// second impossible step: the declaration comes with the second step.
TEST(MotionTypeAnalyzerTest, DeclaresOnTheSecondStepThatRulesTheOthersOut)
{
    loadTypes();
    MotionTypeAnalyzer analyzer;
    Pitch pitch;
    pitch.show(analyzer);
    analyzer.resetPlayer(CHANGED);
    EXPECT_EQ(analyzer.opponentType(CHANGED), -1);
    EXPECT_EQ(analyzer.opponentType(1), 0);

    pelk_test::OutputCapture capture;
    pitch.step({0.5, 0.2});
    pitch.show(analyzer);
    EXPECT_EQ(analyzer.opponentType(CHANGED), -1);
    const MotionTypeAnalyzer::PlayerAnalysis& a = analyzer.opponents()[CHANGED - 1];
    EXPECT_EQ(a.steps_used, 1);
    EXPECT_EQ(a.violations[TRUE_TYPE], 0);
    EXPECT_EQ(totalViolations(analyzer, CHANGED), 17);

    pitch.step({0.3, -0.4});
    pitch.show(analyzer);
    EXPECT_EQ(analyzer.opponentType(CHANGED), TRUE_TYPE);
    EXPECT_EQ(a.declared_cycle, 102);
    EXPECT_EQ(a.evidence[0] & MotionTypeAnalyzer::MOVEMENT, MotionTypeAnalyzer::MOVEMENT);
    EXPECT_EQ(capture.out(), "[102, 0] KESTRO_base Coach: determined opponent 5 type = 2\n");
    EXPECT_EQ(capture.err(), "");
}

// Steps that something besides the player's own physics shaped are dropped
// without ruling anything out; the analysis goes on afterwards.
TEST(MotionTypeAnalyzerTest, StepsShapedByOthersAndBadViewsRuleNothingOut)
{
    loadTypes();
    SeenPlayer neighbour;
    neighbour.side = pelk::LEFT;
    neighbour.unum = 7;

    const struct {
        const char* name;
        void (*shape)(Pitch&, SeenPlayer&);
    } cases[] = {
        {"a collision: bounced back beside another player",
         [](Pitch& p, SeenPlayer& other) {
             p.step({0.4, 0.0});
             const Vector2D at = p.player().pos;
             p.place(at, p.player().vel * -0.1);
             other.pos = at + Vector2D(0.61, 0.0);
         }},
        {"the referee's kick-off placement: back into the own half, velocity kept",
         [](Pitch& p, SeenPlayer&) {
             p.setMode(GameMode(pelk::KickOff, pelk::LEFT));
             p.player().pos = Vector2D(-4.0, 3.0);
         }},
        {"a move before kick-off: elsewhere at rest",
         [](Pitch& p, SeenPlayer&) {
             p.step({0.2, 0.1});
             p.place(Vector2D(20.0, -10.0), Vector2D(0.0, 0.0));
         }},
        {"the play mode changed between the views",
         [](Pitch& p, SeenPlayer&) {
             p.step({0.2, 0.1});
             p.setMode(GameMode(pelk::KickIn, pelk::LEFT));
         }},
        {"a missed view", [](Pitch& p, SeenPlayer&) {
             p.step({0.2, 0.1});
             p.step({0.2, 0.1});
         }},
        {"NaN", [](Pitch& p, SeenPlayer& other) {
             p.step({0.2, 0.1});
             p.player().vel = Vector2D(std::numeric_limits<double>::quiet_NaN(), 0.1);
             (void)other;
         }},
        {"huge numbers", [](Pitch& p, SeenPlayer&) {
             p.step({0.2, 0.1});
             p.player().pos = Vector2D(1e300, -1e300);
         }},
        {"a jump across the field", [](Pitch& p, SeenPlayer&) {
             p.step({0.2, 0.1});
             p.player().pos = Vector2D(-45.0, 30.0);
         }},
        {"a ball of NaN", [](Pitch& p, SeenPlayer&) {
             p.step({0.2, 0.1});
             p.ball().pos = Vector2D(std::numeric_limits<double>::quiet_NaN(), 1.0);
         }},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MotionTypeAnalyzer analyzer;
        Pitch pitch;
        neighbour.pos = Vector2D(30.0, 30.0);
        pitch.addTeammate(&neighbour);
        pitch.show(analyzer);
        analyzer.resetPlayer(CHANGED);

        pelk_test::OutputCapture capture;
        c.shape(pitch, neighbour);
        if (std::string(c.name) != "a missed view") {
            pitch.time().cycle = 101;
        }
        pitch.show(analyzer);
        EXPECT_EQ(totalViolations(analyzer, CHANGED), 0);
        EXPECT_EQ(analyzer.opponents()[CHANGED - 1].steps_used, 0);
        EXPECT_EQ(analyzer.opponentType(CHANGED), -1);
        EXPECT_EQ(capture.out(), "");
    }
}

// At a set play the referee puts players within its clearing distance of
// the ball back, after their step and at rest: a step that ends moving was
// the player's own and is weighed, one that ends at rest is dropped. At a
// goal kick players are also moved out of the penalty area with their
// velocity kept: there a moving player is dropped too.
TEST(MotionTypeAnalyzerTest, SetPlaysNearTheBallWeighOnlyStepsThatEndMoving)
{
    loadTypes();
    const struct {
        const char* name;
        GameMode mode;
        Vector2D player;
        Vector2D ball;
        void (*shape)(Pitch&);
        int used;
    } cases[] = {
        {"a free kick, 4 m from the ball, dashing", GameMode(pelk::FreeKick, pelk::LEFT), {3.21, -4.56}, {7.0, -3.0},
         [](Pitch& p) { p.step({0.5, 0.2}); }, 1},
        {"a free kick, put back out of the clearing distance at rest", GameMode(pelk::FreeKick, pelk::LEFT),
         {3.21, -4.56}, {7.0, -3.0},
         [](Pitch& p) {
             p.step({0.5, 0.2});
             p.place(Vector2D(7.0 - 9.45, -3.0), Vector2D(0.0, 0.0));
         },
         0},
        {"a kick-in, standing still by the ball", GameMode(pelk::KickIn, pelk::LEFT), {3.21, -4.56}, {5.0, -4.0},
         [](Pitch& p) { p.step({0.0, 0.0}); }, 0},
        {"a goal kick, dashing in the penalty area", GameMode(pelk::GoalKick, pelk::RIGHT), {45.0, 5.0},
         {47.0, 9.0}, [](Pitch& p) { p.step({-0.5, 0.2}); }, 0},
        {"a goal kick, dashing far from the area and the ball", GameMode(pelk::GoalKick, pelk::RIGHT),
         {3.21, -4.56}, {47.0, 9.0}, [](Pitch& p) { p.step({-0.5, 0.2}); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MotionTypeAnalyzer analyzer;
        Pitch pitch;
        pitch.setMode(c.mode);
        pitch.place(c.player, Vector2D(0.0, 0.0));
        pitch.ball().pos = c.ball;
        pitch.show(analyzer);
        analyzer.resetPlayer(CHANGED);

        pelk_test::OutputCapture capture;
        c.shape(pitch);
        pitch.time().cycle = 101;
        pitch.show(analyzer);
        EXPECT_EQ(analyzer.opponents()[CHANGED - 1].steps_used, c.used);
        EXPECT_EQ(analyzer.opponents()[CHANGED - 1].violations[TRUE_TYPE], 0);
        if (c.used == 0) {
            EXPECT_EQ(totalViolations(analyzer, CHANGED), 0);
        }
    }
}

// Before kick-off the server moves nobody: what changes between two views
// there is a (move) command, however much it looks like a dash.
TEST(MotionTypeAnalyzerTest, NoStepBeforeKickOffIsWeighed)
{
    loadTypes();
    MotionTypeAnalyzer analyzer;
    Pitch pitch;
    pitch.setMode(GameMode(pelk::BeforeKickOff, pelk::NEUTRAL));
    pitch.show(analyzer);
    analyzer.resetPlayer(CHANGED);
    pitch.step({0.5, 0.2});
    pitch.show(analyzer);
    pitch.step({0.3, -0.4});
    pitch.show(analyzer);
    EXPECT_EQ(analyzer.opponents()[CHANGED - 1].steps_used, 0);
    EXPECT_EQ(totalViolations(analyzer, CHANGED), 0);
    EXPECT_EQ(analyzer.opponentType(CHANGED), -1);
}

// A type set that grows in the middle of an analysis, a notice for a player
// never seen and a number out of range: no crash, no wrong conclusion, the
// analysis goes on.
TEST(MotionTypeAnalyzerTest, ChangedTypeSetAndStrangeNoticesLeaveTheAnalysisGoingOn)
{
    loadTypes();
    MotionTypeAnalyzer analyzer;
    Pitch pitch;
    pitch.show(analyzer);
    analyzer.resetPlayer(CHANGED);
    analyzer.resetPlayer(9);  // never in any view
    {
        pelk_test::OutputCapture capture;
        analyzer.resetPlayer(12);
        EXPECT_EQ(capture.err(), "");
    }
    pitch.step({0.5, 0.2});
    pitch.show(analyzer);

    // The server announces one more type: until it is described, one type
    // left could be the wrong one; then the analysis goes on with it.
    pelk::PlayerParam::instance().parse("(player_param (player_types 19))", 13.0);
    pelk_test::OutputCapture capture;
    pitch.step({0.3, -0.4});
    pitch.show(analyzer);
    EXPECT_EQ(analyzer.opponentType(CHANGED), -1);
    ASSERT_TRUE(pelk::PlayerTypeSet::instance().add(pelk::PlayerType(
        pelk::ServerParam::instance(),
        "(player_type (id 18)(player_speed_max 1.05)(stamina_inc_max 45)(player_decay 0.5)(inertia_moment 7.5)"
        "(dash_power_rate 0.006)(player_size 0.3)(kickable_margin 0.7)(kick_rand 0.1)(extra_stamina 50)"
        "(effort_max 1)(effort_min 0.6))",
        13.0)));
    pitch.step({-0.2, 0.4});
    pitch.show(analyzer);
    pitch.step({0.2, 0.4});
    pitch.show(analyzer);
    EXPECT_EQ(analyzer.opponentType(CHANGED), TRUE_TYPE);
    EXPECT_EQ(analyzer.opponents()[CHANGED - 1].violations.size(), 19u);
    EXPECT_EQ(analyzer.opponentType(9), -1);
    EXPECT_EQ(capture.out(), "[104, 0] KESTRO_base Coach: determined opponent 5 type = 2\n");
}

namespace {

struct Change {
    long cycle;
    int unum;
    int type;
};

// The "changes" of one side in truth.json, in order.
std::vector<Change> trueChanges(const std::string& path, const std::string& side_key)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<Change> changes;
    std::string::size_type pos = text.find("\"" + side_key + "\"");
    pos = text.find("\"changes\"", pos);
    const std::string::size_type end = text.find(']', pos);
    while ((pos = text.find('{', pos)) < end) {
        Change c{};
        const std::string::size_type close = text.find('}', pos);
        const std::string object = text.substr(pos, close - pos);
        std::sscanf(object.c_str() + object.find("\"cycle\""), "\"cycle\": %ld", &c.cycle);
        std::sscanf(object.c_str() + object.find("\"unum\""), "\"unum\": %d", &c.unum);
        std::sscanf(object.c_str() + object.find("\"type\""), "\"type\": %d", &c.type);
        changes.push_back(c);
        pos = close;
    }
    return changes;
}

class MotionTraceTest : public ::testing::TestWithParam<const char*> {};

}  // namespace

// Whole recorded matches (600 cycles, substitutions before kick-off and in
// the match, fouls): every change of an opponent is declared with its true
// type, within a few cycles.
TEST_P(MotionTraceTest, EveryChangedOpponentIsDeclaredRightly)
{
    const std::string folder = std::string(TEST_DATA_DIR) + "/coach/" + GetParam();
    pelk_test::TraceReplay replay(13.0);
    replay.world().setTypeInference(std::make_unique<MotionTypeAnalyzer>(true));
    std::string out;
    {
        pelk_test::OutputCapture capture;
        ASSERT_TRUE(replay.replayFile(folder + "/KESTRO_base-coachMAT.log.gz"));
        out = capture.out();
    }
    ASSERT_EQ(replay.world().ourSide(), pelk::LEFT);

    struct Declared {
        long cycle;
        int unum;
        int type;
    };
    std::vector<Declared> declared;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        Declared d{};
        long stopped = 0;
        if (std::sscanf(line.c_str(), "[%ld, %ld] KESTRO_base Coach: determined opponent %d type = %d", &d.cycle,
                        &stopped, &d.unum, &d.type)
            == 4) {
            declared.push_back(d);
        }
        EXPECT_EQ(line.find("no player type"), std::string::npos) << line;
    }

    // Each change is declared after it and before the same player's next one.
    const std::vector<Change> changes = trueChanges(folder + "/truth.json", "right");
    ASSERT_GE(changes.size(), 10u);
    int mid_match = 0;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const Change& c = changes[i];
        SCOPED_TRACE("opponent " + std::to_string(c.unum) + " changed at " + std::to_string(c.cycle));
        long next = 1L << 40;
        for (std::size_t j = i + 1; j < changes.size(); ++j) {
            if (changes[j].unum == c.unum) {
                next = changes[j].cycle;
                break;
            }
        }
        if (next == c.cycle) {
            continue;  // changed again at once
        }
        mid_match += (c.cycle > 0);
        const Declared* hit = nullptr;
        for (const Declared& d : declared) {
            if (d.unum == c.unum && d.cycle >= c.cycle && d.cycle <= next) {
                hit = &d;
                break;
            }
        }
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->type, c.type);
        EXPECT_LE(hit->cycle - c.cycle, 25);
    }
    EXPECT_GE(mid_match, 1);
}

INSTANTIATE_TEST_SUITE_P(Matches, MotionTraceTest, ::testing::Values("motion-random", "motion-real"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(7);
                         });
