// Who the coach replaces after kick-off, and with which type: the policy's
// choices over a table of situations under the parameters of a recorded real
// match (18 types, pt_max 1, subs_max 3, 3000 cycles a half), and the count of
// substitutions and type uses as the server keeps it.

#include "substitution_policy.h"

#include "support/trace_replay.h"

#include "pelk/param/player_param.h"
#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Policy = SubstitutionPolicy;

// The parameter objects are singletons that every test in the process shares, so each test calls
// this first to start from the same values. A failed ASSERT in here ends only this helper: the
// calling test is marked as failed but runs on.
void loadParameters()
{
    pelk_test::loadRecordedParameters(std::string(TEST_DATA_DIR) + "/param/match-v13-full-KESTRO_base.log", 13.0);
    // Parsed after the recorded parameters, so these values win. A half of 300 s at 100 ms a step
    // is 3000 cycles, which puts the end of normal time at cycle 6000; the cycles in the tables
    // below rely on that.
    ASSERT_TRUE(pelk::ServerParam::instance().parse(
        "(server_param (half_time 300)(simulator_step 100)(nr_normal_halfs 2)(nr_extra_halfs 0)"
        "(stamina_capacity 130600)(stamina_max 8000)(recover_min 0.5))",
        13.0));
    ASSERT_TRUE(pelk::PlayerParam::instance().parse(
        "(player_param (player_types 18)(pt_max 1)(subs_max 3)(allow_mult_default_type 0))", 13.0));
    // situation() sizes its table for types 0 to 17, so a recording with another number of types
    // must stop here.
    ASSERT_EQ(pelk::PlayerTypeSet::instance().playerTypeMap().size(), 18u);
}

enum Fatigue { FRESH, TIRED, SPENT };

// The effort values come from the limits of the given type, so a player must get a state built for
// the type he really has.
pelk::FatigueModel::State fatigue(Fatigue level, int type)
{
    pelk::FatigueModel::State s;
    s.known = true;
    s.type = type;
    const pelk::PlayerType* t = pelk::PlayerTypeSet::instance().find(type);
    // If the type is not loaded, the limits fall back to 1.0 and 0.6; TIRED would then give an
    // effort of 1.0 - 0.5 * 0.4 = 0.8.
    const double effort_max = t ? t->effortMax() : 1.0;
    const double effort_min = t ? t->effortMin() : 0.6;
    // The values in braces follow the field order known, type, stamina, effort, recovery,
    // capacity. SPENT sits at the bottom of the scale: minimum effort, recovery at recover_min
    // 0.5, and 500 left of a capacity of 130600.
    switch (level) {
    case FRESH:
        s = {true, type, 7500.0, effort_max, 1.0, 110000.0};
        break;
    case TIRED:
        s = {true, type, 2000.0, effort_max - 0.5 * (effort_max - effort_min), 0.8, 60000.0};
        break;
    case SPENT:
        s = {true, type, 100.0, effort_min, 0.5, 500.0};
        break;
    }
    return s;
}

// The goalie keeps type 0, players 2..11 have types 1..10: types 11..17 are
// the ones still allowed after kick-off.
Policy::Situation situation(pelk::PlayMode mode, long cycle, int subs_made)
{
    Policy::Situation s;
    s.mode = mode;
    s.cycle = cycle;
    s.subs_made = subs_made;
    for (int unum = 1; unum <= 11; ++unum) {
        Policy::Player& p = s.players[static_cast<std::size_t>(unum - 1)];
        p.present = true;
        p.goalie = unum == 1;
        p.type = unum - 1;
        p.fatigue = fatigue(FRESH, p.type);
    }
    // Indexed by type, not by player. Types 0 to 10 are on the field and have no use left; with
    // pt_max 1 each of the others has exactly one.
    s.uses_left.assign(18, 0);
    for (int type = 11; type < 18; ++type) {
        s.uses_left[static_cast<std::size_t>(type)] = 1;
    }
    return s;
}

// Returns a reference, so writing through it changes the situation itself. The number must be 1 to
// 11.
Policy::Player& player(Policy::Situation& s, int unum) { return s.players[static_cast<std::size_t>(unum - 1)]; }

}  // namespace

