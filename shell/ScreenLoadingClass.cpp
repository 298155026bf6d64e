/*
 * Turns progress reports from several sources into one bar and decides when the loading scene may
 * close. Awake subscribes to the sources and starts the sequencer; each report lands in _progress,
 * is weighed into units and moves the bar. When the ordinary phases are complete, Update itself
 * fills the last stretch frame by frame, pausing halfway while an interstitial is pending. Beside
 * that, Update watches for a slow start and drives the game root's data retry. YouAreAboutToDie
 * hands the open alerts over and ends the subscriptions before the scene goes.
 */
#include "shell/ScreenLoadingClass.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/ui/UI.h"
#include "platform/Device.h"
#include "platform/Services.h"
#include "services/CallableInterstitial.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/QXGameInitialiser.h"
#include "shell/device/DeviceDetailsClass.h"
#include "shell/device/PlatformInterfaceClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "state/content/AssetBundleManager.h"
#include "state/server/ServerInterfaceClass.h"

#include <algorithm>
#include <vector>

using lib::locale::Loc;

void ScreenLoadingClass::Awake()
{
    Obj = this;
    _progress.fill(0.0f);
    _initialiserToken =
        QXGameInitialiser::ScreenLoadingEvent.Add([this](void*, const LoadingScreenEventArgs& inArgs)
                                                  { LoadingScreenEventHandler(inArgs.phase, inArgs.progress); });
    // Unsubscribe does not clear this function, so it holds a Ref and tests it, where the handlers
    // that are removed can capture a bare this.
    QXGameInitialiser::BeginLoadingMainSceneEvent = [self = engine::Ref<ScreenLoadingClass>(this)]()
    {
        if (self && self->_eventSystem)
            self->_eventSystem->enabled(false);
    };
    // The sequencer's progress handler is already attached, so no early report is lost. The device
    // details are made in this call, so the choice of pictures below has to follow it.
    QXGameInitialiser::InitialiseGame();
    // A 2x device shows the package's own sharper pictures: the background, and the bar whose round ends
    // keep their shape as it fills.
    if (DeviceDetailsClass::Obj && DeviceDetailsClass::Obj->ContentScaleFactor() == 2)
    {
        // Without the sharper picture the one set in the scene stays.
        if (auto background = AssetBundles::AssetBundleManager::LoadResourceSprite("loadingScreen_2x");
            background && _loadingScreenBg)
            _loadingScreenBg->sprite = background;
        if (auto bar = AssetBundles::AssetBundleManager::LoadResourceSprite("circle_2x"))
            for (engine::Image* image : {_fillImage.get(), _bgImage.get()})
                if (image)
                    image->sprite = bar;
    }
    _gameToken = GameClass::LoadingScreenEvent.Add([this](void*, const LoadingScreenEventArgs& inArgs)
                                                   { LoadingScreenEventHandler(inArgs.phase, inArgs.progress); });
    _controllerToken =
        GameController::LoadingScreenEvent.Add([this](void*, const LoadingScreenEventArgs& inArgs)
                                               { LoadingScreenEventHandler(inArgs.phase, inArgs.progress); });
    // The flag, not the token's value, tells whether the subscription stands. OnLocLoadedHandler
    // removes it early, and Unsubscribe must not remove it a second time.
    _hasLocToken = true;
    _locToken = Loc::OnLoadSuccess.Add([this](void*) { OnLocLoadedHandler(); });
}

