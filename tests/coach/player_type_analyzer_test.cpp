// The opponents' type analyser on synthetic views: when it analyses at all,
// the kick and decay tests that rule types out, the markings that suspend
// them, and its two conclusions.

#include "pelk/analysis/player_type_analyzer.h"

#include "pelk/world/global_world_model.h"
#include "pelk/param/player_param.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include "coach/world_scene.h"
#include "support/output_capture.h"

#include "support/source_position.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using pelk::GameTime;
using pelk::LEFT;
using pelk::RIGHT;
using pelk_test::OutputCapture;
using pelk_test::Scene;
using pelk_test::ScenePlayer;
using pelk_test::WorldDriver;

namespace {

using pelk_test::setPlayerTypes;
using pelk_test::setServerParams;
using pelk_test::withoutLineNumbers;

// Adds the type unless the set holds one of that id already.
void addType(int id, double decay, double margin)
{
    if (pelk::PlayerTypeSet::instance().playerTypeMap().count(id) != 0) {
        return;
    }
    const std::string message = "(player_type (id " + std::to_string(id) + ")(player_decay " + std::to_string(decay)
                                + ")(kickable_margin " + std::to_string(margin) + "))";
    ASSERT_TRUE(pelk::PlayerTypeSet::instance().add(
        pelk::PlayerType(pelk::ServerParam::instance(), message.c_str(), 13.0)));
}

// Type id: player_decay, kickable_margin. Kick reach = 0.385 + margin:
// 1.085 0.985 1.185 1.135 1.035 1.105 1.065 1.165; the largest is 1.185.
struct TypeRow {
    double decay;
    double margin;
};
const TypeRow TYPES[] = {{0.40, 0.70}, {0.41, 0.60}, {0.42, 0.80}, {0.43, 0.75},
                         {0.44, 0.65}, {0.45, 0.72}, {0.46, 0.68}, {0.47, 0.78}};

ScenePlayer at(const std::string& team, int unum, double x, double y, double vx = 0.0, double vy = 0.0,
               double body = 0.0)
{
    return ScenePlayer{team, unum, unum == 1, x, y, vx, vy, body, 0.0, ""};
}

std::vector<int> excludedOf(int n_ids, std::initializer_list<int> ids)
{
    std::vector<int> v(static_cast<std::size_t>(n_ids), 0);
    for (int id : ids) {
        v[static_cast<std::size_t>(id)] = 1;
    }
    return v;
}

// Coach "Home" on the left; the opponents "Away" on the right. Almost no
// movement noise (player_rand 0.001), so one observed decay singles out a type.
class AnalyzerTest : public ::testing::Test {
protected:
    void SetUp() override { setUpTypes(8); }

    void setUpTypes(int n_types)
    {
        setServerParams("(player_rand 0.001)(player_decay 0.4)(kickable_margin 0.7)(player_size 0.3)"
                        "(ball_size 0.085)(ball_rand 0.05)(ball_decay 0.94)(goal_width 14.02)");
        setPlayerTypes(n_types);
        for (int id = 1; id < n_types && id < 8; ++id) {
            addType(id, TYPES[id].decay, TYPES[id].margin);
        }
        M_driver = std::make_unique<WorldDriver>();
        world().setOurSide(LEFT);
    }

    pelk::GlobalWorldModel& world() { return M_driver->world; }
    const pelk::PlayerTypeAnalyzer& analyzer() { return M_driver->classic; }
    const pelk::PlayerTypeAnalyzer::PlayerRecord& opponent(int unum) { return analyzer().opponents()[unum - 1]; }
    void referee(const std::string& text, const GameTime& t) { M_driver->referee(text, t); }
    void see(const Scene& scene, const GameTime& t) { M_driver->see(scene, t); }

    // Goalies far away, the ball at rest at (-20, 0), opponent 4 running at
    // (10, 10) with velocity (1, 0).
    static Scene before()
    {
        Scene s;
        s.bx = -20.0;
        s.players = {at("Home", 1, -50, 0), at("Away", 1, 50, 0), at("Away", 4, 10, 10, 1.0, 0.0, 0.0)};
        return s;
    }
    // One cycle later: opponent 4 turned (no dash) and its speed decayed by 0.47.
    static Scene after()
    {
        Scene s = before();
        *s.find("Away", 4) = at("Away", 4, 11, 10, 0.47, 0.0, 45.0);
        return s;
    }

