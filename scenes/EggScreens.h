#pragma once
// The egg list with its eight egg slots, and the egg details.

#include "engine/Transform.h"

namespace scenes
{
// "Screen_EggList" and "Screen_EggDetails" under the screen canvas.
void BuildEggScreens(engine::Transform* inScreens);
}  // namespace scenes