// Each row starts from eleven fresh players and changes only those it lists. Rows are best read in
// pairs: a TIRED player is replaced at cycle 4500 but not at 5500, and a SPENT one at 4500 but not
// at 3900. At 4500 one of the three substitutions is held back for a card, while at 5500, past
// nine tenths of 6000 cycles, all three may go.
TEST(SubstitutionPolicyTest, ChoicesOverATableOfSituations)
{
    loadParameters();
    struct Tweak {
        int unum;
        Fatigue fatigue;
        pelk::Card card;
    };
    const struct {
        const char* name;
        const char* settings;
        pelk::PlayMode mode;
        long cycle;
        int subs_made;
        std::vector<Tweak> players;
        // Counted from type 11 upwards: 2 leaves types 11 and 12, 7 leaves them all, 0 leaves
        // none.
        int types_left;  // how many of types 11..17 the server still allows
        std::vector<int> replaced;  // in order
    } cases[] = {
        {"fatigue at a free kick, costliest first", "fatigue", pelk::FreeKick, 4500, 0,
         {{7, TIRED, pelk::Card::NONE}, {9, SPENT, pelk::Card::NONE}}, 7, {9, 7}},
        {"never in play-on", "fatigue,cards", pelk::PlayOn, 4500, 0,
         {{9, SPENT, pelk::Card::YELLOW}}, 7, {}},
        {"not before the first cycle of fatigue", "fatigue", pelk::KickIn, 3900, 0,
         {{9, SPENT, pelk::Card::NONE}}, 7, {}},
        {"a card whatever the cycle", "cards", pelk::GoalKick, 150, 0,
         {{4, FRESH, pelk::Card::YELLOW}, {9, SPENT, pelk::Card::NONE}}, 7, {4}},
        {"cards first, one kept for a card", "fatigue,cards", pelk::CornerKick, 4500, 0,
         {{2, TIRED, pelk::Card::NONE}, {3, SPENT, pelk::Card::NONE}, {5, TIRED, pelk::Card::NONE},
          {6, FRESH, pelk::Card::YELLOW}},
         7, {6, 3}},
        {"none kept in the last tenth", "fatigue,cards", pelk::KickIn, 5500, 0,
         {{2, SPENT, pelk::Card::NONE}, {3, SPENT, pelk::Card::NONE}, {5, SPENT, pelk::Card::NONE}}, 7, {2, 3, 5}},
        {"a little tired is not worth one late", "fatigue", pelk::KickIn, 5500, 0,
         {{2, TIRED, pelk::Card::NONE}}, 7, {}},
        {"none beyond subs_max", "fatigue,cards", pelk::FreeKick, 5500, 3,
         {{3, SPENT, pelk::Card::YELLOW}}, 7, {}},
        {"the last one left", "fatigue", pelk::FreeKick, 5500, 2,
         {{3, TIRED, pelk::Card::NONE}, {5, SPENT, pelk::Card::NONE}}, 7, {5}},
        {"no type the server would refuse", "fatigue,cards", pelk::FreeKick, 5500, 0,
         {{3, SPENT, pelk::Card::YELLOW}, {5, SPENT, pelk::Card::NONE}}, 0, {}},
        {"fewer types than tired players", "fatigue", pelk::FreeKick, 5500, 0,
         {{3, SPENT, pelk::Card::NONE}, {5, SPENT, pelk::Card::NONE}, {8, TIRED, pelk::Card::NONE}}, 2, {3, 5}},
        {"a tired goalie stays, a booked one goes", "fatigue,cards", pelk::GoalieCatchBall, 5500, 0,
         {{1, SPENT, pelk::Card::NONE}, {10, FRESH, pelk::Card::YELLOW}}, 7, {10}},
        {"the goalie's card", "cards", pelk::FreeKick, 2000, 0, {{1, FRESH, pelk::Card::YELLOW}}, 7, {1}},
        {"a sent-off player is gone", "fatigue,cards", pelk::FreeKick, 5500, 0,
         {{4, SPENT, pelk::Card::RED}}, 7, {}},
        {"fresh legs are not worth one", "fatigue", pelk::FreeKick, 5500, 0,
         {{4, FRESH, pelk::Card::NONE}}, 7, {}},
        {"no fatigue change at half time, a card yes", "fatigue,cards", pelk::BeforeKickOff, 3000, 0,
         {{4, SPENT, pelk::Card::NONE}, {5, FRESH, pelk::Card::YELLOW}}, 7, {5}},
        {"after the normal time", "fatigue,cards", pelk::FreeKick, 6000, 0,
         {{4, SPENT, pelk::Card::YELLOW}}, 7, {}},
        {"off", "", pelk::FreeKick, 5500, 0, {{4, SPENT, pelk::Card::YELLOW}}, 7, {}},
        {"cards only", "cards", pelk::FreeKick, 5500, 0, {{4, SPENT, pelk::Card::NONE}}, 7, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Policy::Settings settings;
        ASSERT_TRUE(Policy::parse(c.settings, settings));
        const Policy policy(settings);
        Policy::Situation s = situation(c.mode, c.cycle, c.subs_made);
        for (const Tweak& t : c.players) {
            // Takes the type situation() gave the player, so number 9 gets a state built for type
            // 8.
            player(s, t.unum).fatigue = fatigue(t.fatigue, player(s, t.unum).type);
            player(s, t.unum).card = t.card;
        }
        // Takes away the types above the row's limit; with types_left 2, types 13 to 17 drop to
        // zero.
        for (int type = 11 + c.types_left; type < 18; ++type) {
            s.uses_left[static_cast<std::size_t>(type)] = 0;
        }

        const std::vector<Policy::Change> changes = policy.decide(s);
        std::vector<int> replaced;
        std::set<int> types;
        for (const Policy::Change& change : changes) {
            replaced.push_back(change.unum);
            // Only a type the server still allows, each once (pt_max 1).
            EXPECT_GE(change.type, 11);
            EXPECT_LT(change.type, 11 + c.types_left);
            EXPECT_TRUE(types.insert(change.type).second) << change.type;
        }
        // Compares vectors, so the order of the changes counts as well as who is replaced; an
        // empty list demands that nobody is.
        EXPECT_EQ(replaced, c.replaced);
    }
}

TEST(SubstitutionPolicyTest, TheFirstTypeIsTheAssignmentsChoiceAmongThoseLeft)
{
    loadParameters();
    Policy::Settings settings;
    ASSERT_TRUE(Policy::parse("fatigue", settings));
    Policy::Situation s = situation(pelk::FreeKick, 5000, 0);
    player(s, 9).fatigue = fatigue(SPENT, 8);
    const std::vector<Policy::Change> changes = Policy(settings).decide(s);
    // Must be fatal, since changes[0] is read below.
    ASSERT_EQ(changes.size(), 1u);
    // No type left is faster by more than the ranking's 0.01 m/cycle margin.
    const pelk::PlayerType* chosen = pelk::PlayerTypeSet::instance().find(changes[0].type);
    ASSERT_NE(chosen, nullptr);
    // The bound is one-sided: a slightly slower type may be chosen for other qualities, but none
    // of the seven may beat it by more than the margin.
    for (int type = 11; type < 18; ++type) {
        EXPECT_LE(pelk::PlayerTypeSet::instance().find(type)->reachableSpeedMax(),
                  chosen->reachableSpeedMax() + 0.01)
            << type;
    }
}

TEST(SubstitutionPolicyTest, SettingsAndTheFirstCycleOfFatigue)
{
    loadParameters();
    // An empty text and "none" both switch everything off, and a trailing comma is accepted. An
    // unknown word fails, and so does a space in place of the comma.
    const struct {
        const char* text;
        bool ok, fatigue, cards;
    } cases[] = {
        {"", true, false, false},          {"none", true, false, false},   {"fatigue", true, true, false},
        {"cards", true, false, true},      {"fatigue,cards", true, true, true}, {"cards,fatigue", true, true, true},
        {"fatigue,", true, true, false},   {"tired", false, false, false}, {"fatigue cards", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Policy::Settings settings;
        ASSERT_EQ(Policy::parse(c.text, settings), c.ok);
        // After a failed parse the contents of the settings are left unchecked.
        if (c.ok) {
            EXPECT_EQ(settings.fatigue, c.fatigue);
            EXPECT_EQ(settings.cards, c.cards);
        }
    }
    Policy::Settings settings;
    // Without an explicit start the policy works it out from the match length; here that is a
    // third of the way into the second half. A value set in "from" replaces it.
    EXPECT_EQ(Policy(settings).fatigueFrom(), 4000);
    settings.from = 1234;
    EXPECT_EQ(Policy(settings).fatigueFrom(), 1234);
}

TEST(SubstitutionPolicyTest, FatigueCostGrowsWithEachKindOfTiredness)
{
    loadParameters();
    const pelk::FatigueModel::State fresh = fatigue(FRESH, 3);
    const double base = Policy::fatigueCost(fresh, 4500);
    EXPECT_LT(base, Policy::MIN_VALUE);
    // Each check starts again from the fresh state and worsens one field, so a rise in cost can
    // come from that field alone.
    pelk::FatigueModel::State s = fresh;
    s.stamina = 500.0;
    EXPECT_GT(Policy::fatigueCost(s, 4500), base);
    s = fresh;
    s.recovery = 0.6;
    EXPECT_GT(Policy::fatigueCost(s, 4500), base);
    s = fresh;
    s.effort = s.effort - 0.2;
    EXPECT_GT(Policy::fatigueCost(s, 4500), base);
    // Capacity used at a pace that runs dry before the half ends.
    s = fresh;
    // By cycle 4500 this player has used 110600 of 130600. Even spread over the whole match that
    // is about 24.6 a cycle, so the remaining 1500 cycles would need some 36900, more than the
    // 20000 left.
    s.capacity = 20000.0;
    EXPECT_GT(Policy::fatigueCost(s, 4500), base + 0.2);
    // The low capacity is still set, so this shows that an unknown state costs nothing whatever
    // its other fields hold.
    s.known = false;
    EXPECT_EQ(Policy::fatigueCost(s, 4500), 0.0);
}

TEST(SubstitutionLedgerTest, CountsAsTheServerDoes)
{
    loadParameters();
    SubstitutionLedger ledger;
    // Indexed by player number minus one: types[3] belongs to player 4 and types[4] to player 5.
    std::array<int, 11> types = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Changes before kick-off do not count.
    ledger.observe(0, types);
    types[3] = 12;
    ledger.observe(0, types);
    types[3] = 3;
    // Player 4 has his old type back by now, so the trial of type 12 leaves no trace: it still has
    // its one use.
    ledger.observe(1, types);  // the kick-off snapshot
    EXPECT_EQ(ledger.subsMade(), 0);
    std::vector<int> left = ledger.usesLeft();
    EXPECT_EQ(left[3], 0);
    EXPECT_EQ(left[12], 1);
    EXPECT_EQ(left[0], 0);  // the goalie's default type, without allow_mult_default_type

    // A change sent counts at once and once confirmed; a type given after
    // kick-off is used up even when its player is changed again.
    ledger.sent(5, 12, 100);
    // The change is pending until a snapshot shows player 5 with type 12. That snapshot must
    // settle the same change and not add a second one, so the count stays at 1.
    EXPECT_TRUE(ledger.pending(5));
    EXPECT_EQ(ledger.subsMade(), 1);
    EXPECT_EQ(ledger.usesLeft()[12], 0);
    types[4] = 12;
    ledger.observe(101, types);
    EXPECT_FALSE(ledger.pending(5));
    EXPECT_EQ(ledger.subsMade(), 1);
    // No sent() goes before this one: a change seen only in a snapshot counts too.
    types[4] = 13;
    ledger.observe(200, types);
    EXPECT_EQ(ledger.subsMade(), 2);
    EXPECT_EQ(ledger.usesLeft()[12], 0);
    EXPECT_EQ(ledger.usesLeft()[13], 0);

    // A change the server never confirms stops counting.
    ledger.sent(7, 14, 300);
    EXPECT_EQ(ledger.subsMade(), 3);
    // One cycle past the waiting limit, with player 7 still on type 6. The pending change lapses
    // and gives back both the substitution and the use of type 14.
    ledger.observe(300 + SubstitutionLedger::PENDING_CYCLES + 1, types);
    EXPECT_EQ(ledger.subsMade(), 2);
    EXPECT_EQ(ledger.usesLeft()[14], 1);

    // The same ledger answers differently after this, so usesLeft() reads the parameter at each
    // call and does not keep the value from kick-off.
    ASSERT_TRUE(pelk::PlayerParam::instance().parse("(player_param (allow_mult_default_type 1))", 13.0));
    EXPECT_GT(ledger.usesLeft()[0], 0);
    // Puts the shared parameter back, so that it does not leak into later tests.
    ASSERT_TRUE(pelk::PlayerParam::instance().parse("(player_param (allow_mult_default_type 0))", 13.0));
}
