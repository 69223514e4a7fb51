/*
 * Each world step is copied into one reused sample and handed to the estimator, whose answer
 * decides whether an event and debug lines go out. The estimator is built in step() because it
 * must be told which side the opponents defend; a change of our side replaces it, along with
 * everything it had gathered.
 */
#include "pelk/analysis/opponent_formation.h"

#include "pelk/trace/logger.h"

#include <algorithm>
#include <cstdio>

namespace pelk {

const Formation& OpponentFormation::current() const { return M_estimator ? M_estimator->current() : M_none; }

void OpponentFormation::step(const WorldStep& step, AnalysisEvents& events)
{
    if (step.our_side != LEFT && step.our_side != RIGHT) {
        return;
    }
    if (!M_estimator || step.our_side != M_our_side) {
        // The opponents defend the goal on the other side from ours.
        M_our_side = step.our_side;
        // The flag is true when we play RIGHT, so that the opponents' own goal is the left one.
        // emplace() destroys the former estimator, so recognition starts over.
        M_estimator.emplace(M_our_side == RIGHT);
    }

    M_sample.cycle = step.time.cycle;
    M_sample.play_on = step.mode.isPlayOn();
    M_sample.ball = step.ball.pos;
    M_sample.count = 0;
    for (const SeenPlayer* p : step.theirs) {
        if (M_sample.count == 11) {
            break;
        }
        FormationSample::Player& player = M_sample.players[M_sample.count++];
        player.unum = p->unum;
        player.goalie = p->goalie;
        player.pos = p->pos;
    }
    // add() comes first so that the sample is taken in even while known() is still false.
    if (!M_estimator->add(M_sample) || !M_estimator->known()) {
        return;
    }

    const Formation& formation = M_estimator->current();
    AnalysisEvent event{AnalysisEvent::Kind::OPPONENT_FORMATION, 0, -1};
    // One place is kept for the terminator and a longer text is cut: a buffer of 16 would keep 15
    // characters.
    const std::size_t n = std::min(formation.lines.size(), event.text.size() - 1);
    std::copy_n(formation.lines.begin(), n, event.text.begin());
    event.text[n] = '\0';
    events.add(event);
    log(formation);
}

void OpponentFormation::log(const Formation& formation) const
{
    if (!debugLog.isOpen() || (debugLog.flags() & debug_level::WORLD) == 0) {
        return;
    }
    debugLog.addText(debug_level::WORLD, "opponent formation: %s at cycle %ld, shape changes so far %d",
                     formation.lines.c_str(), formation.cycle, M_estimator ? M_estimator->changes() : 0);
    for (const Formation::Role& r : formation.players) {
        if (r.unum == 0) {
            continue;
        }
        if (!r.estimated) {
            debugLog.addText(debug_level::WORLD, "opponent formation: player %d: too little seen", r.unum);
            continue;
        }
        debugLog.addText(debug_level::WORLD,
                         "opponent formation: player %d %s: home (%.1f, %.1f), follows the ball by (%.2f, %.2f)",
                         r.unum, formationRoleName(r.role), r.home.x, r.home.y, r.follow.x, r.follow.y);
    }
}

}  // namespace pelk
