#include "pelk/analysis/formation_estimator.h"

#include "pelk/analysis/formation_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pelk {

namespace {

// Memories, in play-on views: exp(-1) of a view's weight is left after this many.
const double kLongMemory = 800.0;
const double kShortMemory = 60.0;
// Share of the short memory a player needs in it to be watched.
const double kShortMin = 0.05;
// Refit (players, change test, lines) every this many play-on views.
const long kRefitEvery = 25;
// A player's fit counts once this many views (forgetful count) are in it.
const double kMinViews = 60.0;
// ... and while he was seen in the last this many play-on views.
const long kSeenWithin = 100;
// A player nearly always at the ball is seldom seen in position: once the
// memory is kBusyAfter views old, kBusyViews of his are enough. So few views
// give his follow as the prior's, and his home is seen ahead of where it is
// however many there are; waiting for more only keeps the team unknown.
const long kBusyAfter = 120;
const double kBusyViews = 10.0;
const int kMinFieldPlayers = 6;
// A team holds no shape when its players (the one at the ball aside) keep
// further than kShapelessScale from their fits on the median (m), or do not
// answer the ball (the median of how far they follow it along the length
// below kShapelessFollow): they wander, and lines drawn from their means
// would be made up. Players of the real game follow the ball by a third to
// nine tenths of its move; wanderers by a tenth or so.
const double kShapelessScale = 6.5;
const double kShapelessFollow = 0.25;
// Views of a player against his fit before his distance from it counts.
const double kOffViews = 20.0;
// After the shape was forgotten: views before a new one is worked out, and
// views after which, still without one, nothing is known.
const long kSettleViews = 150;
const long kLostViews = 300;
// Refits in a row that must find new lines before they stand: right after
// a change of shape (whole or of some players) the new lines are awaited;
// soon after new lines stood the young fits still move; lines that have
// stood long, with nobody seen to move away from his fit, change only when
// their fits have drifted across a line limit for good (the central
// strikers of a 4-2-4, 1 m ahead of its wingers, chase and were seen 2.2 to
// 2.7 m ahead of them for 150 views: "4-2-2-2" in a team that kept its
// shape).
const int kConfirmFresh = 2;
const int kConfirmStood = 4;  // within kFreshViews of new lines standing
const int kConfirmRefits = 8;
const long kFreshViews = 400;
// Views where a player is this close to the ball (or the nearest to it) are
// left out: he is after the ball, not in position. Views after that weigh
// (age / kRecovery)² until he has had kRecovery views to get back.
const double kChaseRadius = 3.0;
const double kRecovery = 60.0;
// Players answer the ball late: they are regressed on the ball smoothed over
// about this many views, not on where it is this very view.
const double kBallLag = 15.0;
// A player on the move is on his way somewhere: a view weighs
// 1 / (1 + (speed / kSettledSpeed)²), speed in metres per cycle.
const double kSettledSpeed = 0.3;
// Weight of the follow factor's prior, in m² of ball spread summed over
// views (50 views of a ball 10 m from its mean). A follow is seen only with
// the ball moving about: in a memory of few views, or of a player seen only
// while the ball was in one area (he is at it when it comes his way), it
// stays near the prior; a full memory outweighs it. Players hold a spot for
// many views before they answer the ball, so a view tells less than its
// count says: a lighter prior let a young memory, with the ball mostly in
// one half, put a player's home 3-4 m off (his follow 0.4 against 0.6,
// carried over 25 m of lever).
const double kFollowPrior = 5000.0;
// Huber: residuals beyond max(kHuberMin, kHuberScale * running mean) weigh less.
const double kHuberMin = 2.5;
const double kHuberScale = 1.5;
const double kScaleMemory = 200.0;
// Change test: a player whose short-memory mean stands this far from the long
// fit has moved; this many such players at this many refits in a row make a
// new shape. It is tested only once the long memory holds this many views.
const double kMovedDistance = 4.0;
const int kMovedPlayers = 4;
const int kApartPlayers = 2;
// A single player is moved when he stands this far apart at this many refits
// in a row.
const double kPlayerMoved = 5.0;
const int kPlayerStrikes = 4;
const int kPlayersMoved = 2;
const int kStrikes = 2;
// A player at the ball within this many views is chasing now.
const long kChasingNow = 10;
const long kChangeTestAfter = 250;
// A player whose views weigh this little on average is nearly always at the
// ball or on his way back: his home is seen ahead of where it is (toward the
// ball).
const double kBusyShare = 0.15;
const double kBusyShareOff = 0.22;
// ... and so is one at the ball in more than this share of the views he is
// seen in (less than kChasedOff to be so no more): his views in position are
// few and those on his way back.
const double kChasedShare = 0.5;
const double kChasedOff = 0.4;
// After a change of shape a player's follow is drawn toward his own old one
// and that of the old shape's players at his new depth, this much the latter.
const double kDepthFollowShare = 0.5;
// Field limits, with a margin: beyond them a position is not a player's.
const double kFieldX = 57.5;
const double kFieldY = 39.0;
const double kHalfLength = 52.5;

const Vector2D kDefaultFollow(0.5, 0.3);

bool onField(const Vector2D& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kFieldX && std::fabs(p.y) <= kFieldY;
}

// Writes the lines of f, ending where brk is set, as people write them
// ("4-2-3-1") into text (size bytes), and each player's line (0 the back
// line) into line[unum - 1] unless line is null. Returns the length written
// (text cut short if it does not fit).
int writeLines(const FieldDepths& f, const bool brk[], char* text, std::size_t size, int line[])
{
    int len = 0;
    int at = 0, in_line = 0;
    for (int k = 0; k < f.n; ++k) {
        if (line)
            line[f.player[k]] = at;
        ++in_line;
        if (k == f.n - 1 || brk[k]) {
            if (len < static_cast<int>(size))  // (cut short, never past the end)
                len += std::snprintf(text + len, size - len, at == 0 ? "%d" : "-%d", in_line);
            ++at;
            in_line = 0;
        }
    }
    return std::min(len, static_cast<int>(size) - 1);
}

}  // namespace

