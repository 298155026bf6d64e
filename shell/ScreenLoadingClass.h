#pragma once
// The loading scene's component: it starts the start-up sequencer, shows the weighted progress of the
// loading phases on its bar, reports a slow start, drives the game root's data-retry check and holds
// the canvas on which alerts appear until the main scene is there.

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "shell/LoadingPhase.h"

#include <array>
#include <cstdint>

namespace engine
{
class EventSystem;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

class ScreenLoadingClass : public engine::Behaviour
{
public:
    static constexpr int32_t TOTAL_LOAD_TIME_UNITS = 10000;
    static constexpr float SLOW_LOAD_SECONDS = 90.0f;
    static constexpr const char* NUM_SLOW_LOADS_KEY = "numSlowLoads";
    // The units of each phase, in the order of LoadingPhase.
    static constexpr std::array<int32_t, NUM_LOADING_PHASES> LOAD_TIMES_RATIOS = {500, 4000, 300, 1200, 500,  200,
                                                                                  200, 200,  200, 200,  1000, 1500};

    static inline ScreenLoadingClass* Obj = nullptr;

    // Set by the scene.
    engine::Ref<engine::SceneObject> _loadingScreenSceneCanvas;
    engine::Ref<engine::RectTransform> _alertCanvas;
    engine::Ref<engine::Image> _loadingScreenBg;
    engine::Ref<engine::Slider> _progressBar;
    engine::Ref<engine::Text> _displayText;
    engine::Ref<engine::Image> _fillImage;
    engine::Ref<engine::Image> _bgImage;
    engine::Ref<engine::EventSystem> _eventSystem;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void LoadingScreenEventHandler(LoadingPhase inPhase, float inProgress);
    // Every phase complete, the last stretch included.
    bool ReadyToCloseLoadingScene() const { return GetNumLoadedUnits() == TOTAL_LOAD_TIME_UNITS; }
    int32_t GetNumLoadedUnits() const;
    float Progress(LoadingPhase inPhase) const { return _progress[static_cast<size_t>(inPhase)]; }
    void UpdateProgressBar();
    void StopTrackingTimeSinceLoad();
    bool TrackingTimeSinceLoad() const { return !_stopTrackingTimeSinceStartLoad; }
    void OnLocLoadedHandler();
    // The server's picture has closed or failed: the last stretch may finish.
    void StopWaitingForInterstitial();
    bool WaitingForInterstitial() const { return _waitForInterstitialComplete; }
    // The loading scene is about to go: its alerts move to the main scene's alert canvas.
    void YouAreAboutToDie();
    // The canvas the alerts go on while loading.
    engine::RectTransform* LoadingScreenCanvas() const { return _alertCanvas.get(); }
    ScreenLoadingClass() { Obj = this; }
    ~ScreenLoadingClass() override
    {
        if (Obj == this)
            Obj = nullptr;
    }

private:
    void Unsubscribe();
    void UnsubscribeTracking();
    engine::Routine ShowInterstitialNextFrame();

    std::array<float, NUM_LOADING_PHASES> _progress{};
    bool _waitForInterstitialComplete = false;
    bool _stopTrackingTimeSinceStartLoad = false;
    bool _unsubscribed = false;
    LoadingScreenEventHandler::Id _initialiserToken = 0;
    LoadingScreenEventHandler::Id _gameToken = 0;
    LoadingScreenEventHandler::Id _controllerToken = 0;
    uint64_t _locToken = 0;
    uint64_t _alertShownToken = 0;
    uint64_t _serverFailedToken = 0;
    bool _hasServerFailedToken = false;
    bool _hasAlertShownToken = false;
    bool _hasLocToken = false;
    uint64_t _interstitialHideToken = 0;
    uint64_t _interstitialFailedToken = 0;
    uint64_t _interstitialShowToken = 0;
    bool _hasInterstitialWaitTokens = false;
    bool _hasInterstitialShowToken = false;
};
