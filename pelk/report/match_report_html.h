#ifndef PELK_REPORT_MATCH_REPORT_HTML_H
#define PELK_REPORT_MATCH_REPORT_HTML_H

#include "pelk/report/match_report.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace pelk {

// Writes one MatchReport as a single self-contained page (inline CSS and
// SVG, nothing fetched): the summary as tables, the timeline with its axis,
// legend and every event as text, the own players' stamina charts, where
// each player was, and the server's player types. Text from outside (team
// names, play modes, evidence) is escaped. Every hover text (an SVG title) is
// also written as text on the page. Lives for one writeHtml(); private to
// the library: match_report_html.cpp writes the page and its tables,
// match_report_charts.cpp the charts.
// One entry of a chart's legend: the series it names (data-key, matching
// the data-series of the marks drawn), its colour, its shape (bar, line,
// dot, mark or scale) and its text.
struct LegendEntry {
    std::string series;
    std::string colour;
    const char* shape;
    std::string text;
};
void writeLegend(std::ostream& os, const std::vector<LegendEntry>& entries);

class MatchReportHtml {
public:
    MatchReportHtml(const MatchReport& report, std::ostream& os) : M_r(report), M_os(os) {}
    void write();

    // Where a time axis is drawn in an SVG: cycles 0 to end over left to right.
    struct TimeScale {
        double left;
        double right;
        long end;  // > 0

        double operator()(long cycle) const
        {
            return left + (right - left) * static_cast<double>(cycle) / static_cast<double>(end);
        }
    };

    // text with &, <, > and " as entities.
    static std::string escape(const std::string& text);
    // The shortest "%g" form.
    static std::string number(double value);
    // The match time of a cycle, cycle × simulator_step ms, as minutes:seconds
    // (with tenths when the cycle does not end on a whole second). Empty when
    // the step is unknown.
    static std::string matchTime(long cycle);
    // "cycle 300 (0:30)", or "cycle 300" when the step is unknown.
    static std::string cycleAndTime(long cycle);

private:
    enum class EventKind { MODE, GOAL, SUBSTITUTION, KNOWN };
    // One mark of the timeline; text is its hover text and its line in the
    // list of events.
    struct Event {
        long cycle;
        long until;  // the end of a play mode
        EventKind kind;
        SideId side;
        bool play_on;  // a play mode that is running play
        std::string text;
    };

    // The own side; LEFT while it is not known.
    SideId ownSide() const { return M_r.M_side == RIGHT ? RIGHT : LEFT; }
    std::string teamName(SideId side) const;
    std::string teamLabel(SideId side) const;  // "NAME (l)"
    long endCycle() const { return std::max<long>(M_r.M_last_cycle, 1); }
    int goalsOf(SideId side) const;
    std::vector<Event> events() const;
    void addModes(std::vector<Event>& events) const;
    void addGoals(std::vector<Event>& events) const;
    void addSubstitutions(std::vector<Event>& events) const;
    void addKnown(std::vector<Event>& events) const;

    // The page and its tables.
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
    void writePlayerTypeSection();
    std::string playersOfType(SideId side, int type) const;

    // The charts.
    void writeTimelineSection();
    void writeTimeline(const std::vector<Event>& events);
    void writeTimelineMark(const Event& event, const TimeScale& x);
    void writeEventList(const std::vector<Event>& events);
    // Both for the players of side's team.
    void writeStaminaSection(SideId side);
    void writeStaminaChart(SideId side, int unum);
    void writeStaminaLines(SideId side, int unum, const TimeScale& x, double top, double bottom);
    void writeStaminaScales(const TimeScale& x, double top, double bottom);
    std::string staminaCaption(SideId side, int unum) const;
    // The opponents' formations (match_report_formation.cpp).
    void writeFormationSection();
    void writeFormation(const Formation& formation, long from);
    void writeFieldSection(SideId side);
    void writeField(SideId side, int unum);
    // The cells where the player was; returns the views in the brightest one.
    std::uint32_t writeBins(const MatchReport::Bins& bins);

    const MatchReport& M_r;
    std::ostream& M_os;
    std::string M_align;  // of the table being written
};

}  // namespace pelk

#endif
