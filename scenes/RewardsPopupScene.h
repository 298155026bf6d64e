#pragma once
// The popups "Rewards" and "DragonCollectionRewards": the koi or dragon, the sentence, the reward icons,
// Continue and the way to the rankings; and "UnlockCollectorsPattern", which their close may lead to.

#include "engine/SceneObject.h"
#include "engine/Transform.h"

class DragonImageClass;
class PopupRewardsClass;

namespace scenes
{
// A dragon of three stacked images, sized to its parent.
DragonImageClass* MakeDragonImage(engine::Transform* inParent);
// The same on an interface object of its own: its three images fill it, keeping the picture's shape, and
// its alpha fades all three.
DragonImageClass* AddDragonImage(engine::SceneObject* inObject);
// The three popups under the holder, before the popup manager registers its popups.
void BuildRewardsPopups(engine::Transform* inHolder);
}  // namespace scenes
