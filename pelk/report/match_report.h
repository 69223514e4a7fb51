#ifndef PELK_REPORT_MATCH_REPORT_H
#define PELK_REPORT_MATCH_REPORT_H

#include "pelk/analysis/formation_estimator.h"
#include "pelk/common/side_id.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace pelk {

class FatigueModel;
class GlobalWorldModel;
class OpponentFormation;

// What the coach learned in one match, gathered as the match goes and
// written when the coach ends: a short summary on a stream, report.json for
// scripts that gather many matches, report.html for people. Everything it
// holds comes from the server's messages and the coach's own commands, so a
// replay of the trace gathers the same report. Where players stood is kept
// in fixed bins: the memory does not grow with the match. Single-threaded.
class MatchReport {
public:
    MatchReport();

    void setTeam(const std::string& name, SideId side);
    const std::string& team() const { return M_team; }

    // Events, each with the cycle of the game time at which it happened.
    void ownTypeAsked(int unum, int type);
    void ownTypeAcknowledged(int unum, int type);
    // A substitution of side's player unum (the server's change notice).
    void substitution(SideId side, int unum, long cycle);
    // An opponent's change whose new type the server hides: the report
    // follows when it becomes known (observe).
    void opponentChanged(int unum, long cycle);
    // The opponent's new type became known, settled by evidence.
    void opponentKnown(int unum, int type, long cycle, const std::string& evidence);
    void playMode(const std::string& mode, long cycle);
    void goal(SideId side, long cycle);
    void setTilesAcknowledged(int tiles) { M_tiles = tiles; }
    void freeformSent() { ++M_freeform; }
    // A message of own player unum (0 for the rest) was heard.
    void heard(int unum);
    // The analyses the report follows (owned by the world model, alive as
    // long as the report observes; null: not followed).
    void follow(const FatigueModel* own_fatigue, const FatigueModel* opponent_fatigue,
                const OpponentFormation* opponent_formation = nullptr);
    // Takes the latest view in: the players' positions into the bins, both
    // teams' fatigue, the opponents' types that became known.
    void observe(const GlobalWorldModel& world);
    // Whether the series over the match are kept: both teams' fatigue every
    // FATIGUE_EVERY cycles and the opponents' formation every
    // FORMATION_EVERY. The written report draws them; they grow with the
    // match (about 0.6 MB over 6000 cycles), everything else the report holds
    // grows only with events. On by default; the agent keeps them when it is
    // to write the report.
    void keepSeries(bool keep) { M_keep_series = keep; }

    // The short summary, one topic per line.
    void printSummary(std::ostream& os) const;
    void writeJson(std::ostream& os) const;
    void writeHtml(std::ostream& os) const;
    // Writes report.json and report.html into dir, made with its parents when
    // missing. False, after one line on std::cerr, when a file cannot be written.
    bool writeFiles(const std::string& dir) const;

    // One opponent change and what became of it.
    struct OpponentChange {
        int unum = 0;
        long changed_at = 0;
        int type = -1;        // -1: never known
        long known_at = -1;   // -1: never known
        std::string evidence;
    };
    const std::vector<OpponentChange>& opponents() const { return M_opponents; }

    // The opponents' formation is kept every this many cycles once known.
    static constexpr long FORMATION_EVERY = 50;
    // The players' estimated fatigue is kept every this many cycles.
    static constexpr long FATIGUE_EVERY = 10;
    // The binned area, centred on the centre spot: the pitch with its margin (m).
    static constexpr double AREA_HALF_X = 57.5;
    static constexpr double AREA_HALF_Y = 39.0;
    static constexpr int BINS_X = 15;  // 7.67 m each over 115 m
    static constexpr int BINS_Y = 10;  // 7.8 m each over 78 m

private:
    struct OwnType {
        int unum;
        int type;
        bool acknowledged;
    };
    struct Substitution {
        SideId side;
        int unum;
        long cycle;
    };
    struct ModeChange {
        std::string mode;
        long cycle;
    };
    struct Goal {
        SideId side;
        long cycle;
    };
    struct FatigueSample {
        long cycle;
        int unum;
        double stamina;
        double recovery;
        double capacity;
    };
    using Bins = std::array<std::uint32_t, BINS_X * BINS_Y>;

    // The page is written by its own class (match_report_html.cpp).
    friend class MatchReportHtml;

    // The names of both teams as the views give them, once they change.
    void takeTeamNames(const GlobalWorldModel& world);
    static const char* sideLetter(SideId side);
    static int teamIndex(SideId side) { return side == LEFT ? 0 : 1; }
    int typeOf(SideId side, int unum) const;

    std::string M_team;
    std::array<std::string, 2> M_team_names;  // as the views name them: left, right
    SideId M_side = NEUTRAL;
    long M_last_cycle = 0;
    long M_last_fatigue_cycle = -1;
    bool M_keep_series = true;
    std::vector<OwnType> M_own;
    std::vector<OpponentChange> M_opponents;
    std::array<bool, 11> M_waiting{};  // the latest change of that opponent is not known yet
    std::vector<Substitution> M_substitutions;
    std::vector<ModeChange> M_modes;
    std::vector<Goal> M_goals;
    // Every FATIGUE_EVERY cycles of running play: index 0 the own team, 1 the opponents.
    std::array<std::vector<FatigueSample>, 2> M_fatigue;
    std::array<const FatigueModel*, 2> M_fatigue_models{};
    const OpponentFormation* M_formation_model = nullptr;
    std::vector<Formation> M_formations;  // every FORMATION_EVERY cycles from the first estimate on
    void writeFormationJson(std::ostream& os) const;
    // The samples of side's team.
    const std::vector<FatigueSample>& fatigueOf(SideId side) const { return M_fatigue[side == M_side ? 0 : 1]; }
    static void writeFatigueJson(std::ostream& os, const std::vector<FatigueSample>& samples);
    int M_tiles = 0;
    int M_freeform = 0;
    std::array<int, 12> M_heard{};  // index = uniform number, 0 for others
    std::array<Bins, 22> M_bins{};  // left team 0..10, right team 11..21
    std::array<int, 22> M_types;    // the latest known type of each player
};

}  // namespace pelk

#endif
