#pragma once
// The shop's screens under the screen canvas (the hub, the boost screens, the pattern choice, the random
// koi and the pearl screen) and the templates of their cells.

#include "engine/Transform.h"

namespace scenes
{

void BuildShopScreens(engine::Transform* inScreens);
// Registers "ListItemBoost", "ListItemRandomNormalKoi" and "ListItemRandomCollectorsKoi".
void RegisterShopTemplates();

}  // namespace scenes
