#pragma once
// The koi template: the skinned body with its bone chain, the eyes on the head bone, the fins on the
// second bone, the tail on the last, the bite effect and the boost particle objects.

#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace scenes
{

// Bones of the koi's spine, head first.
inline constexpr int KOI_BONE_COUNT = 8;

// A new koi under the parent, with its renderer wired and no koi control yet.
engine::SceneObject* MakeKoi(engine::Transform* inParent);
// A koi view for the interface or a screen's camera, its skeleton at inScale of the pond koi's size: without
// a koi control nothing else sizes it, and it would be drawn a pixel small.
engine::SceneObject* MakeViewKoi(engine::Transform* inParent, float inScale);
// Registers "Koi" with the current engine.
void RegisterKoiTemplate();

}  // namespace scenes
