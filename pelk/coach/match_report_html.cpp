// report.html: the page a person reads after the match.

#include "pelk/coach/match_report.h"

#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace pelk {

namespace {

// Colours go unescaped into style, stroke and fill attributes. The legends and the marks take them
// from the same constants, so a colour changed here changes in both places. The own and opponent
// colours stand for the team wherever a goal or substitution is drawn on the timeline; the
// opponent colour also marks a substitution in the own players' stamina charts, where it has to
// stand out from the stamina line.
const char* const OWN_COLOUR = "#06c";
const char* const OPPONENT_COLOUR = "#c30";
const char* const PLAY_ON_COLOUR = "#6c6";
const char* const STOPPED_COLOUR = "#bbb";
const char* const KNOWN_COLOUR = "#739";
const char* const RECOVERY_COLOUR = "#888";
const char* const GRID_COLOUR = "#ddd";

// Written verbatim inside the style element by writeHead(). The class names must match those the
// writers emit: "tables" and "full" lay out the summary, "n" aligns numeric cells to the right,
// "wide" lets the player type table scroll sideways, and the bar, line, dot, mark and scale shapes
// of LegendEntry become a second class beside "key". No rule is given for bar, which keeps the
// plain .key box of 22 by 10 pixels.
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

// Escapes text for use between tags or inside a double-quoted attribute; a single quote passes
// through unchanged, so the result doesn't fit an attribute quoted that way. Each input character
// is looked at once, so the ampersand of an entity just written isn't escaped again: "a<b&c"
// becomes "a&lt;b&amp;c". Callers pass raw text, since text that is already escaped would be
// escaped twice.
std::string html(const std::string& text)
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

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// Keeps trailing zeros, unlike number(), so that the values of one column line up at the decimal
// point: 0.4 with 3 decimals gives "0.400". Text longer than the buffer is cut off by snprintf
// rather than written past its end.
std::string fixed(double value, int decimals)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

// A cell that holds one number (a count, a cycle, a time) is aligned to the right.
bool isNumeric(const std::string& text)
{
    // At least one digit is required, so "" and "-" count as text. A space also makes a cell text:
    // "0:30.5" is numeric, but "2 - 1" and "2 7" aren't. Columns that can hold such values pass an
    // align string to tableStart() instead of relying on this test.
    return text.find_first_of("0123456789") != std::string::npos
        && text.find_first_not_of("0123456789.:-+") == std::string::npos;
}

// The match time of a cycle, cycle × simulator_step ms, as minutes:seconds
// (with tenths when the cycle does not end on a whole second). Empty when the
// step is unknown.
std::string matchTime(long cycle)
{
    // The step is read from ServerParam at each call, so the times are right only once the
    // server's parameters have been received. The empty result for an unknown step is also used as
    // a test, by cycleAndTime() and writeTimeline().
    const long step = ServerParam::instance().simulatorStep();
    if (step <= 0) {
        return "";
    }
    const long msec = cycle * step;
    char text[40];
    // With a step of 100 ms, cycle 300 is 30000 ms and gives "0:30", while cycle 305 is 30500 ms
    // and gives "0:30.5". Tenths are cut, not rounded, so a time never runs ahead of its cycle.
    // Minutes aren't folded into hours: 3600000 ms gives "60:00".
    if (msec % 1000 == 0) {
        std::snprintf(text, sizeof(text), "%ld:%02ld", msec / 60000, msec % 60000 / 1000);
    } else {
        std::snprintf(text, sizeof(text), "%ld:%02ld.%ld", msec / 60000, msec % 60000 / 1000, msec % 1000 / 100);
    }
    return text;
}

// "cycle 300 (0:30)", or "cycle 300" when the step is unknown.
std::string cycleAndTime(long cycle)
{
    const std::string time = matchTime(cycle);
    return "cycle " + std::to_string(cycle) + (time.empty() ? "" : " (" + time + ")");
}

// A round number of cycles (1, 2, 5 × a power of ten) giving at most
// max_intervals intervals up to end.
long roundCycles(long end, int max_intervals)
{
    // Candidates rise as 1, 2, 5, 10, 20, 50 and so on, and the first that fits is returned, which
    // gives the densest allowed axis. For end 6000 and 10 intervals, 500 gives 12 and is refused,
    // and 1000 gives 6 and is taken. The result is at least 1, which timeTicks() needs for its
    // loop to advance; max_intervals must not be negative, or no candidate could fit.
    for (long power = 1;; power *= 10) {
        for (const long factor : {1L, 2L, 5L}) {
            if (end / (factor * power) <= max_intervals) {
                return factor * power;
            }
        }
    }
}

// The ticks of a time axis from 0 to end: every round span of match time
// (1 s to 1 h) that gives at most max_intervals intervals, in cycles; a round
// number of cycles when the step is unknown or no span fits.
std::vector<long> timeTicks(long end, int max_intervals)
{
    static const long SPANS_MSEC[] = {1000,   2000,   5000,   10000,  15000,   30000,   60000,
                                      120000, 300000, 600000, 900000, 1800000, 3600000};
    const long step = ServerParam::instance().simulatorStep();
    long every = 0;
    // The spans are in rising order and the loop stops at the first that fits, so the axis gets
    // the finest round spacing allowed. With a step of 100 ms, end 6000 and 10 intervals, 30 s is
    // 300 cycles and gives 20 intervals, too many; 60 s is 600 cycles and gives 10, so ticks stand
    // at 0, 600 and so on up to 6000.
    for (const long span : SPANS_MSEC) {
        // Rounds to the nearest whole cycle: at 300 ms a cycle, 2000 ms becomes 7 cycles, not 6.
        // An unknown step gives 0, as does a span shorter than half a cycle.
        const long cycles = step > 0 ? (span + step / 2) / step : 0;
        // The test for at least one cycle must come first, because it keeps the division from
        // running with a zero divisor. A span longer than the whole match is refused too, since it
        // would leave a single tick at 0.
        if (cycles >= 1 && cycles <= end && end / cycles <= max_intervals) {
            every = cycles;
            break;
        }
    }
    // This also covers very short matches: with end 1 and a step of 100 ms even one second (10
    // cycles) is too long, and roundCycles() gives 1, so the ticks are 0 and 1.
    if (every == 0) {
        every = roundCycles(end, max_intervals);
    }
    std::vector<long> ticks;
    // Starts at 0 and includes end only when it is a multiple of the spacing. The axis line itself
    // still runs to end, so the last tick may stand short of it.
    for (long cycle = 0; cycle <= end; cycle += every) {
        ticks.push_back(cycle);
    }
    return ticks;
}

// Where a time axis is drawn in an SVG: cycles 0 to end over left to right.
struct TimeScale {
    double left;
    double right;
    long end;