const char* formationRoleName(FormationRole role)
{
    switch (role) {
    case FormationRole::GOALIE: return "goalie";
    case FormationRole::DEFENDER: return "defender";
    case FormationRole::MIDFIELDER: return "midfielder";
    case FormationRole::FORWARD: return "forward";
    case FormationRole::NONE: break;
    }
    return "none";
}

void FormationEstimator::Sums::scale(double f)
{
    n *= f;
    w *= f;
    bx *= f;
    by *= f;
    x *= f;
    y *= f;
    bxbx *= f;
    byby *= f;
    bxx *= f;
    byy *= f;
    xx *= f;
    yy *= f;
}

void FormationEstimator::Sums::add(double weight, const Vector2D& ball, const Vector2D& pos)
{
    n += 1.0;
    w += weight;
    bx += weight * ball.x;
    by += weight * ball.y;
    x += weight * pos.x;
    y += weight * pos.y;
    bxbx += weight * ball.x * ball.x;
    byby += weight * ball.y * ball.y;
    bxx += weight * ball.x * pos.x;
    byy += weight * ball.y * pos.y;
    xx += weight * pos.x * pos.x;
    yy += weight * pos.y * pos.y;
}

FormationEstimator::FormationEstimator(bool own_goal_left) : M_own_goal_left(own_goal_left)
{
    for (int i = 0; i < 11; ++i) {
        M_tracks[i].prior_follow = kDefaultFollow;
        M_current.players[i].unum = i + 1;
        M_scratch.players[i].unum = i + 1;
        M_line[i] = -1;
        M_line_x[i] = 0.0;
        M_scratch_line[i] = -1;
    }
}

