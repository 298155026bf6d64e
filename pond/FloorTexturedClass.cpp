/*
 * Copies the camera position to the backdrop each frame and leaves it in place without a floor
 * context.
 */
#include "pond/FloorTexturedClass.h"

#include "pond/PondFloorContext.h"

void FloorTexturedClass::FrameUpdate(float /*inElapsedSeconds*/, int32_t /*inTicks*/)
{
    if (!PondFloorContext::Obj)
        return;
    const engine::Vector2 camera = PondFloorContext::Obj->CameraPosition();
    x(camera.x);
    y(camera.y);
}
