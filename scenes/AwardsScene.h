#pragma once
// The awards screen and its achievement cell template.

#include "engine/Transform.h"

namespace scenes
{
// "Screen_Awards" under the screen canvas.
void BuildAwardsScreen(engine::Transform* inScreens);
// Registers "ListItemAchievement" with the current engine.
void RegisterAwardsTemplates();
}  // namespace scenes
