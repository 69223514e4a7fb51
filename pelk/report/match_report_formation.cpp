// report.html: the opponents' formations, each drawn once on a field: every
// player's home spot with his number, coloured by role, his lines joined,
// and an arrow for how far he follows the ball.

#include "pelk/report/match_report_html.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pelk {

namespace {

// Draws the recognised formations of M_r as SVG fields in metres, with the same texts below as a
// list. writeFormationSection walks the stored formations in order, joins neighbours that
// sameShape calls equal into a run, and has writeFormation draw the last of the run with the cycle
// of its first. Players not marked as estimated are left out of lines, spots and list alike. The
// role colours feed both the legend and roleColour.
const char* const GOALIE_COLOUR = "#555";
const char* const DEFENDER_COLOUR = "#06c";
const char* const MIDFIELDER_COLOUR = "#e90";
const char* const FORWARD_COLOUR = "#c30";
// The ball's move the arrows show: this many metres along the length and across.
const double BALL_MOVE = 15.0;

// The switch names every case and has no default; NONE, and a value outside the enum, reach the
// grey after it.
const char* roleColour(FormationRole role)
{
    switch (role) {
    case FormationRole::GOALIE:
        return GOALIE_COLOUR;
    case FormationRole::DEFENDER:
        return DEFENDER_COLOUR;
    case FormationRole::MIDFIELDER:
        return MIDFIELDER_COLOUR;
    case FormationRole::FORWARD:
        return FORWARD_COLOUR;
    case FormationRole::NONE:
        break;
    }
    return "#999";
}

// Compares the lines text and, slot by slot, role and estimated flag. Home spots, follow factors
// and cycles are ignored, so a team that merely drifts doesn't start a new drawing. Both
// formations must list their players in the same order.
bool sameShape(const Formation& a, const Formation& b)
{
    if (a.lines != b.lines) {
        return false;
    }
    for (int i = 0; i < 11; ++i) {
        if (a.players[i].role != b.players[i].role || a.players[i].estimated != b.players[i].estimated) {
            return false;
        }
    }
    return true;
}

}  // namespace

void MatchReportHtml::writeFormationSection()
{
    M_os << "<section id=\"formation\">\n<h2>Opponents' formation</h2>\n";
    const std::vector<Formation>& all = M_r.M_formations;
    // This branch closes its own section, as it leaves before the closing tags at the end.
    if (all.empty()) {
        M_os << "<p>No formation was recognised: too few opponents were seen in running play for long enough, "
                "or they kept to no shape.</p>\n</section>\n";
        return;
    }
    M_os << "<p>Where each opponent stands when the ball is on the centre spot (his home spot), in the server's "
            "field coordinates, the left goal on the left. Each shape is drawn as it stood last, before the next "
            "one was recognised.</p>\n";
    writeLegend(M_os, {{"goalie", GOALIE_COLOUR, "dot", "goalie"},
                       {"defender", DEFENDER_COLOUR, "dot", "defender"},
                       {"midfielder", MIDFIELDER_COLOUR, "dot", "midfielder"},
                       {"forward", FORWARD_COLOUR, "dot", "forward"},
                       {"line", "#fff", "line", "the players of one role, joined across the field"},
                       {"follow", "#222", "line",
                        "where he goes when the ball moves " + number(BALL_MOVE) + " m along the length and "
                            + number(BALL_MOVE) + " m across"}});
    M_os << "<div class=\"fields\">\n";
    std::size_t first = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // i is the last of a run when nothing follows or the next shape differs; the size test
        // comes first, so all[i + 1] exists when read. For shapes A, A, B, A the drawings are the
        // second (from the first one's cycle), the third and the fourth: a shape that returns
        // after another is drawn again.
        if (i + 1 == all.size() || !sameShape(all[i], all[i + 1])) {
            writeFormation(all[i], all[first].cycle);
            first = i + 1;
        }
    }
    M_os << "</div>\n</section>\n";
}

