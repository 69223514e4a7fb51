// The end-of-match report of the real program, on a recorded match whose
// truth is known (the opponents' changes before kick-off and at cycle 300):
// the summary on standard output, report.json and report.html (its tables,
// charts, legends and texts); and pages written in-process for the time
// axis and for text from outside.

#include "pelk/world/global_world_model.h"
#include "pelk/analysis/fatigue_model.h"
#include "pelk/analysis/opponent_formation.h"
#include "pelk/report/match_report.h"
#include "pelk/param/server_param.h"

#include "support/programs.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/output_capture.h"
#include "support/temp_dir.h"
#include "support/trace_replay.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pelk_test::COACH;

using Rows = std::vector<std::vector<std::string>>;

// Replays the recorded match of tests/data/coach/motion-real with the motion
// analysis and returns report.html; empty when the run failed.
std::string replayedPage(const pelk_test::TempDir& dir)
{
    if (!pelk_test::unpack(std::string(TEST_DATA_DIR) + "/coach/motion-real/KESTRO_base-coachMAT.log.gz",
                           dir.file("KESTRO_base-coachMAT.log"))) {
        return "";
    }
    pelk_test::ChildProcess replay;
    if (!replay.start(COACH, {"--client_source_type", "MAT", "--log_dir", dir.path(), "--type_inference", "motion",
                              "--report", dir.file("report")})
        || replay.waitExit(20000) != 0) {
        return "";
    }
    return pelk_test::readText(dir.file("report/report.html"));
}

// report.json's top-level entries, each key with the text of its value
// (written one per line: {\n "KEY": VALUE,\n "KEY": VALUE\n}).
std::map<std::string, std::string> topLevelEntries(const std::string& json)
{
    std::map<std::string, std::string> entries;
    std::string::size_type at = json.find("\n \"");
    while (at != std::string::npos) {
        const std::string::size_type key_end = json.find("\": ", at + 3);
        std::string::size_type next = json.find(",\n \"", key_end);
        const std::string::size_type value_end = next == std::string::npos ? json.rfind("\n}") : next;
        entries[json.substr(at + 3, key_end - at - 3)] = json.substr(key_end + 3, value_end - key_end - 3);
        at = next == std::string::npos ? next : next + 1;
    }
    return entries;
}

// Every match of pattern's first group in text, in order.
std::vector<std::string> allOf(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) {
        found.push_back((*it)[1]);
    }
    return found;
}

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// The part of page from its first "<section id=\"ID\"" to the next </section>.
std::string section(const std::string& page, const std::string& id)
{
    const std::string::size_type from = page.find("<section id=\"" + id + "\"");
    if (from == std::string::npos) {
        return "";
    }
    return page.substr(from, page.find("</section>", from) - from);
}

// The body rows of the table with that caption, each as its cells' texts
// (row headers included); empty when there is no such table.
Rows tableRows(const std::string& page, const std::string& caption)
{
    const std::string::size_type from = page.find("<caption>" + caption + "</caption>");
    if (from == std::string::npos) {
        return {};
    }
    const std::string table = page.substr(from, page.find("</table>", from) - from);
    Rows rows;
    for (const std::string& row : allOf(table, "<tr>(.*?)</tr>")) {
        if (row.find("scope=\"col\"") == std::string::npos) {
            rows.push_back(allOf(row, "<t[hd][^>]*>(.*?)</t[hd]>"));
        }
    }
    return rows;
}

// What a reader sees without hovering: the page without its style, its
// hover texts (SVG titles) and its tags.
std::string visibleText(const std::string& page)
{
    const std::string body = page.substr(page.find("<body>"));
    return std::regex_replace(std::regex_replace(body, std::regex("<title>[^<]*</title>"), ""), std::regex("<[^>]*>"),
                              "");
}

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
                              "\"opponent_fatigue\": {\n  \"1\": [[0, 8000, 1, ",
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
    // The timeline, one stamina chart per player of each team, the
    // opponents' one formation, one field per player.
    EXPECT_EQ(count("<svg"), 1u + 22u + 1u + 22u);
    EXPECT_EQ(count("<circle class=\"home\""), 11u);
    // 22 on the timeline, the own substitution after kick-off on its
    // player's stamina chart and the opponent's (3 at 300) on his.
    EXPECT_EQ(count("class=\"substitution\""), 22u + 1u + 1u);
    EXPECT_EQ(count("data-series=\"substituted\""), 2u);
    EXPECT_NE(page.find("substitution of opponent player 3</title>"), std::string::npos);
    EXPECT_EQ(count("class=\"known\""), 11u);
    EXPECT_EQ(count("<figcaption>"), 1u + 22u + 1u + 22u);
    EXPECT_EQ(count("class=\"stamina-line\""), 22u);
    EXPECT_EQ(count("points=\"\""), 0u) << "every player's estimates drawn";
    EXPECT_NE(page.find("<h2>Opponents' estimated stamina and recovery</h2>"), std::string::npos);
    EXPECT_NE(page.find("<figcaption>r 3, type 16; brightest cell: "), std::string::npos);
    EXPECT_EQ(tableRows(page, "Player types and who had them at the end").size(), 18u);
}

