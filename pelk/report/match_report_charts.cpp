// report.html: the charts (timeline, stamina, where the players were),
// each with its scales and legend, in inline SVG.

#include "pelk/report/match_report_html.h"

#include "pelk/param/server_param.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <sstream>

namespace pelk {

namespace {

using TimeScale = MatchReportHtml::TimeScale;

// Writes the match record M_r as inline SVG to M_os: a timeline, a stamina chart per player and a
// map of views per player. The section methods write heading and legend, then call the chart
// writers. Output is streamed at once, so the order of the calls is the order on the page and,
// inside an SVG, the stacking order: what is written later covers what came before. The time
// charts share TimeScale and writeTimeAxis, so grid and marks agree. Legend entries and marks
// share these colours, and a legend's data-key equals its marks' data-series, so both sides must
// change together.
const char* const OWN_COLOUR = "#06c";
const char* const OPPONENT_COLOUR = "#c30";
const char* const PLAY_ON_COLOUR = "#6c6";
const char* const STOPPED_COLOUR = "#bbb";
const char* const KNOWN_COLOUR = "#739";
const char* const RECOVERY_COLOUR = "#888";
const char* const GRID_COLOUR = "#ddd";

// A round number of cycles (1, 2, 5 × a power of ten) giving at most
// max_intervals intervals up to end.
long roundCycles(long end, int max_intervals)
{
    // Factors and powers are tried in rising order, so the first that fits is the smallest. The
    // integer division counts whole intervals: for end 6000 and 10 intervals, 500 gives 12 and
    // 1000 gives 6, so 1000 is returned. An end of 0 returns 1, which keeps the step positive.
    // max_intervals must be at least 0 for the loop to end.
    for (long power = 1;; power *= 10) {
        for (const long factor : {1L, 2L, 5L}) {
            if (end / (factor * power) <= max_intervals) {
                return factor * power;
            }
        }
    }
}

// The ticks of a time axis from 0 to end: every round span of match time
// (1 s to 1 h, a whole number of cycles) that gives at most max_intervals
// intervals; a round number of cycles when the step is unknown or no span fits.
std::vector<long> timeTicks(long end, int max_intervals)
{
    // In rising order, so the loop below stops at the finest span that fits.
    static const long SPANS_MSEC[] = {1000,   2000,   5000,   10000,  15000,   30000,   60000,
                                      120000, 300000, 600000, 900000, 1800000, 3600000};
    const long step = ServerParam::instance().simulatorStep();
    long every = 0;
    for (const long span : SPANS_MSEC) {
        // A span that is no multiple of the step counts as 0 cycles and is passed over: with a
        // step of 300 ms, 1, 2, 5 and 10 s drop out and 15 s gives 50 cycles. The step is tested
        // first, so the remainder is never taken by zero.
        const long cycles = step > 0 && span % step == 0 ? span / step : 0;
        // With a step of 100 ms, end 6000 and 10 intervals, 30 s is 300 cycles and gives 20, too
        // many; 60 s is 600 cycles and gives 10, so the ticks fall at 0, 600 and so on to 6000. A
        // span longer than the axis is refused, since it would leave the tick at 0 alone.
        if (cycles >= 1 && cycles <= end && end / cycles <= max_intervals) {
            every = cycles;
            break;
        }
    }
    // The tick loop advances by every, so it must be positive from here on; roundCycles returns at
    // least 1.
    if (every == 0) {
        every = roundCycles(end, max_intervals);
    }
    std::vector<long> ticks;
    // The last tick meets end only if every divides it: with end 6500 and 600 cycles between
    // ticks, it stands at 6000.
    for (long cycle = 0; cycle <= end; cycle += every) {
        ticks.push_back(cycle);
    }
    return ticks;
}

// The ticks of a time axis along y, in cycles on a first row of labels and
// in match time on a second, each row named at the left of the axis.
void writeTimeAxis(std::ostream& os, const TimeScale& x, double y, double top, int max_intervals, int font)
{
    os << "<g class=\"axis\" font-size=\"" << font << "\">\n<line x1=\"" << x.left << "\" y1=\"" << y << "\" x2=\""
       << x.right << "\" y2=\"" << y << "\" stroke=\"#444\"/>\n";
    // The tick marks reach 4 below the axis and the first baseline lies one font size under them.
    // On the timeline (y 184, font 14) the rows stand at 202 and 218 in a height of 232, so a
    // larger font needs a taller viewBox.
    const double row1 = y + 4 + font;
    const double row2 = row1 + font + 2;
    // Without a positive step matchTime returns an empty string, so the second row and its name
    // are left out together.
    const bool timed = ServerParam::instance().simulatorStep() > 0;
    for (const long cycle : timeTicks(x.end, max_intervals)) {
        // The grid line runs from the axis up to top, the short mark down towards the labels. The
        // charts call this before they draw their data, so the grid stays underneath.
        os << "<line x1=\"" << x(cycle) << "\" y1=\"" << top << "\" x2=\"" << x(cycle) << "\" y2=\"" << y
           << "\" stroke=\"" << GRID_COLOUR << "\"/>\n<line x1=\"" << x(cycle) << "\" y1=\"" << y << "\" x2=\""
           << x(cycle) << "\" y2=\"" << y + 4 << "\" stroke=\"#444\"/>\n<text class=\"tick-cycle\" x=\"" << x(cycle)
           << "\" y=\"" << row1 << "\" text-anchor=\"middle\">" << cycle << "</text>\n";
        if (timed) {
            os << "<text class=\"tick-time\" x=\"" << x(cycle) << "\" y=\"" << row2 << "\" text-anchor=\"middle\">"
               << MatchReportHtml::matchTime(cycle) << "</text>\n";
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

}  // namespace

// Shape becomes a class beside "key", which the style sheet sizes as line, dot, mark or scale;
// "bar" has no rule of its own and keeps the basic size. Colour lands in a CSS background, so a
// gradient works as well as a plain colour. The text alone is escaped: shape, series and colour
// must already be fit for an attribute.
void writeLegend(std::ostream& os, const std::vector<LegendEntry>& entries)
{
    os << "<ul class=\"legend\">\n";
    for (const LegendEntry& e : entries) {
        os << "<li><span class=\"key " << e.shape << "\" data-key=\"" << e.series << "\" style=\"background: "
           << e.colour << "\"></span>" << MatchReportHtml::escape(e.text) << "</li>\n";
    }
    os << "</ul>\n";
}

// ---- timeline ----

void MatchReportHtml::writeTimelineSection()
{
    // Gathered once and handed to both the chart and the list, so they show the same events in the
    // same order.
    const std::vector<Event> all = events();
    const std::string own = teamLabel(ownSide());
    const std::string other = teamLabel(opponentSide(ownSide()));
    M_os << "<section id=\"timeline\">\n<h2>Timeline</h2>\n<figure>\n";
    // The labels carry team names as they are; writeLegend escapes them, and escaping here too
    // would show the entities on the page.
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
    // matchTime(0) is "0:00" when the step is known and empty otherwise, so it serves as the test
    // for whether times can be given at all.
    const std::string caption = "Timeline of cycles 0 to " + std::to_string(M_r.M_last_cycle)
        + (matchTime(0).empty() ? "" : ", match time 0:00 to " + matchTime(M_r.M_last_cycle));
    const TimeScale x{70.0, 880.0, endCycle()};
    M_os << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart timeline\" viewBox=\"0 0 900 232\">\n<title>"
         << escape(caption) << "</title>\n";
    writeTimeAxis(M_os, x, 184.0, 8.0, 10, 14);
    M_os << "<g font-size=\"14\">\n<text x=\"70\" y=\"18\">own substitutions</text>\n"
            "<text x=\"70\" y=\"64\">play modes and goals</text>\n"
            "<text x=\"70\" y=\"112\">opponent substitutions</text>\n"
            "<text x=\"70\" y=\"156\">opponent types known</text>\n</g>\n";
    // The play modes first: the marks of their cycles lie on top.
    for (const bool modes : {true, false}) {
        for (const Event& e : events) {
            // The comparison holds in exactly one of the two passes, so no event is drawn twice.
            if ((e.kind == EventKind::MODE) == modes) {
                writeTimelineMark(e, x);
            }
        }
    }
    M_os << "</svg>\n<figcaption>" << escape(caption) << "</figcaption>\n";
}

// The fixed y values are lanes under the headings of writeTimeline: own substitutions 24 to 46,
// modes 70 to 90, opponent substitutions 118 to 140, known types at 168. A lane can't move without
// its heading. The title goes inside the shape, where browsers show it as hover text. A new
// EventKind draws nothing until it has a case here.
void MatchReportHtml::writeTimelineMark(const Event& e, const TimeScale& x)
{
    const bool own = e.side == M_r.M_side;
    const std::string title = "<title>" + escape(e.text) + "</title>";
    switch (e.kind) {
    case EventKind::MODE:
        // At least one unit wide, so that a mode which ends in the cycle it began, or lasts a few
        // cycles of a long match, can still be seen.
        M_os << "<rect class=\"mode\" data-series=\"" << (e.play_on ? "play-on" : "stopped") << "\" x=\""
             << x(e.cycle) << "\" y=\"70\" width=\"" << std::max(1.0, x(e.until) - x(e.cycle))
             << "\" height=\"20\" fill=\"" << (e.play_on ? PLAY_ON_COLOUR : STOPPED_COLOUR) << "\">" << title
             << "</rect>\n";
        break;
    case EventKind::GOAL:
        // The centre at 80 is the middle of the mode bar, and the white rim sets the dot off from
        // it.
        M_os << "<circle class=\"goal\" data-series=\"" << (own ? "own-goal" : "opponent-goal") << "\" cx=\""
             << x(e.cycle) << "\" cy=\"80\" r=\"6\" stroke=\"#fff\" fill=\"" << (own ? OWN_COLOUR : OPPONENT_COLOUR)
             << "\">" << title << "</circle>\n";
        break;
    case EventKind::SUBSTITUTION:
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

// Repeats the hover texts as plain text, for print and for readers who can't point at a mark.
void MatchReportHtml::writeEventList(const std::vector<Event>& events)
{
    for (const Event& e : events) {
        M_os << "<li>" << escape(e.text) << "</li>\n";
    }
}

// ---- stamina ----

void MatchReportHtml::writeStaminaSection(SideId side)
{
    const ServerParam& sp = ServerParam::instance();
    const bool own = (side == M_r.M_side);
    // The two sections need different ids, since both stand on one page.
    M_os << "<section id=\"stamina" << (own ? "" : "-opponents") << "\">\n<h2>"
         << (own ? "Own players'" : "Opponents'") << " estimated stamina and recovery</h2>\n";
    if (!own) {
        M_os << "<p>From the views alone, with each opponent's type as the type inference knew it: the "
                "default type until a hidden change was resolved.</p>\n";
    }
    const char* colour = own ? OWN_COLOUR : OPPONENT_COLOUR;
    // The line has the team's own colour and a substitution the other team's, so that a mark
    // stands out from the line it crosses. writeStaminaChart makes the same choice.
    writeLegend(M_os, {{"stamina", colour, "line", "stamina (left scale, 0 to stamina_max " + number(sp.staminaMax())
                                                       + ")"},
                       {"recovery", RECOVERY_COLOUR, "line",
                        "recovery (right scale, recover_min " + number(sp.recoverMin()) + " to 1)"},
                       {"substituted", own ? OPPONENT_COLOUR : OWN_COLOUR, "mark", "that player substituted"}});
    M_os << "<div class=\"charts\">\n";
    for (int unum = 1; unum <= 11; ++unum) {
        writeStaminaChart(side, unum);
    }
    M_os << "</div>\n</section>\n";
}

void MatchReportHtml::writeStaminaChart(SideId side, int unum)
{
    const double top = 10.0;
    const double bottom = 130.0;
    // The plot is 252 by 120 units, with 44 free on both sides of the 340 wide viewBox for the two
    // scales. endCycle() gives all the time charts the same range, so they can be compared.
    const TimeScale x{44.0, 296.0, endCycle()};
    const char* whose = (side == M_r.M_side) ? "own" : "opponent";
    M_os << "<figure>\n<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart stamina\" viewBox=\"0 0 340 164\">\n";
    // Scales first, then the lines, then the substitutions, so that the filled frame covers
    // nothing.
    writeStaminaScales(x, top, bottom);
    writeStaminaLines(side, unum, x, top, bottom);
    for (const MatchReport::Substitution& s : M_r.M_substitutions) {
        // A substitution at cycle 0 gets no mark here, nor a mention in staminaCaption, though the
        // timeline and the substitution table do show it. Keep the two filters alike.
        if (s.side == side && s.unum == unum && s.cycle > 0) {
            M_os << "<line class=\"substitution\" data-series=\"substituted\" x1=\"" << x(s.cycle) << "\" y1=\"" << top
                 << "\" x2=\"" << x(s.cycle) << "\" y2=\"" << bottom << "\" stroke=\""
                 << (side == M_r.M_side ? OPPONENT_COLOUR : OWN_COLOUR)
                 << "\" stroke-width=\"1.5\"><title>" << escape(cycleAndTime(s.cycle)) << ": substitution of " << whose
                 << " player " << unum << "</title></line>\n";
        }
    }
    M_os << "</svg>\n<figcaption>" << escape(staminaCaption(side, unum)) << "</figcaption>\n</figure>\n";
}

// Stamina over 0..stamina_max and recovery over recover_min..1, each over
// the full height from bottom to top.
void MatchReportHtml::writeStaminaLines(SideId side, int unum, const TimeScale& x, double top, double bottom)
{
    const ServerParam& sp = ServerParam::instance();
    // Keeps the divisor at 1 or more, should stamina_max be zero.
    const double stamina_max = std::max(1.0, sp.staminaMax());
    const double recover_min = sp.recoverMin();
    // Maps a share to a height; y grows downwards in SVG, hence the subtraction. Shares outside 0
    // to 1 are held at the edge of the plot. With top 10 and bottom 130, 2000 of 8000 stamina is
    // 0.25 and lands at 100.
    const auto y = [&](double share) { return bottom - (bottom - top) * std::min(1.0, std::max(0.0, share)); };
    std::ostringstream stamina;
    std::ostringstream recovery;
    // One pass fills both point lists. The polylines join the points in stored order, so the
    // samples must come in order of cycle. A player without samples gets empty lists, which draw
    // nothing.
    for (const MatchReport::FatigueSample& f : M_r.fatigueOf(side)) {
        if (f.unum == unum) {
            stamina << x(f.cycle) << ',' << y(f.stamina / stamina_max) << ' ';
            // With recover_min 0.5, a recovery of 0.75 is share 0.5, half way up. The tiny lower
            // bound avoids a division by zero when recover_min is 1.
            recovery << x(f.cycle) << ',' << y((f.recovery - recover_min) / std::max(1e-9, 1.0 - recover_min)) << ' ';
        }
    }
    // Recovery goes first, so the stamina line lies on top where they cross.
    M_os << "<polyline class=\"recovery\" data-series=\"recovery\" fill=\"none\" stroke=\"" << RECOVERY_COLOUR
         << "\" stroke-width=\"1\" points=\"" << recovery.str() << "\"/>\n"
         << "<polyline class=\"stamina-line\" data-series=\"stamina\" fill=\"none\" stroke=\""
         << (side == M_r.M_side ? OWN_COLOUR : OPPONENT_COLOUR) << "\" stroke-width=\"1.2\" points=\"" << stamina.str()
         << "\"/>\n";
}

// The frame, the stamina scale on the left, the recovery scale on the right
// (both over the full height) and the time axis below.
void MatchReportHtml::writeStaminaScales(const TimeScale& x, double top, double bottom)
{
    const ServerParam& sp = ServerParam::instance();
    const double recover_min = sp.recoverMin();
    M_os << "<rect x=\"" << x.left << "\" y=\"" << top << "\" width=\"" << x.right - x.left << "\" height=\""
         << bottom - top << "\" fill=\"#f7f7f7\"/>\n";
    writeTimeAxis(M_os, x, bottom, top, 5, 10);
    M_os << "<g class=\"scale\" font-size=\"10\">\n";
    // One grid line serves both scales: with recover_min 0.5, the middle line reads half of
    // stamina_max on the left and 0.75 on the right. The mapping must stay that of
    // writeStaminaLines, or labels and lines part.
    for (const double share : {0.0, 0.5, 1.0}) {
        const double y = bottom - (bottom - top) * share;
        M_os << "<line x1=\"" << x.left << "\" y1=\"" << y << "\" x2=\"" << x.right << "\" y2=\"" << y << "\" stroke=\""
             << GRID_COLOUR << "\"/>\n<text class=\"tick-stamina\" x=\"" << x.left - 3 << "\" y=\"" << y + 3
             << "\" text-anchor=\"end\">" << number(sp.staminaMax() * share) << "</text>\n<text class=\"tick-recovery\" x=\""
             << x.right + 3 << "\" y=\"" << y + 3 << "\">" << number(recover_min + (1.0 - recover_min) * share)
             << "</text>\n";
    }
    const double middle = (top + bottom) / 2;
    // The positions 9 and 334 are tied to the 340 wide viewBox of writeStaminaChart and don't
    // follow x.
    M_os << "<text transform=\"translate(9 " << middle << ") rotate(-90)\" text-anchor=\"middle\">stamina</text>\n"
         << "<text transform=\"translate(334 " << middle << ") rotate(90)\" text-anchor=\"middle\">recovery</text>\n"
         << "</g>\n";
}

// Player, type, lowest stamina and substitutions, as text.
std::string MatchReportHtml::staminaCaption(SideId side, int unum) const
{
    const char* whose = (side == M_r.M_side) ? "own" : "opponent";
    std::string caption = "Player " + std::to_string(unum) + ", type " + std::to_string(M_r.typeOf(side, unum));
    // Points into the samples and is read after the loop, so fatigueOf must refer to storage that
    // outlasts it.
    const MatchReport::FatigueSample* lowest = nullptr;
    for (const MatchReport::FatigueSample& f : M_r.fatigueOf(side)) {
        // The strict comparison keeps the earliest of equal lows.
        if (f.unum == unum && (!lowest || f.stamina < lowest->stamina)) {
            lowest = &f;
        }
    }
    caption += lowest ? "; lowest stamina " + number(std::round(lowest->stamina)) + " at " + cycleAndTime(lowest->cycle)
                      : "; no estimate";
    for (const MatchReport::Substitution& s : M_r.M_substitutions) {
        if (s.side == side && s.unum == unum && s.cycle > 0) {
            caption += "; " + cycleAndTime(s.cycle) + ": substitution of " + whose + " player " + std::to_string(unum);
        }
    }
    return caption;
}

// ---- where the players were ----

void MatchReportHtml::writeFieldSection(SideId side)
{
    // Twice the half-size over the number of bins is the cell's size; the factor 20 and the
    // division by 10 round it to one decimal. A half-length of 60 m over 32 bins, for instance,
    // gives 37.5, rounded to 38, and so 3.8 m.
    const std::string cells = number(std::round(20.0 * MatchReport::AREA_HALF_X / MatchReport::BINS_X) / 10.0)
        + " m × " + number(std::round(20.0 * MatchReport::AREA_HALF_Y / MatchReport::BINS_Y) / 10.0) + " m";
    M_os << "<section id=\"field-" << MatchReport::sideLetter(side) << "\">\n<h2>Where each player was: "
         << escape(teamLabel(side)) << (side == M_r.M_side ? ", own team" : ", opponents") << "</h2>\n<p>The pitch is 105 m × 68 m, the left goal on the left; each cell is "
         << cells << ". A cell is the brighter the more views showed the player in it.</p>\n";
    // The key mimics the cells: its gradient starts at the opacity 0.15 that writeBins gives the
    // faintest cell and lies on the green of the pitch. Change them together.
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
    // Eleven entries per team, players counted from 1: player 3 of the team with index 1 has 1 *
    // 11 + 3 - 1 = 13.
    const MatchReport::Bins& bins = M_r.M_bins[MatchReport::teamIndex(side) * 11 + unum - 1];
    // The viewBox is in metres with the centre spot at 0, 0, so field coordinates need no
    // conversion. It spans the whole binned area, which includes ground outside the pitch lines.
    M_os << "<figure>\n<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart field\" viewBox=\"" << -fx << ' '
         << -fy << ' ' << 2 * fx << ' ' << 2 * fy << "\">\n<rect x=\"" << -fx << "\" y=\"" << -fy << "\" width=\""
         << 2 * fx << "\" height=\"" << 2 * fy << "\" fill=\"#2a7\"/>\n";
    // Called between the green ground and the white lines, so the cells cover the first and not
    // the second.
    const std::uint32_t most = writeBins(bins);
    const unsigned long views = std::accumulate(bins.begin(), bins.end(), 0UL);
    M_os << "<rect x=\"-52.5\" y=\"-34\" width=\"105\" height=\"68\" fill=\"none\" stroke=\"#fff\" stroke-width=\"0.5\"/>\n"
         << "<line x1=\"0\" y1=\"-34\" x2=\"0\" y2=\"34\" stroke=\"#fff\" stroke-width=\"0.5\"/>\n"
         << "</svg>\n<figcaption>" << MatchReport::sideLetter(side) << ' ' << unum << ", type "
         << M_r.typeOf(side, unum) << "; brightest cell: " << most << " of " << views << " views</figcaption>\n</figure>\n";
}

// Writes the cells and returns the highest count, which the caption needs as well.
std::uint32_t MatchReportHtml::writeBins(const MatchReport::Bins& bins)
{
    const double cell_x = 2.0 * MatchReport::AREA_HALF_X / MatchReport::BINS_X;
    const double cell_y = 2.0 * MatchReport::AREA_HALF_Y / MatchReport::BINS_Y;
    // All zero is fine: the division by most below is reached only for a cell with n above 0, and
    // then most is above 0 too. The bins must not be empty, as the result of max_element is read
    // at once.
    const std::uint32_t most = *std::max_element(bins.begin(), bins.end());
    for (int by = 0; by < MatchReport::BINS_Y; ++by) {
        for (int bx = 0; bx < MatchReport::BINS_X; ++bx) {
            // Rows of BINS_X cells, the smallest y first; whoever fills the bins must use the same
            // layout.
            const std::uint32_t n = bins[by * MatchReport::BINS_X + bx];
            if (n > 0) {
                M_os << "<rect class=\"bin\" data-series=\"bin\" x=\"" << -MatchReport::AREA_HALF_X + bx * cell_x
                     << "\" y=\"" << -MatchReport::AREA_HALF_Y + by * cell_y << "\" width=\"" << cell_x << "\" height=\""
                     << cell_y << "\" fill=\"#fe0\" fill-opacity=\"" << 0.15 + 0.85 * n / static_cast<double>(most)
                     << "\"/>\n";
            }
        }
    }
    return most;
}

}  // namespace pelk
