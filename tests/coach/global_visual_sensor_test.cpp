/*
 * Checks how the server's global see messages are read into team names, a ball and a list of
 * players. Each parse() call takes the text, the protocol version, which selects the short format
 * (7 and up) or the long one, and the time to store. It starts a new player list, while
 * short-format names and, after a broken ball, the old ball carry over from earlier calls. Tests
 * therefore use a new sensor for each case, or reuse one to see what stays. The inputs are
 * recorded samples, messages built on kHead, damaged texts and whole match traces.
 */
#include "pelk/world/global_visual_sensor.h"

#include "pelk/world/seen_player_print.h"
#include "pelk/trace/trace_reader.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using pelk::GameTime;
using pelk::GlobalVisualSensor;
using pelk::SeenPlayer;
using pelk_test::OutputCapture;

// A file that cannot be opened gives an empty list, so the tests check the number of lines before
// they index.
std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// Real messages: cycles 0, 13 (a kick) and 1234 of a protocol-13 match, and
// cycles 300 and 600 of the protocol-7 coach of another match.
std::vector<std::string> sampleV13() { return readLines(TEST_DATA_DIR "/coach/see_global_v13.txt"); }
std::vector<std::string> sampleV7() { return readLines(TEST_DATA_DIR "/coach/see_global_v7.txt"); }

// The objects before the players, in the short format.
const std::string kHead = "(see_global 7 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 1.5 -2 0.25 0)";

// An error line without its source location ("global_visual_sensor.cpp" and
// a line number), which moves with the code. Empty when the prefix is wrong.
std::string errorBody(const std::string& line)
{
    const std::string prefix = "global_visual_sensor.cpp ";
    if (line.compare(0, prefix.size(), prefix) != 0) {
        return "";
    }
    // Skips the digits of the line number: "global_visual_sensor.cpp 120***ERROR*** x" gives
    // "***ERROR*** x", as nothing stands between the number and the message.
    std::size_t i = prefix.size();
    const std::size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        ++i;
    }
    if (i == digits) {
        return "";
    }
    return line.substr(i);
}

int lineCount(const std::string& text)
{
    // Counts newlines, so text after the last one is not a line. The comparison in the loop adds 0
    // or 1.
    int n = 0;
    for (char c : text) {
        n += c == '\n';
    }
    return n;
}

// x to face are the values after parsing. The face is the message's neck angle added to the body
// angle, so callers with a neck of 0 pass the same number twice. A goalkeeper must have type 0;
// for the others the type stays at -1.
void expectPlayer(const SeenPlayer& p, pelk::SideId side, int unum, bool goalie, double x, double y,
                  double vx, double vy, double body, double face)
{
    SCOPED_TRACE(::testing::Message() << "player " << (side == pelk::LEFT ? "l " : "r ") << unum);
    EXPECT_EQ(p.side, side);
    EXPECT_EQ(p.unum, unum);
    EXPECT_EQ(p.goalie, goalie);
    EXPECT_EQ(p.type, goalie ? 0 : -1);
    EXPECT_DOUBLE_EQ(p.pos.x, x);
    EXPECT_DOUBLE_EQ(p.pos.y, y);
    EXPECT_DOUBLE_EQ(p.vel.x, vx);
    EXPECT_DOUBLE_EQ(p.vel.y, vy);
    EXPECT_DOUBLE_EQ(p.body, body);
    EXPECT_DOUBLE_EQ(p.face, face);
}

bool samePlayer(const SeenPlayer& a, const SeenPlayer& b)
{
    // Exact comparison of doubles works here because both sides are read from the same characters.
    return a.side == b.side && a.unum == b.unum && a.goalie == b.goalie && a.type == b.type
        && a.pos == b.pos && a.vel == b.vel && a.body == b.body && a.face == b.face
        && a.pointing_count == b.pointing_count && a.pointing_dir == b.pointing_dir
        && a.kicked == b.kicked && a.tackle_count == b.tackle_count;
}

TEST(GlobalVisualSensorTest, StartsEmpty)
{
    const GlobalVisualSensor sensor;
    EXPECT_EQ(sensor.time(), GameTime(-1, 0));
    EXPECT_TRUE(sensor.teamNameLeft().empty());
    EXPECT_TRUE(sensor.teamNameRight().empty());
    EXPECT_EQ(sensor.ball().pos, pelk::Vector2D(0, 0));
    EXPECT_EQ(sensor.ball().vel, pelk::Vector2D(0, 0));
    EXPECT_TRUE(sensor.players().empty());
    // Room for two full teams is reserved up front; EveryCopiedMessageReadsWholeWithoutAllocating
    // relies on it.
    EXPECT_GE(sensor.players().capacity(), 22u);
}