    // The play mode announced at cycle 10, two views at 10 and 11 to take
    // the mode in, then the view `last` at cycle 12.
    void playTo12(const std::string& mode, const Scene& first, const Scene& last)
    {
        referee(mode, GameTime(10, 0));
        see(first, GameTime(10, 0));
        see(first, GameTime(11, 0));
        see(last, GameTime(12, 0));
    }

    int excludedCount(int unum)
    {
        int n = 0;
        for (int e : opponent(unum).excluded) {
            n += (e != 0);
        }
        return n;
    }

    std::unique_ptr<WorldDriver> M_driver;
};

}  // namespace

TEST_F(AnalyzerTest, NothingIsDecidedBeforeAReset)
{
    OutputCapture capture;
    playTo12("play_on", before(), after());
    EXPECT_EQ(capture.out(), "");
    for (int unum = 1; unum <= 11; ++unum) {
        EXPECT_EQ(analyzer().opponentType(unum), 0) << unum;
        EXPECT_EQ(world().playerTypeId(RIGHT, unum), 0) << unum;
    }

    // A reset starts from nothing excluded, whatever was seen before.
    world().changePlayerType(RIGHT, 4, -1);
    EXPECT_EQ(opponent(4).excluded, excludedOf(8, {}));
    EXPECT_EQ(analyzer().opponentType(4), -1);
}

