#pragma once
// The popup the pond's overlay opens: the gem-crafting popup "LevelUnlock".

#include "engine/Transform.h"

namespace scenes
{

// Recipe rows of the gem-crafting popup: at least the longest recipe of any level.
constexpr int LEVEL_UNLOCK_ROWS = 7;

// The popup under the holder; the popup manager registers it afterwards.
void BuildOverlayPopups(engine::Transform* inHolder);

}  // namespace scenes