bool FormationEstimator::add(const FormationSample& sample)
{
    if (!sample.play_on || !onField(sample.ball))
        return false;
    // The cycle comes from outside: compared without overflow at either end of long.
    const bool consecutive = M_views > 0 && sample.cycle > M_last_cycle && sample.cycle - 1 == M_last_cycle;
    M_last_cycle = sample.cycle;

    // The usable players of this view, and the one nearest the ball.
    const int count = std::max(0, std::min(sample.count, 11));
    int used[11];
    int n_used = 0;
    unsigned seen = 0;
    int nearest = -1;
    double nearest_dist = 0.0;
    for (int k = 0; k < count; ++k) {
        const FormationSample::Player& p = sample.players[k];
        if (p.unum < 1 || p.unum > 11 || (seen & (1u << p.unum)) || !onField(p.pos))
            continue;
        seen |= 1u << p.unum;
        used[n_used++] = k;
        const double d = p.pos.dist(sample.ball);
        if (nearest < 0 || d < nearest_dist) {
            nearest = k;
            nearest_dist = d;
        }
    }

    ++M_views;
    if (M_views == 1)
        M_ball = sample.ball;
    else
        M_ball += (sample.ball - M_ball) * (1.0 / kBallLag);
    const double f_long = 1.0 - 1.0 / kLongMemory;
    const double f_short = 1.0 - 1.0 / kShortMemory;
    for (Track& t : M_tracks) {
        t.lng.scale(f_long);
        t.shrt.scale(f_short);
        t.recent.scale(f_short);
        t.chased *= f_long;
        t.chased_recent *= f_short;
    }
    for (int j = 0; j < n_used; ++j) {
        const FormationSample::Player& p = sample.players[used[j]];
        Track& t = M_tracks[p.unum - 1];
        const bool moved_known = consecutive && t.last_seen == M_views - 1;
        const double speed = moved_known ? p.pos.dist(t.last_pos) : kSettledSpeed;
        t.last_seen = M_views;
        t.last_pos = p.pos;
        t.goalie = p.goalie;
        if (used[j] == nearest || p.pos.dist(sample.ball) < kChaseRadius) {
            t.last_chase = M_views;
            t.chased += 1.0;
            t.chased_recent += 1.0;
            continue;
        }
        observe(t, p.pos, speed);
    }

    if (M_views % kRefitEvery != 0)
        return false;
    refit();
    if (shapeChanged())
        forgetShape();
    M_scratch.cycle = sample.cycle;
    const bool settled = M_views - M_reset_view >= kSettleViews;
    if (!settled || !recognise(M_scratch)) {
        // Just after the old shape was forgotten the new one needs views:
        // the last shape stands meanwhile. Otherwise there is nothing to tell.
        if (M_changes == 0 || M_views - M_reset_view >= kLostViews) {
            M_current.lines.clear();
            M_candidate.clear();
        }
        return false;
    }
    return publish();
}

// One view of a player in position (not at the ball) into his memories.
void FormationEstimator::observe(Track& t, const Vector2D& pos, double speed)
{
    const Vector2D& ball = M_ball;
    double weight = 1.0;
    if (t.last_chase >= 0 && M_views - t.last_chase < kRecovery) {
        const double back = (M_views - t.last_chase) / kRecovery;
        weight = back * back;
    }
    // The short memory watches where players go: a player on his way to a
    // new spot counts fully there.
    t.shrt.add(weight, ball, pos);
    const double q = (speed / kSettledSpeed) * (speed / kSettledSpeed);
    weight /= 1.0 + q;
    t.recent.add(weight, ball, pos);
    if (t.fit.valid) {
        const Vector2D expected(t.fit.home.x + t.fit.follow.x * ball.x, t.fit.home.y + t.fit.follow.y * ball.y);
        const double e = pos.dist(expected);
        t.scale += (e - t.scale) / kScaleMemory;
        t.off_sum = t.off_sum * (1.0 - 1.0 / kScaleMemory) + e;
        t.off_n = t.off_n * (1.0 - 1.0 / kScaleMemory) + 1.0;
        t.scale = std::max(1.0, std::min(8.0, t.scale));
        const double k = std::max(kHuberMin, kHuberScale * t.scale);
        if (e > k)
            weight *= k / e;
    }
    t.lng.add(weight, ball, pos);
}

