#pragma once
// The screen stack of the screen canvas: the screens registered by name, the stack (top visible, the
// rest the back history) and the 0.4 s horizontal slide between two screens, during which input is locked.

#include "engine/SceneObject.h"
#include "foundation/Delegates.h"
#include "foundation/Event.h"
#include "shell/ui/ScreenPanelBaseClass.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

// A screen name that no screen registered under, or a scene with two screens of one name.
class ScreenNavigatorError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class ScreenNavigator : public engine::Behaviour
{
public:
    enum class Direction : int
    {
        None = 0,
        In = 1,
        Out = 2,
    };

    static constexpr float TransitionDuration = 0.4f;
    // A long frame advances a slide by this much at most.
    static constexpr float MaxSlideStep = 0.05f;
    static constexpr const char* ScreenPrefix = "Screen_";

    // Raised when the screens have been registered.
    lib::utils::Event<ScreenNavigator> OnInitialise;
    // Raised by every completion of a transition, also one without a running slide.
    lib::utils::Event<ScreenNavigator, lib::utils::EmptyEventArgs> TransitionComplete;

    // Registers the screens on the navigator's direct children and empties the stack.
    void Initialise();
    ScreenPanelBaseClass* GetScreenReferenceByName(const std::string& inScreenName);

    ScreenPanelBaseClass* activeScreen() const;
    bool IsInTransition() const { return _transitionDirection != Direction::None; }
    bool CanPopToPond() const;
    // The screen under the top has exactly that class (a derived class does not count).
    bool CheckPreviousScreenType(const std::type_info& inType) const;
    template <class T>
    bool CheckPreviousScreenType() const
    {
        return CheckPreviousScreenType(typeid(T));
    }

    void Push(const std::string& inScreenName);
    void PushImmediate(const std::string& inScreenName);
    void Push(ScreenPanelBaseClass* inScreen, bool isImmediate);
    void Pop(bool isImmediate);
    void ResetStackToScreen(const std::string& inScreenName);
    void ResetStackToScreen(ScreenPanelBaseClass* startingScreen);
    // Replaces the back history; nothing is shown, hidden or moved. Unknown names are skipped.
    void RewriteStack(const std::vector<std::string>& inList);

    // The back key's last stop.
    void ProcessAndroidBackButtonPress();
    void ShowQuitAlert();
    static void ShowNoInternetReachabilityAlert(lib::utils::BasicCallback inCallback);

    // Advances a running slide by the frame time, capped.
    void FrameUpdate(float inDeltaTime);
    void Update() override;
    void OnDestroy() override;

    // The stack, bottom first.
    static const std::vector<ScreenPanelBaseClass*>& Stack() { return _screenStack; }
    // True for the pond's screen.
    static bool IsPondScreen(const ScreenPanelBaseClass* inScreen);

private:
    static void QuitGameAlertCloseHandler();
    void Transition(ScreenPanelBaseClass* inFrom, ScreenPanelBaseClass* inTo, Direction inDirection);
    void CompleteTransition();
    ScreenPanelBaseClass* Lookup(const std::string& inScreenName, const char* inError);

    ScreenPanelBaseClass* _transitionFromPanel = nullptr;
    ScreenPanelBaseClass* _transitionToPanel = nullptr;
    static constexpr float _fromStart = 0.0f;
    float _fromEnd = 0.0f;
    float _toStart = 0.0f;
    static constexpr float _toEnd = 0.0f;
    float _elapsedTime = 0.0f;
    Direction _transitionDirection = Direction::None;

    // Shared by every navigator; made on the first look-up or reset.
    static inline std::optional<std::map<std::string, ScreenPanelBaseClass*>> _screenLookup;
    static inline std::vector<ScreenPanelBaseClass*> _screenStack;
};
