// What the coach does with each kind of server message, and the commands it
// sends within the server's limits.

#include "kestro_coach.h"
#include "pelk/coach/coach_agent.h"
#include "pelk/audio/audio_memory.h"
#include "pelk/param/player_param.h"

#include "support/agent_harness.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pelk_test::AgentTest;
using pelk_test::OutputCapture;
using pelk_test::seeGlobal;
using pelk_test::Texts;

// The view request needs no option, as `(eye on)` is sent without one; the compression request
// follows only because `--compression 5` was given. The `r` of the reply makes the coach's own
// side RIGHT.
TEST_F(AgentTest, TheInitReplySetsTheSideAndAsksForTheViewAndCompression)
{
    start({"--compression", "5"});
    burst({"(init r ok)", seeGlobal(0)});
    EXPECT_EQ(coach.world().ourSide(), pelk::RIGHT);
    // The list is compared in order: first the view, then the compression.
    EXPECT_EQ(sent(), (Texts{"(eye on)", "(compression 5)"}));
}

// 10 lies just over the top of the range. `--use_eye false` takes away the `(eye on)` that would
// otherwise be sent, so an empty list shows that no compression request went out.
TEST_F(AgentTest, CompressionOutsideOneToNineRequestsNothing)
{
    start({"--compression", "10", "--use_eye", "false"});
    burst({"(init l ok)", seeGlobal(0)});
    EXPECT_EQ(sent(), Texts{});
}

// The side must be `l` or `r`; with `x` the client is ended, and the `see_global` in the same
// burst does not bring the usual `(eye on)`. The error carries the time [-1, 0] because no cycle
// has been taken in yet.
TEST_F(AgentTest, AnUnexpectedInitReplyEndsTheRun)
{
    start();
    OutputCapture capture;
    burst({"(init x ok)", seeGlobal(0)});
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ(capture.err(), "KESTRO_base coach: [-1, 0] received unexpected init message. (init x ok)\n");
    EXPECT_EQ(sent(), Texts{});
}

