/*
 * Runs start-up as two chains that meet at the main scene. InitialiseGame starts a coroutine that
 * loads the packaged archives, sets up audio and makes the game root; LoadServerAssetBundles
 * starts the downloads, whose callbacks count completions. Each chain sets a static flag when its
 * archives are in, and the one that finds the other's flag set starts LoadMainScene.
 * _mainSceneLoadStarted keeps that to a single start. Progress goes out through ScreenLoadingEvent
 * along the way, and the host object is destroyed at the end.
 */
#include "shell/QXGameInitialiser.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "foundation/Common.h"
#include "shell/GameClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/device/DeviceDetailsClass.h"
#include "shell/device/PlatformInterfaceClass.h"
#include "shell/locale/OfflineLoc.h"

#include <algorithm>
#include <locale>

using AssetBundles::AssetBundleManager;
using lib::utils::Common;

QXGameInitialiser* QXGameInitialiser::Obj()
{
    if (!_obj)
    {
        auto* host = engine::SceneObject::Create("QXGameInitialiser");
        // The coroutines run on this object, so it has to outlive the scene it was made in.
        engine::SceneManager::KeepAcrossSceneLoads(host);
        _obj = host->AddComponent<QXGameInitialiser>();
    }
    return _obj;
}

void QXGameInitialiser::OnDestroy()
{
    if (_obj == this)
        _obj = nullptr;
}

void QXGameInitialiser::ResetForNewRun()
{
    // The counter and flags are static and outlive the host object, so a second run would
    // otherwise begin with the archives counted as loaded. _obj is not touched here; OnDestroy
    // clears it.
    _numCompletedServerAssetBundles = 0;
    _finishedLoadingLocalClientAssets = false;
    _finishedLoadingServerAssets = false;
    _mainSceneLoadStarted = false;
    ScreenLoadingEvent.Clear();
    BeginLoadingMainSceneEvent = nullptr;
    OnMainSceneLoadedWithClientAndServerABs.Clear();
}

void QXGameInitialiser::RaiseProgress(LoadingPhase inPhase, float inProgress)
{
    if (ScreenLoadingEvent.HasListeners())
        ScreenLoadingEvent.Invoke(nullptr, {inPhase, inProgress});
}

void QXGameInitialiser::InitialiseGame()
{
    // Numbers and dates read and written by the game never follow the device's culture.
    std::locale::global(std::locale::classic());
    lib::locale::OfflineLoc::Initialise();
    // Has to come before the coroutine starts, which reads DeviceDetailsClass::Obj without a null
    // check.
    DeviceDetailsClass::Make(INTERNAL_WIDTH, INTERNAL_HEIGHT);
    Common::OutputAppendText("cSTEP 1", Common::LOG_GAME_START);
    GameClass::CurrentCStep(1);
    PlatformInterfaceClass::Initialise();
    QXGameInitialiser* initialiser = Obj();
    initialiser->StartRoutine(initialiser->LoadLocalClientAssets());
}

engine::Routine QXGameInitialiser::LoadLocalClientAssets()
{
    const bool is1x = DeviceDetailsClass::Obj->ContentScaleFactor() == 1;
    co_await AssetBundleManager::Initialise(DeviceDetailsClass::Obj->ContentScaleFactorAsString(),
                                            &GameClass::HandleError);
    // This is a copy, so the names added next do not end up in the shared static list.
    std::vector<std::string> names = is1x ? LOAD_ON_START_AB_NAMES_1X : LOAD_ON_START_AB_NAMES_2X;
    names.insert(names.end(), LOAD_ON_START_AB_NAMES.begin(), LOAD_ON_START_AB_NAMES.end());
    co_await AssetBundleManager::LoadMultipleAssetBundles(names);
    co_await AssetBundleManager::LoadAssetBundle("qxaudio");
    co_await AssetBundleManager::LoadAssetBundle(MAIN_SCENE_AB_NAME);

    const auto token = AssetBundleManager::BuildSpriteDictionaryEvent.Add(&BuildSpriteDictionaryHandler);
    // The loop goes by the manager's finished flag and not by the return of one call; a dictionary
    // that is already complete is not built again. The progress handler is attached only for this
    // stretch.
    while (!AssetBundleManager::FinishedBuildingSpriteDictionary())
        co_await AssetBundleManager::BuildSpriteDictionaryFromBundle("qxassets");
    AssetBundleManager::BuildSpriteDictionaryEvent.Remove(token);
    // Set before the audio and the game root are ready: from here on, the server archive that
    // completes the count starts the main scene itself.
    _finishedLoadingLocalClientAssets = true;

    // The callback fills this by reference. It lives in the coroutine's frame, so it is still
    // there when the load ends after a suspension.
    AudioClass::Clips clips;
    co_await AssetBundleManager::LoadAllAssetAsync<engine::AudioClip>(
        "qxaudio", false, [&clips](std::vector<std::shared_ptr<engine::AudioClip>> inClips) { clips = inClips; });
    AudioClass::InitialiseAudio(&clips, &GameClass::HandleError);
    // The extra frame lets the bar show the audio step before the game root is made; with no
    // listener it is not spent.
    if (ScreenLoadingEvent.HasListeners())
    {
        RaiseProgress(LoadingPhase::LOADING_AUDIO, 1.0f);
        co_await engine::NextFrame{};
    }

    GameClass::MakeForStartUp();
    // Covers server archives that were all in before the local flag was set: their callback could
    // not start the main scene then, so it starts here.
    if (_finishedLoadingServerAssets && !_mainSceneLoadStarted)
    {
        _mainSceneLoadStarted = true;
        co_await LoadMainScene();
    }
}

