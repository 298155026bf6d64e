/*
 * Keeps the ordered list of info panels behind the info button and decides when a panel may start
 * to move. A panel announces itself through the shared InfoPanelClass events; the controller lists
 * it and, if no chain of movements is running, extends it or fades it in. The shared processing
 * flag keeps movements in sequence: taps on the button are ignored while it is set, and a moving
 * panel's removal is put off until it clears. Completion events from the panels then settle the
 * button state and drive its pulse. The handlers capture this object, so Detach must run before it
 * goes away.
 */
#include "shell/ui/InfoPanelControllerClass.h"

#include "engine/Transform.h"
#include "engine/ui/Widgets.h"
#include "foundation/Common.h"
#include "foundation/Tween.h"
#include "popups/infopanels/InfoPanelEggReadyClass.h"
#include "screens/ScreenEggDetailsClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/audio/AudioClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/EggDataClass.h"
#include "state/GameDataClass.h"

#include <algorithm>
#include <any>

using lib::utils::Common;
using State = InfoPanelClass::TransitionState;
using ButtonState = InfoPanelControllerClass::PanelControllerState;

InfoPanelControllerClass::InfoPanelControllerClass() = default;

// OnDestroy may already have detached; a second pass finds no subscriptions, no egg source and no
// panels.
InfoPanelControllerClass::~InfoPanelControllerClass()
{
    Detach();
}

void InfoPanelControllerClass::OnDestroy()
{
    Detach();
}

// Cuts the links that reach this controller from outside: the static panel events, the egg event
// and the panels' back pointers. Each record is cleared as it is used, so repeated calls do
// nothing.
void InfoPanelControllerClass::Detach()
{
    for (auto& [event, id] : _subscriptions)
        event->Remove(id);
    _subscriptions.clear();
    _subscribed = false;
    // The remembered source is touched only while it is still the game's current data. Once the
    // data object has been replaced, the old pointer may dangle, so it is merely forgotten.
    if (_eggEventSource && GameClass::Obj && GameClass::Obj->GameData() == _eggEventSource)
        _eggEventSource->EVENT_EGG_READY.Remove(_eggEventSubscription);
    _eggEventSource = nullptr;
    // Panels that outlive the button must not reach back into it.
    for (InfoPanelClass* panel : _infoPanelList)
        panel->ListNode(nullptr);
    _infoPanelList.clear();
}

// Can run after panels already exist, because MakePanelObject subscribes on its own. It binds the
// button first and awards achievements last, when the handlers that list new panels are in place.
void InfoPanelControllerClass::Initialise()
{
    _buttonState = ButtonState::Minimised;
    _infoButton = GetComponent<engine::Button>();
    // A panel made before its screen was set up (the pond offers a video loaded during start-up) takes its
    // place under the holder now; else it would stay at the root, off the screen.
    if (engine::SceneObject* holder = _infoPanelHolder.get())
        for (InfoPanelClass* panel : _infoPanelList)
            if (panel->transform()->parent() != holder->transform())
                panel->transform()->SetParent(holder->transform(), false);
    if (engine::Button* button = _infoButton.get())
    {
        // Clearing first keeps a repeated Initialise from leaving two tap handlers, where the
        // second would act on the state the first had just set.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this]() { InfoButtonTriggered(); });
        // The button's ripple, once set up, keeps showing the tap.
        if (RippleButtonClass* ripple = GetComponent<RippleButtonClass>(); ripple && ripple->GetTween())
            button->onClick.AddListener([ripple]() { ripple->TriggerRipple(); }, ripple);
    }
    // The button starts locked; IsProcessingChangedHandler unlocks it once there are panels and no
    // chain is running.
    ButtonInteractable(false);
    // A source that is already set means the handler is already added, so a second Initialise does
    // not announce each egg twice.
    if (GameClass::Obj && GameClass::Obj->GameData() && !_eggEventSource)
    {
        _eggEventSource = GameClass::Obj->GameData();
        _eggEventSubscription = _eggEventSource->EVENT_EGG_READY.Add([this](void*) { EggReadyHandler(); });
    }
    Subscribe();
    // The panels of achievements the server announced need this controller to appear in.
    if (GameClass::Obj && GameClass::Obj->GameData())
        GameClass::Obj->GameData()->TryAwardGameStartDataAchievements();
}

