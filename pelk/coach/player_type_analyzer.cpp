/*
 * Works by elimination: each new observation is compared with the stored previous one, and a type
 * id is marked once it cannot explain the change. update() filters the observations, lets
 * analyze() run the tests on usable ones, and stores positions, velocities and body directions
 * with remember() for the next comparison. The tests communicate through flags in the per-player
 * records, so their order matters: turns and collisions come before the kick test, the decay test
 * reads all three, and decide() runs last. Exclusion marks build up over many cycles until
 * decide() can settle on one id or has to start over.
 */
#include "pelk/coach/player_type_analyzer.h"

#include "pelk/coach/global_world_model.h"
#include "pelk/param/player_param.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include <cmath>
#include <iostream>

namespace pelk {

namespace {

// Must equal the initial prev_body of a PlayerRecord. It lies outside the -180 to 180 degree
// range, so it cannot be confused with an observed direction.
constexpr double NO_BODY = -360.0;

// The largest squared kick reach over the known types, computed once for the
// whole process at the first kick test and fixed afterwards.
double s_max_kickable_distance2 = -1.0;

// Guards each use of unum - 1 as an index into the 11-element record arrays.
bool validUnum(int unum) { return 1 <= unum && unum <= 11; }

// A zero or negative count gives 0, because casting a negative int to size_t would ask the
// exclusion lists for an enormous size.
std::size_t playerTypeCount()
{
    const int n = PlayerParam::instance().playerTypes();
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// The stored type of this id, or null: a missing type is simply skipped by
// the tests.
const PlayerType* findType(int id) { return PlayerTypeSet::instance().find(id); }

}  // namespace

// The lists are sized by the type count known at construction; update() adjusts them if that count
// differs later.
PlayerTypeAnalyzer::PlayerTypeAnalyzer(const GlobalWorldModel& world) : M_world(world)
{
    const std::size_t n = playerTypeCount();
    for (PlayerRecord& r : M_teammates) {
        r.excluded.assign(n, 0);
    }
    for (PlayerRecord& r : M_opponents) {
        r.excluded.assign(n, 0);
    }
}

// Setting the type to -1 is what opens the player to decide(), which passes over records that
// already have a type. The remembered position and velocity stay, so the next observation can
// already serve as evidence.
void PlayerTypeAnalyzer::resetPlayer(int unum)
{
    if (!validUnum(unum)) {
        std::cerr << "player_type_analyzer.cpp:" << __LINE__ << " Illegal unum = " << unum << std::endl;
        return;
    }
    PlayerRecord& r = M_opponents[unum - 1];
    r.excluded.assign(playerTypeCount(), 0);
    r.type = -1;
}

int PlayerTypeAnalyzer::opponentType(int unum) const
{
    return validUnum(unum) ? M_opponents[unum - 1].type : -1;
}

// A new time either only replaces the remembered state or is analysed first and then remembered.
// Gaps in time, changes of play mode and modes outside the switch contribute no exclusions.
void PlayerTypeAnalyzer::update()
{
    const GameTime& now = M_world.time();
    // A repeated call at the same time changes nothing, so an observation is not taken in twice.
    if (M_last_time == now) {
        return;
    }

    // resize() keeps the marks already gathered and adds new ids as not excluded, whereas assign()
    // would throw the evidence away.
    const std::size_t n = playerTypeCount();
    for (PlayerRecord& r : M_teammates) {
        r.excluded.resize(n, 0);
    }
    for (PlayerRecord& r : M_opponents) {
        r.excluded.resize(n, 0);
    }

    // Only an observation one step after the previous one tells how the
    // players moved in between.
    if (!isNextStep(M_last_time.cycle, now.cycle) && !isNextStep(M_last_time.stopped, now.stopped)) {
        M_last_time = now;
        remember();
        return;
    }
    M_last_time = now;

    const GameMode& mode = M_world.gameMode();
    const int code = mode.sidedModeCode();
    // The step into a new play mode is not used as evidence; its observation becomes the baseline,
    // and testing resumes with the next step in the same mode.
    if (code != M_last_play_mode) {
        M_last_play_mode = code;
        remember();
        return;
    }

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

    // Has to follow analyze(), which still needs the previous values that this call overwrites.
    remember();
}

// Copies the current ball and the numbered players into the prev_ fields. Entries without a valid
// number have no record to go to and are skipped.
void PlayerTypeAnalyzer::remember()
{
    M_prev_ball_pos = M_world.ball().pos;
    M_prev_ball_vel = M_world.ball().vel;

    const std::vector<const SeenPlayer*>& ours = M_world.ourPlayers();
    const std::vector<const SeenPlayer*>& theirs = M_world.theirPlayers();

    for (const SeenPlayer* p : ours) {
        if (validUnum(p->unum)) {
            PlayerRecord& r = M_teammates[p->unum - 1];
            r.prev_pos = p->pos;
            r.prev_vel = p->vel;
            r.prev_body = p->body;
        }
    }
    for (const SeenPlayer* p : theirs) {
        if (validUnum(p->unum)) {
            PlayerRecord& r = M_opponents[p->unum - 1];
            r.prev_pos = p->pos;
            r.prev_vel = p->vel;
            r.prev_body = p->body;
        }
    }
}

// checkKick() reads turned and collided, checkDecay() reads those and near_kick, and decide()
// reads displaced, so each flag must be refreshed before its reader runs. Otherwise a test would
// act on the flags of an earlier cycle.
void PlayerTypeAnalyzer::analyze()
{
    checkTurn();
    checkDisplacement();
    checkCollision();
    checkKick();
    checkDecay();
    decide();
}

// Teammates are covered too, because checkKick() has to know whether one of them could have been
// the kicker.
void PlayerTypeAnalyzer::checkTurn()
{
    const std::vector<const SeenPlayer*>& ours = M_world.ourPlayers();
    const std::vector<const SeenPlayer*>& theirs = M_world.theirPlayers();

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
            PlayerRecord& r = M_teammates[p->unum - 1];
            // A first sighting has no earlier direction and leaves the flag false. Otherwise 10.0
            // to 10.4 degrees is not a turn, while 10.0 to 11.0 is.
            if (r.prev_body != NO_BODY && std::fabs(r.prev_body - p->body) > 0.5) {
                r.turned = true;
            }
        }
    }
    for (const SeenPlayer* p : theirs) {
        if (validUnum(p->unum)) {
            PlayerRecord& r = M_opponents[p->unum - 1];
            if (r.prev_body != NO_BODY && std::fabs(r.prev_body - p->body) > 0.5) {
                r.turned = true;
            }
        }
    }
}

