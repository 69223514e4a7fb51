// report.html: the page, its summary tables and the player types
// (match_report_charts.cpp draws the charts).

#include "pelk/report/match_report_html.h"

#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include <algorithm>
#include <cstdio>

namespace pelk {

namespace {

// Builds the whole HTML page from a MatchReport and holds the text helpers that the chart code
// uses as well. write() calls the section writers in page order, and each writer closes the tags
// it opens. Tables go through tableStart, row and pair, which escape their text, so callers pass
// it as it is; the caller writes the closing table tag itself. events() merges modes, goals,
// substitutions and resolved types into one sorted list for the timeline. The class names in the
// style sheet are those the writers put into the markup, so rename them together.
const char* const STYLE =
    "*, *::before, *::after { box-sizing: border-box; }\n"
    "body { font-family: system-ui, sans-serif; line-height: 1.4; color: #222; max-width: 1120px; "
    "margin: 0 auto; padding: 1em 1.5em; }\n"
    "h1 { font-size: 1.6em; margin-bottom: 0.2em; }\n"
    "h2 { font-size: 1.25em; margin-top: 1.8em; border-bottom: 1px solid #ddd; }\n"
    "h3 { font-size: 1.05em; }\n"
    ".result { font-size: 1.15em; margin-top: 0; }\n"
    ".tables { display: grid; grid-template-columns: repeat(auto-fill, minmax(16em, 1fr)); gap: 1em 1.5em; "
    "align-items: start; }\n"
    ".tables .full { grid-column: span 2; }\n"
    "@media (max-width: 40em) { .tables { grid-template-columns: 1fr; } .tables .full { grid-column: auto; } }\n"
    ".wide { overflow-x: auto; }\n"
    "table.types { font-size: 12px; }\n"
    "table.types th, table.types td { padding: 2px 4px; }\n"
    "table { border-collapse: collapse; font-size: 14px; width: 100%; }\n"
    "caption { text-align: left; font-weight: bold; padding: 0.2em 0; }\n"
    "th, td { border: 1px solid #ccc; padding: 2px 6px; text-align: left; vertical-align: top; }\n"
    "thead th, th[scope=\"col\"] { background: #f2f2f2; }\n"
    "td.n { text-align: right; font-variant-numeric: tabular-nums; }\n"
    "figure { margin: 0; }\n"
    "figcaption { font-size: 13px; }\n"
    "svg.chart { display: block; width: 100%; height: auto; }\n"
    "svg text { font-family: system-ui, sans-serif; }\n"
    ".charts { display: grid; grid-template-columns: repeat(auto-fill, minmax(300px, 1fr)); gap: 1em 1.5em; }\n"
    ".fields { display: grid; grid-template-columns: repeat(auto-fill, minmax(150px, 1fr)); gap: 0.8em 1em; }\n"
    ".legend { list-style: none; padding: 0; margin: 0.4em 0; display: flex; flex-wrap: wrap; gap: 0.2em 1.4em; "
    "font-size: 13px; }\n"
    ".key { display: inline-block; width: 22px; height: 10px; margin-right: 0.4em; vertical-align: middle; }\n"
    ".key.line { height: 3px; }\n"
    ".key.dot { width: 10px; border-radius: 50%; }\n"
    ".key.mark { width: 3px; height: 14px; }\n"
    ".key.scale { width: 90px; height: 12px; }\n"
    ".events { columns: 24em; column-gap: 2em; font-size: 13px; padding-left: 1.8em; }\n";

// Keeps trailing zeros, so that the numbers of a column line up: 0.4 with 3 decimals is "0.400".
// Use number() where they should go.
std::string fixed(double value, int decimals)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

// A cell that holds one number (a count, a cycle, a time) is aligned to the right.
bool isNumeric(const std::string& text)
{
    // Needs at least one digit and nothing but digits and . : - +, so "12:30" counts and an empty
    // text or a lone "-" doesn't. "2 - 1" fails because of its spaces.
    return text.find_first_of("0123456789") != std::string::npos
        && text.find_first_not_of("0123456789.:-+") == std::string::npos;
}

void writeCell(std::ostream& os, const std::string& text, bool numeric)
{
    os << (numeric ? "<td class=\"n\">" : "<td>") << MatchReportHtml::escape(text) << "</td>";
}

}  // namespace

// One pass over the input, so the & of an entity just written isn't escaped again. Bytes of UTF-8
// characters match no case and go through unchanged. The apostrophe stays as it is, so in an
// attribute the result belongs between double quotes. Escape once, at the point of output.
std::string MatchReportHtml::escape(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Up to six significant digits and no trailing zeros: 8000 gives "8000", 0.5 gives "0.5", but
// 1234567 gives "1.23457e+06".
std::string MatchReportHtml::number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

std::string MatchReportHtml::matchTime(long cycle)
{
    const long step = ServerParam::instance().simulatorStep();
    // Callers take the empty string as the sign that the step is unknown, and leave the time out.
    if (step <= 0) {
        return "";
    }
    // With a step of 100 ms, cycle 605 is 60500 ms: 1 minute, 500 ms over a whole second, so
    // "1:00.5". Cycle 6000 gives "10:00". Minutes run on past 59, as there is no field for hours.
    const long msec = cycle * step;
    char text[40];
    if (msec % 1000 == 0) {
        std::snprintf(text, sizeof(text), "%ld:%02ld", msec / 60000, msec % 60000 / 1000);
    } else {
        // The tenths are cut off, not rounded: 50 ms reads "0:00.0".
        std::snprintf(text, sizeof(text), "%ld:%02ld.%ld", msec / 60000, msec % 60000 / 1000, msec % 1000 / 100);
    }
    return text;
}

// "cycle 605 (1:00.5)" with a step of 100 ms, or just "cycle 605" without a known step.
std::string MatchReportHtml::cycleAndTime(long cycle)
{
    const std::string time = matchTime(cycle);
    return "cycle " + std::to_string(cycle) + (time.empty() ? "" : " (" + time + ")");
}

// The writer is a temporary that lives for this one call, so nothing it notes down, such as the
// column alignment, passes to the next page.
void MatchReport::writeHtml(std::ostream& os) const { MatchReportHtml(*this, os).write(); }

// writeHead opens html and body and the last line here closes them, so a new section belongs
// between the two.
void MatchReportHtml::write()
{
    writeHead();
    writeTitle();
    writeSummary();
    writeTimelineSection();
    writeStaminaSection(M_r.M_side);
    writeStaminaSection(M_r.M_side == LEFT ? RIGHT : LEFT);
    writeFormationSection();
    for (const SideId side : {LEFT, RIGHT}) {
        writeFieldSection(side);
    }
    writePlayerTypeSection();
    M_os << "</body>\n</html>\n";
}

// ---- names, goals and events ----

std::string MatchReportHtml::teamName(SideId side) const
{
    // For the own side the report's own team name goes before the one seen in the match; a fixed
    // wording stands in when both are empty.
    if (side == M_r.M_side && !M_r.M_team.empty()) {
        return M_r.M_team;
    }
    const std::string& seen = M_r.M_team_names[MatchReport::teamIndex(side)];
    return seen.empty() ? (side == M_r.M_side ? "own team" : "opponent") : seen;
}

// The result isn't escaped yet; whoever writes it must do that.
std::string MatchReportHtml::teamLabel(SideId side) const
{
    return teamName(side) + " (" + MatchReport::sideLetter(side) + ")";
}

// Counts the recorded goals, as the goal table does, so the result line and the table can't
// disagree.
int MatchReportHtml::goalsOf(SideId side) const
{
    return static_cast<int>(std::count_if(M_r.M_goals.begin(), M_r.M_goals.end(),
                                          [side](const MatchReport::Goal& g) { return g.side == side; }));
}

std::vector<MatchReportHtml::Event> MatchReportHtml::events() const
{
    std::vector<Event> events;
    addModes(events);
    addGoals(events);
    addSubstitutions(events);
    addKnown(events);
    // The sort is stable, so events of one cycle stay in the order they were added: mode, goal,
    // substitution, known type. The calls above therefore decide how ties are listed.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.cycle < b.cycle; });
    return events;
}

void MatchReportHtml::addModes(std::vector<Event>& events) const
{
    const auto& modes = M_r.M_modes;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        // A mode lasts until the next one begins, the last until the end of the match. Modes at 0
        // and 300 with last cycle 450 give 0 to 300 and 300 to 450.
        const long until = i + 1 < modes.size() ? modes[i + 1].cycle : M_r.M_last_cycle;
        // NEUTRAL, as a play mode is no team's event here.
        events.push_back({modes[i].cycle, until, EventKind::MODE, NEUTRAL, modes[i].mode == "play_on",
                          cycleAndTime(modes[i].cycle) + ": play mode " + modes[i].mode});
    }
}

void MatchReportHtml::addGoals(std::vector<Event>& events) const
{
    int left = 0;
    int right = 0;
    for (const MatchReport::Goal& g : M_r.M_goals) {
        // The score is counted up along the way, before events() sorts anything, so M_goals must
        // already be in order of play. The left team's goals stand first, whichever side is ours.
        ++(g.side == LEFT ? left : right);
        events.push_back({g.cycle, g.cycle, EventKind::GOAL, g.side, false,
                          cycleAndTime(g.cycle) + ": goal by " + teamLabel(g.side) + ", " + teamName(LEFT) + ' '
                              + std::to_string(left) + " - " + std::to_string(right) + ' ' + teamName(RIGHT)});
    }
}

void MatchReportHtml::addSubstitutions(std::vector<Event>& events) const
{
    for (const MatchReport::Substitution& s : M_r.M_substitutions) {
        const std::string whose = s.side == M_r.M_side ? "own" : "opponent";
        events.push_back({s.cycle, s.cycle, EventKind::SUBSTITUTION, s.side, false,
                          cycleAndTime(s.cycle) + ": substitution of " + whose + " player " + std::to_string(s.unum)});
    }
}

void MatchReportHtml::addKnown(std::vector<Event>& events) const
{
    for (const MatchReport::OpponentChange& o : M_r.M_opponents) {
        // A negative known_at means the type was never found out, so there is no moment to show;
        // writeOpponentTable still lists the change.
        if (o.known_at < 0) {
            continue;
        }
        // The delay counts from the change: changed at 100 and known at 340 gives 240 cycles.
        events.push_back({o.known_at, o.known_at, EventKind::KNOWN, opponentSide(M_r.M_side), false,
                          cycleAndTime(o.known_at) + ": opponent " + std::to_string(o.unum) + " known as type "
                              + std::to_string(o.type) + " (" + o.evidence + "), "
                              + std::to_string(o.known_at - o.changed_at) + " cycles after its change"});
    }
}

// ---- head and summary ----

void MatchReportHtml::writeHead()
{
    // The style sheet goes in unescaped: HTML decodes no entities inside a style element, so the
    // quotes in its selectors would break.
    M_os << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<title>"
         << escape("Match report: " + M_r.M_team) << "</title>\n<style>\n"
         << STYLE << "</style>\n</head>\n<body>\n";
}

void MatchReportHtml::writeTitle()
{
    const SideId own = ownSide();
    const SideId other = opponentSide(own);
    // Own goals come first here, whereas the goal table and the goal events put the left team
    // first.
    M_os << "<h1>" << escape("Match report: " + M_r.M_team) << "</h1>\n<p class=\"result\">"
         << escape(teamLabel(own) + ' ' + std::to_string(goalsOf(own)) + " - " + std::to_string(goalsOf(other)) + ' '
                 + teamLabel(other) + " after " + cycleAndTime(M_r.M_last_cycle))
         << "</p>\n";
}

// Opens a table and leaves it open for row or pair. No heads means no header row, an empty cls no
// class attribute.
void MatchReportHtml::tableStart(const std::string& caption, const std::vector<std::string>& heads, const char* cls,
                                 const std::string& align)
{
    // Stays in force for the row calls until the next tableStart, which replaces it even when
    // align is empty; so two tables can't be written at the same time.
    M_align = align;
    M_os << "<table" << (*cls ? std::string(" class=\"") + cls + "\"" : std::string()) << ">\n<caption>"
         << escape(caption) << "</caption>\n";
    if (!heads.empty()) {
        M_os << "<thead><tr>";
        for (const std::string& head : heads) {
            M_os << "<th scope=\"col\">" << escape(head) << "</th>";
        }
        M_os << "</tr></thead>\n";
    }
}

void MatchReportHtml::row(const std::vector<std::string>& cells)
{
    M_os << "<tr>";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // One letter per column: 'n' aligns right, '?' or a missing letter lets isNumeric decide
        // cell by cell, and another letter, such as 't', keeps the text on the left.
        const char align = i < M_align.size() ? M_align[i] : '?';
        writeCell(M_os, cells[i], align == 'n' || (align == '?' && isNumeric(cells[i])));
    }
    M_os << "</tr>\n";
}

