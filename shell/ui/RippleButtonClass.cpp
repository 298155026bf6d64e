/*
 * Gives a button its tap feedback and delays its action until that feedback ends. SetUp attaches
 * the click listeners and lays an image over the button, TriggerRipple locks input and tweens that
 * image, and RippleEnd unlocks input and runs RippleEndEvent. A static pointer marks the button
 * whose ripple runs, so a tap on another button can cancel it. Awake has to find the button before
 * Start calls SetUp, otherwise nothing is attached.
 */
#include "shell/ui/RippleButtonClass.h"

#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "foundation/ComponentHelpers.h"
#include "foundation/EasyBehaviour.h"
#include "popups/GemCraftingButtonControllerClass.h"
#include "shell/GameController.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/content/AssetBundleManager.h"

namespace
{
// Marks the listener that plays the button sound, so that it is attached once.
const char kGenericClickKey = 0;
}  // namespace

RippleButtonClass::~RippleButtonClass()
{
    // Otherwise the next tap on another button would call CancelRipple on a destroyed object.
    if (CurrentRipplingButton == this)
        CurrentRipplingButton = nullptr;
}

void RippleButtonClass::Awake()
{
    _button = GetComponent<engine::Button>();
}

void RippleButtonClass::Start()
{
    if (engine::Application::isPlaying())
        SetUp();
}

void RippleButtonClass::SetUp()
{
    engine::Button* button = _button.get();
    // A second pass would add another ripple image and another ripple listener, so one tap would
    // trigger twice.
    if (!button || _setUp)
        return;
    _setUp = true;
    button->onClick.AddListener([this] { TriggerRipple(); }, this);
    // The gem button and the info button sound their own taps.
    if (!GetComponent<InfoPanelControllerClass>() && !GetComponent<GemCraftingButtonControllerClass>())
    {
        button->onClick.RemoveListenerByKey(&kGenericClickKey);
        button->onClick.AddListener(
            []
            {
                if (GameController::Obj)
                    GameController::Obj->GenericButtonClickHandler();
            },
            &kGenericClickKey);
    }

    engine::SceneObject* ripple = TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeUiImage() : nullptr;
    if (!ripple)
    {
        ripple = engine::SceneObject::CreateUI("UiImage");
        ripple->AddComponent<engine::Image>();
    }
    auto* rect = static_cast<engine::RectTransform*>(ripple->transform());
    rect->pivot({0.5f, 0.5f});
    auto* image = ripple->GetComponent<engine::Image>();
    if (image)
    {
        // The image covers the button and must not catch the taps meant for it.
        image->raycastTarget = false;
        if (!RippleImageName.empty())
            image->sprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", RippleImageName, true);
    }
    rect->SetParent(transform(), false);
    engine::Vector3 at = rect->localPosition();
    rect->localPosition({at.x, at.y, 0.0f});
    rect->anchorMin({0.0f, 0.0f});
    rect->anchorMax({1.0f, 1.0f});
    auto* buttonRect = static_cast<engine::RectTransform*>(transform());
    rect->pivot(buttonRect->pivot());
    if (engine::Image* own = GetComponent<engine::Image>(); own && image)
    {
        image->type = own->type;
        image->preserveAspect = own->preserveAspect;
    }
    // With the anchors on the button's corners, zero offsets give the ripple exactly the button's
    // size, which is what gets measured below. The configured offset is applied only after that.
    rect->offsetMin({0.0f, 0.0f});
    rect->offsetMax({0.0f, 0.0f});

    // The shorter side grows by the scale and the longer by the same length, so the ripple overshoots the
    // button by an even margin.
    const engine::Vector3 world = buttonRect->lossyScale();
    const float w = rect->rect().width / (world.x != 0.0f ? world.x : 1.0f);
    const float h = rect->rect().height / (world.y != 0.0f ? world.y : 1.0f);
    const float s = RippleScale;
    // With w 100, h 200 and s 1.3, the width grows by 30, so the height does too: _scaleX is 1.3
    // and _scaleY is 230 / 200 = 1.15. If both sides are 0, both scales fall back to s.
    if (w < h)
    {
        _scaleX = s;
        _scaleY = h > 0.0f ? (h + (s * w - w)) / h : s;
    }
    else
    {
        _scaleX = w > 0.0f ? (w + (s * h - h)) / w : s;
        _scaleY = s;
    }
    // The same value on both corners moves the ripple without resizing it.
    rect->offsetMin(RippleImageOffset);
    rect->offsetMax(RippleImageOffset);
    _rippleRect = rect;

    EasyBehaviour* easy = GetOrAddComponent<EasyBehaviour>(ripple);
    _rippleEasy = easy;
    _rippleTween = std::make_unique<Tween>(easy, RippleTime, RIPPLE_TRANSITION_TYPE, false);
    easy->alpha(0.0f);
}

void RippleButtonClass::TriggerRipple()
{
    if (GameController::Obj)
        GameController::Obj->DisableInput(RippleTime);
    if (CurrentRipplingButton && CurrentRipplingButton != this)
        CurrentRipplingButton->CancelRipple();
    EasyBehaviour* easy = _rippleEasy.get();
    if (!_rippleTween || !easy)
    {
        // Without its picture the button still keeps the timing of a ripple.
        CurrentRipplingButton = this;
        // The object is passed as a parameter, not captured: parameters are kept in the
        // coroutine's frame, while captures would die with the temporary lambda at the first
        // suspension.
        StartRoutine(
            [](RippleButtonClass* inSelf, float inSeconds) -> engine::Routine
            {
                co_await engine::WaitForSeconds(inSeconds);
                inSelf->RippleEnd();
            }(this, RippleTime));
        return;
    }
    // Marked square after its set-up (a screen marks its back button when it first shows).
    if (IsSquare)
        _scaleX = _scaleY = RippleScale;
    // One tween serves every tap, so its targets and end handler are given again after each reset.
    _rippleTween->RunTimeReset(easy, RippleTime, RIPPLE_TRANSITION_TYPE);
    _rippleTween->scaleX(_scaleX);
    _rippleTween->scaleY(_scaleY);
    _rippleTween->fadeTo(0.0f);
    _rippleTween->OnComplete.Add([this](Tween*, const TweenEventArgs&) { RippleEnd(); });
    // The tween runs towards alpha 0 and the end scale, so the visible starting state has to be
    // restored before it is activated.
    easy->alpha(1.0f);
    easy->scaleXY(1.0f);
    CurrentRipplingButton = this;
    _rippleTween->Activate();
}

void RippleButtonClass::CancelRipple()
{
    if (_rippleTween)
        _rippleTween->StopCoroutine();
    // Ends the timed wait that stands in for a missing picture. Input is not unlocked here,
    // because the tap that overtook this ripple has already set its own lock.
    StopAllRoutines();
    if (EasyBehaviour* easy = _rippleEasy.get())
        easy->alpha(0.0f);
    if (CurrentRipplingButton == this)
        CurrentRipplingButton = nullptr;
}

void RippleButtonClass::RippleEnd()
{
    // The pointer and the input lock are released before the action runs, so a lock that the
    // action sets itself, such as that of a screen slide, is not undone here.
    CurrentRipplingButton = nullptr;
    if (GameController::Obj)
        GameController::Obj->EnableInput();
    if (RippleEndEvent)
        RippleEndEvent();
}

void RippleButtonClass::TriggerWithoutRippleEffect()
{
    if (RippleEndEvent)
        RippleEndEvent();
}
