#ifndef PELK_ANALYSIS_FORMATION_ESTIMATOR_H
#define PELK_ANALYSIS_FORMATION_ESTIMATOR_H

#include "pelk/geom/vector_2d.h"

#include <string>

namespace pelk {

// One global view of one team, as the estimator takes it: the ball and the
// team's players on the field, in the server's field coordinates (metres).
// players[0..count) are used; a unum outside 1 to 11, a repeated unum or a
// position off the field (more than 5 m outside the lines) is ignored.
struct FormationSample {
    struct Player {
        int unum = 0;
        bool goalie = false;  // the view flags him as goalie
        Vector2D pos;
    };
    long cycle = 0;
    bool play_on = false;  // only play-on views are used
    Vector2D ball;
    int count = 0;
    Player players[11];
};

enum class FormationRole { NONE, GOALIE, DEFENDER, MIDFIELDER, FORWARD };

// "goalie", "defender", "midfielder", "forward"; "none" for NONE.
const char* formationRoleName(FormationRole role);

// A team's shape: for each player his home spot (where he stands with the
// ball on the centre spot, field coordinates), how far he follows the ball
// along each axis (metres per metre), his role, and the lines of the field
// players from the team's own goal outward ("4-2-3-1"; the goalie is not
// counted).
struct Formation {
    struct Role {
        int unum = 0;
        FormationRole role = FormationRole::NONE;
        Vector2D home;
        Vector2D follow;
        bool estimated = false;  // false: too little seen of him; role NONE
    };
    long cycle = -1;    // the sample cycle this shape was worked out at
    std::string lines;  // empty while nothing is known
    Role players[11];   // players[unum - 1]
};

// Estimates an opponent team's formation from its movement in play on.
//
// Each player is modelled as home + follow * ball, per axis, the ball
// smoothed over about 15 views (players answer it late). The fit is a
// weighted least squares over sufficient statistics with exponential
// forgetting: a long memory (about 800 play-on views) gives the shape, a
// short one (about 60) watches it. A view where a player is the one nearest
// the ball, or within 3 m of it, is left out (he is after the ball, not in
// position); the views after it count less until he has had time to get
// back, so do the views where he runs, and those far from his fit (Huber).
// How far a player follows the ball is seen only with the ball moving about:
// it is drawn toward what was known of it before by a fixed weight that a
// full memory outweighs and a young one, or one of a player seen with the
// ball in one area only, does not. What was known is a default until the
// shape first changes; after a change, halfway between his own last follow
// and that of the two players of the old shape who stood nearest his new
// home in depth (a player who moved to another line may have taken up its
// role: a defender turned midfielder follows the ball more). A player
// nearly always at the ball (at it in more than half the views he is seen
// in, or seen in position mostly on his way back) has too few views to
// outweigh it: his follow is drawn toward that of the two teammates nearest
// him in depth (where they stand for the balls of his views) instead.
//
// The lines are read from the players' home depths by splitIntoLines()
// (formation_lines.h); no list of known formations is used. New lines stand
// once refits in a row found them: two right after a change of shape, four
// for another change soon after new lines stood, eight for lines that have
// stood long. Each refit also reads the lines from where the players stood
// lately (their recent views, by the follow of their long fits); the new
// lines stand only once as many of those refits found them there as well:
// young fits, and a chaser's, wander through shapes the team never took up.
//
// When, for two refits in a row, at least four players of the short memory
// stand well away from where the long fit puts them, and not all by the same
// shift (a team moving up as a block keeps its shape), the shape has changed:
// the long memory is forgotten and rebuilt from the new views; the last
// shape stands until the new one is seen. When only some players (two or
// more, not counting those nearly always at the ball) stay 5 m or more away
// from their fits for four refits, those players alone start again from
// their recent views (not one at the ball just then: he is far from his
// fit as a chaser is).
//
// Nothing is known (known() false, lines empty) until enough play-on views
// of at least six field players were seen and every field player on the
// pitch has a fit, while the team does not move (players standing still
// all along, or a ball that never moves), and while its players do not keep
// to their fits or do not answer the ball (the median of their mean
// distances from their fits above 6.5 m, each over his own views once he has
// 20, or of how far they follow the ball along the length below 0.25): they
// wander, and lines drawn from their means would be made up.
//
// add() does constant work per view and allocates nothing; every 25 play-on
// views it refits all players and the lines. Not thread-safe.
class FormationEstimator {
public:
    // own_goal_left: the team's own goal is at x = -52.5.
    explicit FormationEstimator(bool own_goal_left);

