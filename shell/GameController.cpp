/*
 * Brings the main scene into working order in a coroutine, then serves the game frame by frame
 * until the scene is destroyed. The coroutine gathers the scene's objects, waits for analytics,
 * subscribes to the game's start event and only then announces that it is done. The loading screen
 * is cleared directly or, if an interstitial is up, when that one closes or fails; both ways end
 * in the same routine. Event subscriptions are tracked as a token with a flag, so that whichever
 * handler or teardown comes first can remove them.
 */
#include "shell/GameController.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/ui/UI.h"
#include "foundation/Common.h"
#include "foundation/VersionClass.h"
#include "pond/DecoratorManagerClass.h"
#include "pond/PondClass.h"
#include "services/AdsManager.h"
#include "services/CallableInterstitial.h"
#include "services/FirebaseAnalyticsClass.h"
#include "shell/GameClass.h"
#include "shell/MainSceneAdditiveLoadHelper.h"
#include "shell/QXGameInitialiser.h"
#include "shell/audio/AudioClass.h"
#include "shell/device/PlatformInterfaceClass.h"
#include "shell/ui/DeepLinkStackProcessor.h"
#include "state/content/AssetBundleManager.h"
#include "state/server/ServerInterfaceClass.h"

#include <algorithm>
#include <chrono>
#include <sstream>

using lib::utils::Common;

namespace
{
// Stream formatting leaves out trailing zeros: 0.5 becomes "0.5", where std::to_string would give
// "0.500000".
std::string ShortFloat(float inValue)
{
    std::ostringstream text;
    text << inValue;
    return text.str();
}
}  // namespace

GameController::GameController()
{
    Obj = this;
}

// A controller constructed later has already put itself in Obj, so only the object still
// registered there may clear it.
GameController::~GameController()
{
    if (Obj == this)
        Obj = nullptr;
}

const char* GameController::Version()
{
    return VersionClass::Version;
}

void GameController::OnDestroy()
{
    // _game is a plain pointer that can outlive its object. Comparing it with GameClass::Obj does
    // not dereference it, so the event is touched only while that game is still the current one.
    if (_startGameSubscribed && _game && GameClass::Obj == _game)
        _game->StartGameEvent.Remove(_startGameToken);
    _startGameSubscribed = false;
    if (_interstitialSubscribed && CallableInterstitial::Obj)
    {
        CallableInterstitial::Obj->OnHideCompleteEvent.Remove(_interstitialHideToken);
        CallableInterstitial::Obj->OnFailedToLoadEvent.Remove(_interstitialFailedToken);
    }
    _interstitialSubscribed = false;
    _decorationManager.reset();
    if (Obj == this)
        Obj = nullptr;
}

void GameController::Start()
{
    StartRoutine(StartRoutineBody());
}

void GameController::RaiseProgress(LoadingPhase inPhase, float inProgress)
{
    LoadingScreenEvent.Invoke(nullptr, {inPhase, inProgress});
}

