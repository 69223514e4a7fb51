/*
 * Gathers the facts of a match and writes them as a text summary, a JSON file and an HTML page
 * with inline SVG charts. Event methods append to lists as things happen, while observe() takes
 * each view: it counts positions into bins, samples fatigue and types now and then, and closes
 * opponent changes whose type has become known. The printing and writing methods are const and
 * read these lists, so they show what was gathered up to the call. Per-player arrays for both
 * teams hold the left team first, then the right.
 */
#include "pelk/coach/match_report.h"

#include "pelk/coach/global_world_model.h"
#include "pelk/common/directories.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace pelk {

namespace {

constexpr double FIELD_X = 57.5;  // half the pitch length with its margin
// Both halves include a margin of 5 around the pitch, whose lines writeField() draws at 52.5 and
// 34.
constexpr double FIELD_Y = 39.0;

const char* sideLetter(SideId side) { return side == LEFT ? "l" : side == RIGHT ? "r" : "n"; }

// A side other than LEFT lands on index 1, so a neutral side has to be filtered out before it is
// used for counting.
int teamIndex(SideId side) { return side == LEFT ? 0 : 1; }

// Returns the text with its surrounding quotes. Bytes from 0x80 up pass unchanged, so UTF-8 names
// survive; reading them as unsigned keeps them from looking like control characters.
std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Fit for element text and double-quoted attributes; a single quote is not escaped.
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

}  // namespace

// Until observe() takes the first sample, the charts show type 0 for everyone.
MatchReport::MatchReport() { M_types.fill(0); }

void MatchReport::setTeam(const std::string& name, SideId side)
{
    M_team = name;
    M_side = side;
}

// Keeps one entry per player. Asking again replaces the type and drops the earlier
// acknowledgement, which belonged to the old request.
void MatchReport::ownTypeAsked(int unum, int type)
{
    for (OwnType& own : M_own) {
        if (own.unum == unum) {
            own.type = type;
            own.acknowledged = false;
            return;
        }
    }
    M_own.push_back({unum, type, false});
}

void MatchReport::ownTypeAcknowledged(int unum, int type)
{
    for (OwnType& own : M_own) {
        // Both must match: if player 4 was asked for type 5 and then 7, a late acknowledgement of
        // 5 leaves the entry open.
        if (own.unum == unum && own.type == type) {
            own.acknowledged = true;
        }
    }
}

void MatchReport::substitution(SideId side, int unum, long cycle)
{
    // The number later selects a player's chart, so others are dropped.
    if (unum < 1 || unum > 11) {
        return;
    }
    M_substitutions.push_back({side, unum, cycle});
}

void MatchReport::opponentChanged(int unum, long cycle)
{
    if (unum < 1 || unum > 11) {
        return;
    }
    OpponentChange change;
    change.unum = unum;
    change.changed_at = cycle;
    // Added rather than replaced: an opponent changed twice has two entries in the report.
    M_opponents.push_back(change);
    // Makes observe() look for this player's type in the coming views.
    M_waiting[unum - 1] = true;
}

void MatchReport::opponentKnown(int unum, int type, long cycle, const std::string& evidence)
{
    // The latest change of that opponent still open.
    for (auto it = M_opponents.rbegin(); it != M_opponents.rend(); ++it) {
        // The search ends at the newest change of this player, whether open or not. A type already
        // recorded is not overwritten, and an older change that was never resolved stays unknown.
        if (it->unum == unum) {
            if (it->type == -1) {
                it->type = type;
                it->known_at = cycle;
                it->evidence = evidence;
                M_waiting[unum - 1] = false;
            }
            return;
        }
    }
}

void MatchReport::playMode(const std::string& mode, long cycle)
{
    // A mode repeated in a row adds nothing, so each entry starts a span that lasts until the next
    // entry; writeTimeline() draws its bars from that.
    if (M_modes.empty() || M_modes.back().mode != mode) {
        M_modes.push_back({mode, cycle});
    }
    M_last_cycle = std::max(M_last_cycle, cycle);
}

void MatchReport::goal(SideId side, long cycle) { M_goals.push_back({side, cycle}); }

// Slot 0 collects messages from senders outside 1 to 11. The JSON lists them as "other"; the
// summary leaves them out.
void MatchReport::heard(int unum) { ++M_heard[(unum >= 1 && unum <= 11) ? unum : 0]; }