// Judges the value by its content and doesn't look at M_align, as the rows of such a table hold
// different kinds of values.
void MatchReportHtml::pair(const std::string& name, const std::string& value)
{
    M_os << "<tr><th scope=\"row\">" << escape(name) << "</th>";
    writeCell(M_os, value, isNumeric(value));
    M_os << "</tr>\n";
}

void MatchReportHtml::writeSummary()
{
    M_os << "<section id=\"summary\">\n<h2>Summary</h2>\n<div class=\"tables\">\n";
    writeMatchTable();
    writeScoreTable();
    writeGoalTable();
    writeSubstitutionTable();
    writeOwnTypeTable();
    writeFinalTypeTable();
    writeHeardTable();
    writeOpponentTable();
    M_os << "</div>\n</section>\n";
}

void MatchReportHtml::writeMatchTable()
{
    const long step = ServerParam::instance().simulatorStep();
    tableStart("Match", {});
    pair("own team", teamLabel(ownSide()));
    pair("opponent", teamLabel(opponentSide(ownSide())));
    pair("last cycle", std::to_string(M_r.M_last_cycle));
    // Blank when the simulator step isn't positive.
    pair("match time (min:s)", matchTime(M_r.M_last_cycle));
    pair("simulator step (ms)", std::to_string(step));
    pair("play mode changes", std::to_string(M_r.M_modes.size()));
    pair("logo tiles acknowledged", std::to_string(M_r.M_tiles));
    pair("freeform messages sent", std::to_string(M_r.M_freeform));
    M_os << "</table>\n";
}

