// FormationEstimator on real matches (views of one team cut from game logs of
// the real server, scripted teams whose formation spots are known) and on the
// same views spoiled on purpose.
//
// The fixtures (tests/data/analysis/formation/*.txt.gz, written by
// scripts/formation-fixture.py) hold one play-on view per line:
//   CYCLE PLAY_ON BALL_X BALL_Y (UNUM GOALIE X Y)*
// after a "# formation side=S own_goal=left|right" line. The scripted players
// stand at their spot plus a share of the ball's position; whoever of them is
// nearest the ball chases it.

#include "pelk/analysis/formation_estimator.h"

#include "support/formation_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using pelk::Formation;
using pelk::FormationEstimator;
using pelk::FormationSample;
using pelk::Vector2D;

using Fixture = pelk_test::FormationFixture;

Fixture readFixture(const std::string& name)
{
    return pelk_test::readFormationFixture(std::string(TEST_DATA_DIR) + "/analysis/formation/" + name);
}

// The lines recognised, with the cycle, each time add() said they are new.
using Changes = std::vector<std::pair<long, std::string>>;

Changes replay(FormationEstimator& estimator, const std::vector<FormationSample>& views, long until = -1)
{
    Changes changes;
    for (const FormationSample& s : views) {
        if (until >= 0 && s.cycle > until)
            break;
        if (estimator.add(s))
            changes.emplace_back(s.cycle, estimator.current().lines);
    }
    return changes;
}

// A scripted team's spot for each unum in its own half (left side); the right
// side plays them mirrored through the centre spot. Role by unum, goalie 1.
struct Shape {
    const char* lines;
    double spot[11][2];
    const char* roles[11];
};

const Shape k442 = {"4-4-2",
                    {{-50, 0}, {-35, -20}, {-36, -7}, {-36, 7}, {-35, 20}, {-20, -20}, {-21, -7}, {-21, 7}, {-20, 20},
                     {-8, -6.5}, {-8, 6.5}},
                    {"goalie", "defender", "defender", "defender", "defender", "midfielder", "midfielder",
                     "midfielder", "midfielder", "forward", "forward"}};
const Shape k4231 = {"4-2-3-1",
                     {{-50, 0}, {-35, -20}, {-36, -7}, {-36, 7}, {-35, 20}, {-27, -7}, {-27, 7}, {-17, -19},
                      {-17, 0}, {-17, 19}, {-9.5, 0}},
                     {"goalie", "defender", "defender", "defender", "defender", "midfielder", "midfielder",
                      "midfielder", "midfielder", "midfielder", "forward"}};
const Shape k352 = {"3-5-2",
                    {{-50, 0}, {-36, -12}, {-37, 0}, {-36, 12}, {-22, -25}, {-24, -10}, {-20, 0}, {-24, 10},
                     {-22, 25}, {-8, -6.5}, {-8, 6.5}},
                    {"goalie", "defender", "defender", "defender", "midfielder", "midfielder", "midfielder",
                     "midfielder", "midfielder", "forward", "forward"}};
const Shape k4141 = {"4-1-4-1",
                     {{-50, 0}, {-35, -20}, {-36, -7}, {-36, 7}, {-35, 20}, {-28, 0}, {-19, -20}, {-20, -7},
                      {-20, 7}, {-19, 20}, {-8, 0}},
                     {"goalie", "defender", "defender", "defender", "defender", "midfielder", "midfielder",
                      "midfielder", "midfielder", "midfielder", "forward"}};

// A shape the harness does not play (a copy of it with more shapes did).
const Shape k3421 = {"3-4-2-1",
                     {{-50, 0}, {-36, -12}, {-37, 0}, {-36, 12}, {-22, -22}, {-23, -7}, {-23, 7}, {-22, 22},
                      {-13, -9}, {-13, 9}, {-5, 0}},
                     {"goalie", "defender", "defender", "defender", "midfielder", "midfielder", "midfielder",
                      "midfielder", "midfielder", "midfielder", "forward"}};

