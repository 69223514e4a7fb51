/*
 * Exercises the client one call at a time, without its run loop: first settings and failures on an
 * unconnected client, then exchanges with a fake server on loopback. The fixture connects and
 * registers, which gives the server an address to answer. Receiving does not block, so tests wait
 * for the socket to become readable before they expect a datagram. The count returned by a receive
 * is in bytes taken from the socket, while the message is the text after any inflating, ended at
 * its first zero byte. Compression can be switched while the connection stands.
 */
#include "pelk/net/basic_client.h"

#include "net/net_test_util.h"
#include "support/fake_server.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <netdb.h>

#include <string>

using pelk::BasicClient;
using pelk_test::FakeServer;
using pelk_test::OutputCapture;

namespace {

const int WAIT_MS = 2000;  // generous bound for loopback delivery

// A client connected to a fake server that has already heard its first
// command, so the server knows where to answer.
class OnlineClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(M_server.ok());
        ASSERT_TRUE(M_client.connectTo("127.0.0.1", M_server.port(), 50));
        // 31 characters and the closing zero byte make 32.
        ASSERT_EQ(M_client.sendMessage("(init KESTRO_base (version 13))"), 32);
        ASSERT_EQ(M_server.receiveText(WAIT_MS), std::optional<std::string>(
                                                     "(init KESTRO_base (version 13))"));
        // Until the server has answered, commands go to the port given to connectTo().
        EXPECT_EQ(M_server.lastLocalPort(), M_server.port());
    }

    // Reads the next datagram once it has arrived.
    int receiveWhenReady()
    {
        if (!pelk_test::waitReadable(M_client.socketFd(), WAIT_MS)) {
            // A value that no test expects, so a missing datagram cannot be mistaken for an empty
            // read, which gives 0.
            return -100;
        }
        return M_client.receiveMessage();
    }

    FakeServer M_server;
    BasicClient M_client;
};

}  // namespace

TEST(BasicClientTest, IntervalBelowTenIsRefusedAndThePreviousKept)
{
    struct Case {
        int value;
        int expected_interval;
        const char* expected_err;
    };
    // The cases share one client and depend on their order: the refused 1 and -5 must leave the
    // 250 set before them, not fall back to the initial 10.
    const Case cases[] = {
        {9, 10, "***ERROR*** interval msec should be more than or equal 10. [9]\n"},
        {0, 10, "***ERROR*** interval msec must be positive value. [0]\n"},
        {10, 10, ""},
        {250, 250, ""},
        {1, 250, "***ERROR*** interval msec should be more than or equal 10. [1]\n"},
        {-5, 250, "***ERROR*** interval msec must be positive value. [-5]\n"},
        {10, 10, ""},
    };
    BasicClient client;
    EXPECT_EQ(client.intervalMSec(), 10);
    for (const Case& c : cases) {
        // A new capture per case, so each error text is compared alone.
        OutputCapture capture;
        client.setIntervalMSec(c.value);
        EXPECT_EQ(client.intervalMSec(), c.expected_interval) << "value " << c.value;
        EXPECT_EQ(capture.err(), c.expected_err) << "value " << c.value;
        EXPECT_EQ(capture.out(), "");
    }
}

TEST(BasicClientTest, CompressionLevelsZeroToNineAreAccepted)
{
    struct Case {
        int level;
        int expected_return;
        int expected_level;
        const char* expected_err;
    };
    // The return value is the level in force before the call, also when the new one is refused.
    // After 3, the refused 10 returns 3 and keeps 3; then 9 returns 3, and 0 returns 9.
    const Case cases[] = {
        {-1, 0, 0, "***ERROR*** unsupported compression level -1\n"},
        {3, 0, 3, ""},
        {10, 3, 3, "***ERROR*** unsupported compression level 10\n"},
        {9, 3, 9, ""},
        {0, 9, 0, ""},
        {8, 0, 8, ""},
    };
    BasicClient client;
    for (const Case& c : cases) {
        OutputCapture capture;
        EXPECT_EQ(client.setCompressionLevel(c.level), c.expected_return) << "level " << c.level;
        EXPECT_EQ(client.compressionLevel(), c.expected_level) << "level " << c.level;
        EXPECT_EQ(capture.err(), c.expected_err) << "level " << c.level;
    }
}