// The timeline's axis has a tick every round span of match time (cycle ×
// simulator_step ms) that is a whole number of cycles, labelled in cycles
// and in min:s; otherwise (a match shorter than a second, an odd step) a
// tick every round number of cycles.
TEST(MatchReportTest, TheTimeAxisIsLabelledInCyclesAndMatchTime)
{
    const struct {
        long last;
        int step_msec;
        const char* cycles;
        const char* times;
        const char* match_time;
    } cases[] = {
        {600, 100, "0 100 200 300 400 500 600", "0:00 0:10 0:20 0:30 0:40 0:50 1:00", "1:00"},
        {6000, 100, "0 600 1200 1800 2400 3000 3600 4200 4800 5400 6000",
         "0:00 1:00 2:00 3:00 4:00 5:00 6:00 7:00 8:00 9:00 10:00", "10:00"},
        {6000, 50, "0 600 1200 1800 2400 3000 3600 4200 4800 5400 6000",
         "0:00 0:30 1:00 1:30 2:00 2:30 3:00 3:30 4:00 4:30 5:00", "5:00"},
        {8000, 80, "0 750 1500 2250 3000 3750 4500 5250 6000 6750 7500",
         "0:00 1:00 2:00 3:00 4:00 5:00 6:00 7:00 8:00 9:00 10:00", "10:40"},
        {45, 100, "0 10 20 30 40", "0:00 0:01 0:02 0:03 0:04", "0:04.5"},
        // No round span of time is a whole number of 70 ms cycles.
        {600, 70, "0 100 200 300 400 500 600", "0:00 0:07 0:14 0:21 0:28 0:35 0:42", "0:42"},
        {7, 100, "0 1 2 3 4 5 6 7", "0:00 0:00.1 0:00.2 0:00.3 0:00.4 0:00.5 0:00.6 0:00.7", "0:00.7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.last) + " cycles of " + std::to_string(c.step_msec) + " ms");
        const std::string param = "(server_param (simulator_step " + std::to_string(c.step_msec) + "))";
        ASSERT_TRUE(pelk::ServerParam::instance().parse(param.c_str(), 13.0));
        pelk::MatchReport report;
        report.setTeam("KESTRO_base", pelk::LEFT);
        report.playMode("before_kick_off", 0);
        report.playMode("play_on", 1);
        report.playMode("time_over", c.last);
        std::ostringstream out;
        report.writeHtml(out);
        const std::string timeline = section(out.str(), "timeline");
        EXPECT_EQ(joined(allOf(timeline, "class=\"tick-cycle\"[^>]*>([^<]*)<")), c.cycles);
        EXPECT_EQ(joined(allOf(timeline, "class=\"tick-time\"[^>]*>([^<]*)<")), c.times);
        const Rows match = tableRows(out.str(), "Match");
        EXPECT_NE(std::find(match.begin(), match.end(), std::vector<std::string>{"match time (min:s)", c.match_time}),
                  match.end());
        EXPECT_NE(timeline.find("<li>cycle " + std::to_string(c.last) + " (" + c.match_time + "): play mode time_over</li>"),
                  std::string::npos);
    }
}

// The series over the match (fatigue every few cycles, the formation every
// fifty) are what grows with it: without them the report holds the same
// summary, and nothing of them.
TEST(MatchReportTest, WithoutTheSeriesOnlyTheSeriesAreMissing)
{
    const pelk_test::TempDir dir;
    const std::string trace = dir.file("match.log");
    ASSERT_TRUE(pelk_test::unpack(std::string(TEST_DATA_DIR) + "/coach/motion-real/KESTRO_base-coachMAT.log.gz", trace));
    pelk_test::TraceReplay replay(13.0);
    pelk::GlobalWorldModel& world = replay.world();
    const auto& own = world.addAnalysis(std::make_unique<pelk::FatigueModel>(pelk::FatigueModel::Team::OWN));
    const auto& theirs = world.addAnalysis(std::make_unique<pelk::FatigueModel>(pelk::FatigueModel::Team::OPPONENTS));
    const auto& formation = world.addAnalysis(std::make_unique<pelk::OpponentFormation>());
    pelk::MatchReport kept;
    pelk::MatchReport dropped;
    dropped.keepSeries(false);
    for (pelk::MatchReport* report : {&kept, &dropped}) {
        report->follow(&own, &theirs, &formation);
        report->setTeam("KESTRO_base", pelk::LEFT);
    }
    pelk::TraceReader reader;
    ASSERT_TRUE(reader.open(trace));
    {
        const pelk_test::OutputCapture quiet;
        while (reader.next()) {
            if (reader.isServerMessage()) {
                replay.message(reader.text().c_str());
                if (reader.text().rfind("(see_global ", 0) == 0) {
                    kept.observe(world);
                    dropped.observe(world);
                }
            }
        }
    }
    ASSERT_TRUE(formation.known());
    std::ostringstream with;
    std::ostringstream without;
    kept.writeJson(with);
    dropped.writeJson(without);
    const std::map<std::string, std::string> with_entries = topLevelEntries(with.str());
    std::map<std::string, std::string> without_entries = topLevelEntries(without.str());
    EXPECT_EQ(with_entries.at("fatigue").rfind("{\n  \"1\": [[", 0), 0u);
    EXPECT_EQ(with_entries.at("opponent_fatigue").rfind("{\n  \"1\": [[", 0), 0u);
    EXPECT_EQ(with_entries.at("opponent_formation").rfind("[\n  {\"cycle\": ", 0), 0u);
    EXPECT_EQ(without_entries.at("fatigue"), "{}");
    EXPECT_EQ(without_entries.at("opponent_fatigue"), "{}");
    EXPECT_EQ(without_entries.at("opponent_formation"), "[]");
    for (const char* key : {"fatigue", "opponent_fatigue", "opponent_formation"}) {
        without_entries[key] = with_entries.at(key);
    }
    EXPECT_EQ(without_entries, with_entries);
}

// Team names, play modes and evidence come from outside: on the page they
// are text, never markup.
TEST(MatchReportTest, TextFromOutsideIsEscaped)
{
    pelk::GlobalWorldModel world;
    world.setOurSide(pelk::LEFT);
    world.setTeamName(pelk::LEFT, "Own<&>");
    world.setTeamName(pelk::RIGHT, "\"Them\"<b>");
    pelk::MatchReport report;
    report.observe(world);
    report.setTeam("Own<&>", pelk::LEFT);
    report.playMode("kick_off_l", 0);
    report.playMode("odd<mode>&", 20);
    report.goal(pelk::RIGHT, 20);
    report.opponentChanged(4, 30);
    report.opponentKnown(4, 7, 33, "kick <reach>");
    std::ostringstream out;
    report.writeHtml(out);
    const std::string page = out.str();

    EXPECT_EQ(nestingFault(page), "");
    const struct {
        const char* raw;
        const char* escaped;
    } texts[] = {{"Own<&>", "Own&lt;&amp;&gt;"},
                 {"\"Them\"<b>", "&quot;Them&quot;&lt;b&gt;"},
                 {"odd<mode>&", "odd&lt;mode&gt;&amp;"},
                 {"kick <reach>", "kick &lt;reach&gt;"}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.raw);
        EXPECT_EQ(page.find(t.raw), std::string::npos);
        EXPECT_NE(page.find(t.escaped), std::string::npos);
    }
    const Rows expected = {{"Own&lt;&amp;&gt; (own)", "l", "0"}, {"&quot;Them&quot;&lt;b&gt;", "r", "1"}};
    EXPECT_EQ(tableRows(page, "Score"), expected);
}

