#pragma once
// The template of the ascension cutscene with its dragon picture.

namespace scenes
{

// Seconds into the ascension clip of its three events, in their order.
inline constexpr float ASCENSION_HIDE_KOI_TIME = 0.5f;
inline constexpr float ASCENSION_SHOW_DRAGON_TIME = 0.8f;
inline constexpr float ASCENSION_COMPLETED_TIME = 3.0f;

// Registers "AscensionCutscene" with the current engine, and its clip's events.
void RegisterCutsceneTemplates();

}  // namespace scenes
