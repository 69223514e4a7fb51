#include "pelk/net/gz_compressor.h"
#include "pelk/net/gz_decompressor.h"

#include "net/net_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using pelk::GZCompressor;
using pelk::GZDecompressor;

namespace {

const std::string LOOK("(look)", 7);  // the command and its zero byte

// Deterministic bytes that deflate cannot shrink.
std::string noise(std::size_t length, std::uint32_t seed)
{
    std::string bytes(length, '\0');
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

std::string deflateWith(GZCompressor& compressor, const std::string& text)
{
    std::string out;
    compressor.compress(text.data(), static_cast<int>(text.size()), out);
    return out;
}

std::string inflateWith(GZDecompressor& decompressor, const std::string& bytes)
{
    std::string out;
    decompressor.decompress(bytes.data(), static_cast<int>(bytes.size()), out);
    return out;
}

}  // namespace

TEST(GZCompressorTest, LookRoundTripsAsAStandardSyncFlushedStream)
{
    GZCompressor compressor(5);
    const std::string wire = deflateWith(compressor, LOOK);

    ASSERT_GE(wire.size(), 6u);
    EXPECT_EQ(static_cast<unsigned char>(wire[0]), 0x78u);  // zlib header, default window
    // Ends with the empty stored block of a synchronising flush, no checksum.
    EXPECT_EQ(wire.substr(wire.size() - 4), std::string("\x00\x00\xff\xff", 4));

    GZDecompressor fresh;
    EXPECT_EQ(inflateWith(fresh, wire), LOOK);
    EXPECT_EQ(pelk_test::zlibInflate(wire), LOOK);
}

TEST(GZCompressorTest, EachMessageInflatesAloneInAnyOrder)
{
    GZCompressor compressor(6);
    const std::string first = std::string("(say (freeform \"(player_types (1 2)(3 4))\"))") + '\0';
    const std::string second = std::string("(say (freeform \"(player_types (1 2)(3 5))\"))") + '\0';
    const std::string third = LOOK;
    const std::string a = deflateWith(compressor, first);
    const std::string b = deflateWith(compressor, second);
    const std::string c = deflateWith(compressor, third);

    // Every output carries its own header: nothing refers to an earlier message.
    EXPECT_EQ(pelk_test::zlibInflate(b), second);
    EXPECT_EQ(pelk_test::zlibInflate(c), third);

    GZDecompressor decompressor;
    EXPECT_EQ(inflateWith(decompressor, c), third);
    EXPECT_EQ(inflateWith(decompressor, a), first);
    EXPECT_EQ(inflateWith(decompressor, b), second);
    EXPECT_EQ(inflateWith(decompressor, a), first);
}

TEST(GZCompressorTest, BuffersStartFromTheFirstMessageAndGrowByHalf)
{
    GZCompressor compressor(6);
    EXPECT_EQ(compressor.bufferSize(), 0);
    const std::string small = noise(1000, 7);
    EXPECT_EQ(pelk_test::zlibInflate(deflateWith(compressor, small)), small);
    EXPECT_EQ(compressor.bufferSize(), 1022);  // 1000 * 1.01 + 12

    // 5000 bytes of noise need about 5012 bytes: 1022 -> 1533 -> 2299 -> 3448 -> 5172.
    const std::string large = noise(5000, 11);
    const std::string wire = deflateWith(compressor, large);
    EXPECT_EQ(pelk_test::zlibInflate(wire), large);
    EXPECT_EQ(compressor.bufferSize(), 5172);
    // A smaller message afterwards keeps the grown buffer.
    EXPECT_EQ(pelk_test::zlibInflate(deflateWith(compressor, LOOK)), LOOK);
    EXPECT_EQ(compressor.bufferSize(), 5172);

    GZDecompressor decompressor;
    EXPECT_EQ(decompressor.bufferSize(), 0);
    // A first input of exactly 1000 bytes: a cut stream of noise.
    const std::string head = pelk_test::zlibDeflate(noise(3000, 3), 6).substr(0, 1000);
    const std::string partial = inflateWith(decompressor, head);
    EXPECT_EQ(decompressor.bufferSize(), 2000);
    EXPECT_FALSE(partial.empty());
    EXPECT_EQ(noise(3000, 3).compare(0, partial.size(), partial), 0);

    // 50000 bytes from a few hundred: 2000 -> 3000 -> ... -> 51255.
    const std::string many(50000, 'a');
    EXPECT_EQ(inflateWith(decompressor, pelk_test::zlibDeflate(many, 6)), many);
    EXPECT_EQ(decompressor.bufferSize(), 51255);
}

TEST(GZCompressorTest, LevelAboveNineCompressesAtNine)
{
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "((p \"Opponent\" " + std::to_string(i % 11 + 1) + ") " + std::to_string(i * 7 % 50)
                + " -" + std::to_string(i * 3 % 30) + " 0 0 0 0) ";
    }
    GZCompressor capped(12);
    GZCompressor nine(9);
    GZCompressor fast(1);
    const std::string capped_wire = deflateWith(capped, text);
    ASSERT_GE(capped_wire.size(), 2u);
    // The header's level field says "maximum compression".
    EXPECT_EQ(static_cast<unsigned char>(capped_wire[1]), 0xdau);
    EXPECT_EQ(capped_wire, deflateWith(nine, text));
    EXPECT_NE(capped_wire, deflateWith(fast, text));
    EXPECT_EQ(pelk_test::zlibInflate(capped_wire), text);

