#include "pelk/analysis/formation_estimator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
// After the shape was forgotten: views before a new one is worked out, and
// views after which, still without one, nothing is known.
const long kSettleViews = 150;
const long kLostViews = 300;
// Refits in a row that must find new lines before they stand.
const int kConfirmRefits = 3;
const int kConfirmFresh = 2;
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
const long kChangeTestAfter = 250;
// Lines: a gap in home depth of kGapMax separates two lines, or of this
// share of the team's depth spread when that is less (a team pressed
// together), never under kGapMin. Lines of real shapes stand 7 m apart or
// more, players of one line within 4 m; players who chase are seen a few
// metres off. Between neighbours in depth (players not busy), 5.25 m misread
// 0.26 % of the gaps within a line and 1.2 % of those between lines as
// estimated (5.5 m: 0.24 % and 1.4 %; an attacking midfielder 8 m ahead of his
// midfield was seen 5.2 m ahead early after a switch); a share of
// the spread alone grew with a team of four lines, or with a striker seen
// ahead of his home, until a holding midfielder 7 m ahead of the back line
// joined it.
const double kGapShare = 0.2;
const double kGapMin = 4.0;
const double kGapMax = 5.25;
const int kMaxLines = 5;
const int kMaxInLine = 5;
// A player whose views weigh this little on average is nearly always at the
// ball or on his way back: his home is seen ahead of where it is (toward the
// ball).
const double kBusyShare = 0.15;
const double kBusyShareOff = 0.22;
const int kMaxFrontBusy = 3;
const double kForwardLine = 24.0;
// Two or more players in front who stand this far apart across (m) or more
// are wingers, not attacking midfielders close together behind a striker
// (3-4-2-1, 4-3-2-1: 16-18 m apart; 3-4-3, 4-3-3: 30 m and more). A busy
// player between narrower ones is a line of his own; wide ones are a forward
// line from kWideForwardLine on (a line of attacking midfielders across the
// field, as in 4-2-3-1, stands 20 m or less ahead of the back line, the
// wingers of a 3-4-3 23 m or more, as estimated).
const double kForwardWidth = 24.0;
const double kWideForwardLine = 21.5;
// Two lines of one player each, next to each other in depth, are one line
// when their players stand this far apart across (m) or more: two strikers
// side by side, one of them seen a few metres ahead (he chases more). A
// second striker behind the striker stands in line with him, as does a
// holding midfielder with the centre of his back line.
const double kSideBySide = 10.0;
// A busy player less than this far across (m) from a front line of one
// stands in line with him, behind or ahead: a striker ahead of a second
// striker (4-4-1-1), not his partner. (Busy players' homes come out a few
// metres toward the middle of the field: partners 13 m apart were seen 6 m
// apart and more, a striker and the second striker he stands in line with
// 4.3 m apart at most.)
const double kInLine = 5.0;
// A narrow pair in front standing this far ahead of the back line (m) or
// more, their mean, are strikers (3-4-1-2, 4-1-2-1-2: 27 to 31 m as
// estimated), not attacking midfielders (3-4-2-1, 4-3-2-1: 24.3 m at the
// 90th percentile, once in 474 views 26 m).
const double kStrikerPair = 26.0;
// A front line of four is one line only when it is even. Its two inner
// players (across) standing this far (m) or more ahead of both outer ones are
// strikers in front of wide attacking midfielders (a 4-2-2-2's box: 9 m
// between the lines, estimated 3 m and more with a striker seen deep); its
// deepest player, between the others across and kBehindThree or more behind
// the next, is an attacking midfielder behind a front three (4-2-1-3).
const double kInnerAhead = 2.0;
const double kBehindThree = 3.0;
// Metres by which current lines hold against a gap that would change them,
// and against a front line's distance that would change a busy striker's line.
// The latter is small: the first lines are often drawn before a striker is
// known to be busy, and a wide hold would keep such a first guess for good
// (the front line of a 3-4-2-1 stands 23 m ahead of the back line, that of a
// 3-4-3 27 m, both a little less as estimated).
const double kLineHold = 1.0;
const double kForwardHold = 0.5;
// Field limits, with a margin: beyond them a position is not a player's.
const double kFieldX = 57.5;
const double kFieldY = 39.0;
const double kHalfLength = 52.5;

