// The real coach program as a child process against the fake server.

#include "pelk/version.h"

#include "support/programs.h"
#include "support/child_process.h"
#include "support/fake_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <zlib.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

using pelk_test::ChildProcess;
using pelk_test::FakeServer;
using pelk_test::serverArgs;

using pelk_test::COACH;
// Stands both at the very start of the output, above the framework's name, and as the last line of
// the program's own banner.
const std::string FRAMEWORK_RULE(65, '*');

// Uses receive(), which keeps the raw bytes, where the other tests mostly use receiveText(). The
// zero byte is appended as a char, since converting a literal to std::string stops at its
// terminator.
TEST(MainCoachTest, RegistersWithTheInitTextAndItsZeroByte)
{
    FakeServer server;
    ChildProcess coach;
    ASSERT_TRUE(coach.start(COACH, serverArgs(server)));
    const auto init = server.receive(5000);
    ASSERT_TRUE(init.has_value());
    EXPECT_EQ(*init, std::string("(init KESTRO_base (version 13))") + '\0');
    // Nothing has been answered yet, so the command must have gone to the port given on the
    // command line; the next test covers the change to the answering port.
    EXPECT_EQ(server.lastLocalPort(), server.port());
    coach.sendSignal(SIGTERM);
    coach.waitExit(5000);
}

TEST(MainCoachTest, TerminationSignalSaysByeAndExitsWithOne)
{
    // Each signal ends its coach, so every pass needs a fresh server and a fresh child process.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        FakeServer server;
        ChildProcess coach;
        ASSERT_TRUE(coach.start(COACH, serverArgs(server)));
        // Takes the init command off the queue; otherwise the receiveText() below would return it
        // in place of (eye on).
        ASSERT_TRUE(server.receiveText(5000).has_value());
        ASSERT_TRUE(server.send("(init l ok)"));
        ASSERT_TRUE(server.send("(see_global 0 ((g l) -52.5 0) ((g r) 52.5 0) ((b) 0 0 0 0))"));
        const auto eye = server.receiveText(5000);
        ASSERT_TRUE(eye.has_value());
        EXPECT_EQ(*eye, "(eye on)");
        EXPECT_EQ(server.lastLocalPort(), server.replyPort()) << "commands follow the server's answering port";

        // Sent only after (eye on) has arrived, so the signal meets a coach that is registered and
        // already answering the server.
        ASSERT_TRUE(coach.sendSignal(sig));
        const auto bye = server.receiveText(5000);
        ASSERT_TRUE(bye.has_value());
        EXPECT_EQ(*bye, "(bye)");
        // Status 1 together with killedBySignal() being false shows that the coach caught the
        // signal and exited by itself; the default action of these three signals would have killed
        // it without a (bye).
        EXPECT_EQ(coach.waitExit(5000), 1) << "signal " << sig;
        EXPECT_FALSE(coach.killedBySignal());
        EXPECT_NE(coach.stderrText().find("Killed. Exiting...\n"), std::string::npos);
        EXPECT_NE(coach.stdoutText().find("KESTRO_base coach: finished.\n"), std::string::npos);
    }
}

TEST(MainCoachTest, BannersFrameTheRun)
{
    FakeServer server;
    ChildProcess coach;
    ASSERT_TRUE(coach.start(COACH, serverArgs(server)));
    ASSERT_TRUE(server.receiveText(5000).has_value());
    coach.sendSignal(SIGTERM);
    coach.waitExit(5000);
    const std::string out = coach.stdoutText();
    // Framework banner first, then the program banner with its dashed rule.
    ASSERT_EQ(out.rfind(FRAMEWORK_RULE + "\n pelk", 0), 0u) << out;
    EXPECT_NE(out.find(" version " PELK_VERSION_STRING "\n"), std::string::npos);
    EXPECT_NE(out.find(std::string(65, '-') + "\n"), std::string::npos);
}

TEST(MainCoachTest, AnUnresolvableHostEndsAtOnce)
{
    // A label longer than 63 characters cannot be resolved and is refused
    // before any name server is asked.
    const std::string host = std::string(70, 'a') + ".invalid";
    ChildProcess coach;
    ASSERT_TRUE(coach.start(COACH, {"--host", host}));
    EXPECT_EQ(coach.waitExit(5000), 4);
    const std::string err = coach.stderrText();
    // One line: the coach's, with the resolver's reason.
    const std::string line = "KESTRO_base coach: ***ERROR*** cannot reach the server: unknown host [" + host + "] (";
    // Only the start of the line is compared, up to the opening parenthesis, because the wording
    // of the resolver's reason depends on the platform.
    EXPECT_EQ(err.compare(0, line.size(), line), 0) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // The run never started: its reason is all it says, no end, no report.
    const std::string out = coach.stdoutText();
    const std::string program_rule = std::string(65, '-') + "\n built on the pelk base team framework\n"
                                     + FRAMEWORK_RULE + "\n";
    // Guards the subtraction below: with shorter output the unsigned difference would wrap round
    // and substr() would throw instead of failing with a message.
    ASSERT_GE(out.size(), program_rule.size());
    EXPECT_EQ(out.substr(out.size() - program_rule.size()), program_rule) << "nothing after the banners:\n" << out;
}