// Neither does it play a box midfield: two holding and two attacking
// midfielders behind two strikers.
const Shape k4222 = {"4-2-2-2",
                     {{-50, 0}, {-35, -20}, {-36, -7}, {-36, 7}, {-35, 20}, {-27, -8}, {-27, 8}, {-16, -16},
                      {-16, 16}, {-7, -7}, {-7, 7}},
                     {"goalie", "defender", "defender", "defender", "defender", "midfielder", "midfielder",
                      "midfielder", "midfielder", "forward", "forward"}};

// Nor one holding midfielder between a back three and a line of four: 8 m
// from each.
const Shape k3142 = {"3-1-4-2",
                     {{-50, 0}, {-36, -12}, {-37, 0}, {-36, 12}, {-28, 0}, {-19, -22}, {-20, -8}, {-20, 8},
                      {-19, 22}, {-7, -7}, {-7, 7}},
                     {"goalie", "defender", "defender", "defender", "midfielder", "midfielder", "midfielder",
                      "midfielder", "midfielder", "forward", "forward"}};

FormationSample::Player* find(FormationSample& s, int unum);

Vector2D spotOf(const Shape& shape, int unum, bool own_goal_left)
{
    const double sign = own_goal_left ? 1.0 : -1.0;
    return Vector2D(sign * shape.spot[unum - 1][0], sign * shape.spot[unum - 1][1]);
}

// Lines, every role, and the homes: the goalie stands a little ahead of his
// spot (he follows the ball by 5%), the other players within 2.5 m of theirs
// but a lone striker, who is at the ball nearly all the time and never seen
// at his spot; the median over the team within 1.5 m.
void expectShape(const Formation& f, const Shape& shape, bool own_goal_left)
{
    EXPECT_EQ(f.lines, shape.lines);
    std::vector<double> errors;
    for (int unum = 1; unum <= 11; ++unum) {
        SCOPED_TRACE("unum " + std::to_string(unum));
        const Formation::Role& r = f.players[unum - 1];
        ASSERT_TRUE(r.estimated);
        EXPECT_EQ(r.unum, unum);
        EXPECT_STREQ(pelk::formationRoleName(r.role), shape.roles[unum - 1]);
        const double error = r.home.dist(spotOf(shape, unum, own_goal_left));
        errors.push_back(error);
        const bool lone_striker = std::string(shape.roles[unum - 1]) == "forward"
                               && std::count(shape.roles, shape.roles + 11, std::string("forward")) == 1;
        if (unum == 1) {
            EXPECT_LT(error, 3.5);
        } else if (!lone_striker) {
            EXPECT_LT(error, 2.5);
        }
        if (unum != 1 && !lone_striker) {
            EXPECT_GT(r.follow.x, 0.3);
            EXPECT_LT(r.follow.x, 0.9);
            EXPECT_GT(r.follow.y, 0.1);
            EXPECT_LT(r.follow.y, 0.6);
        }
    }
    std::nth_element(errors.begin(), errors.begin() + 5, errors.end());
    EXPECT_LT(errors[5], 1.5);
}

TEST(FormationEstimatorTest, FindsLinesRolesAndHomesOfRealMatches)
{
    struct Case {
        const char* fixture;
        long until;
        const Shape* shape;
    };
    const Case cases[] = {
        {"steady-442-left.txt.gz", 2000, &k442},
        {"switch-4231-352-right.txt.gz", 2450, &k4231},  // a lone striker, the right side
        {"switch-4231-352-right.txt.gz", 3300, &k352},   // after the switch
        {"holding-4141-left.txt.gz", 1500, &k4141},      // a holding midfielder, followers by role
        {"holding-3142-right.txt.gz", 1700, &k3142},     // one in front of a back three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " until " + std::to_string(c.until));
        const Fixture f = readFixture(c.fixture);
        ASSERT_GT(f.views.size(), 1000u);
        FormationEstimator estimator(f.own_goal_left);
        replay(estimator, f.views, c.until);
        ASSERT_TRUE(estimator.known());
        expectShape(estimator.current(), *c.shape, f.own_goal_left);
    }
}