void MatchReportHtml::writeScoreTable()
{
    tableStart("Score", {"team", "side", "goals"});
    for (const SideId side : {LEFT, RIGHT}) {
        row({teamName(side) + (side == M_r.M_side ? " (own)" : ""), MatchReport::sideLetter(side),
             std::to_string(goalsOf(side))});
    }
    M_os << "</table>\n";
}

void MatchReportHtml::writeGoalTable()
{
    // The score column is forced to 'n', because its spaces make isNumeric refuse it.
    tableStart("Goals", {"cycle", "min:s", "scored by", "score l - r"}, "", "nntn");
    int left = 0;
    int right = 0;
    for (const MatchReport::Goal& g : M_r.M_goals) {
        ++(g.side == LEFT ? left : right);
        row({std::to_string(g.cycle), matchTime(g.cycle), teamLabel(g.side),
             std::to_string(left) + " - " + std::to_string(right)});
    }
    if (M_r.M_goals.empty()) {
        // The colspan has to match the number of heads; the same goes for the other tables with
        // such a row.
        M_os << "<tr><td colspan=\"4\">none</td></tr>\n";
    }
    M_os << "</table>\n";
}

// One row for the players of one team substituted at one cycle.
void MatchReportHtml::writeSubstitutionTable()
{
    // The players are marked as text: otherwise a lone "7" would move to the right and "2 3" stay
    // on the left.
    tableStart("Substitutions", {"cycle", "min:s", "team", "players"}, "", "nntt");
    const auto& subs = M_r.M_substitutions;
    for (std::size_t i = 0; i < subs.size();) {
        std::string players;
        std::size_t j = i;
        // Joins neighbours only, so entries of one cycle and team must be stored side by side to
        // share a row. Cycle 0 left 2, left 3, right 5 gives the rows "2 3" and "5". The first
        // test holds for j equal to i, so i always moves on.
        for (; j < subs.size() && subs[j].cycle == subs[i].cycle && subs[j].side == subs[i].side; ++j) {
            players += (players.empty() ? "" : " ") + std::to_string(subs[j].unum);
        }
        row({std::to_string(subs[i].cycle), matchTime(subs[i].cycle), teamLabel(subs[i].side), players});
        i = j;
    }
    if (subs.empty()) {
        M_os << "<tr><td colspan=\"4\">none</td></tr>\n";
    }
    M_os << "</table>\n";
}