TEST(GlobalVisualSensorTest, ReadsARealProtocol13Message)
{
    const auto lines = sampleV13();
    ASSERT_EQ(lines.size(), 3u);
    GlobalVisualSensor sensor;
    OutputCapture capture;
    // lines[1] is the message of cycle 13, the one with a kick.
    sensor.parse(lines[1].c_str(), 13.0, GameTime(13, 0));
    EXPECT_EQ(capture.err(), "");

    EXPECT_EQ(sensor.time(), GameTime(13, 0));
    EXPECT_EQ(sensor.teamNameLeft(), "KESTRO_base");
    EXPECT_EQ(sensor.teamNameRight(), "Opponent");
    EXPECT_DOUBLE_EQ(sensor.ball().pos.x, 2.04595);
    EXPECT_DOUBLE_EQ(sensor.ball().pos.y, -0.0492752);
    EXPECT_DOUBLE_EQ(sensor.ball().vel.x, 1.92319);
    EXPECT_DOUBLE_EQ(sensor.ball().vel.y, -0.0463187);

    const auto& players = sensor.players();
    ASSERT_EQ(players.size(), 22u);
    // The message lists eleven players of each team in number order: index 13 is on the right with
    // 13 % 11 + 1 = 3. Indexes 0 and 11 are the goalkeepers, and index 9, number 10, is the
    // kicker.
    for (std::size_t i = 0; i < players.size(); ++i) {
        EXPECT_EQ(players[i].side, i < 11 ? pelk::LEFT : pelk::RIGHT) << i;
        EXPECT_EQ(players[i].unum, static_cast<int>(i % 11) + 1) << i;
        EXPECT_EQ(players[i].goalie, i % 11 == 0) << i;
        EXPECT_EQ(players[i].kicked, i == 9) << i;
        EXPECT_EQ(players[i].pointing_count, 0) << i;
        EXPECT_EQ(players[i].tackle_count, 0) << i;
    }
    // ((p "KESTRO_base" 1 goalie) -50.4791 -0.0400262 -0.111414 0.0321545 125 0)
    expectPlayer(players[0], pelk::LEFT, 1, true, -50.4791, -0.0400262, -0.111414, 0.0321545, 125,
                 125);
    // ((p "KESTRO_base" 10) -0.791642 -0.169973 0.10721 -0.00441249 0 0 k)
    expectPlayer(players[9], pelk::LEFT, 10, false, -0.791642, -0.169973, 0.10721, -0.00441249, 0, 0);
    // ((p "KESTRO_base" 11) -6.88279 14.8997 -0.0454306 -0.23948 -98 0)
    expectPlayer(players[10], pelk::LEFT, 11, false, -6.88279, 14.8997, -0.0454306, -0.23948, -98,
                 -98);
    // ((p "Opponent" 1 goalie) 49.353 0.06112 -0.284538 0.0626543 168 0)
    expectPlayer(players[11], pelk::RIGHT, 1, true, 49.353, 0.06112, -0.284538, 0.0626543, 168, 168);
    // ((p "Opponent" 5) 37.4278 -16.7299 -0.0733905 0.298018 108 0)
    expectPlayer(players[15], pelk::RIGHT, 5, false, 37.4278, -16.7299, -0.0733905, 0.298018, 108, 108);
}

TEST(GlobalVisualSensorTest, Protocol7CarriesTheShortFormat)
{
    const auto lines = sampleV7();
    ASSERT_EQ(lines.size(), 2u);
    GlobalVisualSensor sensor;
    {
        // The inner block ends this capture before the next one below starts.
        OutputCapture capture;
        sensor.parse(lines[1].c_str(), 7.0, GameTime(600, 0));
        EXPECT_EQ(capture.err(), "");
    }
    EXPECT_EQ(sensor.teamNameLeft(), "KESTRO_base");
    EXPECT_EQ(sensor.teamNameRight(), "Opponent");
    EXPECT_DOUBLE_EQ(sensor.ball().pos.x, -12.8925);
    EXPECT_DOUBLE_EQ(sensor.ball().pos.y, -2.52102);
    EXPECT_DOUBLE_EQ(sensor.ball().vel.x, 0.459936);
    EXPECT_DOUBLE_EQ(sensor.ball().vel.y, 0.0161846);
    const auto& players = sensor.players();
    ASSERT_EQ(players.size(), 22u);
    // ((p "KESTRO_base" 3) -39.8125 -1.77448 0.119438 -0.15609 -53 0)
    expectPlayer(players[2], pelk::LEFT, 3, false, -39.8125, -1.77448, 0.119438, -0.15609, -53, -53);
    // ((p "Opponent" 1 goalie) 43.5568 4.30397 0.0655373 -0.0802862 -41 0)
    expectPlayer(players[11], pelk::RIGHT, 1, true, 43.5568, 4.30397, 0.0655373, -0.0802862, -41, -41);
    // ((p "Opponent" 11) 19.566 -13.4743 0.261948 -0.00993134 -2 0)
    expectPlayer(players[21], pelk::RIGHT, 11, false, 19.566, -13.4743, 0.261948, -0.00993134, -2, -2);

    // Read as an older protocol, the short ball name does not match.
    OutputCapture capture;
    // Below version 7 the ball is expected as (ball), so reading stops at (b). The 22 players of
    // the parse before must be gone, not left over from it.
    sensor.parse(lines[1].c_str(), 6.0, GameTime(601, 0));
    EXPECT_EQ(errorBody(capture.err()).rfind("***ERROR*** invalide message(2)  ((b) -12.8925", 0), 0u)
        << capture.err();
    EXPECT_TRUE(sensor.players().empty());
}