// The last lines the fixture's views bring are the shape's, found before the
// given cycle, with every player's role.
void expectSettlesOn(const char* fixture, const Shape& shape, long before)
{
    const Fixture f = readFixture(fixture);
    ASSERT_GT(f.views.size(), 1000u);
    FormationEstimator estimator(f.own_goal_left);
    const Changes changes = replay(estimator, f.views);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().second, shape.lines);
    EXPECT_LT(changes.back().first, before);
    const Formation& found = estimator.current();
    for (int unum = 1; unum <= 11; ++unum) {
        SCOPED_TRACE("unum " + std::to_string(unum));
        EXPECT_STREQ(pelk::formationRoleName(found.players[unum - 1].role), shape.roles[unum - 1]);
    }
}

// Two attacking midfielders behind a lone striker who is nearly always at the
// ball (3-4-2-1, followers by role). The first estimate, made before he was
// known to be busy, has him in their line ("3-4-3"); once their line is seen
// to be no forward line he is a line of his own, and stays so: the first
// estimate is not held against what came after it.
TEST(FormationEstimatorTest, AnEarlyWrongLineOfTheStrikerIsNotHeld)
{
    expectSettlesOn("steady-3421-right.txt.gz", k3421, 500);
}

// A 3-5-2 becomes a 4-4-1-1 at cycle 1800 (the fixture starts at 1000, ends
// at 2600). The second striker and the striker ahead of him are both nearly
// always at the ball: they were taken as one line ("4-4-2") for 600 cycles.
// (On the way a mixed 3-5-1-1 still shows for a while: the old shape is not
// yet forgotten when the strikers split.)
TEST(FormationEstimatorTest, TwoBusyStrikersOneBehindTheOtherAreTwoLines)
{
    const Fixture f = readFixture("switch-352-4411-right.txt.gz");
    ASSERT_GT(f.views.size(), 1000u);
    FormationEstimator estimator(f.own_goal_left);
    const Changes changes = replay(estimator, f.views);
    const auto is = [](const char* lines) {
        return [lines](const std::pair<long, std::string>& e) { return e.first >= 1800 && e.second == lines; };
    };
    const auto recognised = std::find_if(changes.begin(), changes.end(), is("4-4-1-1"));
    ASSERT_NE(recognised, changes.end());
    EXPECT_LE(recognised->first, 2200);
    EXPECT_EQ(std::count_if(changes.begin(), changes.end(), is("4-4-2")), 0);
    EXPECT_EQ(changes.back().second, "4-4-1-1");
}

// A 4-2-2-2 (followers by role) whose attacking midfielders, 9 m behind the
// strikers, are estimated 7 to 7.5 m behind them: a gap as wide as the
// widest within a line of a long team would have them one line ("4-2-4", for
// the whole match).
TEST(FormationEstimatorTest, TellsAttackingMidfieldersFromStrikers)
{
    expectSettlesOn("box-4222-right.txt.gz", k4222, 400);
}

void shiftTeam(FormationSample& s, const Vector2D& by)
{
    for (int i = 0; i < s.count; ++i)
        s.players[i].pos += by;
}