// Meant for repeated calls with the world as it stands; the side is taken anew each time.
void MatchReport::observe(const GlobalWorldModel& world)
{
    M_last_cycle = std::max(M_last_cycle, world.time().cycle);
    M_side = world.ourSide();
    for (const SeenPlayer& p : world.players()) {
        if (p.unum < 1 || p.unum > 11 || (p.side != LEFT && p.side != RIGHT)) {
            continue;
        }
        // Left players 1 to 11 use 0 to 10, right players 11 to 21.
        const int index = teamIndex(p.side) * 11 + p.unum - 1;
        // Maps -57.5..57.5 onto 0..BINS_X: the centre spot falls at half of BINS_X.
        const double fx = (p.pos.x + FIELD_X) / (2.0 * FIELD_X) * BINS_X;
        const double fy = (p.pos.y + FIELD_Y) / (2.0 * FIELD_Y) * BINS_Y;
        // Tested before the cast, which truncates towards zero and would put -0.5 into bin 0. The
        // upper bound is exclusive, and a NaN position fails the test as well.
        if (fx >= 0.0 && fx < BINS_X && fy >= 0.0 && fy < BINS_Y) {
            // Stored row by row; writeField() reads with the same formula.
            ++M_bins[index][static_cast<int>(fy) * BINS_X + static_cast<int>(fx)];
        }
    }

    const GameTime& now = world.time();
    // Samples are taken while the clock runs, on multiples of FATIGUE_EVERY. Comparing with the
    // last sample keeps a repeated view of one cycle from adding a second set.
    if (now.stopped == 0 && now.cycle % FATIGUE_EVERY == 0
        && (M_fatigue.empty() || M_fatigue.back().cycle != now.cycle)) {
        // The types change only at stoppages: taking them every few cycles is enough.
        for (const SideId side : {LEFT, RIGHT}) {
            for (int unum = 1; unum <= 11; ++unum) {
                M_types[teamIndex(side) * 11 + unum - 1] = world.playerTypeId(side, unum);
            }
        }
        for (int unum = 1; unum <= 11; ++unum) {
            const FatigueModel::State& f = world.fatigue().player(unum);
            // A player not seen yet has no estimate worth drawing, so he gets no sample.
            if (f.known) {
                M_fatigue.push_back({now.cycle, unum, f.stamina, f.recovery, f.capacity});
            }
        }
    }

    const SideId their = (world.ourSide() == LEFT ? RIGHT : LEFT);
    for (int unum = 1; unum <= 11; ++unum) {
        if (!M_waiting[unum - 1]) {
            continue;
        }
        const int type = world.playerTypeId(their, unum);
        // Not settled yet: the player stays waiting and is tried again at the next call.
        if (type == -1) {
            continue;
        }
        // The wording for the classic inference; the motion inference replaces it with the
        // evidence it recorded.
        std::string evidence = "kick reach or decay after a turn";
        if (world.typeInference() == GlobalWorldModel::TypeInference::MOTION) {
            evidence = MotionTypeAnalyzer::evidenceNames(world.motionTypeAnalyzer().opponents()[unum - 1].settled_by);
        }
        // A known type without named evidence is put down as the goalie's. The call also clears
        // the waiting flag, so the recorded cycle is the first at which the type was seen to be
        // known.
        opponentKnown(unum, type, world.time().cycle, evidence.empty() ? "goalie" : evidence);
    }
}

// The type at the latest sample, which can lag behind the world by some cycles.
int MatchReport::typeOf(SideId side, int unum) const { return M_types[teamIndex(side) * 11 + unum - 1]; }