const Vector2D kDefaultFollow(0.5, 0.3);

bool onField(const Vector2D& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kFieldX && std::fabs(p.y) <= kFieldY;
}

// The field players with a fit, by home depth (distance from their own
// goal), nearest their goal first.
struct FieldDepths {
    int n = 0;
    int player[11];  // index of the player (unum - 1)
    double depth[11];
    bool busy[11];
    double across[11];  // home across the field (y)

    void insert(int who, double d, double y, bool is_busy)
    {
        int k = n++;
        while (k > 0 && depth[k - 1] > d) {
            player[k] = player[k - 1];
            depth[k] = depth[k - 1];
            busy[k] = busy[k - 1];
            across[k] = across[k - 1];
            --k;
        }
        player[k] = who;
        depth[k] = d;
        busy[k] = is_busy;
        across[k] = y;
    }
    double gap(int k) const { return depth[k + 1] - depth[k]; }
    // Puts the players at indices order[0..3) last, in that order: the three
    // front players, reordered into their lines.
    void arrangeLastThree(const int order[3])
    {
        const FieldDepths was = *this;
        for (int j = 0; j < 3; ++j) {
            player[n - 3 + j] = was.player[order[j]];
            depth[n - 3 + j] = was.depth[order[j]];
            busy[n - 3 + j] = was.busy[order[j]];
            across[n - 3 + j] = was.across[order[j]];
        }
    }
};

// Mean depth of the line that holds player k (lines end where brk is set).
double lineDepth(const FieldDepths& f, const bool brk[], int k, int end)
{
    int first = k, last = k;
    while (first > 0 && !brk[first - 1])
        --first;
    while (last < end - 1 && !brk[last])
        ++last;
    double sum = 0.0;
    for (int j = first; j <= last; ++j)
        sum += f.depth[j];
    return sum / (last - first + 1);
}

// No line of the first n players holds more than kMaxInLine of them: a
// longer one is cut at its widest gap. The back line is never cut to leave
// its deepest player alone: two shapes mixed after a switch, a defender seen a
// few metres deep, are no sweeper (he stands clear of the line, a gap of his
// own). Returns the breaks added.
int cutLongLines(const FieldDepths& f, int n, bool brk[])
{
    int added = 0;
    for (int begin = 0; begin < n;) {
        int end = begin;
        while (end < n - 1 && !brk[end])
            ++end;
        if (end - begin + 1 > kMaxInLine) {
            int widest = begin == 0 ? 1 : begin;
            for (int k = widest + 1; k < end; ++k)
                if (f.gap(k) > f.gap(widest))
                    widest = k;
            brk[widest] = true;
            ++added;
            continue;  // the same players again, now in two lines
        }
        begin = end + 1;
    }
    return added;
}

// Where the players from..to-1 stand across the field, outermost.
struct Span {
    double lo = 0.0, hi = 0.0;
};

Span spanAcross(const FieldDepths& f, int from, int to)
{
    Span s;
    s.lo = s.hi = f.across[from];
    for (int k = from + 1; k < to; ++k) {
        s.lo = std::min(s.lo, f.across[k]);
        s.hi = std::max(s.hi, f.across[k]);
    }
    return s;
}

// A front line of three whose outer two stand less than kForwardWidth apart
// across, with the third between them, is no front three (its outer players
// stand wide, as wingers): the middle one is a line of his own, behind the
// other two (an attacking midfielder behind two strikers) or ahead of them (a
// striker ahead of two attacking midfielders), by his depth against theirs;
// where the current lines (line_of, by player, -1 none) already put him, he
// stays unless kLineHold beyond. Puts the three of f in their line order;
// returns the breaks it added (0 or 1).
int splitNarrowFront(FieldDepths& f, bool brk[], int breaks, const int line_of[])
{
    const int first = f.n - 3;  // the front line's deepest player, if it holds three
    if (first < 1 || breaks >= kMaxLines - 1 || !brk[first - 1] || brk[first] || brk[first + 1])
        return 0;
    int lo = first, hi = first;
    for (int k = first + 1; k < f.n; ++k) {
        if (f.across[k] < f.across[lo])
            lo = k;
        if (f.across[k] > f.across[hi])
            hi = k;
    }
    if (lo == hi || f.across[hi] - f.across[lo] >= kForwardWidth)
        return 0;
    const int mid = 3 * first + 3 - lo - hi;
    const int now = line_of[f.player[mid]], pair = line_of[f.player[lo]];
    const double hold = now < 0 || pair < 0 || pair != line_of[f.player[hi]] || now == pair ? 0.0
                      : now < pair                                                        ? kLineHold
                                                                                          : -kLineHold;
    const bool ahead = f.depth[mid] > (f.depth[lo] + f.depth[hi]) / 2.0 + hold;
    const int near = f.depth[lo] <= f.depth[hi] ? lo : hi;
    const int far = near == lo ? hi : lo;
    const int order[3] = {ahead ? near : mid, ahead ? far : near, ahead ? mid : far};
    f.arrangeLastThree(order);
    brk[ahead ? first + 1 : first] = true;
    return 1;
}