// Called from both Initialise and MakePanelObject, whichever comes first, so a panel made before
// the screen is set up is still heard. The flag keeps the handlers from being added twice.
void InfoPanelControllerClass::Subscribe()
{
    if (_subscribed)
        return;
    _subscribed = true;
    // Records each event with its handler id, which is what Detach needs to remove it again.
    auto on = [this](InfoPanelClass::PanelEvent& inEvent, auto inHandler)
    { _subscriptions.emplace_back(&inEvent, inEvent.Add(std::move(inHandler))); };
    on(InfoPanelClass::OnInitialiseEvent,
       [this](InfoPanelClass* inPanel, const auto&) { InitialisePanelHandler(inPanel); });
    // While the rows close the gap left by a faded panel, no panel takes taps; the collapse event
    // below restores them.
    on(InfoPanelClass::CollapsingAfterFadeOutEvent,
       [this](InfoPanelClass*, const auto&)
       {
           for (InfoPanelClass* panel : _infoPanelList)
               panel->Interactable(false);
       });
    on(InfoPanelClass::OnStartExtendHandler, [this](InfoPanelClass*, const auto&) { Pulse(false); });
    // A panel that tucks itself away unseen leaves the button pulsing repeatedly; after the player
    // closes the list the flag is false and the pulse plays once.
    on(InfoPanelClass::OnCompleteMinimiseEvent, [this](InfoPanelClass*, const auto&) { Pulse(_hasNewInfoPanels); });
    // Taps come back only if the list is open, and only for panels fully extended, so one still in
    // motion stays locked.
    on(InfoPanelClass::OnCompleteCollapseEvent,
       [this](InfoPanelClass*, const auto&)
       {
           if (_buttonState != ButtonState::Extended)
               return;
           for (InfoPanelClass* panel : _infoPanelList)
               if (panel->CurrentTransitionState() == State::Extended)
                   panel->Interactable(true);
       });
    // The three "last" events end a chain and settle the state: InfoButtonTriggered sets Extending
    // or Minimising, and these turn it into Extended or Minimised.
    on(InfoPanelClass::OnCompleteLastMinimiseEvent,
       [this](InfoPanelClass*, const auto&) { _buttonState = ButtonState::Minimised; });
    on(InfoPanelClass::OnCompleteLastExtendEvent,
       [this](InfoPanelClass*, const auto&) { _buttonState = ButtonState::Extended; });
    on(InfoPanelClass::OnCompleteLastFadeOutEvent,
       [this](InfoPanelClass*, const auto&) { _buttonState = ButtonState::Minimised; });
    on(InfoPanelClass::IsProcessingChangedEvent,
       [this](InfoPanelClass*, const auto&) { IsProcessingChangedHandler(); });
}

engine::SceneObject* InfoPanelControllerClass::MakePanelObject(const std::type_info& inType)
{
    Subscribe();
    Common::OutputAppendText(std::string("InitialiseUniqueInfoPanel: ") + inType.name(), Common::LOG_GAME_INFO);
    if (TemplateInstantiator::Obj)
        if (engine::SceneObject* made = TemplateInstantiator::Obj->MakeInfoPanel())
            return made;
    // Without the template the panel still runs its movements, on a bare object.
    engine::SceneObject* holder = _infoPanelHolder.get();
    return engine::SceneObject::CreateUI("InfoPanel", holder ? holder->transform() : nullptr);
}

