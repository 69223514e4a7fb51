/*
 * Decides which players to exchange at a stoppage and keeps the counts that limit those exchanges.
 * The policy holds nothing but its settings: decide() takes a Situation, lists booked and tired
 * players, orders them by fatigueCost() weighted with the half left, and has typeFor() find each a
 * type. The ledger supplies the matching numbers, subsMade(), pending() and usesLeft(). It learns
 * of a change twice, through sent() when it goes out and through observe() when the player's type
 * is seen to differ, and must not count it both times.
 */
#include "substitution_policy.h"

#include "type_ranking.h"

#include "pelk/param/player_param.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include <algorithm>
#include <sstream>

namespace {

double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

// The normal time in cycles; 0 when the server plays without halves.
long normalTime() { return std::max(0L, pelk::ServerParam::instance().normalTimeCycles()); }

// The end of the normal half that cycle is in, and its start.
long halfEnd(long cycle)
{
    const long half = pelk::ServerParam::instance().halfTimeCycles();
    if (half <= 0) {
        return cycle;
    }
    // With halves of 3000 and a normal time of 6000, cycle 2999 gives 3000 and cycle 3000 already
    // gives 6000. Past the normal time the bound is the cycle itself, so 6500 gives 6500 and
    // halfLeft() becomes 0.
    return std::min((cycle / half + 1) * half, std::max(normalTime(), cycle));
}

long halfStart(long cycle)
{
    const long half = pelk::ServerParam::instance().halfTimeCycles();
    return half > 0 ? (cycle / half) * half : 0;
}

// The part of the half still to play at cycle, 0 to 1.
double halfLeft(long cycle)
{
    const long half = pelk::ServerParam::instance().halfTimeCycles();
    return half > 0 ? clamp01(static_cast<double>(halfEnd(cycle) - cycle) / half) : 0.0;
}

// The server takes no substitution from this cycle on (the penalty shoot-out).
bool pastSubstitutionTime(long cycle)
{
    const pelk::ServerParam& param = pelk::ServerParam::instance();
    if (param.halfTime() < 0) {
        return false;
    }
    // A negative number of extra halves adds nothing. With 6000 normal cycles and two extra halves
    // of 1000, cycle 8000 is the first one refused.
    const long extra = static_cast<long>(param.extraHalfTimeCycles()) * std::max(0, param.nrExtraHalfs());
    return cycle >= normalTime() + extra;
}

}  // namespace

bool SubstitutionPolicy::parse(const std::string& text, Settings& settings)
{
    // Work on a copy, so that an unknown word leaves the caller's settings as they were; from is
    // carried over. Words are compared exactly: "fatigue, cards" fails because of the blank, while
    // an empty text turns both reasons off and succeeds.
    Settings parsed = settings;
    parsed.fatigue = false;
    parsed.cards = false;
    std::istringstream words(text);
    std::string word;
    while (std::getline(words, word, ',')) {
        if (word == "fatigue") {
            parsed.fatigue = true;
        } else if (word == "cards") {
            parsed.cards = true;
        } else if (!(word == "none" || word.empty())) {
            return false;
        }
    }
    settings = parsed;
    return true;
}

long SubstitutionPolicy::fatigueFrom() const
{
    // A from of 0 is a real first cycle, not a request for the default. A normal time of 6000
    // gives 4000.
    return M_settings.from >= 0 ? M_settings.from : normalTime() * 2 / 3;
}