TEST(BasicClientTest, UnresolvableHostFailsTheConnection)
{
    // A label longer than 63 characters cannot be put into a name query, so
    // the resolver refuses the name without any traffic.
    const std::string host = std::string(70, 'x') + ".invalid";
    BasicClient client;
    OutputCapture capture;
    EXPECT_FALSE(client.connectTo(host.c_str(), 6002, 50));
    // Nothing printed: the reason is the resolver's, for the caller to say.
    EXPECT_EQ(capture.err(), "");
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ(client.socketFd(), -1);
    // After a failed connection sending gives -1, whereas a client that never tried to connect
    // gives 0.
    EXPECT_EQ(client.sendMessage("(look)"), -1);

    bool known_code = false;
    // Which reason is given depends on the system's resolver, so several codes are accepted,
    // compared by their text.
    for (int code : {EAI_NONAME, EAI_AGAIN, EAI_FAIL, EAI_NODATA, EAI_ADDRFAMILY}) {
        known_code = known_code || client.connectError() == gai_strerror(code);
    }
    EXPECT_TRUE(known_code) << client.connectError();
}

TEST(BasicClientTest, WithoutSocketNothingIsSentOrReceived)
{
    BasicClient client;
    EXPECT_EQ(client.socketFd(), -1);
    EXPECT_EQ(client.sendMessage("(look)"), 0);
    EXPECT_EQ(client.receiveMessage(), 0);
    EXPECT_FALSE(client.isServerAlive());

    // Offline, every command counts as sent and no socket is made.
    client.setClientMode(pelk::OFFLINE_MAT);
    EXPECT_EQ(client.sendMessage("(look)"), 1);
    EXPECT_FALSE(client.connectTo("127.0.0.1", 6002, 50));
    EXPECT_EQ(client.socketFd(), -1);
}

TEST_F(OnlineClientTest, ConnectionTakesTheIntervalAndSendsTheTextWithItsZeroByte)
{
    EXPECT_TRUE(M_client.isServerAlive());
    EXPECT_EQ(M_client.intervalMSec(), 50);
    EXPECT_EQ(M_client.sendMessage("(look)"), 7);
    EXPECT_EQ(M_server.receive(WAIT_MS), std::optional<std::string>(std::string("(look)", 7)));
    // An empty command is still a datagram: its zero byte alone, hence 1 and not 0.
    EXPECT_EQ(M_client.sendMessage(""), 1);
    EXPECT_EQ(M_server.receive(WAIT_MS), std::optional<std::string>(std::string(1, '\0')));
}

TEST_F(OnlineClientTest, CommandsFollowThePortTheServerLastAnsweredFrom)
{
    EXPECT_EQ(M_client.receiveMessage(), 0);  // nothing waiting: no blocking

    ASSERT_TRUE(M_server.send("(init l ok)"));
    // Eleven characters and the zero byte that send() adds.
    EXPECT_EQ(receiveWhenReady(), 12);
    EXPECT_STREQ(M_client.message(), "(init l ok)");
    ASSERT_EQ(M_client.sendMessage("(eye on)"), 9);
    EXPECT_EQ(M_server.receiveText(WAIT_MS), std::optional<std::string>("(eye on)"));
    // The answer came from the server's reply port, so the command went there and no longer to the
    // port first connected to.
    EXPECT_EQ(M_server.lastLocalPort(), M_server.replyPort());

    // A second command without an answer in between shows that the new port is kept.
    ASSERT_EQ(M_client.sendMessage("(look)"), 7);
    EXPECT_EQ(M_server.receiveText(WAIT_MS), std::optional<std::string>("(look)"));
    EXPECT_EQ(M_server.lastLocalPort(), M_server.replyPort());

    // It follows again when the answers come from elsewhere.
    ASSERT_TRUE(M_server.sendFromListenPort("(ok look)"));
    EXPECT_EQ(receiveWhenReady(), 10);
    ASSERT_EQ(M_client.sendMessage("(done)"), 7);
    EXPECT_EQ(M_server.receiveText(WAIT_MS), std::optional<std::string>("(done)"));
    EXPECT_EQ(M_server.lastLocalPort(), M_server.port());
}