// A new lines text stands once as many refits in a row found it as the
// moment asks (kConfirmFresh, kConfirmStood, kConfirmRefits; the first one
// at once), and as many of them found it also from the players' recent
// views; meanwhile the current lines and roles stay, with the new homes and
// follows. A shape the long fits pass through on their way (young after a
// change of shape, or a chaser's drifting ahead) is seldom where the players
// stood lately as well: a 4-3-3 whose chasing central midfielder's long fit
// stood ahead of his line read "4-2-1-3" for 16 refits in a row, its recent
// views "4-3-3" at 13 of them and never "4-2-1-3".
//
// After a change of shape the old lines, found again, are new lines as any
// others: they stand as those do, not at the first refit. Standing, they hold
// the players in their lines (kLineHold), and a young fit that read them by
// chance kept them: a 3-4-1-2 turned 3-1-4-2 read "3-4-1-2" at the first
// refit after the change, its holding midfielder's young home 3.7 m ahead
// of his, and was "3-5-2" for 600 cycles, the holding midfielder 6 m behind
// the others of his line, held.
bool FormationEstimator::publish()
{
    const bool same = M_scratch.lines == M_current.lines && M_lines_fresh;
    if (M_current.lines.empty() || same) {
        M_candidate.clear();
    } else {
        // The candidate stays while either reading finds it (a young long
        // fit may leave it for a refit while the recent views show it).
        Candidate& c = M_candidate;
        const bool long_finds = M_scratch.lines.compare(c.lines) == 0;
        const bool recent_finds = c.lines[0] != '\0' && std::strcmp(M_recent_lines, c.lines) == 0;
        if (long_finds || recent_finds) {
            c.refits += long_finds;
            c.borne_out += recent_finds;
        } else {
            std::snprintf(c.lines, sizeof(c.lines), "%s", M_scratch.lines.c_str());
            c.refits = 1;
            c.borne_out = M_scratch.lines.compare(M_recent_lines) == 0;
        }
        const bool fresh = M_fresh_view >= 0 && M_views - M_fresh_view < kFreshViews;
        const bool stood = M_published_view >= 0 && M_views - M_published_view < kFreshViews;
        const int confirm = fresh && M_published_view < M_fresh_view ? kConfirmFresh
                          : stood                                      ? kConfirmStood
                                                                       : kConfirmRefits;
        if (!long_finds || c.refits < confirm || c.borne_out < confirm) {
            M_current.cycle = M_scratch.cycle;
            for (int i = 0; i < 11; ++i) {
                Formation::Role& r = M_current.players[i];
                const Formation::Role& n = M_scratch.players[i];
                r.home = n.home;
                r.follow = n.follow;
                r.estimated = n.estimated;
                if (!n.estimated)
                    r.role = FormationRole::NONE;
            }
            return false;
        }
        M_candidate.clear();
    }
    bool changed = M_current.lines != M_scratch.lines;
    const bool new_lines = changed || !M_lines_fresh;
    if (changed)
        M_published_view = M_views;
    for (int i = 0; i < 11 && !changed; ++i)
        changed = M_current.players[i].role != M_scratch.players[i].role;
    M_current = M_scratch;
    std::copy(M_scratch_line, M_scratch_line + 11, M_line);
    if (new_lines)
        for (int i = 0; i < 11; ++i)
            M_line_x[i] = M_current.players[i].home.x;
    M_lines_fresh = true;
    return changed;
}

FormationEstimator::Fit FormationEstimator::solve(const Sums& s, const Vector2D& prior) const
{
    Fit fit;
    if (s.w <= 1e-9)
        return fit;
    const double mbx = s.bx / s.w, mby = s.by / s.w;
    const double mx = s.x / s.w, my = s.y / s.w;
    const double vbx = std::max(0.0, s.bxbx / s.w - mbx * mbx);
    const double vby = std::max(0.0, s.byby / s.w - mby * mby);
    const double cx = s.bxx / s.w - mbx * mx;
    const double cy = s.byy / s.w - mby * my;
    // (per unit of view weight, as vbx and vby are)
    const double prior_weight = kFollowPrior / std::max(s.w, 1.0);
    fit.follow.x = std::max(-0.2, std::min(1.2, (cx + prior_weight * prior.x) / (vbx + prior_weight)));
    fit.follow.y = std::max(-0.2, std::min(1.2, (cy + prior_weight * prior.y) / (vby + prior_weight)));
    fit.home.x = mx - fit.follow.x * mbx;
    fit.home.y = my - fit.follow.y * mby;
    fit.valid = true;
    return fit;
}

