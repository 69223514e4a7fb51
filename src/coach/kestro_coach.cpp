#include "kestro_coach.h"

#include "formation_message.h"
#include "team_logo.h"
#include "type_ranking.h"

#include "pelk/audio/audio_memory.h"
#include "pelk/audio/coach_say_message_parsers.h"
#include "pelk/param/cmd_line_parser.h"
#include "pelk/param/param_map.h"
#include "pelk/trace/logger.h"
#include "pelk/param/player_param.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

KestroCoach::KestroCoach() : pelk::CoachAgent(DEFAULT_TEAM_NAME)
{
    using namespace pelk;
    // One memory is shared by the world model and both sets of parsers, so what the parsers are
    // given to fill is what the world model hands to its analyses.
    const std::shared_ptr<AudioMemory> memory = std::make_shared<AudioMemory>();
    mutableWorld().setAudioMemory(memory);

    for (const auto& parser : createCoachSayMessageParsers(memory)) {
        addSayMessageParser(parser);
    }
    // What the players say of themselves feeds the fatigue estimates.
    for (const auto& parser : createOwnStateSayMessageParsers(memory)) {
        addSayMessageParser(parser);
    }
}

KestroCoach::~KestroCoach() = default;

bool KestroCoach::initImpl(pelk::CmdLineParser& cmd_parser)
{
    // The base class goes first; the option strings and config() are read only after it has
    // succeeded.
    if (!pelk::CoachAgent::initImpl(cmd_parser)) {
        return false;
    }

    SubstitutionPolicy::Settings settings;
    settings.from = M_substitutions_from;
    if (!SubstitutionPolicy::parse(M_substitutions, settings)) {
        fail(pelk::EXIT_BAD_OPTION, "coach: ***ERROR*** unknown substitutions [" + M_substitutions
                                        + "]: fatigue, cards, fatigue,cards or none");
        return false;
    }
    // Replaced only once the option has parsed, so an unknown word ends the start-up with the
    // policy untouched.
    M_policy = SubstitutionPolicy(settings);

    // An empty value and "none" both leave the announcement off; any other word than "formation"
    // stops the start-up.
    if (M_announce == "formation") {
        M_announce_formation = true;
    } else if (!M_announce.empty() && M_announce != "none") {
        fail(pelk::EXIT_BAD_OPTION, "coach: ***ERROR*** unknown announcement [" + M_announce + "]: formation or none");
        return false;
    }

    // A logo that cannot be read is reported; the coach runs without one.
    if (config().useTeamGraphic()) {
        if (!config().teamGraphicFile().empty()) {
            M_team_graphic.loadXpmFile(config().teamGraphicFile());
        } else {
            M_team_graphic.buildTiles(TEAM_LOGO_XPM, TEAM_LOGO_XPM_LINES);
        }
    }
    return true;
}

void KestroCoach::addOptions(pelk::ParamMap& options)
{
    options.add()
        ("substitutions", "", &M_substitutions, "fatigue,cards: who is replaced.")
        ("substitutions_from", "", &M_substitutions_from, "first cycle of fatigue changes.")
        ("announce", "", &M_announce, "formation: tell the players the opponents' formation.");
}

void KestroCoach::actionImpl()
{
    const pelk::GameTime& now = currentTime();

    // Equal sizes mean that as many tiles are confirmed as the logo has. Until then each call in
    // cycle 0 tries again, and from cycle 1 on nothing more is uploaded.
    if (now.cycle == 0 && config().useTeamGraphic()
        && M_team_graphic.tiles().size() != teamGraphicOKSet().size()) {
        uploadTeamGraphic();
    }

    // Must come before the assignment and the substitutions: the ledger has to see the present
    // types first, and substituteAsNeeded reads M_own_types as filled here.
    observeOwnTypes();

    // Below protocol 7 the server tells no player types: there is nothing to choose from.
    if (config().useHetero() && config().version() >= 7.0 && !M_types_assigned && now.cycle == 0
        && now.stopped > 10) {
        // The condition first holds at a stopped count of 11 in cycle 0. The flag is set whatever
        // came of the assignment, so later calls in that cycle do not start it again.
        assignInitialTypes();
        M_types_assigned = true;
    }

    if (M_policy.enabled() && config().version() >= 7.0) {
        substituteAsNeeded();
    }

    if (config().useFreeform() && world().canSendFreeform()) {
        announceOpponentTypes();
    }
    // The budget is asked for anew, since the types announcement just above may have sent a
    // message in this same call.
    if (M_announce_formation && config().version() >= 7.0 && world().canSendFreeform()) {
        announceOpponentFormation();
    }
}

