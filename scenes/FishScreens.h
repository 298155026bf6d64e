#pragma once
// The koi list and the koi details screens of the main scene, and the koi list's row template.

#include "engine/Transform.h"

namespace scenes
{

// "Screen_FishList" under the screen canvas, with its scrolling list collection.
void BuildFishListScreen(engine::Transform* inScreens);
// "Screen_FishDetails" under the screen canvas; its koi view goes under the camera.
void BuildFishDetailsScreen(engine::Transform* inScreens, engine::Transform* inCamera);
// Registers "ListItemFishSlot" with the current engine.
void RegisterFishListTemplates();

}  // namespace scenes
