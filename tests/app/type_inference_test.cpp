// The choice of the opponent type inference, on the bundled recorded match:
// the default stays the classic rule with its output unchanged; the motion
// analysis reaches the same types, sooner.

#include "support/programs.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pelk_test::COACH;


// The bundled match, unpacked where the replay looks for it.
bool unpackBundledMatch(const pelk_test::TempDir& dir)
{
    return pelk_test::unpack(std::string(TEST_DATA_DIR) + "/../../data/replay/KESTRO_base-coachMAT.log.gz",
                             dir.file("KESTRO_base-coachMAT.log"));
}

std::string replayOutput(const pelk_test::TempDir& dir, std::vector<std::string> extra)
{
    std::vector<std::string> args = {"--client_source_type", "MAT", "--log_dir", dir.path()};
    args.insert(args.end(), extra.begin(), extra.end());
    pelk_test::ChildProcess replay;
    if (!replay.start(COACH, args)) {
        return "";
    }
    EXPECT_EQ(replay.waitExit(20000), 0);
    return replay.stdoutText();
}

struct Declaration {
    long cycle;
    int unum;
    int type;
};

// The "determined opponent" lines of a run's output, in order.
std::vector<Declaration> declarations(const std::string& out)
{
    std::vector<Declaration> found;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        Declaration d{};
        long stopped = 0;
        if (std::sscanf(line.c_str(), "[%ld, %ld] KESTRO_base Coach: determined opponent %d type = %d", &d.cycle,
                        &stopped, &d.unum, &d.type)
            == 4) {
            found.push_back(d);
        }
    }
    return found;
}

// Opponent -> (type, cycle) of its first declaration.
std::map<int, std::pair<int, long>> firstDeclarations(const std::string& out)
{
    std::map<int, std::pair<int, long>> first;
    for (const Declaration& d : declarations(out)) {
        first.emplace(d.unum, std::make_pair(d.type, d.cycle));
    }
    return first;
}

}  // namespace

TEST(TypeInferenceTest, TheClassicRuleStaysTheDefaultWithItsOutputUnchanged)
{
    pelk_test::TempDir dir;
    ASSERT_TRUE(unpackBundledMatch(dir));
    const std::string expected =
        pelk_test::withThisLibraryVersion(pelk_test::readText(std::string(TEST_DATA_DIR) + "/app/bundled-live.out"));
    ASSERT_NE(expected.find("determined opponent"), std::string::npos);
    EXPECT_EQ(replayOutput(dir, {}), expected);
    EXPECT_EQ(replayOutput(dir, {"--type_inference", "classic"}), expected);
}

TEST(TypeInferenceTest, TheMotionAnalysisReachesTheSameTypesSooner)
{
    pelk_test::TempDir dir;
    ASSERT_TRUE(unpackBundledMatch(dir));
    const auto classic = firstDeclarations(pelk_test::readText(std::string(TEST_DATA_DIR) + "/app/bundled-live.out"));
    const std::string out = replayOutput(dir, {"--type_inference", "motion"});
    const auto motion = firstDeclarations(out);
    EXPECT_EQ(motion.size(), 10u) << out;
    for (const auto& [unum, classic_declared] : classic) {
        SCOPED_TRACE("opponent " + std::to_string(unum));
        ASSERT_EQ(motion.count(unum), 1u);
        EXPECT_EQ(motion.at(unum).first, classic_declared.first);
        EXPECT_LE(motion.at(unum).second, classic_declared.second);
    }
    // The announcement follows the declarations as with the classic rule.
    EXPECT_NE(out.find("(player_types "), std::string::npos);
}

TEST(TypeInferenceTest, AnUnknownInferenceIsRefusedAtStart)
{
    pelk_test::ChildProcess coach;
    ASSERT_TRUE(coach.start(COACH, {"--type_inference", "guess", "--client_source_type", "MAT", "--log_dir", "/nonexistent"}));
    EXPECT_EQ(coach.waitExit(10000), 2);
    EXPECT_NE(coach.stderrText().find("coach: ***ERROR*** unknown type inference guess: classic or motion\n"),
              std::string::npos)
        << coach.stderrText();
}

// The debug log explains each declaration: at the cycle of the declaration,
// the step that settled it (the observation, the types it ruled out, what is
// left) and the declaration with its evidence and the impossible steps of the
// declared type itself, none for a true type.
TEST(TypeInferenceTest, TheDebugLogExplainsEachDeclaration)
{
    pelk_test::TempDir dir;
    ASSERT_TRUE(pelk_test::unpack(std::string(TEST_DATA_DIR) + "/coach/motion-real/KESTRO_base-coachMAT.log.gz",
                                  dir.file("KESTRO_base-coachMAT.log")));
    const std::string out = replayOutput(dir, {"--type_inference", "motion", "--debug", "--debug_world"});
    const std::string log = pelk_test::readText(dir.file("KESTRO_base-coachOff.log"));

    int explained = 0;
    for (const auto& [cycle, unum, type] : declarations(out)) {
        SCOPED_TRACE("opponent " + std::to_string(unum) + " at " + std::to_string(cycle));
        const std::string settled = std::to_string(cycle) + " 4 T type analysis: opponent " + std::to_string(unum) +
                                    ": determined type " + std::to_string(type) + " after ";
        const std::string::size_type at = log.find(settled);
        ASSERT_NE(at, std::string::npos);
        const std::string declared = log.substr(at, log.find('\n', at) - at);
        const std::string::size_type by = declared.find(", settled by ");
        ASSERT_NE(by, std::string::npos) << declared;
        const std::string evidence = declared.substr(by + 13, declared.find(';', by) - by - 13);
        EXPECT_TRUE(evidence == "movement" || evidence == "movement run" || evidence == "run") << declared;
        EXPECT_EQ(declared.substr(declared.find(';', by)), "; impossible steps of its own: 0 ()") << declared;
        // The step before it in the log: the observation and what is left.
        const std::string step = std::to_string(cycle) + " 4 T type analysis: opponent " + std::to_string(unum) + ": pos (";
        const std::string::size_type observed = log.rfind(step, at);
        ASSERT_NE(observed, std::string::npos);
        const std::string record = log.substr(observed, log.find('\n', observed) - observed);
        EXPECT_NE(record.find(") -> ("), std::string::npos) << record;
        EXPECT_NE(record.find("; ruled out "), std::string::npos) << record;
        EXPECT_NE(record.find("; left " + std::to_string(type)), std::string::npos) << record;
        ++explained;
    }
    EXPECT_EQ(explained, 11);
}
