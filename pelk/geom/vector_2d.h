#ifndef PELK_GEOM_VECTOR_2D_H
#define PELK_GEOM_VECTOR_2D_H

#include "pelk/geom/direction_deg.h"

#include <cmath>
#include <limits>

namespace pelk {

// A point or a vector in field coordinates, in metres: x along the pitch,
// the origin at the centre spot. The invalid vector holds the largest finite
// double in both coordinates.
struct Vector2D {
    static constexpr double ERROR_VALUE = std::numeric_limits<double>::max();

    double x = 0.0;
    double y = 0.0;

    constexpr Vector2D() = default;
    constexpr Vector2D(double x_, double y_) : x(x_), y(y_) {}

    static constexpr Vector2D invalid() { return Vector2D(ERROR_VALUE, ERROR_VALUE); }
    bool isValid() const { return x != ERROR_VALUE && y != ERROR_VALUE; }

    double r() const { return std::sqrt(x * x + y * y); }
    double r2() const { return x * x + y * y; }
    double dist(const Vector2D& p) const { return (*this - p).r(); }
    // Direction in degrees, -180 to 180.
    double th() const { return directionDeg(y, x); }

    Vector2D operator+(const Vector2D& v) const { return Vector2D(x + v.x, y + v.y); }
    Vector2D operator-(const Vector2D& v) const { return Vector2D(x - v.x, y - v.y); }
    Vector2D operator*(double s) const { return Vector2D(x * s, y * s); }
    Vector2D operator/(double s) const { return Vector2D(x / s, y / s); }
    Vector2D& operator+=(const Vector2D& v) { x += v.x; y += v.y; return *this; }
    Vector2D& operator-=(const Vector2D& v) { x -= v.x; y -= v.y; return *this; }
    Vector2D& operator*=(double s) { x *= s; y *= s; return *this; }
    bool operator==(const Vector2D& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2D& v) const { return !(*this == v); }

    // The vector of length r in direction dir (degrees).
    static Vector2D polar2vector(double r, double dir_deg)
    {
        const double rad = dir_deg * M_PI / 180.0;
        return Vector2D(r * std::cos(rad), r * std::sin(rad));
    }
};

}  // namespace pelk

#endif
