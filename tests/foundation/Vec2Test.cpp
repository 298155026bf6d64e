/*
 * Exercises the in-place 2D vector and Point on fixed numbers, with no fixture and no shared state
 * beyond one constant, so the tests can run in any order. Results that come out exact in float are
 * compared exactly; those that pass through trigonometry get a small tolerance. Much of the
 * checking is of edge cases: zero, NaN and infinite vectors, parallel lines, and angles on either
 * side of the negative x axis.
 */
#include "foundation/Vec2.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using lib::utils::Point;
using lib::utils::Vec2;

namespace
{

// As a float this lies slightly above the true half pi, so its cosine is about -4e-8 and not 0;
// the rotation checks need their tolerance for that.
constexpr float kHalfPi = 1.5707964f;

TEST(Vec2Test, LengthCacheFollowsEveryChange)
{
    Vec2 v(3.0f, 4.0f);
    EXPECT_EQ(v.length(), 5.0f);
    // Nothing tells the vector that x was written, so the next length() has to notice the change
    // itself.
    v.x = 0.0f;
    EXPECT_EQ(v.length(), 4.0f);
    v.Scale(2.0f);
    EXPECT_EQ(v.length(), 8.0f);
    Vec2 zero;
    EXPECT_EQ(zero.length(), 0.0f);
    v.x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(v.length()));
    // y is still 8 from the scaling, so 6 and 8 give 10. A NaN kept in the cache would show up
    // here.
    v.x = 6.0f;
    EXPECT_EQ(v.length(), 10.0f);
}

TEST(Vec2Test, AnglesAreAnticlockwiseInZeroToTwoPi)
{
    // atan2 gives -pi/2 for straight down; a full turn is added to reach the range, making
    // 4.712389.
    EXPECT_NEAR(Vec2(0.0f, -1.0f).AngleInRadians(), 4.712389f, 1e-6f);
    EXPECT_NEAR(Vec2(0.0f, 1.0f).AngleInDegrees(), 90.0f, 1e-4f);
    EXPECT_EQ(Vec2(1.0f, 0.0f).AngleInRadians(), 0.0f);
}

TEST(Vec2Test, SignedAnglesHaveOppositeSenses)
{
    const Vec2 right(1.0f, 0.0f);
    const Vec2 up(0.0f, 1.0f);
    EXPECT_NEAR(right.AngleBetween(up), kHalfPi, 1e-6f);
    EXPECT_NEAR(up.AngleBetween(right), -kHalfPi, 1e-6f);
    EXPECT_NEAR(right.RangedAngleBetween(up), -kHalfPi, 1e-6f);
    // The directions lie 0.01 rad below and above the negative x axis. A plain difference of their
    // atan2 angles is about -6.263, which has to wrap to 0.02.
    EXPECT_NEAR(Vec2(-1.0f, -0.01f).RangedAngleBetween(Vec2(-1.0f, 0.01f)), 0.02f, 1e-4f);
    EXPECT_EQ(right.AngleBetween(Vec2()), 0.0f);
    EXPECT_EQ(Vec2().AngleBetween(up), 0.0f);
    EXPECT_NEAR(Vec2(2.0f, 0.0f).AngleBetween(Vec2(-3.0f, 0.0f)), 3.1415927f, 1e-6f);
    // A vector with a NaN component has no length and counts as zero; an infinite one makes the
    // cosine NaN, which is reported.
    EXPECT_EQ(Vec2(std::numeric_limits<float>::quiet_NaN(), 1.0f).AngleBetween(up), 0.0f);
    EXPECT_THROW(Vec2(std::numeric_limits<float>::infinity(), 0.0f).AngleBetween(up), std::runtime_error);
}

TEST(Vec2Test, NormalizeAndInverse)
{
    Vec2 zero;
    zero.Normalize();
    EXPECT_TRUE(zero.IsEqual(Vec2(0.0f, 0.0f)));
    zero.Inverse();
    // Negating 0 gives -0, which only the sign bit reveals, since -0 equals 0.
    EXPECT_TRUE(std::signbit(zero.x));
    EXPECT_TRUE(zero.IsEqual(Vec2(0.0f, 0.0f)));

    Vec2 unit;
    unit.CopyAndNormalize(Vec2(0.0f, -5.0f));
    EXPECT_TRUE(unit.IsEqual(Vec2(0.0f, -1.0f)));
    // (x, y) turns into (y, -x): (0, 3) becomes (3, 0), then (1, 0).
    unit.CopyNormalLeftAndNormalize(Vec2(0.0f, 3.0f));
    EXPECT_TRUE(unit.IsEqual(Vec2(1.0f, 0.0f)));
    unit.CopyNormalLeftAndNormalize(Vec2());
    EXPECT_TRUE(unit.IsEqual(Vec2(0.0f, 0.0f)));
}

