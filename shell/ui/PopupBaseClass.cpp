/*
 * Animates a popup in and out: the whole group fades, the buttons slide in from alternating sides
 * and the title follows once the fade time has passed. Show and StartHide either jump to the end
 * state or start routines, with Fade calling the completion handler that finishes the job.
 * _timeProgressed carries the elapsed time of an interrupted fade into the next one, and the
 * completion handlers set it back to zero. Input is locked during a fade, with _fadeLocksInput
 * recording that an unlock is still owed.
 */
#include "shell/ui/PopupBaseClass.h"

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/ComponentHelpers.h"
#include "foundation/EasyBehaviour.h"
#include "foundation/Tween.h"
#include "pond/PondClass.h"
#include "popups/HeaderPremiumCurrencyClass.h"
#include "screens/ScreenPondClass.h"
#include "services/FirebaseAnalyticsClass.h"
#include "shell/GameController.h"
#include "shell/device/DeviceDetailsClass.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/RippleButtonClass.h"

#include <algorithm>

using lib::utils::Common;

namespace
{
bool PondScreenIsActive()
{
    ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
    return navigator && dynamic_cast<ScreenPondClass*>(navigator->activeScreen()) != nullptr;
}

int ActivePopups()
{
    return PopupManagerClass::Obj ? PopupManagerClass::Obj->NumActivePopups() : 0;
}

void LockInput(float inExpectedSeconds)
{
    if (GameController::Obj)
        GameController::Obj->DisableInput(inExpectedSeconds);
}

void UnlockInput()
{
    if (GameController::Obj)
        GameController::Obj->EnableInput();
}
}  // namespace

PopupBaseClass::PopupBaseClass() = default;
PopupBaseClass::~PopupBaseClass() = default;

float PopupBaseClass::InternalWidth()
{
    return DeviceDetailsClass::Obj ? static_cast<float>(DeviceDetailsClass::Obj->InternalWidth()) : 570.0f;
}

float PopupBaseClass::InternalHeight()
{
    return DeviceDetailsClass::Obj ? static_cast<float>(DeviceDetailsClass::Obj->InternalHeight()) : 760.0f;
}

// Finds the group once and adds one if the object has none, so callers can use the result without
// a null check.
engine::CanvasGroup* PopupBaseClass::Group()
{
    if (!_canvasGroup)
    {
        _canvasGroup = GetComponent<engine::CanvasGroup>();
        if (!_canvasGroup)
            _canvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    }
    return _canvasGroup;
}

// Being const, it does not add a missing group; without one the popup counts as fully opaque.
float PopupBaseClass::Alpha() const
{
    const engine::CanvasGroup* group = _canvasGroup ? _canvasGroup : GetComponent<engine::CanvasGroup>();
    return group ? group->alpha : 1.0f;
}

void PopupBaseClass::Alpha(float inAlpha)
{
    Group()->alpha = inAlpha;
}

// Even buttons wait off to the left and odd ones to the right: at width 570, button 0 sits at -570
// and button 1 at 570.
float PopupBaseClass::SideOf(size_t inIndex) const
{
    return inIndex % 2 == 0 ? -InternalWidth() : InternalWidth();
}

// The index must be within _buttonList. An empty slot gives null, which the callers skip.
EasyBehaviour* PopupBaseClass::ButtonEasy(size_t inIndex)
{
    engine::SceneObject* button = _buttonList[inIndex];
    if (!button)
        return nullptr;
    return GetOrAddComponent<EasyBehaviour>(button);
}

void PopupBaseClass::Initialise()
{
    _hasInit = true;
    if (_pearlBox)
        _pearlBox->Initialise();
    if (_title)
    {
        _titleEasy = _title->GetComponent<EasyBehaviour>();
        if (!_titleEasy)
            _titleEasy = _title->gameObject()->AddComponent<EasyBehaviour>();
        // The title's position in the scene is taken as its resting place, so this must run before
        // anything moves it. A second run after a reset would take the offset position as the
        // resting one; Show guards against that with _hasInit. At height 760 the offset is about
        // 31.7.
        _titleInPositionY = _titleEasy->y();
        _titleOutPositionY = _titleInPositionY + InternalHeight() * 0.041667f;
    }
    // The ripple button plays the button sound on its click and runs the close action when its ripple ends.
    if (_closeButton)
        _closeButton->RippleEndEvent = [this]() { CloseButtonHandler(); };
    ResetPositionsAndAlphas();
}