void PlayerTypeAnalyzer::checkDisplacement()
{
    // Within 12 m of the ball during our own set play an opponent may be
    // moved away by the referee, as may any opponent inside the penalty area
    // (grown by 2 m) at our goal kick. Far outside the field a player has been
    // placed there, not moved by its own physics.
    static const double penalty_x = ServerParam::pitchLength() * 0.5 - ServerParam::penaltyAreaLength() - 2.0;
    // With a 105 by 68 m pitch and a 16.5 by 40.32 m penalty area, the limits come to penalty_x =
    // 34.0, penalty_y = 22.16, field_x = 55.5 and field_y = 37.0. They are compared with absolute
    // coordinates, so both halves are covered.
    static const double penalty_y = ServerParam::penaltyAreaWidth() * 0.5 + 2.0;
    static const double field_x = ServerParam::pitchLength() * 0.5 + 3.0;
    static const double field_y = ServerParam::pitchWidth() * 0.5 + 3.0;

    for (PlayerRecord& r : M_opponents) {
        r.displaced = false;
    }

    const GameMode& mode = M_world.gameMode();
    const bool set_play = mode.isOurSetPlay(M_world.ourSide());
    const bool goal_kick = (mode.type() == GoalKick);
    const Vector2D& ball = M_world.ball().pos;

    const std::vector<const SeenPlayer*>& theirs = M_world.theirPlayers();
    for (const SeenPlayer* p : theirs) {
        if (!validUnum(p->unum)) {
            continue;
        }
        PlayerRecord& r = M_opponents[p->unum - 1];
        const double ax = std::fabs(p->pos.x);
        const double ay = std::fabs(p->pos.y);
        // Distances are compared squared to save the root. The goal kick clause depends on
        // set_play as well, so a goal kick of the opponents does not trigger it.
        if (set_play && ((p->pos - ball).r2() < 12.0 * 12.0 || (goal_kick && ax > penalty_x && ay < penalty_y))) {
            r.displaced = true;
        }
        if (ax > field_x || ay > field_y) {
            r.displaced = true;
        }
    }
}

