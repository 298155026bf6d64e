/*
 * Tests a target against a sight sector by looking for crossings with the sector's edges.
 * Initialise sets the sizes and comes first. Rotate then places the edge points relative to the
 * prey, where CheckInside reads them.
 */
#include "pond/FieldOfViewClass.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;
// Just under a full turn (about 6.2832), so the two outer edges never meet behind the prey.
constexpr float kWidestSector = 6.2517695f;
}  // namespace

void FieldOfViewClass::Initialise(const void*, float inDistance, float inSector)
{
    _sightDistance = inDistance;
    const float a = std::min(std::fabs(inSector), kWidestSector);
    if (a <= kPi)
        _halfSightSector = a / 2;
    else
    {
        // A sector of 4.0 leaves 0.43 beyond the quarter turn (1.57) on each side, so the outer
        // edges stand 2.0 from the heading.
        _extraSightSector = (a - kPi) / 2;
        _need5points = true;
        _halfSightSector = kPi / 2;
    }
    Rotate(0.0f);
}

void FieldOfViewClass::Rotate(float inAngleRadian)
{
    const auto at = [this](lib::utils::Vec2& point, float angle)
    { point.Set(_sightDistance * std::cos(angle), _sightDistance * std::sin(angle)); };
    at(_p1, inAngleRadian + _halfSightSector);
    at(_p2, inAngleRadian);
    at(_p3, inAngleRadian - _halfSightSector);
    if (_need5points)
    {
        at(_p4, inAngleRadian - _halfSightSector - _extraSightSector);
        at(_p5, inAngleRadian + _halfSightSector + _extraSightSector);
        _p6.Set(-_p2.x, -_p2.y);
    }
}

void FieldOfViewClass::SetRotateAngle(float inAngleRadian)
{
    if (inAngleRadian == _rotate)
        return;
    _rotate = inAngleRadian;
    Rotate(inAngleRadian);
}

bool FieldOfViewClass::CheckInside(const lib::utils::Vec2&, const lib::utils::Vec2&,
                                   const lib::utils::Vec2& inDistanceVector)
{
    if (inDistanceVector.length() > _sightDistance)
        return false;
    localTarget.Set(-inDistanceVector.x, -inDistanceVector.y);
    using lib::utils::Vec2;
    // Measured from the point straight behind, crossing an edge means seen; the narrow case
    // measures from straight ahead, where a crossing means unseen.
    if (_need5points)
        return Vec2::CheckLineIntersection(_p0, _p5, _p6, localTarget, true, _crossing) ||
               Vec2::CheckLineIntersection(_p0, _p4, _p6, localTarget, true, _crossing);
    return !(Vec2::CheckLineIntersection(_p0, _p1, _p2, localTarget, true, _crossing) ||
             Vec2::CheckLineIntersection(_p0, _p3, _p2, localTarget, true, _crossing));
}