TEST(Vec2Test, InPlaceArithmeticChains)
{
    Vec2 v(1.0f, 2.0f);
    v.Sum(Vec2(1.0f, 1.0f)).Subtract(0.5f, 0.5f).Scale(2.0f);
    EXPECT_TRUE(v.IsEqual(Vec2(3.0f, 5.0f)));
    v.Sum(engine::Vector2(1.0f, 1.0f)).Subtract(engine::Vector2(0.0f, 2.0f));
    EXPECT_TRUE(v.IsEqual(Vec2(4.0f, 4.0f)));
    EXPECT_TRUE(Vec2().Set(engine::Vector2(-1.0f, 2.0f)).IsEqual(Vec2(-1.0f, 2.0f)));
    v.Set(1.0f, 0.0f).rotate(kHalfPi);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
    // Relative to the pivot (1, 1) the point is (1, 0); a quarter turn makes that (0, 1), hence
    // (1, 2).
    v.Set(2.0f, 1.0f);
    v.RotateAboutPosition(Vec2(1.0f, 1.0f), kHalfPi);
    EXPECT_NEAR(v.x, 1.0f, 1e-6f);
    EXPECT_NEAR(v.y, 2.0f, 1e-6f);
    v.PolarToCartesian(2.0f, 3.1415927f);
    EXPECT_NEAR(v.x, -2.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_EQ(Vec2(1.0f, 2.0f).Dot(Vec2(3.0f, 4.0f)), 11.0f);
    EXPECT_EQ(Vec2::Distance(Vec2(1.0f, 1.0f), Vec2(4.0f, 5.0f)), 5.0f);
}

TEST(Vec2Test, InterpToSnapsOrMovesAFraction)
{
    const Vec2 target(10.0f, 0.0f);
    Vec2 v;
    // A speed of 0 jumps straight to the target. Otherwise time times speed is the fraction
    // covered: 0.5 * 3 is capped at 1, and 0.1 * 2.5 covers a quarter of 10.
    v.InterpTo(target, 0.016f, 0.0f);
    EXPECT_TRUE(v.IsEqual(target));
    v.Set(0.0f, 0.0f).InterpTo(target, 0.5f, 3.0f);
    EXPECT_TRUE(v.IsEqual(target));
    v.Set(0.0f, 0.0f).InterpTo(target, 0.1f, 2.5f);
    EXPECT_FLOAT_EQ(v.x, 2.5f);
    v.Set(9.99f, 0.0f).InterpTo(target, 0.001f, 1.0f);
    EXPECT_TRUE(v.IsEqual(target));
}

TEST(Vec2Test, LineIntersection)
{
    const Vec2 a(0.0f, 0.0f), b(1.0f, 1.0f), e(0.0f, 1.0f), f(1.0f, 0.0f);
    const auto p = Vec2::CheckLineIntersection(a, b, e, f, true);
    ASSERT_TRUE(p.has_value());
    EXPECT_FLOAT_EQ(p->x, 0.5f);
    EXPECT_FLOAT_EQ(p->y, 0.5f);
    // Both lines run along (1, 1), so even unbounded they have no crossing.
    EXPECT_FALSE(Vec2::CheckLineIntersection(a, b, Vec2(0.0f, 1.0f), Vec2(1.0f, 2.0f), false).has_value());
    // The lines cross at (2, 2), beyond the first segment.
    const Vec2 g(2.0f, 0.0f), h(2.0f, 3.0f);
    EXPECT_FALSE(Vec2::CheckLineIntersection(a, b, g, h, true).has_value());
    const auto lines = Vec2::CheckLineIntersection(a, b, g, h, false);
    ASSERT_TRUE(lines.has_value());
    EXPECT_FLOAT_EQ(lines->y, 2.0f);
}

TEST(Vec2Test, TextForms)
{
    EXPECT_EQ(Vec2(1.5f, 2.0f).ToString(), "(1.50,2.00)");
    EXPECT_EQ(Vec2(1.5f, 2.0f).ToFullString(), "(1.5,2)");
    EXPECT_NEAR(Vec2::RadianToDegree(1.0f), 57.295776f, 1e-4f);
    EXPECT_NEAR(Vec2::DegreeToRadian(180.0f), 3.1415927f, 1e-6f);
    Point p(3.0f, 4.0f);
    EXPECT_EQ(p.length(), 5.0f);
    p.setTo(0.0f, 2.0f);
    EXPECT_EQ(p.length(), 2.0f);
}

}  // namespace