void ScreenLoadingClass::Start()
{
    if (_displayText)
        _displayText->text(Loc::T("Populating the pond...", "IDS_LOADING_MESSAGE"));
    _hasAlertShownToken = true;
    _alertShownToken = AlertManager::OnAlertWithButtonShown.Add([this](void*, const lib::utils::EmptyEventArgs&)
                                                                { StopTrackingTimeSinceLoad(); });
    _hasServerFailedToken = true;
    _serverFailedToken =
        GameClass::ServerInitialiseFailedEvent.Add([this](GameClass*) { StopTrackingTimeSinceLoad(); });
    if (CallableInterstitial* interstitial = CallableInterstitial::Obj)
    {
        // The wait and its two handlers stand before the load is started, because the load can
        // fail at once; the failure would otherwise go unheard and the bar would stay halfway.
        _waitForInterstitialComplete = true;
        _hasInterstitialWaitTokens = true;
        _interstitialHideToken =
            interstitial->OnHideCompleteEvent.Add([this](CallableInterstitial*) { StopWaitingForInterstitial(); });
        _interstitialFailedToken =
            interstitial->OnFailedToLoadEvent.Add([this](CallableInterstitial*) { StopWaitingForInterstitial(); });
        const int scale = DeviceDetailsClass::Obj ? DeviceDetailsClass::Obj->ContentScaleFactor() : 1;
        interstitial->LoadInterstitialData(PlatformInterfaceClass::Uid(), scale);
        // A load that failed at once has already let the bar go.
        if (CallableInterstitial::Obj == interstitial)
        {
            _hasInterstitialShowToken = true;
            _interstitialShowToken =
                interstitial->OnShowInterstitial.Add([this](CallableInterstitial*) { StopTrackingTimeSinceLoad(); });
        }
    }
    UpdateProgressBar();
}

void ScreenLoadingClass::StopWaitingForInterstitial()
{
    // The flags are cleared even when the interstitial is gone, so the bar is released in either
    // case and a repeated call does nothing more.
    if (_hasInterstitialWaitTokens && CallableInterstitial::Obj)
    {
        CallableInterstitial::Obj->OnHideCompleteEvent.Remove(_interstitialHideToken);
        CallableInterstitial::Obj->OnFailedToLoadEvent.Remove(_interstitialFailedToken);
    }
    _hasInterstitialWaitTokens = false;
    _waitForInterstitialComplete = false;
}

engine::Routine ScreenLoadingClass::ShowInterstitialNextFrame()
{
    // The interstitial may disappear during this frame, so it is looked up again afterwards.
    co_await engine::NextFrame{};
    if (CallableInterstitial::Obj)
        CallableInterstitial::Obj->TryShowInterstitial(true);
}

void ScreenLoadingClass::OnDestroy()
{
    Unsubscribe();
    if (Obj == this)
        Obj = nullptr;
}

void ScreenLoadingClass::Unsubscribe()
{
    // Runs from YouAreAboutToDie and again from OnDestroy; the flag makes the second call do
    // nothing. The handlers capture this, so they have to be gone before the object is.
    if (_unsubscribed)
        return;
    _unsubscribed = true;
    QXGameInitialiser::ScreenLoadingEvent.Remove(_initialiserToken);
    GameClass::LoadingScreenEvent.Remove(_gameToken);
    GameController::LoadingScreenEvent.Remove(_controllerToken);
    if (_hasLocToken)
        Loc::OnLoadSuccess.Remove(_locToken);
    _hasLocToken = false;
    UnsubscribeTracking();
    if (_hasInterstitialWaitTokens && CallableInterstitial::Obj)
    {
        CallableInterstitial::Obj->OnHideCompleteEvent.Remove(_interstitialHideToken);
        CallableInterstitial::Obj->OnFailedToLoadEvent.Remove(_interstitialFailedToken);
    }
    _hasInterstitialWaitTokens = false;
}

