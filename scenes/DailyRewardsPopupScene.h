#pragma once
// The popups "DailyRewards" and "ClaimRewards": a turning ray behind today's reward, a pulsing button and
// the reward tiles of the week, the month and tomorrow.

#include "engine/Animator.h"
#include "engine/Transform.h"

#include <memory>

namespace scenes
{
// The ray's states: still, then its plain clip (2) or its clip with sparkles (3) by "animClip".
std::shared_ptr<const engine::AnimatorController> RayController();
// Both popups under the holder, before the popup manager registers its popups.
void BuildDailyRewardsPopups(engine::Transform* inHolder);
}  // namespace scenes