// The summary of the recorded match as tables, with the values the trace
// holds: the opponents' changes before kick-off and of player 3 at cycle 300.
TEST(MatchReportTest, TheSummaryOfARecordedMatchIsTables)
{
    pelk_test::TempDir dir;
    const std::string page = replayedPage(dir);
    ASSERT_FALSE(page.empty());
    const std::string summary = section(page, "summary");
    EXPECT_EQ(summary.find("<pre"), std::string::npos);
    EXPECT_EQ(summary.find("coach: report:"), std::string::npos) << "no console lines";

    const Rows match = tableRows(page, "Match");
    for (const std::vector<std::string>& pair : Rows{{"own team", "KESTRO_base (l)"},
                                                     {"opponent", "Opponent (r)"},
                                                     {"last cycle", "600"},
                                                     {"match time (min:s)", "1:00"},
                                                     {"simulator step (ms)", "100"},
                                                     {"freeform messages sent", "3"}}) {
        EXPECT_NE(std::find(match.begin(), match.end(), pair), match.end()) << pair[0];
    }

    // One row per team and cycle.
    const Rows substitutions = {{"0", "0:00", "Opponent (r)", "2 3 4 5 6 7 8 9 10 11"},
                                {"0", "0:00", "KESTRO_base (l)", "2 3 4 5 6 7 8 9 10 11"},
                                {"300", "0:30", "Opponent (r)", "3"},
                                {"300", "0:30", "KESTRO_base (l)", "6"}};
    EXPECT_EQ(tableRows(page, "Substitutions"), substitutions);

    const Rows changes = tableRows(page, "Opponent type changes");
    ASSERT_EQ(changes.size(), 11u);
    EXPECT_EQ(changes[8], (std::vector<std::string>{"10", "0", "3", "15", "15", "movement run"}));
    EXPECT_EQ(changes[10], (std::vector<std::string>{"3", "300", "16", "303", "3", "movement"}));

    const Rows types = tableRows(page, "Types at the end");
    ASSERT_EQ(types.size(), 11u);
    EXPECT_EQ(types[2][2], "16") << "opponent 3 after its change";

    const Rows heard = tableRows(page, "Messages heard");
    ASSERT_EQ(heard.size(), 12u);
    EXPECT_EQ(heard[0], (std::vector<std::string>{"1", "12"}));
}

