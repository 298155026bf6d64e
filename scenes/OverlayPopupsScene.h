#pragma once
// The popups the pond's overlay opens: the gem-crafting popup "LevelUnlock" and the pearl shop
// "GetPearls".

#include "engine/Transform.h"

namespace scenes
{

// Recipe rows of the gem-crafting popup: at least the longest recipe of any level.
constexpr int LEVEL_UNLOCK_ROWS = 7;

// Both popups under the holder; the popup manager registers them afterwards.
void BuildOverlayPopups(engine::Transform* inHolder);

}  // namespace scenes
