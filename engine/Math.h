/*
 * Gives the engine small copyable value types with public fields and inline arithmetic, leaving
 * the quaternion conversions and products to a source file. Defaults are neutral: zero vectors,
 * the identity rotation, opaque black, and an empty rectangle and bounds. A Vector2 becomes a
 * Vector3 without a cast, while the way back must be spelled out. Nothing here guards against
 * division by zero, and the equality operators compare floats exactly, so callers that need a
 * tolerance apply their own.
 */
#pragma once
// Small value types of the engine: vectors, quaternion, colour, rectangle, bounds.
#include <cmath>

namespace engine
{

struct Vector2
{
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float inX, float inY) : x(inX), y(inY) {}
    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
    // A divisor of 0 gives infinite or NaN components, as with plain floats, and no error.
    friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    Vector2& operator+=(Vector2 b)
    {
        x += b.x;
        y += b.y;
        return *this;
    }
    Vector2& operator-=(Vector2 b)
    {
        x -= b.x;
        y -= b.y;
        return *this;
    }
    // Exact comparison: results that differ only by rounding are unequal, and a vector holding NaN
    // does not even equal itself.
    friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
    // Component-wise product.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // The squares are taken in float, so a component beyond about 1.8e19 overflows to infinity
    // although its length would fit.
    float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3
{
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float inX, float inY, float inZ = 0) : x(inX), y(inY), z(inZ) {}
    // Not explicit, so a Vector2 can be passed wherever a Vector3 is expected; it lands on the
    // plane z = 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    // Explicit because z is lost: (1, 2, 3) becomes (1, 2).
    constexpr explicit operator Vector2() const { return {x, y}; }
    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vector3& operator+=(Vector3 b)
    {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    Vector3& operator-=(Vector3 b)
    {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    friend constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
};

// Rotation as a unit quaternion. Euler angles are degrees, applied z first, then x, then y.
struct Quaternion
{
    // The default w of 1 makes this the identity rotation; all four at 0 would be no rotation at
    // all.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    static constexpr Quaternion identity() { return {}; }
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quaternion AngleAxis(float deg, Vector3 axis);
    // Angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    // Negating the vector part inverts only a unit quaternion. With length 2, q * q.inverse()
    // would have w = 4 instead of 1.
    Quaternion inverse() const { return {-x, -y, -z, w}; }
    friend Quaternion operator*(Quaternion a, Quaternion b);
    friend Vector3 operator*(Quaternion q, Vector3 v);
    // Compares components, not rotations: q and its negation turn a vector the same way but are
    // unequal here.
    friend constexpr bool operator==(Quaternion a, Quaternion b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
};

struct Color
{
    // Alpha defaults to 1, so a default colour is opaque black, not clear(). Components are stored
    // as given, without clamping.
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float inR, float inG, float inB, float inA = 1) : r(inR), g(inG), b(inB), a(inA) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    friend constexpr bool operator==(Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
};

// Axis-aligned rectangle: position is the minimum corner.
struct Rect
{
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float inX, float inY, float inW, float inH) : x(inX), y(inY), width(inW), height(inH) {}
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    // The minimum edges count as inside and the maximum edges as outside. A rectangle from 0 to 10
    // holds 0 but not 10, so two that share an edge do not both claim a point on it. A zero or
    // negative width or height contains nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend constexpr bool operator==(Rect a, Rect b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

// Kept as a centre and a full size, so moving the box changes only center. On one axis, center 5
// and size 4 give an extent of 2, a minimum of 3 and a maximum of 7. A negative size would swap
// minimum and maximum.
struct Bounds
{
    Vector3 center;
    Vector3 size;
    Vector3 extents() const { return size * 0.5f; }
    Vector3 min() const { return center - extents(); }
    Vector3 max() const { return center + extents(); }
};

}  // namespace engine
