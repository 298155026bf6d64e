/*
 * Runs the header over the pond: its level gauge, its prey hint and its slide in and out of view.
 * Initialise finds the widgets, and the hint methods forward to the hint widget when there is one.
 * Show and Hide switch the buttons, info panels and crafting button at once, work out a target
 * height and pass it to Move, which either jumps there or slides with a reused tween. Input is
 * locked during a slide and released by a handler on that tween.
 */
#include "screens/ScreenPondHeaderClass.h"

#include "engine/Camera.h"
#include "engine/Transform.h"
#include "engine/ui/Widgets.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "popups/GemCraftingButtonControllerClass.h"
#include "popups/HeaderPreyHintClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/device/DeviceCanvasScaler.h"
#include "shell/device/SafeArea.h"
#include "shell/ui/BackKeyRouter.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/GameDataClass.h"

using lib::utils::Common;

void ScreenPondHeaderClass::Initialise()
{
    _levelGauge = GetComponentInChildren<LevelGaugeClass>();
    _preyHintWidget = GetComponentInChildren<HeaderPreyHintClass>(true);
    if (HeaderPreyHintClass* hint = _preyHintWidget.get())
        hint->Initialise();
    InitialiseGauges();
}

// The values are stored and counted even without a widget, so the last hint stays on record either
// way.
void ScreenPondHeaderClass::UpdatePreyHint(int32_t inPreyId, int32_t inAccumulated, int32_t inRowIndex,
                                           bool inFirstItemOfRow, bool inVisible)
{
    _preyHint = {inPreyId, inAccumulated, inRowIndex, inFirstItemOfRow, inVisible};
    ++_preyHintUpdates;
    if (HeaderPreyHintClass* hint = _preyHintWidget.get())
        hint->UpdatePreyHint(inPreyId, inAccumulated, inRowIndex, inFirstItemOfRow, inVisible);
}

void ScreenPondHeaderClass::ShowGameName()
{
    if (HeaderPreyHintClass* hint = _preyHintWidget.get())
        hint->ShowGameName();
}

void ScreenPondHeaderClass::ChoosePreyHint()
{
    if (HeaderPreyHintClass* hint = _preyHintWidget.get())
        hint->ChoosePreyHint();
}

void ScreenPondHeaderClass::DelayedChoosePreyHint(float inDelaySeconds)
{
    if (HeaderPreyHintClass* hint = _preyHintWidget.get())
        hint->DelayedChoosePreyHint(inDelaySeconds);
}

// Does nothing until there is a pond with a fish that has a genetics record, so it has to run
// again if the fish arrives later.
void ScreenPondHeaderClass::InitialiseGauges()
{
    LevelGaugeClass* gauge = _levelGauge.get();
    PlayerFishClass* koi = PondClass::Obj ? PondClass::Obj->Fish() : nullptr;
    if (gauge && koi && koi->GeneticsRecord())
        gauge->genetics(koi->GeneticsRecord());
}

void ScreenPondHeaderClass::SetHeaderButtonsInteractable(bool inIsInteractable)
{
    for (const engine::Ref<engine::Button>& button : _headerButtons)
        if (engine::Button* b = button.get())
            b->interactable(inIsInteractable);
    // The Android back key follows the buttons, so a hidden header also turns that key off. The
    // flag is static and thus shared beyond this header.
    AndroidBackButtonHandler::IsBackButtonEnabled = inIsInteractable;
}

void ScreenPondHeaderClass::LevelGaugeTriggeredHandler()
{
    GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    const PlayerFishClass* koi = PondClass::Obj ? PondClass::Obj->Fish() : nullptr;
    // Set before the push, so the details screen can find its fish in Context as it opens. Without
    // data or a fish the push still happens and Context keeps its earlier value.
    if (data && koi)
        data->Context = koi->GeneticsRecord();
    if (ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr)
    {
        try
        {
            // A navigator error is reported through HandleError and does not escape from the
            // button handler.
            navigator->Push("FishDetails");
        }
        catch (const ScreenNavigatorError& e)
        {
            GameClass::HandleError(std::string("ScreenPondHeaderClass.LevelGaugeTriggeredHandler ") + e.what(), true);
        }
    }
}

// ---- the slide

float ScreenPondHeaderClass::CanvasHeightOfScreenPoint(float inScreenX, float inScreenY)
{
    // Converts a screen point into a height relative to the camera, in canvas units. With the
    // point at world height 3, the camera at 1 and a scale of 100 the result is 200. Without a
    // camera it is 0.
    const engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return 0.0f;
    const float world = camera->ScreenToWorldPoint({inScreenX, inScreenY, 0.0f}).y;
    return (world - camera->transform()->position().y) * DeviceCanvasScaler::Scale();
}