// Compares the exact dynamic type, so a panel of a class derived from the requested one does not
// match. The templates in the header rely on this for their static_cast.
InfoPanelClass* InfoPanelControllerClass::FirstOfType(const std::type_info& inType) const
{
    for (InfoPanelClass* panel : _infoPanelList)
        if (typeid(*panel) == inType)
            return panel;
    return nullptr;
}

// Gives null both for the last panel and for one not in the list. The increment runs only after
// the first test has ruled out end().
InfoPanelClass* InfoPanelControllerClass::NextOf(const InfoPanelClass* inPanel) const
{
    auto it = std::find(_infoPanelList.begin(), _infoPanelList.end(), inPanel);
    if (it == _infoPanelList.end() || ++it == _infoPanelList.end())
        return nullptr;
    return *it;
}

InfoPanelClass* InfoPanelControllerClass::PreviousOf(const InfoPanelClass* inPanel) const
{
    auto it = std::find(_infoPanelList.begin(), _infoPanelList.end(), inPanel);
    if (it == _infoPanelList.end() || it == _infoPanelList.begin())
        return nullptr;
    return *std::prev(it);
}

// Takes an announced panel into the list and starts it if nothing else is moving. Panels being
// made by another controller, owned by another one or already listed are left alone, so each panel
// appears once.
void InfoPanelControllerClass::InitialisePanelHandler(InfoPanelClass* inPanel)
{
    if (_announcer && _announcer != this)
        return;
    if (inPanel->ListNode() && inPanel->ListNode() != this)
        return;  // another controller's panel
    if (std::find(_infoPanelList.begin(), _infoPanelList.end(), inPanel) != _infoPanelList.end())
        return;
    if (engine::SceneObject* holder = _infoPanelHolder.get())
        inPanel->transform()->SetParent(holder->transform(), false);
    inPanel->scaleXY(1.0f);
    _infoPanelList.push_back(inPanel);
    inPanel->ListNode(this);
    inPanel->CurrentPanelState(InfoPanelClass::PanelState::Normal);
    inPanel->x(InfoPanelClass::HIDE_X_POSITION);
    inPanel->y(0.0f);
    // With the list open or opening, the panel joins as a minimised row and slides in. If a chain
    // is already running it is only listed here, without starting a second chain.
    if (_buttonState == ButtonState::Extended || _buttonState == ButtonState::Extending)
    {
        inPanel->CurrentTransitionState(State::Minimised);
        if (!InfoPanelClass::IsProcessing())
        {
            InfoPanelClass::IsProcessing(true);
            inPanel->Extend();
        }
        return;
    }
    // With the list closed, the panel queues for its own fade-in. For example, a first panel in an
    // idle list fades in at once; a second one announced during that fade stays in
    // WaitingToFadeIn, since the processing flag is set.
    inPanel->CurrentTransitionState(State::WaitingToFadeIn);
    _hasNewInfoPanels = true;
    InfoPanelClass* previous = PreviousOf(inPanel);
    if (!InfoPanelClass::IsProcessing() && (!previous || previous->CurrentTransitionState() == State::Minimised))
    {
        InfoPanelClass::IsProcessing(true);
        inPanel->FadeIn();
    }
}

// Runs at both ends of a chain. The button is usable only when nothing moves and the list has
// panels; removals put off by RemoveInfoPanel are carried out when the chain ends.
void InfoPanelControllerClass::IsProcessingChangedHandler()
{
    if (InfoPanelClass::IsProcessing() || _infoPanelList.empty())
    {
        ButtonInteractable(false);
        ResetPulse();
        return;
    }
    ButtonInteractable(true);
    // Collected first because RemoveInfoPanel can erase list entries, which would invalidate the
    // iterator of a loop over the list itself.
    std::vector<InfoPanelClass*> pending;
    for (InfoPanelClass* panel : _infoPanelList)
        if (panel->CurrentPanelState() == InfoPanelClass::PanelState::PendingRemoval)
            pending.push_back(panel);
    for (InfoPanelClass* panel : pending)
        RemoveInfoPanel(panel);
}

