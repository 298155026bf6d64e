#pragma once
// The main scene's root: it finishes the main scene's start-up (the device-variant scene's interface,
// the pond, analytics), drives every frame of the game's logic, locks and unlocks touch input for
// transitions, holds the screen, popup and alert canvases and the screen canvas's navigator, handles the
// application's pause and quit, and retires the loading scene once the game has started.

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "foundation/Event.h"
#include "shell/LoadingPhase.h"
#include "shell/ui/BackKeyRouter.h"
#include "shell/ui/ScreenNavigator.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{
class EventSystem;
class RectTransform;
}  // namespace engine
class DecoratorManagerClass;
class GameClass;
class PondClass;

class GameController : public engine::Behaviour
{
public:
    static constexpr int InternalWidth = 570;
    static constexpr int InternalHeight = 760;
    static constexpr float MAX_TRANSITION_DT = 0.05f;
    // Longer than announced, an input lock is released and reported.
    static constexpr float INPUT_LOCK_GRACE_SECONDS = 2.0f;

    static inline GameController* Obj = nullptr;
    static inline LoadingScreenEventHandler LoadingScreenEvent;
    static inline lib::utils::Event<GameController> OnAwakeCoroutineCompleted;
    static int PauseCount() { return pauseCount; }
    static const char* Version();

    // The navigator on the screen canvas; none until the main scene has set it.
    ::ScreenNavigator* screenNavigator() const { return _screenNavigator.get(); }
    void screenNavigator(::ScreenNavigator* inNavigator) { _screenNavigator = inNavigator; }

    // Set in the scene.
    engine::Ref<engine::RectTransform> ScreenCanvas;
    engine::Ref<engine::RectTransform> PopupCanvas;
    engine::Ref<engine::RectTransform> AlertCanvas;
    engine::Ref<engine::EventSystem> _inputSystem;
    // The pond of the main scene (it lives on an object of its own).
    PondClass* _pondObj = nullptr;

    GameController();
    ~GameController() override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool inPaused) override;
    void OnApplicationQuit() override;

    // Locks all touch input and the back key for a transition expected to last that long.
    void DisableInput(float inExpectedDuration);
    void EnableInput();
    bool InputEnabled() const { return _inputEnabled; }
    float InputDisabledExpectedDuration() const { return _inputDisabledExpectedDuration; }
    DecoratorManagerClass* DecorationManager() const { return _decorationManager.get(); }
    bool AwakeCoroutineCompleted() const { return _awakeCompleted; }
    // The click sound of ordinary buttons.
    static void GenericButtonClickHandler();

    engine::Routine WaitAndClearLoadingScreen(int inNumFramesToWait);
    // The server's picture over the loading screen has closed or failed: the loading screen goes now.
    void ClearLoadingScreenAndTryProcessStack();
    void StartGameHandler();
    bool LoadingScreenCleared() const { return _loadingScreenCleared; }
    // The first start of the game happened (step 9); a refresh later does not undo it.
    bool GameStarted() const { return _gameStarted; }

    // The pause and quit flush: the open session goes to the server at once.
    void HandleApplicationPause(bool inPaused);
    void HandleApplicationQuit();
    // After the quit's flush: messages still waiting for the server's answer.
    bool QuitFlushPending() const;

private:
    engine::Routine StartRoutineBody();
    engine::Routine ClearLoadingScreenRoutine();
    void RaiseProgress(LoadingPhase inPhase, float inProgress);

    static inline int pauseCount = 0;
    GameClass* _game = nullptr;
    engine::Ref<::ScreenNavigator> _screenNavigator;
    std::unique_ptr<DecoratorManagerClass> _decorationManager;
    float _inputDisabledExpectedDuration = 0.0f;
    float _inputDisabledTimeAccumulator = 0.0f;
    bool _inputEnabled = true;
    bool _awakeCompleted = false;
    bool _loadingScreenCleared = false;
    bool _gameStarted = false;
    bool _quitHandled = false;
    uint64_t _startGameToken = 0;
    bool _startGameSubscribed = false;
    uint64_t _interstitialHideToken = 0;
    uint64_t _interstitialFailedToken = 0;
    bool _interstitialSubscribed = false;
};