TEST(GlobalVisualSensorTest, EveryCopiedMessageReadsWholeWithoutAllocating)
{
    GlobalVisualSensor sensor;
    // The address of the reserved list. If parse() replaced or grew the storage, data() would
    // differ after a message.
    const SeenPlayer* storage = sensor.players().data();
    // One sensor reads both samples, so the check also covers going from the newer protocol to the
    // older one.
    for (const auto& [lines, version] : {std::make_pair(sampleV13(), 13.0),
                                         std::make_pair(sampleV7(), 7.0)}) {
        ASSERT_FALSE(lines.empty());
        for (const std::string& line : lines) {
            SCOPED_TRACE(line.substr(0, 20));
            OutputCapture capture;
            sensor.parse(line.c_str(), version, GameTime(1, 0));
            EXPECT_EQ(capture.err(), "");
            EXPECT_EQ(sensor.players().size(), 22u);
            EXPECT_EQ(sensor.players().data(), storage);
        }
    }
}

TEST(GlobalVisualSensorTest, FirstTeamNamedIsLeftAndNamesAreTakenOnce)
{
    GlobalVisualSensor sensor;
    OutputCapture capture;
    // The goalkeeper case: a quoted word, number 1 and the goalie mark.
    sensor.parse((kHead + " ((p \"opp\" 1 goalie) 10 0 0 0 0 0) ((p \"us\" 1 goalie) -10 0 0 0 0 0)"
                  " ((p \"opp\" 2) 11 0 0 0 0 0))")
                     .c_str(),
                 13.0, GameTime(7, 0));
    // opp comes first and becomes the left team, us the right one; the third entry finds opp again
    // and goes back to the left.
    ASSERT_EQ(sensor.players().size(), 3u);
    EXPECT_EQ(sensor.teamNameLeft(), "opp");
    EXPECT_EQ(sensor.teamNameRight(), "us");
    expectPlayer(sensor.players()[0], pelk::LEFT, 1, true, 10, 0, 0, 0, 0, 0);
    expectPlayer(sensor.players()[1], pelk::RIGHT, 1, true, -10, 0, 0, 0, 0, 0);
    expectPlayer(sensor.players()[2], pelk::LEFT, 2, false, 11, 0, 0, 0, 0, 0);

    // Later messages decide the sides by their own order, the names stay.
    sensor.parse((kHead + " ((p \"B\" 4) 1 0 0 0 0 0) ((p \"A\" 5) 2 0 0 0 0 0))").c_str(), 13.0,
                 GameTime(8, 0));
    // B is left because it comes first in this message, even though the stored left name is still
    // opp: in the short format the side and the stored name are settled separately.
    ASSERT_EQ(sensor.players().size(), 2u);
    EXPECT_EQ(sensor.players()[0].side, pelk::LEFT);
    EXPECT_EQ(sensor.players()[1].side, pelk::RIGHT);
    EXPECT_EQ(sensor.teamNameLeft(), "opp");
    EXPECT_EQ(sensor.teamNameRight(), "us");
    EXPECT_EQ(capture.err(), "");
}

TEST(GlobalVisualSensorTest, NamesNeedMoreThanTheirQuotes)
{
    GlobalVisualSensor sensor;
    OutputCapture capture;
    sensor.parse((kHead + " ((p \"\" 1) 1 0 0 0 0 0) ((p \"x\" 1) 2 0 0 0 0 0))").c_str(), 13.0,
                 GameTime(7, 0));
    // An empty name is too short to be stored, but its player still counts and its team still
    // takes the left side, which makes x the right team.
    EXPECT_EQ(sensor.players().size(), 2u);
    EXPECT_EQ(sensor.teamNameLeft(), "");
    EXPECT_EQ(sensor.teamNameRight(), "x");  // "\"x\"" has three characters
    EXPECT_EQ(capture.err(), "");

    // Only the right team named so far: the left name is still free.
    sensor.parse((kHead + " ((p \"Left\" 1) 1 0 0 0 0 0))").c_str(), 13.0, GameTime(8, 0));
    EXPECT_EQ(sensor.teamNameLeft(), "Left");
    EXPECT_EQ(sensor.teamNameRight(), "x");
}

