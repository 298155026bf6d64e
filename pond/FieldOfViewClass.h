#pragma once
// A prey's sight sector: a wedge of the sight distance around its heading. Sectors wider than a half
// turn are kept as the blind wedge behind the prey instead.

#include "foundation/Vec2.h"

class FieldOfViewClass
{
public:
    void Initialise(const void* inOwner, float inDistance, float inSector);
    void Rotate(float inAngleRadian);
    // Rotates only when the heading changed since the last call.
    void SetRotateAngle(float inAngleRadian);
    // Whether the target, at inDistanceVector from it (prey minus target), lies inside.
    bool CheckInside(const lib::utils::Vec2& inGP0, const lib::utils::Vec2& inTarget,
                     const lib::utils::Vec2& inDistanceVector);

private:
    float _sightDistance = 0.0f;
    float _halfSightSector = 0.0f;
    float _extraSightSector = 0.0f;
    float _rotate = 0.0f;
    lib::utils::Vec2 localTarget;
    lib::utils::Vec2 _p0, _p1, _p2, _p3, _p4, _p5, _p6;
    lib::utils::Vec2 _crossing;
    bool _need5points = false;
};