// What a player's follow is drawn toward: his own last one (or the default)
// until the shape first changed; after that, also that of the two players of
// the old shape nearest in depth to where he stands now (his home worked out
// with the old shape's mean follow first).
Vector2D FormationEstimator::priorFollow(const Track& t) const
{
    if (t.goalie || M_old_count < 2)
        return t.prior_follow;
    const Vector2D at_depth = followNearest(M_old_shape, M_old_count, solve(t.lng, M_old_mean_follow).home.x);
    return at_depth * kDepthFollowShare + t.prior_follow * (1.0 - kDepthFollowShare);
}

Vector2D FormationEstimator::followNearest(const FollowAt at[], int n, double x)
{
    int a = -1, b = -1;
    for (int k = 0; k < n; ++k) {
        const double d = std::fabs(at[k].home_x - x);
        if (a < 0 || d < std::fabs(at[a].home_x - x)) {
            b = a;
            a = k;
        } else if (b < 0 || d < std::fabs(at[b].home_x - x)) {
            b = k;
        }
    }
    return b >= 0 ? (at[a].follow + at[b].follow) * 0.5 : at[a].follow;
}

void FormationEstimator::refit()
{
    for (Track& t : M_tracks) {
        // A player nearly always at the ball gets a fit from fewer views,
        // once the memory has had time to hold more.
        const bool seen_enough = t.lng.n >= kMinViews
                              || (M_views - M_reset_view >= kBusyAfter && t.lng.n >= kBusyViews);
        if (!seen_enough || t.lng.w <= 1e-9) {
            t.fit.valid = false;
            continue;
        }
        t.fit = solve(t.lng, priorFollow(t));
        // busy, with some hysteresis: his share of full-weight views, and of
        // views at the ball among those he was seen in
        const double share = t.lng.w / t.lng.n;
        const double chased = t.chased / (t.chased + t.lng.n);
        t.busy = share < (t.busy ? kBusyShareOff : kBusyShare) || chased > (t.busy ? kChasedOff : kChasedShare);
    }
    // A busy player's few views weigh little against the prior: his follow
    // is drawn toward that of the teammates who stand nearest him in depth
    // (forwards follow the ball further than defenders do), not toward a
    // default that puts a striker's home metres deep.
    for (int pass = 0; pass < 2; ++pass) {
        for (Track& t : M_tracks) {
            if (!t.fit.valid || !t.busy || t.goalie)
                continue;
            Vector2D prior;
            if (followNearInDepth(t, prior))
                t.fit = solve(t.lng, prior);
        }
    }
}

// The mean follow of the (up to) two players not busy whose homes stand
// nearest t's in depth; false when there are none.
bool FormationEstimator::followNearInDepth(const Track& t, Vector2D& follow) const
{
    // Compared where each stands for the balls of t's views: t's home comes
    // from the follow this gives him, and would choose his own neighbours.
    const double mean_ball = t.lng.bx / t.lng.w, mean_x = t.lng.x / t.lng.w;
    FollowAt others[11];
    int n = 0;
    for (const Track& o : M_tracks) {
        if (&o == &t || !o.fit.valid || o.busy || o.goalie)
            continue;
        others[n].home_x = o.fit.home.x + o.fit.follow.x * mean_ball;
        others[n].follow = o.fit.follow;
        ++n;
    }
    if (n == 0)
        return false;
    follow = followNearest(others, n, mean_x);
    return true;
}

