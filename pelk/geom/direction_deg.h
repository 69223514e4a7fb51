#ifndef PELK_GEOM_DIRECTION_DEG_H
#define PELK_GEOM_DIRECTION_DEG_H

#include <cmath>

namespace pelk {

// The direction of the vector (x, y) in degrees, -180 to 180, as
// std::atan2(y, x) * 180 / pi gives it to within 1e-12 degrees, in a fraction
// of its time: the analyses take the direction of every player's step, each
// cycle. The smaller coordinate over the larger one is brought into
// [-tan(pi/8), tan(pi/8)] (past tan(pi/8), atan(t) = pi/4 + atan((t-1)/(t+1))),
// where atan(u) = u g(u^2) and g is a polynomial of degree 8 fitted to it over
// Chebyshev points (largest error 1e-14 radians). Not finite: std::atan2.
inline double directionDeg(double y, double x)
{
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    const double big = ax > ay ? ax : ay;
    const double small = ax > ay ? ay : ax;
    if (!(big < HUGE_VAL) || big == 0.0) {
        return std::atan2(y, x) * (180.0 / M_PI);  // zero, infinite or not a number
    }
    constexpr double kTanEighth = 0.41421356237309503;  // tan(pi/8)
    const bool far = small > kTanEighth * big;
    const double u = far ? (small - big) / (small + big) : small / big;
    const double s = u * u;
    double g = 0.03070523328553539;
    g = g * s - 0.05877458715453206;
    g = g * s + 0.07564530503469433;
    g = g * s - 0.0907851230654552;
    g = g * s + 0.11110394664251831;
    g = g * s - 0.14285690834733303;
    g = g * s + 0.19999999613131958;
    g = g * s - 0.3333333333085731;
    g = g * s + 0.9999999999999732;
    double a = (far ? M_PI / 4.0 : 0.0) + u * g;  // atan(small / big), 0 to pi/4
    if (ay > ax) {
        a = M_PI / 2.0 - a;
    }
    if (x < 0.0) {
        a = M_PI - a;
    }
    return (std::signbit(y) ? -a : a) * (180.0 / M_PI);
}

}  // namespace pelk

#endif
