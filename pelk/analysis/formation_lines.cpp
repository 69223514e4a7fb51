#include "pelk/analysis/formation_lines.h"

#include <algorithm>
#include <cmath>

namespace pelk {

namespace {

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
// A busy player no further than this (m) ahead of the player behind him is
// not seen ahead of his line: the gaps place him as they place the others.
const double kBusyClear = 2.0;
const double kForwardHold = 0.5;
// How far (m) behind a wide front pair a busy player between them is seen and
// still taken for their central striker (a 4-3-3's, pressing, was seen 6 to 9
// m behind his wingers; an attacking midfielder stands behind two narrow
// strikers, not wide ones).
const double kCentreBehind = 12.0;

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

// The index of the front line's deepest player when the front line holds
// exactly count players, with a line behind it and room for one more line
// (breaks so far); -1 otherwise.
int frontLineOf(const FieldDepths& f, const bool brk[], int breaks, int count)
{
    const int first = f.n - count;
    if (first < 1 || breaks >= kMaxLines - 1 || !brk[first - 1])
        return -1;
    for (int k = first; k < f.n - 1; ++k)
        if (brk[k])
            return -1;
    return first;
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
    const int first = frontLineOf(f, brk, breaks, 3);
    if (first < 0)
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
    const int first = frontLineOf(f, brk, breaks, 4);
    if (first < 0)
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

// A front line of two who stand wide apart across (kForwardWidth or more:
// wingers) with nobody between them has its centre behind it: the most
// advanced busy player of the line right behind (not the back line), standing
// in the middle half between them across and no more than kCentreBehind
// behind them, is their central striker, seen deep as a striker who keeps
// pressing is (his views in position are those on his way back). He joins
// them. Returns the breaks it removed (0 or 1).
int busyCentreOfWidePair(FieldDepths& f, bool brk[], int breaks)
{
    const int n = f.n;
    if (n < 4 || breaks < 2 || !brk[n - 3] || brk[n - 2])
        return 0;
    const Span pair = spanAcross(f, n - 2, n);
    if (pair.hi - pair.lo < kForwardWidth)
        return 0;
    const double middle = (pair.lo + pair.hi) / 2.0, quarter = (pair.hi - pair.lo) / 4.0;
    const double front = std::min(f.depth[n - 2], f.depth[n - 1]);
    int first = n - 3;  // the line behind the pair holds first..n-3
    while (first > 0 && !brk[first - 1])
        --first;
    if (first == 0)
        return 0;
    int centre = -1;
    for (int k = n - 3; k >= first && centre < 0; --k)
        if (f.busy[k] && std::fabs(f.across[k] - middle) < quarter && front - f.depth[k] <= kCentreBehind)
            centre = k;
    if (centre < 0)
        return 0;
    f.moveBefore(centre, n - 2);
    brk[n - 3] = false;
    if (first == n - 3)
        return 1;  // he was a line of his own
    brk[n - 4] = true;
    return 0;
}

// A front line of two who stand in line across (less than kInLine apart) is
// a striker and the second striker behind him, not a pair: two lines, the
// deeper one behind. (Partners of a front two stand 13 m apart or more, seen
// 6 m apart at the least; a pressing striker seen deep and a second striker
// seen ahead came within 3 m of each other in depth.) Returns the breaks it
// added (0 or 1).
int splitInLinePair(FieldDepths& f, bool brk[], int breaks)
{
    const int n = f.n;
    if (n < 3 || breaks >= kMaxLines - 1 || !brk[n - 3] || brk[n - 2]
        || std::fabs(f.across[n - 1] - f.across[n - 2]) >= kInLine)
        return 0;
    if (f.depth[n - 2] > f.depth[n - 1]) {
        const int order[3] = {n - 3, n - 1, n - 2};
        f.arrangeLastThree(order);
    }
    brk[n - 2] = true;
    return 1;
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
    while (m > 0 && f.busy[m - 1] && n - m < kMaxFrontBusy && (m < 2 || f.gap(m - 2) >= kBusyClear))
        --m;
    if (m < 2 || f.busy[m - 1])
        m = n;
    const double spread = f.depth[m - 1] - f.depth[0];
    if (spread < 2.0)
        return -1;
    const double threshold = std::max(kGapMin, std::min(kGapMax, kGapShare * spread));
    // A gap of at least the threshold (held by kLineHold against changing
    // the current lines) between players from..to-1 ends a line. The deepest
    // player alone needs kGapMax: a back line's centre seen a few metres deep
    // in a team whose busy strikers leave the others' spread short is no
    // sweeper.
    const auto gapBreaks = [&f, holds, brk, threshold](int from, int to) {
        int found = 0;
        for (int k = from; k + 1 < to; ++k) {
            brk[k] = f.gap(k) >= (k == 0 ? std::max(threshold, kGapMax) : threshold) + holds[k] * kLineHold;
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

// Lines stay as they are against small moves: two players in one current
// line (+1) need a wider gap to part, two in different lines (-1) a narrower
// one to meet; 0 when there are no current lines for them.
int hold(const int line_of[], int a, int b)
{
    if (line_of[a] < 0 || line_of[b] < 0)
        return 0;
    return line_of[a] == line_of[b] ? 1 : -1;
}

}  // namespace

void FieldDepths::insert(int who, double d, double y, bool is_busy)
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

void FieldDepths::moveBefore(int k, int at)
{
    const int who = player[k];
    const double d = depth[k], y = across[k];
    const bool is_busy = busy[k];
    for (int j = k; j + 1 < at; ++j) {
        player[j] = player[j + 1];
        depth[j] = depth[j + 1];
        busy[j] = busy[j + 1];
        across[j] = across[j + 1];
    }
    player[at - 1] = who;
    depth[at - 1] = d;
    busy[at - 1] = is_busy;
    across[at - 1] = y;
}

void FieldDepths::arrangeLastThree(const int order[3])
{
    const FieldDepths was = *this;
    for (int j = 0; j < 3; ++j) {
        player[n - 3 + j] = was.player[order[j]];
        depth[n - 3 + j] = was.depth[order[j]];
        busy[n - 3 + j] = was.busy[order[j]];
        across[n - 3 + j] = was.across[order[j]];
    }
}

int splitIntoLines(FieldDepths& f, const int line_of[], bool brk[])
{
    int holds[11] = {};
    for (int k = 0; k + 1 < f.n; ++k)
        holds[k] = hold(line_of, f.player[k], f.player[k + 1]);
    int breaks = splitLines(f, holds, brk);
    if (breaks < 0)
        return -1;
    breaks += splitNarrowFront(f, brk, breaks, line_of);
    busyBehindStrikers(f, brk);
    breaks += splitFrontFour(f, brk, breaks);
    breaks -= busyCentreOfWidePair(f, brk, breaks);
    breaks += splitInLinePair(f, brk, breaks);
    return breaks;
}

}  // namespace pelk