TEST(GlobalVisualSensorTest, ActionTokens)
{
    struct Case {
        const char* tokens;
        int pointing_count;
        double pointing_dir;
        bool kicked;
        int tackle_count;
        // Defaulted so that the rows without a foul or card can end early.
        bool foul_charged = false;
        pelk::Card card = pelk::Card::NONE;
    };
    using pelk::Card;
    // Spacing and order are free for the arm, kick and tackle tokens. A number is an arm direction
    // brought into the range of -180 to 180, so 270 becomes -90 and -190.5 becomes 169.5. It ends
    // where its digits end, so "30k" is a direction and a kick.
    const Case cases[] = {
        {"", 0, 0, false, 0},
        {" 45 k t", 1, 45, true, 1},
        {" 270", 1, -90, false, 0},
        {" -190.5", 1, 169.5, false, 0},
        {" 1e1", 1, 10, false, 0},
        {" k", 0, 0, true, 0},
        {" t", 0, 0, false, 1},
        {"   t    k   ", 0, 0, true, 1},
        {" k 30", 1, 30, true, 0},
        {" 30k", 1, 30, true, 0},
        {" x zz", 0, 0, false, 0},  // other words are passed over
        // Protocol 14 on: a foul or an action, then the card.
        {" f", 0, 0, false, 0, true},
        {" f y", 0, 0, false, 0, true, Card::YELLOW},
        {" t r", 0, 0, false, 1, false, Card::RED},
        {" k y", 0, 0, true, 0, false, Card::YELLOW},
        {" 45 t y", 1, 45, false, 1, false, Card::YELLOW},
        {" y", 0, 0, false, 0, false, Card::YELLOW},
        {" r y", 0, 0, false, 0, false, Card::RED},  // a red card is not undone by a yellow one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tokens '") + c.tokens + "'");
        const std::string message = kHead + " ((p \"A\" 2) 1 2 3 4 5 6" + c.tokens
            + ") ((p \"A\" 3) 7 8 9 10 11 12))";
        GlobalVisualSensor sensor;
        OutputCapture capture;
        sensor.parse(message.c_str(), 13.0, GameTime(7, 0));
        EXPECT_EQ(capture.err(), "");
        ASSERT_EQ(sensor.players().size(), 2u);
        const SeenPlayer& p = sensor.players()[0];
        EXPECT_EQ(p.pointing_count, c.pointing_count);
        EXPECT_DOUBLE_EQ(p.pointing_dir, c.pointing_dir);
        EXPECT_EQ(p.kicked, c.kicked);
        EXPECT_EQ(p.tackle_count, c.tackle_count);
        EXPECT_EQ(p.isFoulCharged(), c.foul_charged);
        EXPECT_EQ(p.card, c.card);
        EXPECT_EQ(p.hasYellowCard(), c.card == Card::YELLOW);
        EXPECT_EQ(p.hasRedCard(), c.card == Card::RED);
        // The face is 5 + 6 = 11 here and 11 + 12 = 23 for the next player; the tokens change
        // neither.
        expectPlayer(p, pelk::LEFT, 2, false, 1, 2, 3, 4, 5, 11);
        // The next player is read whole and carries nothing of the tokens.
        const SeenPlayer& next = sensor.players()[1];
        expectPlayer(next, pelk::LEFT, 3, false, 7, 8, 9, 10, 11, 23);
        EXPECT_EQ(next.pointing_count, 0);
        EXPECT_FALSE(next.kicked);
        EXPECT_EQ(next.tackle_count, 0);
        EXPECT_FALSE(next.isFoulCharged());
        EXPECT_EQ(next.card, Card::NONE);
    }
}

TEST(GlobalVisualSensorTest, BodyAndFaceAreNormalised)
{
    struct Case {
        const char* body;
        const char* neck;
        double expected_body;
        double expected_face;
    };
    // Both angles end up between -180 and 180. A body of 190 becomes -170, and with a neck of 30
    // the face is -140; 180 + 90 = 270 gives -90. The two ends stay distinct: 540 gives 180 but
    // -540 gives -180.
    const Case cases[] = {
        {"190", "30", -170, -140},  {"540", "0", 180, 180},   {"-190", "0", 170, 170},
        {"180", "90", 180, -90},    {"0", "-200", 0, 160},    {"-540", "0", -180, -180},
        {"720", "10", 0, 10},       {"-45.5", "-90", -45.5, -135.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " " + c.neck);
        const std::string message =
            kHead + " ((p \"A\" 2) 0 0 0 0 " + c.body + " " + c.neck + "))";
        GlobalVisualSensor sensor;
        sensor.parse(message.c_str(), 13.0, GameTime(7, 0));
        ASSERT_EQ(sensor.players().size(), 1u);
        EXPECT_DOUBLE_EQ(sensor.players()[0].body, c.expected_body);
        EXPECT_DOUBLE_EQ(sensor.players()[0].face, c.expected_face);
    }
}