// The long fit against the short memory's views: where each player stood on
// average lately, against where the long fit expects him for the same balls.
// The comparison needs no ball spread in the short memory.
bool FormationEstimator::shapeChanged()
{
    if (M_views - M_reset_view < kChangeTestAfter)
        return false;
    double rx[11], ry[11];
    Track* who[11];
    int n = 0;
    for (Track& t : M_tracks) {
        // (a player too seldom seen lately keeps his count as it is)
        if (t.goalie || !t.fit.valid || t.shrt.w < kShortMin * kShortMemory || t.last_seen < M_views - kSeenWithin)
            continue;
        rx[n] = (t.shrt.x - t.fit.home.x * t.shrt.w - t.fit.follow.x * t.shrt.bx) / t.shrt.w;
        ry[n] = (t.shrt.y - t.fit.home.y * t.shrt.w - t.fit.follow.y * t.shrt.by) / t.shrt.w;
        who[n] = &t;
        ++n;
    }
    if (n == 0)
        return false;
    // A team that moves up or across as a block keeps its shape: besides
    // kMovedPlayers moved, some must have moved against the median shift.
    double sx[11], sy[11];
    std::copy(rx, rx + n, sx);
    std::copy(ry, ry + n, sy);
    std::nth_element(sx, sx + n / 2, sx + n);
    std::nth_element(sy, sy + n / 2, sy + n);
    int moved = 0, apart = 0, settled_apart = 0;
    for (int k = 0; k < n; ++k) {
        moved += std::sqrt(rx[k] * rx[k] + ry[k] * ry[k]) > kMovedDistance;
        const double dx = rx[k] - sx[n / 2], dy = ry[k] - sy[n / 2];
        const double d = std::sqrt(dx * dx + dy * dy);
        apart += d > kMovedDistance;
        Track& t = *who[k];
        t.strikes = d > kPlayerMoved ? t.strikes + 1 : 0;
        settled_apart += t.strikes >= kPlayerStrikes && !t.busy && !chasingNow(t);
    }
    // Some players (not one alone: a forward is often far from his fit for
    // a while) have stayed well away from their fits: they have new places,
    // the others keep theirs. Their long memories start again from their
    // recent views.
    // One at the ball now is far from his fit as a chaser is: his recent
    // views are a run after the ball, no new place; he keeps his strikes.
    if (settled_apart >= kPlayersMoved) {
        for (int k = 0; k < n; ++k) {
            Track& t = *who[k];
            if (chasingNow(t))
                continue;
            if (t.strikes >= kPlayerStrikes) {
                M_line[&t - M_tracks] = -1;  // his current line holds him no more
                M_fresh_view = M_views;
                t.lng = t.recent;
                t.chased = t.chased_recent;
                t.fit = solve(t.lng, t.fit.follow);
            }
            t.strikes = 0;
        }
    }
    M_strikes = moved >= kMovedPlayers && apart >= kApartPlayers ? M_strikes + 1 : 0;
    return M_strikes >= kStrikes;
}

bool FormationEstimator::chasingNow(const Track& t) const
{
    return t.last_chase >= 0 && M_views - t.last_chase < kChasingNow;
}

void FormationEstimator::forgetShape()
{
    // The old shape's follows by depth, for the priors of the new one (those
    // of the shape before kept when too few players had a fit).
    int fitted = 0;
    for (const Track& t : M_tracks)
        fitted += t.fit.valid && !t.goalie;
    if (fitted >= 2) {
        M_old_count = 0;
        M_old_mean_follow = Vector2D(0.0, 0.0);
        for (const Track& t : M_tracks) {
            if (!t.fit.valid || t.goalie)
                continue;
            M_old_shape[M_old_count].home_x = t.fit.home.x;
            M_old_shape[M_old_count].follow = t.fit.follow;
            M_old_mean_follow += t.fit.follow;
            ++M_old_count;
        }
        M_old_mean_follow *= 1.0 / M_old_count;
    }
    for (Track& t : M_tracks) {
        if (t.fit.valid)
            t.prior_follow = t.fit.follow;
        t.lng = Sums();
        t.chased = 0.0;
        t.fit.valid = false;
        t.strikes = 0;
    }
    M_reset_view = M_views;
    M_fresh_view = M_views;
    M_lines_fresh = false;
    M_strikes = 0;
    ++M_changes;
}

// A team that stands still (or a ball that never moves) shows no shape.
bool FormationEstimator::teamMoves() const
{
    int fielders = 0, moving = 0;
    bool ball_moves = false;
    for (const Track& t : M_tracks) {
        if (!t.fit.valid || t.goalie || t.lng.w <= 1e-9)
            continue;
        const Sums& s = t.lng;
        const double mx = s.x / s.w, my = s.y / s.w, mbx = s.bx / s.w, mby = s.by / s.w;
        const double var = s.xx / s.w - mx * mx + s.yy / s.w - my * my;
        const double ball_var = s.bxbx / s.w - mbx * mbx + s.byby / s.w - mby * mby;
        ++fielders;
        if (var > 0.25)
            ++moving;
        if (ball_var > 1.0)
            ball_moves = true;
    }
    return ball_moves && fielders > 0 && 2 * moving >= fielders;
}

