#pragma once
// The pattern and colour collections of koi and dragons, with their cell templates.

#include "engine/Transform.h"

namespace scenes
{
// "Screen_CollectionPatterns", "Screen_CollectionColours", "Screen_DragonsPatterns" and
// "Screen_DragonsColours" under the screen canvas.
void BuildCollectionScreens(engine::Transform* inScreens);
// Registers "ListItemCollectionPattern", "ListItemCollectionColour", "ListItemDragonPattern" and
// "ListItemDragonColour" with the current engine.
void RegisterCollectionTemplates();
}  // namespace scenes
