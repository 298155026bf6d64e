/*
 * Turns prey events of the current koi into balls that fly to the gem button and make it pulse on
 * arrival. Initialise finds the button's parts and the popup; CurrentFish moves the event
 * subscription from one koi's genetics to the next. Balls come from a pool and return to it when
 * their flight ends. One tween drives the pulse, and the flag set by GemsNeedToBeCrafted decides
 * whether it runs once or without end. The button's image shows while both visibility flags are
 * true.
 */
#include "popups/GemCraftingButtonControllerClass.h"

#include "engine/Camera.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "foundation/ComponentHelpers.h"
#include "foundation/Tween.h"
#include "pond/FishControlClass.h"
#include "pond/PondClass.h"
#include "popups/PopupLevelUnlockClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/ui/PopupBaseClass.h"
#include "shell/ui/PopupManagerClass.h"
#include "state/GemProgressDataClass.h"
#include "state/GeneticsClass.h"
#include "state/content/AssetBundleManager.h"

using lib::utils::Common;

GemEnergyBall::~GemEnergyBall() = default;

// The subscribed handler captures this object, so it must be removed before the object goes.
GemCraftingButtonControllerClass::~GemCraftingButtonControllerClass()
{
    Unsubscribe();
}

void GemCraftingButtonControllerClass::Initialise(PondClass* inScreenPond)
{
    _screenPond = inScreenPond;
    CurrentFish(inScreenPond ? inScreenPond->Fish() : nullptr);
    _energyBallPool = {};
    _zero = {0.0f, 0.0f, 0.0f};
    _gemButton = GetComponent<engine::Button>();
    _gemButtonImage = GetComponent<engine::Image>();
    _easyButton = GetOrAddComponent<EasyBehaviour>(gameObject());
    // May stay null if the popup cannot be found yet; GemButtonTriggered looks again.
    _popupGemCraftingScreen =
        PopupManagerClass::Obj ? dynamic_cast<PopupLevelUnlockClass*>(PopupManagerClass::Obj->GetPopup("LevelUnlock"))
                               : nullptr;
}

void GemCraftingButtonControllerClass::Unsubscribe()
{
    // The record may be gone with its koi: only a live one is told.
    if (const std::shared_ptr<GeneticsClass> old = _currentFishGeneticsRecord.lock())
        if (old->Gems())
            old->Gems()->PREY_EATEN.Remove(_preyEatenSubscription);
    _currentFishGenetics = nullptr;
    _currentFishGeneticsRecord.reset();
}

// A null koi, or one with the genetics already subscribed, changes nothing. A koi whose genetics
// have no gem data still ends the old subscription and leaves none in its place.
void GemCraftingButtonControllerClass::CurrentFish(FishControlClass* inFish)
{
    if (!inFish || inFish->Genetics() == _currentFishGenetics)
        return;
    Unsubscribe();
    GeneticsClass* genetics = inFish->Genetics();
    if (!genetics || !genetics->Gems())
        return;
    _currentFishGenetics = genetics;
    // Held weakly, so the button does not keep a departed koi's record alive and Unsubscribe can
    // tell whether it still exists.
    _currentFishGeneticsRecord = inFish->GeneticsRecord();
    _preyEatenSubscription = genetics->Gems()->PREY_EATEN.Add([this](void*) { PlayGemPreyEatenEffect(); });
}

void GemCraftingButtonControllerClass::GemButtonTriggered()
{
    if (PondClass::Obj)
        PondClass::Obj->GemButtonTriggered();
    if (!_popupGemCraftingScreen && PopupManagerClass::Obj)
        _popupGemCraftingScreen = dynamic_cast<PopupLevelUnlockClass*>(PopupManagerClass::Obj->GetPopup("LevelUnlock"));
    if (_popupGemCraftingScreen)
        _popupGemCraftingScreen->Show(PopupBaseClass::DEFAULT_FADE_IN_TIME);
    AudioClass::Play("Ondu_UI_Gem");
    // Quiets the pulse but leaves the crafting flag set, so the next ball to land starts the
    // endless pulse again.
    ResetButtonPulsing();
}

