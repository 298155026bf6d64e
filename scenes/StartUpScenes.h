#pragma once
// The three scenes of the start-up: the loading scene "loadingScreen" (opened first), the device-variant
// scene "main_additiveVariant_QX1" and the main scene "main" (both opened beside it by the sequencer).

namespace scenes
{

inline constexpr const char* LOADING_SCREEN_SCENE = "loadingScreen";

// Registers the three scenes with the current engine.
void RegisterStartUpScenes();

}  // namespace scenes
