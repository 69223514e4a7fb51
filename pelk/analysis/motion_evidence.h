#ifndef PELK_ANALYSIS_MOTION_EVIDENCE_H
#define PELK_ANALYSIS_MOTION_EVIDENCE_H

#include "pelk/geom/vector_2d.h"

namespace pelk {

class PlayerType;
class ServerParam;

// What the server's physics allows one player type to do in one simulation
// step, as far as the global view can show it. Every test here takes numbers
// as the server printed them (six significant digits, body angles as whole
// degrees) and allows exactly the rounding of those numbers plus the
// server's own noise bounds: a test that fails is impossible for the type,
// whatever the player commanded.
//
// Pure functions of their arguments; no state, no output.
namespace motion_evidence {

// The largest error of a number printed with six significant digits: half a
// unit of its sixth digit (0 for a printed 0, which is exact).
double printedError(double printed);

// The abilities of one type that the tests use, taken from a type as
// received (rounded as printed) and the server parameters.
struct TypeLimits {
    double decay = 0.0;              // player_decay
    double decay_error = 0.0;        // rounding of the printed player_decay
    double accel_max = 0.0;          // largest dash acceleration (m/cycle²)
    double speed_max = 0.0;          // largest speed after a dash, with the slowness on top
    double speed_max_low = 0.0;      // least speed cap a dash may meet (slowness at its lowest)
    double inertia_moment = 0.0;
    double player_size = 0.0;
    double kickable_distance = 0.0;  // player_size + ball_size + kickable_margin
    double kickable_margin = 0.0;
    double kick_rand = 0.0;          // with the server's team factors, when larger
    double kick_power_rate = 0.0;    // the type's (sent from protocol 14 on), else the server's
};

// The server-wide numbers the tests use.
struct FieldLimits {
    double player_rand = 0.0;
    double ball_rand = 0.0;
    double ball_decay = 0.0;
    double ball_size = 0.0;
    double ball_speed_max = 0.0;
    double ball_accel_max = 0.0;
    double max_power = 0.0;
    double max_moment = 0.0;
};

TypeLimits typeLimits(const PlayerType& type, const ServerParam& param);
FieldLimits fieldLimits(const ServerParam& param);

// One player between two consecutive views: position and velocity at t
// (pos0, vel0) and at t+1 (pos1, vel1), body directions in degrees.
struct PlayerStep {
    Vector2D pos0;
    Vector2D vel0;
    double body0 = 0.0;
    Vector2D pos1;
    Vector2D vel1;
    double body1 = 0.0;
};

// The ball between the same two views.
struct BallStep {
    Vector2D pos0;
    Vector2D vel0;
    Vector2D pos1;
    Vector2D vel1;
};

// What a player's step shows whatever its type, worked out once per step so
// that testing each type costs a few operations.
struct StepFacts {
    double moved_x = 0.0;      // pos1 - pos0
    double moved_y = 0.0;
    double vel1_x = 0.0;
    double vel1_y = 0.0;
    double vel1_error_x = 0.0;  // rounding of vel1
    double vel1_error_y = 0.0;
    double pos0_error_x = 0.0;   // rounding of pos0
    double pos0_error_y = 0.0;
    double pos1_error_x = 0.0;   // rounding of pos1
    double pos1_error_y = 0.0;
    double moved_error_x = 0.0;  // rounding of pos0 and pos1
    double moved_error_y = 0.0;
    double accel = 0.0;         // least dash acceleration the noise and the rounding allow
    double speed_after = 0.0;   // least speed after the dash, before the noise
    double speed0_high = 0.0;   // the most speed at t the printed velocity allows
    bool dashed = false;        // the velocity change shows a dash
    double hidden_accel = 0.0;  // without such a dash: the largest one the noise may hide
    double turned = 0.0;        // body direction change, degrees, the short way
    double speed_low = 0.0;     // the least speed at t the printed velocity allows
};

// What a kick step shows whatever the kicker's type.
struct KickFacts {
    double dist = 0.0;        // kicker to ball at t
    double dist_error = 0.0;  // its rounding
    double accel = 0.0;       // the ball's acceleration beyond its largest noise
    double ball_speed = 0.0;  // the ball's speed at t, at most
};

StepFacts stepFacts(const PlayerStep& step, const FieldLimits& field);
KickFacts kickFacts(const PlayerStep& kicker, const BallStep& ball, const FieldLimits& field);

// Movement: the server moves a player by its velocity and only then decays
// it, so vel1 = decay * (pos1 - pos0) on each axis, whatever was commanded.
bool movementFits(const StepFacts& step, const TypeLimits& type);

// Dash: the server adds to the velocity after the dash (and the speed cap)
// a noise within a disk of radius player_rand times that velocity's length.
// The velocities v that can show as the displacement m are then those with
// |m - v| <= rand |v|: the disk of centre m / (1 - rand²) and radius
// rand |m| / (1 - rand²). The step fits when that disk comes within the
// type's largest acceleration of vel0 and within its speed cap of 0.
bool dashFits(const StepFacts& step, const TypeLimits& type);

// Turn: in a step without a dash the body turns by at most the largest
// moment, with its noise, over (1 + inertia_moment * speed). A step whose
// velocity change shows a dash tells nothing here (the legs of a tired
// player turn the body while dashing) and fits; a dash small enough to hide
// in the noise may have turned it by its legs' difference.
bool turnFits(const StepFacts& step, const TypeLimits& type, const FieldLimits& field);

// Whether the ball's step shows an acceleration beyond its own noise: a kick,
// a tackle, a catch or a collision moved it.
bool ballAccelerated(const BallStep& ball, const FieldLimits& field);

// Kick: the kicker stood within its kick reach of the ball at t, and the
// ball's acceleration is within the type's kick power at that distance plus
// its kick noise.
bool kickFits(const KickFacts& kick, const TypeLimits& type, const FieldLimits& field);

// A run of consecutive steps of one player moved by its own physics alone.
// Each step keeps vel(t+1) = decay * (pos(t+1) - pos(t)), so over the run the
// printed velocities after its first view sum to decay times the distance
// from its first position to its last: the rounding of the two end
// positions is paid once, however long the run, while the distance grows.
struct RunFacts {
    int steps = 0;  // 0: no run; the run starts at the first step added
    Vector2D start;
    Vector2D end;
    double ends_error_x = 0.0;  // rounding of start and end
    double ends_error_y = 0.0;
    double start_error_x = 0.0;
    double start_error_y = 0.0;
    double vel_sum_x = 0.0;
    double vel_sum_y = 0.0;
    double vel_error_x = 0.0;  // rounding of the summed velocities
    double vel_error_y = 0.0;
};

// Adds one step, with the rounding its facts worked out; a step that does
// not start where the run ends starts a new run.
void extendRun(RunFacts& run, const PlayerStep& step, const StepFacts& facts);

// The movement relation over the whole run.
bool runFits(const RunFacts& run, const TypeLimits& type);

// The same tests straight from the printed numbers.
bool movementFits(const PlayerStep& step, const TypeLimits& type);
bool dashFits(const PlayerStep& step, const TypeLimits& type, const FieldLimits& field);
bool turnFits(const PlayerStep& step, const TypeLimits& type, const FieldLimits& field);
bool kickFits(const PlayerStep& kicker, const BallStep& ball, const TypeLimits& type, const FieldLimits& field);
void extendRun(RunFacts& run, const PlayerStep& step);

}  // namespace motion_evidence

}  // namespace pelk

#endif
