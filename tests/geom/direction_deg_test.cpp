#include "pelk/geom/direction_deg.h"
#include "pelk/geom/vector_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

double libraryDirection(double y, double x) { return std::atan2(y, x) * (180.0 / M_PI); }

// The axes, the diagonals, both sides of the octant edges and of tan(pi/8),
// the signed zeros and the far ends of the doubles: each as std::atan2 gives
// it, to within 1e-12 degrees; what is not finite exactly as it gives it.
TEST(DirectionDegTest, GivesTheLibraryDirectionEverywhere)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double t8 = std::tan(M_PI / 8.0);
    const struct {
        double y;
        double x;
    } cases[] = {
        {0.0, 1.0},      {1.0, 0.0},      {0.0, -1.0},     {-1.0, 0.0},       {1.0, 1.0},       {-1.0, -1.0},
        {1.0, -1.0},     {-1.0, 1.0},     {t8, 1.0},       {t8 * (1 + 1e-15), 1.0}, {t8 * (1 - 1e-15), 1.0},
        {1.0, t8},       {-t8, -1.0},     {0.0, 0.0},      {-0.0, 0.0},       {0.0, -0.0},      {-0.0, -0.0},
        {-0.0, -2.0},    {1e-300, 1.0},   {1.0, 1e-300},   {1e300, -1e300},   {3.0, 1e-9},      {-2.5, 0.1},
        {inf, 1.0},      {1.0, -inf},     {inf, inf},      {-inf, -inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_NEAR(pelk::directionDeg(c.y, c.x), libraryDirection(c.y, c.x), 1e-12);
        EXPECT_EQ(std::signbit(pelk::directionDeg(c.y, c.x)), std::signbit(libraryDirection(c.y, c.x)));
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(pelk::directionDeg(nan, 1.0)));
    EXPECT_TRUE(std::isnan(pelk::directionDeg(1.0, nan)));
    EXPECT_DOUBLE_EQ(pelk::Vector2D(-3.0, 3.0).th(), 135.0);
}

// Steps of players as a view shows them, of every length and direction.
TEST(DirectionDegTest, MatchesTheLibraryOnStepsOfEverySize)
{
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
    };
    double worst = 0.0;
    for (int i = 0; i < 200000; ++i) {
        const double scale = std::pow(10.0, (i % 9) - 6);
        const double x = next() * scale;
        const double y = next() * scale;
        worst = std::max(worst, std::fabs(pelk::directionDeg(y, x) - libraryDirection(y, x)));
    }
    EXPECT_LT(worst, 1e-12);
}

}  // namespace