void KestroCoach::announceOpponentFormation()
{
    const pelk::Formation& formation = opponentFormation().current();
    if (formation.lines.empty()) {
        return;
    }
    // Once per shape: its lines and roles (the home spots move a little
    // all the time).
    const std::string shape = formationShape(formation);
    if (shape == M_announced_formation) {
        return;
    }
    // A negative size is raised to 0 before the cast; as an unsigned number it would turn into a
    // huge limit that every message meets.
    const std::string message =
        formationMessage(formation, static_cast<std::size_t>(std::max(0, pelk::ServerParam::instance().sayCoachMsgSize())));
    // Returning before the shape is stored means that a shape without a fitting message is looked
    // at again on the next call.
    if (message.empty()) {
        return;
    }
    M_announced_formation = shape;
    pelk::debugLog.addText(pelk::debug_level::ACTION, "announcement: opponent formation %s", formation.lines.c_str());
    if (doSayFreeform(message)) {
        std::cout << config().teamName() << " Coach: " << currentTime() << " send freeform " << message << std::endl;
    }
}

void KestroCoach::handleFreeformRefused(const std::string& message)
{
    if (message.compare(0, 14, "(player_types ") == 0) {
        // no type is -2: every known one counts as new, and all eleven go again
        M_opponent_types.fill(-2);
    } else if (message.compare(0, 11, "(formation ") == 0) {
        M_announced_formation.clear();
    }
}

void KestroCoach::uploadTeamGraphic()
{
    if (M_team_graphic.tiles().empty()) {
        return;
    }

    int count = 0;
    const auto& tiles = M_team_graphic.tiles();
    // Goes from the last tile to the first and skips those already confirmed, so a repeated call
    // sends only what is still open.
    for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) {
        const pelk::TeamGraphic::Index& key = it->first;
        if (teamGraphicOKSet().count(key) > 0) {
            continue;
        }
        // A refused tile ends this round; the remaining ones get their turn when actionImpl calls
        // again in cycle 0.
        if (!doTeamGraphic(key.first, key.second, M_team_graphic)) {
            break;
        }
        ++count;
    }

    if (count > 0) {
        std::cout << config().teamName() << " coach: " << currentTime() << " send team_graphic " << count << " tiles"
                  << std::endl;
    }
}

// Lists each type once per use still left, then lets the players pick in turn, each pick taking
// one entry off the list. The table is printed for every type, including those that may not be
// chosen.
void KestroCoach::assignInitialTypes()
{
    const pelk::ServerParam& server_param = pelk::ServerParam::instance();

    std::cout << "id speed step inc  power  stam  karea" << std::endl;

    const std::vector<int> uses_left = M_ledger.usesLeft();
    std::vector<const pelk::PlayerType*> candidates;
    for (const auto& id_type : pelk::PlayerTypeSet::instance().playerTypeMap()) {
        const pelk::PlayerType& type = id_type.second;
        // The default type only where the server sets it no limit: else a
        // player who has it already would spend one of its pt_max uses. Only
        // ten players get a type: more than eleven uses of one change no
        // choice, and the server's pt_max is not trusted to size the list.
        const std::size_t id = static_cast<std::size_t>(type.id());
        const bool allowed = type.id() > 0 || (type.id() == 0 && pelk::PlayerParam::instance().allowMultDefaultType());
        // The size check comes before the index, so an id beyond the ledger's list counts as 0
        // uses. With 3 uses left a type is entered three times, with 50 eleven times.
        const int uses = (!allowed || id >= uses_left.size()) ? 0 : std::min(uses_left[id], 11);
        for (int i = 0; i < uses; ++i) {
            candidates.push_back(&type);
        }

        // The "stam" column is the "power" column less the "inc" column: 80.0 and 45.0 give 35.0.
        const double power = type.powerToHoldTopSpeed(server_param, type.effortMax());
        char line[128];
        std::snprintf(line, sizeof(line), " %d %.3f  %2d  %.1f %5.1f %5.1f  %.3f\n", type.id(),
                      type.reachableSpeedMax(), type.cyclesToTopSpeed(), type.staminaIncMax(), power,
                      power - type.staminaIncMax(), type.kickableDistance());
        std::cout << line << std::flush;
    }

    // The order is the priority: 11 picks from the full list and 8 from what nine picks have left.
    // Number 1 is not in it and gets no change here. When the list runs out, the remaining players
    // keep their types.
    for (int unum : {11, 2, 3, 9, 10, 6, 4, 5, 7, 8}) {
        const int type = chooseType(candidates);
        if (type != -1) {
            substitute(unum, type);
        }
    }
}

