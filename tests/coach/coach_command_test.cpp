/*
 * Checks the text that coach commands write for the server, and what they report on the error
 * stream when arguments are refused or cut. The tests build a command, write it through the helper
 * text() and compare the string, with an OutputCapture around the steps whose messages matter. The
 * list of type changes and the team graphic check their arguments when they are built or added to,
 * while an empty list is reported when it is written, so some tests look at the captured errors
 * between the two steps.
 */
#include "pelk/coach/coach_command.h"

#include "pelk/param/player_param.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace pelk;

namespace {

// A refused command writes nothing, so it shows up here as an empty string.
std::string text(const CoachCommand& com)
{
    std::ostringstream os;
    com.toStr(os);
    return os.str();
}

}  // namespace

TEST(CoachCommandTest, WritesEveryCommandText)
{
    // Kept in a named variable because a say command reads the caller's string when it is written;
    // a temporary would be gone by then.
    const std::string say_msg = "(freeform \"hello\")";
    struct Case {
        std::shared_ptr<CoachCommand> com;
        CoachCommand::Type type;
        const char* name;
        const char* text;
    };
    // Versions are written with up to six significant digits and no trailing zeros: 13.0 gives 13,
    // 9.5 stays 9.5 and 13.123456789 is rounded to 13.1235.
    const Case cases[] = {
        {std::make_shared<CoachInitCommand>("KESTRO_base", 13.0), CoachCommand::INIT, "init",
         "(init KESTRO_base (version 13))"},
        {std::make_shared<CoachInitCommand>("KESTRO_base", 13.0, "Coach_base"),
         CoachCommand::INIT, "init", "(init KESTRO_base Coach_base (version 13))"},
        {std::make_shared<CoachInitCommand>("KESTRO_base", 9.5), CoachCommand::INIT, "init",
         "(init KESTRO_base (version 9.5))"},
        {std::make_shared<CoachInitCommand>("T", 13.123456789), CoachCommand::INIT, "init",
         "(init T (version 13.1235))"},
        {std::make_shared<CoachByeCommand>(), CoachCommand::BYE, "bye", "(bye)"},
        {std::make_shared<CoachCheckBallCommand>(), CoachCommand::CHECK_BALL, "check_ball",
         "(check_ball)"},
        {std::make_shared<CoachLookCommand>(), CoachCommand::LOOK, "look", "(look)"},
        {std::make_shared<CoachTeamNamesCommand>(), CoachCommand::TEAM_NAMES, "team_names",
         "(team_names)"},
        {std::make_shared<CoachEyeCommand>(true), CoachCommand::EYE, "eye", "(eye on)"},
        {std::make_shared<CoachEyeCommand>(false), CoachCommand::EYE, "eye", "(eye off)"},
        {std::make_shared<CoachChangePlayerTypeCommand>(5, 3), CoachCommand::CHANGE_PLAYER_TYPE,
         "change_player_type", "(change_player_type 5 3)"},
        {std::make_shared<CoachChangePlayerTypesCommand>(4, 2), CoachCommand::CHANGE_PLAYER_TYPES,
         "change_player_types", "(change_player_types (4 2))"},
        {std::make_shared<CoachSayCommand>(say_msg), CoachCommand::SAY, "say",
         "(say (freeform \"hello\"))"},
        {std::make_shared<CoachTeamGraphicCommand>(
             31, 7, std::vector<std::string>{"abcdefgh", "a.b", ""}),
         CoachCommand::TEAM_GRAPHIC, "team_graphic",
         "(team_graphic (31 7 \"abcdefgh\" \"a.b\" \"\"))"},
        {std::make_shared<CoachCompressionCommand>(1), CoachCommand::COMPRESSION, "compression",
         "(compression 1)"},
        {std::make_shared<CoachDoneCommand>(), CoachCommand::DONE, "done", "(done)"},
    };
    pelk_test::OutputCapture capture;
    for (const Case& c : cases) {
        EXPECT_EQ(c.com->type(), c.type) << c.text;
        EXPECT_EQ(c.com->name(), c.name) << c.text;
        EXPECT_EQ(text(*c.com), c.text);
    }
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(capture.out(), "");
}

// The ids are compared as plain numbers at five places. A type inserted or removed in front of one
// of them shifts it and fails the test.
TEST(CoachCommandTest, TypeIdsFollowTheProtocolOrder)
{
    EXPECT_EQ(CoachCommand::INIT, 0);
    EXPECT_EQ(CoachCommand::EYE, 5);
    EXPECT_EQ(CoachCommand::CHANGE_PLAYER_TYPES, 7);
    EXPECT_EQ(CoachCommand::TEAM_GRAPHIC, 9);
    EXPECT_EQ(CoachCommand::DONE, 11);
}

TEST(CoachCommandTest, VersionIgnoresTheCallersStreamFormat)
{
    std::ostringstream os;
    // With these settings a plain number would come out as 13.00 and 9.50, so the command must
    // format the version apart from the stream it is given.
    os << std::fixed << std::setprecision(2);
    CoachInitCommand(std::string("KESTRO_base"), 13.0).toStr(os);
    os << ' ';
    CoachInitCommand(std::string("KESTRO_base"), 9.5).toStr(os);
    EXPECT_EQ(os.str(), "(init KESTRO_base (version 13)) (init KESTRO_base (version 9.5))");
}

