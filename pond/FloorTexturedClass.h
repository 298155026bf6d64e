#pragma once
// The pond floor's backdrop: stays under the camera.

#include "foundation/EasyBehaviour.h"

#include <cstdint>

class FloorTexturedClass : public EasyBehaviour
{
public:
    void FrameUpdate(float inElapsedSeconds, int32_t inTicks);

    EasyBehaviour* _environment = nullptr;
};