void MatchReportHtml::writeOwnTypeTable()
{
    tableStart("Own types asked", {"player", "type", "acknowledged"});
    for (const auto& own : M_r.M_own) {
        row({std::to_string(own.unum), std::to_string(own.type), own.acknowledged ? "yes" : "no"});
    }
    if (M_r.M_own.empty()) {
        M_os << "<tr><td colspan=\"3\">none</td></tr>\n";
    }
    M_os << "</table>\n";
}

void MatchReportHtml::writeFinalTypeTable()
{
    const SideId own = ownSide();
    tableStart("Types at the end", {"player", "own type", "opponent type"});
    for (int unum = 1; unum <= 11; ++unum) {
        const int theirs = M_r.typeOf(opponentSide(own), unum);
        // A negative type stands for an opponent whose type isn't known.
        row({std::to_string(unum), std::to_string(M_r.typeOf(own, unum)),
             theirs < 0 ? "unknown" : std::to_string(theirs)});
    }
    M_os << "</table>\n";
}

void MatchReportHtml::writeHeardTable()
{
    tableStart("Messages heard", {"player", "messages"});
    for (int unum = 1; unum <= 11; ++unum) {
        // Entries 1 to 11 belong to the uniform numbers and entry 0 to everyone else, so M_heard
        // needs at least 12 entries.
        row({std::to_string(unum), std::to_string(M_r.M_heard[unum])});
    }
    row({"others", std::to_string(M_r.M_heard[0])});
    M_os << "</table>\n";
}

