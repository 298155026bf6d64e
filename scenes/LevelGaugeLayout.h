#pragma once
// The koi level gauge as the pond header, the main menu and the koi details lay it out: a tappable panel
// with the caption "LevelText", the level number and a bar filling from the left.

#include "engine/Math.h"
#include "engine/Transform.h"

class LevelGaugeClass;

namespace scenes
{
LevelGaugeClass* BuildLevelGauge(engine::Transform* inParent, engine::Vector2 inAnchor, engine::Vector2 inPosition,
                                 engine::Vector2 inSize);
}  // namespace scenes