// Contact changes a player's motion in ways its type does not explain, so flagged opponents are
// kept out of the kick and decay tests. Only opponents are flagged, since only their types are
// being inferred.
void PlayerTypeAnalyzer::checkCollision()
{
    const ServerParam& param = ServerParam::instance();
    // Two bodies touch when their centres are as far apart as the sum of their radii; 0.02 is
    // added as a margin. Player size 0.3 and ball size 0.085 give 0.405.
    const double ball_radius = param.playerSize() + param.ballSize() + 0.02;
    const double player_radius = 2.0 * param.playerSize() + 0.02;
    const double post_radius = ServerParam::goalPostRadius() + param.playerSize() + 2.0;
    const double post_x = ServerParam::pitchLength() * 0.5 - ServerParam::goalPostRadius();
    const double post_y = param.goalWidth() * 0.5 + ServerParam::goalPostRadius();

    for (PlayerRecord& r : M_opponents) {
        r.collided = false;
    }

    const std::vector<const SeenPlayer*>& ours = M_world.ourPlayers();
    const std::vector<const SeenPlayer*>& theirs = M_world.theirPlayers();
    const Vector2D& ball = M_world.ball().pos;

    for (const SeenPlayer* p : theirs) {
        if (validUnum(p->unum) && (p->pos - ball).r2() < ball_radius * ball_radius) {
            M_opponents[p->unum - 1].collided = true;
        }
    }

    for (const SeenPlayer* p : theirs) {
        if (!validUnum(p->unum)) {
            continue;
        }
        for (const SeenPlayer* q : theirs) {
            // The number comparison keeps a player from colliding with itself.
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
        // Teammates need no number check here, because only their position is used and no record
        // of theirs is indexed.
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
        // Absolute coordinates fold the four goal posts into one at (post_x, post_y), so one
        // distance check serves all of them.
        const double dx = std::fabs(p->pos.x) - post_x;
        const double dy = std::fabs(p->pos.y) - post_y;
        if (dx * dx + dy * dy < post_radius * post_radius) {
            M_opponents[p->unum - 1].collided = true;
        }
    }
}

void PlayerTypeAnalyzer::checkKick()
{
    // The negative start value means not computed yet. While no type can be found it stays
    // negative, so the search is repeated at the next call and meanwhile no player passes the
    // squared reach test below.
    if (s_max_kickable_distance2 < 0.0) {
        const int n = static_cast<int>(playerTypeCount());
        for (int id = 0; id < n; ++id) {
            if (const PlayerType* t = findType(id)) {
                const double d2 = t->kickableDistance() * t->kickableDistance();
                if (d2 > s_max_kickable_distance2) {
                    s_max_kickable_distance2 = d2;
                }
            }
        }
    }

    for (PlayerRecord& r : M_teammates) {
        r.near_kick = false;
    }
    for (PlayerRecord& r : M_opponents) {
        r.near_kick = false;
    }

    // Without a kick the ball moved by its own decay within the server's
    // noise, which grows with its speed.
    const ServerParam& param = ServerParam::instance();
    const SeenBall& ball = M_world.ball();
    const double decay = param.ballDecay();
    // A ball that moved at 2.0 with ball_rand 0.05 gets a tolerance of 0.1. The velocity checks
    // scale it by the decay, because the noise is added before the speed decays: with decay 0.94
    // they allow 0.094.
    const double noise = M_prev_ball_vel.r() * param.ballRand();
    const bool kicked = std::fabs(ball.pos.x - (M_prev_ball_pos.x + M_prev_ball_vel.x)) > noise
                        || std::fabs(ball.vel.x - decay * M_prev_ball_vel.x) > noise * decay
                        || std::fabs(ball.vel.y - decay * M_prev_ball_vel.y) > noise * decay;
    if (!kicked) {
        return;
    }

    // Who could have kicked it: anybody within the largest reach of the
    // ball's previous position who did not turn (a turn takes the cycle's
    // only action).
    int count = 0;
    // Holds the last candidate found, so it identifies the kicker only when count ends at 1.
    PlayerRecord* kicker = nullptr;
    bool kicker_is_opponent = false;
    for (int i = 0; i < 11; ++i) {
        for (int team = 0; team < 2; ++team) {
            PlayerRecord& r = (team == 0 ? M_teammates[i] : M_opponents[i]);
            // A record whose player has not been observed yet still has an invalid position and
            // cannot be a candidate.
            if (r.turned || !r.prev_pos.isValid()) {
                continue;
            }
            if ((M_prev_ball_pos - r.prev_pos).r2() < s_max_kickable_distance2) {
                r.near_kick = true;
                ++count;
                kicker = &r;
                kicker_is_opponent = (team == 1);
            }
        }
    }

    // With several candidates the kick cannot be attributed, and a teammate's kick says nothing
    // about an opponent's type. Testing count first also guarantees that kicker is not null when
    // it is dereferenced.
    if (count != 1 || !kicker_is_opponent || kicker->collided) {
        return;
    }

    const double dist = (M_prev_ball_pos - kicker->prev_pos).r();
    const int n = static_cast<int>(kicker->excluded.size());
    for (int id = 0; id < n; ++id) {
        if (kicker->excluded[id] != 0) {
            continue;
        }
        const PlayerType* t = findType(id);
        // The kick was made from dist, so a type with a shorter reach is impossible. At dist 1.10
        // a reach of 1.085 is ruled out, since 1.086 is still less, while a reach of 1.10 stays.
        // The 0.001 absorbs small errors in the positions.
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
    const std::vector<const SeenPlayer*>& theirs = M_world.theirPlayers();

    for (const SeenPlayer* p : theirs) {
        if (!validUnum(p->unum)) {
            continue;
        }
        PlayerRecord& r = M_opponents[p->unum - 1];
        // Only a turn proves that no dash added speed. A contact or a possible kick leaves the
        // velocity change open to other explanations, so such players are skipped.
        if (r.collided || r.near_kick || !r.turned || !r.prev_pos.isValid()) {
            continue;
        }
        // The limit is squared: movement under 1 cm is not used as evidence.
        if ((r.prev_pos - p->pos).r2() < 0.0001) {
            continue;
        }
        const double noise = r.prev_vel.r() * player_rand;
        // With almost no speed, or no configured noise, there is no usable tolerance to compare
        // the types against.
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
            // Dividing by the decay recovers the noise this type would have needed. With previous
            // velocity (0.5, 0) and player_rand 0.1 the limit is 0.05. If vel.x is now 0.23, decay
            // 0.4 needs 0.075 and is ruled out, while decay 0.45 needs about 0.011 and stays. The
            // 1e-7 allows for rounding.
            if (std::fabs((p->vel.x - decay * r.prev_vel.x) / decay) > noise + 1e-7
                || std::fabs((p->vel.y - decay * r.prev_vel.y) / decay) > noise + 1e-7) {
                r.excluded[id] = 1;
            }
        }
    }
}

// Turns the collected marks into a result for the opponents currently seen. A type once set is
// left alone until resetPlayer() reopens it, except that a goalie is set to 0.
void PlayerTypeAnalyzer::decide()
{
    const bool left = (M_world.ourSide() == LEFT);
    const std::vector<const SeenPlayer*>& theirs = M_world.theirPlayers();
    const std::string& our_name = left ? M_world.teamNameLeft() : M_world.teamNameRight();
    const GameTime& now = M_world.time();
    const int n_types = PlayerParam::instance().playerTypes();

    for (const SeenPlayer* p : theirs) {
        if (!validUnum(p->unum)) {
            std::cerr << "player_type_analyzer.cpp:" << __LINE__ << " Illegal uniform number " << p->unum
                      << std::endl;
            continue;
        }

        PlayerRecord& r = M_opponents[p->unum - 1];
        if (p->goalie) {
            r.type = 0;
            continue;
        }
        // Being displaced only postpones the decision; the marks remain and are counted again in a
        // later cycle.
        if (r.type != -1 || r.displaced) {
            continue;
        }

        int n_excluded = 0;
        int remaining = -1;
        for (std::size_t id = 0; id < r.excluded.size(); ++id) {
            if (r.excluded[id] != 0) {
                ++n_excluded;
            } else if (remaining < 0) {
                // Keeps the first id not excluded, which is the only one when all others are
                // marked. With 18 types and 17 marks it is the answer.
                remaining = static_cast<int>(id);
            }
        }

        // No type fits all the evidence, so some of it must have been misleading. All marks are
        // dropped and the player stays under analysis.
        if (n_excluded == n_types) {
            std::cout << now << ' ' << our_name << " Coach: no player type for opponent " << p->unum
                      << ". restart analysis." << std::endl;
            r.excluded.assign(playerTypeCount(), 0);
            r.type = -1;
        } else if (n_excluded == n_types - 1) {
            std::cout << now << ' ' << our_name << " Coach: determined opponent " << p->unum << " type = " << remaining
                      << std::endl;
            r.type = remaining;
        }
    }
}

}  // namespace pelk