    // Takes one view. Returns true when the recognised formation (its lines
    // or a player's role) is new or changed with this view.
    bool add(const FormationSample& sample);

    // The last recognised formation; lines empty while nothing is known.
    const Formation& current() const { return M_current; }
    bool known() const { return !M_current.lines.empty(); }

    // Times the shape was found changed and the long memory forgotten.
    int changes() const { return M_changes; }

private:
    // Forgetful sums of one player's views, weighted.
    struct Sums {
        double n = 0.0;  // views, unweighted
        double w = 0.0;
        double bx = 0.0, by = 0.0, x = 0.0, y = 0.0;
        double bxbx = 0.0, byby = 0.0, bxx = 0.0, byy = 0.0, xx = 0.0, yy = 0.0;
        void scale(double f);
        void add(double weight, const Vector2D& ball, const Vector2D& pos);
    };
    struct Fit {
        bool valid = false;
        Vector2D home;
        Vector2D follow;
    };
    struct Track {
        Sums lng;
        Sums shrt;
        Sums recent;            // as lng (no Huber), over the short memory
        double chased = 0.0;          // views at the ball, over the long memory
        double chased_recent = 0.0;   // ... and over the short one
        Fit fit;                // from lng, refreshed at each refit
        Vector2D prior_follow;  // what the follow is drawn toward with little ball spread
        double scale = 3.0;     // running mean distance from the fit (m), for Huber
        // The same mean from his views alone, not from a first guess: the
        // sums of distances and of views, forgetting as scale does.
        double off_sum = 0.0;
        double off_n = 0.0;
        long last_seen = -1;    // play-on view index
        long last_chase = -1;   // last view he was at the ball
        Vector2D last_pos;
        bool goalie = false;
        bool busy = false;      // nearly always at the ball: his home is seen too far forward
        int strikes = 0;        // refits in a row he stood well away from his fit
    };

    void observe(Track& t, const Vector2D& pos, double speed);
    void refit();
    Fit solve(const Sums& s, const Vector2D& prior) const;
    Vector2D priorFollow(const Track& t) const;
    struct FollowAt;
    // The mean follow of the (up to) two of at[0..n) nearest x in depth; n > 0.
    static Vector2D followNearest(const FollowAt at[], int n, double x);
    bool followNearInDepth(const Track& t, Vector2D& follow) const;
    bool shapeChanged();
    bool chasingNow(const Track& t) const;
    void forgetShape();
    bool teamMoves() const;
    // The players keep far from their fits: the team holds no shape.
    bool shapeless() const;
    bool recognise(Formation& out);
    bool publish();

    bool M_own_goal_left;
    Track M_tracks[11];
    long M_views = 0;          // play-on views taken
    long M_reset_view = 0;     // view at which the long memory was last forgotten
    long M_fresh_view = -1;    // view of the last change of shape, whole or of some players
    int M_strikes = 0;         // consecutive refits that saw a changed shape
    int M_changes = 0;
    long M_last_cycle = 0;
    Vector2D M_ball;           // the ball smoothed over the last views
    Formation M_current;
    Formation M_scratch;
    int M_line[11];            // line of each player in M_current, -1 none
    double M_line_x[11];       // his home x when the lines of M_current first stood
    int M_scratch_line[11];
    bool M_lines_fresh = false;  // M_current worked out since the shape last changed
    // Lines found lately that differ from the current ones: the refits that
    // found them from the long fits, and those that found them from the
    // recent views.
    struct Candidate {
        char lines[16] = {};
        int refits = 0;
        int borne_out = 0;
        void clear()
        {
            lines[0] = '\0';
            refits = borne_out = 0;
        }
    };
    Candidate M_candidate;
    char M_recent_lines[16] = {};   // the lines of the players' recent views at the last refit
    long M_published_view = -1;  // view at which new lines last stood
    // The field players of the shape last forgotten: where they stood in
    // depth (home x) and how far they followed the ball.
    struct FollowAt {
        double home_x = 0.0;
        Vector2D follow;
    };
    FollowAt M_old_shape[11];
    int M_old_count = 0;
    Vector2D M_old_mean_follow;
};

}  // namespace pelk

#endif
