#ifndef PELK_GEOM_ANGLE_DEG_H
#define PELK_GEOM_ANGLE_DEG_H

#include <cmath>

namespace pelk {

// An angle in degrees, kept normalised to [-180, 180] (both ends possible).
class AngleDeg {
public:
    AngleDeg() = default;
    AngleDeg(double deg) : M_degree(normalize_angle(deg)) {}

    double degree() const { return M_degree; }
    double radian() const { return M_degree * M_PI / 180.0; }
    double abs() const { return std::fabs(M_degree); }

    AngleDeg& operator=(double deg) { M_degree = normalize_angle(deg); return *this; }
    AngleDeg operator+(const AngleDeg& a) const { return AngleDeg(M_degree + a.M_degree); }
    AngleDeg operator-(const AngleDeg& a) const { return AngleDeg(M_degree - a.M_degree); }

    // Values beyond one full turn are first reduced by fmod (sign of the
    // dividend); then one half turn is added or removed to land in [-180, 180].
    static double normalize_angle(double deg)
    {
        if (deg < -360.0 || deg > 360.0) {
            deg = std::fmod(deg, 360.0);
        }
        if (deg < -180.0) {
            deg += 360.0;
        }
        if (deg > 180.0) {
            deg -= 360.0;
        }
        return deg;
    }

private:
    double M_degree = 0.0;
};

}  // namespace pelk

#endif