// Takes the preferred entry out of the caller's list and returns its type id, or -1 for an empty
// list. Only that one entry goes, so a type entered three times can be chosen twice more.
int KestroCoach::chooseType(std::vector<const pelk::PlayerType*>& candidates)
{
    if (candidates.empty()) {
        return -1;
    }

    // Sorting comes first because best is an index into the sorted list, which the ranking text
    // uses as well.
    sortBySpeed(candidates);
    const std::size_t best = preferredType(candidates);
    const int id = candidates[best]->id();
    // The ranking behind the choice: the candidates as sorted (fastest first),
    // the chosen one marked.
    pelk::debugLog.addText(pelk::debug_level::ACTION,
                           "assignment: type %d, the fastest within 0.01 m/cycle, then fewest cycles to top speed, "
                           "then least stamina; ranking (id(speed,cycles)):%s",
                           id, rankingText(candidates, best).c_str());
    // Erased last: id and the ranking text both need the entry at best still in place.
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(best));
    return id;
}

void KestroCoach::observeOwnTypes()
{
    const pelk::SideId our_side = world().ourSide();
    // Before the side is known playerTypeId would print an error line for each of the eleven
    // numbers, and the ledger would be fed eleven times -1.
    if (our_side == pelk::NEUTRAL) {
        return;
    }
    for (int unum = 1; unum <= 11; ++unum) {
        M_own_types[static_cast<std::size_t>(unum - 1)] = world().playerTypeId(our_side, unum);
    }
    M_ledger.observe(currentTime().cycle, M_own_types);
}

// Gathers the state of the own team into one Situation, has the policy decide on it and sends each
// change it returns. Relies on observeOwnTypes having run earlier in the same call.
void KestroCoach::substituteAsNeeded()
{
    const pelk::SideId our_side = world().ourSide();
    // No change is sent while play is on; the policy is asked again at every call once play has
    // stopped.
    if (our_side == pelk::NEUTRAL || world().gameMode().isPlayOn()) {
        return;
    }
    const pelk::GameTime& now = currentTime();
    const std::array<int, 11>& types = M_own_types;

    SubstitutionPolicy::Situation situation;
    situation.mode = world().gameMode().type();
    situation.cycle = now.cycle;
    situation.subs_made = M_ledger.subsMade();
    situation.uses_left = M_ledger.usesLeft();
    for (const pelk::SeenPlayer* p : world().ourPlayers()) {
        // The number indexes an array of eleven, and a player whose number was not seen has -1.
        // Players missing from the view keep the defaults of their entry.
        if (p->unum < 1 || p->unum > 11) {
            continue;
        }
        SubstitutionPolicy::Player& player = situation.players[static_cast<std::size_t>(p->unum - 1)];
        player.present = true;
        player.goalie = p->goalie;
        player.type = types[static_cast<std::size_t>(p->unum - 1)];
        player.card = p->card;
        player.pending = M_ledger.pending(p->unum);
        player.fatigue = fatigue().player(p->unum);
    }

    // The situation is filled once, before the loop, so changes decided together all log the same
    // number of changes made.
    for (const SubstitutionPolicy::Change& change : M_policy.decide(situation)) {
        char reason[96];
        if (change.card) {
            std::snprintf(reason, sizeof(reason), "yellow card");
        } else {
            const pelk::FatigueModel::State& f = fatigue().player(change.unum);
            std::snprintf(reason, sizeof(reason), "tired: cost %.2f, stamina %.0f, recovery %.3f, capacity %.0f",
                          change.value, f.stamina, f.recovery, f.capacity);
        }
        pelk::debugLog.addText(pelk::debug_level::ACTION,
                               "substitution policy: player %d (%s), %d of %d made; the best type still allowed: %d",
                               change.unum, reason, situation.subs_made, pelk::PlayerParam::instance().subsMax(),
                               change.type);
        // Entered in the ledger before the command goes out, as in substitute, so that both routes
        // keep the same books.
        M_ledger.sent(change.unum, change.type, now.cycle);
        sendChange(change.unum, change.type, reason);
    }
}

