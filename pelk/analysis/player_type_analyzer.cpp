/*
 * Narrows down each opponent's type by elimination. step() lends its arguments to the private
 * methods through M_step and M_events, and update() lets through only views that can be compared
 * with the one before. analyze() then sets the per-view flags (turned, displaced, collided), which
 * the kick and decay tests or decide() read, so those checks must run first. The flags are rebuilt
 * for each analysed view, while the exclusion lists build up over many views until decide() finds
 * one type left or none.
 */
#include "pelk/analysis/player_type_analyzer.h"

#include "pelk/param/player_param.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include <cmath>

namespace pelk {

namespace {

bool validUnum(int unum) { return 1 <= unum && unum <= 11; }

std::size_t playerTypeCount()
{
    // A negative count would become a huge size when converted, so it is taken as 0.
    const int n = PlayerParam::instance().playerTypes();
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// The stored type of this id, or null: a missing type is simply skipped by
// the tests.
const PlayerType* findType(int id) { return PlayerTypeSet::instance().find(id); }

}  // namespace

PlayerTypeAnalyzer::PlayerTypeAnalyzer()
{
    // Only the lists are sized here. The type keeps its default 0, so decide() passes over an
    // opponent until resetPlayer() sets it to -1.
    const std::size_t n = playerTypeCount();
    for (PlayerRecord& r : M_teammates) {
        r.excluded.assign(n, 0);
    }
    for (PlayerRecord& r : M_opponents) {
        r.excluded.assign(n, 0);
    }
}

void PlayerTypeAnalyzer::resetPlayer(int unum)
{
    if (!validUnum(unum)) {
        return;
    }
    // The flags are left alone because analyze() clears them before they are read again. The list
    // takes the type count valid now, which may differ from the one at construction.
    PlayerRecord& r = M_opponents[unum - 1];
    r.excluded.assign(playerTypeCount(), 0);
    r.type = -1;
}

int PlayerTypeAnalyzer::opponentType(int unum) const
{
    // -1 stands both for a number outside 1..11 and for an opponent still under analysis.
    return validUnum(unum) ? M_opponents[unum - 1].type : -1;
}

void PlayerTypeAnalyzer::playerChanged(bool ours, int unum, int type)
{
    // Only an opponent's change without a stated type (-1) starts an analysis; other reports leave
    // the records as they are.
    if (!ours && type == -1) {
        resetPlayer(unum);
    }
}

std::string PlayerTypeAnalyzer::evidence(int unum) const
{
    return opponentType(unum) >= 0 ? "kick reach or decay after a turn" : "";
}

void PlayerTypeAnalyzer::step(const WorldStep& step, AnalysisEvents& events)
{
    if (M_last_time == step.time) {
        return;
    }
    M_step = &step;
    M_events = &events;
    update();
    // The pointers refer to the caller's arguments, which need not outlive this call, so they must
    // not be used outside step().
    M_step = nullptr;
    M_events = nullptr;
}

void PlayerTypeAnalyzer::update()
{
    const GameTime& now = M_step->time;

    // The type count can change after construction. resize() keeps the exclusions already made and
    // adds new types as still possible, where assign() would throw the evidence away.
    const std::size_t n = playerTypeCount();
    for (PlayerRecord& r : M_teammates) {
        r.excluded.resize(n, 0);
    }
    for (PlayerRecord& r : M_opponents) {
        r.excluded.resize(n, 0);
    }

    // Only an observation one step after the previous one tells how the
    // players moved in between.
    M_last_time = now;
    if (!M_step->one_step) {
        return;
    }

    const GameMode& mode = M_step->mode;
    const int code = mode.sidedModeCode();
    // A view whose mode differs from the last one noted is only remembered, not analysed; the
    // tests resume with the next one-step view in the same mode. Views that are not one step apart
    // return above and leave the noted mode unchanged.
    if (code != M_last_play_mode) {
        M_last_play_mode = code;
        return;
    }

    // In the remaining modes nothing is tested or decided, but the exclusions gathered so far are
    // kept.
    switch (mode.type()) {
    case PlayOn:
    case KickIn:
    case FreeKick:
    case CornerKick:
    case GoalKick:
        analyze();
        break;
    default:
        break;
    }

}

void PlayerTypeAnalyzer::analyze()
{
    // checkKick() and checkDecay() both read turned and collided, so those must be fresh by then.
    // decide() comes last so that this view's exclusions count at once.
    checkTurn();
    checkDisplacement();
    checkCollision();
    checkKick();
    checkDecay();
    decide();
}

void PlayerTypeAnalyzer::checkTurn()
{
    const std::vector<const SeenPlayer*>& ours = M_step->ours;
    const std::vector<const SeenPlayer*>& theirs = M_step->theirs;

    // Everybody is cleared, also players not in view, so that no flag from an earlier view
    // survives. A player without a previous view stays at false.
    for (PlayerRecord& r : M_teammates) {
        r.turned = false;
    }
    for (PlayerRecord& r : M_opponents) {
        r.turned = false;
    }

    // The directions are compared as they are: a small turn across the
    // +-180 degree line counts as a turn, which only makes the tests stricter
    // about whom they use.
    for (const SeenPlayer* p : ours) {
        if (validUnum(p->unum)) {
            const SeenPlayer* before = M_step->previous_ours[p->unum - 1];
            if (before && std::fabs(before->body - p->body) > 0.5) {
                M_teammates[p->unum - 1].turned = true;
            }
        }
    }
    for (const SeenPlayer* p : theirs) {
        if (validUnum(p->unum)) {
            const SeenPlayer* before = M_step->previous_theirs[p->unum - 1];
            if (before && std::fabs(before->body - p->body) > 0.5) {
                M_opponents[p->unum - 1].turned = true;
            }
        }
    }
}

// The flag holds back decide() alone: the kick and decay tests do not look at it and go on
// excluding types.
void PlayerTypeAnalyzer::checkDisplacement()
{
    // Within 12 m of the ball during our own set play an opponent may be
    // moved away by the referee, as may any opponent inside the penalty area
    // (grown by 2 m) at our goal kick. Far outside the field a player has been
    // placed there, not moved by its own physics.
    static const double penalty_x = ServerParam::pitchLength() * 0.5 - ServerParam::penaltyAreaLength() - 2.0;
    static const double penalty_y = ServerParam::penaltyAreaWidth() * 0.5 + 2.0;
    // On a pitch of 105 m by 68 m the outer limits are 55.5 and 37 m from the centre. The limits
    // are static, so they are computed once, at the first call.
    static const double field_x = ServerParam::pitchLength() * 0.5 + 3.0;
    static const double field_y = ServerParam::pitchWidth() * 0.5 + 3.0;

    for (PlayerRecord& r : M_opponents) {
        r.displaced = false;
    }

    const GameMode& mode = M_step->mode;
    const bool set_play = mode.isOurSetPlay(M_step->our_side);
    const bool goal_kick = (mode.type() == GoalKick);
    const Vector2D& ball = M_step->ball.pos;

    const std::vector<const SeenPlayer*>& theirs = M_step->theirs;
    for (const SeenPlayer* p : theirs) {
        if (!validUnum(p->unum)) {
            continue;
        }
        PlayerRecord& r = M_opponents[p->unum - 1];
        const double ax = std::fabs(p->pos.x);
        const double ay = std::fabs(p->pos.y);
        // Both cases need our own set play. Absolute coordinates make the penalty area test cover
        // both ends of the field at once.
        if (set_play && ((p->pos - ball).r2() < 12.0 * 12.0 || (goal_kick && ax > penalty_x && ay < penalty_y))) {
            r.displaced = true;
        }
        // This holds in every analysed mode, not only in set plays.
        if (ax > field_x || ay > field_y) {
            r.displaced = true;
        }
    }
}

// Contact changes a velocity in ways that neither a kick nor decay explains, so the tests skip
// whoever is marked here. Only the positions of the current view are compared, with 0.02 m added
// to the contact distances for ball and players.
void PlayerTypeAnalyzer::checkCollision()
{
    const ServerParam& param = ServerParam::instance();
    const double ball_radius = param.playerSize() + param.ballSize() + 0.02;
    const double player_radius = 2.0 * param.playerSize() + 0.02;
    // The 2 m on top make this a wide zone around the post instead of a contact distance.
    const double post_radius = ServerParam::goalPostRadius() + param.playerSize() + 2.0;
    const double post_x = ServerParam::pitchLength() * 0.5 - ServerParam::goalPostRadius();
    const double post_y = param.goalWidth() * 0.5 + ServerParam::goalPostRadius();

    for (PlayerRecord& r : M_opponents) {
        r.collided = false;
    }

    const std::vector<const SeenPlayer*>& ours = M_step->ours;
    const std::vector<const SeenPlayer*>& theirs = M_step->theirs;
    const Vector2D& ball = M_step->ball.pos;

    for (const SeenPlayer* p : theirs) {
        if (validUnum(p->unum) && (p->pos - ball).r2() < ball_radius * ball_radius) {
            M_opponents[p->unum - 1].collided = true;
        }
    }

    for (const SeenPlayer* p : theirs) {
        if (!validUnum(p->unum)) {
            continue;
        }
        // Each pair marks both of its players. Comparing numbers instead of pointers also keeps
        // two entries with the same number from colliding with each other.
        for (const SeenPlayer* q : theirs) {
            if (!validUnum(q->unum) || q->unum == p->unum) {
                continue;
            }
            if ((p->pos - q->pos).r2() < player_radius * player_radius) {
                M_opponents[p->unum - 1].collided = true;
                M_opponents[q->unum - 1].collided = true;
            }
        }
    }

    for (const SeenPlayer* p : theirs) {
        if (!validUnum(p->unum) || M_opponents[p->unum - 1].collided) {
            continue;
        }
        // Our player's number does not matter here, only his position, so it is not checked.
        for (const SeenPlayer* q : ours) {
            if ((p->pos - q->pos).r2() < player_radius * player_radius) {
                M_opponents[p->unum - 1].collided = true;
                break;
            }
        }
    }

    for (const SeenPlayer* p : theirs) {
        if (!validUnum(p->unum) || M_opponents[p->unum - 1].collided) {
            continue;
        }
        // Absolute values fold the four posts into one. With a post at (52.44, 7.07) and a zone of
        // 2.36 m, a player at (-51, 8) gives dx = -1.44 and dy = 0.93; the sum of squares, about
        // 2.94, is below 5.57, so he is marked.
        const double dx = std::fabs(p->pos.x) - post_x;
        const double dy = std::fabs(p->pos.y) - post_y;
        if (dx * dx + dy * dy < post_radius * post_radius) {
            M_opponents[p->unum - 1].collided = true;
        }
    }
}

void PlayerTypeAnalyzer::checkKick()
{
    // While no type has been found the value stays negative, so nobody counts as within reach and
    // the search is repeated at the next call.
    if (M_max_kickable_distance2 < 0.0) {
        const int n = static_cast<int>(playerTypeCount());
        for (int id = 0; id < n; ++id) {
            if (const PlayerType* t = findType(id)) {
                const double d2 = t->kickableDistance() * t->kickableDistance();
                if (d2 > M_max_kickable_distance2) {
                    M_max_kickable_distance2 = d2;
                }
            }
        }
    }

    // This has to precede the return for an unkicked ball, or the flags of an earlier kick would
    // remain.
    for (PlayerRecord& r : M_teammates) {
        r.near_kick = false;
    }
    for (PlayerRecord& r : M_opponents) {
        r.near_kick = false;
    }

    // Without a kick the ball moved by its own decay within the server's
    // noise, which grows with its speed.
    const ServerParam& param = ServerParam::instance();
    const SeenBall& ball = M_step->ball;
    const double decay = param.ballDecay();
    const Vector2D& prev_ball_pos = M_step->previous_ball.pos;
    const Vector2D& prev_ball_vel = M_step->previous_ball.vel;
    // The velocity's tolerance is scaled by the decay because the noise goes in before the decay.
    // With a previous velocity of (2, 0), ball_rand 0.05 and decay 0.94, noise is 0.1, and a new x
    // velocity within 0.094 of 1.88 passes as unkicked.
    const double noise = prev_ball_vel.r() * param.ballRand();
    const bool kicked = std::fabs(ball.pos.x - (prev_ball_pos.x + prev_ball_vel.x)) > noise
                        || std::fabs(ball.vel.x - decay * prev_ball_vel.x) > noise * decay
                        || std::fabs(ball.vel.y - decay * prev_ball_vel.y) > noise * decay;
    if (!kicked) {
        return;
    }

    // Who could have kicked it: anybody within the largest reach of the
    // ball's previous position who did not turn (a turn takes the cycle's
    // only action).
    int count = 0;
    // This keeps the last candidate found, which identifies the kicker only when count ends at 1.
    PlayerRecord* kicker = nullptr;
    const SeenPlayer* kicker_before = nullptr;
    bool kicker_is_opponent = false;
    for (std::size_t i = 0; i < 11; ++i) {
        for (int team = 0; team < 2; ++team) {
            PlayerRecord& r = (team == 0 ? M_teammates[i] : M_opponents[i]);
            // The kick was made from where the players stood one step ago, so reach is measured
            // between previous positions.
            const SeenPlayer* before = (team == 0 ? M_step->previous_ours[i] : M_step->previous_theirs[i]);
            if (r.turned || !before) {
                continue;
            }
            if ((prev_ball_pos - before->pos).r2() < M_max_kickable_distance2) {
                r.near_kick = true;
                ++count;
                kicker = &r;
                kicker_before = before;
                kicker_is_opponent = (team == 1);
            }
        }
    }

    // With several candidates the kick can't be pinned on one of them, and after a collision the
    // ball may have changed course without a kick. A lone teammate is no use either, as only
    // opponents' types are inferred.
    if (count != 1 || !kicker_is_opponent || kicker->collided) {
        return;
    }

    const double dist = (prev_ball_pos - kicker_before->pos).r();
    const int n = static_cast<int>(kicker->excluded.size());
    for (int id = 0; id < n; ++id) {
        if (kicker->excluded[id] != 0) {
            continue;
        }
        const PlayerType* t = findType(id);
        // A type whose reach ends short of the ball could not have made this kick. At a distance
        // of 1.10 m a reach of 1.085 is ruled out, while 1.0995 stays possible thanks to the 0.001
        // tolerance.
        if (t && t->kickableDistance() + 0.001 < dist) {
            kicker->excluded[id] = 1;
        }
    }
}

void PlayerTypeAnalyzer::checkDecay()
{
    // A player who turned did not dash: its velocity only decayed, after the
    // server's noise (player_rand times the speed, on each axis) was added.
    const double player_rand = ServerParam::instance().playerRand();
    const std::vector<const SeenPlayer*>& theirs = M_step->theirs;

    for (const SeenPlayer* p : theirs) {
        if (!validUnum(p->unum)) {
            continue;
        }
        PlayerRecord& r = M_opponents[p->unum - 1];
        const SeenPlayer* before = M_step->previous_theirs[p->unum - 1];
        if (r.collided || r.near_kick || !r.turned || !before) {
            continue;
        }
        // A move of less than 1 cm (0.01 squared is 0.0001) is not used as evidence.
        if ((before->pos - p->pos).r2() < 0.0001) {
            continue;
        }
        // The previous speed sets the noise bound. When it is practically zero, because of the
        // speed or of player_rand, the comparison is not made.
        const double noise = before->vel.r() * player_rand;
        if (noise < 0.00001) {
            continue;
        }

        const int n = static_cast<int>(r.excluded.size());
        for (int id = 0; id < n; ++id) {
            if (r.excluded[id] != 0) {
                continue;
            }
            const PlayerType* t = findType(id);
            if (!t) {
                continue;
            }
            const double decay = t->playerDecay();
            // Dividing by the decay turns the deviation back into the noise added before it. With
            // a previous velocity of (0.4, 0), player_rand 0.1 and a new x velocity of 0.16, the
            // bound is 0.04: decay 0.4 gives a deviation of 0 and stays, decay 0.5 gives 0.08 and
            // is ruled out. The 1e-7 absorbs rounding.
            if (std::fabs((p->vel.x - decay * before->vel.x) / decay) > noise + 1e-7
                || std::fabs((p->vel.y - decay * before->vel.y) / decay) > noise + 1e-7) {
                r.excluded[id] = 1;
            }
        }
    }
}

// Only opponents in the current view are decided. One who is out of view keeps his exclusions for
// later.
void PlayerTypeAnalyzer::decide()
{
    const std::vector<const SeenPlayer*>& theirs = M_step->theirs;
    const int n_types = PlayerParam::instance().playerTypes();

    for (const SeenPlayer* p : theirs) {
        if (!validUnum(p->unum)) {
            continue;
        }

        PlayerRecord& r = M_opponents[p->unum - 1];
        // No event is raised for a goalie, and an analysis under way for him ends here.
        if (p->goalie) {
            r.type = 0;
            continue;
        }
        // A settled type stays until resetPlayer(). A displaced opponent is merely put off to a
        // later view, with his exclusions intact.
        if (r.type != -1 || r.displaced) {
            continue;
        }

        int n_excluded = 0;
        // This takes the lowest id not ruled out, which is the answer only when no other one is
        // left.
        int remaining = -1;
        for (std::size_t id = 0; id < r.excluded.size(); ++id) {
            if (r.excluded[id] != 0) {
                ++n_excluded;
            } else if (remaining < 0) {
                remaining = static_cast<int>(id);
            }
        }

        // No type fits everything seen, so the evidence contradicts itself. The analysis begins
        // again from an empty list with the type still at -1.
        if (n_excluded == n_types) {
            M_events->add({AnalysisEvent::Kind::OPPONENT_TYPE_RESTARTED, p->unum, -1});
            r.excluded.assign(playerTypeCount(), 0);
            r.type = -1;
        } else if (n_excluded == n_types - 1) {
            // With 18 types this happens at 17 exclusions. With a single type it happens at 0, so
            // type 0 is declared without any evidence.
            M_events->add({AnalysisEvent::Kind::OPPONENT_TYPE_KNOWN, p->unum, remaining});
            r.type = remaining;
        }
    }
}

}  // namespace pelk