TEST(MainCoachTest, ASilentServerIsGivenUpAfterTheWaitLimit)
{
    // Registered, then silent: the match ran, so the run ended normally.
    FakeServer server;
    ChildProcess coach;
    ASSERT_TRUE(coach.start(COACH, serverArgs(server, {"--server_wait_seconds", "1"})));
    ASSERT_TRUE(server.receiveText(5000).has_value());
    ASSERT_TRUE(server.send("(init l ok)"));
    ASSERT_TRUE(server.send("(see_global 0 ((g l) -52.5 0) ((g r) 52.5 0) ((b) 0 0 0 0))"));
    // Giving up on the server counts as a normal end, status 0, unlike the 1 after a signal. Ten
    // seconds leave ample room for the one-second limit.
    EXPECT_EQ(coach.waitExit(10000), 0);
    EXPECT_NE(coach.stdoutText().find("KESTRO_base coach: waited 1 seconds. server down??\n"), std::string::npos);
    EXPECT_EQ(coach.stderrText(), "");
}

TEST(MainCoachTest, AWrittenTraceReplaysOffline)
{
    // Declared outside the block because the recording run writes the trace here and the replay
    // reads it after that run's server and process are gone.
    pelk_test::TempDir dir;
    {
        FakeServer server;
        ChildProcess coach;
        ASSERT_TRUE(coach.start(COACH, serverArgs(server, {"--log_mat", "--log_dir", dir.path()})));
        ASSERT_TRUE(server.receiveText(5000).has_value());
        server.send("(init l ok)");
        server.send("(ok eye on)");
        // Plays cycles 0 to 4, waiting for (done) in each, so the time_over message that follows
        // carries cycle 5.
        for (int cycle = 0; cycle < 5; ++cycle) {
            ASSERT_TRUE(pelk_test::playCycle(server, cycle)) << "no (done) in cycle " << cycle;
        }
        server.send("(hear 5 referee time_over)");
        // The recording coach must have exited before the replay opens the trace, or the replay
        // could meet an unfinished file.
        ASSERT_EQ(coach.waitExit(5000), 0);
    }

    ChildProcess replay;
    ASSERT_TRUE(replay.start(COACH, {"--client_source_type", "mat", "--log_dir", dir.path()}));
    EXPECT_EQ(replay.waitExit(10000), 0);
    EXPECT_EQ(replay.stderrText(), "");
    EXPECT_NE(replay.stdoutText().find("KESTRO_base coach: finished.\n"), std::string::npos);
    // The replayed reply is printed as the live one was: the trace's line feed is not part of it.
    EXPECT_NE(replay.stdoutText().find("KESTRO_base coach: [-1, 0] recv (ok eye on)\nKESTRO_base coach: finished.\n"),
              std::string::npos)
        << replay.stdoutText();
}

// Starts the coach against the server and waits for its init command.
void startRegistered(FakeServer& server, ChildProcess& coach, std::vector<std::string> extra = {})
{
    // ASSERT_ macros need a function returning void. A failure here leaves this helper only, not
    // the test that called it.
    ASSERT_TRUE(coach.start(COACH, serverArgs(server, extra)));
    ASSERT_TRUE(server.receiveText(5000).has_value());
}

