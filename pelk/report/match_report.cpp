/*
 * Collects what happens in a match and writes it out as a text summary and as report files. Event
 * methods append to lists as things occur, while observe samples positions, fatigue and formation
 * from the world model at each view. The two meet in M_waiting: opponentChanged raises a player's
 * flag, observe asks the world for the type until there is one, and opponentKnown then fills in
 * the entry and clears the flag. The series need follow to have supplied the models first. The
 * writers are const and can run at any point.
 */
#include "pelk/report/match_report.h"

#include "pelk/analysis/fatigue_model.h"
#include "pelk/analysis/opponent_formation.h"
#include "pelk/world/global_world_model.h"
#include "pelk/common/directories.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace pelk {

namespace {

// Gives the text as a quoted JSON string.
std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    // Reading the bytes as unsigned keeps those from 0x80 up out of the control character branch;
    // they are copied unchanged.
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

}  // namespace

// M_types has no initializer in the class, so it is set here; players count as type 0 until
// observe first takes the types.
MatchReport::MatchReport() { M_types.fill(0); }

void MatchReport::setTeam(const std::string& name, SideId side)
{
    M_team = name;
    M_side = side;
}

void MatchReport::ownTypeAsked(int unum, int type)
{
    // Each player has one entry. Asking again overwrites the type and waits for a new
    // acknowledgement.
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
        // The type must match the one asked last. If 3 was asked and then 5, a late
        // acknowledgement of 3 leaves the entry open.
        if (own.unum == unum && own.type == type) {
            own.acknowledged = true;
        }
    }
}

void MatchReport::substitution(SideId side, int unum, long cycle)
{
    if (unum < 1 || unum > 11) {
        return;
    }
    M_substitutions.push_back({side, unum, cycle});
}

void MatchReport::opponentChanged(int unum, long cycle)
{
    // Besides keeping odd numbers out of the report, this guards the index into M_waiting below.
    if (unum < 1 || unum > 11) {
        return;
    }
    OpponentChange change;
    change.unum = unum;
    change.changed_at = cycle;
    // Each change gets its own entry, so a player changed twice appears twice. The type stays -1
    // until opponentKnown sets it.
    M_opponents.push_back(change);
    M_waiting[unum - 1] = true;
}