// Chooses the removal by what the player can see: a hidden or waiting panel is destroyed at once,
// an extended one fades out first, and one moving within a chain is marked and locked until the
// chain ends. A panel already fading out is left to finish.
void InfoPanelControllerClass::RemoveInfoPanel(InfoPanelClass* inInfoPanel)
{
    if (!inInfoPanel)
        return;
    const State state = inInfoPanel->CurrentTransitionState();
    if (!inInfoPanel->gameObject()->activeInHierarchy() || state == State::Minimised || state == State::WaitingToFadeIn)
    {
        DestroyPanel(inInfoPanel);
        return;
    }
    if (state == State::Extended)
    {
        inInfoPanel->StartFadingOut(0.0f);
        return;
    }
    if (InfoPanelClass::IsProcessing() && state != State::FadingOut)
    {
        inInfoPanel->CurrentPanelState(InfoPanelClass::PanelState::PendingRemoval);
        inInfoPanel->Interactable(false);
    }
}

// Leaves the panel's ListNode pointing here. InitialisePanelHandler accepts that, finds the panel
// missing from the list and appends it at the end.
void InfoPanelControllerClass::Unlist(InfoPanelClass* inPanel)
{
    _infoPanelList.remove(inPanel);
}

void InfoPanelControllerClass::DestroyPanel(InfoPanelClass* inPanel)
{
    _infoPanelList.remove(inPanel);
    // Its tweens would otherwise run until the end of the frame, outside any list.
    inPanel->StopAndDropTweens();
    inPanel->ListNode(nullptr);
    inPanel->transform()->SetParent(nullptr, false);
    engine::Destroy(inPanel->gameObject());
    // An empty list has nothing to open, so the button is locked, stops pulsing and returns to
    // Minimised whatever chain was running.
    if (_infoPanelList.empty())
    {
        ButtonInteractable(false);
        ResetPulse();
        _buttonState = ButtonState::Minimised;
    }
}

// Brings the list back to its closed state, destroying fish-specific panels on request and
// resetting the others, then restarts the queue.
void InfoPanelControllerClass::ResetAndClearFishSpecificPanels(bool inClearFishSpecific)
{
    InfoPanelClass::IsCollapsing = false;
    _hasNewInfoPanels = false;
    _buttonState = ButtonState::Minimised;
    ResetPulse();
    // The loop walks a copy, from the bottom up, because DestroyPanel takes entries out of the
    // real list.
    const std::vector<InfoPanelClass*> panels(_infoPanelList.begin(), _infoPanelList.end());
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
    {
        if (inClearFishSpecific && (*it)->IsFishSpecific())
            DestroyPanel(*it);
        else
            (*it)->ResetPanel();
    }
    // Only the first waiting panel is started, and the flag is set before its fade. With none
    // waiting, the flag is cleared so the button can be used again.
    for (InfoPanelClass* panel : _infoPanelList)
        if (panel->CurrentTransitionState() == State::WaitingToFadeIn)
        {
            InfoPanelClass::IsProcessing(true);
            panel->FadeIn();
            return;
        }
    InfoPanelClass::IsProcessing(false);
}

// Opens or closes the whole list. The processing flag is claimed before any panel moves, so a
// second tap during the chain returns early. Opening starts from the top panel, closing from the
// bottom one.
void InfoPanelControllerClass::InfoButtonTriggered()
{
    if (_infoPanelList.empty() || InfoPanelClass::IsProcessing())
        return;
    InfoPanelClass::IsProcessing(true);
    if (_buttonState == ButtonState::Minimised)
    {
        Common::OutputAppendText("ExtendAllInfoPanels", Common::LOG_GAME_INFO);
        _buttonState = ButtonState::Extending;
        AudioClass::Play("Ondu_UI_WhatsUp");
        ResetPulse();
        _infoPanelList.front()->TryStartProcess();
    }
    else if (_buttonState == ButtonState::Extended)
    {
        Common::OutputAppendText("MinimiseAllInfoPanels", Common::LOG_GAME_INFO);
        _buttonState = ButtonState::Minimising;
        for (InfoPanelClass* panel : _infoPanelList)
            panel->Interactable(false);
        _infoPanelList.back()->TryStartProcess();
        // The player has now seen the list, so the pulses that follow the minimising do not
        // repeat.
        _hasNewInfoPanels = false;
    }
}