// A team that keeps its shape: one recognition early on, then nothing new,
// also when the whole team moves up 6 m from cycle 1000 on (a block keeps
// its shape). In the 3-4-2-1 the two attacking midfielders stand, as
// estimated, 24 to 25 m ahead of the back line, as far as the wide forwards
// of a 3-4-3: only that they stand close together, with the lone striker
// (nearly always at the ball) between them, tells them apart (it was read
// as 3-4-3 for 500 cycles). In the 3-4-3 (cycles 4200 to 5400 of a match)
// the wide forwards are estimated 4 m behind their spots, 23 m ahead of the
// back line: standing 30 m apart they are still the striker's line (it was
// read as 3-4-2-1 from cycle 4900 on). The two strikers of the 4-4-2 (cycles
// 0 to 1500, the right side) and of the 5-3-2 (from cycle 3600) stand side
// by side, one seen 5 to 6 m ahead of the other: they were two lines of one
// ("4-4-1-1" for 400 cycles, "5-3-1-1" for 1300); both of the 5-3-2's,
// nearly always at the ball, leave the other players' depth spread short
// (21 m), and the centre of its back line, seen 5.1 m behind the next
// defender in the first fit, must not be read as a sweeper ("1-4-3-2" for
// 200 cycles). In the 4-4-1-1 (followers
// by role) the striker is nearly always at the ball and seen 10 m and more
// ahead; the second striker behind him, in line across, was taken for his
// partner once he stood 24 m ahead of the back line ("4-4-2" for most of the
// half). In the 4-1-2-1-2 (a midfield diamond, 7 m between its lines) the
// attacking midfielder stands between the two strikers across, 7 m behind
// them, and was taken into their line ("4-1-2-3", then "4-1-2-2-1"): a front
// three as narrow as that is no front three. The attacking midfielder of the
// 3-4-1-2 (followers by role) is nearly always at the ball and seen ahead of
// the strikers, as a 3-4-2-1's striker is ahead of his attacking midfielders
// ("3-4-2-1" from cycle 1000 on): the pair stands too far ahead of the back
// line for attacking midfielders. The 4-2-2-2's strikers, one of them seen
// 3.5 m deep, stood only 3 m ahead of its wide attacking midfielders, and the
// 4-2-1-3's attacking midfielder, chasing often, 3.6 m behind the front three:
// each was read as a front four ("4-2-4"), which neither is (its inner two
// ahead of both outer ones; its deepest player behind the others, between
// them across). The 4-3-3's lone central striker (followers by role: 0.8 of
// the ball along the field) is at the ball or on his way back in nearly every
// view; his few views weigh little against his follow's prior, and a default
// of 0.5 put his home 7 m deep, a line of his own behind the wingers
// ("4-3-1-2" at times all match). The 4-2-3-1's central attacking midfielder
// chases often and counts as nearly always at the ball, but his home stands
// level with his line, 0.3 m ahead of its next player: he was taken out of it
// as a busy player seen ahead ("4-2-2-1-1" for 300 cycles). The central
// striker of a 4-3-3 and of a 4-1-2-3 presses all the time, and his views in
// position, on his way back, put his home 6 to 9 m behind his wingers, a
// line of his own ("4-3-1-2" for 550 cycles, "4-1-3-2" for 650 with the two
// central midfielders). A 4-3-3's central midfielder (followers by role)
// chased the ball 50 m upfield and stayed far from his fit for 100 views on
// his way back: he was started again alone from those views, his home 20 m
// ahead ("4-2-4", then "4-2-1-3", 400 cycles). A 5-3-1-1's striker presses
// and is seen deep, its second striker chases and is seen ahead: the two,
// in line across, came within 3 to 5 m of each other in depth ("5-3-2" for
// 650 cycles). Another 4-3-3's central midfielder chases often and his long
// fit drifted ahead of his line until it stood by itself ("4-2-1-3" from
// cycle 1350): where the players stood lately read "4-3-3" at most of those
// refits, never "4-2-1-3".
TEST(FormationEstimatorTest, KeepsASteadyShapeWithoutFalseChange)
{
    struct Case {
        const char* fixture;
        const char* lines;
        bool push_up;
    };
    const Case cases[] = {
        {"steady-442-left.txt.gz", "4-4-2", false},
        {"holding-4141-left.txt.gz", "4-1-4-1", false},
        {"steady-442-left.txt.gz", "4-4-2", true},
        {"narrow-3421-right.txt.gz", "3-4-2-1", false},
        {"wide-343-right.txt.gz", "3-4-3", false},
        {"strikers-442-right.txt.gz", "4-4-2", false},
        {"strikers-532-right.txt.gz", "5-3-2", false},
        {"second-striker-4411-right.txt.gz", "4-4-1-1", false},
        {"diamond-41212-right.txt.gz", "4-1-2-1-2", false},
        {"busy-am-3412-right.txt.gz", "3-4-1-2", false},
        {"wide-am-4222-right.txt.gz", "4-2-2-2", false},
        {"am-behind-three-4213-right.txt.gz", "4-2-1-3", false},
        {"busy-striker-433-right.txt.gz", "4-3-3", false},
        {"lone-striker-4231-right.txt.gz", "4-2-3-1", false},
        {"busy-centre-433-right.txt.gz", "4-3-3", false},
        {"busy-centre-4123-right.txt.gz", "4-1-2-3", false},
        {"chaser-433-left.txt.gz", "4-3-3", false},
        {"second-striker-5311-right.txt.gz", "5-3-1-1", false},
        {"steady-424-left.txt.gz", "4-2-4", false},
        {"chaser-drift-433-left.txt.gz", "4-3-3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + (c.push_up ? ", pushed up" : ""));
        const Fixture f = readFixture(c.fixture);
        std::vector<FormationSample> views = f.views;
        if (c.push_up)
            for (FormationSample& s : views)
                if (s.cycle >= 1000)
                    shiftTeam(s, Vector2D(f.own_goal_left ? 6.0 : -6.0, 0.0));
        FormationEstimator estimator(f.own_goal_left);
        const Changes changes = replay(estimator, views);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_LT(changes[0].first - views.front().cycle, 300);
        EXPECT_EQ(changes[0].second, c.lines);
        EXPECT_EQ(estimator.changes(), 0);
    }
}

// A team that switches its shape: its old lines until the switch, then no
// lines but the new ones, within 400 cycles, and the old shape forgotten
// once. The 4-2-3-1 becomes a 3-5-2 at cycle 2500. The 5-4-1 becomes a
// 4-3-2-1 at the kick-off of the second half (cycle 1500, the fixture ends
// at 2000): its two new attacking midfielders chase the ball often and, in
// the few views after the change, are seen ahead of their homes; the lone
// striker in front of them, nearly always at the ball, must not be taken
// into their line ("4-3-3"). The 3-4-1-2 becomes a 4-2-3-1 at the kick-off
// of the second half (1400, the fixture ends at 2300): for a while after the
// change the back four, one defender seen 3.6 m deep, and the two holding
// midfielders stand as one line of six, which must not be cut into a back
// line of one ("1-5-3-1"). The 3-3-3-1 becomes a 3-4-1-2 at 1200: its new
// strikers press and, nearly always at the ball, took the follow of the
// midfielders nearest their deep homes, which put them deeper still, behind
// the new attacking midfielder ("3-4-2-1" for 200 cycles, the switch
// recognised after 600). The 4-2-2-2 becomes a 5-2-3 at 1200: a young fit
// of the new centre forward, seen behind his wingers, made "5-2-2-1" for 150
// cycles right after the 5-2-3 was first seen. The 4-4-1-1 becomes a
// 3-5-1-1 at 1500: its striker, seen deep, and the second striker in line
// behind him made "3-5-2" from 2600 on. The 5-4-1 becomes a 4-3-3 at 1200
// and the 5-2-3 a 5-3-1-1 at the kick-off of the second half (1500): a
// player moved to another line kept the follow of his old role as the prior
// of his young fit (a wing back turned midfielder, a winger turned
// midfielder), which put his home metres off ("4-1-2-3" and "5-3-2" for 150 cycles). The
// 4-1-2-1-2 becomes a 5-2-3 at 1800: its new centre forward is at the ball
// in two views of three, but his views in position weigh fully, and he was
// not taken for a player nearly always at the ball: seen 12 m ahead of his
// home, he was a line of his own ("5-2-2-1" for 500 cycles). The 3-4-1-2
// becomes a 3-1-4-2 at 1200 (the fixture ends at 2000): the first refit
// after the change read the old lines again, its new holding midfielder's
// young home ahead of his, and had they stood at once they would have held
// him in the midfield line ("3-5-2" to the end, 6 m behind the others).
TEST(FormationEstimatorTest, RecognisesASwitchWithin400Cycles)
{
    struct Case {
        const char* fixture;
        const char* before;
        long at;
        const char* after;
    };
    const Case cases[] = {
        {"switch-4231-352-right.txt.gz", "4-2-3-1", 2500, "3-5-2"},
        {"switch-541-4321-right.txt.gz", "5-4-1", 1500, "4-3-2-1"},
        {"switch-3412-4231-left.txt.gz", "3-4-1-2", 1400, "4-2-3-1"},
        {"switch-3331-3412-right.txt.gz", "3-3-3-1", 1200, "3-4-1-2"},
        {"switch-4222-523-right.txt.gz", "4-2-2-2", 1200, "5-2-3"},
        {"switch-4411-3511-right.txt.gz", "4-4-1-1", 1500, "3-5-1-1"},
        {"switch-541-433-right.txt.gz", "5-4-1", 1200, "4-3-3"},
        {"switch-523-5311-left.txt.gz", "5-2-3", 1500, "5-3-1-1"},
        {"switch-41212-523-left.txt.gz", "4-1-2-1-2", 1800, "5-2-3"},
        {"switch-3412-3142-right.txt.gz", "3-4-1-2", 1200, "3-1-4-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const Fixture f = readFixture(c.fixture);
        ASSERT_GT(f.views.size(), 1000u);
        FormationEstimator estimator(f.own_goal_left);
        const Changes changes = replay(estimator, f.views);
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes[0].second, c.before);
        const auto after = std::find_if(changes.begin(), changes.end(),
                                        [&c](const std::pair<long, std::string>& e) { return e.first >= c.at; });
        EXPECT_EQ(std::count_if(changes.begin(), after,
                                [&c](const std::pair<long, std::string>& e) { return e.second != c.before; }),
                  0);
        ASSERT_NE(after, changes.end());
        EXPECT_EQ(after->second, c.after);  // the first news after the switch
        EXPECT_LE(after->first, c.at + 400);
        EXPECT_EQ(std::count_if(after, changes.end(),
                                [&c](const std::pair<long, std::string>& e) { return e.second != c.after; }),
                  0);
        EXPECT_EQ(estimator.changes(), 1);
    }
}

// Only some players move: the 4-1-4-1 becomes a 4-5-1 at cycle 700, the
// holding midfielder (6) going out to the left wing, 7 to 10 shifting inside
// by 2 to 11 m; defenders and striker stay.
TEST(FormationEstimatorTest, RecognisesAChangeOfSomePlayersWithin400Cycles)
{
    const Fixture f = readFixture("holding-4141-left.txt.gz");
    const double to451[5][2] = {{7, -22}, {-4, 10}, {-4, 7}, {-3, 3}, {-2, 2}};  // unums 6 to 10
    std::vector<FormationSample> views = f.views;
    for (FormationSample& s : views)
        if (s.cycle >= 700)
            for (int unum = 6; unum <= 10; ++unum)
                find(s, unum)->pos += Vector2D(to451[unum - 6][0], to451[unum - 6][1]);
    FormationEstimator estimator(f.own_goal_left);
    const Changes changes = replay(estimator, views);
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[0].second, "4-1-4-1");
    EXPECT_LT(changes[1].first, 1100);
    EXPECT_GE(changes[1].first, 700);
    EXPECT_EQ(changes.back().second, "4-5-1");
    EXPECT_EQ(changes.size(), 2u);
    const Vector2D wing = spotOf(k4141, 6, true) + Vector2D(to451[0][0], to451[0][1]);
    EXPECT_LT(estimator.current().players[5].home.dist(wing), 3.0);
}