    double operator()(long cycle) const
    {
        // The end must be above zero; both charts pass endCycle(), which sees to that. With left
        // 70, right 880 and end 6000, cycle 3000 lands at 70 + 810 × 0.5 = 475. Cycles outside 0
        // to end aren't clamped and would be drawn beyond the axis.
        return left + (right - left) * static_cast<double>(cycle) / static_cast<double>(end);
    }
};

// One entry of a legend: the series it names (data-key, matching the
// data-series of the marks drawn), its colour, its shape (bar, line, dot,
// mark or scale) and its text.
struct LegendEntry {
    // Written into an attribute without escaping, as colour and shape are, so these three must be
    // plain literals. Only text goes through html(), because it can hold a team name.
    std::string series;
    // Used as a CSS background value, which may be more than a colour: the legend of the fields
    // passes a gradient laid over the green of the pitch.
    std::string colour;
    const char* shape;
    std::string text;
};

void writeLegend(std::ostream& os, const std::vector<LegendEntry>& entries)
{
    os << "<ul class=\"legend\">\n";
    for (const LegendEntry& e : entries) {
        os << "<li><span class=\"key " << e.shape << "\" data-key=\"" << e.series << "\" style=\"background: "
           << e.colour << "\"></span>" << html(e.text) << "</li>\n";
    }
    os << "</ul>\n";
}

// The ticks of a time axis along y, in cycles on a first row of labels and
// in match time on a second, each row named at the left of the axis.
void writeTimeAxis(std::ostream& os, const TimeScale& x, double y, double top, int max_intervals, int font)
{
    os << "<g class=\"axis\" font-size=\"" << font << "\">\n<line x1=\"" << x.left << "\" y1=\"" << y << "\" x2=\""
       << x.right << "\" y2=\"" << y << "\" stroke=\"#444\"/>\n";
    // The first row of labels sits a font height below the 4-unit tick marks, the second a further
    // font height and 2 units down. For the timeline (y 184, font 14) the rows are at 202 and 218,
    // inside its height of 232; for a stamina chart (y 130, font 10) they are at 144 and 156,
    // inside 164. A larger font needs a taller viewBox.
    const double row1 = y + 4 + font;
    const double row2 = row1 + font + 2;
    const bool timed = ServerParam::instance().simulatorStep() > 0;
    // Each tick gets a grid line from top down to the axis and a short mark below it. Callers
    // write the axis before their data, because SVG paints in document order and the grid would
    // otherwise cross over the marks.
    for (const long cycle : timeTicks(x.end, max_intervals)) {
        os << "<line x1=\"" << x(cycle) << "\" y1=\"" << top << "\" x2=\"" << x(cycle) << "\" y2=\"" << y
           << "\" stroke=\"" << GRID_COLOUR << "\"/>\n<line x1=\"" << x(cycle) << "\" y1=\"" << y << "\" x2=\""
           << x(cycle) << "\" y2=\"" << y + 4 << "\" stroke=\"#444\"/>\n<text class=\"tick-cycle\" x=\"" << x(cycle)
           << "\" y=\"" << row1 << "\" text-anchor=\"middle\">" << cycle << "</text>\n";
        if (timed) {
            os << "<text class=\"tick-time\" x=\"" << x(cycle) << "\" y=\"" << row2 << "\" text-anchor=\"middle\">"
               << matchTime(cycle) << "</text>\n";
        }
    }
    // The row names end where the first tick's labels (centred on it) begin.
    const double names = x.left - 1.6 * font;
    os << "<text x=\"" << names << "\" y=\"" << row1 << "\" text-anchor=\"end\">cycle</text>\n";
    if (timed) {
        os << "<text x=\"" << names << "\" y=\"" << row2 << "\" text-anchor=\"end\">min:s</text>\n";
    }
    os << "</g>\n";
}

void writeCell(std::ostream& os, const std::string& text, bool numeric)
{
    os << (numeric ? "<td class=\"n\">" : "<td>") << html(text) << "</td>";
}

}  // namespace

// Writes one MatchReport as a single self-contained page (inline CSS and
// SVG, nothing fetched): the summary as tables, the timeline with its axis,
// legend and every event as text, the own players' stamina charts, where
// each player was, and the server's player types. Text from outside (team
// names, play modes, evidence) is escaped. Every hover text (an SVG title) is
// also written as text on the page. Lives for one writeHtml().
class MatchReportHtml {
public:
    // Keeps references to both arguments and copies neither, so the report and the stream must
    // outlive this object. writeHtml() meets this by using a temporary within one expression.
    MatchReportHtml(const MatchReport& report, std::ostream& os) : M_r(report), M_os(os) {}
    void write();

private:
    enum class EventKind { MODE, GOAL, SUBSTITUTION, KNOWN };
    // One mark of the timeline; text is its hover text and its line in the
    // list of events.
    struct Event {
        long cycle;
        // Equal to cycle for the kinds that happen at a moment; only MODE marks draw a length from
        // it.
        long until;  // the end of a play mode
        EventKind kind;
        // NEUTRAL for a play mode. For KNOWN it is the opponent's side, and writeTimelineMark()
        // reads it only to pick the colour and row of goals and substitutions.
        SideId side;
        bool play_on;  // a play mode that is running play
        std::string text;
    };