TEST(GlobalVisualSensorTest, OldFormatReadsNoTokensAndRenamesEachTime)
{
    // The long format gives a player's angles before its velocity.
    const std::string head = "(see 5 ((goal r) 52.5 0) ((goal l) -52.5 0) ((ball) 1 2 3 4)";
    GlobalVisualSensor sensor;
    OutputCapture capture;
    // Team names have no quotes here. In the first entry 10 20 are body and neck and 0.5 0 the
    // velocity, so the face is 30; the tail 45 k t must be passed over.
    sensor.parse((head + " ((player Lions 1 goalie) -50 0 10 20 0.5 0 45 k t)"
                         " ((player Tigers 2) 30 1 -100 0 0.5 0.25))")
                     .c_str(),
                 5.0, GameTime(5, 0));
    EXPECT_EQ(capture.err(), "");
    EXPECT_DOUBLE_EQ(sensor.ball().pos.x, 1);
    EXPECT_DOUBLE_EQ(sensor.ball().pos.y, 2);
    EXPECT_DOUBLE_EQ(sensor.ball().vel.x, 3);
    EXPECT_DOUBLE_EQ(sensor.ball().vel.y, 4);
    ASSERT_EQ(sensor.players().size(), 2u);
    const SeenPlayer& goalie = sensor.players()[0];
    expectPlayer(goalie, pelk::LEFT, 1, true, -50, 0, 0.5, 0, 10, 30);
    EXPECT_EQ(goalie.pointing_count, 0);
    EXPECT_DOUBLE_EQ(goalie.pointing_dir, 0);
    EXPECT_FALSE(goalie.kicked);
    EXPECT_EQ(goalie.tackle_count, 0);
    expectPlayer(sensor.players()[1], pelk::RIGHT, 2, false, 30, 1, 0.5, 0.25, -100, -100);
    EXPECT_EQ(sensor.teamNameLeft(), "Lions");
    EXPECT_EQ(sensor.teamNameRight(), "Tigers");

    // The long format takes the names of every message; only the left team
    // here, so the right name stays.
    sensor.parse((head + " ((player Bears 3) 0 0 0 0 0 0))").c_str(), 5.0, GameTime(6, 0));
    // Bears replaces Lions, where the short format would have kept the first name.
    EXPECT_EQ(sensor.teamNameLeft(), "Bears");
    EXPECT_EQ(sensor.teamNameRight(), "Tigers");
}