// A busy player alone in front of a narrow pair, between them across, who
// stand kStrikerPair or more ahead of the back line, is an attacking
// midfielder behind two strikers, seen ahead of his home as busy players
// are: he goes behind them, a line of his own still. (Behind attacking
// midfielders he is their striker, where the line splitter put him.)
void busyBehindStrikers(FieldDepths& f, bool brk[])
{
    const int n = f.n;
    if (n < 4 || !f.busy[n - 1] || f.busy[n - 2] || f.busy[n - 3] || !brk[n - 4] || brk[n - 3] || !brk[n - 2])
        return;
    const Span pair = spanAcross(f, n - 3, n - 1);
    const bool between = f.across[n - 1] > pair.lo && f.across[n - 1] < pair.hi;
    const double ahead = (f.depth[n - 3] + f.depth[n - 2]) / 2.0 - lineDepth(f, brk, 0, n);
    if (pair.hi - pair.lo >= kForwardWidth || !between || ahead < kStrikerPair)
        return;
    const int order[3] = {n - 1, n - 3, n - 2};
    f.arrangeLastThree(order);
    brk[n - 3] = true;
    brk[n - 2] = false;
}

// A front line of four that is not even (kInnerAhead, kBehindThree) is two
// lines: the outer pair behind the inner one, or its deepest player behind
// the other three. Returns the breaks it added (0 or 1).
int splitFrontFour(const FieldDepths& f, bool brk[], int breaks)
{
    const int first = f.n - 4;  // the front line's deepest player, if it holds four
    if (first < 1 || breaks >= kMaxLines - 1 || !brk[first - 1] || brk[first] || brk[first + 1] || brk[first + 2])
        return 0;
    int by_across[4] = {first, first + 1, first + 2, first + 3};
    std::sort(by_across, by_across + 4, [&f](int a, int b) { return f.across[a] < f.across[b]; });
    const double inner = std::min(f.depth[by_across[1]], f.depth[by_across[2]]);
    const double outer = std::max(f.depth[by_across[0]], f.depth[by_across[3]]);
    if (inner - outer >= kInnerAhead) {
        brk[first + 1] = true;  // by depth the outer pair comes first
        return 1;
    }
    const bool between = f.across[first] > f.across[by_across[0]] && f.across[first] < f.across[by_across[3]];
    if (between && f.gap(first) >= kBehindThree) {
        brk[first] = true;
        return 1;
    }
    return 0;
}

// Clears the breaks between two lines of one player each who stand
// kSideBySide or more apart across (at least one break stays); returns how
// many it cleared.
int joinSideBySide(const FieldDepths& f, bool brk[], int breaks)
{
    int cleared = 0;
    for (int k = 0; k + 1 < f.n && breaks - cleared > 1; ++k) {
        const bool alone_before = k == 0 || brk[k - 1];
        const bool alone_after = k + 2 == f.n || brk[k + 1];
        if (brk[k] && alone_before && alone_after && std::fabs(f.across[k] - f.across[k + 1]) >= kSideBySide) {
            brk[k] = false;
            ++cleared;
        }
    }
    return cleared;
}