// A refused reply ends the client, so each case builds its own server, client and coach; the local
// `client` and `coach` hide the fixture's. Beyond the error text, the run must end unregistered
// and with EXIT_REFUSED.
TEST_F(AgentTest, UnreadableInitRepliesEndTheRunRefused)
{
    struct Case {
        std::string reply;
        std::string err;
    };
    // The first three are damaged in different places: cut off after the space, without the
    // closing parenthesis, and with text after it. The error quotes the reply as received.
    const Case cases[] = {
        {"(init ", "KESTRO_base coach: [-1, 0] received unexpected init message. (init \n"},
        {"(init l ok", "KESTRO_base coach: [-1, 0] received unexpected init message. (init l ok\n"},
        {"(init l ok) x", "KESTRO_base coach: [-1, 0] received unexpected init message. (init l ok) x\n"},
        // The form of protocol 5 to a coach that asked for 13.
        {"(init ok)", "KESTRO_base coach: ***ERROR*** the server answered the registration in the form of protocol "
                      "5, not of the requested 13: (init ok)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        pelk_test::FakeServer server;
        pelk::BasicClient client;
        pelk_test::RecordingCoach coach;
        // Kept in a variable because `argv` holds only a pointer into it, which must stay valid
        // until `init` has read it.
        const std::string port = std::to_string(server.port());
        const char* argv[] = {"coach", "--host", "127.0.0.1", "--port", port.c_str()};
        {
            // Takes what `init` prints and ends with this block, so the later capture holds the
            // reply's error alone.
            OutputCapture banner;
            ASSERT_TRUE(coach.init(&client, 5, argv));
        }
        ASSERT_TRUE(coach.handleStart());
        // Takes the registration off the server's socket; otherwise the last check of the case
        // would find it and count it as something sent after the reply.
        ASSERT_TRUE(server.receiveText(2000).has_value());
        OutputCapture capture;
        ASSERT_TRUE(server.send(c.reply));
        ASSERT_TRUE(server.send(seeGlobal(0)));  // the handshake is held until another message comes
        // `handleMessage` is called directly here, not through `burst`, so the test first waits up
        // to 2000 ms for data on the socket.
        ASSERT_TRUE(pelk_test::waitReadable(client.socketFd(), 2000));
        coach.handleMessage();
        EXPECT_FALSE(client.isServerAlive());
        EXPECT_FALSE(coach.registered());
        EXPECT_EQ(coach.exitStatus(), pelk::EXIT_REFUSED);
        EXPECT_EQ(capture.err(), c.err);
        EXPECT_FALSE(server.receiveText(100).has_value()) << "nothing sent after the reply";
    }
}

// The message with two numbers changes one of our players, here on the left. The one with a single
// number tells of an opponent whose new type is not given, so player 4 on the right gets -1.
TEST_F(AgentTest, PlayerTypeChangesReachTheWorldModel)
{
    start();
    burst({"(init l ok)", seeGlobal(0)});
    struct Case {
        std::string message;
        pelk::SideId side;
        int unum;
        int type;
        std::string err;
    };
    // The cases share one coach and their order matters: the first sets player 3 to type 5, and
    // the `ok` reply naming type 6 and the unreadable message must both leave that 5 in place. The
    // last shows that extra spaces do no harm.
    const Case cases[] = {
        {"(change_player_type 3 5)", pelk::LEFT, 3, 5, ""},
        {"(change_player_type 4)", pelk::RIGHT, 4, -1, ""},
        {"(ok change_player_type 3 6)", pelk::LEFT, 3, 5, ""},
        {"(change_player_type x)", pelk::LEFT, 3, 5, " ***ERROR*** parse error. (change_player_type x)\n"},
        {"(change_player_type  7   2 )", pelk::LEFT, 7, 2, ""},
    };
    for (const Case& c : cases) {
        OutputCapture capture;
        burst({c.message});
        EXPECT_EQ(coach.world().playerTypeId(c.side, c.unum), c.type) << c.message;
        EXPECT_EQ(capture.err(), c.err) << c.message;
    }
}

TEST_F(AgentTest, RepliesAndReportsAreWrittenAsTheyCome)
{
    start();
    burst({"(init l ok)", seeGlobal(0)});
    // Reading the sent commands also empties the list, so the check at the end sees only what the
    // replies below cause.
    sent();
    struct Case {
        std::string message;
        std::string out;
        std::string err;
    };
    // Texts are compared whole, spacing included, and each stream on its own: the `ok` replies
    // that are reported go to standard output, while scores, errors, warnings and unsupported
    // messages go to standard error. Replies to `look` and `check_ball` are shortened to their
    // head.
    const Case cases[] = {
        {"(ok say)", "", ""},
        {"(ok eye on)", "KESTRO_base coach: [0, 1] recv (ok eye on)\n", ""},
        {"(ok look 12)", "KESTRO_base coach: [0, 1]recv (ok look ...\n", ""},
        {"(ok check_ball 12 0 0)", "KESTRO_base coach: [0, 1] recv (ok check_ball ...\n", ""},
        {"(ok team_graphic -1 7)", "KESTRO_base coach: [0, 1] recv illegal message. (ok team_graphic -1 7)\n", ""},
        {"(ok team_graphic 3 7)", "", ""},
        {"(ok something new)", "KESTRO_base coach: [0, 1] recv (ok something new)\n", ""},
        {"(clang (ver 7 8))", "", ""},
        {"(score 12 1 0)", "", "KESTRO_base coach: [0, 1] recv (score 12 1 0)\n"},
        {"(error unknown_command)", "", "KESTRO_base coach: [0, 1] recv (error unknown_command)\n"},
        {"(warning only_before_kick_off)", "", "KESTRO_base coach: [0, 1] recv (warning only_before_kick_off)\n"},
        {"(include something)", "", "KESTRO_base coach: [0, 1] recv (include something)\n"},
        {"(init)", "", "KESTRO_base coach: [0, 1] received unsupported Message : [(init)]\n"},
        {"(sense_body 3)", "", "KESTRO_base coach: [0, 1] received unsupported Message : [(sense_body 3)]\n"},
        {"(hear 0 (p \"Opp\" 3) \"hello\")", "", ""},
        {"(hear 0 self \"hello\")", "", ""},
    };
    for (const Case& c : cases) {
        OutputCapture capture;
        burst({c.message});
        EXPECT_EQ(capture.out(), c.out) << c.message;
        EXPECT_EQ(capture.err(), c.err) << c.message;
    }
    // Of the two `team_graphic` replies only `3 7` is kept; the one with -1 is reported as illegal
    // and must not enter the set.
    const std::set<std::pair<int, int>> acknowledged = {{3, 7}};
    EXPECT_EQ(coach.teamGraphicOKSet(), acknowledged);
    EXPECT_EQ(sent(), Texts{}) << "no reply makes the coach send anything";
}

TEST_F(AgentTest, TheTeamNamesReplyNamesBothTeams)
{
    start();
    burst({"(init l ok)", seeGlobal(0)});
    OutputCapture capture;
    burst({"(ok team_names (team l HOME) (team r AWAY))"});
    EXPECT_EQ(coach.world().teamNameLeft(), "HOME");
    EXPECT_EQ(coach.world().teamNameRight(), "AWAY");
    // A reply that names only the left team replaces that name and leaves the right one as the
    // earlier reply set it.
    burst({"(ok team_names (team l ONLY))"});
    EXPECT_EQ(coach.world().teamNameLeft(), "ONLY");
    EXPECT_EQ(coach.world().teamNameRight(), "AWAY");
}

TEST_F(AgentTest, CompressionAcknowledgementsSetTheClientLevel)
{
    start();
    burst({"(init l ok)", seeGlobal(0)});
    struct Case {
        std::string message;
        int level;
        std::string out;
    };
    // The unreadable level comes after level 0, so it must keep that 0 and print nothing.
    const Case cases[] = {
        {"(ok compression 0)", 0, "KESTRO_base coach: [0, 1] set compression level 0\n"},
        {"(ok compression x)", 0, ""},
    };
    for (const Case& c : cases) {
        OutputCapture capture;
        burst({c.message});
        EXPECT_EQ(client.compressionLevel(), c.level) << c.message;
        EXPECT_EQ(capture.out(), c.out) << c.message;
    }
    // The last accepted level is 9: from then on the server compresses too.
    OutputCapture capture;
    burst({"(ok compression 9)"});
    EXPECT_EQ(client.compressionLevel(), 9);
    EXPECT_EQ(capture.out(), "KESTRO_base coach: [0, 1] set compression level 9\n");
}

// One coach is taken from kick-off through play-on to the end of the match, so each step starts
// from the mode the step before it left.
TEST_F(AgentTest, RefereePlayModesDriveTheGameAndTheEnd)
{
    start();
    burst({"(init l ok)", seeGlobal(0)});
    // Drops the commands of the handshake; the single `(bye)` expected at the end then also shows
    // that none of the steps between sent anything.
    sent();

    burst({"(hear 0 referee kick_off_l)"});
    EXPECT_EQ(coach.world().gameMode().type(), pelk::KickOff);
    EXPECT_EQ(coach.world().gameMode().side(), pelk::LEFT);

    // This capture spans three messages but expects one error: the unknown mode is passed over
    // silently and keeps KickOff, and only the empty mode after `referee` and a space is reported.
    OutputCapture capture;
    burst({"(hear 0 referee no_such_mode)"});
    EXPECT_EQ(coach.world().gameMode().type(), pelk::KickOff);
    burst({"(hear 0 referee )", "(hear 0 referee)"});
    EXPECT_EQ(capture.err(),
              "KESTRO_base coach: [0, 1] ***ERROR*** Failed to scan playmode.(hear 0 referee )\n")
        << "a sender word other than referee is ignored";

    burst({"(hear 1 referee play_on)", seeGlobal(1)});
    EXPECT_TRUE(coach.world().gameMode().isPlayOn());
    // Out of stopped time, the same cycle does not count stopped steps.
    burst({seeGlobal(2), seeGlobal(2)});
    // The second `see_global` of cycle 2 leaves the time at [2, 0]; while the clock is stopped,
    // the second number would count.
    EXPECT_EQ(coach.currentTime(), pelk::GameTime(2, 0));

    burst({"(hear 3000 referee time_over)"});
    EXPECT_EQ(sent(), Texts{"(bye)"});
    EXPECT_FALSE(client.isServerAlive());
}

TEST_F(AgentTest, PlayerTypeChangesAreCheckedBeforeSending)
{
    start();
    // The count of 18 must arrive before the checks, as it sets the upper bound of the types: ids
    // run from 0 to 17.
    burst({"(init l ok)", "(player_param (player_types 18))", seeGlobal(0)});
    sent();
    struct Case {
        int unum;
        int type;
        bool result;
        std::string sent;
        std::string err;
    };
    // Player numbers run from 1 to 11, so 0 and 12 are refused, as are types -1 and 18. The pair
    // 11 and 17 passes with both values at their upper ends. A refused change sends nothing.
    const Case cases[] = {
        {0, 3, false, "", "KESTRO_basecoach: [0, 1] doChangePlayerType. Illegal player number = 0\n"},
        {12, 3, false, "", "KESTRO_basecoach: [0, 1] doChangePlayerType. Illegal player number = 12\n"},
        {5, -1, false, "", "KESTRO_base coach: [0, 1]doChangePlayerType. Illegal player type = -1\n"},
        {5, 18, false, "", "KESTRO_base coach: [0, 1]doChangePlayerType. Illegal player type = 18\n"},
        {5, 3, true, "(change_player_type 5 3)", ""},
        {11, 17, true, "(change_player_type 11 17)", ""},
    };
    for (const Case& c : cases) {
        OutputCapture capture;
        EXPECT_EQ(coach.doChangePlayerType(c.unum, c.type), c.result) << c.unum << " " << c.type;
        EXPECT_EQ(capture.err(), c.err);
        EXPECT_EQ(sent(), c.sent.empty() ? Texts{} : Texts{c.sent});
    }
    // A list sends one command for each pair, in the order given; an empty list returns false.
    EXPECT_TRUE(coach.doChangePlayerTypes({{2, 1}, {3, 4}}));
    EXPECT_EQ(sent(), (Texts{"(change_player_type 2 1)", "(change_player_type 3 4)"}));
    EXPECT_FALSE(coach.doChangePlayerTypes({}));
}

TEST_F(AgentTest, FreeformMessagesRespectTheLengthLimit)
{
    start();
    // Sets the limit to 10 characters, so that both sides of it can be tried with short texts.
    burst({"(init l ok)", "(server_param (say_coach_msg_size 10))", seeGlobal(0)});
    sent();
    struct Case {
        std::string message;
        bool result;
        std::string err;
    };
    // The limit counts the message alone, not the `(say (freeform ...))` around it: 10 characters
    // pass, 11 do not, and an empty message is refused too.
    const Case cases[] = {
        {"0123456789", true, ""},
        {"0123456789X", false, "KESTRO_base coach: [0, 1] ***WARNING** invalid free form message length = 11\n"},
        {"", false, "KESTRO_base coach: [0, 1] ***WARNING** invalid free form message length = 0\n"},
    };
    for (const Case& c : cases) {
        OutputCapture capture;
        EXPECT_EQ(coach.doSayFreeform(c.message), c.result) << c.message;
        EXPECT_EQ(capture.err(), c.err);
    }
    EXPECT_EQ(sent(), Texts{"(say (freeform \"0123456789\"))"});
    // Three attempts, one sent: refused messages do not count.
    EXPECT_EQ(coach.world().freeformCount(), 1);
}

// In play-on at cycle 1 a message of valid length is still refused, and the refusal leaves the
// count at 0.
TEST_F(AgentTest, FreeformMessagesFollowTheServerTimingRules)
{
    start();
    burst({"(init l ok)", seeGlobal(0), "(hear 1 referee play_on)", seeGlobal(1)});
    sent();
    OutputCapture capture;
    EXPECT_FALSE(coach.doSayFreeform("hello"));
    EXPECT_EQ(capture.err(), "KESTRO_base coach: [1, 0] ***WARNING*** cannot send freeform now. \n");
    EXPECT_EQ(coach.world().freeformCount(), 0);
    EXPECT_EQ(sent(), Texts{});
}

// The server answers every say in order: "(ok say)", or an error that
// refuses it. A refused message is handed back to the application and does
// not count toward the budget; other errors answer no say.
TEST_F(AgentTest, AFreeformTheServerRefusesIsHandedBackAndNotCounted)
{
    start();
    burst({"(init l ok)", seeGlobal(0)});
    sent();
    for (const char* message : {"one", "two", "three", "four"})
        EXPECT_TRUE(coach.doSayFreeform(message));
    EXPECT_EQ(coach.world().freeformCount(), 4);
    burst({"(ok say)", "(error cannot_say_freeform_while_playon)", "(error illegal_command_form)",
           "(error said_too_many_freeform_messages)"});
    EXPECT_EQ(coach.refused, (std::vector<std::string>{"two", "three"}));
    EXPECT_EQ(coach.world().freeformCount(), 2);
    burst({"(ok say)", "(error cannot_say_freeform_while_playon)"});  // the last, then none left
    EXPECT_EQ(coach.refused, (std::vector<std::string>{"two", "three"}));
    EXPECT_EQ(coach.world().freeformCount(), 2);
}

// Adds nothing to the fixture; it only gives the old protocol's test a suite name of its own.
class OldProtocolTest : public AgentTest {};

TEST_F(OldProtocolTest, BeforeVersionSevenFreeformIsAPlainSayOutsidePlayOn)
{
    start({"--version", "6"});
    EXPECT_EQ(init_text, "(init KESTRO_base (version 6))");
    burst({"(init l ok)", "(hear 0 referee before_kick_off)"});
    sent();
    EXPECT_TRUE(coach.doSayFreeform("hello"));
    // The text goes out bare, without the `freeform` form and its quotes.
    EXPECT_EQ(sent(), Texts{"(say hello)"});

    // The referee's message alone moves the time to [1, 0], as the warning below shows; no
    // `see_global` is needed.
    burst({"(hear 1 referee play_on)"});
    OutputCapture capture;
    EXPECT_FALSE(coach.doSayFreeform("hello"));
    EXPECT_EQ(capture.err(), "KESTRO_base coach: [1, 0] ***WARNING*** cannot send message while playon. \n");
    EXPECT_EQ(sent(), Texts{});
}

}  // namespace