void MatchReport::opponentKnown(int unum, int type, long cycle, const std::string& evidence)
{
    // The latest change of that opponent still open.
    for (auto it = M_opponents.rbegin(); it != M_opponents.rend(); ++it) {
        // Only the newest entry of this player is considered. If it already has a type, the call
        // changes nothing, and an older entry that was never settled stays unknown. Stored numbers
        // are 1 to 11, so a match also makes the M_waiting index valid.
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
    // A mode reported again is dropped, so an entry's cycle is the one at which the mode was first
    // reported.
    if (M_modes.empty() || M_modes.back().mode != mode) {
        M_modes.push_back({mode, cycle});
    }
    // The maximum keeps the last cycle from going back when an older one is passed in.
    M_last_cycle = std::max(M_last_cycle, cycle);
}

void MatchReport::goal(SideId side, long cycle) { M_goals.push_back({side, cycle}); }

// Numbers outside 1 to 11 are counted together at index 0.
void MatchReport::heard(int unum) { ++M_heard[(unum >= 1 && unum <= 11) ? unum : 0]; }

void MatchReport::follow(const FatigueModel* own_fatigue, const FatigueModel* opponent_fatigue,
                         const OpponentFormation* opponent_formation)
{
    // Own team first, then opponents: the same order as M_fatigue, which observe fills with one
    // shared index. Only the pointers are kept.
    M_fatigue_models = {own_fatigue, opponent_fatigue};
    M_formation_model = opponent_formation;
}

// Each call adds one count per player inside the binned area, so passing the same view twice
// counts its positions twice. The formation and fatigue series have their own checks against a
// repeated cycle.
void MatchReport::observe(const GlobalWorldModel& world)
{
    M_last_cycle = std::max(M_last_cycle, world.time().cycle);
    M_side = world.ourSide();
    takeTeamNames(world);
    for (const SeenPlayer& p : world.players()) {
        // Players without a number or a side cannot be assigned to a row of bins, and the index
        // below relies on both.
        if (p.unum < 1 || p.unum > 11 || (p.side != LEFT && p.side != RIGHT)) {
            continue;
        }
        const int index = teamIndex(p.side) * 11 + p.unum - 1;
        // Scales the position to bin units. The centre spot gives fx 7.5 and fy 5.0, hence column
        // 7, row 5 and bin 5 * 15 + 7 = 82.
        const double fx = (p.pos.x + AREA_HALF_X) / (2.0 * AREA_HALF_X) * BINS_X;
        const double fy = (p.pos.y + AREA_HALF_Y) / (2.0 * AREA_HALF_Y) * BINS_Y;
        // The range is tested before the cast, because the cast cuts towards zero and would put
        // -0.3 into bin 0. A position exactly on the far edge gives 15 or 10 and is left out.
        if (fx >= 0.0 && fx < BINS_X && fy >= 0.0 && fy < BINS_Y) {
            ++M_bins[index][static_cast<int>(fy) * BINS_X + static_cast<int>(fx)];
        }
    }

    const GameTime& now = world.time();
    // Samples only in running play, on cycles divisible by FORMATION_EVERY. Comparing with the
    // last entry stops a second view of the same cycle from adding another.
    if (M_keep_series && M_formation_model && M_formation_model->known() && now.stopped == 0
        && now.cycle % FORMATION_EVERY == 0 && (M_formations.empty() || M_formations.back().cycle != now.cycle)) {
        M_formations.push_back(M_formation_model->current());
        // Stamps the copy with the current cycle, which the check above compares against.
        M_formations.back().cycle = now.cycle;
    }
    // The remembered cycle starts at -1, so cycle 0 can be sampled too.
    if (now.stopped == 0 && now.cycle % FATIGUE_EVERY == 0 && now.cycle != M_last_fatigue_cycle) {
        M_last_fatigue_cycle = now.cycle;
        // The types change only at stoppages: taking them every few cycles is enough.
        for (const SideId side : {LEFT, RIGHT}) {
            for (int unum = 1; unum <= 11; ++unum) {
                // Types are taken even when the series are switched off, as that test applies only
                // to the fatigue samples below.
                M_types[teamIndex(side) * 11 + unum - 1] = world.playerTypeId(side, unum);
            }
        }
        for (std::size_t team = 0; team < M_fatigue.size(); ++team) {
            if (!M_keep_series || !M_fatigue_models[team]) {
                continue;
            }
            for (int unum = 1; unum <= 11; ++unum) {
                const FatigueModel::State& f = M_fatigue_models[team]->player(unum);
                // Players without an estimate get no sample, so the series may have gaps.
                if (f.known) {
                    M_fatigue[team].push_back({now.cycle, unum, f.stamina, f.recovery, f.capacity});
                }
            }
        }
    }

    const SideId their = (world.ourSide() == LEFT ? RIGHT : LEFT);
    for (int unum = 1; unum <= 11; ++unum) {
        if (!M_waiting[unum - 1]) {
            continue;
        }
        const int type = world.playerTypeId(their, unum);
        // The flag stays up, and the next view asks again.
        if (type == -1) {
            continue;
        }
        const std::string evidence = world.typeInference() ? world.typeInference()->evidence(unum) : std::string();
        // This clears the flag, so a change is settled once. A type that comes without evidence is
        // recorded with the word "goalie".
        opponentKnown(unum, type, world.time().cycle, evidence.empty() ? "goalie" : evidence);
    }
}

void MatchReport::takeTeamNames(const GlobalWorldModel& world)
{
    // Comparing first avoids copying a name at each view when it has not changed.
    if (M_team_names[0] != world.teamNameLeft()) {
        M_team_names[0] = world.teamNameLeft();
    }
    if (M_team_names[1] != world.teamNameRight()) {
        M_team_names[1] = world.teamNameRight();
    }
}

const char* MatchReport::sideLetter(SideId side) { return side == LEFT ? "l" : side == RIGHT ? "r" : "n"; }

// The number must be 1 to 11, as it is not checked here. A side other than LEFT reads the right
// team's half of the array.
int MatchReport::typeOf(SideId side, int unum) const { return M_types[teamIndex(side) * 11 + unum - 1]; }

void MatchReport::printSummary(std::ostream& os) const
{
    const std::string head = M_team + " coach: report: ";
    int acknowledged = 0;
    std::string own;
    // The count and the list are built in one pass, because the count is printed in front of the
    // list.
    for (const OwnType& o : M_own) {
        acknowledged += o.acknowledged ? 1 : 0;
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
    os << head << "opponent types" << (opponents.empty() ? " none changed" : opponents.c_str()) << '\n';

    for (const SideId side : {LEFT, RIGHT}) {
        std::string subs;
        for (const Substitution& s : M_substitutions) {
            if (s.side == side) {
                subs += ' ' + std::to_string(s.unum) + '@' + std::to_string(s.cycle);
            }
        }
        // While the own side is not known, neither team is labelled.
        const char* whose = M_side == NEUTRAL ? "" : side == M_side ? " (own)" : " (opponent)";
        os << head << "substitutions " << sideLetter(side) << whose << (subs.empty() ? " none" : subs.c_str()) << '\n';
    }
    os << head << "logo tiles acknowledged " << M_tiles << ", freeform messages sent " << M_freeform << '\n';
    std::string heard;
    // Starts at 1, so messages counted at index 0 do not show in the summary; writeJson gives them
    // as "other".
    for (int unum = 1; unum <= 11; ++unum) {
        if (M_heard[unum] > 0) {
            heard += ' ' + std::to_string(unum) + ':' + std::to_string(M_heard[unum]);
        }
    }
    os << head << "messages heard" << (heard.empty() ? " none" : heard.c_str()) << std::endl;
}

// Writes one JSON object by hand, so each list has to place its own commas. Free text such as
// names and evidence goes through jsonString.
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
        // An unsettled change keeps its type of -1, and its cycle and evidence become null.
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
    // Players with no messages are skipped, so the index cannot tell whether a comma is due; this
    // flag can.
    bool first = true;
    for (int unum = 0; unum <= 11; ++unum) {
        if (M_heard[unum] > 0) {
            os << (first ? "" : ", ") << '"' << (unum == 0 ? std::string("other") : std::to_string(unum))
               << "\": " << M_heard[unum];
            first = false;
        }
    }
    os << "},\n \"fatigue\": ";
    writeFatigueJson(os, M_fatigue[0]);
    os << ",\n \"opponent_fatigue\": ";
    writeFatigueJson(os, M_fatigue[1]);
    os << ",\n \"opponent_formation\": ";
    writeFormationJson(os);
    os << "\n}\n";
}

// [{"cycle": C, "lines": "4-4-2", "players": {"UNUM": {"role": "defender",
// "home": [X, Y], "follow": [AX, AY]}, ...}}, ...]: the players estimated.
void MatchReport::writeFormationJson(std::ostream& os) const
{
    os << '[';
    for (std::size_t i = 0; i < M_formations.size(); ++i) {
        const Formation& f = M_formations[i];
        os << (i ? ",\n  " : "\n  ") << "{\"cycle\": " << f.cycle << ", \"lines\": " << jsonString(f.lines)
           << ", \"players\": {";
        bool first = true;
        for (const Formation::Role& r : f.players) {
            // A player without an estimate is left out, and a formation with none estimated gets
            // an empty object.
            if (!r.estimated) {
                continue;
            }
            char entry[192];
            // snprintf stops at the buffer's size, so a longer entry would be cut, not written
            // past the end. A longer format needs a larger buffer.
            std::snprintf(entry, sizeof(entry),
                          "%s\"%d\": {\"role\": \"%s\", \"home\": [%.2f, %.2f], \"follow\": [%.3f, %.3f]}",
                          first ? "" : ", ", r.unum, formationRoleName(r.role), r.home.x, r.home.y, r.follow.x,
                          r.follow.y);
            os << entry;
            first = false;
        }
        os << "}}";
    }
    // An empty list closes on the same line as "[]".
    os << (M_formations.empty() ? "]" : "\n ]");
}

// {"UNUM": [[CYCLE, STAMINA, RECOVERY, CAPACITY], ...], ...}
void MatchReport::writeFatigueJson(std::ostream& os, const std::vector<FatigueSample>& samples)
{
    os << '{';
    bool first_player = true;
    // Samples are stored in the order they were taken, with the players mixed, so the list is
    // walked once per number to group them. Samples of 2 and 7 at cycle 0 and of 2 at cycle 10
    // give two entries under "2" and one under "7".
    for (int unum = 1; unum <= 11; ++unum) {
        bool first_sample = true;
        for (const FatigueSample& f : samples) {
            if (f.unum != unum) {
                continue;
            }
            // The key and its bracket are opened only at a player's first sample, so a player
            // without samples does not appear at all.
            if (first_sample) {
                os << (first_player ? "\n  \"" : ",\n  \"") << unum << "\": [";
                first_player = false;
            } else {
                os << ", ";
            }
            os << '['
               << f.cycle << ", " << f.stamina << ", " << f.recovery << ", " << f.capacity << ']';
            first_sample = false;
        }
        // Closes the bracket only if this player opened one.
        if (!first_sample) {
            os << ']';
        }
    }
    os << '}';
}

bool MatchReport::writeFiles(const std::string& dir) const
{
    if (!makeDirectories(dir)) {
        std::cerr << M_team << " coach: ***ERROR*** cannot make the report folder " << dir << ": "
                  << std::strerror(errno) << std::endl;
        return false;
    }
    bool ok = true;
    // Pairs each file name with the member function that writes it; a further file in this folder
    // needs only another row.
    const struct {
        const char* name;
        void (MatchReport::*write)(std::ostream&) const;
    } files[] = {{"report.json", &MatchReport::writeJson}, {"report.html", &MatchReport::writeHtml}};
    for (const auto& file : files) {
        const std::string path = dir + "/" + file.name;
        std::ofstream out(path);
        if (out) {
            (this->*file.write)(out);
            // Flushing brings errors of the buffered data into the stream's state before it is
            // tested below. The same test also catches a file that did not open.
            out.flush();
        }
        if (!out) {
            std::cerr << M_team << " coach: ***ERROR*** cannot write the report " << path << std::endl;
            // A failure is remembered but does not end the loop, so the other file is still
            // attempted.
            ok = false;
        }
    }
    return ok;
}

}  // namespace pelk
