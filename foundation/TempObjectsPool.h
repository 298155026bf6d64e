#pragma once
// Shared scratch objects for per-frame code. One operation borrows _vector2 at a time: none that
// borrows it may call another that does while its value is still needed.
#include "engine/Math.h"
#include "foundation/Vec2.h"

namespace lib::utils
{

class TempObjectsPool
{
public:
    static inline Vec2 _vector2;
    static inline engine::Vector2 _point;
    static inline engine::Vector3 _vector3D;
    static inline engine::Rect _rect;
};

}  // namespace lib::utils
