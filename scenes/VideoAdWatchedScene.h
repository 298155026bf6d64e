#pragma once
// The popup "VideoAdWatched": the thanks for a watched video over a turning glow, the question whether
// to offer another, and Yes and No.

#include "engine/Animator.h"
#include "engine/Transform.h"

#include <memory>

namespace scenes
{
// Still, then the turning glow once "animClip" is 1.
std::shared_ptr<const engine::AnimatorController> GlowController();
// The popup under the holder, before the popup manager registers its popups.
void BuildVideoAdWatchedPopup(engine::Transform* inHolder);
}  // namespace scenes
