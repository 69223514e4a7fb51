// A trace replayed by its path alone: its header brings the options that
// shaped the live run, so the replay prints what the live run printed.

#include "support/programs.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/fake_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pelk_test::ChildProcess;
using pelk_test::FakeServer;

using pelk_test::COACH;


std::string replayOutput(const std::vector<std::string>& args, std::string* err = nullptr)
{
    ChildProcess replay;
    if (!replay.start(COACH, args)) {
        return "";
    }
    EXPECT_EQ(replay.waitExit(20000), 0);
    if (err) {
        *err = replay.stderrText();
    }
    return replay.stdoutText();
}

}  // namespace

// A live run against the fake server with options that change what the coach
// does and prints, then the replay of its trace by path with no option.
TEST(TraceReplayTest, TheHeaderBringsTheLiveRunsOptions)
{
    pelk_test::TempDir dir;
    std::string live;
    {
        FakeServer server;
        ChildProcess coach;
        ASSERT_TRUE(coach.start(COACH, {"--host", "127.0.0.1", "--port", std::to_string(server.port()), "--team_name",
                                        "Falcons", "--version", "12", "--type_inference", "motion", "--use_hetero",
                                        "false", "--log_mat", "--log_dir", dir.path(), "--debug", "--debug_system",
                                        "--debug_world", "--debug_action", "--substitutions", "cards"}));
        ASSERT_TRUE(server.receiveText(5000).has_value());
        server.send("(init r ok)");
        server.send("(server_param (half_time 300))");
        for (int cycle = 0; cycle < 4; ++cycle) {
            ASSERT_TRUE(pelk_test::playCycle(server, cycle)) << "no (done) in cycle " << cycle;
        }
        server.send("(hear 4 referee time_over)");
        ASSERT_EQ(coach.waitExit(5000), 0);
        live = coach.stdoutText();
    }
    const std::string trace = dir.file("Falcons-coachMAT.log");
    const std::string text = pelk_test::readText(trace);
    ASSERT_EQ(text.rfind("0 262144 H kestro_coach pelk ", 0), 0u) << text.substr(0, 200);
    EXPECT_NE(text.find(" --team_name=Falcons --version=12 "), std::string::npos);
    // The application's own options are recorded with the library's.
    EXPECT_NE(text.find(" --substitutions=cards "), std::string::npos) << text.substr(0, 600);
    EXPECT_NE(text.find("\n0 262144 S (init Falcons (version 12))\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" S (done)\n"), std::string::npos);

    pelk_test::TempDir elsewhere;
    const std::string replayed = replayOutput({"--replay", trace, "--log_dir", elsewhere.path(), "--debug",
                                               "--debug_system", "--debug_world", "--debug_action"});
    EXPECT_EQ(replayed, live);
    // The debug log too, but for what only a live run has: its waits.
    const auto withoutWaits = [](const std::string& log) {
        std::istringstream lines(log);
        std::string line;
        std::string kept;
        while (std::getline(lines, line)) {
            if (line.find("TIMEOUT DECISION") == std::string::npos) {
                kept += line + "\n";
            }
        }
        return kept;
    };
    const std::string live_log = pelk_test::readText(dir.file("Falcons-coach.log"));
    EXPECT_NE(live_log.find(" 1 T send (done)"), std::string::npos) << live_log;
    EXPECT_EQ(withoutWaits(pelk_test::readText(elsewhere.file("Falcons-coachOff.log"))), withoutWaits(live_log));
    // The replay wrote nothing over the live run's files.
    EXPECT_EQ(pelk_test::readText(trace), text);

    // The command line still wins over the header.
    const std::string renamed = replayOutput({"--replay", trace, "--log_dir", elsewhere.path(), "--team_name", "Hawks"});
    EXPECT_NE(renamed.find("Hawks coach: finished."), std::string::npos) << renamed;
}

// Live matches of the real server, replayed by their compressed traces as
// they are: the bundled match (protocol 13, the default options) and one at
// protocol 7 with the logo uploaded, messages compressed and the motion
// analysis. Each replay prints byte for byte what the live run printed.
TEST(TraceReplayTest, RecordedLiveRunsReplayByteForByte)
{
    // The live runs were recorded before the coach told the opponents'
    // formation: its line is checked on its own, then left out.
    const struct {
        std::string trace;
        std::string live;
        std::string formation;  // the formation line of the replay; empty: none
    } cases[] = {
        {std::string(TEST_DATA_DIR) + "/../../data/replay/KESTRO_base-coachMAT.log.gz",
         std::string(TEST_DATA_DIR) + "/app/bundled-live.out", ""},
        {std::string(TEST_DATA_DIR) + "/app/live-v7-logo-compressed/KESTRO_base-coachMAT.log.gz",
         std::string(TEST_DATA_DIR) + "/app/live-v7-logo-compressed/live.out",
         "[160, 0] KESTRO_base Coach: opponent formation 4-3-3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        pelk_test::TempDir dir;
        std::string err;
        std::string replayed = replayOutput({"--replay", c.trace, "--log_dir", dir.path()}, &err);
        const std::string::size_type formation = replayed.find(" Coach: opponent formation ");
        if (c.formation.empty()) {
            EXPECT_EQ(formation, std::string::npos) << replayed;
        } else {
            ASSERT_NE(formation, std::string::npos);
            const std::string::size_type start = replayed.rfind('\n', formation) + 1;
            EXPECT_EQ(replayed.substr(start, c.formation.size()), c.formation);
            replayed.erase(start, c.formation.size());
        }
        const std::string live = pelk_test::withThisLibraryVersion(pelk_test::readText(c.live));
        ASSERT_NE(live.find("KESTRO_base coach: finished."), std::string::npos);
        EXPECT_EQ(replayed, live);
        EXPECT_EQ(err.find("WARNING"), std::string::npos) << err;
    }
}

// Headers a replay cannot trust: one clear line, and the replay goes on with
// the options of its own command line (here the classic analysis, not the
// motion analysis of the live run).
TEST(TraceReplayTest, AnUntrustworthyHeaderIsReportedAndLeftAlone)
{
    const std::string trace =
        pelk_test::readUnpacked(std::string(TEST_DATA_DIR) + "/app/live-v7-logo-compressed/KESTRO_base-coachMAT.log.gz");
    ASSERT_FALSE(trace.empty());
    const std::string body = trace.substr(trace.find('\n') + 1);
    const std::string header = trace.substr(0, trace.find('\n'));

    const struct {
        const char* name;
        std::string first_line;
        const char* warning;
    } cases[] = {
        {"damaged", "0 262144 H kestro_coach pelk 3.0.1 protocol 7 --team_name=KESTRO_base --version%ZZ",
         "KESTRO_base coach: ***WARNING*** the trace's header is damaged (damaged option [--version%ZZ])"},
        {"garbage", "0 262144 H \x01\x02 nonsense", "is damaged (not a trace header of this library)"},
        {"another program", "0 262144 H other_coach pelk 3.0.1 protocol 7 --version=7",
         "is of another program (other_coach)"},
        {"unknown option", header + " --warp_speed=9", "names an unknown option (warp_speed)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pelk_test::TempDir dir;
        {
            std::ofstream out(dir.file("KESTRO_base-coachMAT.log"), std::ios::binary);
            out << c.first_line << '\n' << body;
        }
        std::string err;
        const std::string out = replayOutput(
            {"--replay", dir.file("KESTRO_base-coachMAT.log"), "--version", "7", "--log_dir", dir.path()}, &err);
        EXPECT_NE(err.find(c.warning), std::string::npos) << err;
        EXPECT_NE(err.find(": replaying with the command line's options"), std::string::npos) << err;
        EXPECT_NE(out.find("kick reach or decay after a turn"), std::string::npos) << out.substr(out.size() - 800);
        EXPECT_NE(out.find("KESTRO_base coach: finished."), std::string::npos);
    }
}