float ScreenPondHeaderClass::HalfOwnHeight()
{
    const auto* rect = dynamic_cast<const engine::RectTransform*>(transform());
    return rect ? rect->rect().height / 2.0f : 0.0f;
}

float ScreenPondHeaderClass::ShownHeight()
{
    // The top of the safe area when it is centred vertically: half the screen in whole pixels plus half
    // the safe area's height.
    const engine::Rect safe = SafeArea::GetSafeArea();
    // The integer division drops half a pixel on odd heights: a 1001 pixel screen with a 900 pixel
    // safe area gives 450 + 500 = 950.
    const float y = safe.height * 0.5f + static_cast<float>(engine::Screen::height() / 2);
    return CanvasHeightOfScreenPoint(safe.width, y) - HalfOwnHeight();
}

// Half the header's height above the screen's top edge, so that the header lies just outside. If
// that edge is at 500 and the header is 80 high, it hides at 540; with no inset at the top it
// shows at 460.
float ScreenPondHeaderClass::HiddenHeight()
{
    return CanvasHeightOfScreenPoint(static_cast<float>(engine::Screen::width()),
                                     static_cast<float>(engine::Screen::height())) +
           HalfOwnHeight();
}

void ScreenPondHeaderClass::Show(bool inInstant)
{
    SetHeaderButtonsInteractable(true);
    if (InfoPanelControllerClass* panels = ScreenPondClass::Panels())
        panels->UiVisible(true);
    if (GemCraftingButtonControllerClass* button =
            PondClass::Obj ? PondClass::Obj->GemCraftingButtonController() : nullptr)
        button->UiVisible(true);
    Move(ShownHeight(), inInstant, true, Common::Transitions::EASE_OUT);
}

void ScreenPondHeaderClass::Hide(bool inInstant)
{
    SetHeaderButtonsInteractable(false);
    if (InfoPanelControllerClass* panels = ScreenPondClass::Panels())
        panels->UiVisible(false);
    if (GemCraftingButtonControllerClass* button =
            PondClass::Obj ? PondClass::Obj->GemCraftingButtonController() : nullptr)
        button->UiVisible(false);
    // A header that is not active in the scene jumps to its place, since there is no slide to see
    // and no reason to lock input.
    Move(HiddenHeight(), inInstant || !gameObject()->activeInHierarchy(), false, Common::Transitions::EASE_IN);
}

void ScreenPondHeaderClass::Move(float inTarget, bool inInstant, bool inShowing, Common::Transitions inEasing)
{
    if (inInstant)
    {
        // The instant path leaves the tween and the input lock alone.
        y(inTarget);
        return;
    }
    // Locked for the length of the slide; the handlers hooked below lift the lock.
    if (GameController::Obj)
        GameController::Obj->DisableInput(SLIDE_SECONDS);
    // Resetting drops the handlers an earlier slide hooked, so a replaced slide never unlocks input.
    if (_moveTween)
    {
        _moveTween->Deactivate();
        _moveTween->RunTimeReset(this, SLIDE_SECONDS, inEasing);
    }
    else
        _moveTween = std::make_unique<Tween>(this, SLIDE_SECONDS, inEasing, true);
    Tween& tween = *_moveTween;
    tween.moveY(inTarget);
    if (inShowing)
    {
        // The handler needs its own id to unhook itself, but the id exists only once Add has
        // returned. The shared pointer is captured first and filled in afterwards.
        auto unlockId = std::make_shared<TweenEvent::Id>(0);
        *unlockId = tween.OnUpdate.Add(
            [unlockId](Tween* inTween, const TweenEventArgs&)
            {
                // Showing gives input back once progress passes this mark, before the slide has
                // ended. Removing the handler makes that happen once per slide, not on each later
                // update.
                if (inTween->progress() <= SHOW_UNLOCK_PROGRESS)
                    return;
                inTween->OnUpdate.Remove(*unlockId);
                if (GameController::Obj)
                    GameController::Obj->EnableInput();
            });
    }
    else
        tween.OnComplete.Add(
            [](Tween*, const TweenEventArgs&)
            {
                if (GameController::Obj)
                    GameController::Obj->EnableInput();
            });
    // Started last, when the target and the handler are both in place.
    tween.Activate();
}