// A player who has taken up another place is no longer held in his old
// line: the 3-5-2 becomes a 3-1-4-2 at the kick-off of the second half (1500;
// the fixture ends at 2300), its players drifting into their new places
// without the change test seeing a new shape. Its wide midfielder turned
// holding midfielder, 6 m deeper, was seen 6.1 m ahead of the back line, short
// of the 6.25 m his line's hold asked: "3-5-2" to the end.
TEST(FormationEstimatorTest, APlayerWhoMovedIsNotHeldInHisOldLine)
{
    const Fixture f = readFixture("drift-352-3142-right.txt.gz");
    FormationEstimator estimator(f.own_goal_left);
    const Changes changes = replay(estimator, f.views);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].second, "3-5-2");
    EXPECT_LT(changes[0].first, 300);
    EXPECT_EQ(changes[1].second, "3-1-4-2");
    EXPECT_GE(changes[1].first, 1500);
    EXPECT_LE(changes[1].first, 1500 + 450);
}

// The 4-4-2 views, spoiled.
using Spoil = std::function<void(FormationSample&)>;

void removePlayer(FormationSample& s, int unum)
{
    int k = 0;
    for (int i = 0; i < s.count; ++i)
        if (s.players[i].unum != unum)
            s.players[k++] = s.players[i];
    s.count = k;
}