    // setLevel caps the same way.
    EXPECT_EQ(fast.setLevel(15), 0);
    EXPECT_EQ(deflateWith(fast, text), capped_wire);
}

TEST(GZDecompressorTest, MalformedInputYieldsAtMostAPrefixAndLeavesTheStreamUsable)
{
    const std::string text = std::string(
        "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) "
        "((p \"KESTRO_base\" 1 goalie) -50 0 0 0 0 0) ((p \"Opponent\" 2) 10 5 0 0 0 0))") + '\0';
    const std::string wire = pelk_test::zlibDeflate(text, 5);

    GZDecompressor decompressor;
    const std::string inputs[] = {
        std::string("this is not a zlib stream at all"),
        std::string("\x78\x9c", 2),          // a header and nothing else
        wire.substr(0, wire.size() / 2),     // a stream cut in the middle
        std::string("\x78\x9c\xff\xff\xff\xff\xff\xff", 8),  // a header, then a bad block
        wire.substr(2),                      // deflate data without its header
    };
    for (const std::string& input : inputs) {
        const std::string out = inflateWith(decompressor, input);
        EXPECT_LE(out.size(), text.size());
        EXPECT_EQ(text.compare(0, out.size(), out), 0) << "not a prefix for input of "
                                                      << input.size() << " bytes";
        // The next valid message is read whole: the stream was reset.
        EXPECT_EQ(inflateWith(decompressor, wire), text);
    }

    std::string out = "stale";
    EXPECT_NE(decompressor.decompress("", 0, out), 0);
    EXPECT_TRUE(out.empty());
}

TEST(GZDecompressorTest, OutputLimitCutsOneMessageOnly)
{
    GZDecompressor decompressor;
    decompressor.setOutputLimit(65536);
    EXPECT_EQ(decompressor.outputLimit(), 65536);

    const std::string bomb(1000000, 'a');
    const std::string wire = pelk_test::zlibDeflate(bomb, 9);
    ASSERT_LT(wire.size(), 8192u);
    const std::string out = inflateWith(decompressor, wire);
    EXPECT_EQ(out, std::string(65536, 'a'));
    EXPECT_LE(decompressor.bufferSize(), 65536);

    EXPECT_EQ(inflateWith(decompressor, pelk_test::zlibDeflate(LOOK, 5)), LOOK);
}

TEST(GZDecompressorTest, InflatesEveryRecordedServerDatagramAlone)
{
    const std::vector<pelk_test::RecordedDatagram> recorded = pelk_test::loadRecordedDatagrams();
    ASSERT_EQ(recorded.size(), 60u);

    int compressed = 0;
    GZDecompressor decompressor;
    GZCompressor compressor(5);
    // Newest first: no datagram may depend on the one before it.
    for (auto it = recorded.rbegin(); it != recorded.rend(); ++it) {
        if (!it->compressed) {
            continue;
        }
        ++compressed;
        EXPECT_EQ(inflateWith(decompressor, it->bytes), it->text + '\0') << it->text;

        // Our own deflate of the same text inflates back through zlib itself.
        const std::string with_zero = it->text + '\0';
        EXPECT_EQ(pelk_test::zlibInflate(deflateWith(compressor, with_zero)), with_zero);
    }
    EXPECT_EQ(compressed, 38);
}