    std::string teamName(SideId side) const;
    std::string teamLabel(SideId side) const;  // "NAME (l)"
    // At least 1, because TimeScale divides by it and a report without any cycles would otherwise
    // divide by zero. Texts show M_last_cycle itself, so a caption may say 0 where the axis runs
    // to 1.
    long endCycle() const { return std::max<long>(M_r.M_last_cycle, 1); }
    int goalsOf(SideId side) const;
    std::vector<Event> events() const;
    void addModes(std::vector<Event>& events) const;
    void addGoals(std::vector<Event>& events) const;
    void addSubstitutions(std::vector<Event>& events) const;
    void addKnown(std::vector<Event>& events) const;

    void writeHead();
    void writeTitle();
    // align: one letter per column, n (a number, to the right), t (text) or
    // ? (told by the cell); missing letters are ?.
    void tableStart(const std::string& caption, const std::vector<std::string>& heads, const char* cls = "",
                    const std::string& align = "");
    void row(const std::vector<std::string>& cells);
    void pair(const std::string& name, const std::string& value);
    void writeSummary();
    void writeMatchTable();
    void writeScoreTable();
    void writeGoalTable();
    void writeOwnTypeTable();
    void writeFinalTypeTable();
    void writeOpponentTable();
    void writeSubstitutionTable();
    void writeHeardTable();
    void writeTimelineSection();
    void writeTimeline(const std::vector<Event>& events);
    void writeTimelineMark(const Event& event, const TimeScale& x);
    void writeEventList(const std::vector<Event>& events);
    void writeStaminaSection();
    void writeStaminaChart(int unum);
    void writeStaminaScales(const TimeScale& x, double top, double bottom);
    std::string staminaCaption(int unum) const;
    void writeFieldSection(SideId side);
    void writeField(SideId side, int unum);
    void writePlayerTypeSection();
    std::string playersOfType(SideId side, int type) const;

    const MatchReport& M_r;
    std::ostream& M_os;
    // Set by tableStart() and read by row(), so each table must begin with tableStart() before its
    // first row; otherwise it would use the alignment of the table before it. pair() doesn't look
    // at it.
    std::string M_align;  // of the table being written
};

void MatchReport::writeHtml(std::ostream& os) const { MatchReportHtml(*this, os).write(); }

void MatchReportHtml::write()
{
    // writeHead() opens the html and body elements that the last line closes, so it must come
    // first. Each section writer opens and closes its own section, so their order can change
    // without breaking the markup.
    writeHead();
    writeTitle();
    writeSummary();
    writeTimelineSection();
    writeStaminaSection();
    for (const SideId side : {LEFT, RIGHT}) {
        writeFieldSection(side);
    }
    writePlayerTypeSection();
    M_os << "</body>\n</html>\n";
}

// ---- names, goals and events ----

std::string MatchReportHtml::teamName(SideId side) const
{
    // The own team's configured name wins over the name recorded for its side. When neither is
    // known, a fixed word stands in, so the result is never empty and labels such as "opponent
    // (r)" stay readable. The name is raw text: callers escape it when they write it.
    if (side == M_r.M_side && !M_r.M_team.empty()) {
        return M_r.M_team;
    }
    const std::string& seen = M_r.M_team_names[MatchReport::teamIndex(side)];
    return seen.empty() ? (side == M_r.M_side ? "own team" : "opponent") : seen;
}

std::string MatchReportHtml::teamLabel(SideId side) const
{
    return teamName(side) + " (" + MatchReport::sideLetter(side) + ")";
}

int MatchReportHtml::goalsOf(SideId side) const
{
    // Counted afresh from M_goals at each call, so the totals in the title and the score table
    // come from the same list as the running scores in the goal table and the timeline.
    return static_cast<int>(std::count_if(M_r.M_goals.begin(), M_r.M_goals.end(),
                                          [side](const MatchReport::Goal& g) { return g.side == side; }));
}

std::vector<MatchReportHtml::Event> MatchReportHtml::events() const
{
    std::vector<Event> events;
    // The order of these calls decides the order of events of one cycle, since the sort below is
    // stable: play mode, goal, substitution, known type. It is also the painting order, so a goal
    // is drawn over the bar of a mode that starts in the same cycle. Within one kind, the recorded
    // order is kept.
    addModes(events);
    addGoals(events);
    addSubstitutions(events);
    addKnown(events);
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.cycle < b.cycle; });
    return events;
}

void MatchReportHtml::addModes(std::vector<Event>& events) const
{
    const auto& modes = M_r.M_modes;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        // A mode lasts until the next one starts, and the last one until the end of the match.
        // Modes at cycles 0, 300 and 350 in a match of 6000 cycles give bars 0 to 300, 300 to 350
        // and 350 to 6000. This relies on M_modes being in order of cycle; the sort in events()
        // comes too late to help.
        const long until = i + 1 < modes.size() ? modes[i + 1].cycle : M_r.M_last_cycle;
        events.push_back({modes[i].cycle, until, EventKind::MODE, NEUTRAL, modes[i].mode == "play_on",
                          cycleAndTime(modes[i].cycle) + ": play mode " + modes[i].mode});
    }
}