// Each chart's legend names every series drawn in its section; the stamina
// charts carry their scales; every hover text is also on the page as text.
TEST(MatchReportTest, TheChartsOfARecordedMatchHaveLegendsScalesAndTheirHoverTextsAsText)
{
    pelk_test::TempDir dir;
    const std::string page = replayedPage(dir);
    ASSERT_FALSE(page.empty());

    for (const char* id : {"timeline", "stamina", "stamina-opponents", "formation", "field-l", "field-r"}) {
        SCOPED_TRACE(id);
        const std::string part = section(page, id);
        const std::vector<std::string> drawn = allOf(part, "data-series=\"([^\"]*)\"");
        const std::vector<std::string> keys = allOf(part, "data-key=\"([^\"]*)\"");
        const std::set<std::string> named(keys.begin(), keys.end());
        EXPECT_FALSE(drawn.empty());
        for (const std::string& series : std::set<std::string>(drawn.begin(), drawn.end())) {
            EXPECT_EQ(named.count(series), 1u) << series;
        }
        EXPECT_EQ(allOf(part, "data-key=\"[^\"]*\"[^>]*></span>([^<]+)</li>").size(), keys.size())
            << "every key has its text";
    }

    const std::string stamina = section(page, "stamina");
    const auto eleven = [](const std::string& labels) {
        std::string all;
        for (int i = 0; i < 11; ++i) {
            all += (all.empty() ? "" : " ") + labels;
        }
        return all;
    };
    EXPECT_EQ(joined(allOf(stamina, "class=\"tick-stamina\"[^>]*>([^<]*)<")), eleven("0 4000 8000"));
    EXPECT_EQ(joined(allOf(stamina, "class=\"tick-recovery\"[^>]*>([^<]*)<")), eleven("0.5 0.75 1"));
    EXPECT_EQ(joined(allOf(stamina, "class=\"tick-cycle\"[^>]*>([^<]*)<")), eleven("0 150 300 450 600"));
    EXPECT_EQ(joined(allOf(stamina, "class=\"tick-time\"[^>]*>([^<]*)<")), eleven("0:00 0:15 0:30 0:45 1:00"));

    const std::vector<std::string> titles = allOf(page.substr(page.find("<body>")), "<title>([^<]*)</title>");
    // The timeline, its 7 play modes, 22 substitutions and 11 types known,
    // own player 6's substitution on his stamina chart and opponent 3's on
    // his, and the 11 home spots of the opponents' formation.
    EXPECT_EQ(titles.size(), 1u + 7u + 22u + 11u + 1u + 1u + 11u);
    const std::string visible = visibleText(page);
    for (const std::string& title : titles) {
        EXPECT_NE(visible.find(title), std::string::npos) << title;
    }
    EXPECT_NE(visible.find("cycle 303 (0:30.3): opponent 3 known as type 16 (movement), 3 cycles after its change"),
              std::string::npos);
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
