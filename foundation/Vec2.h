#pragma once
// A mutable 2-D vector for per-frame steering code: operations change the vector and return it, so
// calls chain and a few vectors are reused instead of made. Angles are radians, anticlockwise from +x,
// y up. The length is cached and recomputed only after x or y changed.
#include "engine/Math.h"

#include <optional>
#include <string>

namespace lib::utils
{

class Vec2
{
public:
    float x = 0.0f;
    float y = 0.0f;

    Vec2() = default;
    Vec2(float inX, float inY) : x(inX), y(inY) {}

    Vec2& Set(float inX, float inY);
    Vec2& Set(const engine::Vector2& inVector);
    Vec2& Copy(const Vec2& otherVector);
    // The unit vector of the other, read through (and refreshing) the other's cached length.
    Vec2& CopyAndNormalize(const Vec2& otherVector);
    // The other's left normal (other.y, -other.x) at unit length.
    Vec2& CopyNormalLeftAndNormalize(const Vec2& otherVector);
    Vec2& Normalize();
    Vec2& Inverse();
    Vec2& Sum(const Vec2& other);
    Vec2& Sum(const engine::Vector2& other);
    Vec2& Sum(float inX, float inY);
    Vec2& Subtract(const Vec2& other);
    Vec2& Subtract(const engine::Vector2& other);
    Vec2& Subtract(float inX, float inY);
    Vec2& Scale(float number);
    Vec2& rotate(float angleInRadians);
    void RotateAboutPosition(const Vec2& inPivot, float angleInRadians);
    void PolarToCartesian(float inLength, float angleInRadians);
    void InterpTo(const Vec2& inTarget, float inDeltaTime, float inInterpSpeed);

    float length() const;
    // In [0, 2 pi).
    float AngleInRadians() const;
    float AngleInDegrees() const;
    float Dot(const Vec2& otherVector) const;
    // Signed angle from this vector to the other, positive when the other lies anticlockwise.
    float AngleBetween(const Vec2& otherVector) const;
    float AngleBetweenInDegrees(const Vec2& otherVector) const;
    // atan2 of this minus atan2 of the other in [-pi, pi]: positive when THIS lies anticlockwise.
    float RangedAngleBetween(const Vec2& otherVector) const;
    bool IsEqual(const Vec2& inV) const { return x == inV.x && y == inV.y; }
    std::string ToString() const;
    std::string ToFullString() const;

    static float Distance(const Vec2& v1, const Vec2& v2);
    static float RadianToDegree(float inRad);
    static float DegreeToRadian(float inDegree);
    // Where line AB meets line EF; none for parallel lines, or (with as_seg) outside either segment.
    static std::optional<Vec2> CheckLineIntersection(const Vec2& A, const Vec2& B, const Vec2& E, const Vec2& F,
                                                     bool as_seg);
    // As above, without making an optional: true and the point in outPoint when the lines meet.
    static bool CheckLineIntersection(const Vec2& A, const Vec2& B, const Vec2& E, const Vec2& F, bool as_seg,
                                      Vec2& outPoint);

private:
    mutable float _oldX = 0.0f;
    mutable float _oldY = 0.0f;
    mutable float _length = 0.0f;
};

// A plain mutable pair.
class Point
{
public:
    float x = 0.0f;
    float y = 0.0f;

    Point() = default;
    Point(float inX, float inY) : x(inX), y(inY) {}
    void setTo(float inX, float inY)
    {
        x = inX;
        y = inY;
    }
    float length() const;
};

}  // namespace lib::utils