engine::Routine GameController::StartRoutineBody()
{
    Obj = this;
    if (engine::Scene* scene = gameObject()->scene())
        engine::SceneManager::SetActiveScene(scene);

    _game = GameClass::Obj;
    PondClass::Initialise(_pondObj);

    // The device-variant scene's interface moves under this scene's screen canvas; re-parenting without
    // keeping the world position keeps each rectangle's own layout.
    engine::Scene* mainScene = gameObject()->scene();
    for (engine::RectTransform* rect : MainSceneAdditiveLoadHelper::ScreenCanvasChildrenVariants())
    {
        // Detached first, so that it is a root object when it changes scenes.
        rect->SetParent(nullptr, false);
        if (mainScene)
            engine::SceneManager::MoveGameObjectToScene(rect->gameObject(), mainScene);
        if (ScreenCanvas)
            rect->SetParent(ScreenCanvas.get(), false);
    }
    // An object that has a parent by now is left where it is.
    if (mainScene)
        for (engine::SceneObject* object : MainSceneAdditiveLoadHelper::RootLevelObjectVariants())
            if (!object->transform()->parent())
                engine::SceneManager::MoveGameObjectToScene(object, mainScene);

    // Has to follow the moves above, because unloading a scene takes along whatever is still in
    // it.
    if (engine::SceneManager::GetSceneByName(QXGameInitialiser::MAIN_SCENE_ADDITIVE_VARIANT_NAME))
    {
        auto unload = MainSceneAdditiveLoadHelper::UnloadAdditiveScene();
        while (unload && !unload->isDone())
            co_await engine::NextFrame{};
    }

    // A device without an id of its own plays on the last-resort id: worth a report, not a reset.
    PlatformInterfaceClass::ReportError(&GameClass::HandleError);

    // The extra frame gives the loading screen a chance to draw the progress; without listeners no
    // frame is spent.
    if (LoadingScreenEvent.HasListeners())
    {
        RaiseProgress(LoadingPhase::GAME_CONTROLLER_AWAKE, 0.0f);
        co_await engine::NextFrame{};
    }
    if (_game && _game->Deactivated())
    {
        _game->Deactivated(false);
    }

    const auto before = std::chrono::steady_clock::now();
    AssetBundles::AssetBundleManager::LoadSprite("qxassets", "panelIconCollectionAlert", true);
    Common::OutputAppendText(
        "panelIconCollectionAlert loaded in " +
            std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count()) + " s",
        Common::LOG_GAME_START);

    // Made only if no manager exists yet; one made here is owned by this controller and released
    // in OnDestroy.
    if (!DecoratorManagerClass::Obj)
        _decorationManager = std::make_unique<DecoratorManagerClass>();

    // The facade answers within its own time-out, so this wait ends. The flag outlives this component in
    // case the scene goes before the answer.
    {
        auto analyticsDone = std::make_shared<bool>(false);
        FirebaseAnalyticsClass::Initialise(PlatformInterfaceClass::Uid(), [analyticsDone]() { *analyticsDone = true; });
        while (!*analyticsDone)
            co_await engine::NextFrame{};
    }

    if (LoadingScreenEvent.HasListeners())
    {
        RaiseProgress(LoadingPhase::GAME_CONTROLLER_AWAKE, 1.0f);
        co_await engine::NextFrame{};
    }

    if (_game)
    {
        // Dropping an earlier subscription first keeps StartGameHandler from being registered
        // twice.
        if (_startGameSubscribed)
            _game->StartGameEvent.Remove(_startGameToken);
        _startGameSubscribed = true;
        _startGameToken = _game->StartGameEvent.Add([this](GameClass*) { StartGameHandler(); });
    }
    // Set before the event, so listeners that ask AwakeCoroutineCompleted() already get true.
    _awakeCompleted = true;
    OnAwakeCoroutineCompleted.Invoke(this);
}

void GameController::Update()
{
    const float dt = engine::Time::deltaTime();
    if (!_inputEnabled)
    {
        // A lock announced for 0.5 s is released once more than 2.5 s have been counted. Each
        // frame adds at most 0.05 s, so a stall of a full second counts as 0.05 and this lock
        // lasts at least about fifty frames.
        if (_inputDisabledTimeAccumulator > _inputDisabledExpectedDuration + INPUT_LOCK_GRACE_SECONDS)
        {
            EnableInput();
            GameClass::HandleError("Input disabled for too long without re-enabling. This shouldn't be happening. "
                                   "Expected duration:" +
                                       ShortFloat(_inputDisabledExpectedDuration),
                                   true);
        }
        else
            _inputDisabledTimeAccumulator += std::min(dt, MAX_TRANSITION_DT);
    }
    if (_game && GameClass::Obj == _game)
        _game->FrameUpdate();
    // Ads are updated without a game as well, and are then told that the internet is not
    // reachable.
    if (AdsManager* ads = AdsManager::Obj())
        ads->FrameUpdate(_game && _game->InternetReachable());
    AudioClass::AdvanceTime(std::min(dt, engine::Time::maximumDeltaTime()));
}

// Locks are not counted: one EnableInput ends them however many calls came before. A call during a
// lock replaces the expected duration but keeps the time already counted, which only EnableInput
// resets.
void GameController::DisableInput(float inExpectedDuration)
{
    _inputDisabledExpectedDuration = inExpectedDuration;
    _inputEnabled = false;
    if (_inputSystem)
        _inputSystem->enabled(false);
    // The back key has a switch of its own, which must change together with the input system.
    AndroidBackButtonHandler::IsInputEnabled = false;
}

