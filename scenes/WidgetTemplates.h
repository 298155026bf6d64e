#pragma once
// The interface pieces of the main scene's widgets: the "UiImage" template (a ripple's picture) and the
// switch's state machine.

#include "engine/Animator.h"

#include <memory>

namespace scenes
{

// Registers "UiImage" with the current engine.
void RegisterWidgetTemplates();

// The switch's states: off and on, each with its pressed form; "Click" presses, "Release" lets go onto the
// other side, "On" and "Off" go straight to their side.
std::shared_ptr<const engine::AnimatorController> ToggleController();

}  // namespace scenes
