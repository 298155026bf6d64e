#pragma once
// The pearl shop: the popup "Popup_GetPearls", the pearl list it shares with the get-pearls screen, and
// the list's cell template.

#include "engine/Transform.h"

class ListControlGetPearlsClass;

namespace scenes
{

void BuildGetPearlsPopup(engine::Transform* inHolder);
// A scroll view filling the parent between the anchors, holding a pearl list.
ListControlGetPearlsClass* BuildPearlList(engine::Transform* inParent, engine::Vector2 inMin, engine::Vector2 inMax);
// Registers "ListItemPearls".
void RegisterPearlShopTemplates();

}  // namespace scenes