// Sets brk[k] where a line ends after player k; returns the number of breaks
// (1 to kMaxLines - 1), or -1 when the team has no depth to split.
// holds[k] is +1 when players k and k + 1 are in one current line, -1 when
// they are in two, 0 when there are no current lines to keep.
//
// Busy players in front of all the others (a striker who is nearly always at
// the ball) are seen well ahead of their homes, by no telling how much: they
// join the front line when that line is already a forward line (its deepest
// player kForwardLine or more ahead of the back line, kWideForwardLine when
// its players stand kForwardWidth or more apart across; never a narrower
// pair or more with a busy player between them, nor a line of one less than
// kInLine across from the deepest busy player), else they make a line of
// their own; among themselves they are split by the same gaps as the others.
// Front players who chase the ball are seen ahead of their homes, never
// behind: the deepest of them tells best how far ahead their line is. The
// others are split where a gap is at least kGapMax, or a share of their depth
// spread when that is less.
int splitLines(const FieldDepths& f, const int holds[], bool brk[])
{
    const int n = f.n;
    int m = n;
    while (m > 0 && f.busy[m - 1] && n - m < kMaxFrontBusy)
        --m;
    if (m < 2 || f.busy[m - 1])
        m = n;
    const double spread = f.depth[m - 1] - f.depth[0];
    if (spread < 2.0)
        return -1;
    const double threshold = std::max(kGapMin, std::min(kGapMax, kGapShare * spread));
    // A gap of at least the threshold (held by kLineHold against changing
    // the current lines) between players from..to-1 ends a line.
    const auto gapBreaks = [&f, holds, brk, threshold](int from, int to) {
        int found = 0;
        for (int k = from; k + 1 < to; ++k) {
            brk[k] = f.gap(k) >= threshold + holds[k] * kLineHold;
            found += brk[k];
        }
        return found;
    };
    int breaks = gapBreaks(0, m);
    // The back line is measured once it holds no more than kMaxInLine.
    breaks += cutLongLines(f, m, brk);
    if (m < n) {
        int front = m - 1;  // the deepest player of the front line
        while (front > 0 && !brk[front - 1])
            --front;
        const double ahead = f.depth[front] - lineDepth(f, brk, 0, m);
        // A front line of two or more: wingers, or attacking midfielders
        // close together with a busy striker between them.
        const Span span = spanAcross(f, front, m);
        const bool pair = m - 1 > front;
        const bool wide = pair && span.hi - span.lo >= kForwardWidth - holds[m - 1] * kLineHold;
        bool between = false;
        for (int k = m; k < n; ++k)
            between = between || (f.across[k] > span.lo && f.across[k] < span.hi);
        brk[m - 1] = breaks == 0 || ahead < (wide ? kWideForwardLine : kForwardLine) - holds[m - 1] * kForwardHold
                  || (pair && !wide && between)
                  || (!pair && std::fabs(f.across[m] - f.across[front]) < kInLine);
        breaks += brk[m - 1];
        // Among themselves the busy players split as the others do: a second
        // striker behind the striker (4-4-1-1) is a line of his own.
        breaks += gapBreaks(m, n);
        breaks += cutLongLines(f, n, brk);
    }
    breaks -= joinSideBySide(f, brk, breaks);
    while (breaks > kMaxLines - 1) {  // the narrowest break goes
        int narrowest = -1;
        for (int k = 0; k + 1 < n; ++k)
            if (brk[k] && (narrowest < 0 || f.gap(k) < f.gap(narrowest)))
                narrowest = k;
        brk[narrowest] = false;
        --breaks;
    }
    if (breaks == 0) {  // at least two lines: the widest gap
        int widest = 0;
        for (int k = 1; k + 1 < n; ++k)
            if (f.gap(k) > f.gap(widest))
                widest = k;
        brk[widest] = true;
        breaks = 1;
    }
    return breaks;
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
            M_candidate_refits = 0;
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
        t.scale = std::max(1.0, std::min(8.0, t.scale));
        const double k = std::max(kHuberMin, kHuberScale * t.scale);
        if (e > k)
            weight *= k / e;
    }
    t.lng.add(weight, ball, pos);
}

