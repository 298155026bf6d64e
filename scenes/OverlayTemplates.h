#pragma once
// The templates of the pond's overlay: the info panel and the gem-crafting popup's pictures of prey, gems
// and the portal symbol.

namespace scenes
{

// Registers "InfoPanel", "UnlockPreyUI", "UnlockGemUI" and "UnlockPortalUI" with the current engine.
void RegisterOverlayTemplates();

}  // namespace scenes