TEST(MainCoachTest, TheEndsOfARun)
{
    struct Case {
        std::vector<std::string> messages;
        std::vector<std::string> sent;  // what the coach sends after its init
        // Compared with the whole of standard error, so an empty string demands silence.
        std::string err;
        int status;
    };
    // A bad init reply, whether an unknown side or a text cut short, ends with status 5 and
    // nothing sent, not even (bye). After a good one, time_over gives (bye) and status 0.
    const Case cases[] = {
        {{"(init x ok)", "(hear 0 referee before_kick_off)"}, {},
         "KESTRO_base coach: [-1, 0] received unexpected init message. (init x ok)\n", 5},
        {{"(init ", "(hear 0 referee before_kick_off)"}, {},
         "KESTRO_base coach: [-1, 0] received unexpected init message. (init \n", 5},
        {{"(init l ok)", "(hear 0 referee before_kick_off)", "(hear 1 referee time_over)"},
         {"(eye on)", "(bye)"}, "", 0},
    };
    for (const Case& c : cases) {
        FakeServer server;
        ChildProcess coach;
        startRegistered(server, coach);
        for (const std::string& m : c.messages) {
            server.send(m);
        }
        EXPECT_EQ(coach.waitExit(5000), c.status) << c.messages[0];
        std::vector<std::string> sent;
        // The coach has exited by now, so this drains what is already queued and stops at the
        // first 100 ms without a datagram.
        while (auto text = server.receiveText(100)) {
            sent.push_back(*text);
        }
        EXPECT_EQ(sent, c.sent) << c.messages[0];
        EXPECT_EQ(coach.stderrText(), c.err);
        // Only a registered run tells of its end.
        EXPECT_EQ(coach.stdoutText().find("KESTRO_base coach: finished.\n") != std::string::npos, c.status == 0)
            << coach.stdoutText();
    }
}

// One message as the server sends it compressed: a zlib stream of the text
// and its zero byte, sync-flushed, without a final block.
std::string deflateMessage(const std::string& text)
{
    // Zeroed fields make zlib use its default allocators. A new stream for each call gives every
    // message its own zlib header.
    z_stream z{};
    deflateInit(&z, 5);
    std::string in = text + '\0';
    // One deflate() call must fit everything, so the buffer is generous: "(think)" with its zero
    // byte is 8 bytes and gets 80.
    std::string out(in.size() * 2 + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(&in[0]);
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    // The sync flush pushes out all pending input and ends on a byte boundary without closing the
    // stream.
    deflate(&z, Z_SYNC_FLUSH);
    out.resize(z.total_out);
    // The stream was never finished, so this reports a data error, but it still frees the state;
    // the result is not needed.
    deflateEnd(&z);
    return out;
}

// Inflates one datagram on its own, as a fresh inflater would.
std::string inflateDatagram(const std::string& data)
{
    z_stream z{};
    inflateInit(&z);
    // A copy, because next_in takes a non-const pointer.
    std::string in = data;
    std::string out(65536, '\0');
    z.next_in = reinterpret_cast<Bytef*>(&in[0]);
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    // Does not wait for a final block. Input that is no zlib stream yields no output, so the
    // caller's comparison fails.
    inflate(&z, Z_SYNC_FLUSH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

TEST(MainCoachTest, AfterTheAcknowledgementEveryDatagramIsCompressedBothWays)
{
    FakeServer server;
    ChildProcess coach;
    startRegistered(server, coach, {"--compression", "5"});
    server.send("(init l ok)");
    server.send("(hear 0 referee before_kick_off)");
    // value_or("") turns a timeout into an ordinary mismatch, and the two lines fix the order:
    // (eye on) first, then the compression request.
    EXPECT_EQ(server.receiveText(5000).value_or(""), "(eye on)");
    EXPECT_EQ(server.receiveText(5000).value_or(""), "(compression 5)");

    // The acknowledgement itself still goes out as plain text; compressed datagrams start with the
    // next message.
    server.send("(ok compression 5)");
    server.sendRaw(deflateMessage("(see_global 0 ((g l) -52.5 0) ((g r) 52.5 0) ((b) 0 0 0 0))"));
    server.sendRaw(deflateMessage("(think)"));
    const auto done = server.receive(5000);
    ASSERT_TRUE(done.has_value());
    EXPECT_NE(*done, std::string("(done)") + '\0') << "a command after the acknowledgement is compressed";
    EXPECT_EQ(inflateDatagram(*done), std::string("(done)") + '\0');

    coach.sendSignal(SIGTERM);
    const auto bye = server.receive(5000);
    ASSERT_TRUE(bye.has_value());
    // This second compressed datagram also opens with a fresh inflater, so the coach must not
    // continue one stream across datagrams: a continuation would lack the header.
    EXPECT_EQ(inflateDatagram(*bye), std::string("(bye)") + '\0');
    EXPECT_EQ(coach.waitExit(5000), 1);
    // The stamp is [0, 0] because the hear message of cycle 0 came before the acknowledgement;
    // before any cycle is known it reads [-1, 0].
    EXPECT_NE(coach.stdoutText().find("KESTRO_base coach: [0, 0] set compression level 5\n"), std::string::npos)
        << coach.stdoutText();
}

}  // namespace