namespace {

using KestroAgentTest = pelk_test::AgentFixture<KestroCoach>;

// Runs with KestroCoach itself. The sender's team name decides who is heard: one text from
// teammate 11 fills both the ball and the wait request, while the opponent's adds nothing.
TEST_F(KestroAgentTest, TeammatesMessagesReachTheSharedAudioMemory)
{
    start({"--use_freeform", "false", "--use_hetero", "false"});
    burst({"(init l ok)", seeGlobal(0)});
    burst({"(hear 0 (p \"KESTRO_base\" 11) \"bAthvcw\")", "(hear 0 (p \"Opponent\" 4) \"w\")"});
    const auto& memory = *coach.world().audioMemory();
    ASSERT_EQ(memory.ball().size(), 1u);
    EXPECT_EQ(memory.ball()[0].sender, 11);
    ASSERT_EQ(memory.waitRequest().size(), 1u) << "the opponent's wait request is not heard";
    EXPECT_EQ(memory.waitRequest()[0], 11);
}

// The same teammate's message as in the test above, so the empty memory can only come from
// `--hear_say false`.
TEST_F(KestroAgentTest, HearingOffLeavesTheMemoryEmpty)
{
    start({"--hear_say", "false"});
    burst({"(init l ok)", seeGlobal(0)});
    burst({"(hear 0 (p \"KESTRO_base\" 11) \"bAthvcw\")"});
    EXPECT_TRUE(coach.world().audioMemory()->ball().empty());
    EXPECT_TRUE(coach.world().audioMemory()->waitRequest().empty());
}

}  // namespace