void QXGameInitialiser::BuildSpriteDictionaryHandler(float inProgress)
{
    RaiseProgress(LoadingPhase::LOADING_ASSET_BUNDLE, inProgress);
}

void QXGameInitialiser::LoadServerAssetBundles()
{
    // The archives may complete in any order, since the callback only counts them. The count is
    // not reset here, so a new run needs ResetForNewRun first.
    for (const auto& [name, required] : LOAD_ON_START_SERVER_AB_INFO)
        LoadServerAssetBundle(name, required);
}

void QXGameInitialiser::LoadServerAssetBundle(const std::string& inName, bool inRequired)
{
    // The archive name carries the content scale as its ending: without device details,
    // "server_qxshop" is requested as "server_qxshop.1x".
    const std::string variant =
        DeviceDetailsClass::Obj ? DeviceDetailsClass::Obj->ContentScaleFactorAsString() : std::string("1x");
    AssetBundleManager::LoadServerAssetBundle(inName + "." + variant, inRequired ? -1 : 2,
                                              &OnServerAssetBundleLoadedHandler);
}

void QXGameInitialiser::OnServerAssetBundleLoadedHandler(const std::string& inFileName,
                                                         std::shared_ptr<AssetBundles::AssetBundle> inAssetBundle,
                                                         WWWCacheLoader::FileLoadOutcome inOutcome,
                                                         const std::string& inMessage)
{
    (void)inAssetBundle;
    if (!GameClass::ProcessServerFileLoadResult(inOutcome, inMessage))
    {
        // Cuts the scale ending off again to find the table entry: "server_qxshop.1x" gives
        // "server_qxshop". A name without a dot, or with one at the start, is kept whole.
        const size_t dot = inFileName.find('.');
        const std::string baseName = dot == std::string::npos || dot == 0 ? inFileName : inFileName.substr(0, dot);
        const auto entry = std::find_if(LOAD_ON_START_SERVER_AB_INFO.begin(), LOAD_ON_START_SERVER_AB_INFO.end(),
                                        [&](const auto& inEntry) { return inEntry.first == baseName; });
        // A failed optional archive, or one that is not in the table, falls through and is counted
        // as done. A required one returns uncounted, so the main scene waits until a retry brings
        // it in and the total can be reached.
        if (entry != LOAD_ON_START_SERVER_AB_INFO.end() && entry->second)
        {
            GameClass::HandleError("Loading of " + inFileName + " failed. Error: " + inMessage, true);
            // Start-up cannot go on without it: the player is offered to try again.
            if (GameClass::Obj)
                GameClass::Obj->ShowServerConnectRetryAlert([baseName]() { LoadServerAssetBundle(baseName, true); });
            return;
        }
    }
    ++_numCompletedServerAssetBundles;
    const int total = static_cast<int>(LOAD_ON_START_SERVER_AB_INFO.size());
    // With two archives the first gives 1 / 2 * 0.99 = 0.495 and the second exactly 1, which
    // closes the phase on the loading screen.
    RaiseProgress(LoadingPhase::LOADING_SERVER_ASSETS,
                  _numCompletedServerAssetBundles >= total
                      ? 1.0f
                      : static_cast<float>(_numCompletedServerAssetBundles) / static_cast<float>(total) * 0.99f);
    if (_numCompletedServerAssetBundles < total)
        return;
    _finishedLoadingServerAssets = true;
    // The routine needs the host object to run on, so nothing starts here without _obj.
    if (_finishedLoadingLocalClientAssets && !_mainSceneLoadStarted && _obj)
    {
        _mainSceneLoadStarted = true;
        _obj->StartRoutine(_obj->LoadMainScene());
    }
}

engine::Routine QXGameInitialiser::LoadMainScene()
{
    // The variant scene is loaded to the end first, so that its objects are there when the main
    // scene opens. A null operation skips the wait.
    auto variant = engine::SceneManager::LoadSceneAsync(MAIN_SCENE_ADDITIVE_VARIANT_NAME);
    while (variant && !variant->isDone())
        co_await engine::NextFrame{};
    if (BeginLoadingMainSceneEvent)
        BeginLoadingMainSceneEvent();
    auto main = engine::SceneManager::LoadSceneAsync(MAIN_SCENE_NAME);
    while (main && !main->isDone())
    {
        // Scaled to stay below 1 while loading, as a 1 would close the phase early: 0.9 is
        // reported as 0.891. The 1 follows after the loop.
        RaiseProgress(LoadingPhase::LOAD_MAIN_SCENE, std::clamp(main->progress() * 0.99f, 0.0f, 1.0f));
        co_await engine::NextFrame{};
    }
    RaiseProgress(LoadingPhase::LOAD_MAIN_SCENE, 1.0f);
    // Listeners receive this object, so they are called before it is destroyed.
    OnMainSceneLoadedWithClientAndServerABs.Invoke(this);
    engine::Destroy(gameObject());
}