void KestroCoach::substitute(int unum, int type)
{
    const std::string& team = config().teamName();
    const pelk::GameTime& now = currentTime();

    // The limit counts only after cycle 0, matching sendChange, which leaves changes made in cycle
    // 0 out of the count.
    if (now.cycle > 0 && M_substitute_count >= pelk::PlayerParam::instance().subsMax()) {
        std::cerr << "***Warning*** " << team << " coach: over the substitution max."
                  << " cannot change the player " << unum << " to type " << type << std::endl;
        return;
    }

    // Fetched anew for each player, unlike the list in assignInitialTypes, which dates from before
    // the first change. The negative test must precede the cast to an unsigned index.
    const std::vector<int> uses_left = M_ledger.usesLeft();
    if (type < 0 || static_cast<std::size_t>(type) >= uses_left.size() || uses_left[static_cast<std::size_t>(type)] <= 0) {
        std::cerr << "***ERROR*** " << team << " coach: "
                  << " cannot change the player " << unum << " to type " << type << std::endl;
        return;
    }
    M_ledger.sent(unum, type, now.cycle);
    sendChange(unum, type, "");
}

void KestroCoach::sendChange(int unum, int type, const std::string& reason)
{
    const pelk::GameTime& now = currentTime();

    // Ten initial changes in cycle 0 leave the count at 0; a change in cycle 1 or later raises it.
    if (now.cycle > 0) {
        ++M_substitute_count;
    }
    pelk::debugLog.addText(pelk::debug_level::ACTION, "substitution: player %d to type %d", unum, type);
    doChangePlayerType(unum, type);
    std::cout << config().teamName() << " coach: "
              << "change player " << unum << " to type " << type;
    // The initial assignment passes no reason and so gets the short line without the time.
    if (!reason.empty()) {
        std::cout << " at " << now << " (" << reason << ')';
    }
    std::cout << std::endl;
}

// Sends all eleven types whenever at least one has become known or has changed to another known
// type.
void KestroCoach::announceOpponentTypes()
{
    const pelk::SideId their_side = world().ourSide() == pelk::LEFT ? pelk::RIGHT : pelk::LEFT;

    int changes = 0;
    std::string changed;
    for (int unum = 1; unum <= 11; ++unum) {
        const int type = world().playerTypeId(their_side, unum);
        // A type that falls back to -1 is stored but not counted as news. A player going from 4 to
        // -1 and back to 4 is therefore announced again at the second 4.
        if (type != M_opponent_types[unum - 1]) {
            M_opponent_types[unum - 1] = type;
            if (type != -1) {
                ++changes;
                changed += ' ' + std::to_string(unum) + ':' + std::to_string(type);
            }
        }
    }
    if (changes == 0) {
        return;
    }
    pelk::debugLog.addText(pelk::debug_level::ACTION, "announcement: opponent types newly known:%s",
                           changed.c_str());

    // The pairs follow each other without spaces, and a type not known is sent as -1:
    // "(player_types (1 0)(2 3)...(11 -1))".
    std::string message = "(player_types ";
    for (int unum = 1; unum <= 11; ++unum) {
        char pair[32];
        std::snprintf(pair, sizeof(pair), "(%d %d)", unum, M_opponent_types[unum - 1]);
        message += pair;
    }
    message += ")";

    doSayFreeform(message);
    std::cout << config().teamName() << " Coach: " << currentTime() << " send freeform " << message << std::endl;
}