void MatchReportHtml::addGoals(std::vector<Event>& events) const
{
    int left = 0;
    int right = 0;
    for (const MatchReport::Goal& g : M_r.M_goals) {
        // The conditional picks the variable itself, and that one is incremented. The score is
        // counted before the text is built, so it includes this goal: goals by left, right, left
        // read 1 - 0, 1 - 1, 2 - 1. As the count follows the order of M_goals, that list must be
        // in order of time.
        ++(g.side == LEFT ? left : right);
        events.push_back({g.cycle, g.cycle, EventKind::GOAL, g.side, false,
                          cycleAndTime(g.cycle) + ": goal by " + teamLabel(g.side) + ", " + teamName(LEFT) + ' '
                              + std::to_string(left) + " - " + std::to_string(right) + ' ' + teamName(RIGHT)});
    }
}

void MatchReportHtml::addSubstitutions(std::vector<Event>& events) const
{
    for (const MatchReport::Substitution& s : M_r.M_substitutions) {
        // Substitutions at cycle 0 are listed here too, while the stamina charts leave them out.
        // Each player gets an event of its own, even when several change at once; only the summary
        // table groups them.
        const std::string whose = s.side == M_r.M_side ? "own" : "opponent";
        events.push_back({s.cycle, s.cycle, EventKind::SUBSTITUTION, s.side, false,
                          cycleAndTime(s.cycle) + ": substitution of " + whose + " player " + std::to_string(s.unum)});
    }
}

void MatchReportHtml::addKnown(std::vector<Event>& events) const
{
    for (const MatchReport::OpponentChange& o : M_r.M_opponents) {
        // A negative known_at means the type was never found out. Such a change has no moment to
        // mark on the timeline, and appears only in the opponent table, as "never known".
        if (o.known_at < 0) {
            continue;
        }
        events.push_back({o.known_at, o.known_at, EventKind::KNOWN, opponentSide(M_r.M_side), false,
                          cycleAndTime(o.known_at) + ": opponent " + std::to_string(o.unum) + " known as type "
                              + std::to_string(o.type) + " (" + o.evidence + "), "
                              + std::to_string(o.known_at - o.changed_at) + " cycles after its change"});
    }
}

// ---- head and summary ----

void MatchReportHtml::writeHead()
{
    // The page holds characters beyond ASCII, such as the × of the cell sizes, so the charset must
    // be declared and must match the encoding of the strings written.
    M_os << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<title>"
         << html("Match report: " + M_r.M_team) << "</title>\n<style>\n"
         << STYLE << "</style>\n</head>\n<body>\n";
}

void MatchReportHtml::writeTitle()
{
    // Any side other than RIGHT is taken as LEFT, here and in the tables, so that the two teams
    // shown are always opposite sides. The own team comes first whichever side it plays on, unlike
    // the score and goal tables, which put left first.
    const SideId own = M_r.M_side == RIGHT ? RIGHT : LEFT;
    const SideId other = opponentSide(own);
    M_os << "<h1>" << html("Match report: " + M_r.M_team) << "</h1>\n<p class=\"result\">"
         << html(teamLabel(own) + ' ' + std::to_string(goalsOf(own)) + " - " + std::to_string(goalsOf(other)) + ' '
                 + teamLabel(other) + " after " + cycleAndTime(M_r.M_last_cycle))
         << "</p>\n";
}

void MatchReportHtml::tableStart(const std::string& caption, const std::vector<std::string>& heads, const char* cls,
                                 const std::string& align)
{
    // Replaces the previous table's alignment even when align is empty, which puts every column
    // back to being judged by its cells.
    M_align = align;
    // An empty cls leaves the attribute out; a null pointer isn't allowed, as its first character
    // is read. The caller writes the closing tag after its rows.
    M_os << "<table" << (*cls ? std::string(" class=\"") + cls + "\"" : std::string()) << ">\n<caption>"
         << html(caption) << "</caption>\n";
    if (!heads.empty()) {
        M_os << "<thead><tr>";
        for (const std::string& head : heads) {
            M_os << "<th scope=\"col\">" << html(head) << "</th>";
        }
        M_os << "</tr></thead>\n";
    }
}

void MatchReportHtml::row(const std::vector<std::string>& cells)
{
    M_os << "<tr>";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // A column past the end of M_align is judged by its content, so a table can pass no string
        // at all. With "nntn" the third column stays left-aligned and the score "1 - 0" goes to
        // the right, although its spaces would make isNumeric() call it text.
        const char align = i < M_align.size() ? M_align[i] : '?';
        writeCell(M_os, cells[i], align == 'n' || (align == '?' && isNumeric(cells[i])));
    }
    M_os << "</tr>\n";
}

void MatchReportHtml::pair(const std::string& name, const std::string& value)
{
    // The name becomes a row header, so tables made of pairs are started without column heads. The
    // value's alignment is told from its text alone.
    M_os << "<tr><th scope=\"row\">" << html(name) << "</th>";
    writeCell(M_os, value, isNumeric(value));
    M_os << "</tr>\n";
}

void MatchReportHtml::writeSummary()
{
    M_os << "<section id=\"summary\">\n<h2>Summary</h2>\n<div class=\"tables\">\n";
    // The tables flow into a CSS grid in the order written here. The opponent table has six
    // columns and spans two grid columns through its "full" class.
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
    pair("own team", teamLabel(M_r.M_side == RIGHT ? RIGHT : LEFT));
    pair("opponent", teamLabel(M_r.M_side == RIGHT ? LEFT : RIGHT));
    pair("last cycle", std::to_string(M_r.M_last_cycle));
    // Empty when the simulator step is unknown, and the row is still written.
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
    // Left before right, whichever is the own team, to match the "l - r" order of the goal table.
    for (const SideId side : {LEFT, RIGHT}) {
        row({teamName(side) + (side == M_r.M_side ? " (own)" : ""), MatchReport::sideLetter(side),
             std::to_string(goalsOf(side))});
    }
    M_os << "</table>\n";
}