void PopupBaseClass::ResetPositionsAndAlphas()
{
    Alpha(0.0f);
    if (_titleEasy)
    {
        _titleEasy->alpha(0.0f);
        _titleEasy->y(_titleOutPositionY);
    }
    for (size_t i = 0; i < _buttonList.size(); ++i)
        if (EasyBehaviour* easy = ButtonEasy(i))
            easy->x(SideOf(i));
}

// A fade stopped midway does not reach its own unlock, so the lock is released here. The flag
// makes sure that happens once.
void PopupBaseClass::ReleaseInterruptedFade()
{
    if (_fadeLocksInput)
    {
        _fadeLocksInput = false;
        UnlockInput();
    }
}

void PopupBaseClass::Show(float inFadeTime)
{
    gameObject()->SetActive(true);
    if (!_hasInit)
        Initialise();
    PopupWillPauseGame();
    FirebaseAnalyticsClass::LogScreen(gameObject()->name(), "");
    // Jumps to the shown state when no fade time is given, or when an unfinished fade has already
    // reached full alpha. Routines are stopped first so that none of them overwrites the final
    // values.
    if (inFadeTime == 0.0f || (_timeProgressed != 0.0f && Alpha() >= 1.0f))
    {
        StopAllRoutines();
        ReleaseInterruptedFade();
        Alpha(1.0f);
        if (_titleEasy)
        {
            _titleEasy->y(_titleInPositionY);
            _titleEasy->alpha(1.0f);
        }
        for (size_t i = _buttonList.size(); i-- > 0;)
            if (EasyBehaviour* easy = ButtonEasy(i))
                easy->x(0.0f);
        OnFadeInComplete();
        return;
    }
    // Already fully shown with no fade in progress, so there is nothing to animate.
    if (Alpha() >= 1.0f)
        return;
    StopAllRoutines();
    for (size_t i = 0; i < _buttonList.size(); ++i)
        StartRoutine(SlideButton(i, BUTTON_SLIDE_IN_START + BUTTON_SLIDE_IN_DELAY * static_cast<float>(i),
                                 BUTTON_SLIDE_IN_TIME, true));
    StartRoutine(Fade(1.0f, 0.0f, inFadeTime, Transitions::EASE_IN, [this]() { OnFadeInComplete(); }));
    // The title is animated only from its hidden state, and its tweens wait for inFadeTime so that
    // it appears over a finished background.
    if (_titleEasy && _titleEasy->alpha() == 0.0f)
    {
        Tween& fade = Tween::MakeOrReset(_titleAlphaTween, _titleEasy, 0.3f, Transitions::EASE_IN, false);
        fade.delay(inFadeTime);
        fade.fadeTo(1.0f);
        fade.Activate();
        Tween& drop = Tween::MakeOrReset(_titleMoveTween, _titleEasy, 0.3f, Transitions::LINEAR, false);
        drop.delay(inFadeTime);
        drop.moveY(_titleInPositionY);
        drop.Activate();
    }
}

// Routines are stopped even if the popup turns out to be inactive. inFadeTime only selects the
// immediate path when it is zero; an animated hide runs for BACKGROUND_FADE_OUT_TIME.
void PopupBaseClass::StartHide(float inFadeTime)
{
    StopAllRoutines();
    if (!isActiveAndEnabled())
        return;
    if (inFadeTime == 0.0f || (_timeProgressed != 0.0f && Alpha() <= 0.0f))
    {
        ReleaseInterruptedFade();
        OnFadeOutComplete();
        return;
    }
    for (size_t i = 0; i < _buttonList.size(); ++i)
    {
        // A fifth button leaves with the fourth.
        const float delay = BUTTON_SLIDE_OUT_DELAY[std::min(i, BUTTON_SLIDE_OUT_DELAY.size() - 1)];
        StartRoutine(SlideButton(i, delay, CHILD_FADE_OUT_TIME, false));
    }
    StartRoutine(
        Fade(0.0f, 0.0f, BACKGROUND_FADE_OUT_TIME, BACKGROUND_FADE_OUT_TRANSITION, [this]() { OnFadeOutComplete(); }));
}

