/*
 * Checks that an angle in degrees is folded into the range from -180 to 180, and that the invalid
 * vector is recognised as such while an ordinary one is not.
 */
#include "pelk/geom/angle_deg.h"
#include "pelk/geom/vector_2d.h"

#include <gtest/gtest.h>

using pelk::AngleDeg;

TEST(AngleDegTest, NormalisesIntoHalfTurns)
{
    struct Case {
        double in;
        double out;
    };
    // Both ends of the range keep their sign: 540 folds to 180, -540 to -180.
    const Case cases[] = {
        {0.0, 0.0},      {180.0, 180.0},  {-180.0, -180.0}, {181.0, -179.0},   {-181.0, 179.0},
        {360.0, 0.0},    {-360.0, 0.0},   {540.0, 180.0},   {-540.0, -180.0},  {725.0, 5.0},
        {-725.0, -5.0},  {270.0, -90.0},  {-270.0, 90.0},   {1000.5, -79.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(AngleDeg(c.in).degree(), c.out) << "input " << c.in;
    }
}

TEST(Vector2DTest, InvalidVectorUsesLargestDouble)
{
    const pelk::Vector2D v = pelk::Vector2D::invalid();
    EXPECT_FALSE(v.isValid());
    EXPECT_EQ(v.x, std::numeric_limits<double>::max());
    EXPECT_TRUE(pelk::Vector2D(0.0, 0.0).isValid());
    EXPECT_DOUBLE_EQ(pelk::Vector2D(3.0, 4.0).r(), 5.0);
}
