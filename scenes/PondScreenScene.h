#pragma once
// The screen "Pond" of the main scene: the ring gauge of hatching and wooing, the header with the koi's
// level gauge and its buttons, and the text riser.

#include "engine/Transform.h"

class ScreenPondClass;

namespace scenes
{
ScreenPondClass* BuildPondScreen(engine::Transform* inScreenCanvas);
}  // namespace scenes