void InfoPanelControllerClass::EggReadyHandler()
{
    GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    if (!data)
        return;
    ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
    ScreenPanelBaseClass* active = navigator ? navigator->activeScreen() : nullptr;
    // No announcement is needed when the details screen already shows this very egg. The pointer
    // form of any_cast gives null if Context holds another type, and the egg is then announced as
    // usual.
    if (dynamic_cast<ScreenEggDetailsClass*>(active))
    {
        const auto* egg = std::any_cast<std::shared_ptr<EggDataClass>>(&data->Context);
        if (egg && *egg && (*egg)->Egid() == data->NextEggIdToBeReady())
            return;
    }
    AudioClass::Play("Ondu_UI_NewEgg");
    // A listed egg panel is reused and given the new id, so a second ready egg does not add a
    // second row.
    if (auto* panel = InitialiseUniqueInfoPanel<InfoPanelEggReadyClass>(3.0f))
        panel->ReadyEggId(data->NextEggIdToBeReady());
}

void InfoPanelControllerClass::UiVisible(bool inVisible)
{
    if (engine::Button* button = _infoButton.get())
        button->gameObject()->SetActive(inVisible);
    if (engine::SceneObject* holder = _infoPanelHolder.get())
        holder->SetActive(inVisible);
}

// The flag is kept apart from the widget, so InfoButtonInteractable answers even when there is no
// button.
void InfoPanelControllerClass::ButtonInteractable(bool inInteractable)
{
    _infoButtonInteractable = inInteractable;
    if (engine::Button* button = _infoButton.get())
        button->interactable(inInteractable);
}

bool InfoPanelControllerClass::InfoButtonInteractable() const
{
    return _infoButtonInteractable;
}

bool InfoPanelControllerClass::Pulsing() const
{
    return _infoButtonScaleTween && _infoButtonScaleTween->isRunning();
}

// Jumps the button to 1.25 times its size and lets it bounce back to 1 in 0.5 s. A repeating pulse
// waits 2 s between bounces and is allowed only while the list is closed or closing.
void InfoPanelControllerClass::Pulse(bool inRepeat)
{
    engine::Button* button = _infoButton.get();
    if (!button || !button->gameObject()->activeInHierarchy())
        return;
    EasyBehaviour* easy = this;
    Tween::MakeOrReset(_infoButtonScaleTween, easy, PULSE_TIME, Common::Transitions::EASE_OUT_BOUNCE, false);
    const bool repeat = inRepeat && (_buttonState == ButtonState::Minimised || _buttonState == ButtonState::Minimising);
    _infoButtonScaleTween->repeatCount(repeat ? 0 : 1);
    _infoButtonScaleTween->repeatDelay(PULSE_REPEAT_DELAY);
    easy->scaleXY(PULSE_SCALE);
    _infoButtonScaleTween->scaleTo(1.0f);
    _infoButtonScaleTween->Activate();
}

// Ends a repeating pulse without a visible jump: a bounce under way, say at 0.2 of 0.5 s, plays
// out as the last one. Otherwise the tween stops at once and the scale is put back to 1.
void InfoPanelControllerClass::ResetPulse()
{
    Tween* pulse = _infoButtonScaleTween.get();
    if (!pulse || !pulse->isRunning())
        return;
    if (pulse->currentTime() > 0.0f && pulse->currentTime() < PULSE_TIME)
    {
        pulse->repeatCount(1);  // the pulse in progress finishes, then stops
        return;
    }
    pulse->StopCoroutine();
    if (EasyBehaviour* easy = pulse->Target())
        easy->scaleXY(1.0f);
}