void ScreenLoadingClass::LoadingScreenEventHandler(LoadingPhase inPhase, float inProgress)
{
    // The index is not checked, so the phase must be one of the enum's values.
    float& progress = _progress[static_cast<size_t>(inPhase)];
    // A finished phase stays finished, so its completion is handled once. Below 1 a lower report
    // is accepted and moves the bar back.
    if (progress >= 1.0f)
        return;
    progress = std::min(inProgress, 1.0f);
    UpdateProgressBar();
    // 10000 - 1500 = 8500, the sum of the other phases' units.
    constexpr int32_t offsetStart =
        TOTAL_LOAD_TIME_UNITS - LOAD_TIMES_RATIOS[static_cast<size_t>(LoadingPhase::PROGRESS_BAR_OFFSET)];
    // With the last stretch still at 0, 8500 units are reached only by the report that completes
    // the last open phase, so the interstitial is started once and not for each phase.
    if (inPhase != LoadingPhase::PROGRESS_BAR_OFFSET && progress == 1.0f && GetNumLoadedUnits() >= offsetStart &&
        CallableInterstitial::Obj && gameObject())
        StartRoutine(ShowInterstitialNextFrame());
}

int32_t ScreenLoadingClass::GetNumLoadedUnits() const
{
    int32_t units = 0;
    for (size_t i = 0; i < _progress.size(); ++i)
        units += _progress[i] >= 1.0f ? LOAD_TIMES_RATIOS[i]
                                      : static_cast<int32_t>(_progress[i] * static_cast<float>(LOAD_TIMES_RATIOS[i]));
    return units;
}

void ScreenLoadingClass::UpdateProgressBar()
{
    if (_progressBar)
        _progressBar->value(static_cast<float>(GetNumLoadedUnits()) / static_cast<float>(TOTAL_LOAD_TIME_UNITS));
}

void ScreenLoadingClass::OnLocLoadedHandler()
{
    // Only the first language load counts for the bar, so the subscription ends here.
    if (_hasLocToken)
        Loc::OnLoadSuccess.Remove(_locToken);
    _hasLocToken = false;
    LoadingScreenEventHandler(LoadingPhase::DOWNLOADING_LOC, 1.0f);
}

void ScreenLoadingClass::Update()
{
    const int32_t units = GetNumLoadedUnits();
    constexpr int32_t offsetStart =
        TOTAL_LOAD_TIME_UNITS - LOAD_TIMES_RATIOS[static_cast<size_t>(LoadingPhase::PROGRESS_BAR_OFFSET)];
    // The stretch moves only from 8500 units up to the full 10000; after that this block has
    // nothing left to do.
    if (units >= offsetStart && units < TOTAL_LOAD_TIME_UNITS)
    {
        float p = Progress(LoadingPhase::PROGRESS_BAR_OFFSET);
        // While the interstitial is pending, the stretch stops at the first value from 0.5
        // upwards. StopWaitingForInterstitial lets it go on.
        if (!(_waitForInterstitialComplete && p >= 0.5f))
        {
            // Each frame adds a tenth of the rest, but at least 0.05, so that the end is reached:
            // 0, 0.1, 0.19, 0.271 and so on to about 0.522 after seven frames, where a pending
            // interstitial holds the bar at 9282 units. From there ten steps of 0.05 lead past 1,
            // which the clamp cuts to 1.
            p += std::max((1.0f - p) * 0.1f, 0.05f);
            LoadingScreenEventHandler(LoadingPhase::PROGRESS_BAR_OFFSET, std::clamp(p, 0.0f, 1.0f));
        }
    }

    if (!_stopTrackingTimeSinceStartLoad)
    {
        // The device itself: the game root's flag follows it only once the main scene runs.
        if (!platform::Services::DeviceInfo().IsNetworkReachable())
            StopTrackingTimeSinceLoad();
        else if (engine::Time::time() > SLOW_LOAD_SECONDS)
        {
            // Lists the open phases in enum order, each with a comma after it, such as
            // "LOADING_ADS,PROGRESS_BAR_OFFSET,".
            std::string names;
            for (size_t i = 0; i < _progress.size(); ++i)
                if (_progress[i] < 1.0f)
                    names += std::string(LoadingPhaseNames[i]) + ",";
            platform::SettingsStore& settings = platform::Services::Settings();
            // The count is kept in the settings across runs until a start succeeds. It goes on
            // rising after the fifth slow start, but only the first five are reported, and none
            // without a game root.
            const int slowLoads = settings.GetInt(NUM_SLOW_LOADS_KEY, 0) + 1;
            settings.SetInt(NUM_SLOW_LOADS_KEY, slowLoads);
            if (slowLoads <= 5 && GameClass::Obj)
                GameClass::HandleErrorAtLevel("Loading screen incomplete phases after " +
                                                  std::to_string(static_cast<int>(SLOW_LOAD_SECONDS)) +
                                                  " seconds: " + names + ", failed:" + std::to_string(slowLoads),
                                              ServerInterfaceClass::TRACE_LEVEL_INFO);
            // Ends the watch, so one loading screen adds at most one to the count.
            StopTrackingTimeSinceLoad();
        }
    }

    if (GameClass::Obj)
        GameClass::Obj->CheckForRetryDownloadData();
}