TEST_F(OnlineClientTest, DatagramFromAnotherHostIsDroppedAndChangesNothing)
{
    ASSERT_TRUE(M_server.send("(init l ok)"));
    ASSERT_EQ(receiveWhenReady(), 12);

    // Alone: nothing to read, and the wait for the server goes on.
    ASSERT_TRUE(M_server.sendFrom("127.0.0.2", "(see_global 1 ((b) 0 0 0 0))"));
    ASSERT_TRUE(pelk_test::waitReadable(M_client.socketFd(), WAIT_MS));
    // The socket was readable, yet the result is 0 as if nothing had come, and the previous
    // message stays in place.
    EXPECT_EQ(M_client.receiveMessage(), 0);
    EXPECT_STREQ(M_client.message(), "(init l ok)");
    EXPECT_FALSE(pelk_test::waitReadable(M_client.socketFd(), 50)) << "it was taken off the socket";

    // Before the server's datagrams: skipped, so it cannot cut their burst.
    ASSERT_TRUE(M_server.sendFrom("127.0.0.2", "(see_global 2 ((b) 0 0 0 0))"));
    ASSERT_TRUE(M_server.send("(think)"));
    ASSERT_TRUE(M_server.sendFrom("127.0.0.2", "(see_global 3 ((b) 0 0 0 0))"));
    ASSERT_TRUE(M_server.send("(done)"));
    // One call passes over the foreign datagram and returns the server's next one: 7 characters
    // and the zero byte make 8.
    EXPECT_EQ(receiveWhenReady(), 8);
    EXPECT_STREQ(M_client.message(), "(think)");
    ASSERT_TRUE(pelk_test::waitReadable(M_client.socketFd(), WAIT_MS));
    EXPECT_EQ(M_client.receiveMessage(), 7);
    EXPECT_STREQ(M_client.message(), "(done)");

    ASSERT_EQ(M_client.sendMessage("(look)"), 7);
    EXPECT_EQ(M_server.receiveText(WAIT_MS), std::optional<std::string>("(look)"));
    // The foreign datagrams have not moved the port that commands go to.
    EXPECT_EQ(M_server.lastLocalPort(), M_server.replyPort());
}

