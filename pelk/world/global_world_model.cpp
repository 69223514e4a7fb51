/*
 * Maintains the coach's state of the match: the latest view and the one before it, player types,
 * type change counts and the freeform budget. A new view enters through updateAfterSeeGlobal,
 * which merges it with the players already known, swaps the two player buffers, rebuilds the side
 * lists and then runs the analyses. Mode and type changes arrive through their own methods and are
 * forwarded to the same analyses. The side lists point into the player buffers, so they have to be
 * rebuilt after a swap and before anything uses them.
 */
#include "pelk/world/global_world_model.h"

#include "pelk/param/player_param.h"
#include "pelk/param/server_param.h"
#include "pelk/world/global_visual_sensor.h"
#include "pelk/world/seen_player_print.h"

#include <iostream>

namespace pelk {

namespace {

constexpr std::size_t RESERVED_PLAYERS = 22;

// Guards the unum - 1 index into the arrays of eleven.
bool validUnum(int unum) { return 1 <= unum && unum <= 11; }

// The same player in the new message: same side and uniform number.
SeenPlayer* findKept(std::vector<SeenPlayer>& kept, const SeenPlayer& seen)
{
    for (SeenPlayer& p : kept) {
        if (p.side == seen.side && p.unum == seen.unum) {
            return &p;
        }
    }
    return nullptr;
}

}  // namespace

// Both count vectors start with one type, id 0, held by eleven players, which agrees with the type
// arrays filled with 0 below.
GlobalWorldModel::GlobalWorldModel()
    : M_type_counts_left(1, 11),
      M_type_counts_right(1, 11),
      M_freeform_allowed(ServerParam::instance().sayCoachCntMax())
{
    // Both player buffers need the room, since they trade places at each new view.
    M_players.reserve(RESERVED_PLAYERS);
    M_previous_players.reserve(RESERVED_PLAYERS);
    M_players_left.reserve(RESERVED_PLAYERS);
    M_players_right.reserve(RESERVED_PLAYERS);
    M_player_type_left.fill(0);
    M_player_type_right.fill(0);
}

GlobalWorldModel::~GlobalWorldModel() = default;

void GlobalWorldModel::setAudioMemory(std::shared_ptr<AudioMemory> memory) { M_audio_memory = std::move(memory); }

void GlobalWorldModel::chooseTypeInference(std::unique_ptr<TypeInference> inference)
{
    // The address is taken before the pointer is moved away; moving a unique_ptr leaves the object
    // where it is, so chosen stays valid.
    TypeInference* chosen = inference.get();
    // A second choice takes the place of the first.
    for (std::unique_ptr<WorldAnalysis>& analysis : M_analyses) {
        // Replacing the entry in place keeps its position in the running order; the former
        // inference is destroyed by the assignment.
        if (analysis.get() == M_type_inference) {
            analysis = std::move(inference);
            M_type_inference = chosen;
            return;
        }
    }
    M_type_inference = &addAnalysis(std::move(inference));
}

// Sets the allowance anew, which discards renewals granted so far; the number of messages already
// counted is not touched.
void GlobalWorldModel::setServerParam() { M_freeform_allowed = ServerParam::instance().sayCoachCntMax(); }

void GlobalWorldModel::setTeamName(SideId side, const std::string& name)
{
    if (name.empty()) {
        std::cerr << "global_world_model.cpp:" << __LINE__ << " *** ERROR *** Empty team name " << std::endl;
    }

    if (side == LEFT) {
        M_team_name_left = name;
    } else if (side == RIGHT) {
        M_team_name_right = name;
    } else {
        std::cerr << "global_world_model.cpp:" << __LINE__ << " *** ERROR *** Invalid side = " << side << std::endl;
    }
}

void GlobalWorldModel::updateGameMode(const GameMode& game_mode, const GameTime& current)
{
    M_time = current;
    // The analyses are told while M_game_mode still holds the old mode, so they get both sides of
    // the change.
    for (const std::unique_ptr<WorldAnalysis>& analysis : M_analyses) {
        analysis->playModeChanged(M_game_mode, game_mode, current);
    }
    M_game_mode = game_mode;

    if (game_mode.type() == BeforeKickOff) {
        M_type_change_count_left = 0;
        M_type_change_count_right = 0;
    } else if (game_mode.type() == PlayOn) {
        // canSendFreeform measures its send windows from this cycle.
        M_playon_start_cycle = static_cast<int>(current.cycle);
    }
    renewFreeform(current);
}

void GlobalWorldModel::renewFreeform(const GameTime& current)
{
    // The server grants a new budget at every running cycle that is a multiple
    // of the normal halves' length in cycles; without a positive length, never.
    const ServerParam& param = ServerParam::instance();
    const long normal_time = param.normalTimeCycles();
    // With a normal time of 3000, cycles 3000 and 6000 each add one budget. A mode change and a
    // view can both arrive in such a cycle, and the remembered cycle keeps the second from adding
    // again. Cycle 0 is left out because the starting allowance is set separately.
    if (current.cycle <= 0 || current.stopped != 0 || normal_time <= 0 || current.cycle % normal_time != 0
        || current.cycle == M_freeform_renewal_cycle) {
        return;
    }
    M_freeform_renewal_cycle = current.cycle;
    std::cerr << "coach: " << current << " add new freeform allowed" << std::endl;
    M_freeform_allowed += param.sayCoachCntMax();
}

bool GlobalWorldModel::canSendFreeform() const
{
    // A negative allowance means no limit on the count.
    if (M_freeform_allowed >= 0 && M_freeform_count >= M_freeform_allowed) {
        return false;
    }
    // Outside play-on the budget is the sole condition; the windows below apply to running play.
    if (!M_game_mode.isPlayOn()) {
        return true;
    }

    const ServerParam& param = ServerParam::instance();
    const long wait_period = param.freeformWaitPeriod();
    const long elapsed = M_time.cycle - M_playon_start_cycle;
    // A non-positive wait period opens no send window during play-on.
    if (wait_period <= 0 || elapsed <= wait_period) {
        return false;
    }
    // With a wait period of 600 and a send period of 20, the window is open for elapsed 601 to
    // 619, closed from 620 to 1199 and open again from 1200 to 1219.
    return elapsed % wait_period < param.freeformSendPeriod();
}

void GlobalWorldModel::changePlayerType(SideId side, int unum, int type)
{
    if (side == NEUTRAL) {
        std::cerr << "global_world_model.cpp:" << __LINE__ << " ***ERROR*** Illegal side = " << side << std::endl;
        return;
    }
    if (!validUnum(unum)) {
        std::cerr << "global_world_model.cpp:" << __LINE__ << " ***ERROR*** Illegal unum " << unum << std::endl;
        return;
    }
    // The id -1 is accepted as an unknown type: it is stored, but recountTypes leaves it out.
    if (type != -1 && (type < 0 || type >= PlayerParam::instance().playerTypes())) {
        std::cerr << "global_world_model.cpp:" << __LINE__ << " ***ERROR*** Illegal player type id " << type
                  << std::endl;
        return;
    }

    if (side == LEFT) {
        M_player_type_left[unum - 1] = type;
        // Types set up to cycle 0 belong to the starting line-up and do not count as changes.
        if (M_time.cycle > 0) {
            ++M_type_change_count_left;
        }
    } else {
        M_player_type_right[unum - 1] = type;
        if (M_time.cycle > 0) {
            ++M_type_change_count_right;
        }
    }

    // Comes before the analyses are notified, so the counts already agree with the new type.
    recountTypes(side);

    for (const std::unique_ptr<WorldAnalysis>& analysis : M_analyses) {
        analysis->playerChanged(side == M_our_side, unum, type);
    }
}

void GlobalWorldModel::recountTypes(SideId side)
{
    std::vector<int>& counts = (side == LEFT ? M_type_counts_left : M_type_counts_right);
    const std::array<int, 11>& types = (side == LEFT ? M_player_type_left : M_player_type_right);

    const int n = PlayerParam::instance().playerTypes();
    // Counting starts afresh with one slot per type id. Ten players of type 0 and one of type 3
    // give 10 in slot 0 and 1 in slot 3; with unknown types the sum stays below eleven.
    counts.assign(n > 0 ? static_cast<std::size_t>(n) : 0, 0);
    for (int type : types) {
        // Ids beyond the present player_types can only come from a type count
        // that shrank later; they are not counted.
        if (0 <= type && type < n) {
            ++counts[static_cast<std::size_t>(type)];
        }
    }
}

void GlobalWorldModel::updateAfterSeeGlobal(const GlobalVisualSensor& sensor, const GameTime& current)
{
    // This is a reference, so it shows the last view's time just until M_see_time is assigned
    // below.
    const GameTime& last = M_see_time;
    // A gap is reported but the view is still used. Returning from a stopped count to 0 within the
    // same cycle is a normal step, not a gap.
    if (!(isNextStep(last.cycle, current.cycle) || isNextStep(last.stopped, current.stopped)
          || (last.cycle == current.cycle && last.stopped > 0 && current.stopped == 0))) {
        std::cerr << "global_world_model.cpp " << __LINE__ << " missed cycles? last updated time = " << last
                  << " current = " << current << std::endl;
    }

    M_time = current;
    // A second view of the same time must stop here; going on would make the previous view a copy
    // of the latest and raise the action counts twice.
    if (M_see_time == current) {
        return;
    }
    M_previous_time = M_see_time;
    M_see_time = current;
    renewFreeform(current);

    // An empty name means the sensor has none yet, so a name given by setTeamName survives.
    if (!sensor.teamNameLeft().empty()) {
        M_team_name_left = sensor.teamNameLeft();
    }
    if (!sensor.teamNameRight().empty()) {
        M_team_name_right = sensor.teamNameRight();
    }

    M_previous_ball = M_ball;
    M_ball = sensor.ball();

    // The new list is built in the buffers of the view before the latest,
    // then the two swap: the latest view becomes the previous one.
    M_previous_players.clear();
    for (const SeenPlayer& seen : sensor.players()) {
        // M_players still holds the last view until the swap. A player missing from the new
        // message is not carried over.
        SeenPlayer* kept = findKept(M_players, seen);
        if (!kept) {
            M_previous_players.push_back(seen);
            continue;
        }

        // The counts grow over consecutive views; the pointing direction
        // stays the last one shown.
        SeenPlayer next = seen;
        // The sensor delivers 1 or 0: a player pointing with a kept count of 3 gets 4, and one who
        // no longer points falls back to 0.
        if (seen.pointing_count > 0) {
            next.pointing_count = kept->pointing_count + 1;
        } else {
            next.pointing_dir = kept->pointing_dir;
        }
        if (seen.tackle_count > 0) {
            next.tackle_count = kept->tackle_count + 1;
        }
        // The type known from the earlier view takes precedence over the one in the message.
        next.type = kept->type;
        M_previous_players.push_back(next);
    }
    // After the swap the old side lists point at what is now the previous view, so they are
    // rebuilt at once, before the analyses read them.
    M_players.swap(M_previous_players);
    rebuildSideLists();
    runAnalyses();
}

void GlobalWorldModel::runAnalyses()
{
    // Events belong to one view; those of the last one are dropped before the analyses add new
    // ones.
    M_events.clear();
    // The first view follows none.
    const bool one_step = M_previous_time.cycle >= 0 && isOneStepApart(M_previous_time, M_see_time);
    const WorldStep step{M_see_time,         M_previous_time,   one_step,
                         M_game_mode,        M_our_side,        M_ball,
                         M_previous_ball,    ourPlayers(),      theirPlayers(),
                         M_previous_ours,    M_previous_theirs, ourTypes(),
                         theirTypes(),       M_audio_memory.get()};
    for (const std::unique_ptr<WorldAnalysis>& analysis : M_analyses) {
        analysis->step(step, M_events);
        // The estimates are taken as soon as the inference has run, so the type arrays are up to
        // date before the next analysis in the list.
        if (analysis.get() == M_type_inference) {
            takeTypeEstimates();
        }
    }
}

void GlobalWorldModel::takeTypeEstimates()
{
    const SideId their_side = (M_our_side == LEFT ? RIGHT : LEFT);
    std::array<int, 11>& their_types = (their_side == LEFT ? M_player_type_left : M_player_type_right);
    for (int unum = 1; unum <= 11; ++unum) {
        const int estimate = M_type_inference->opponentType(unum);
        // Without an estimate the id held so far remains.
        if (estimate != -1) {
            their_types[unum - 1] = estimate;
        }
    }
    // One recount after the loop is enough. The change counts stay as they are, because an
    // estimate is not a substitution.
    recountTypes(their_side);
}

void GlobalWorldModel::rebuildSideLists()
{
    M_players_left.clear();
    M_players_right.clear();
    for (const SeenPlayer& p : M_players) {
        if (p.side == LEFT) {
            M_players_left.push_back(&p);
        } else {
            M_players_right.push_back(&p);
        }
    }
    M_previous_ours.fill(nullptr);
    M_previous_theirs.fill(nullptr);
    for (const SeenPlayer& p : M_previous_players) {
        // Players with a number outside 1 to 11 have no slot here, and a slot stays null when its
        // player was not in the previous view.
        if (validUnum(p.unum)) {
            // Comparing both sides with LEFT works for either team: if we are RIGHT, a RIGHT
            // player gives false == false and counts as ours.
            const bool ours = (M_our_side == LEFT) == (p.side == LEFT);
            (ours ? M_previous_ours : M_previous_theirs)[static_cast<std::size_t>(p.unum - 1)] = &p;
        }
    }
}

int GlobalWorldModel::typeChangeCount(SideId side) const
{
    // A side other than LEFT gets the right team's value, with no error report, unlike
    // playerTypeId.
    return side == LEFT ? M_type_change_count_left : M_type_change_count_right;
}

const std::vector<int>& GlobalWorldModel::typeCounts(SideId side) const
{
    return side == LEFT ? M_type_counts_left : M_type_counts_right;
}

// The result -1 can mean a refused argument or a stored unknown type; only the refusal prints an
// error.
int GlobalWorldModel::playerTypeId(SideId side, int unum) const
{
    if (side == NEUTRAL) {
        std::cerr << "global_world_model.cpp:" << __LINE__ << " ***ERROR*** Invalid side = " << side << std::endl;
        return -1;
    }
    if (!validUnum(unum)) {
        std::cerr << "global_world_model.cpp:" << __LINE__ << " ***ERROR*** Invalid unum = " << unum << std::endl;
        return -1;
    }
    return side == LEFT ? M_player_type_left[unum - 1] : M_player_type_right[unum - 1];
}

std::ostream& GlobalWorldModel::print(std::ostream& os) const
{
    os << "coach world " << M_time << std::endl;
    os << "Ball: (" << M_ball.pos.x << ", " << M_ball.pos.y << ") (" << M_ball.vel.x << ", " << M_ball.vel.y << ')'
       << std::endl;
    // Lists the latest view in message order; the previous one is not shown.
    for (const SeenPlayer& p : M_players) {
        printSeenPlayer(os, p);
        os << std::endl;
    }
    os << std::flush;
    return os;
}

}  // namespace pelk
