// The freeform message that tells the own players the opponents' formation:
// its text, and what is left out when the server's message size is small.

#include "formation_message.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a complete formation, all eleven players estimated, which the test then strips piece by
// piece to reach the partial and empty messages.
pelk::Formation fourFourTwo()
{
    pelk::Formation f;
    f.cycle = 500;
    f.lines = "4-4-2";
    // Row i belongs to player i + 1 and must line up with roles[i]. The fractions exercise
    // rounding: -49.6 becomes -50, and the halves -6.5 and 6.5 go away from zero to -7 and 7.
    const double spots[11][2] = {{-49.6, 0.2}, {-35, -20}, {-36, -7}, {-36, 7},  {-35, 20}, {-20, -20},
                                 {-21, -7},    {-21, 7},   {-20, 20}, {-8, -6.5}, {-8.4, 6.5}};
    const pelk::FormationRole roles[11] = {pelk::FormationRole::GOALIE,     pelk::FormationRole::DEFENDER,
                                           pelk::FormationRole::DEFENDER,   pelk::FormationRole::DEFENDER,
                                           pelk::FormationRole::DEFENDER,   pelk::FormationRole::MIDFIELDER,
                                           pelk::FormationRole::MIDFIELDER, pelk::FormationRole::MIDFIELDER,
                                           pelk::FormationRole::MIDFIELDER, pelk::FormationRole::FORWARD,
                                           pelk::FormationRole::FORWARD};
    for (int i = 0; i < 11; ++i) {
        f.players[i].unum = i + 1;
        f.players[i].role = roles[i];
        f.players[i].home = pelk::Vector2D(spots[i][0], spots[i][1]);
        f.players[i].estimated = true;
    }
    return f;
}

}  // namespace

TEST(FormationMessageTest, TheShapeAndEveryHomeSpotWithinTheServersSize)
{
    // Not const: the later checks change this same object, so the full-formation cases have to run
    // first.
    pelk::Formation f = fourFourTwo();
    const std::string full =
        "(formation 4-4-2 gddddmmmmff -50 0 -35 -20 -36 -7 -36 7 -35 20 -20 -20 -21 -7 -21 7 -20 20 -8 -7 -8 7)";
    struct Case {
        const char* name;
        std::size_t limit;
        std::string expected;
    };
    // The full text is 102 characters, so 128 leaves room and 101 drops all the spots together,
    // never some of them. The shape form takes 29, so at 28 the result is empty rather than cut.
    const Case cases[] = {
        {"the server's default size", 128, full},
        {"exactly the full text", full.size(), full},
        {"one short: the home spots are left out", full.size() - 1, "(formation 4-4-2 gddddmmmmff)"},
        {"the shape alone fits exactly", 29, "(formation 4-4-2 gddddmmmmff)"},
        {"not even the shape: nothing to send", 28, ""},
        {"no room at all", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formationMessage(f, c.limit), c.expected);
        EXPECT_LE(formationMessage(f, c.limit).size(), c.limit);
    }
    EXPECT_EQ(formationShape(f), "4-4-2 gddddmmmmff");

    // A player not estimated (sent off, never seen): a dash and no spot.
    f.players[6].estimated = false;
    // Index 6 is number 7: its role letter becomes a dash and "-21 -7" becomes "_ _", so the later
    // players keep their positions in the list.
    EXPECT_EQ(formationMessage(f, 128),
              "(formation 4-4-2 gddddm-mmff -50 0 -35 -20 -36 -7 -36 7 -35 20 -20 -20 _ _ -21 7 -20 20 -8 -7 -8 7)");
    EXPECT_EQ(formationShape(f), "4-4-2 gddddm-mmff");

    // Nothing known: nothing to send.
    f.lines.clear();
    // Ten players are still estimated here, yet an empty lines string alone suppresses both texts.
    EXPECT_EQ(formationMessage(f, 128), "");
    EXPECT_EQ(formationShape(f), "");
}
