/*
 * Keeps a stack of screens whose last entry is the active one, and changes between them at once or
 * by a timed slide. For a slide, Transition locks input and places both panels, FrameUpdate moves
 * them each frame, and CompleteTransition puts them at their ends, switches the old one off,
 * unlocks input and raises the event. The stack itself changes as soon as the slide has started,
 * not when it ends. Screens are found by the key in their object names, in a lookup built when
 * first needed.
 */
#include "shell/ui/ScreenNavigator.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "foundation/Common.h"
#include "foundation/ComponentHelpers.h"
#include "screens/ScreenPondClass.h"
#include "services/FirebaseAnalyticsClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/PrefixedName.h"

#include <algorithm>
#include <cmath>

using lib::locale::Loc;
using lib::utils::Common;

void ScreenNavigator::Initialise()
{
    // Starts from an empty lookup. Its mere presence tells the other methods that Initialise has
    // run, so a duplicate that throws below does not lead to another attempt.
    _screenLookup.emplace();
    for (ScreenPanelBaseClass* screen :
         ChildComponentExtensions::GetComponentsInImmediateChildren<ScreenPanelBaseClass>(this, true))
    {
        const std::optional<std::string> key =
            KeyAfterPrefix(screen->gameObject()->name(), ScreenPrefix, "ScreenNavigator");
        if (!key)
            continue;
        if (!_screenLookup->emplace(*key, screen).second)
            throw ScreenNavigatorError("ScreenNavigator: two screens registered as " + *key);
        screen->SetActive(false);
    }
    _screenStack.clear();
    // Raised last, so handlers find the lookup filled and the stack empty.
    OnInitialise.Invoke(this);
}

ScreenPanelBaseClass* ScreenNavigator::Lookup(const std::string& inScreenName, const char* inError)
{
    if (!_screenLookup)
        Initialise();
    const auto it = _screenLookup->find(inScreenName);
    if (it == _screenLookup->end())
        throw ScreenNavigatorError(std::string(inError) + " " + inScreenName);
    return it->second;
}

ScreenPanelBaseClass* ScreenNavigator::GetScreenReferenceByName(const std::string& inScreenName)
{
    return Lookup(inScreenName, "Invalid Screen name");
}

ScreenPanelBaseClass* ScreenNavigator::activeScreen() const
{
    return _screenStack.empty() ? nullptr : _screenStack.back();
}

bool ScreenNavigator::IsPondScreen(const ScreenPanelBaseClass* inScreen)
{
    return dynamic_cast<const ScreenPondClass*>(inScreen) != nullptr;
}

bool ScreenNavigator::CanPopToPond() const
{
    // The size test also protects the index: with one screen, size() - 2 would wrap round to a
    // huge unsigned number.
    return _screenStack.size() >= 2 && IsPondScreen(_screenStack[_screenStack.size() - 2]);
}

bool ScreenNavigator::CheckPreviousScreenType(const std::type_info& inType) const
{
    // Compares the exact class, whereas the dynamic_cast in IsPondScreen would also accept a class
    // derived from the pond screen.
    return _screenStack.size() >= 2 && typeid(*_screenStack[_screenStack.size() - 2]) == inType;
}

void ScreenNavigator::Push(const std::string& inScreenName)
{
    // Logged before the lookup, so a name that then throws is logged as well. PushImmediate logs
    // nothing.
    FirebaseAnalyticsClass::LogScreen(inScreenName, "");
    Push(Lookup(inScreenName, "Push() Invalid Screen name"), false);
}

void ScreenNavigator::PushImmediate(const std::string& inScreenName)
{
    Push(Lookup(inScreenName, "Push() Invalid Screen name"), true);
}