TEST(CoachCommandTest, SayWritesTheCallersCurrentString)
{
    std::string msg = "first";
    const CoachSayCommand com(msg);
    // Changed after the command was built: the new text must appear, so the command refers to msg
    // and msg must outlive it.
    msg = "(info (6000 (true) (do our {1} (home (pt 0 0)))))";
    EXPECT_EQ(text(com), "(say (info (6000 (true) (do our {1} (home (pt 0 0))))))");
}

TEST(CoachCommandTest, ChangePlayerTypeChecksTheTypeIdOnly)
{
    // The cases rest on seven types, which makes 0 to 6 the legal ids: 6 is the last accepted and
    // 7 the first refused.
    ASSERT_EQ(PlayerParam::instance().playerTypes(), 7);
    struct Case {
        int unum;
        int type;
        const char* text;
        const char* err;
    };
    const Case cases[] = {
        {5, 0, "(change_player_type 5 0)", ""},
        {5, 6, "(change_player_type 5 6)", ""},
        {5, 7, "", "CoachChangePlayerTypeCommand: illegal type Id7\n"},
        {5, 18, "", "CoachChangePlayerTypeCommand: illegal type Id18\n"},
        {5, -1, "", "CoachChangePlayerTypeCommand: illegal type Id-1\n"},
        {0, 1, "(change_player_type 0 1)", ""},  // the uniform number is the caller's to check
    };
    for (const Case& c : cases) {
        pelk_test::OutputCapture capture;
        EXPECT_EQ(text(CoachChangePlayerTypeCommand(c.unum, c.type)), c.text);
        EXPECT_EQ(capture.err(), c.err) << c.unum << ' ' << c.type;
    }
}

TEST(CoachCommandTest, ChangePlayerTypesOverwritesInPlace)
{
    pelk_test::OutputCapture capture;
    // Player 2 comes twice. The second pair replaces the type but keeps the first position, so the
    // result is (2 5)(3 4) and not (3 4)(2 5).
    const CoachChangePlayerTypesCommand com({{2, 1}, {3, 4}, {2, 5}});
    EXPECT_EQ(capture.err(),
              "CoachChangePlayerTypesCommand::add() unum 2 is already registered. overwritten.\n");
    capture.clear();
    EXPECT_EQ(text(com), "(change_player_types (2 5)(3 4))");
    EXPECT_EQ(capture.err(), "");
}

TEST(CoachCommandTest, ChangePlayerTypesRejectsIllegalPairs)
{
    pelk_test::OutputCapture capture;
    CoachChangePlayerTypesCommand com;
    // Just outside and just inside each limit: numbers 0 and 12 and type ids 7 and -1 are refused
    // one by one, while 11 with 6 and 1 with 0 are kept in the order added, not sorted.
    com.add(0, 1);
    com.add(12, 1);
    com.add(4, 7);
    com.add(4, -1);
    com.add(11, 6);
    com.add(1, 0);
    EXPECT_EQ(capture.err(),
              "CoachChangePlayerTypesCommand::add() Illegal player number 0\n"
              "CoachChangePlayerTypesCommand::add() Illegal player number 12\n"
              "CoachChangePlayerTypesCommand::add() Illegal player type id 7\n"
              "CoachChangePlayerTypesCommand::add() Illegal player type id -1\n");
    EXPECT_EQ(text(com), "(change_player_types (11 6)(1 0))");

    // A pair rejected at construction leaves the list empty.
    capture.clear();
    const CoachChangePlayerTypesCommand single(3, 9);
    EXPECT_EQ(text(single), "");
    EXPECT_EQ(capture.err(),
              "CoachChangePlayerTypesCommand::add() Illegal player type id 9\n"
              "CoachChangePlayerTypesCommand::toStr()  Empty data!\n");
}

TEST(CoachCommandTest, ChangePlayerTypesEmptyWritesNothing)
{
    pelk_test::OutputCapture capture;
    EXPECT_EQ(text(CoachChangePlayerTypesCommand()), "");
    EXPECT_EQ(capture.err(), "CoachChangePlayerTypesCommand::toStr()  Empty data!\n");
}

TEST(CoachCommandTest, TeamGraphicCutsToEightLinesOfEight)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 10; ++i) {
        // The letter and seven digits are the eight characters to keep; an X in the output would
        // mean the cut came too late.
        lines.push_back(std::string(1, static_cast<char>('a' + i)) + "1234567XXXX");  // 12 chars
    }
    pelk_test::OutputCapture capture;
    const CoachTeamGraphicCommand com(3, 2, lines);
    std::string err = "team_graphic: xpm over flow\n";
    for (int i = 0; i < 8; ++i) {
        // One report for too many lines, then one for each of the eight lines kept; the two
        // dropped lines are not reported, although they are too long as well.
        err += "team_graphic: xpm line over flow\n";
    }
    EXPECT_EQ(capture.err(), err);
    EXPECT_EQ(text(com),
              "(team_graphic (3 2 \"a1234567\" \"b1234567\" \"c1234567\" \"d1234567\" "
              "\"e1234567\" \"f1234567\" \"g1234567\" \"h1234567\"))");
}

TEST(CoachCommandTest, TeamGraphicReportsOnlyLongLines)
{
    pelk_test::OutputCapture capture;
    // Eight characters is the longest line left alone, nine is cut to eight, and a shorter line is
    // not padded.
    const CoachTeamGraphicCommand com(0, 0, {"12345678", "123456789", "1"});
    EXPECT_EQ(capture.err(), "team_graphic: xpm line over flow\n");
    EXPECT_EQ(text(com), "(team_graphic (0 0 \"12345678\" \"12345678\" \"1\"))");
}