void GameController::EnableInput()
{
    _inputDisabledTimeAccumulator = 0.0f;
    _inputEnabled = true;
    if (_inputSystem)
        _inputSystem->enabled(true);
    AndroidBackButtonHandler::IsInputEnabled = true;
}

void GameController::GenericButtonClickHandler()
{
    AudioClass::PlayAudioGroup(AudioClass::BUTTON_AUDIO_GROUP);
}

// Unsubscribes itself, so a later StartGameEvent does not run it again.
void GameController::StartGameHandler()
{
    GameClass::CurrentCStep(9);
    _gameStarted = true;
    if (_startGameSubscribed && _game)
        _game->StartGameEvent.Remove(_startGameToken);
    _startGameSubscribed = false;
}

engine::Routine GameController::WaitAndClearLoadingScreen(int inNumFramesToWait)
{
    for (int i = 0; i < inNumFramesToWait; ++i)
        co_await engine::NextFrame{};
    if (CallableInterstitial* interstitial = CallableInterstitial::Obj;
        interstitial && interstitial->IsVisibleOrLoading())
    {
        // Either event leads to the same handler, which removes both subscriptions, so the loading
        // screen is not cleared a second time by the other one.
        _interstitialSubscribed = true;
        _interstitialHideToken = interstitial->OnHideCompleteEvent.Add([this](CallableInterstitial*)
                                                                       { ClearLoadingScreenAndTryProcessStack(); });
        _interstitialFailedToken = interstitial->OnFailedToLoadEvent.Add([this](CallableInterstitial*)
                                                                         { ClearLoadingScreenAndTryProcessStack(); });
        co_return;
    }
    co_await ClearLoadingScreenRoutine();
}

void GameController::ClearLoadingScreenAndTryProcessStack()
{
    if (_interstitialSubscribed && CallableInterstitial::Obj)
    {
        CallableInterstitial::Obj->OnHideCompleteEvent.Remove(_interstitialHideToken);
        CallableInterstitial::Obj->OnFailedToLoadEvent.Remove(_interstitialFailedToken);
    }
    _interstitialSubscribed = false;
    StartRoutine(ClearLoadingScreenRoutine());
}

engine::Routine GameController::ClearLoadingScreenRoutine()
{
    auto unload = _game ? _game->ClearLoadingScreen() : nullptr;
    // With no game or no unload under way there is nothing to wait for, and the screen counts as
    // cleared at once.
    while (unload && !unload->isDone())
        co_await engine::NextFrame{};
    _loadingScreenCleared = true;
    // A deep link stored while loading opens its screens now that nothing covers them.
    StackProcessor::TryProcessScreenStack();
}

void GameController::OnApplicationPause(bool inPaused)
{
    HandleApplicationPause(inPaused);
}

void GameController::OnApplicationQuit()
{
    HandleApplicationQuit();
}

void GameController::HandleApplicationPause(bool inPaused)
{
    // Counted before the game is checked, so pauses without a running game are included.
    if (inPaused)
        ++pauseCount;
    if (!_game || GameClass::Obj != _game)
        return;
    // The state is set before the tick check, so the check already sees the game as deactivated.
    // Resuming only lifts that state and starts no tick.
    _game->Deactivated(inPaused);
    if (inPaused)
        _game->CommunicationsTickCheck();
}

void GameController::HandleApplicationQuit()
{
    if (_quitHandled || !_game || GameClass::Obj != _game)
        return;
    // Marked only after the checks above, so a quit that arrives while there is no game does not
    // use up the one flush.
    _quitHandled = true;
    // The running session is closed and sent before the process ends.
    if (ServerInterfaceClass* server = _game->ServerPhp())
        server->BeginQuitFlush();
    _game->Deactivated(true);
    _game->CommunicationsTickCheck();
}

bool GameController::QuitFlushPending() const
{
    // Offline or not, what is queued is tried until the quit's time is up; without a server there is
    // nothing to wait for.
    const ServerInterfaceClass* server = _game && GameClass::Obj == _game ? _game->ServerPhp() : nullptr;
    // False without a server, without a root URL or with an empty queue, so a caller waiting on
    // this does not wait for an answer that cannot come.
    return server && ServerInterfaceClass::RootURL() && server->QueuedMessagesCount() > 0;
}
