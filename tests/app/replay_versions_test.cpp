// The real program replays the start of a recorded match of every protocol
// version the server offers an online coach: no line about an unsupported
// or broken message, and the decisions that version allows.

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pelk_test::ChildProcess;

int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(ReplayVersionsTest, EveryProtocolVersionReplaysCleanWithItsDecisions)
{
    struct Case {
        const char* folder;
        const char* team;
        const char* version;
        bool has_types;  // from protocol 7 on: types assigned, opponents analysed
    };
    const Case cases[] = {
        {"match-v5-KESTRO_base", "KESTRO_base", "5", false},
        {"match-v6-KESTRO_base", "KESTRO_base", "6", false},
        {"match-v8-KESTRO_base", "KESTRO_base", "8", true},
        {"match-v11-KESTRO_base", "KESTRO_base", "11", true},
        {"match-v19-fouls-Opponent", "Opponent", "14", true},
        {"match-v19-fouls-KESTRO_base", "KESTRO_base", "19", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string dir = std::string(TEST_DATA_DIR) + "/replay/" + c.folder;
        ChildProcess coach;
        ASSERT_TRUE(coach.start(KESTRO_COACH_BIN, {"--client_source_type", "MAT", "--log_dir", dir, "--team_name",
                                                   c.team, "--version", c.version}));
        EXPECT_EQ(coach.waitExit(20000), 0);
        // Nothing unsupported, no error, no missed action, no unknown parameter.
        EXPECT_EQ(coach.stderrText(), "");
        const std::string out = coach.stdoutText();
        EXPECT_NE(out.find(std::string(c.team) + " coach: finished.\n"), std::string::npos);
        if (c.has_types) {
            EXPECT_EQ(countOf(out, std::string(c.team) + " coach: change player "), 10) << out;
            EXPECT_GE(countOf(out, " Coach: determined opponent "), 1) << out;
        } else {
            EXPECT_EQ(countOf(out, "change player"), 0) << out;
            EXPECT_EQ(countOf(out, "determined opponent"), 0) << out;
        }
    }
}

}  // namespace
