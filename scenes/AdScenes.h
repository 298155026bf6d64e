#pragma once
// The desktop's placeholder ads in the main scene.

namespace scenes
{

// The "AdPlaceholders" canvas over everything: the banner strip and the full-screen test ad, hidden
// until the desktop's ads show them.
void BuildAdPlaceholders();

}  // namespace scenes