// Plain text, one fact group per line under the same head. writeHtml() reuses it inside a pre
// element, so the line breaks count.
void MatchReport::printSummary(std::ostream& os) const
{
    const std::string head = M_team + " coach: report: ";
    int acknowledged = 0;
    std::string own;
    for (const OwnType& o : M_own) {
        acknowledged += o.acknowledged ? 1 : 0;
        // An entry reads " 4:7", with a note when the server has not confirmed it.
        own += ' ' + std::to_string(o.unum) + ':' + std::to_string(o.type) + (o.acknowledged ? "" : " (not acknowledged)");
    }
    os << head << "own types asked " << M_own.size() << ", acknowledged " << acknowledged << (own.empty() ? "" : ":")
       << own << '\n';

    std::string opponents;
    for (const OpponentChange& o : M_opponents) {
        opponents += ' ' + std::to_string(o.unum) + ':';
        if (o.type == -1) {
            opponents += "unknown";
        } else {
            opponents += std::to_string(o.type) + " at " + std::to_string(o.known_at) + " (" + o.evidence + ")";
        }
    }
    // c_str() gives both branches of the conditional the same pointer type; the string outlives
    // the statement.
    os << head << "opponent types" << (opponents.empty() ? " none changed" : opponents.c_str()) << '\n';

    for (const SideId side : {LEFT, RIGHT}) {
        std::string subs;
        for (const Substitution& s : M_substitutions) {
            if (s.side == side) {
                subs += ' ' + std::to_string(s.unum) + '@' + std::to_string(s.cycle);
            }
        }
        // While the own side is unknown neither team is labelled, since a guess would mislead.
        const char* whose = M_side == NEUTRAL ? "" : side == M_side ? " (own)" : " (opponent)";
        os << head << "substitutions " << sideLetter(side) << whose << (subs.empty() ? " none" : subs.c_str()) << '\n';
    }
    os << head << "logo tiles acknowledged " << M_tiles << ", freeform messages sent " << M_freeform << '\n';
    std::string heard;
    for (int unum = 1; unum <= 11; ++unum) {
        if (M_heard[unum] > 0) {
            heard += ' ' + std::to_string(unum) + ':' + std::to_string(M_heard[unum]);
        }
    }
    os << head << "messages heard" << (heard.empty() ? " none" : heard.c_str()) << std::endl;
}

// Writes by hand, so the separators need care: a comma goes before an element, not after it, which
// leaves none behind the last.
void MatchReport::writeJson(std::ostream& os) const
{
    os << "{\n \"team\": " << jsonString(M_team) << ",\n \"side\": \"" << sideLetter(M_side) << "\",\n \"own\": [";
    for (std::size_t i = 0; i < M_own.size(); ++i) {
        os << (i ? ", " : "") << "{\"unum\": " << M_own[i].unum << ", \"type\": " << M_own[i].type
           << ", \"acknowledged\": " << (M_own[i].acknowledged ? "true" : "false") << '}';
    }
    os << "],\n \"opponents\": [";
    for (std::size_t i = 0; i < M_opponents.size(); ++i) {
        const OpponentChange& o = M_opponents[i];
        os << (i ? ",\n  " : "\n  ") << "{\"unum\": " << o.unum << ", \"changed_at\": " << o.changed_at
           << ", \"type\": " << o.type << ", \"known_at\": ";
        // A negative known_at marks a change whose type was not found; the type is still printed
        // as stored, while cycle and evidence become null.
        if (o.known_at < 0) {
            os << "null, \"evidence\": null}";
        } else {
            os << o.known_at << ", \"evidence\": " << jsonString(o.evidence) << '}';
        }
    }
    os << "],\n \"substitutions\": [";
    for (std::size_t i = 0; i < M_substitutions.size(); ++i) {
        const Substitution& s = M_substitutions[i];
        os << (i ? ", " : "") << "{\"side\": \"" << sideLetter(s.side) << "\", \"unum\": " << s.unum
           << ", \"cycle\": " << s.cycle << '}';
    }
    os << "],\n \"tiles\": " << M_tiles << ",\n \"freeform\": " << M_freeform << ",\n \"heard\": {";
    // The index can't decide on the comma here, because players with a zero count are skipped.
    bool first = true;
    for (int unum = 0; unum <= 11; ++unum) {
        if (M_heard[unum] > 0) {
            os << (first ? "" : ", ") << '"' << (unum == 0 ? std::string("other") : std::to_string(unum))
               << "\": " << M_heard[unum];
            first = false;
        }
    }
    os << "},\n \"fatigue\": {";
    bool first_player = true;
    for (int unum = 1; unum <= 11; ++unum) {
        bool first_sample = true;
        // The samples of all players lie in one list in order of arrival, so it is scanned once
        // per player and picks out his in that order.
        for (const FatigueSample& f : M_fatigue) {
            if (f.unum != unum) {
                continue;
            }
            // The key and bracket are written at the first sample found, so a player without
            // samples does not appear at all. The same flag tells below whether a bracket has to
            // be closed.
            if (first_sample) {
                os << (first_player ? "\n  \"" : ",\n  \"") << unum << "\": [";
                first_player = false;
            } else {
                os << ", ";
            }
            // A sample is a bare array to keep the file small; readers depend on the order cycle,
            // stamina, recovery, capacity.
            os << '['
               << f.cycle << ", " << f.stamina << ", " << f.recovery << ", " << f.capacity << ']';
            first_sample = false;
        }
        if (!first_sample) {
            os << ']';
        }
    }
    os << "}\n}\n";
}