TEST_F(AnalyzerTest, DecayAfterATurnLeavesOneType)
{
    world().changePlayerType(RIGHT, 4, -1);
    OutputCapture capture;
    referee("play_on", GameTime(10, 0));
    see(before(), GameTime(10, 0));
    see(before(), GameTime(11, 0));
    EXPECT_EQ(capture.out(), "");
    see(after(), GameTime(12, 0));

    EXPECT_EQ(capture.out(), "[12, 0] Home Coach: determined opponent 4 type = 7\n");
    EXPECT_EQ(opponent(4).excluded, excludedOf(8, {0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(analyzer().opponentType(4), 7);
    EXPECT_TRUE(opponent(4).turned);

    // Once determined, the analysis stops: nothing more is excluded or said.
    capture.clear();
    Scene later = after();
    *later.find("Away", 4) = at("Away", 4, 11.47, 10, 0.1, 0.0, 90.0);
    see(later, GameTime(13, 0));
    EXPECT_EQ(capture.out(), "");
    EXPECT_EQ(analyzer().opponentType(4), 7);
}

TEST_F(AnalyzerTest, DecayTestIsSuspended)
{
    struct Case {
        const char* name;
        std::function<void(Scene&, Scene&)> change;  // of the views at 11 and 12
        bool excludes;
    };
    const std::vector<Case> cases = {
        {"as it is", [](Scene&, Scene&) {}, true},
        {"no turn", [](Scene&, Scene& s) { s.find("Away", 4)->body = 0.3; }, false},
        {"turn of just over half a degree", [](Scene&, Scene& s) { s.find("Away", 4)->body = 0.6; }, true},
        {"moved less than 1 cm",
         [](Scene&, Scene& s) { s.find("Away", 4)->x = 10.009; }, false},
        {"too slow before",
         [](Scene& b, Scene& s) {
             b.find("Away", 4)->vx = 0.00005;
             s.find("Away", 4)->vx = 0.00002;
         },
         false},
        {"touching a teammate", [](Scene&, Scene& s) { s.players.push_back(at("Home", 5, 11.5, 10.3)); }, false},
        {"teammate just out of contact",
         [](Scene&, Scene& s) { s.players.push_back(at("Home", 5, 11.63, 10)); }, true},
        {"touching another opponent",
         [](Scene&, Scene& s) { s.players.push_back(at("Away", 5, 11, 10.6)); }, false},
        {"touching the ball",
         [](Scene& b, Scene& s) {
             b.bx = s.bx = 11.3;
             b.by = s.by = 10.2;
         },
         false},
        {"beside a goal post",
         [](Scene& b, Scene& s) {
             b.find("Away", 4)->x = 50.0;
             b.find("Away", 4)->y = -8.0;
             s.find("Away", 4)->x = 51.0;
             s.find("Away", 4)->y = -8.0;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUpTypes(8);
        world().changePlayerType(RIGHT, 4, -1);
        Scene b = before();
        Scene s = after();
        c.change(b, s);
        OutputCapture capture;
        playTo12("play_on", b, s);
        EXPECT_EQ(excludedCount(4), c.excludes ? 7 : 0);
        EXPECT_EQ(analyzer().opponentType(4), c.excludes ? 7 : -1);
    }
}

TEST_F(AnalyzerTest, WhenObservationsAreAnalysed)
{
    struct Case {
        const char* mode;         // announced at cycle 10
        const char* change;       // announced between the views at 11 and the last, or empty
        GameTime last;            // time of the decisive view
        bool analysed;
    };
    const std::vector<Case> cases = {
        {"play_on", "", GameTime(12, 0), true},
        {"kick_in_r", "", GameTime(12, 0), true},
        {"free_kick_l", "", GameTime(12, 0), true},
        {"corner_kick_r", "", GameTime(12, 0), true},
        {"goal_kick_r", "", GameTime(12, 0), true},
        {"foul_r", "", GameTime(12, 0), true},
        // consecutive by the stopped count alone
        {"play_on", "", GameTime(11, 1), true},
        {"kick_off_l", "", GameTime(12, 0), false},
        {"indirect_free_kick_r", "", GameTime(12, 0), false},
        {"goalie_catch_ball_r", "", GameTime(12, 0), false},
        {"penalty_setup_l", "", GameTime(12, 0), false},
        {"before_kick_off", "", GameTime(12, 0), false},
        {"play_on", "", GameTime(13, 0), false},
        {"play_on", "kick_in_r", GameTime(12, 0), false},
        {"free_kick_l", "free_kick_r", GameTime(12, 0), false},
        {"kick_in_r", "kick_in_l", GameTime(12, 0), false},
        // the same mode announced again is no change
        {"play_on", "play_on", GameTime(12, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " / " << c.change << " / " << c.last);
        setUpTypes(8);
        world().changePlayerType(RIGHT, 4, -1);
        OutputCapture capture;
        referee(c.mode, GameTime(10, 0));
        see(before(), GameTime(10, 0));
        see(before(), GameTime(11, 0));
        if (c.change[0] != '\0') {
            referee(c.change, GameTime(11, 0));
        }
        see(after(), c.last);
        EXPECT_EQ(excludedCount(4), c.analysed ? 7 : 0);
    }
}

TEST_F(AnalyzerTest, MissedCycleRefreshesTheObservation)
{
    world().changePlayerType(RIGHT, 4, -1);
    Scene slow = before();
    slow.find("Away", 4)->vx = 0.5;
    Scene skipped = before();
    *skipped.find("Away", 4) = at("Away", 4, 20, 10, 1.0, 0.0, 0.0);
    Scene last = after();
    *last.find("Away", 4) = at("Away", 4, 21, 10, 0.47, 0.0, 45.0);

    OutputCapture capture;
    referee("play_on", GameTime(10, 0));
    see(slow, GameTime(10, 0));
    see(slow, GameTime(11, 0));
    see(skipped, GameTime(13, 0));
    EXPECT_EQ(excludedCount(4), 0);
    see(last, GameTime(14, 0));
    // Measured against the view at 13; against the one at 11 no type would fit.
    EXPECT_EQ(capture.out(), "[14, 0] Home Coach: determined opponent 4 type = 7\n");
}

TEST_F(AnalyzerTest, KickTest)
{
    struct Case {
        const char* name;
        double dist;                             // of opponent 4 from the ball before the kick
        std::function<void(Scene&, Scene&)> change;  // of the views at 11 and 12
        std::vector<int> excluded;
        int type;
    };
    const std::vector<Case> cases = {
        {"alone at 1.1", 1.1, [](Scene&, Scene&) {}, excludedOf(8, {0, 1, 4, 6}), -1},
        {"alone at 1.17", 1.17, [](Scene&, Scene&) {}, excludedOf(8, {0, 1, 3, 4, 5, 6, 7}), 2},
        // reach + 0.001 must stay below the distance
        {"alone at 1.0855", 1.0855, [](Scene&, Scene&) {}, excludedOf(8, {1, 4, 6}), -1},
        {"alone at 1.0865", 1.0865, [](Scene&, Scene&) {}, excludedOf(8, {0, 1, 4, 6}), -1},
        {"beyond the largest reach", 1.19, [](Scene&, Scene&) {}, excludedOf(8, {}), -1},
        {"a teammate near too", 1.1,
         [](Scene& b, Scene& s) {
             b.players.push_back(at("Home", 5, 0.5, 0.9));
             s.players.push_back(at("Home", 5, 0.5, 0.9));
         },
         excludedOf(8, {}), -1},
        {"a teammate near who turned", 1.1,
         [](Scene& b, Scene& s) {
             b.players.push_back(at("Home", 5, 0.5, 0.9));
             s.players.push_back(at("Home", 5, 0.5, 0.9, 0, 0, 60));
         },
         excludedOf(8, {0, 1, 4, 6}), -1},
        {"another opponent near", 1.1,
         [](Scene& b, Scene& s) {
             b.players.push_back(at("Away", 5, 0.8, -0.6));
             s.players.push_back(at("Away", 5, 0.8, -0.6));
         },
         excludedOf(8, {}), -1},
        {"it turned", 1.1, [](Scene&, Scene& s) { s.find("Away", 4)->body = 30.0; }, excludedOf(8, {}), -1},
        {"the ball was not kicked", 1.1,
         [](Scene&, Scene& s) {
             s.bx = 0.0;
             s.by = 0.0;
             s.bvx = 0.0;
             s.bvy = 0.0;
         },
         excludedOf(8, {}), -1},
        {"the ball only decayed", 1.1,
         [](Scene& b, Scene& s) {
             b.bvx = 1.0;
             b.bvy = 0.0;
             s.bx = 1.02;
             s.by = 0.0;
             s.bvx = 0.95;
             s.bvy = 0.0;
         },
         excludedOf(8, {}), -1},
        {"the ball came to touch it", 1.1,
         [](Scene&, Scene& s) {
             s.bx = -0.9;
             s.by = 0.2;
         },
         excludedOf(8, {}), -1},
    };
    // The largest reach (1.185 here) is taken once per process: like every
    // test, this one runs in a process of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUpTypes(8);
        world().changePlayerType(RIGHT, 4, -1);
        // The ball at rest at the centre, opponent 4 standing to its left.
        Scene b;
        b.players = {at("Home", 1, -50, 0), at("Away", 1, 50, 0), at("Away", 4, -c.dist, 0)};
        Scene s = b;
        s.bx = 1.0;
        s.by = 0.5;
        s.bvx = 0.8;
        s.bvy = 0.4;
        c.change(b, s);
        OutputCapture capture;
        playTo12("play_on", b, s);
        EXPECT_EQ(opponent(4).excluded, c.excluded);
        EXPECT_EQ(analyzer().opponentType(4), c.type);
        if (c.type >= 0) {
            EXPECT_EQ(capture.out(),
                      "[12, 0] Home Coach: determined opponent 4 type = " + std::to_string(c.type) + "\n");
        }
    }
}

TEST_F(AnalyzerTest, LargestKickReachIsFixedAtItsFirstComputation)
{
    setUpTypes(9);  // types 0 to 7 known now, type 8 comes later
    world().changePlayerType(RIGHT, 4, -1);
    Scene b;
    b.players = {at("Home", 1, -50, 0), at("Away", 1, 50, 0), at("Away", 4, -1.3, 0)};
    referee("play_on", GameTime(10, 0));
    see(b, GameTime(10, 0));
    see(b, GameTime(11, 0));
    see(b, GameTime(12, 0));  // analysed: the largest reach is taken, 1.185

    addType(8, 0.48, 1.0);  // reach 1.385
    Scene s = b;
    s.bx = 1.0;
    s.bvx = 1.0;
    OutputCapture capture;
    see(s, GameTime(13, 0));
    // At 1.3 from the ball nobody could kick it by the fixed reach. With the
    // new type counted, types 0 to 7 would be ruled out and 8 declared.
    EXPECT_EQ(opponent(4).excluded, excludedOf(9, {}));
    EXPECT_EQ(analyzer().opponentType(4), -1);
    EXPECT_EQ(capture.out(), "");
}

TEST_F(AnalyzerTest, NoTypeLeftRestartsTheAnalysis)
{
    setUpTypes(2);  // decays 0.40 and 0.41
    world().changePlayerType(RIGHT, 4, -1);
    OutputCapture capture;
    playTo12("play_on", before(), after());  // decayed by 0.47: neither fits
    EXPECT_EQ(capture.out(), "[12, 0] Home Coach: no player type for opponent 4. restart analysis.\n");
    EXPECT_EQ(opponent(4).excluded, excludedOf(2, {}));
    EXPECT_EQ(analyzer().opponentType(4), -1);
    EXPECT_EQ(world().playerTypeId(RIGHT, 4), -1);

    // Analysed afresh: a decay of 0.41 leaves type 1.
    capture.clear();
    Scene next = after();
    *next.find("Away", 4) = at("Away", 4, 11.47, 10, 0.47 * 0.41, 0.0, 90.0);
    see(next, GameTime(13, 0));
    EXPECT_EQ(capture.out(), "[13, 0] Home Coach: determined opponent 4 type = 1\n");
    EXPECT_EQ(world().playerTypeId(RIGHT, 4), 1);
}

TEST_F(AnalyzerTest, SingleTypeIsDeclaredAtTheFirstStep)
{
    setUpTypes(1);
    world().changePlayerType(RIGHT, 4, -1);
    world().changePlayerType(RIGHT, 1, -1);  // the goalie
    OutputCapture capture;
    referee("play_on", GameTime(10, 0));
    see(before(), GameTime(10, 0));
    see(before(), GameTime(11, 0));
    EXPECT_EQ(analyzer().opponentType(4), -1);
    EXPECT_EQ(analyzer().opponentType(1), -1);
    see(before(), GameTime(12, 0));
    // The goalie is type 0 without a word.
    EXPECT_EQ(capture.out(), "[12, 0] Home Coach: determined opponent 4 type = 0\n");
    EXPECT_EQ(analyzer().opponentType(4), 0);
    EXPECT_EQ(analyzer().opponentType(1), 0);
}

TEST_F(AnalyzerTest, DisplacedOpponentsAreNotDecided)
{
    struct Case {
        const char* mode;
        double bx, by;  // ball
        double x, y;    // opponent 4
        bool decided;
    };
    const std::vector<Case> cases = {
        {"play_on", 0, 0, 55.4, 36.9, true},
        {"play_on", 0, 0, 55.6, 0, false},
        {"play_on", 0, 0, -55.6, 0, false},
        {"play_on", 0, 0, 0, -37.1, false},
        // our free kick: within 12 m of the ball
        {"free_kick_l", 0, 0, 11.9, 0, false},
        {"free_kick_l", 0, 0, 12.1, 0, true},
        // their free kick
        {"free_kick_r", 0, 0, 5, 0, true},
        // our goal kick: anywhere in a penalty area grown by 2 m
        {"goal_kick_l", -47, 0, 40, 22, false},
        {"goal_kick_l", -47, 0, 34.1, -5, false},
        {"goal_kick_l", -47, 0, 33.9, -5, true},
        {"goal_kick_l", -47, 0, 40, 22.3, true},
        {"goal_kick_r", 47, 0, -40, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " opponent at " << c.x << ", " << c.y);
        setUpTypes(1);
        world().changePlayerType(RIGHT, 4, -1);
        Scene s;
        s.bx = c.bx;
        s.by = c.by;
        s.players = {at("Home", 1, -50, 0), at("Away", 1, 50, 0), at("Away", 4, c.x, c.y)};
        OutputCapture capture;
        playTo12(c.mode, s, s);
        EXPECT_EQ(analyzer().opponentType(4), c.decided ? 0 : -1);
        EXPECT_EQ(opponent(4).displaced, !c.decided);
    }
}

TEST_F(AnalyzerTest, IllegalUniformNumbers)
{
    pelk::PlayerTypeAnalyzer standalone;
    for (int unum : {0, 12}) {
        OutputCapture capture;
        standalone.resetPlayer(unum);
        EXPECT_EQ(capture.err(), "");
    }
    for (int unum = 1; unum <= 11; ++unum) {
        EXPECT_EQ(standalone.opponentType(unum), 0);
    }
    EXPECT_EQ(standalone.opponentType(0), -1);
    EXPECT_EQ(standalone.opponentType(12), -1);

    // An opponent numbered 12 in the view is left out, silently, while the
    // others are analysed.
    world().changePlayerType(RIGHT, 4, -1);
    Scene s = before();
    s.players.push_back(at("Away", 12, 0, 20));
    OutputCapture capture;
    playTo12("play_on", s, [] {
        Scene last = after();
        last.players.push_back(at("Away", 12, 0, 20));
        return last;
    }());
    EXPECT_EQ(capture.err().find("Illegal"), std::string::npos) << capture.err();
    EXPECT_EQ(excludedCount(4), 7);
}
