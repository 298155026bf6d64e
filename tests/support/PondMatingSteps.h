#pragma once
// The pond frame's steps that move the koi, the partner, the mating wheel, the egg view and the baby
// koi, and the camera, on the pond clock; the rest of the pond (prey, floor, treasure) stays out.

#include "pond/PondClass.h"

#include <cstdint>

namespace test_support
{
// inLastTick is the pond time of the previous frame, 0 before the first.
inline void PondFishEggAndCameraSteps(PondClass& inPond, int32_t& inLastTick)
{
    const int32_t tick = PondClass::GetCurrentTime();
    if (inLastTick == 0)
        inLastTick = tick;
    const float dt = static_cast<float>(tick - inLastTick) / 1000.0f;
    inLastTick = tick;
    if (dt == 0.0f)
        return;
    inPond.FrameUpdate_UpdateTheFish(dt, tick);
    inPond.FrameUpdate_UpdateTheEggAndBabies(dt, tick);
    inPond.FrameUpdate_UpdateTheCamera(dt);
}
}  // namespace test_support
