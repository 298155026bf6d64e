#pragma once
// The templates of treasure: the flower's open animation and the speed-energy, agility-energy and
// pearl-sparkle objects that a treasure shows above its flower.

#include "engine/Animation.h"

#include <memory>

namespace scenes
{

// Seconds into the flower's open clip at which its heart shows and the treasure appears.
inline constexpr float FLOWER_SHOW_TREASURE_TIME = 0.6f;

// The flower's "Open" clip: the heart grows out of the closed flower; its event shows the treasure.
std::shared_ptr<engine::AnimationClip> TreasureFlowerOpenClip();
// Adds the open animation and the heart it moves to a treasure flower's object.
void AddTreasureFlowerAnimation(engine::SceneObject* inFlower);
// Registers "SpeedEnergy", "AgilityEnergy" and "PearlSparkle" with the current engine, and the flower's
// "ShowTreasure" event.
void RegisterTreasureTemplates();

}  // namespace scenes
