/*
 * Implements a mutable 2D vector with its angle helpers and a line intersection test. The
 * arithmetic calls change the vector in place and return it, so they chain. The length is cached
 * with the coordinates it was computed from, so a change to x or y is noticed on the next read.
 */
#include "foundation/Vec2.h"

#include "foundation/Common.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace lib::utils
{

namespace
{
constexpr float kPi = 3.1415927f;
// NaN fails both comparisons and passes through unchanged.
float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
}  // namespace

Vec2& Vec2::Set(float inX, float inY)
{
    x = inX;
    y = inY;
    return *this;
}

Vec2& Vec2::Set(const engine::Vector2& inVector)
{
    return Set(inVector.x, inVector.y);
}

Vec2& Vec2::Copy(const Vec2& otherVector)
{
    x = otherVector.x;
    y = otherVector.y;
    return *this;
}

Vec2& Vec2::CopyAndNormalize(const Vec2& otherVector)
{
    const float len = otherVector.length();
    // A zero vector has no direction and stays zero instead of dividing by zero.
    if (len == 0.0f)
        return Set(0.0f, 0.0f);
    return Set(otherVector.x / len, otherVector.y / len);
}

Vec2& Vec2::CopyNormalLeftAndNormalize(const Vec2& otherVector)
{
    // A quarter turn that takes (1, 0) to (0, -1). The arguments are computed before Set writes,
    // so a vector may be passed to itself.
    Set(otherVector.y, -otherVector.x);
    return Normalize();
}

Vec2& Vec2::Normalize()
{
    const float len = length();
    if (len == 0.0f)
        return Set(0.0f, 0.0f);
    return Set(x / len, y / len);
}

Vec2& Vec2::Inverse()
{
    return Set(-x, -y);
}
Vec2& Vec2::Sum(const Vec2& other)
{
    return Set(x + other.x, y + other.y);
}
Vec2& Vec2::Sum(const engine::Vector2& other)
{
    return Set(x + other.x, y + other.y);
}
Vec2& Vec2::Sum(float inX, float inY)
{
    return Set(x + inX, y + inY);
}
Vec2& Vec2::Subtract(const Vec2& other)
{
    return Set(x - other.x, y - other.y);
}
Vec2& Vec2::Subtract(const engine::Vector2& other)
{
    return Set(x - other.x, y - other.y);
}
Vec2& Vec2::Subtract(float inX, float inY)
{
    return Set(x - inX, y - inY);
}
Vec2& Vec2::Scale(float number)
{
    return Set(x * number, y * number);
}

Vec2& Vec2::rotate(float angleInRadians)
{
    const float c = std::cos(angleInRadians);
    const float s = std::sin(angleInRadians);
    // Both results come from the old x and y, as Set writes only after they are computed.
    return Set(c * x - s * y, s * x + c * y);
}

void Vec2::RotateAboutPosition(const Vec2& inPivot, float angleInRadians)
{
    // The pivot must be another object: a vector given as its own pivot would be zeroed before it
    // is added back.
    Subtract(inPivot).rotate(angleInRadians).Sum(inPivot);
}

void Vec2::PolarToCartesian(float inLength, float angleInRadians)
{
    Set(inLength * std::cos(angleInRadians), inLength * std::sin(angleInRadians));
}

void Vec2::InterpTo(const Vec2& inTarget, float inDeltaTime, float inInterpSpeed)
{
    // A speed of zero or less means no easing: the vector jumps to the target.
    if (inInterpSpeed <= 0.0f)
    {
        Copy(inTarget);
        return;
    }
    const float dx = inTarget.x - x;
    const float dy = inTarget.y - y;
    // Within about 0.032 units it snaps, because fractional steps alone would only creep closer.
    if (dx * dx + dy * dy < 0.001f)
    {
        Copy(inTarget);
        return;
    }
    // A share of the remaining distance: 0.1 seconds at speed 5 covers half of it. The upper limit
    // prevents overshooting.
    const float fraction = Clamp(inDeltaTime * inInterpSpeed, 0.0f, 1.0f);
    Set(x + dx * fraction, y + dy * fraction);
}

// Even this const call writes the cache, so two threads must not read one vector's length at once.
float Vec2::length() const
{
    // NaN never equals itself, so a vector holding NaN recomputes on every read.
    if (x != _oldX || y != _oldY)
    {
        _oldX = x;
        _oldY = y;
        _length = std::sqrt(x * x + y * y);
    }
    return _length;
}

float Vec2::AngleInRadians() const
{
    const float angle = std::atan2(y, x);
    // Moves atan2's negative half up by a turn: (0, -1) gives 3π/2 rather than -π/2.
    return angle < 0.0f ? angle + Common::TWO_PI : angle;
}

float Vec2::AngleInDegrees() const
{
    return AngleInRadians() * Common::CONST_180_divide_PI;
}

float Vec2::Dot(const Vec2& otherVector) const
{
    return x * otherVector.x + y * otherVector.y;
}

float Vec2::AngleBetween(const Vec2& otherVector) const
{
    const float lengths = length() * otherVector.length();
    // A zero or NaN length gives 0, as no angle is defined.
    if (!(lengths > 0.0f))
        return 0.0f;
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    const float c = Clamp(Dot(otherVector) / lengths, -1.0f, 1.0f);
    float angle = std::acos(c);
    // The cross product gives the sign: from (1, 0) to (0, 1) the angle is +π/2.
    // RangedAngleBetween gives -π/2 for the same pair.
    if (x * otherVector.y - y * otherVector.x < 0.0f)
        angle = -angle;
    // Still reachable with infinite lengths, whose quotient can be NaN.
    if (std::isnan(angle))
        throw std::runtime_error("AngleBetween: This function should NOT return NaN !!");
    return angle;
}

float Vec2::AngleBetweenInDegrees(const Vec2& otherVector) const
{
    return AngleBetween(otherVector) * Common::CONST_180_divide_PI;
}

float Vec2::RangedAngleBetween(const Vec2& otherVector) const
{
    float angle = std::atan2(y, x) - std::atan2(otherVector.y, otherVector.x);
    // Brings the difference back to the short way round: 170 minus -170 degrees is 340, which
    // becomes -20.
    while (angle > kPi)
        angle -= Common::TWO_PI;
    while (angle < -kPi)
        angle += Common::TWO_PI;
    return angle;
}

std::string Vec2::ToString() const
{
    // The longest float takes 43 characters here, so two with punctuation and terminator need 90.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.2f,%.2f)", static_cast<double>(x), static_cast<double>(y));
    return buffer;
}

std::string Vec2::ToFullString() const
{
    return "(" + Common::NumberToString(x, 0) + "," + Common::NumberToString(y, 0) + ")";
}

float Vec2::Distance(const Vec2& v1, const Vec2& v2)
{
    const float dx = v1.x - v2.x;
    const float dy = v1.y - v2.y;
    return std::sqrt(dx * dx + dy * dy);
}

float Vec2::RadianToDegree(float inRad)
{
    return inRad * Common::CONST_180_divide_PI;
}
float Vec2::DegreeToRadian(float inDegree)
{
    return inDegree / Common::CONST_180_divide_PI;
}

std::optional<Vec2> Vec2::CheckLineIntersection(const Vec2& A, const Vec2& B, const Vec2& E, const Vec2& F, bool as_seg)
{
    Vec2 p;
    if (!CheckLineIntersection(A, B, E, F, as_seg, p))
        return std::nullopt;
    return p;
}

bool Vec2::CheckLineIntersection(const Vec2& A, const Vec2& B, const Vec2& E, const Vec2& F, bool as_seg,
                                 Vec2& outPoint)
{
    // Each line is written as a * x + b * y + c = 0, and the two equations are solved by
    // determinants.
    const float a1 = B.y - A.y;
    const float b1 = A.x - B.x;
    const float c1 = B.x * A.y - A.x * B.y;
    const float a2 = F.y - E.y;
    const float b2 = E.x - F.x;
    const float c2 = F.x * E.y - E.x * F.y;
    const float d = a1 * b2 - a2 * b1;
    // Parallel lines, coinciding ones included, and a line given by two equal points have no
    // single crossing.
    if (d == 0.0f)
        return false;
    const Vec2 p((b1 * c2 - b2 * c1) / d, (a2 * c1 - a1 * c2) / d);
    if (as_seg)
    {
        auto squared = [](const Vec2& u, const Vec2& v)
        {
            const float dx = u.x - v.x;
            const float dy = u.y - v.y;
            return dx * dx + dy * dy;
        };
        const float ab = squared(A, B);
        const float ef = squared(E, F);
        // The point is already on both lines, so it lies within a segment when it is no farther
        // from either end than the segment is long. For (0, 0) to (2, 0), the point (3, 0) fails
        // with 9 > 4; an end point itself passes.
        if (squared(p, B) > ab || squared(p, A) > ab || squared(p, F) > ef || squared(p, E) > ef)
            return false;
    }
    // Written only on success and after the last read, so outPoint may be one of the inputs.
    outPoint.Set(p.x, p.y);
    return true;
}

float Point::length() const
{
    // Computed anew on each call, unlike Vec2's cached length.
    return std::sqrt(x * x + y * y);
}

}  // namespace lib::utils