TEST_F(OnlineClientTest, LongDatagramsAreCutAtTheBufferSize)
{
    struct Case {
        std::string datagram;
        int expected_return;
        std::string expected_message;
    };
    // Sizes around the 8192-byte limit. A full buffer without a zero byte still reads as 8192
    // characters, and of 9000 bytes the last 808 are lost and do not turn up as the next message.
    // With a zero byte inside, the count is still 14 but the text ends at "(think)". The last case
    // has no zero byte and must not show remains of the longer messages before it.
    const Case cases[] = {
        {std::string(8192, 'x'), 8192, std::string(8192, 'x')},
        {std::string(8191, 'y') + '\0', 8192, std::string(8191, 'y')},
        {std::string(9000, 'z'), 8192, std::string(8192, 'z')},
        {std::string("(think)\0(done)", 14), 14, "(think)"},
        {std::string("(hear 1 referee kick_off_l)"), 27, "(hear 1 referee kick_off_l)"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(M_server.sendRaw(c.datagram));
        EXPECT_EQ(receiveWhenReady(), c.expected_return) << c.datagram.size();
        EXPECT_EQ(M_client.messageString(), c.expected_message) << c.datagram.size();
    }
}

TEST_F(OnlineClientTest, CompressedExchangeIsOneStreamPerMessage)
{
    EXPECT_EQ(M_client.setCompressionLevel(3), 0);

    // The deflated size is up to zlib, so the test asks just for success and checks the inflated
    // bytes.
    ASSERT_GT(M_client.sendMessage("(look)"), 0);
    const std::optional<std::string> look = M_server.receive(WAIT_MS);
    ASSERT_TRUE(look);
    // The zero byte is deflated along with the command, so seven bytes come back.
    EXPECT_EQ(pelk_test::zlibInflate(*look), std::string("(look)", 7));

    ASSERT_GT(M_client.sendMessage("(team_names)"), 0);
    const std::optional<std::string> names = M_server.receive(WAIT_MS);
    ASSERT_TRUE(names);
    // The second command inflates without the first, so a lost datagram does not spoil those after
    // it.
    EXPECT_EQ(pelk_test::zlibInflate(*names), std::string("(team_names)", 13));

    const std::string text = "(ok look 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))";
    // Deflated at 5 while the client is set to 3: the level shapes deflating alone, so the two
    // sides need not agree.
    const std::string wire = pelk_test::zlibDeflate(text + '\0', 5);
    ASSERT_TRUE(M_server.sendRaw(wire));
    // The count is the compressed size, not the length of the text.
    EXPECT_EQ(receiveWhenReady(), static_cast<int>(wire.size()));
    EXPECT_EQ(M_client.messageString(), text);

    // Level 0 switches both directions back to plain text.
    EXPECT_EQ(M_client.setCompressionLevel(0), 3);
    ASSERT_EQ(M_client.sendMessage("(look)"), 7);
    EXPECT_EQ(M_server.receive(WAIT_MS), std::optional<std::string>(std::string("(look)", 7)));
    ASSERT_TRUE(M_server.send("(ok compression 0)"));
    EXPECT_EQ(receiveWhenReady(), 19);
    EXPECT_EQ(M_client.messageString(), "(ok compression 0)");
}

TEST_F(OnlineClientTest, RecordedMatchDatagramsReadAsTheTracedTexts)
{
    const std::vector<pelk_test::RecordedDatagram> recorded = pelk_test::loadRecordedDatagrams();
    ASSERT_EQ(recorded.size(), 60u);
    for (const pelk_test::RecordedDatagram& d : recorded) {
        // Compression is switched on at the first compressed datagram and stays on. A plain
        // datagram after that point would read as empty, so the recording must have its plain ones
        // at the start.
        if (d.compressed && M_client.compressionLevel() == 0) {
            EXPECT_EQ(M_client.setCompressionLevel(5), 0);
        }
        ASSERT_TRUE(M_server.sendRaw(d.bytes));
        EXPECT_EQ(receiveWhenReady(), static_cast<int>(d.bytes.size()));
        EXPECT_EQ(M_client.messageString(), d.text);
    }
    // Shows that the recording did reach its compressed part.
    EXPECT_EQ(M_client.compressionLevel(), 5);
}

TEST_F(OnlineClientTest, GarbageWithCompressionOnNeverBreaksTheNextMessage)
{
    M_client.setCompressionLevel(5);
    const std::string text = "(see_global 12 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 1.5 -2 0.3 0.1))";
    const std::string wire = pelk_test::zlibDeflate(text + '\0', 5);
    struct Case {
        std::string datagram;
        std::size_t max_size;  // the message must be a prefix of text, at most this long
    };
    // Plain text and a bare two-byte header must give an empty message, hence the limit 0. Half a
    // stream may give as much of the text as could be inflated, but nothing that differs from it.
    const Case cases[] = {
        {"(see_global 12 ((b) 0 0 0 0))", 0},
        {wire.substr(0, wire.size() / 2), text.size()},
        {wire.substr(0, 2), 0},
        {std::string("\x78\x9c\x00\x00\x00\xff\xff", 7), 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(M_server.sendRaw(c.datagram));
        // The count is that of the raw datagram even if nothing could be inflated, so a positive
        // result does not promise a message.
        EXPECT_EQ(receiveWhenReady(), static_cast<int>(c.datagram.size()));
        const std::string message = M_client.messageString();
        EXPECT_LE(message.size(), c.max_size);
        // Compares the first message.size() characters, so an empty message passes too; the size
        // check above is what forces emptiness where the limit is 0.
        EXPECT_EQ(text.compare(0, message.size(), message), 0) << message;

        // A valid datagram follows each bad one, because inflate state left over from the bad one
        // would show up here.
        ASSERT_TRUE(M_server.sendRaw(wire));
        EXPECT_EQ(receiveWhenReady(), static_cast<int>(wire.size()));
        EXPECT_EQ(M_client.messageString(), text);
    }

    // A datagram that would inflate far past any message is cut, not followed.
    const std::string bomb = pelk_test::zlibDeflate(std::string(1000000, 'a'), 9);
    // The datagram must fit the receive buffer whole, so that the limit on inflated text is what
    // cuts it and not the limit on datagrams.
    ASSERT_LT(bomb.size(), static_cast<std::size_t>(BasicClient::MAX_MESSAGE));
    ASSERT_TRUE(M_server.sendRaw(bomb));
    EXPECT_EQ(receiveWhenReady(), static_cast<int>(bomb.size()));
    // The million characters are cut to exactly the inflated limit, and what was left over does
    // not leak into the message read next.
    EXPECT_EQ(M_client.messageString(),
              std::string(static_cast<std::size_t>(BasicClient::MAX_INFLATED_MESSAGE), 'a'));
    ASSERT_TRUE(M_server.sendRaw(wire));
    EXPECT_EQ(receiveWhenReady(), static_cast<int>(wire.size()));
    EXPECT_EQ(M_client.messageString(), text);
}
