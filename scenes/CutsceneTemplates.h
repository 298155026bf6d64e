#pragma once
// The templates of the pond's sequences: the ascension cutscene with its dragon picture, and the
// portal's opening.

namespace scenes
{

// Seconds into the ascension clip of its three events, in their order.
inline constexpr float ASCENSION_HIDE_KOI_TIME = 0.5f;
inline constexpr float ASCENSION_SHOW_DRAGON_TIME = 0.8f;
inline constexpr float ASCENSION_COMPLETED_TIME = 3.0f;
// The portal-open clip: it starts one second in and ends after four seconds at 0.3 of its speed.
inline constexpr float PORTAL_OPEN_CLIP_LENGTH = 2.2f;

// Registers "AscensionCutscene" and "PortalOpen" with the current engine, and their clips' events.
void RegisterCutsceneTemplates();

}  // namespace scenes