// A message broken in each way, after a good one, and what stays of it.
TEST(GlobalVisualSensorTest, BrokenMessagesReportOneLineAndKeepWhatWasRead)
{
    // Leaves a known state before each broken message: the names A and B, two players and a ball
    // at x = 1.5. A broken message with its ball at x = 3 must leave that 1.5 alone.
    const std::string good = kHead + " ((p \"A\" 1 goalie) 1 0 0 0 0 0) ((p \"B\" 1) 2 0 0 0 0 0))";
    struct Case {
        std::string message;
        std::size_t players;
        double ball_x;
        std::string error;
    };
    const std::string p1 = " ((p \"A\" 1) 1 0 0 0 0 0)";
    const std::string p2 = " ((p \"B\" 2) 2 0 0 0 0 0)";
    // 38 letters and two quotes make 40 characters.
    const std::string long_word = std::string("\"") + std::string(38, 'W') + "\"";
    // The number in the report tells where reading stopped: 2 at the ball, 3 at a player's name
    // and number, 4 at a third team, 5 at a player's six values. The rest of the text from that
    // point follows it. Players before the break are kept and later ones are not read, so p1, a
    // broken entry and p2 leave one player.
    const Case cases[] = {
        {"(see_global 8 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 3 4 x 6)" + p1 + ")", 0, 1.5,
         "***ERROR*** invalide message(2)  ((b) 3 4 x 6)" + p1 + ")]\n"},
        {"(see_global 8 ((g r) 52.5 0) ((g l) -52.5 0)", 0, 1.5,
         "***ERROR*** invalide message(2) ]\n"},
        {"(see_global", 0, 1.5, "***ERROR*** invalide message(2) ]\n"},
        {"", 0, 1.5, "***ERROR*** invalide message(2) ]\n"},
        {kHead + p1 + " ((p \"A\" x) 1 0 0 0 0 0)" + p2 + ")", 1, 1.5,
         "***ERROR*** invalide message(3) [((p \"A\" x) 1 0 0 0 0 0)" + p2 + ")]\n"},
        {kHead + p1 + " ((b) 1 0 0 0 0 0))", 1, 1.5,
         "***ERROR*** invalide message(3) [((b) 1 0 0 0 0 0))]\n"},
        {kHead + p1 + p2 + " ((p \"C\" 3) 3 0 0 0 0 0)" + p1 + ")", 2, 1.5,
         "***ERROR*** invalide message(4) [((p \"C\" 3) 3 0 0 0 0 0)" + p1 + ")]\n"},
        {kHead + p1 + " ((p \"A\" 2) 1 2 3)" + p2 + ")", 1, 1.5,
         "***ERROR*** invalide message(5) [ 1 2 3)" + p2 + ")]\n"},
        {kHead + p1 + " ((p \"A\" 2 goalie) 1 2 3 4 5 k 6)", 1, 1.5,
         "***ERROR*** invalide message(5) [ 1 2 3 4 5 k 6)]\n"},
        // A team word longer than 31 characters does not fit.
        {kHead + p1 + " ((p " + long_word + " 2) 1 0 0 0 0 0))", 1, 1.5,
         "***ERROR*** invalide message(3) [((p " + long_word + " 2) 1 0 0 0 0 0))]\n"},
        // No ")" after the ball: the ball is broken, nothing of it counts.
        {"(see_global 8 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 3 4 5 6" + p1 + ")", 0, 1.5,
         "***ERROR*** invalide message(2)  ((b) 3 4 5 6" + p1 + ")]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        GlobalVisualSensor sensor;
        sensor.parse(good.c_str(), 13.0, GameTime(7, 0));
        ASSERT_EQ(sensor.players().size(), 2u);

        OutputCapture capture;
        sensor.parse(c.message.c_str(), 13.0, GameTime(8, 1));
        EXPECT_EQ(lineCount(capture.err()), 1);
        EXPECT_EQ(errorBody(capture.err()), c.error);
        EXPECT_EQ(capture.out(), "");
        // The time is taken even if nothing else of the message is. The players of the good
        // message are dropped, so the count below comes from the broken one alone.
        EXPECT_EQ(sensor.time(), GameTime(8, 1));
        EXPECT_EQ(sensor.players().size(), c.players);
        EXPECT_DOUBLE_EQ(sensor.ball().pos.x, c.ball_x);
        EXPECT_EQ(sensor.teamNameLeft(), "A");
        EXPECT_EQ(sensor.teamNameRight(), "B");
    }
}

// The break comes at a third team, after both names have been stored. On a new sensor they can
// only have come from this message.
TEST(GlobalVisualSensorTest, TeamNamesOfABrokenMessageStillCount)
{
    GlobalVisualSensor sensor;
    OutputCapture capture;
    sensor.parse((kHead + " ((p \"A\" 1) 1 0 0 0 0 0) ((p \"B\" 1) 1 0 0 0 0 0) ((p \"C\" 1) 1 0 0"
                          " 0 0 0))")
                     .c_str(),
                 13.0, GameTime(7, 0));
    EXPECT_EQ(sensor.players().size(), 2u);
    EXPECT_EQ(sensor.teamNameLeft(), "A");
    EXPECT_EQ(sensor.teamNameRight(), "B");
    EXPECT_EQ(errorBody(capture.err()).rfind("***ERROR*** invalide message(4) [((p \"C\" 1)", 0), 0u);
}

TEST(GlobalVisualSensorTest, ReadsMorePlayersThanTwoTeams)
{
    std::string message = kHead;
    // Forty entries are more than two teams of eleven, and the numbers run to 40, so neither the
    // list nor the uniform number may be limited by the size of a team. Entry 0 is the goalkeeper,
    // with number 1.
    for (int i = 0; i < 40; ++i) {
        message += std::string(" ((p \"") + (i % 2 == 0 ? "Even" : "Odd") + "\" "
            + std::to_string(i + 1) + (i == 0 ? " goalie" : "") + ") " + std::to_string(i) + " "
            + std::to_string(-i) + " 0.5 -0.5 " + std::to_string(i * 10) + " 0)";
    }
    message += ")";
    GlobalVisualSensor sensor;
    OutputCapture capture;
    sensor.parse(message.c_str(), 13.0, GameTime(9, 0));
    EXPECT_EQ(capture.err(), "");
    ASSERT_EQ(sensor.players().size(), 40u);
    for (int i = 0; i < 40; ++i) {
        // Directions run from 0 to 390 and wrap once: 180 stays, 190 becomes -170 and 390 becomes
        // 30.
        const double body = i * 10 > 180 ? i * 10 - 360 : i * 10;  // up to 390
        expectPlayer(sensor.players()[i], i % 2 == 0 ? pelk::LEFT : pelk::RIGHT, i + 1, i == 0, i,
                     -i, 0.5, -0.5, body, body);
    }
    EXPECT_EQ(sensor.teamNameLeft(), "Even");
    EXPECT_EQ(sensor.teamNameRight(), "Odd");
}

// Every prefix of a real message is read without reading past its end (the
// sanitizer and valgrind builds check that); the players complete before the
// cut are the same as in the whole message.
TEST(GlobalVisualSensorTest, EveryPrefixOfARealMessageIsReadSafely)
{
    const auto lines = sampleV13();
    ASSERT_EQ(lines.size(), 3u);
    const std::string& full = lines[1];  // has a kick token

    // The reference for the comparison below: the same text read in one piece.
    GlobalVisualSensor whole;
    whole.parse(full.c_str(), 13.0, GameTime(13, 0));
    ASSERT_EQ(whole.players().size(), 22u);

    GlobalVisualSensor sensor;
    OutputCapture capture;
    // The last round has len equal to full.size(), so the loop ends with the whole message in the
    // sensor; the checks after it depend on that.
    for (std::size_t len = 0; len <= full.size(); ++len) {
        // A buffer of exactly the prefix and its terminating zero.
        std::unique_ptr<char[]> text(new char[len + 1]);
        std::memcpy(text.get(), full.data(), len);
        text[len] = '\0';
        // One capture serves the whole loop, so it is emptied for each prefix; the limit of one
        // error line is per message.
        capture.clear();
        sensor.parse(text.get(), 13.0, GameTime(13, 0));

        ASSERT_LE(lineCount(capture.err()), 1) << len;
        const auto& players = sensor.players();
        ASSERT_LE(players.size(), 22u) << len;
        // The last player read is left out, because the cut may lie inside its entry: the tenth
        // one, for example, may have been cut before its k. Writing i + 1 also keeps the condition
        // right for an empty list, where size() - 1 would wrap around.
        for (std::size_t i = 0; i + 1 < players.size(); ++i) {
            ASSERT_TRUE(samePlayer(players[i], whole.players()[i])) << len << " player " << i;
        }
    }
    // The last prefix is the whole message.
    EXPECT_EQ(sensor.players().size(), 22u);
    EXPECT_EQ(capture.err(), "");
}

TEST(GlobalVisualSensorTest, OddTextsAreReadSafely)
{
    // The four closing parentheses after the cycle stand where the entries of the two goals close,
    // so that reading gets past the goals to the ball and the damage lies in what follows it.
    const char* texts[] = {
        "(",
        ")))))",
        "(see_global ((((",
        "(see_global 1 ) ) ) ) ((b) 1 2 3 4) (",
        "(see_global 1 ) ) ) ) ((b) 1 2 3 4) ((p",
        "(see_global 1 ) ) ) ) ((b) 1 2 3 4) ((p \"A\"",
        "(see_global 1 ) ) ) ) ((b) 1 2 3 4) ((p \"A\" 1",
        "(see_global 1 ) ) ) ) ((b) 1 2 3 4) ((p \"A\" 1 g",
        "(see_global 1 ) ) ) ) ((b) 1 2 3 4) ((p \"A\" 1 goalie) 1 2 3 4 5 6 nan(",
        "(see_global 1 ) ) ) ) ((b) 1 2 3 4) ((p \"A\" 1) 1 2 3 4 5 6 1e",
        "(see_global 1 ) ) ) ) ((b) 1 2 3 4) ((p \"A\" 1) 1 2 3 4 5 6 -",
        "(see_global 1 ) ) ) ) ((b) 1 2 3 4) ((p \"A\" 1) 1 2 3 4 5 6\t45\n)",
        "(see_global 1 ) ) ) ) ((b) 1 2 3 4) ((p \"A\" -1) 1 2 3 4 5 6 ((((((",
        "(see_global 1 ) ) ) ) ((b) 1 2 3 4) ((p \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA12\" 3) 1 2 3 4 5 6)",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The text is copied to a buffer that ends with its terminating zero, so a read past the
        // end would leave the allocation.
        const std::size_t len = std::strlen(text);
        std::unique_ptr<char[]> copy(new char[len + 1]);
        std::memcpy(copy.get(), text, len + 1);
        GlobalVisualSensor sensor;
        OutputCapture capture;
        sensor.parse(copy.get(), 13.0, GameTime(1, 0));
        EXPECT_LE(lineCount(capture.err()), 1);
        EXPECT_LE(sensor.players().size(), 1u);
        // The second pass reads the text as the long format, where (b) is not a ball, so no player
        // is reached. The capture is not emptied in between, hence the limit of 2.
        sensor.parse(copy.get(), 5.0, GameTime(1, 0));
        EXPECT_LE(lineCount(capture.err()), 2);
        EXPECT_EQ(sensor.players().size(), 0u);
    }
}

TEST(GlobalVisualSensorTest, PrintShowsBallAndPlayers)
{
    GlobalVisualSensor sensor;
    // The first player has an arm direction, a kick and a tackle, the second none of them, so the
    // output also shows what is left out. The face of 30 is body 10 plus neck 20.
    sensor.parse((kHead + " ((p \"A\" 1 goalie) -50 0 0 0 10 20 45 k t) ((p \"B\" 2) 30 1 0.5 0.25"
                          " -100 0))")
                     .c_str(),
                 13.0, GameTime(3, 1));
    std::ostringstream os;
    // print() hands back the stream it was given, which allows chaining.
    EXPECT_EQ(&sensor.print(os), &os);
    EXPECT_EQ(os.str(),
              "Coach Visual [3, 1] ball: (1.5, -2)(0.25, 0)\n"
              "Player (l 1 g) (-50, 0) (0, 0) 10 30 arm:cycle=1dir=45 kicked tackle=1\n"
              "Player (r 2) (30, 1) (0.5, 0.25) -100 -100\n");

    std::ostringstream empty;
    // Without players the ball line is all there is.
    GlobalVisualSensor().print(empty);
    EXPECT_EQ(empty.str(), "Coach Visual [-1, 0] ball: (0, 0)(0, 0)\n");
}

TEST(GlobalVisualSensorTest, PrintSeenPlayerShowsCountsAboveOne)
{
    // Filled by hand to get counts above 1. A neutral side is written as r, and there is no
    // newline at the end, so a caller that wants lines has to add it.
    SeenPlayer p;
    p.side = pelk::NEUTRAL;
    p.unum = 7;
    p.pos = pelk::Vector2D(1.25, -3);
    p.vel = pelk::Vector2D(0, 0.125);
    p.body = -90;
    p.face = 180;
    p.pointing_count = 3;
    p.pointing_dir = -12.5;
    p.tackle_count = 4;
    std::ostringstream os;
    pelk::printSeenPlayer(os, p);
    EXPECT_EQ(os.str(), "Player (r 7) (1.25, -3) (0, 0.125) -90 180 arm:cycle=3dir=-12.5 tackle=4");
}

// Every see_global message the real server sent in the recorded matches.
// The recordings live outside the repository; skipped where they are absent.
TEST(GlobalVisualSensorTest, EveryRecordedMessageReadsWithoutError)
{
    // The environment variable, when set, replaces the default folder. A stat() failure of any
    // kind skips the test.
    const char* env = std::getenv("KESTRO_TRACES_DIR");
    const std::string dir = env != nullptr ? env : "/work/shared/traces";
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) {
        GTEST_SKIP() << "no recorded traces in " << dir;
    }
    struct Trace {
        const char* file;
        double version;
    };
    // The version belongs to the coach whose log it is, and the two coaches of one match can
    // differ: 7 and 13 in match-v7-short, 19 and 14 in match-v19-fouls. It has to be right because
    // it picks the format.
    const Trace traces[] = {
        {"match-v13-full/KESTRO_base-coachMAT.log", 13.0},
        {"match-v13-full/Opponent-coachMAT.log", 13.0},
        {"match-v7-short/KESTRO_base-coachMAT.log", 7.0},
        {"match-v7-short/Opponent-coachMAT.log", 13.0},
        {"match-v13-compressed/KESTRO_base-coachMAT.log", 13.0},
        {"match-v13-compressed/Opponent-coachMAT.log", 13.0},
        {"match-v5/KESTRO_base-coachMAT.log", 5.0},
        {"match-v6/KESTRO_base-coachMAT.log", 6.0},
        {"match-v8/KESTRO_base-coachMAT.log", 8.0},
        {"match-v11/KESTRO_base-coachMAT.log", 11.0},
        {"match-v19-fouls/KESTRO_base-coachMAT.log", 19.0},
        {"match-v19-fouls/Opponent-coachMAT.log", 14.0},
    };
    // One sensor reads the traces one after another, so a new trace must replace the players of
    // the one before; the team names expected are the same throughout.
    GlobalVisualSensor sensor;
    for (const Trace& t : traces) {
        SCOPED_TRACE(t.file);
        pelk::TraceReader trace;
        if (!trace.open(dir + "/" + t.file)) {
            // A file that does not open fails the test but lets the other traces run.
            ADD_FAILURE() << "cannot open " << t.file;
            continue;
        }
        int messages = 0;
        int fouls = 0;
        int cards = 0;
        // The trailing space keeps the two keywords apart: "(see " does not match a message that
        // starts with (see_global.
        const std::string keyword = t.version < 7.0 ? "(see " : "(see_global ";
        while (trace.next()) {
            if (!trace.isServerMessage() || trace.text().compare(0, keyword.size(), keyword) != 0) {
                continue;
            }
            const std::string& line = trace.line();
            const char* message = trace.text().c_str();
            OutputCapture capture;
            // The running count serves as the time; no check here depends on the real cycle.
            sensor.parse(message, t.version, GameTime(messages, 0));
            ++messages;
            ASSERT_EQ(capture.err(), "") << line;
            ASSERT_EQ(sensor.players().size(), 22u) << line;
            for (const SeenPlayer& p : sensor.players()) {
                // Each flag adds 0 or 1 per player and message, so a card shown through 100
                // messages counts 100. The check after the loop needs no more than zero or not
                // zero.
                fouls += p.isFoulCharged();
                cards += p.card != pelk::Card::NONE;
                // Speeds beyond any player's are angles read as a velocity.
                ASSERT_LT(p.vel.r(), 2.0) << line;
            }
        }
        // If the keyword matched nothing, the checks in the loop would not run at all and the
        // trace would seem to pass; this bound rules that out.
        EXPECT_GT(messages, 500);
        // Only the match with real-like movement has fouls and cards.
        EXPECT_EQ(fouls > 0 && cards > 0, std::string(t.file).find("fouls") != std::string::npos)
            << fouls << " fouls, " << cards << " cards";
        EXPECT_EQ(sensor.teamNameLeft(), "KESTRO_base");
        EXPECT_EQ(sensor.teamNameRight(), "Opponent");
    }
}

}  // namespace
