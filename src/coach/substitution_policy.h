#ifndef KESTRO_SUBSTITUTION_POLICY_H
#define KESTRO_SUBSTITUTION_POLICY_H

#include "pelk/analysis/fatigue_model.h"
#include "pelk/world/seen_player.h"
#include "pelk/common/game_mode.h"

#include <array>
#include <string>
#include <vector>

// Who gets fresh legs during the match. At a stoppage (never in play-on, the
// server refuses it there) and within subs_max, the policy replaces
//  - a player on a yellow card, at the next stoppage whatever the cycle
//    (a substitution clears the card: a second yellow would send him off);
//  - from a first cycle on (two thirds of the normal time by default), the
//    field players whose fatigue costs the team most: exhausted capacity,
//    lost recovery and effort, low stamina, weighted by the part of the half
//    still to play (the kick-off of a half restores everybody anyway), the
//    costliest first, each worth at least MIN_VALUE. While cards are watched,
//    fatigue leaves one substitution for a yellow card until the last tenth
//    of the normal time.
// Each comes in with the best type the server still allows, by the ranking of
// the assignment before kick-off.
class SubstitutionPolicy {
public:
    struct Settings {
        bool fatigue = false;
        bool cards = false;
        long from = -1;  // first cycle of fatigue substitutions; negative: two thirds of the normal time
    };
    // "fatigue,cards", either word alone, or "" / "none"; false on any other word.
    static bool parse(const std::string& text, Settings& settings);

    // What the policy decides on, as the world model and the count of the
    // substitutions made know it.
    struct Player {
        bool present = false;  // in the latest view
        bool goalie = false;
        int type = -1;
        pelk::Card card = pelk::Card::NONE;
        bool pending = false;  // a change for him is sent and not yet seen
        pelk::FatigueModel::State fatigue;
    };
    struct Situation {
        pelk::PlayMode mode = pelk::PlayOn;
        long cycle = 0;
        int subs_made = 0;            // after kick-off, pending ones included
        std::array<Player, 11> players;  // index: uniform number - 1
        std::vector<int> uses_left;   // per type id: how many more players the server lets have it
    };
    struct Change {
        int unum;
        int type;
        bool card;     // for a yellow card, else for fatigue
        double value;  // the fatigue cost weighted by the part of the half left
    };

    SubstitutionPolicy() = default;
    explicit SubstitutionPolicy(const Settings& settings) : M_settings(settings) {}

    bool enabled() const { return M_settings.fatigue || M_settings.cards; }
    const Settings& settings() const { return M_settings; }
    // The first cycle of fatigue substitutions under the server's parameters.
    long fatigueFrom() const;

    // The changes to send now, in order; none outside a stoppage.
    std::vector<Change> decide(const Situation& situation) const;

    // How much a player's fatigue costs, 0 (fresh) to 1 (spent), at cycle.
    static double fatigueCost(const pelk::FatigueModel::State& state, long cycle);
    // Below this weighted cost a tired player is not worth a substitution.
    // (A player with a third of his stamina and nothing else lost comes back
    // by himself: he stays.)
    static constexpr double MIN_VALUE = 0.1;

private:
    int typeFor(const Player& player, std::vector<int>& uses_left) const;

    Settings M_settings;
};

// The substitutions made after kick-off and how often each type was given,
// as the server counts them: a type may be used pt_max times after kick-off,
// counting the players who had it at kick-off (the default type without limit
// when allow_mult_default_type). Changes sent count at once against the uses
// of their type (before kick-off too: the server allows pt_max players of a
// type on the field) and, after kick-off, as substitutions; one the server
// never confirms (a refusal) stops counting after a while.
class SubstitutionLedger {
public:
    // The own players' types at cycle (-1 where not known).
    void observe(long cycle, const std::array<int, 11>& types);
    void sent(int unum, int type, long cycle);

    bool started() const { return M_started; }
    int subsMade() const;
    bool pending(int unum) const;
    // Per type id, how many more players may be given it now (after kick-off:
    // before it nothing is counted).
    std::vector<int> usesLeft() const;

    // Cycles a sent change waits for the server's word.
    static constexpr long PENDING_CYCLES = 20;

private:
    struct Sent {
        int unum;
        int type;
        long cycle;
    };

    bool M_started = false;  // the kick-off snapshot is taken
    std::array<int, 11> M_types{};
    std::vector<int> M_used;  // per type id, since kick-off
    int M_subs = 0;
    std::vector<Sent> M_sent;
};

#endif
