#pragma once
// The egg template (the shell, the centre symbol and the breathing blob) and the yield-egg template
// (the animation of an egg being laid or turning into a koi, with its middle and end events).

#include "engine/SceneObject.h"
#include "engine/Transform.h"

class EggClass;

namespace scenes
{

// Seconds into the yield-egg clip of its middle and end events.
inline constexpr float YIELD_EGG_MID_SECONDS = 1.0f;
inline constexpr float YIELD_EGG_END_SECONDS = 2.0f;

// A new egg view under the parent (or none), not yet initialised.
EggClass* MakeEggForScene(engine::Transform* inParent);
// A new yield-egg animation object with its clip stopped.
engine::SceneObject* MakeYieldEgg();
// Registers "EggForScene" and "YieldEgg" with the current engine.
void RegisterMatingTemplates();

}  // namespace scenes