void MatchReportHtml::writeGoalTable()
{
    tableStart("Goals", {"cycle", "min:s", "scored by", "score l - r"}, "", "nntn");
    int left = 0;
    int right = 0;
    for (const MatchReport::Goal& g : M_r.M_goals) {
        // Counts the running score the same way as addGoals(), goal by goal in recorded order, so
        // both must change together if the page is to show one score for a goal.
        ++(g.side == LEFT ? left : right);
        row({std::to_string(g.cycle), matchTime(g.cycle), teamLabel(g.side),
             std::to_string(left) + " - " + std::to_string(right)});
    }
    if (M_r.M_goals.empty()) {
        M_os << "<tr><td colspan=\"4\">none</td></tr>\n";
    }
    M_os << "</table>\n";
}

// One row for the players of one team substituted at one cycle.
void MatchReportHtml::writeSubstitutionTable()
{
    tableStart("Substitutions", {"cycle", "min:s", "team", "players"}, "", "nntt");
    const auto& subs = M_r.M_substitutions;
    // The index isn't advanced in the loop head; it jumps to the end of the group found below.
    for (std::size_t i = 0; i < subs.size();) {
        std::string players;
        std::size_t j = i;
        // Only neighbouring records are joined. Players 7 and 9 of the left team and 4 of the
        // right, all at cycle 3000, give two rows, "7 9" and "4"; records of one team split by
        // another entry would give separate rows. The first pass always matches, as it compares a
        // record with itself, so j ends beyond i and the outer loop moves on.
        for (; j < subs.size() && subs[j].cycle == subs[i].cycle && subs[j].side == subs[i].side; ++j) {
            players += (players.empty() ? "" : " ") + std::to_string(subs[j].unum);
        }
        // The players column is declared as text in tableStart(): a lone "7" would otherwise be
        // aligned to the right and "7 9" to the left, in the same column.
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
        // One row for each entry of M_own, so a player can show up more than once or not at all;
        // the types held in the end are in the table after this one.
        row({std::to_string(own.unum), std::to_string(own.type), own.acknowledged ? "yes" : "no"});
    }
    if (M_r.M_own.empty()) {
        M_os << "<tr><td colspan=\"3\">none</td></tr>\n";
    }
    M_os << "</table>\n";
}

void MatchReportHtml::writeFinalTypeTable()
{
    const SideId own = M_r.M_side == RIGHT ? RIGHT : LEFT;
    tableStart("Types at the end", {"player", "own type", "opponent type"});
    for (int unum = 1; unum <= 11; ++unum) {
        // A negative type means that the opponent's type isn't known.
        const int theirs = M_r.typeOf(opponentSide(own), unum);
        row({std::to_string(unum), std::to_string(M_r.typeOf(own, unum)),
             theirs < 0 ? "unknown" : std::to_string(theirs)});
    }
    M_os << "</table>\n";
}

void MatchReportHtml::writeHeardTable()
{
    tableStart("Messages heard", {"player", "messages"});
    for (int unum = 1; unum <= 11; ++unum) {
        row({std::to_string(unum), std::to_string(M_r.M_heard[unum])});
    }
    // Slot 0 of M_heard isn't a uniform number: it holds the count shown as "others". Players use
    // their number as the index directly, so the array must reach 11.
    row({"others", std::to_string(M_r.M_heard[0])});
    M_os << "</table>\n";
}