// A new lines text stands once kConfirmRefits refits in a row found it (the
// first one at once); meanwhile the current lines and roles stay, with the
// new homes and follows.
bool FormationEstimator::publish()
{
    if (M_current.lines.empty() || M_scratch.lines == M_current.lines) {
        M_candidate_refits = 0;
    } else {
        if (M_scratch.lines.compare(M_candidate) == 0) {
            ++M_candidate_refits;
        } else {
            std::snprintf(M_candidate, sizeof(M_candidate), "%s", M_scratch.lines.c_str());
            M_candidate_refits = 1;
        }
        // Right after a shape change the new lines are awaited: fewer refits.
        const int confirm = M_fresh_view >= 0 && M_views - M_fresh_view < kFreshViews ? kConfirmFresh : kConfirmRefits;
        if (M_candidate_refits < confirm) {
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
        M_candidate_refits = 0;
    }
    bool changed = M_current.lines != M_scratch.lines;
    for (int i = 0; i < 11 && !changed; ++i)
        changed = M_current.players[i].role != M_scratch.players[i].role;
    M_current = M_scratch;
    std::copy(M_scratch_line, M_scratch_line + 11, M_line);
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
        t.fit = solve(t.lng, t.prior_follow);
        // busy, with some hysteresis: his share of full-weight views
        const double share = t.lng.w / t.lng.n;
        t.busy = share < (t.busy ? kBusyShareOff : kBusyShare);
    }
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
        settled_apart += t.strikes >= kPlayerStrikes && !t.busy;
    }
    // Some players (not one alone: a forward is often far from his fit for
    // a while) have stayed well away from their fits: they have new places,
    // the others keep theirs. Their long memories start again from their
    // recent views.
    if (settled_apart >= kPlayersMoved) {
        for (int k = 0; k < n; ++k) {
            Track& t = *who[k];
            if (t.strikes >= kPlayerStrikes) {
                M_line[&t - M_tracks] = -1;  // his current line holds him no more
                M_fresh_view = M_views;
                t.lng = t.recent;
                t.fit = solve(t.lng, t.fit.follow);
            }
            t.strikes = 0;
        }
    }
    M_strikes = moved >= kMovedPlayers && apart >= kApartPlayers ? M_strikes + 1 : 0;
    return M_strikes >= kStrikes;
}

void FormationEstimator::forgetShape()
{
    for (Track& t : M_tracks) {
        if (t.fit.valid)
            t.prior_follow = t.fit.follow;
        t.lng = Sums();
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

// Lines stay as they are against small moves: two players in one current
// line (+1) need a wider gap to part, two in different lines (-1) a narrower
// one to meet; 0 when there are no current lines of this shape.
int FormationEstimator::hold(int a, int b) const
{
    if (!M_lines_fresh || M_line[a] < 0 || M_line[b] < 0)
        return 0;
    return M_line[a] == M_line[b] ? 1 : -1;
}

bool FormationEstimator::shapeless() const
{
    double scales[11];
    double follows[11];
    int n = 0;
    for (const Track& t : M_tracks) {
        if (t.fit.valid && !t.goalie && !t.busy && t.last_seen >= M_views - kSeenWithin) {
            scales[n] = t.scale;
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
    int holds[11] = {};
    for (int k = 0; k + 1 < f.n; ++k)
        holds[k] = hold(f.player[k], f.player[k + 1]);
    bool brk[11] = {};
    int breaks = splitLines(f, holds, brk);
    if (breaks < 0)
        return false;
    int line_of[11];
    for (int i = 0; i < 11; ++i)
        line_of[i] = M_lines_fresh ? M_line[i] : -1;
    breaks += splitNarrowFront(f, brk, breaks, line_of);
    busyBehindStrikers(f, brk);
    breaks += splitFrontFour(f, brk, breaks);

    char text[32];
    int len = 0;
    int line = 0, in_line = 0;
    for (int k = 0; k < f.n; ++k) {
        const FormationRole role = line == 0 ? FormationRole::DEFENDER
                                 : line == breaks ? FormationRole::FORWARD
                                                  : FormationRole::MIDFIELDER;
        out.players[f.player[k]].role = role;
        M_scratch_line[f.player[k]] = line;
        ++in_line;
        if (k == f.n - 1 || brk[k]) {
            len += std::snprintf(text + len, sizeof(text) - len, line == 0 ? "%d" : "-%d", in_line);
            ++line;
            in_line = 0;
        }
    }
    out.lines.assign(text, len);
    return true;
}

}  // namespace pelk
