#pragma once
// The server's own picture over the loading screen.

namespace engine
{
class Transform;
}

namespace scenes
{

// "Interstitial" over the loading screen's bar: a group faded from alpha 0, the picture (a hit target
// on its own object) and the close button above it.
void BuildInterstitial(engine::Transform* inCanvas);

}  // namespace scenes
