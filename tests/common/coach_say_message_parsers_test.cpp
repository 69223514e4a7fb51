// The two parser sets a coach registers: which kinds, in which order, each
// reading its item whole and storing into the memory it was given (or, given
// none, reading without storing).

#include "pelk/audio/audio_memory.h"
#include "pelk/audio/coach_say_message_parsers.h"

#include "common/audio_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace pelk;
using pelk_test::storedCount;

namespace {

using Create = std::vector<std::shared_ptr<SayMessageParser>> (*)(
    const std::shared_ptr<AudioMemory>&);

}  // namespace

// Walks each set parser by parser, giving every one an item of its own kind, and keeps a second
// set made without a memory in step by index.
TEST(CoachSayMessageParsersTest, EachSetHoldsItsKindsInOrderAndStoresIntoItsMemory)
{
    // The server values must be set before parsing because the decoding reads them; they live in a
    // shared instance and stay set after this test.
    pelk_test::useRealServerValues();
    // One valid item of every kind.
    const std::map<char, std::string> items = {
        {'b', "bz ptf"}, {'p', "pkOs<z ptf"}, {'i', "ib3"},        {'g', "gMeCG"},
        {'o', "oa"},     {'d', "da"},         {'w', "w"},          {'h', "hn/h"},
        {'D', "DAcY"},   {'G', "G/d>wp>DmS"}, {'P', "PM)04"},      {'B', "Bz ptfM)04"},
        {'S', "STE1h"},  {'s', "sA"},         {'r', "rA"},
    };
    const struct {
        const char* what;
        Create create;
        std::string headers;
    } sets[] = {
        {"coach", createCoachSayMessageParsers, "bpigodwhDGPB"},
        {"own state", createOwnStateSayMessageParsers, "Ssr"},
    };
    for (const auto& set : sets) {
        SCOPED_TRACE(set.what);
        auto memory = std::make_shared<AudioMemory>();
        const auto parsers = set.create(memory);
        const auto unstored = set.create(nullptr);
        std::string headers;
        for (std::size_t k = 0; k < parsers.size(); ++k) {
            const char header = parsers[k]->header();
            headers += header;
            SCOPED_TRACE(header);
            const std::string& item = items.at(header);
            const int length = static_cast<int>(item.size());
            double dir = 0.0;

            // All items share the time (7, 0), so parsers that write to the same list add to it
            // instead of replacing, and the count must grow with each one.
            const std::size_t before = storedCount(*memory);
            // parse() returns the number of characters it read, so 3 for ib3 means the whole item
            // was consumed.
            EXPECT_EQ(parsers[k]->parse(4, dir, item.c_str(), GameTime(7, 0)), length);
            EXPECT_GT(storedCount(*memory), before);

            ASSERT_EQ(unstored[k]->header(), header);
            EXPECT_EQ(unstored[k]->parse(4, dir, item.c_str(), GameTime(7, 0)), length);
        }
        // One comparison covers order, missing kinds and extra kinds, since any of these would
        // give another string.
        EXPECT_EQ(headers, set.headers);
    }
}
