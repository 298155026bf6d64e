#pragma once
// The screen "MainMenu" of the main scene: the koi view beside the camera, the big buttons, the footer
// and the red dots.

#include "engine/Transform.h"

class ScreenMainMenuClass;

namespace scenes
{
// inCamera carries the koi view: it is drawn with the world, under the menu's transparent middle.
ScreenMainMenuClass* BuildMainMenu(engine::Transform* inScreenCanvas, engine::Transform* inCamera);
}  // namespace scenes