bool FormationEstimator::shapeless() const
{
    double scales[11];
    double follows[11];
    int n = 0;
    for (const Track& t : M_tracks) {
        // (the mean distance of his own views: scale, which starts from a
        // guess, takes hundreds of views to show a wanderer)
        if (t.fit.valid && !t.goalie && !t.busy && t.last_seen >= M_views - kSeenWithin && t.off_n >= kOffViews) {
            scales[n] = t.off_sum / t.off_n;
            follows[n] = std::fabs(t.fit.follow.x);
            ++n;
        }
    }
    if (n == 0) {
        return true;
    }
    std::nth_element(scales, scales + n / 2, scales + n);
    std::nth_element(follows, follows + n / 2, follows + n);
    return scales[n / 2] > kShapelessScale || follows[n / 2] < kShapelessFollow;
}

bool FormationEstimator::recognise(Formation& out)
{
    std::fill(M_scratch_line, M_scratch_line + 11, -1);
    FieldDepths f;
    int unknown = 0;  // field players on the pitch with no fit yet
    for (int i = 0; i < 11; ++i) {
        const Track& t = M_tracks[i];
        Formation::Role& r = out.players[i];
        const bool present = t.last_seen >= 0 && t.last_seen >= M_views - kSeenWithin;
        r.estimated = t.fit.valid && present;
        if (present && !t.fit.valid && !t.goalie)
            ++unknown;
        r.home = t.fit.home;
        r.follow = t.fit.follow;
        r.role = r.estimated && t.goalie ? FormationRole::GOALIE : FormationRole::NONE;
        if (r.estimated && !t.goalie)
            f.insert(i, M_own_goal_left ? t.fit.home.x + kHalfLength : kHalfLength - t.fit.home.x, t.fit.home.y, t.busy);
    }
    if (unknown > 0 || f.n < kMinFieldPlayers || !teamMoves() || shapeless())
        return false;
    // The current lines hold against small moves; a player whose home has
    // moved kMovedDistance or more in depth since they stood has taken up
    // another place, and they hold him no more (a 3-5-2's wide midfielder
    // turned holding midfielder of a 3-1-4-2, 6 m deeper, whose fit stood
    // 6.1 m ahead of the back line, short of the 6.25 m the hold asked of
    // him: "3-5-2" for good).
    int line_of[11];
    for (int i = 0; i < 11; ++i) {
        const bool moved = std::fabs(M_tracks[i].fit.home.x - M_line_x[i]) >= kMovedDistance;
        line_of[i] = M_lines_fresh && !moved ? M_line[i] : -1;
    }
    bool brk[11] = {};
    const int breaks = splitIntoLines(f, line_of, brk);
    if (breaks < 0)
        return false;

    char text[32];
    const int len = writeLines(f, brk, text, sizeof(text), M_scratch_line);
    for (int k = 0; k < f.n; ++k) {
        const int line = M_scratch_line[f.player[k]];
        out.players[f.player[k]].role = line == 0        ? FormationRole::DEFENDER
                                      : line == breaks ? FormationRole::FORWARD
                                                       : FormationRole::MIDFIELDER;
    }
    out.lines.assign(text, len);

    // The same lines read from where the players stood lately: each one's
    // recent views in position, by the follow of his long fit (the prior of
    // a fit over so few views); his long fit's home when he had none.
    FieldDepths lately;
    for (int k = 0; k < f.n; ++k) {
        const int i = f.player[k];
        const Track& t = M_tracks[i];
        const Vector2D home = t.recent.w > 1.0 ? solve(t.recent, t.fit.follow).home : t.fit.home;
        lately.insert(i, M_own_goal_left ? home.x + kHalfLength : kHalfLength - home.x, home.y, t.busy);
    }
    bool lately_brk[11] = {};
    M_recent_lines[0] = '\0';
    if (splitIntoLines(lately, line_of, lately_brk) >= 0)
        writeLines(lately, lately_brk, M_recent_lines, sizeof(M_recent_lines), nullptr);
    return true;
}

}  // namespace pelk