void MatchReport::writeTimeline(std::ostream& os) const
{
    const double width = 900.0;
    // At least 1, because x() divides by it even when no cycle was played.
    const double end = std::max<long>(M_last_cycle, 1);
    // Leaves a border of 10 on both sides: cycle 3000 of 6000 falls at 10 + 450 = 460.
    const auto x = [&](long cycle) { return 10.0 + width * static_cast<double>(cycle) / end; };
    os << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"920\" height=\"130\" viewBox=\"0 0 920 130\">\n";
    os << "<title>timeline</title>\n";
    for (std::size_t i = 0; i < M_modes.size(); ++i) {
        const long from = M_modes[i].cycle;
        // A mode ends where the next begins, and the last one at the latest cycle reported.
        const long to = (i + 1 < M_modes.size()) ? M_modes[i + 1].cycle : M_last_cycle;
        const bool play_on = M_modes[i].mode == "play_on";
        // A mode that began and ended in one cycle still gets a width of 1, so it stays visible
        // and its title can be reached.
        os << "<rect class=\"mode\" x=\"" << x(from) << "\" y=\"50\" width=\"" << std::max(1.0, x(to) - x(from))
           << "\" height=\"20\" fill=\"" << (play_on ? "#6c6" : "#bbb") << "\"><title>" << html(M_modes[i].mode)
           << " from " << from << "</title></rect>\n";
    }
    for (const Goal& g : M_goals) {
        os << "<circle class=\"goal\" cx=\"" << x(g.cycle) << "\" cy=\"60\" r=\"6\" fill=\""
           << (g.side == M_side ? "#06c" : "#c30") << "\"><title>goal " << sideLetter(g.side) << " at " << g.cycle
           << "</title></circle>\n";
    }
    for (const Substitution& s : M_substitutions) {
        // The mode bar spans 50 to 70: own substitutions stand above it, the others below.
        const bool own = s.side == M_side;
        os << "<line class=\"substitution\" x1=\"" << x(s.cycle) << "\" y1=\"" << (own ? 20 : 80) << "\" x2=\""
           << x(s.cycle) << "\" y2=\"" << (own ? 48 : 100) << "\" stroke=\"" << (own ? "#06c" : "#c30")
           << "\" stroke-width=\"2\"><title>" << (own ? "own" : "opponent") << " player " << s.unum
           << " substituted at " << s.cycle << "</title></line>\n";
    }
    for (const OpponentChange& o : M_opponents) {
        // Changes still open have no cycle to be placed at.
        if (o.known_at >= 0) {
            os << "<circle class=\"known\" cx=\"" << x(o.known_at) << "\" cy=\"110\" r=\"4\" fill=\"#930\"><title>opponent "
               << o.unum << " known as type " << o.type << " at " << o.known_at << "</title></circle>\n";
        }
    }
    os << "<text x=\"10\" y=\"14\" font-size=\"12\">own substitutions</text>\n";
    os << "<text x=\"10\" y=\"126\" font-size=\"12\">opponent substitutions and types known; cycles 0 to " << M_last_cycle
       << "</text>\n";
    os << "</svg>\n";
}