FormationSample::Player* find(FormationSample& s, int unum)
{
    for (int i = 0; i < s.count; ++i)
        if (s.players[i].unum == unum)
            return &s.players[i];
    return nullptr;
}

// Nothing to see: no estimate at any time, whatever add() was given.
TEST(FormationEstimatorTest, TellsNothingWithoutEnoughToSee)
{
    const Fixture f = readFixture("steady-442-left.txt.gz");
    std::map<int, Vector2D> first;
    for (int i = 0; i < f.views.front().count; ++i)
        first[f.views.front().players[i].unum] = f.views.front().players[i].pos;
    const std::pair<const char*, Spoil> cases[] = {
        {"five players on the field",
         [](FormationSample& s) {
             for (int unum = 6; unum <= 11; ++unum)
                 removePlayer(s, unum);
         }},
        {"a team standing still all match",
         [&first](FormationSample& s) {
             for (int i = 0; i < s.count; ++i)
                 s.players[i].pos = first[s.players[i].unum];
         }},
        {"a ball that never moves", [](FormationSample& s) { s.ball = Vector2D(0.0, 0.0); }},
        {"never play on", [](FormationSample& s) { s.play_on = false; }},
        {"every player off the field",
         [](FormationSample& s) {
             for (int i = 0; i < s.count; ++i)
                 s.players[i].pos = Vector2D(-3.0 * s.players[i].unum, -80.0);
         }},
        {"no player", [](FormationSample& s) { s.count = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        FormationEstimator estimator(f.own_goal_left);
        bool ever_known = false;
        for (FormationSample s : f.views) {
            c.second(s);
            EXPECT_FALSE(estimator.add(s));
            ever_known = ever_known || estimator.known();
        }
        EXPECT_FALSE(ever_known);
        EXPECT_EQ(estimator.current().lines, "");
    }
}

// Bad entries and odd players: the shape of those that can be seen still
// comes out, without the ones that cannot.
TEST(FormationEstimatorTest, EstimatesThroughBadInput)
{
    const Fixture f = readFixture("steady-442-left.txt.gz");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Spoil spoil;
        const char* lines;
        int missing;  // unum without an estimate, 0 for none
    };
    const Case cases[] = {
        {"a midfielder sent off at cycle 1000",
         [](FormationSample& s) {
             if (s.cycle >= 1000)
                 removePlayer(s, 7);
         },
         "4-3-2", 7},
        {"a forward parked off the field", [](FormationSample& s) { find(s, 10)->pos = Vector2D(0.0, 60.0); },
         "4-4-1", 10},
        {"entries out of range, repeated or not numbers",
         [nan](FormationSample& s) {
             if (s.count == 11 && s.cycle % 3 == 0) {
                 s.players[0].pos.x = nan;  // the goalie, this view only
                 s.players[1].unum = 0;
                 s.players[2].unum = 12;
                 s.players[3] = s.players[4];  // unum 5 twice
             }
             s.count = s.cycle % 7 == 0 ? 40 : s.count;
         },
         "4-4-2", 0},
        {"a goalie out of his area, in midfield",
         [](FormationSample& s) { find(s, 1)->pos = Vector2D(-20.0 + 0.5 * s.ball.x, 0.3 * s.ball.y); }, "4-4-2",
         0},
        {"stoppages: everyone at the centre spot, not play on",
         [](FormationSample& s) {
             s.play_on = s.cycle % 5 != 0;
             if (!s.play_on)
                 for (int i = 0; i < s.count; ++i)
                     s.players[i].pos = Vector2D(0.0, 0.0);
         },
         "4-4-2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormationEstimator estimator(f.own_goal_left);
        for (FormationSample s : f.views) {
            c.spoil(s);
            estimator.add(s);
        }
        ASSERT_TRUE(estimator.known());
        const Formation& formation = estimator.current();
        EXPECT_EQ(formation.lines, c.lines);
        EXPECT_EQ(formation.players[0].role, pelk::FormationRole::GOALIE);
        for (int unum = 2; unum <= 11; ++unum) {
            SCOPED_TRACE("unum " + std::to_string(unum));
            const Formation::Role& r = formation.players[unum - 1];
            if (unum == c.missing) {
                EXPECT_FALSE(r.estimated);
                EXPECT_EQ(r.role, pelk::FormationRole::NONE);
            } else {
                ASSERT_TRUE(r.estimated);
                // a forward is the more often at the ball when his partner cannot be seen
                EXPECT_LT(r.home.dist(spotOf(k442, unum, f.own_goal_left)), unum >= 10 ? 5.0 : 3.0);
            }
        }
    }
}

}  // namespace
