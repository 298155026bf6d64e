#pragma once
// The popup "NewEgg": the egg, its three buttons and the diagram of the parents and possible offspring.

#include "engine/Transform.h"

class PopupNewEggClass;

namespace scenes
{
// Under the popup canvas's koi popups holder, before the popup manager registers its popups.
PopupNewEggClass* BuildNewEggPopup(engine::Transform* inHolder);
}  // namespace scenes
