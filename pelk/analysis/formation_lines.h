#ifndef PELK_ANALYSIS_FORMATION_LINES_H
#define PELK_ANALYSIS_FORMATION_LINES_H

namespace pelk {

// A team's field players with a home spot, by home depth (distance from
// their own goal, metres), nearest their goal first.
struct FieldDepths {
    int n = 0;
    int player[11];     // index of the player (unum - 1)
    double depth[11];
    bool busy[11];      // nearly always at the ball: his home is seen ahead of where it is
    double across[11];  // home across the field (y)

    // Adds a player, keeping the order by depth.
    void insert(int who, double d, double y, bool is_busy);
    double gap(int k) const { return depth[k + 1] - depth[k]; }
    // Puts the players at indices order[0..3) last, in that order: the three
    // front players, reordered into their lines.
    void arrangeLastThree(const int order[3]);
    // Moves player k to just before index at (k < at), those between him and
    // it one place back: the order by depth no longer holds there.
    void moveBefore(int k, int at);
};

// The lines come from the gaps between the players' home depths (distance from
// their own goal): 5.25 m or more, less in a team pressed together (never less
// behind the deepest player alone: a sweeper stands clear); 2 to 5
// lines, a line may hold one player; one of more than five is cut at its widest
// gap, never leaving the deepest defender alone. A striker who is nearly always
// at the ball is never seen at his home, only ahead of it: he joins the line
// behind him when that line is already a forward line (even its deepest player
// far ahead of the back line, a little less far when its players stand wide
// apart across the field, as wingers do; never a narrow pair or more with him
// between them: those are attacking midfielders behind a striker, unless they
// stand as far ahead of the back line as strikers do: then he is the attacking
// midfielder behind them; never a line of one in line with him across: a second
// striker), else he is a line of his own; several such players split among
// themselves by the same gaps as the others; one standing no more than 2 m
// ahead of the player behind him is not seen ahead of his line, and the gaps
// place him as they place the others. Two lines of one player each who
// stand side by side across the field (strikers, one of them seen ahead) are
// one line. A front line of three standing narrow across (the outer two less
// than 24 m apart: no wingers) is no front three: its middle player is a line
// of his own, behind the other two or ahead of them. A front line of four is
// one line only when even: its inner two (across) standing ahead of both outer
// ones are a line of strikers ahead of them; its deepest player, between the
// others across and well behind them, is a line of his own. A front pair of
// wingers with nobody between them has its central striker behind it: a busy
// player of the line behind, between them, joins them; a front two standing
// in line across are a striker and a second striker behind him, two lines.
// No list of known formations is used.
//
// line_of[i] is the line (0 the back line) of player i (unum - 1) in the lines
// standing now, -1 for none or when there are none to keep: lines stay as they
// are against small moves. Sets brk[k] where a line ends after f's player k
// (the front three or four of f may be put in another order first) and returns
// the number of breaks (1 to 4), or -1 when the team has no depth to split.
int splitIntoLines(FieldDepths& f, const int line_of[], bool brk[]);

}  // namespace pelk

#endif