void MatchReportHtml::writeOpponentTable()
{
    tableStart("Opponent type changes", {"player", "changed at cycle", "type", "known at cycle", "after (cycles)",
                                         "evidence"},
               "full");
    for (const MatchReport::OpponentChange& o : M_r.M_opponents) {
        // The same test as in addKnown. An unresolved change keeps its row, with blank cells so
        // that the six columns still line up.
        const bool known = o.known_at >= 0;
        row({std::to_string(o.unum), std::to_string(o.changed_at), known ? std::to_string(o.type) : "never known",
             known ? std::to_string(o.known_at) : "", known ? std::to_string(o.known_at - o.changed_at) : "",
             o.evidence});
    }
    if (M_r.M_opponents.empty()) {
        M_os << "<tr><td colspan=\"6\">none changed</td></tr>\n";
    }
    M_os << "</table>\n";
}

// ---- player types ----

void MatchReportHtml::writePlayerTypeSection()
{
    const SideId own = ownSide();
    M_os << "<section id=\"types\">\n<h2>Player types</h2>\n<div class=\"wide\">\n";
    // Twelve letters for twelve heads; a new column needs its head, its letter and its cell at the
    // same place. The two player columns are text for the same reason as in the substitution
    // table.
    tableStart("Player types and who had them at the end",
               {"id", "own players", "opponents", "speed max (m/cycle)", "decay", "inertia moment", "dash power rate",
                "kickable margin (m)", "kick rand (m)", "extra stamina", "effort max", "effort min"},
               "types", "nttnnnnnnnnn");
    for (const auto& entry : PlayerTypeSet::instance().playerTypeMap()) {
        const PlayerType& t = entry.second;
        // The decimals are fixed per column, so that types can be compared down the page.
        row({std::to_string(entry.first), playersOfType(own, entry.first), playersOfType(opponentSide(own), entry.first),
             fixed(t.playerSpeedMax(), 2), fixed(t.playerDecay(), 3), fixed(t.inertiaMoment(), 2),
             fixed(t.dashPowerRate(), 5), fixed(t.kickableMargin(), 3), fixed(t.kickRand(), 3),
             fixed(t.extraStamina(), 1), fixed(t.effortMax(), 3), fixed(t.effortMin(), 3)});
    }
    M_os << "</table>\n</div>\n</section>\n";
}

// The uniform numbers of side's players of type at the end, "2 7".
std::string MatchReportHtml::playersOfType(SideId side, int type) const
{
    // Stays empty when no one had the type, which leaves a blank cell. An unknown opponent, with a
    // negative type, appears in no row unless the map has that id.
    std::string players;
    for (int unum = 1; unum <= 11; ++unum) {
        if (M_r.typeOf(side, unum) == type) {
            players += (players.empty() ? "" : " ") + std::to_string(unum);
        }
    }
    return players;
}

}  // namespace pelk
