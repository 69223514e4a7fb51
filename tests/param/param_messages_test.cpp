// The parameter messages of real matches, read as the agent reads them
// during the registration handshake: the server parameters (and the default
// type rebuilt from them), the player parameters, then one message per type.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "param/param_test_support.h"
#include "pelk/param/player_param.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"
#include "support/output_capture.h"

using pelk::PlayerParam;
using pelk::PlayerType;
using pelk::PlayerTypeSet;
using pelk::ServerParam;
using pelk_test::valueMatches;

namespace {

// One fixture under TEST_DATA_DIR/param and the protocol to read it with. The version is listed
// for each file and not derived from its name: match-v7-short-Opponent.log is read as 13.
struct TraceCase {
    const char* file;
    double version;  // the protocol the recording coach registered with
};

// The values of a player_type message by key ("id" and the eleven abilities),
// read without the code under test.
std::map<std::string, std::string> typeValues(const std::string& message, double version)
{
    std::map<std::string, std::string> values;
    // From version 8 on the values are named, so the id arrives as a pair just like the abilities.
    if (version >= 8.0) {
        for (const auto& pair : pelk_test::namedPairs(message)) {
            values.insert(pair);
        }
        return values;
    }
    const std::vector<std::string> words = pelk_test::positionalValues(message);
    // Twelve words are the id and the eleven abilities, so words[1] is player_speed_max and
    // words[11] is effort_min. Another count leaves the map empty, which the size check in
    // expectTypeMatches reports.
    if (words.size() == 12) {
        values["id"] = words[0];
        for (std::size_t i = 0; i < pelk_test::playerTypeKeys().size(); ++i) {
            values[pelk_test::playerTypeKeys()[i]] = words[i + 1];
        }
    }
    return values;
}

void expectTypeMatches(const PlayerType& t, const std::map<std::string, std::string>& values)
{
    // The at() calls below throw on a missing key, so the count is checked first. ASSERT leaves
    // only this function; the caller carries on.
    ASSERT_EQ(values.size(), 12u);
    EXPECT_EQ(t.id(), std::stoi(values.at("id")));
    const std::map<std::string, double> abilities = pelk_test::playerTypeAbilities(t);
    for (const std::string& key : pelk_test::playerTypeKeys()) {
        EXPECT_TRUE(valueMatches(pelk_test::Kind::Real, abilities.at(key), values.at(key))) << key;
    }
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TraceCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.file << " (version " << c.version << ")"; }

// The abilities of the default type as the server parameters give them.
std::map<std::string, double> parameterAbilities(const ServerParam& sp)
{
    // The keys are those of playerTypeAbilities, so the two maps can be compared with ==.
    // effort_max is the one key whose source has another name: it comes from effort_init.
    return {
        {"player_speed_max", sp.playerSpeedMax()}, {"stamina_inc_max", sp.staminaIncMax()},
        {"player_decay", sp.playerDecay()},         {"inertia_moment", sp.inertiaMoment()},
        {"dash_power_rate", sp.dashPowerRate()},    {"player_size", sp.playerSize()},
        {"kickable_margin", sp.kickableMargin()},   {"kick_rand", sp.kickRand()},
        {"extra_stamina", sp.extraStamina()},       {"effort_max", sp.effortInit()},
        {"effort_min", sp.effortMin()},
    };
}

class RealParamMessagesTest : public ::testing::TestWithParam<TraceCase> {};

}  // namespace

