/*
 * Gives the start-up code one set of phase numbers, shared by the code that raises progress and
 * the loading screen that weighs it. A raiser puts a phase and its progress into
 * LoadingScreenEventArgs and invokes an event; the loading screen uses the phase as an index into
 * its own arrays. The enum, the count and the name table therefore have to change together.
 */
#pragma once
// The weighted phases of the loading screen's bar and the event that reports their progress.

#include "foundation/Event.h"

#include <array>
#include <cstdint>

// The values are array indexes, so they run from 0 without gaps. A new phase also needs its units
// in ScreenLoadingClass::LOAD_TIMES_RATIOS, whose sum must stay TOTAL_LOAD_TIME_UNITS.
enum class LoadingPhase : int32_t
{
    LOADING_ASSET_BUNDLE = 0,
    LOAD_MAIN_SCENE = 1,
    GAME_CONTROLLER_AWAKE = 2,
    LOADING_AUDIO = 3,
    LOADING_SERVER_ASSETS = 4,
    DOWNLOADING_PONDDATA_JSON = 5,
    DOWNLOADING_GEMSDATA_JSON = 6,
    DOWNLOADING_LOC = 7,
    DOWNLOADING_ITEMDATA_JSON = 8,
    DOWNLOADING_GAMESERVICESDATA_JSON = 9,
    LOADING_ADS = 10,
    PROGRESS_BAR_OFFSET = 11,
};

inline constexpr int32_t NUM_LOADING_PHASES = 12;

// Same order as the enum, because the slow-start report looks names up by index. A forgotten entry
// would still compile and leave a null pointer at the end.
inline constexpr std::array<const char*, NUM_LOADING_PHASES> LoadingPhaseNames = {"LOADING_ASSET_BUNDLE",
                                                                                  "LOAD_MAIN_SCENE",
                                                                                  "GAME_CONTROLLER_AWAKE",
                                                                                  "LOADING_AUDIO",
                                                                                  "LOADING_SERVER_ASSETS",
                                                                                  "DOWNLOADING_PONDDATA_JSON",
                                                                                  "DOWNLOADING_GEMSDATA_JSON",
                                                                                  "DOWNLOADING_LOC",
                                                                                  "DOWNLOADING_ITEMDATA_JSON",
                                                                                  "DOWNLOADING_GAMESERVICESDATA_JSON",
                                                                                  "LOADING_ADS",
                                                                                  "PROGRESS_BAR_OFFSET"};

struct LoadingScreenEventArgs
{
    LoadingPhase phase;
    // A report of 1 closes the phase on the loading screen, which ignores later reports for it.
    float progress;
};

// (phase, progress 0..1): raised by the sequencer, the game root and the main scene's root.
using LoadingScreenEventHandler = lib::utils::Event<void, LoadingScreenEventArgs>;