void GemCraftingButtonControllerClass::GemsNeedToBeCrafted(bool inValue)
{
    // Repeating the same value neither restarts nor stops a pulse.
    if (inValue == _gemsNeedToBeCraftedSoPulsateTheGemButtonContinuously)
        return;
    _gemsNeedToBeCraftedSoPulsateTheGemButtonContinuously = inValue;
    if (inValue)
        PulsateGemCraftingButton(0);
    else
        ResetButtonPulsing();
}

void GemCraftingButtonControllerClass::ApplyVisibility()
{
    if (_gemButtonImage)
        _gemButtonImage->enabled(_gameplayVisible && _uiVisible);
}

void GemCraftingButtonControllerClass::GameplayVisible(bool inVisible)
{
    _gameplayVisible = inVisible;
    ApplyVisibility();
    // Any call takes the offline symbol down, whatever inVisible is, so the symbol must be asked
    // for after this call.
    if (_showingOfflineSymbol)
        ShowingOfflineSymbol(false);
}

void GemCraftingButtonControllerClass::UiVisible(bool inVisible)
{
    _uiVisible = inVisible;
    ApplyVisibility();
}

bool GemCraftingButtonControllerClass::ButtonImageShown() const
{
    return _gemButtonImage && _gemButtonImage->enabled();
}

void GemCraftingButtonControllerClass::ShowingOfflineSymbol(bool inShowing)
{
    // An unchanged request is ignored, unless the symbol should show but has not been made.
    if (inShowing == _showingOfflineSymbol && !(inShowing && !_offlineSymbol))
        return;
    _showingOfflineSymbol = inShowing;
    if (inShowing && !_offlineSymbol)
    {
        // A sibling of the button, not a child: with the button's anchors copied below, the same x
        // and y put it in the same place. The position is read once, when the symbol is made.
        engine::Transform* parent = transform()->parent();
        _offlineSymbol = engine::SceneObject::CreateUI("OfflineSymbol", parent);
        auto* easy = _offlineSymbol->AddComponent<EasyBehaviour>();
        auto* image = _offlineSymbol->AddComponent<engine::Image>();
        image->sprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", "wifi-off", true);
        image->raycastTarget = false;
        if (auto* rect = dynamic_cast<engine::RectTransform*>(_offlineSymbol->transform()))
            if (const auto* own = dynamic_cast<const engine::RectTransform*>(transform()))
            {
                rect->anchorMin(own->anchorMin());
                rect->anchorMax(own->anchorMax());
                rect->sizeDelta(own->sizeDelta());
            }
        easy->SetXY(_easyButton ? _easyButton->x() : 0.0f, _easyButton ? _easyButton->y() : 0.0f);
        easy->scaleXY(0.5f);
        easy->alpha(0.3f);
    }
    if (_offlineSymbol)
        _offlineSymbol->SetActive(inShowing);
}