// Draws a small map per player of one team, with stronger colour where he was seen more often.
void MatchReport::writeField(std::ostream& os, SideId side) const
{
    const double cell_x = 2.0 * FIELD_X / BINS_X;
    const double cell_y = 2.0 * FIELD_Y / BINS_Y;
    for (int unum = 1; unum <= 11; ++unum) {
        const Bins& bins = M_bins[teamIndex(side) * 11 + unum - 1];
        // The scale is the player's own busiest bin, so colours can't be compared between players.
        // It is 0 when he was not seen, but then each bin is skipped before the division.
        const std::uint32_t most = *std::max_element(bins.begin(), bins.end());
        // The viewBox uses field coordinates with the origin at the centre spot, so positions need
        // no conversion.
        os << "<figure><svg xmlns=\"http://www.w3.org/2000/svg\" class=\"field\" width=\"230\" height=\"156\" viewBox=\""
           << -FIELD_X << ' ' << -FIELD_Y << ' ' << 2 * FIELD_X << ' ' << 2 * FIELD_Y << "\">\n";
        os << "<rect x=\"" << -FIELD_X << "\" y=\"" << -FIELD_Y << "\" width=\"" << 2 * FIELD_X << "\" height=\""
           << 2 * FIELD_Y << "\" fill=\"#2a7\"/>\n";
        for (int by = 0; by < BINS_Y; ++by) {
            for (int bx = 0; bx < BINS_X; ++bx) {
                const std::uint32_t n = bins[by * BINS_X + bx];
                if (n == 0) {
                    continue;
                }
                // Opacity runs from just above 0.15, so that a single visit shows, to 1 for the
                // busiest bin: 10 visits against 40 give 0.15 + 0.85 × 0.25 = 0.3625.
                os << "<rect class=\"bin\" x=\"" << -FIELD_X + bx * cell_x << "\" y=\"" << -FIELD_Y + by * cell_y
                   << "\" width=\"" << cell_x << "\" height=\"" << cell_y << "\" fill=\"#fe0\" fill-opacity=\""
                   << 0.15 + 0.85 * n / static_cast<double>(most) << "\"/>\n";
            }
        }
        // The pitch lines come after the bins because SVG paints later elements on top.
        os << "<rect x=\"-52.5\" y=\"-34\" width=\"105\" height=\"68\" fill=\"none\" stroke=\"#fff\" stroke-width=\"0.5\"/>\n"
           << "<line x1=\"0\" y1=\"-34\" x2=\"0\" y2=\"34\" stroke=\"#fff\" stroke-width=\"0.5\"/>\n"
           << "</svg><figcaption>" << sideLetter(side) << ' ' << unum << ", type " << typeOf(side, unum)
           << "</figcaption></figure>\n";
    }
}

// Draws one chart per own player from the fatigue samples. Both curves share the time axis but
// have separate vertical scales.
void MatchReport::writeStamina(std::ostream& os) const
{
    // Kept at 1 or more since it is a divisor in y().
    const double stamina_max = std::max(1.0, ServerParam::instance().staminaMax());
    const double end = std::max<long>(M_last_cycle, 1);
    const auto x = [&](long cycle) { return 4.0 + 222.0 * static_cast<double>(cycle) / end; };
    // SVG's y grows downwards, so a full value lies at 4 and zero at 84; values beyond the range
    // are held at the edge. A stamina of 2000 out of 8000 gives 84 - 20 = 64.
    const auto y = [&](double value, double top) { return 84.0 - 80.0 * std::min(1.0, std::max(0.0, value / top)); };
    for (int unum = 1; unum <= 11; ++unum) {
        os << "<figure><svg xmlns=\"http://www.w3.org/2000/svg\" class=\"stamina\" width=\"230\" height=\"88\" "
              "viewBox=\"0 0 230 88\">\n<rect x=\"4\" y=\"4\" width=\"222\" height=\"80\" fill=\"#f4f4f4\"/>\n";
        // Stamina in blue, recovery (recover_min to 1 over the full height) in grey.
        std::ostringstream stamina;
        std::ostringstream recovery;
        const double recover_min = ServerParam::instance().recoverMin();
        for (const FatigueSample& f : M_fatigue) {
            if (f.unum == unum) {
                stamina << x(f.cycle) << ',' << y(f.stamina, stamina_max) << ' ';
                // Recovery is measured from its minimum so that its small range fills the chart:
                // with a minimum of 0.5, 0.75 lies at 44. The tiny lower limit avoids dividing by
                // zero when the minimum is 1.
                recovery << x(f.cycle) << ',' << y(f.recovery - recover_min, std::max(1e-9, 1.0 - recover_min)) << ' ';
            }
        }
        os << "<polyline class=\"recovery\" fill=\"none\" stroke=\"#999\" stroke-width=\"1\" points=\""
           << recovery.str() << "\"/>\n<polyline class=\"stamina-line\" fill=\"none\" stroke=\"#06c\" "
              "stroke-width=\"1.2\" points=\""
           << stamina.str() << "\"/>\n";
        for (const Substitution& s : M_substitutions) {
            // Changes at cycle 0, before any play, would just draw a line on the left edge.
            if (s.side == M_side && s.unum == unum && s.cycle > 0) {
                os << "<line class=\"substitution\" x1=\"" << x(s.cycle) << "\" y1=\"4\" x2=\"" << x(s.cycle)
                   << "\" y2=\"84\" stroke=\"#c30\" stroke-width=\"1.5\"><title>substituted at " << s.cycle
                   << "</title></line>\n";
            }
        }
        os << "</svg><figcaption>" << unum << ", type " << typeOf(M_side, unum) << "</figcaption></figure>\n";
    }
}