double SubstitutionPolicy::fatigueCost(const pelk::FatigueModel::State& state, long cycle)
{
    if (!state.known) {
        return 0.0;
    }
    const pelk::ServerParam& param = pelk::ServerParam::instance();
    const pelk::PlayerType* type = pelk::PlayerTypeSet::instance().find(state.type);
    // Effort limits differ by type; when the type is not in the set, the server's general values
    // stand in.
    const double effort_max = type ? type->effortMax() : param.effortInit();
    const double effort_min = type ? type->effortMin() : param.effortMin();

    const double stamina_loss = param.staminaMax() > 0.0 ? clamp01(1.0 - state.stamina / param.staminaMax()) : 0.0;
    const double recovery_loss
        = param.recoverMin() < 1.0 ? clamp01((1.0 - state.recovery) / (1.0 - param.recoverMin())) : 0.0;
    const double effort_loss
        = effort_max > effort_min ? clamp01((effort_max - state.effort) / (effort_max - effort_min)) : 0.0;
    // The capacity the player would still draw at his pace of this half, set
    // against what he has left: a shortfall means he runs dry before the half ends.
    double shortfall = 0.0;
    if (param.staminaCapacity() > 0.0) {
        const double used = param.staminaCapacity() - state.capacity;
        // The max keeps the first cycle of a half from dividing by zero. Example: capacity 100, 60
        // of it used in 1500 cycles, 1500 to go: the need is 60 against 40 left, a shortfall of
        // one third.
        const double pace = used / std::max(1L, cycle - halfStart(cycle));
        const double need = pace * static_cast<double>(halfEnd(cycle) - cycle);
        shortfall = need > 0.0 ? clamp01(1.0 - state.capacity / need) : 0.0;
    }
    // The weights add up to 1, so the result keeps the 0 to 1 scale that MIN_VALUE is set against.
    return clamp01(0.35 * shortfall + 0.25 * recovery_loss + 0.25 * effort_loss + 0.15 * stamina_loss);
}

int SubstitutionPolicy::typeFor(const Player& player, std::vector<int>& uses_left) const
{
    std::vector<const pelk::PlayerType*> allowed;
    for (const auto& id_type : pelk::PlayerTypeSet::instance().playerTypeMap()) {
        const int id = id_type.first;
        // His present type is left out even if it ranks best: the ledger recognises a change by a
        // type that differs from the last one.
        if (id != player.type && id >= 0 && static_cast<std::size_t>(id) < uses_left.size()
            && uses_left[static_cast<std::size_t>(id)] > 0) {
            allowed.push_back(&id_type.second);
        }
    }
    if (allowed.empty()) {
        return -1;
    }
    // preferredType() needs this order, since it stops at the first type clearly slower than its
    // best so far.
    sortBySpeed(allowed);
    const int id = allowed[preferredType(allowed)]->id();
    // Take the use off at once, so that the next player in the same decision cannot be given a
    // type that has run out.
    --uses_left[static_cast<std::size_t>(id)];
    return id;
}

std::vector<SubstitutionPolicy::Change> SubstitutionPolicy::decide(const Situation& situation) const
{
    std::vector<Change> changes;
    const long cycle = situation.cycle;
    if (!enabled() || situation.mode == pelk::PlayOn || situation.mode == pelk::TimeOver || cycle <= 0
        || pastSubstitutionTime(cycle)) {
        return changes;
    }
    const int subs_max = pelk::PlayerParam::instance().subsMax();
    int subs_left = subs_max - situation.subs_made;
    if (subs_left <= 0) {
        return changes;
    }

    std::vector<Change> cards;
    std::vector<Change> tired;
    const long from = fatigueFrom();
    const long normal = normalTime();
    const bool fatigue_time = M_settings.fatigue && cycle >= from && cycle < normal
                              && situation.mode != pelk::BeforeKickOff;
    for (int unum = 1; unum <= 11; ++unum) {
        const Player& p = situation.players[static_cast<std::size_t>(unum - 1)];
        if (!p.present || p.pending || p.card == pelk::Card::RED) {
            continue;
        }
        // A cost of 0.5 with half of the half left is worth 0.25. After the normal time the weight
        // is 0, so booked players then rank by uniform number.
        const double value = fatigueCost(p.fatigue, cycle) * halfLeft(cycle);
        if (M_settings.cards && p.card == pelk::Card::YELLOW) {
            // The goalie can be replaced for a card, though not for fatigue. The type stays -1
            // until take() finds one.
            cards.push_back({unum, -1, true, value});
        } else if (fatigue_time && !p.goalie && value >= MIN_VALUE) {
            tired.push_back({unum, -1, false, value});
        }
    }
    // The uniform number breaks ties, because std::sort does not keep the order of equal elements.
    const auto costlier = [](const Change& a, const Change& b) {
        return a.value > b.value || (a.value == b.value && a.unum < b.unum);
    };
    std::sort(cards.begin(), cards.end(), costlier);
    std::sort(tired.begin(), tired.end(), costlier);

    // While cards are watched, one substitution stays kept for a yellow card
    // until the last tenth of the normal time, when a sending-off costs little.
    const bool keep_one = M_settings.cards && cycle < normal - normal / 10;
    // With a normal time of 6000 the kept substitution is released at cycle 5400.
    int fatigue_left = subs_left - (keep_one ? 1 : 0);

    std::vector<int> uses_left = situation.uses_left;
    const auto take = [&](std::vector<Change>& list, bool counted) {
        for (Change& c : list) {
            if (subs_left <= 0 || (counted && fatigue_left <= 0)) {
                return;
            }
            c.type = typeFor(situation.players[static_cast<std::size_t>(c.unum - 1)], uses_left);
            if (c.type < 0) {
                // Go on with the next player: a type ruled out here as this one's own may still
                // suit another.
                continue;
            }
            changes.push_back(c);
            --subs_left;
            // Changes for cards lower this count too, so the kept substitution survives them. With
            // 3 left, fatigue may use 2; after one card change, 2 are left and fatigue may use 1.
            --fatigue_left;
        }
    };
    take(cards, false);
    take(tired, true);
    return changes;
}