void PopupBaseClass::CloseButtonHandler()
{
    StartHide(BACKGROUND_FADE_OUT_TIME);
}

// Pauses the pond only when it is the active screen and at least one popup is open;
// OnFadeOutComplete is the counterpart.
void PopupBaseClass::PopupWillPauseGame()
{
    if (PondScreenIsActive() && ActivePopups() >= 1)
        PondClass::Paused(true);
}

engine::Routine PopupBaseClass::Fade(float inTargetAlpha, float inDelay, float inTransitionDuration,
                                     Transitions inTransition, PopupFadeCompleteEventHandler inOnComplete)
{
    LockInput(inDelay + inTransitionDuration - _timeProgressed);
    _fadeLocksInput = true;
    const float startAlpha = inTargetAlpha == 1.0f ? 0.0f : 1.0f;
    // Moves the start back by the time already progressed. With no delay, a 0.4 s fade and 0.1 s
    // progressed, the fade counts as started 0.1 s ago and ends in 0.3 s.
    const float delayedStart = engine::Time::time() - _timeProgressed + inDelay;
    const float end = delayedStart + inTransitionDuration;
    float now = engine::Time::time();
    while (now < end)
    {
        co_await engine::NextFrame();
        // Time is summed in capped steps rather than read from the clock, so one long frame cannot
        // skip the whole fade.
        now += std::min(engine::Time::deltaTime(), MaxFadeStep);
        if (now > delayedStart)
        {
            _timeProgressed = now - delayedStart;
            Alpha(Common::Transition(_timeProgressed, startAlpha, inTargetAlpha, inTransitionDuration, inTransition));
        }
    }
    // Sets the exact target, since the last step rarely lands on the end. The flag is cleared
    // before the callback, so a Show or StartHide from there does not unlock a second time.
    Alpha(inTargetAlpha);
    _fadeLocksInput = false;
    UnlockInput();
    if (inOnComplete)
        inOnComplete();
}

engine::Routine PopupBaseClass::SlideButton(size_t inIndex, float inDelay, float inLength, bool inSlideIn)
{
    EasyBehaviour* easy = ButtonEasy(inIndex);
    if (!easy)
        co_return;
    // Catches up with an interrupted fade. With a delay of 0.1, a length of 0.3 and 0.2
    // progressed, the delay becomes -0.1, so the slide starts at once and lasts 0.2.
    float delay = inDelay - _timeProgressed;
    float length = inLength;
    if (delay < 0.0f)
    {
        length = std::max(0.0f, length + delay);
        delay = 0.0f;
    }
    const float side = SideOf(inIndex);
    const float from = inSlideIn ? side : 0.0f;
    const float to = inSlideIn ? 0.0f : side;
    // Unscaled time keeps the buttons moving even if the game's time scale is zero.
    const float start = engine::Time::unscaledTime() + delay;
    const float end = start + length;
    for (float now = engine::Time::unscaledTime(); now < end; now = engine::Time::unscaledTime())
    {
        if (now > start)
            easy->x(Common::Transition(now - start, from, to, length, CHILD_FADE_TRANSITION));
        co_await engine::NextFrame();
    }
    // Lands exactly on the end position, also when the length was cut to zero and the loop did not
    // run.
    easy->x(to);
}

void PopupBaseClass::OnFadeInComplete()
{
    _timeProgressed = 0.0f;
}

// Returns the parts to their hidden positions before the object goes inactive, so the next Show
// starts from there. The pond resumes only when no popup is left: closing one of two keeps it
// paused.
void PopupBaseClass::OnFadeOutComplete()
{
    _timeProgressed = 0.0f;
    ResetPositionsAndAlphas();
    gameObject()->SetActive(false);
    if (PondScreenIsActive() && ActivePopups() == 0)
        PondClass::Paused(false);
}