// Reuses a free ball or makes one, places it over the koi and sends it to the button. Several
// balls can be in flight at once, each with its own pair of tweens. Without a pond screen nothing
// happens, and no pulse follows.
void GemCraftingButtonControllerClass::PlayGemPreyEatenEffect()
{
    ScreenPondClass* screen = ScreenPondClass::Obj;
    if (!screen)
        return;
    GemEnergyBall* ball = _energyBallPool.Get();
    if (!ball)
    {
        engine::SceneObject* object = engine::SceneObject::CreateUI("PreyEatenEnergyBall", screen->transform());
        ball = object->AddComponent<GemEnergyBall>();
        auto* image = object->AddComponent<engine::Image>();
        image->sprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", "energyBall", true);
        image->raycastTarget = false;
        if (auto* rect = dynamic_cast<engine::RectTransform*>(object->transform()))
            rect->sizeDelta({48.0f, 48.0f});
        ball->scaleXY(0.5f);
        _energyBallPool.Add(ball, true);
    }
    ball->gameObject()->SetActive(true);

    // From the koi's place on the pond, through the pond camera's screen point, to the pond screen's
    // coordinates: the interface's world is the screen's pixels, not the pond's.
    _temp = _zero;
    if (_screenPond)
        if (FishControlClass* koi = _screenPond->Fish())
            _temp = koi->transform()->position();
    if (const engine::Camera* camera = engine::Camera::main())
    {
        _temp = camera->WorldToScreenPoint(_temp);
        // WorldToScreenPoint leaves the distance from the camera in z, which has no place in the
        // flat interface.
        _temp.z = 0.0f;
    }
    _temp = screen->transform()->InverseTransformPoint(_temp);
    ball->SetXY(_temp.x, _temp.y);

    const float targetX = _easyButton ? _easyButton->x() : 0.0f;
    const float targetY = _easyButton ? _easyButton->y() : 0.0f;
    // Steady movement in x with accelerating movement in y bends the path into a curve. Both last
    // BALL_SECONDS, so the x tween alone reports the landing.
    Tween& x = Tween::MakeOrReset(ball->tweenX, ball, BALL_SECONDS, Common::Transitions::LINEAR, false);
    x.moveX(targetX);
    x.OnComplete.Add([this, ball](Tween*, const TweenEventArgs&) { OnPlayGemPreyEatenEffectComplete(ball); });
    Tween& y = Tween::MakeOrReset(ball->tweenY, ball, BALL_SECONDS, Common::Transitions::EASE_IN, false);
    y.moveY(targetY);
    x.Activate();
    y.Activate();
}

void GemCraftingButtonControllerClass::OnPlayGemPreyEatenEffectComplete(GemEnergyBall* inBall)
{
    if (inBall)
    {
        // Hidden before it is released, since the next Get may hand out this same ball.
        inBall->gameObject()->SetActive(false);
        _energyBallPool.Release(inBall);
    }
    PulsateGemCraftingButton(_gemsNeedToBeCraftedSoPulsateTheGemButtonContinuously ? 0 : 1);
}

// A count of 0 repeats without end and 1 pulses once. The button jumps to 1.25 and bounces back to
// 1 in 0.5 seconds; with the 2 second delay, an endless pulse comes round about every 2.5 seconds.
void GemCraftingButtonControllerClass::PulsateGemCraftingButton(int inRepeatCount)
{
    if (!_gemButton || !_easyButton)
        return;
    if (_gemButtonScaleTween)
        _gemButtonScaleTween->Deactivate();
    _gemButtonScaleTween = nullptr;
    _easyButton->scaleXY(PULSE_SCALE);
    Tween& tween =
        Tween::MakeOrReset(_pulseTween, _easyButton, PULSE_SECONDS, Common::Transitions::EASE_OUT_BOUNCE, false);
    tween.scaleTo(1.0f);
    tween.repeatDelay(PULSE_REPEAT_DELAY);
    tween.repeatCount(inRepeatCount);
    // Each repeat starts again from the large scale.
    tween.OnRepeat.Add(
        [this](Tween*, const TweenEventArgs&)
        {
            if (_easyButton)
                _easyButton->scaleXY(PULSE_SCALE);
        });
    tween.Activate();
    // Points into the tween owned by _pulseTween; null means that there is no pulse to stop.
    _gemButtonScaleTween = &tween;
}

// Ends the pulsing without a visible jump where it can. A missing, finished or idle tween is left
// alone.
void GemCraftingButtonControllerClass::ResetButtonPulsing()
{
    Tween* tween = _gemButtonScaleTween;
    if (!tween || tween->isComplete() || !tween->isRunning())
        return;
    // Past time zero a pulse is under way: a count of 1 makes it the last and lets it settle at
    // scale 1. Otherwise the tween is stopped at once, and the scale, which may stand at
    // PULSE_SCALE, is put back by hand.
    if (tween->currentTime() > 0.0f)
        tween->repeatCount(1);
    else
    {
        tween->Deactivate();
        _gemButtonScaleTween = nullptr;
        if (_easyButton)
            _easyButton->scaleXY(1.0f);
    }
}