void MatchReportHtml::writeFormation(const Formation& formation, long from)
{
    // The pitch of 105 by 68 m with 5 m around it, hence -57.5, -39, 115 and 78.
    M_os << "<figure>\n<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart field formation\" viewBox=\"-57.5 -39 "
            "115 78\">\n<rect x=\"-57.5\" y=\"-39\" width=\"115\" height=\"78\" fill=\"#2a7\"/>\n"
         << "<rect x=\"-52.5\" y=\"-34\" width=\"105\" height=\"68\" fill=\"none\" stroke=\"#fff\" stroke-width=\"0.5\"/>\n"
         << "<line x1=\"0\" y1=\"-34\" x2=\"0\" y2=\"34\" stroke=\"#fff\" stroke-width=\"0.5\"/>\n";
    // The lines: the players of each role, joined across the field.
    for (const FormationRole role : {FormationRole::DEFENDER, FormationRole::MIDFIELDER, FormationRole::FORWARD}) {
        std::vector<Vector2D> spots;
        for (const Formation::Role& r : formation.players) {
            if (r.estimated && r.role == role) {
                spots.push_back(r.home);
            }
        }
        // From one touch line to the other; in the order of the players the line would zigzag
        // across the field.
        std::sort(spots.begin(), spots.end(), [](const Vector2D& a, const Vector2D& b) { return a.y < b.y; });
        // A lone player has no one to be joined to. The goalie's role isn't in the loop at all.
        if (spots.size() > 1) {
            M_os << "<polyline class=\"line\" data-series=\"line\" fill=\"none\" stroke=\"#fff\" stroke-width=\"0.4\" "
                    "stroke-dasharray=\"1 1\" points=\"";
            for (const Vector2D& p : spots) {
                M_os << number(p.x) << ',' << number(p.y) << ' ';
            }
            M_os << "\"/>\n";
        }
    }
    for (const Formation::Role& r : formation.players) {
        if (!r.estimated) {
            continue;
        }
        // follow is the share of the ball's move the player makes, taken separately for length and
        // width. From home (-10, 5) with follow (0.4, 0.2), a move of 15 m each way leads to (-4,
        // 8).
        const Vector2D to(r.home.x + r.follow.x * BALL_MOVE, r.home.y + r.follow.y * BALL_MOVE);
        // The line comes before the circle and the number last, so the spot hides the line's start
        // and the number stays readable. Adding 0.8 to y lowers the baseline to bring the digits
        // near the circle's middle. The texts round home to 0.1 m and follow to 0.01, while the
        // drawing uses the values to six digits.
        M_os << "<line class=\"follow\" data-series=\"follow\" x1=\"" << number(r.home.x) << "\" y1=\""
             << number(r.home.y) << "\" x2=\"" << number(to.x) << "\" y2=\"" << number(to.y)
             << "\" stroke=\"#222\" stroke-width=\"0.4\"/>\n<circle class=\"home\" data-series=\""
             << formationRoleName(r.role) << "\" cx=\"" << number(r.home.x) << "\" cy=\"" << number(r.home.y)
             << "\" r=\"1.8\" fill=\"" << roleColour(r.role) << "\" stroke=\"#fff\" stroke-width=\"0.3\"><title>"
             << r.unum << ' ' << formationRoleName(r.role) << ": home (" << number(std::round(r.home.x * 10) / 10)
             << ", " << number(std::round(r.home.y * 10) / 10) << "), follows the ball by ("
             << number(std::round(r.follow.x * 100) / 100) << ", " << number(std::round(r.follow.y * 100) / 100)
             << ")</title></circle>\n<text x=\"" << number(r.home.x) << "\" y=\"" << number(r.home.y + 0.8)
             << "\" font-size=\"2.2\" text-anchor=\"middle\" fill=\"#fff\">" << r.unum << "</text>\n";
    }
    // from is the cycle of the run's first formation, formation.cycle that of the one drawn; for a
    // run of one they are the same.
    M_os << "</svg>\n<figcaption>" << escape(formation.lines) << " from " << escape(cycleAndTime(from)) << " (last seen "
         << escape(cycleAndTime(formation.cycle)) << ")</figcaption>\n</figure>\n";
    // Every hover text as text too.
    M_os << "<ul class=\"homes\">\n";
    // Same order, wording and rounding as the titles above; a change to one text belongs in the
    // other too.
    for (const Formation::Role& r : formation.players) {
        if (r.estimated) {
            M_os << "<li>" << r.unum << ' ' << formationRoleName(r.role) << ": home ("
                 << number(std::round(r.home.x * 10) / 10) << ", " << number(std::round(r.home.y * 10) / 10)
                 << "), follows the ball by (" << number(std::round(r.follow.x * 100) / 100) << ", "
                 << number(std::round(r.follow.y * 100) / 100) << ")</li>\n";
        }
    }
    M_os << "</ul>\n";
}

}  // namespace pelk