void SubstitutionLedger::observe(long cycle, const std::array<int, 11>& types)
{
    const int type_count = std::max(0, pelk::PlayerParam::instance().playerTypes());
    if (M_used.size() < static_cast<std::size_t>(type_count)) {
        M_used.resize(static_cast<std::size_t>(type_count), 0);
    }
    if (cycle <= 0) {
        // Before kick-off nothing counts; the server counts afresh from it.
        M_types = types;
        return;
    }
    if (!M_started) {
        M_started = true;
        std::fill(M_used.begin(), M_used.end(), 0);
        for (int type : types) {
            if (type >= 0 && type < type_count) {
                ++M_used[static_cast<std::size_t>(type)];
            }
        }
        M_types = types;
        // Changes sent before kick-off must go now: those that took effect are in the snapshot
        // just counted, and keeping them would make them substitutions.
        M_sent.clear();
        return;
    }
    for (std::size_t i = 0; i < types.size(); ++i) {
        const int type = types[i];
        if (type == M_types[i] || type < 0 || type >= type_count) {
            continue;
        }
        ++M_subs;
        ++M_used[static_cast<std::size_t>(type)];
        const int unum = static_cast<int>(i) + 1;
        // The change moves from sent to made; left in the list, it would count twice in subsMade()
        // and usesLeft().
        M_sent.erase(std::remove_if(M_sent.begin(), M_sent.end(),
                                    [&](const Sent& s) { return s.unum == unum && s.type == type; }),
                     M_sent.end());
    }
    M_types = types;
    // A change sent at cycle 100 still counts at 120 and is dropped at 121, which frees its
    // substitution and its type again.
    M_sent.erase(std::remove_if(M_sent.begin(), M_sent.end(),
                                [&](const Sent& s) { return cycle - s.cycle > PENDING_CYCLES; }),
                 M_sent.end());
}

void SubstitutionLedger::sent(int unum, int type, long cycle) { M_sent.push_back({unum, type, cycle}); }

int SubstitutionLedger::subsMade() const
{
    // Changes before kick-off are no substitutions.
    return M_subs + (M_started ? static_cast<int>(M_sent.size()) : 0);
}

bool SubstitutionLedger::pending(int unum) const
{
    return std::any_of(M_sent.begin(), M_sent.end(), [&](const Sent& s) { return s.unum == unum; });
}

std::vector<int> SubstitutionLedger::usesLeft() const
{
    const pelk::PlayerParam& param = pelk::PlayerParam::instance();
    std::vector<int> used = M_used;
    // Before the first observe() the table is empty; the resize gives each type an entry with no
    // uses.
    used.resize(static_cast<std::size_t>(std::max(0, param.playerTypes())), 0);
    for (const Sent& s : M_sent) {
        if (s.type >= 0 && static_cast<std::size_t>(s.type) < used.size()) {
            ++used[static_cast<std::size_t>(s.type)];
        }
    }
    std::vector<int> left(used.size(), 0);
    for (std::size_t id = 0; id < used.size(); ++id) {
        left[id] = (id == 0 && param.allowMultDefaultType()) ? 11 : std::max(0, param.ptMax() - used[id]);
    }
    return left;
}
