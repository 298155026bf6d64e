#pragma once
// The pond screen's overlay: the gem button, the info button with its panels, and the header's prey hint,
// pearl counter and dragon-point counter.

#include "engine/Transform.h"

class ScreenPondClass;

namespace scenes
{

// The gem button and the info button with the panels' holder, on the pond screen.
void BuildPondOverlay(engine::Transform* inScreen);
// The prey hint and the two counters, in the pond screen's header.
void BuildPondHeaderWidgets(engine::Transform* inHeader, ScreenPondClass& ioScreen);

}  // namespace scenes
