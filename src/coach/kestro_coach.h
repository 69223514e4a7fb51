#ifndef KESTRO_COACH_H
#define KESTRO_COACH_H

#include "pelk/coach/coach_agent.h"
#include "pelk/coach/team_graphic.h"
#include "substitution_policy.h"

#include <array>
#include <string>
#include <vector>

namespace pelk {
class PlayerType;
}

// The team's coach: the one concrete coach agent of the program. Before
// kick-off it gives the field players the fastest player types the server
// allows and uploads the logo; throughout the game it tells its players the
// opponents' player types as the world model infers them, and, when asked,
// gives tired and booked players fresh legs at stoppages.
class KestroCoach : public pelk::CoachAgent {
public:
    // The team coached when no --team_name is given.
    static constexpr const char* DEFAULT_TEAM_NAME = "KESTRO_base";

    KestroCoach();
    ~KestroCoach() override;

    bool initImpl(pelk::CmdLineParser& cmd_parser) override;

protected:
    void actionImpl() override;
    // --substitutions, --substitutions_from.
    void addOptions(pelk::ParamMap& options) override;

    // Sends the tiles the server has not acknowledged yet, highest key first,
    // within the per-cycle budget.
    void uploadTeamGraphic();
    // Prints the player type table and assigns types to players 2 to 11.
    void assignInitialTypes();
    // Takes the preferred type off candidates and returns its id; -1 when empty.
    int chooseType(std::vector<const pelk::PlayerType*>& candidates);
    // Gives player unum type, within subs_max after kick-off and the uses of
    // the type the ledger has left.
    void substitute(int unum, int type);
    // Takes the own players' types of the latest view into the ledger.
    void observeOwnTypes();
    // Replaces the players the substitution policy picks now.
    void substituteAsNeeded();
    // Sends all eleven opponent types when one changed to a known type.
    void announceOpponentTypes();
    // With --announce formation: the opponents' formation, once per shape
    // recognised (formation_message.h), when freeform messages are allowed.
    void announceOpponentFormation();
    // A refused announcement is told again at the next chance the server gives.
    void handleFreeformRefused(const std::string& message) override;

    int substituteCount() const { return M_substitute_count; }
    const pelk::TeamGraphic& teamGraphic() const { return M_team_graphic; }

private:
    // Sends the change, counts it after kick-off and prints it, with why
    // when a reason is given.
    void sendChange(int unum, int type, const std::string& reason);

    // Who is replaced after kick-off: "fatigue", "cards", both with a comma,
    // or nobody (empty or "none").
    std::string M_substitutions;
    // The first cycle of substitutions for fatigue; negative: two thirds of
    // the normal time.
    int M_substitutions_from = -1;
    // What is told to the players beside the opponents' types: "formation", or nothing.
    std::string M_announce;
    bool M_announce_formation = false;
    std::string M_announced_formation;  // the last shape told (formationShape)
    int M_substitute_count = 0;
    // The assignment before kick-off is made once, also across reconnections.
    bool M_types_assigned = false;
    std::array<int, 11> M_opponent_types{};
    SubstitutionPolicy M_policy;
    // Every use of a type, before kick-off and after, as the server counts it.
    SubstitutionLedger M_ledger;
    std::array<int, 11> M_own_types{};  // as the world model last told them
    pelk::TeamGraphic M_team_graphic;
};

#endif