// Also called when an alert with a button or the interstitial is shown and when the server start
// fails. Nothing in this class turns the tracking on again.
void ScreenLoadingClass::StopTrackingTimeSinceLoad()
{
    UnsubscribeTracking();
    _stopTrackingTimeSinceStartLoad = true;
}

void ScreenLoadingClass::UnsubscribeTracking()
{
    if (_hasAlertShownToken)
        AlertManager::OnAlertWithButtonShown.Remove(_alertShownToken);
    _hasAlertShownToken = false;
    if (_hasServerFailedToken)
        GameClass::ServerInitialiseFailedEvent.Remove(_serverFailedToken);
    _hasServerFailedToken = false;
    if (_hasInterstitialShowToken && CallableInterstitial::Obj)
        CallableInterstitial::Obj->OnShowInterstitial.Remove(_interstitialShowToken);
    _hasInterstitialShowToken = false;
}

void ScreenLoadingClass::YouAreAboutToDie()
{
    platform::SettingsStore& settings = platform::Services::Settings();
    // The key exists only after at least one slow start, this one included. Deleting it lets the
    // next count begin at 1.
    if (settings.HasKey(NUM_SLOW_LOADS_KEY))
    {
        GameClass::HandleErrorAtLevel("Loading succeeded after " +
                                          std::to_string(settings.GetInt(NUM_SLOW_LOADS_KEY, 0)) + " slow loads.",
                                      ServerInterfaceClass::TRACE_LEVEL_INFO);
        settings.DeleteKey(NUM_SLOW_LOADS_KEY);
    }
    if (_loadingScreenSceneCanvas)
        _loadingScreenSceneCanvas->SetActive(false);
    if (_loadingScreenBg)
        _loadingScreenBg->sprite.reset();
    // Alerts shown while loading stay on screen: they move to the main scene in their order, so that
    // the newest stays on top and is the one the back key answers.
    if (_alertCanvas && GameController::Obj && GameController::Obj->AlertCanvas)
    {
        engine::Transform* target = GameController::Obj->AlertCanvas.get();
        engine::Transform* source = _alertCanvas.get();
        // The children are collected first because moving one shortens the source's list: with
        // three alerts, moving index 0 would shift the others down, and index 1 would then skip
        // one.
        std::vector<engine::RectTransform*> alerts;
        for (int i = 0; i < source->childCount(); ++i)
            if (auto* child = dynamic_cast<engine::RectTransform*>(source->GetChild(i)))
                alerts.push_back(child);
        for (engine::RectTransform* child : alerts)
        {
            child->SetParent(target, false);
            // Replaces the scale and margins the alert had under the loading canvas.
            child->localScale(engine::Vector3{1, 1, 1});
            child->offsetMin(engine::Vector2{0, 0});
            child->offsetMax(engine::Vector2{0, 0});
        }
    }
    // Done here and not left to OnDestroy, so that no event reaches this screen between the
    // handover and its destruction.
    Unsubscribe();
    Obj = nullptr;
}