void ScreenNavigator::Push(ScreenPanelBaseClass* inScreen, bool isImmediate)
{
    Common::OutputAppendText("ScreenNavigator.Push " + inScreen->name(), Common::LOG_GAME_START);
    if (isImmediate)
    {
        // Ends a running slide first, so it cannot go on moving or hiding screens after this push.
        // TransitionComplete is therefore raised twice here, once before the stack changes and
        // once after.
        CompleteTransition();
        _screenStack.push_back(inScreen);
        inScreen->Position(0.0f);
        inScreen->SetActive(true);
        if (_screenStack.size() >= 2)
            _screenStack[_screenStack.size() - 2]->SetActive(false);
        CompleteTransition();
        return;
    }
    // The first screen has nothing to slide away from, so it is shown at once.
    if (_screenStack.empty())
    {
        ResetStackToScreen(inScreen);
        return;
    }
    // Input is locked during a slide, so only code gets here; the running slide wins.
    if (_transitionToPanel)
        return;
    // Transition throws when the new screen cannot be shown, so the stack grows only after it has
    // returned.
    Transition(_screenStack.back(), inScreen, Direction::In);
    _screenStack.push_back(inScreen);
}

void ScreenNavigator::Pop(bool isImmediate)
{
    // The bottom screen stays, so a pop cannot leave the stack empty.
    if (_screenStack.size() <= 1)
        return;
    if (isImmediate)
    {
        CompleteTransition();
        ScreenPanelBaseClass* top = _screenStack.back();
        _screenStack.pop_back();
        top->SetActive(false);
        _screenStack.back()->Position(0.0f);
        _screenStack.back()->SetActive(true);
        CompleteTransition();
        return;
    }
    // Unlike Push, a pop during a slide is not dropped: Transition completes the running slide and
    // starts this one. The stack shrinks only afterwards, so a throw leaves it unchanged.
    Transition(_screenStack.back(), _screenStack[_screenStack.size() - 2], Direction::Out);
    _screenStack.pop_back();
}

void ScreenNavigator::ResetStackToScreen(const std::string& inScreenName)
{
    ResetStackToScreen(Lookup(inScreenName, "ResetStackToScreen() Invalid Screen name"));
}

void ScreenNavigator::ResetStackToScreen(ScreenPanelBaseClass* startingScreen)
{
    Common::OutputAppendText("ScreenNavigator.ResetStackToScreen start", Common::LOG_GAME_START);
    CompleteTransition();
    // The starting screen may itself be on the old stack, so it is activated only after this loop.
    for (ScreenPanelBaseClass* screen : _screenStack)
        screen->SetActive(false);
    _screenStack.clear();
    _screenStack.push_back(startingScreen);
    startingScreen->Position(0.0f);
    startingScreen->SetActive(true);
    CompleteTransition();
    Common::OutputAppendText("ScreenNavigator.ResetStackToScreen end", Common::LOG_GAME_START);
}

void ScreenNavigator::RewriteStack(const std::vector<std::string>& inList)
{
    if (!_screenLookup)
        Initialise();
    // Only the list changes: no screen is shown, hidden or moved. Unknown names are skipped
    // instead of throwing, so the active screen becomes that of the last known name, whether or
    // not it is showing.
    _screenStack.clear();
    for (const std::string& name : inList)
    {
        const auto it = _screenLookup->find(name);
        if (it != _screenLookup->end())
            _screenStack.push_back(it->second);
    }
}

void ScreenNavigator::ProcessAndroidBackButtonPress()
{
    ScreenPanelBaseClass* top = activeScreen();
    if (!_screenLookup || !top)
        return;
    if (top->gameObject()->name().find("MainMenu") != std::string::npos)
        ShowQuitAlert();
    else
        top->BackButtonTriggeredHandler();
}

void ScreenNavigator::ShowQuitAlert()
{
    AlertManager::ShowAlertYesNo(
        Loc::T("Do you want to exit QUILLO?", "IDS_QUIT_GAME_MESSAGE", "QUILLO"),
        Loc::T("Quit Game?", "IDS_QUIT_GAME_TITLE"), AlertClass::Type::ALERT_WARNING,
        []() { QuitGameAlertCloseHandler(); }, nullptr, nullptr, true);
}

void ScreenNavigator::QuitGameAlertCloseHandler()
{
    engine::Application::Quit();
}

void ScreenNavigator::ShowNoInternetReachabilityAlert(lib::utils::BasicCallback inCallback)
{
    AlertManager::ShowAlertOk(Loc::T("Cannot connect to game server. Please check your internet connection and retry.",
                                     "IDS_GAMESTART_CONNECT_SERVER"),
                              Loc::T("Connection failed", "IDS_CONNECTION_FAILED"), AlertClass::Type::ALERT_INFO,
                              std::move(inCallback), nullptr, true);
}