// Lists the types the set holds at the time of writing. The cells must stay in the order of the
// headings.
void MatchReport::writeTypeTable(std::ostream& os) const
{
    os << "<table class=\"types\">\n<tr><th>id</th><th>speed max</th><th>decay</th><th>inertia</th>"
          "<th>dash power rate</th><th>kickable margin</th><th>kick rand</th><th>extra stamina</th>"
          "<th>effort max</th><th>effort min</th></tr>\n";
    for (const auto& entry : PlayerTypeSet::instance().playerTypeMap()) {
        const PlayerType& t = entry.second;
        os << "<tr><td>" << entry.first << "</td><td>" << t.playerSpeedMax() << "</td><td>" << t.playerDecay()
           << "</td><td>" << t.inertiaMoment() << "</td><td>" << t.dashPowerRate() << "</td><td>"
           << t.kickableMargin() << "</td><td>" << t.kickRand() << "</td><td>" << t.extraStamina() << "</td><td>"
           << t.effortMax() << "</td><td>" << t.effortMin() << "</td></tr>\n";
    }
    os << "</table>\n";
}

// Builds a page that needs no other file: the style and the charts are embedded.
void MatchReport::writeHtml(std::ostream& os) const
{
    const std::string title = "Match report: " + M_team;
    os << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" << html(title)
       << "</title>\n<style>\nbody { font-family: sans-serif; margin: 1.5em; color: #222; }\n"
          "pre { white-space: pre-wrap; }\nfigure { display: inline-block; margin: 4px; }\nfigcaption { font-size: 12px; text-align: center; }\n"
          "table { border-collapse: collapse; font-size: 13px; }\ntd, th { border: 1px solid #ccc; padding: 2px 6px; "
          "text-align: right; }\n</style>\n</head>\n<body>\n";
    os << "<h1>" << html(title) << " (" << sideLetter(M_side) << ")</h1>\n";
    os << "<h2>Summary</h2>\n<pre>";
    // Printed to a string first, because the summary holds the team name and must be escaped as a
    // whole.
    std::ostringstream summary;
    printSummary(summary);
    os << html(summary.str()) << "</pre>\n";
    os << "<h2>Timeline</h2>\n";
    writeTimeline(os);
    os << "<h2>Own players' estimated stamina (blue, 0 to stamina_max) and recovery (grey), substitutions in "
          "red</h2>\n<div class=\"team\">\n";
    writeStamina(os);
    os << "</div>\n";
    for (const SideId side : {LEFT, RIGHT}) {
        os << "<h2>" << (side == M_side ? "Own team" : "Opponents") << " (" << sideLetter(side)
           << "): where each player was</h2>\n<div class=\"team\">\n";
        writeField(os, side);
        os << "</div>\n";
    }
    os << "<h2>Player types</h2>\n";
    writeTypeTable(os);
    os << "</body>\n</html>\n";
}

// Writes both reports into dir, making the folder if needed and replacing files of the same name.
// A failure with one file does not stop the other; the result is true when both were written.
bool MatchReport::writeFiles(const std::string& dir) const
{
    if (!makeDirectories(dir)) {
        std::cerr << M_team << " coach: ***ERROR*** cannot make the report folder " << dir << ": "
                  << std::strerror(errno) << std::endl;
        return false;
    }
    bool ok = true;
    // Pairs each file name with its writer, so another report needs one more row here.
    const struct {
        const char* name;
        void (MatchReport::*write)(std::ostream&) const;
    } files[] = {{"report.json", &MatchReport::writeJson}, {"report.html", &MatchReport::writeHtml}};
    for (const auto& file : files) {
        const std::string path = dir + "/" + file.name;
        std::ofstream out(path);
        if (out) {
            (this->*file.write)(out);
            // Forces buffered data out before the check below. Otherwise a full disk might show up
            // first in the destructor, where the error would be lost.
            out.flush();
        }
        // Covers both a file that could not be opened and a write that failed on the way.
        if (!out) {
            std::cerr << M_team << " coach: ***ERROR*** cannot write the report " << path << std::endl;
            ok = false;
        }
    }
    return ok;
}

}  // namespace pelk
