/*
 * Converts between Euler angles, axis and angle, and quaternions, and applies rotations to each
 * other and to vectors. The conversions work in double and narrow to float at the end. Euler
 * composes y * x * z, and eulerAngles undoes that same order, so the two must change together.
 */
#include "engine/Math.h"

namespace engine
{

namespace
{
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

float NormaliseDegrees(double deg)
{
    // fmod keeps the sign of its input, so -90 stays -90 here and then gains a turn to become 270.
    double d = std::fmod(deg, 360.0);
    if (d < 0)
        d += 360.0;
    // A tiny negative such as -1e-20 rounds to exactly 360 in the addition above; this brings it
    // back to 0.
    if (d >= 360.0)
        d -= 360.0;
    return static_cast<float>(d);
}
}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg)
{
    double hx = xDeg * kDegToRad / 2, hy = yDeg * kDegToRad / 2, hz = zDeg * kDegToRad / 2;
    double cx = std::cos(hx), sx = std::sin(hx);
    double cy = std::cos(hy), sy = std::sin(hy);
    double cz = std::cos(hz), sz = std::sin(hz);
    // qy * qx * qz
    double w = cy * cx * cz + sy * sx * sz;
    double x = cy * sx * cz + sy * cx * sz;
    double y = sy * cx * cz - cy * sx * sz;
    double z = cy * cx * sz - sy * sx * cz;
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis)
{
    double len = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    // An axis without length names no direction and would divide by zero, so it gives the
    // identity. Other axes need not be unit length, as s carries the division.
    if (len == 0)
        return {};
    double h = deg * kDegToRad / 2, s = std::sin(h) / len;
    return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s), static_cast<float>(axis.z * s),
            static_cast<float>(std::cos(h))};
}

Vector3 Quaternion::eulerAngles() const
{
    double qx = x, qy = y, qz = z, qw = w;
    double n = qx * qx + qy * qy + qz * qz + qw * qw;
    if (n == 0)
        return {};
    // Scaling by the squared length gives a pure rotation matrix even when the quaternion has
    // drifted from unit length.
    double s = 2.0 / n;
    double m02 = s * (qx * qz + qw * qy);
    double m10 = s * (qx * qy + qw * qz);
    double m11 = 1 - s * (qx * qx + qz * qz);
    double m12 = s * (qy * qz - qw * qx);
    double m22 = 1 - s * (qx * qx + qy * qy);
    double m00 = 1 - s * (qy * qy + qz * qz);
    double m20 = s * (qx * qz - qw * qy);
    double sinX = -m12;
    double ax, ay, az;
    // With x at 90 or -90 degrees, y and z turn about the same axis and cannot be told apart, so z
    // becomes 0 and y takes the whole turn.
    if (sinX >= 0.999999)
    {
        ax = 90;
        az = 0;
        ay = std::atan2(-m20, m00) * kRadToDeg;
    }
    else if (sinX <= -0.999999)
    {
        ax = -90;
        az = 0;
        ay = std::atan2(-m20, m00) * kRadToDeg;
    }
    else
    {
        ax = std::asin(sinX) * kRadToDeg;
        ay = std::atan2(m02, m22) * kRadToDeg;
        az = std::atan2(m10, m11) * kRadToDeg;
    }
    return {NormaliseDegrees(ax), NormaliseDegrees(ay), NormaliseDegrees(az)};
}

Quaternion operator*(Quaternion a, Quaternion b)
{
    // Rotating a vector by the product turns it by b first, then by a.
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(Quaternion q, Vector3 v)
{
    // v' = v + 2w(u x v) + 2u x (u x v)
    float tx = 2 * (q.y * v.z - q.z * v.y);
    float ty = 2 * (q.z * v.x - q.x * v.z);
    float tz = 2 * (q.x * v.y - q.y * v.x);
    return {v.x + q.w * tx + (q.y * tz - q.z * ty), v.y + q.w * ty + (q.z * tx - q.x * tz),
            v.z + q.w * tz + (q.x * ty - q.y * tx)};
}

}  // namespace engine