void ScreenNavigator::Transition(ScreenPanelBaseClass* inFrom, ScreenPanelBaseClass* inTo, Direction inDirection)
{
    // Has to come before the lock below, because completing a slide unlocks input.
    if (_transitionToPanel)
        CompleteTransition();
    if (GameController::Obj)
        GameController::Obj->DisableInput(TransitionDuration);
    _transitionFromPanel = inFrom;
    _transitionToPanel = inTo;
    if (inDirection != Direction::In && inDirection != Direction::Out)
        throw ScreenNavigatorError("Screen Navigation Transition direction must be either 'In' or 'Out'.");
    // Going In, the old screen heads for -1 and the new one starts at 1. Going Out swaps the
    // signs, so a pop moves the opposite way to a push.
    _fromEnd = inDirection == Direction::In ? -1.0f : 1.0f;
    _toStart = inDirection == Direction::In ? 1.0f : -1.0f;
    inFrom->Position(_fromStart);
    inTo->Position(_toStart);
    _elapsedTime = 0.0f;
    try
    {
        // The old screen can be inactive, for example when RewriteStack put it on the stack
        // without showing it.
        if (!inFrom->isActiveAndEnabled())
            inFrom->SetActive(true);
        inTo->SetActive(true);
    }
    catch (...)
    {
        // A screen that cannot be shown: the slide never starts, the old screen stays and input comes back.
        _transitionFromPanel = nullptr;
        _transitionToPanel = nullptr;
        inFrom->Position(_fromStart);
        // Goes to the object itself and not through the panel's own SetActive, the call that may
        // just have thrown.
        if (inTo != inFrom)
            inTo->gameObject()->SetActive(false);
        if (GameController::Obj)
            GameController::Obj->EnableInput();
        throw;
    }
    // Set last, because FrameUpdate moves nothing while the direction is None; a slide that failed
    // to start is never animated.
    _transitionDirection = inDirection;
}

void ScreenNavigator::CompleteTransition()
{
    if (_transitionToPanel)
    {
        _transitionToPanel->Position(_toEnd);
        _transitionToPanel = nullptr;
    }
    if (_transitionFromPanel)
    {
        ScreenPanelBaseClass* from = _transitionFromPanel;
        // Cleared before the screen is switched off, so that a call back into the navigator from
        // there does not finish the same panel again.
        _transitionFromPanel = nullptr;
        from->Position(_fromEnd);
        from->SetActive(false);
    }
    _transitionDirection = Direction::None;
    // Reached even when no slide was running. The immediate push, the immediate pop and the stack
    // reset rely on this to unlock input and raise the event.
    if (GameController::Obj)
        GameController::Obj->EnableInput();
    TransitionComplete.Invoke(this, {});
}

void ScreenNavigator::FrameUpdate(float inDeltaTime)
{
    if (_transitionDirection == Direction::None)
        return;
    // A long frame counts as MaxSlideStep at most, so a hitch delays the slide instead of skipping
    // it.
    _elapsedTime += std::min(inDeltaTime, MaxSlideStep);
    const float t = _elapsedTime / TransitionDuration;
    // The end goes through CompleteTransition, which sets the exact final positions and not eased
    // ones.
    if (t >= 1.0f)
    {
        CompleteTransition();
        return;
    }
    // The curve 6t^5 - 15t^4 + 10t^3 starts and ends with no speed. At t = 0.25 it gives about
    // 0.10 and at t = 0.5 exactly 0.5, where a push has the old screen at -0.5.
    const float e = std::clamp(t * t * t * (t * (6.0f * t - 15.0f) + 10.0f), 0.0f, 1.0f);
    if (_transitionFromPanel)
        _transitionFromPanel->Position(e * _fromEnd);
    if (_transitionToPanel)
        _transitionToPanel->Position(_toStart + e * (_toEnd - _toStart));
}

void ScreenNavigator::Update()
{
    FrameUpdate(engine::Time::deltaTime());
}

void ScreenNavigator::OnDestroy()
{
    // The screens die with the scene: a registry that outlived them would point at nothing.
    _screenLookup.reset();
    _screenStack.clear();
    _transitionFromPanel = nullptr;
    _transitionToPanel = nullptr;
}