void MatchReportHtml::writeOpponentTable()
{
    tableStart("Opponent type changes", {"player", "changed at cycle", "type", "known at cycle", "after (cycles)",
                                         "evidence"},
               "full");
    for (const MatchReport::OpponentChange& o : M_r.M_opponents) {
        // Without a known moment, the type is replaced by "never known", and the cells for the
        // moment and the delay stay empty, since a difference with a negative known_at would mean
        // nothing. A change at cycle 300 known at 345 shows 45. The evidence is written in both
        // cases.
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

// ---- timeline ----

void MatchReportHtml::writeTimelineSection()
{
    // Built once and used for both the drawing and the list, so each hover text has the same text
    // in the list below it, in the same order.
    const std::vector<Event> all = events();
    const std::string own = teamLabel(M_r.M_side == RIGHT ? RIGHT : LEFT);
    const std::string other = teamLabel(M_r.M_side == RIGHT ? LEFT : RIGHT);
    M_os << "<section id=\"timeline\">\n<h2>Timeline</h2>\n<figure>\n";
    // The series names here must equal the data-series values that writeTimelineMark() writes,
    // including the two it puts together from "own" or "opponent" and "-substitution".
    writeLegend(M_os, {{"play-on", PLAY_ON_COLOUR, "bar", "running play (play_on)"},
                       {"stopped", STOPPED_COLOUR, "bar", "other play modes"},
                       {"own-goal", OWN_COLOUR, "dot", "goal by " + own},
                       {"opponent-goal", OPPONENT_COLOUR, "dot", "goal by " + other},
                       {"own-substitution", OWN_COLOUR, "mark", "substitution, " + own},
                       {"opponent-substitution", OPPONENT_COLOUR, "mark", "substitution, " + other},
                       {"known", KNOWN_COLOUR, "dot", "an opponent's type became known"}});
    writeTimeline(all);
    M_os << "</figure>\n<h3>Events</h3>\n<ol class=\"events\">\n";
    writeEventList(all);
    M_os << "</ol>\n</section>\n";
}

void MatchReportHtml::writeTimeline(const std::vector<Event>& events)
{
    const std::string caption = "Timeline of cycles 0 to " + std::to_string(M_r.M_last_cycle)
        + (matchTime(0).empty() ? "" : ", match time 0:00 to " + matchTime(M_r.M_last_cycle));
    // Of the 900 units of width, 70 on the left hold the names of the label rows and 20 on the
    // right leave room for half of the last tick's label.
    const TimeScale x{70.0, 880.0, endCycle()};
    M_os << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart timeline\" viewBox=\"0 0 900 232\">\n<title>"
         << html(caption) << "</title>\n";
    // Drawn first, so that the grid lies behind the marks. The four rows named below are placed to
    // fit the fixed heights in writeTimelineMark(), each name just above its marks; moving a row
    // means changing both.
    writeTimeAxis(M_os, x, 184.0, 8.0, 10, 14);
    M_os << "<g font-size=\"14\">\n<text x=\"70\" y=\"18\">own substitutions</text>\n"
            "<text x=\"70\" y=\"64\">play modes and goals</text>\n"
            "<text x=\"70\" y=\"112\">opponent substitutions</text>\n"
            "<text x=\"70\" y=\"156\">opponent types known</text>\n</g>\n";
    for (const Event& e : events) {
        writeTimelineMark(e, x);
    }
    M_os << "</svg>\n<figcaption>" << html(caption) << "</figcaption>\n";
}

void MatchReportHtml::writeTimelineMark(const Event& e, const TimeScale& x)
{
    const bool own = e.side == M_r.M_side;
    const std::string title = "<title>" + html(e.text) + "</title>";
    switch (e.kind) {
    case EventKind::MODE:
        M_os << "<rect class=\"mode\" data-series=\"" << (e.play_on ? "play-on" : "stopped") << "\" x=\""
             << x(e.cycle) << "\" y=\"70\" width=\"" << std::max(1.0, x(e.until) - x(e.cycle))
             << "\" height=\"20\" fill=\"" << (e.play_on ? PLAY_ON_COLOUR : STOPPED_COLOUR) << "\">" << title
             << "</rect>\n";
        break;
    case EventKind::GOAL:
        M_os << "<circle class=\"goal\" data-series=\"" << (own ? "own-goal" : "opponent-goal") << "\" cx=\""
             << x(e.cycle) << "\" cy=\"80\" r=\"6\" stroke=\"#fff\" fill=\"" << (own ? OWN_COLOUR : OPPONENT_COLOUR)
             << "\">" << title << "</circle>\n";
        break;
    case EventKind::SUBSTITUTION:
        // Own substitutions stand above the play mode bar, at 24 to 46, and the opponent's below
        // it, at 118 to 140, so the two can't hide each other even in the same cycle.
        M_os << "<line class=\"substitution\" data-series=\"" << (own ? "own" : "opponent") << "-substitution\" x1=\""
             << x(e.cycle) << "\" y1=\"" << (own ? 24 : 118) << "\" x2=\"" << x(e.cycle) << "\" y2=\""
             << (own ? 46 : 140) << "\" stroke=\"" << (own ? OWN_COLOUR : OPPONENT_COLOUR)
             << "\" stroke-width=\"2\">" << title << "</line>\n";
        break;
    case EventKind::KNOWN:
        M_os << "<circle class=\"known\" data-series=\"known\" cx=\"" << x(e.cycle) << "\" cy=\"168\" r=\"4\" fill=\""
             << KNOWN_COLOUR << "\">" << title << "</circle>\n";
        break;
    }
}

void MatchReportHtml::writeEventList(const std::vector<Event>& events)
{
    for (const Event& e : events) {
        M_os << "<li>" << html(e.text) << "</li>\n";
    }
}

// ---- stamina ----

void MatchReportHtml::writeStaminaSection()
{
    const ServerParam& sp = ServerParam::instance();
    M_os << "<section id=\"stamina\">\n<h2>Own players' estimated stamina and recovery</h2>\n";
    // The scale ends come from the server's parameters, the same ones that writeStaminaChart()
    // scales the lines by.
    writeLegend(M_os, {{"stamina", OWN_COLOUR, "line", "stamina (left scale, 0 to stamina_max " + number(sp.staminaMax())
                                                           + ")"},
                       {"recovery", RECOVERY_COLOUR, "line",
                        "recovery (right scale, recover_min " + number(sp.recoverMin()) + " to 1)"},
                       {"substituted", OPPONENT_COLOUR, "mark", "that player substituted"}});
    M_os << "<div class=\"charts\">\n";
    for (int unum = 1; unum <= 11; ++unum) {
        writeStaminaChart(unum);
    }
    M_os << "</div>\n</section>\n";
}

void MatchReportHtml::writeStaminaChart(int unum)
{
    const ServerParam& sp = ServerParam::instance();
    // Kept at 1 or more, because each sample is divided by it and the parameter could be zero when
    // it isn't set.
    const double stamina_max = std::max(1.0, sp.staminaMax());
    const double recover_min = sp.recoverMin();
    const double top = 10.0;
    const double bottom = 130.0;
    const TimeScale x{44.0, 296.0, endCycle()};
    // SVG counts y downwards, so a share of 1 maps to top and 0 to bottom. Stamina 4000 of 8000 is
    // a share of 0.5 and lands at 130 - 120 × 0.5 = 70. Shares outside 0 to 1 are clamped, which
    // keeps the line inside the frame.
    const auto y = [&](double share) { return bottom - (bottom - top) * std::min(1.0, std::max(0.0, share)); };
    std::ostringstream stamina;
    std::ostringstream recovery;
    for (const MatchReport::FatigueSample& f : M_r.M_fatigue) {
        // One pass gathers both lines, with points in the recorded order, so M_fatigue must be in
        // order of time for each player or the line would double back. A player without samples
        // gets two empty lines, which draw nothing, and the caption says "no estimate".
        if (f.unum == unum) {
            stamina << x(f.cycle) << ',' << y(f.stamina / stamina_max) << ' ';
            // Recovery is measured from recover_min, not from zero, to use the full height: with a
            // minimum of 0.5, a recovery of 0.75 is a share of 0.5. The small floor avoids a
            // division by zero when recover_min is 1.
            recovery << x(f.cycle) << ',' << y((f.recovery - recover_min) / std::max(1e-9, 1.0 - recover_min)) << ' ';
        }
    }
    M_os << "<figure>\n<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart stamina\" viewBox=\"0 0 340 164\">\n";
    // The scales come first because their background rectangle would cover the lines. Stamina is
    // written after recovery, so it lies on top where the two meet.
    writeStaminaScales(x, top, bottom);
    M_os << "<polyline class=\"recovery\" data-series=\"recovery\" fill=\"none\" stroke=\"" << RECOVERY_COLOUR
         << "\" stroke-width=\"1\" points=\"" << recovery.str() << "\"/>\n"
         << "<polyline class=\"stamina-line\" data-series=\"stamina\" fill=\"none\" stroke=\"" << OWN_COLOUR
         << "\" stroke-width=\"1.2\" points=\"" << stamina.str() << "\"/>\n";
    for (const MatchReport::Substitution& s : M_r.M_substitutions) {
        // Changes at cycle 0 or before aren't marked; they would sit on the left edge of the
        // frame. staminaCaption() uses the same condition, so every marker drawn here also appears
        // as text; keep the two alike.
        if (s.side == M_r.M_side && s.unum == unum && s.cycle > 0) {
            M_os << "<line class=\"substitution\" data-series=\"substituted\" x1=\"" << x(s.cycle) << "\" y1=\"" << top
                 << "\" x2=\"" << x(s.cycle) << "\" y2=\"" << bottom << "\" stroke=\"" << OPPONENT_COLOUR
                 << "\" stroke-width=\"1.5\"><title>" << html(cycleAndTime(s.cycle)) << ": substitution of own player "
                 << unum << "</title></line>\n";
        }
    }
    M_os << "</svg>\n<figcaption>" << html(staminaCaption(unum)) << "</figcaption>\n</figure>\n";
}

// The frame, the stamina scale on the left, the recovery scale on the right
// (both over the full height) and the time axis below.
void MatchReportHtml::writeStaminaScales(const TimeScale& x, double top, double bottom)
{
    const ServerParam& sp = ServerParam::instance();
    const double recover_min = sp.recoverMin();
    M_os << "<rect x=\"" << x.left << "\" y=\"" << top << "\" width=\"" << x.right - x.left << "\" height=\""
         << bottom - top << "\" fill=\"#f7f7f7\"/>\n";
    // At most 5 intervals here against 10 on the timeline, as the chart is only 252 units wide and
    // the labels would run into each other.
    writeTimeAxis(M_os, x, bottom, top, 5, 10);
    M_os << "<g class=\"scale\" font-size=\"10\">\n";
    // The two scales share these three lines, since both use the full height. With stamina_max
    // 8000 and recover_min 0.5, the labels from bottom to top are 0 and 0.5, 4000 and 0.75, 8000
    // and 1.
    for (const double share : {0.0, 0.5, 1.0}) {
        const double y = bottom - (bottom - top) * share;
        M_os << "<line x1=\"" << x.left << "\" y1=\"" << y << "\" x2=\"" << x.right << "\" y2=\"" << y << "\" stroke=\""
             << GRID_COLOUR << "\"/>\n<text class=\"tick-stamina\" x=\"" << x.left - 3 << "\" y=\"" << y + 3
             << "\" text-anchor=\"end\">" << number(sp.staminaMax() * share) << "</text>\n<text class=\"tick-recovery\" x=\""
             << x.right + 3 << "\" y=\"" << y + 3 << "\">" << number(recover_min + (1.0 - recover_min) * share)
             << "</text>\n";
    }
    const double middle = (top + bottom) / 2;
    M_os << "<text transform=\"translate(9 " << middle << ") rotate(-90)\" text-anchor=\"middle\">stamina</text>\n"
         << "<text transform=\"translate(334 " << middle << ") rotate(90)\" text-anchor=\"middle\">recovery</text>\n"
         << "</g>\n";
}

// Player, type, lowest stamina and substitutions, as text.
std::string MatchReportHtml::staminaCaption(int unum) const
{
    std::string caption = "Player " + std::to_string(unum) + ", type " + std::to_string(M_r.typeOf(M_r.M_side, unum));
    const MatchReport::FatigueSample* lowest = nullptr;
    for (const MatchReport::FatigueSample& f : M_r.M_fatigue) {
        // The strict comparison keeps the earliest sample when the lowest value occurs more than
        // once. The pointer refers into the report's own list, which isn't changed while the page
        // is written.
        if (f.unum == unum && (!lowest || f.stamina < lowest->stamina)) {
            lowest = &f;
        }
    }
    caption += lowest ? "; lowest stamina " + number(std::round(lowest->stamina)) + " at " + cycleAndTime(lowest->cycle)
                      : "; no estimate";
    for (const MatchReport::Substitution& s : M_r.M_substitutions) {
        if (s.side == M_r.M_side && s.unum == unum && s.cycle > 0) {
            caption += "; " + cycleAndTime(s.cycle) + ": substitution of own player " + std::to_string(unum);
        }
    }
    return caption;
}

// ---- where the players were ----

void MatchReportHtml::writeFieldSection(SideId side)
{
    // A cell is 2 × half / bins metres wide; the factor 20 and the division by 10 after rounding
    // keep one decimal. A half-length of 60 over 48 bins would give 25 / 10 = 2.5 m.
    const std::string cells = number(std::round(20.0 * MatchReport::AREA_HALF_X / MatchReport::BINS_X) / 10.0)
        + " m × " + number(std::round(20.0 * MatchReport::AREA_HALF_Y / MatchReport::BINS_Y) / 10.0) + " m";
    M_os << "<section id=\"field-" << MatchReport::sideLetter(side) << "\">\n<h2>Where each player was: "
         << html(teamLabel(side)) << (side == M_r.M_side ? ", own team" : ", opponents") << "</h2>\n<p>The pitch is 105 m × 68 m, the left goal on the left; each cell is "
         << cells << ". A cell is the brighter the more views showed the player in it.</p>\n";
    // The gradient runs from the faintest to the full yellow over the pitch's green, and so
    // repeats the opacity range and colours of writeField(). Changing them in one place only would
    // make the legend wrong.
    writeLegend(M_os, {{"bin", "linear-gradient(to right, rgba(255,238,0,0.15), #fe0), #2a7", "scale",
                        "fewest to most views of that player in one cell (the most in each caption)"}});
    M_os << "<div class=\"fields\">\n";
    for (int unum = 1; unum <= 11; ++unum) {
        writeField(side, unum);
    }
    M_os << "</div>\n</section>\n";
}

void MatchReportHtml::writeField(SideId side, int unum)
{
    const double fx = MatchReport::AREA_HALF_X;
    const double fy = MatchReport::AREA_HALF_Y;
    const double cell_x = 2.0 * fx / MatchReport::BINS_X;
    const double cell_y = 2.0 * fy / MatchReport::BINS_Y;
    // The grids of both teams lie in one array, 11 per team, with players counted from 0 inside
    // it: team index 1 and player 7 give 1 × 11 + 7 - 1 = 17. Uniform numbers outside 1 to 11
    // would reach another player's grid or leave the array.
    const MatchReport::Bins& bins = M_r.M_bins[MatchReport::teamIndex(side) * 11 + unum - 1];
    const std::uint32_t most = *std::max_element(bins.begin(), bins.end());
    unsigned long views = 0;
    // The viewBox is in metres with the origin at the centre of the pitch, so cells and pitch
    // lines use field coordinates without conversion. The area reaches from -fx to fx and from -fy
    // to fy.
    M_os << "<figure>\n<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart field\" viewBox=\"" << -fx << ' '
         << -fy << ' ' << 2 * fx << ' ' << 2 * fy << "\">\n<rect x=\"" << -fx << "\" y=\"" << -fy << "\" width=\""
         << 2 * fx << "\" height=\"" << 2 * fy << "\" fill=\"#2a7\"/>\n";
    for (int by = 0; by < MatchReport::BINS_Y; ++by) {
        for (int bx = 0; bx < MatchReport::BINS_X; ++bx) {
            // Cells are stored row by row, with by = 0 at the top of the picture and bx = 0 at the
            // left.
            const std::uint32_t n = bins[by * MatchReport::BINS_X + bx];
            views += n;
            // Cells without views are left out, which keeps the page smaller and shows the plain
            // pitch. It also protects the division below: when most is 0, every cell is 0 and none
            // is drawn.
            if (n > 0) {
                M_os << "<rect class=\"bin\" data-series=\"bin\" x=\"" << -fx + bx * cell_x << "\" y=\""
                     << -fy + by * cell_y << "\" width=\"" << cell_x << "\" height=\"" << cell_y
                     << "\" fill=\"#fe0\" fill-opacity=\"" << 0.15 + 0.85 * n / static_cast<double>(most) << "\"/>\n";
            }
        }
    }
    // Written after the cells, so that the outline and the halfway line stay visible on top of
    // them.
    M_os << "<rect x=\"-52.5\" y=\"-34\" width=\"105\" height=\"68\" fill=\"none\" stroke=\"#fff\" stroke-width=\"0.5\"/>\n"
         << "<line x1=\"0\" y1=\"-34\" x2=\"0\" y2=\"34\" stroke=\"#fff\" stroke-width=\"0.5\"/>\n"
         << "</svg>\n<figcaption>" << MatchReport::sideLetter(side) << ' ' << unum << ", type "
         << M_r.typeOf(side, unum) << "; brightest cell: " << most << " of " << views << " views</figcaption>\n</figure>\n";
}

// ---- player types ----

void MatchReportHtml::writePlayerTypeSection()
{
    const SideId own = M_r.M_side == RIGHT ? RIGHT : LEFT;
    M_os << "<section id=\"types\">\n<h2>Player types</h2>\n<div class=\"wide\">\n";
    tableStart("Player types and who had them at the end",
               {"id", "own players", "opponents", "speed max (m/cycle)", "decay", "inertia moment", "dash power rate",
                "kickable margin (m)", "kick rand (m)", "extra stamina", "effort max", "effort min"},
               "types", "nttnnnnnnnnn");
    // Every type in the set gets a row, with empty player cells when nobody had it at the end.
    for (const auto& entry : PlayerTypeSet::instance().playerTypeMap()) {
        const PlayerType& t = entry.second;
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
    std::string players;
    for (int unum = 1; unum <= 11; ++unum) {
        // An opponent whose type is unknown has a negative type here and so matches no id of zero
        // or above. If nobody has the type, the result is empty.
        if (M_r.typeOf(side, unum) == type) {
            players += (players.empty() ? "" : " ") + std::to_string(unum);
        }
    }
    return players;
}

}  // namespace pelk
