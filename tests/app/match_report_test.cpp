// The end-of-match report of the real program, on a recorded match whose
// truth is known (the opponents' changes before kick-off and at cycle 300):
// the summary on standard output, report.json and report.html.

#include "pelk/coach/match_report.h"

#include "support/child_process.h"
#include "support/files.h"
#include "support/output_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string COACH = KESTRO_COACH_BIN;



// The elements of an XML-like text nest and close; returns the first fault.
std::string nestingFault(const std::string& text)
{
    std::vector<std::string> open;
    const std::regex tag("<(/?)([a-zA-Z][a-zA-Z0-9]*)[^>]*?(/?)>");
    for (std::sregex_iterator it(text.begin(), text.end(), tag), end; it != end; ++it) {
        const std::string name = (*it)[2];
        if ((*it)[1] == "/") {
            if (open.empty() || open.back() != name) {
                return "</" + name + "> closes " + (open.empty() ? std::string("nothing") : open.back());
            }
            open.pop_back();
        } else if ((*it)[3] != "/") {
            open.push_back(name);
        }
    }
    return open.empty() ? "" : "<" + open.back() + "> never closed";
}

}  // namespace

TEST(MatchReportTest, SummaryJsonAndPageOfARecordedMatch)
{
    pelk_test::TempDir dir;
    ASSERT_TRUE(pelk_test::unpack(std::string(TEST_DATA_DIR) + "/coach/motion-real/KESTRO_base-coachMAT.log.gz",
                       dir.file("KESTRO_base-coachMAT.log")));
    pelk_test::ChildProcess replay;
    ASSERT_TRUE(replay.start(COACH, {"--client_source_type", "MAT", "--log_dir", dir.path(), "--type_inference",
                                     "motion", "--report", dir.file("reports/match")}));
    ASSERT_EQ(replay.waitExit(20000), 0);
    const std::string out = replay.stdoutText();

    // The summary follows the end of the run.
    const std::string::size_type finished = out.find("KESTRO_base coach: finished.\n");
    ASSERT_NE(finished, std::string::npos);
    const std::string summary = out.substr(finished);
    EXPECT_NE(summary.find("KESTRO_base coach: report: opponent types 2:13 at 3 (movement) 3:15 at 3 (movement)"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find(" 10:3 at 15 (movement run) 11:1 at 3 (movement) 3:16 at 303 (movement)\n"), std::string::npos)
        << summary;
    EXPECT_NE(summary.find("report: substitutions r (opponent) 2@0 3@0 4@0 5@0 6@0 7@0 8@0 9@0 10@0 11@0 3@300\n"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("report: logo tiles acknowledged 0, freeform messages sent 3\n"), std::string::npos);

    // report.json: every field, one entry per opponent change, with the truth
    // of truth.json (changes of the right side).
    const std::string json = pelk_test::readText(dir.file("reports/match/report.json"));
    for (const char* field : {"\"team\": \"KESTRO_base\"", "\"side\": \"l\"", "\"own\": [", "\"opponents\": [",
                              "\"substitutions\": [", "\"tiles\": 0", "\"freeform\": 3", "\"heard\": {\"1\": 12"}) {
        EXPECT_NE(json.find(field), std::string::npos) << field << "\n" << json;
    }
    const std::regex opponent(
        "\\{\"unum\": (\\d+), \"changed_at\": (\\d+), \"type\": (-?\\d+), \"known_at\": (\\d+|null), \"evidence\": ");
    std::vector<std::string> entries;
    for (std::sregex_iterator it(json.begin(), json.end(), opponent), end; it != end; ++it) {
        entries.push_back((*it)[1].str() + "@" + (*it)[2].str() + "=" + (*it)[3].str() + "@" + (*it)[4].str());
    }
    const std::vector<std::string> expected = {"2@0=13@3",  "3@0=15@3", "4@0=2@3", "5@0=9@3",  "6@0=7@3",  "7@0=12@3",
                                               "8@0=17@3", "9@0=5@3",  "10@0=3@15", "11@0=1@3", "3@300=16@303"};
    EXPECT_EQ(entries, expected);

    // report.html: one self-contained page, every element closed, with the
    // timeline, a field per player of both teams and the type table.
    const std::string page = pelk_test::readText(dir.file("reports/match/report.html"));
    EXPECT_EQ(nestingFault(page), "");
    EXPECT_EQ(page.find("src="), std::string::npos);
    EXPECT_EQ(page.find("href="), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    const auto count = [&page](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1)) {
            ++n;
        }
        return n;
    };
    // The timeline, one stamina chart per own player, one field per player.
    EXPECT_EQ(count("<svg"), 1u + 11u + 22u);
    // 22 on the timeline, and the own substitution after kick-off on its
    // player's stamina chart.
    EXPECT_EQ(count("class=\"substitution\""), 22u + 1u);
    EXPECT_EQ(count("<title>substituted at "), 1u);
    EXPECT_EQ(count("class=\"known\""), 11u);
    EXPECT_EQ(count("<figcaption>"), 33u);
    EXPECT_EQ(count("class=\"stamina-line\""), 11u);
    EXPECT_EQ(count("points=\"\""), 0u) << "every own player's estimates drawn";
    EXPECT_NE(page.find("<figcaption>r 3, type 16</figcaption>"), std::string::npos);
    EXPECT_EQ(count("<tr>"), 1u + 18u);
}

// A report folder that cannot be made is found at the start, before the
// replay: the run stops with status 2 and one line, and reports nothing.
TEST(MatchReportTest, AnUnwritableReportFolderStopsTheStart)
{
    pelk_test::TempDir dir;
    ASSERT_TRUE(pelk_test::unpack(std::string(TEST_DATA_DIR) + "/coach/motion-real/KESTRO_base-coachMAT.log.gz",
                       dir.file("KESTRO_base-coachMAT.log")));
    std::ofstream(dir.file("plain")).close();
    pelk_test::ChildProcess replay;
    ASSERT_TRUE(replay.start(COACH, {"--client_source_type", "MAT", "--log_dir", dir.path(), "--report",
                                     dir.file("plain/reports")}));
    EXPECT_EQ(replay.waitExit(20000), 2);
    EXPECT_EQ(replay.stderrText(),
              "coach: ***ERROR*** cannot write into --report [" + dir.file("plain/reports") + "]: Not a directory\n");
    EXPECT_EQ(replay.stdoutText().find(" report: "), std::string::npos) << replay.stdoutText();
}

// The folder made at the end, in-process: with its parents, or one line when
// it cannot be (it went away during the match).
TEST(MatchReportTest, TheFilesGoIntoAFolderMadeWithItsParents)
{
    pelk_test::TempDir dir;
    pelk::MatchReport report;
    report.setTeam("KESTRO_base", pelk::LEFT);
    {
        pelk_test::OutputCapture capture;
        EXPECT_TRUE(report.writeFiles(dir.file("a/b/reports")));
        EXPECT_EQ(capture.err(), "");
    }
    EXPECT_NE(pelk_test::readText(dir.file("a/b/reports/report.json")).find("\"team\": \"KESTRO_base\""),
              std::string::npos);
    EXPECT_NE(pelk_test::readText(dir.file("a/b/reports/report.html")).find("</html>"), std::string::npos);

    std::ofstream(dir.file("plain")).close();
    pelk_test::OutputCapture capture;
    EXPECT_FALSE(report.writeFiles(dir.file("plain/reports")));
    EXPECT_EQ(capture.err(), "KESTRO_base coach: ***ERROR*** cannot make the report folder " + dir.file("plain/reports")
                                 + ": Not a directory\n");
}