TEST_P(RealParamMessagesTest, AreReadWithoutErrorAndStoredAsSent)
{
    const TraceCase& c = GetParam();
    const std::vector<std::string> messages =
        pelk_test::traceMessages(std::string(TEST_DATA_DIR) + "/param/" + c.file);
    // One server_param, one player_param and 18 player_type messages make 20.
    ASSERT_EQ(messages.size(), 20u);

    ServerParam& sp = ServerParam::instance();
    PlayerParam& pp = PlayerParam::instance();
    std::string server_message;
    std::string player_message;
    std::vector<std::string> type_messages;

    // Created before the first parse, so that complaints printed while the messages are read reach
    // the two checks after the loop.
    pelk_test::OutputCapture capture;
    for (const std::string& message : messages) {
        // The blank in each prefix ends the type word, so a longer word with the same beginning
        // does not match.
        if (pelk_test::startsWith(message, "(server_param ")) {
            server_message = message;
            EXPECT_TRUE(sp.parse(message.c_str(), c.version));
            // This has to follow the parse, because the default type is built from the values just
            // stored, and to precede the first player_type message, where the built type is
            // checked.
            PlayerTypeSet::instance().rebuildDefaultType(sp);
        } else if (pelk_test::startsWith(message, "(player_param ")) {
            player_message = message;
            EXPECT_TRUE(pp.parse(message.c_str(), c.version));
        } else if (pelk_test::startsWith(message, "(player_type ")) {
            if (type_messages.empty()) {
                // Until the server describes type 0, it is the one its parameters give.
                const PlayerType* built = PlayerTypeSet::instance().find(0);
                ASSERT_NE(built, nullptr);
                // Both maps are filled from stored doubles, not from message text, so they are
                // compared exactly and without a tolerance.
                EXPECT_EQ(pelk_test::playerTypeAbilities(*built), parameterAbilities(sp));
            }
            type_messages.push_back(message);
            const PlayerType t(sp, message.c_str(), c.version);
            // The server's own type 0 replaces the one built from its parameters.
            EXPECT_TRUE(PlayerTypeSet::instance().add(t)) << message;
        } else {
            ADD_FAILURE() << "unexpected message " << message;
        }
    }
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(capture.out(), "");
    ASSERT_FALSE(server_message.empty());
    ASSERT_FALSE(player_message.empty());
    ASSERT_EQ(type_messages.size(), 18u);

    // Server parameters: every value of the message, through its accessor.
    const auto& server_rows = pelk_test::serverParamRows();
    if (c.version >= 8.0) {
        const auto pairs = pelk_test::namedPairs(server_message);
        EXPECT_EQ(pairs.size(), 182u);
        for (const auto& [name, value] : pairs) {
            const auto* row = pelk_test::findRow(server_rows, name);
            ASSERT_NE(row, nullptr) << name;
            EXPECT_TRUE(valueMatches(row->kind, row->get(sp), value)) << name;
        }
    } else {
        const std::vector<std::string> values = pelk_test::positionalValues(server_message);
        const std::vector<std::string>& order = pelk_test::serverParamPositionalOrder();
        // The loop uses one index for both lists, so unequal lengths have to stop the test here.
        ASSERT_EQ(values.size(), order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (order[i].empty()) {
                continue;
            }
            const auto* row = pelk_test::findRow(server_rows, order[i]);
            ASSERT_NE(row, nullptr) << order[i];
            EXPECT_TRUE(valueMatches(row->kind, row->get(sp), values[i])) << "value " << i + 1 << " " << order[i];
        }
        // The positional form does not carry every parameter. Those it leaves out must still hold
        // their defaults; tackle_dist, for example, must be 2.0.
        for (const auto& row : server_rows) {
            if (std::find(order.begin(), order.end(), row.name) == order.end()) {
                EXPECT_TRUE(valueMatches(row.kind, row.get(sp), row.default_text)) << row.name;
            }
        }
    }

    // Player parameters.
    const auto& player_rows = pelk_test::playerParamRows();
    if (c.version >= 8.0) {
        const auto pairs = pelk_test::namedPairs(player_message);
        EXPECT_EQ(pairs.size(), 24u);
        for (const auto& [name, value] : pairs) {
            const auto* row = pelk_test::findRow(player_rows, name);
            ASSERT_NE(row, nullptr) << name;
            EXPECT_TRUE(valueMatches(row->kind, row->get(pp), value)) << name;
        }
    } else {
        const std::vector<std::string> values = pelk_test::positionalValues(player_message);
        const std::vector<std::string>& order = pelk_test::playerParamPositionalOrder();
        ASSERT_EQ(values.size(), order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const auto* row = pelk_test::findRow(player_rows, order[i]);
            ASSERT_NE(row, nullptr) << order[i];
            EXPECT_TRUE(valueMatches(row->kind, row->get(pp), values[i])) << order[i];
        }
        // Ten of the rows have no place in the positional form, allow_mult_default_type among
        // them, and are expected at their defaults.
        for (const auto& row : player_rows) {
            if (std::find(order.begin(), order.end(), row.name) == order.end()) {
                EXPECT_TRUE(valueMatches(row.kind, row.get(pp), row.default_text)) << row.name;
            }
        }
    }
    // The table's default is 7, so a message that was not stored would show here.
    EXPECT_EQ(pp.playerTypes(), 18);

    // Player types: each message read on its own, and the stored set.
    const std::map<int, PlayerType>& stored = PlayerTypeSet::instance().playerTypeMap();
    ASSERT_EQ(stored.size(), 18u);
    for (const std::string& message : type_messages) {
        // Adds the message to each failure below, including those inside expectTypeMatches, which
        // by themselves do not say which type was being checked.
        SCOPED_TRACE(message);
        const std::map<std::string, std::string> values = typeValues(message, c.version);
        // This type is built afresh from the text. If it matches but the stored one does not, the
        // fault lies in the set and not in the reading.
        expectTypeMatches(PlayerType(sp, message.c_str(), c.version), values);
        const int id = std::stoi(values.at("id"));
        // Stops before stored.at(id), which would throw for an id that was not added.
        ASSERT_EQ(stored.count(id), 1u);
        expectTypeMatches(stored.at(id), values);
    }
    EXPECT_TRUE(PlayerTypeSet::instance().defaultTypeFromServer());
    // Later server parameters leave the server's own type 0 as it is.
    const auto before = pelk_test::playerTypeAbilities(stored.at(0));
    // The map in before holds its own numbers, so it still shows the server's type 0 whatever this
    // call does.
    PlayerTypeSet::instance().rebuildDefaultType(sp);
    EXPECT_EQ(pelk_test::playerTypeAbilities(stored.at(0)), before);
}

INSTANTIATE_TEST_SUITE_P(Traces, RealParamMessagesTest,
                         ::testing::Values(TraceCase{"match-v13-full-KESTRO_base.log", 13.0},
                                           TraceCase{"match-v13-full-Opponent.log", 13.0},
                                           TraceCase{"match-v13-compressed-KESTRO_base.log", 13.0},
                                           TraceCase{"match-v13-compressed-Opponent.log", 13.0},
                                           TraceCase{"match-v7-short-KESTRO_base.log", 7.0},
                                           TraceCase{"match-v7-short-Opponent.log", 13.0}),
                         [](const ::testing::TestParamInfo<TraceCase>& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find(".log"));
                             // GoogleTest does not accept '-' or '.' in the name of a
                             // parameterized case. Cutting the extension and replacing the dashes
                             // turns match-v7-short-Opponent.log into match_v7_short_Opponent.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
