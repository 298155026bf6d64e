/*
 * Moves the info panels of a list in and out, one after another. TryStartProcess picks the
 * movement from the panel's state: extending is handed on to the next panel, minimising to the
 * previous one, each after a short gap, and the panel at the end of the chain reports completion
 * and ends the processing flag. Panels waiting to fade in are shown one at a time once the others
 * are minimised. A touched panel fades out and is destroyed, and the extended panels after it
 * collapse by one row. Handlers run inside tweens, so the state has to be set before whatever
 * reads it.
 */
#include "shell/ui/InfoPanelClass.h"

#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/Common.h"
#include "foundation/ComponentHelpers.h"
#include "foundation/Tween.h"
#include "shell/GameClass.h"
#include "shell/ui/InfoPanelControllerClass.h"

#include <cmath>

using lib::utils::Common;
using Transitions = lib::utils::Common::Transitions;
using State = InfoPanelClass::TransitionState;

InfoPanelClass::InfoPanelClass() = default;
InfoPanelClass::~InfoPanelClass() = default;

void InfoPanelClass::OnDestroy()
{
    // A panel that dies with its scene leaves no dangling entry in the list.
    if (InfoPanelControllerClass* controller = _controller)
        controller->Unlist(this);
    _controller = nullptr;
}

void InfoPanelClass::IsProcessing(bool inProcessing)
{
    // Listeners hear of real changes only, so the many calls along a chain raise the event once.
    if (_isProcessing == inProcessing)
        return;
    _isProcessing = inProcessing;
    IsProcessingChangedEvent.Invoke(nullptr, {});
}

void InfoPanelClass::ResetShared()
{
    // The flag is written directly, so IsProcessingChangedEvent is not raised.
    _isProcessing = false;
    IsCollapsing = false;
}

// The neighbour's movement starts once this one has run for the gap between two panels.
void InfoPanelClass::OnceAfterDelayBetweenPanels(Tween& inTween, std::function<void()> inStart)
{
    inTween.OnUpdate.Add(
        [started = false, start = std::move(inStart)](Tween* inRunning, const auto&) mutable
        {
            // The started flag belongs to this one handler, so the neighbour is started at most
            // once per movement. A tween that ends without an update past the gap starts nothing.
            if (started || inRunning->currentTime() < DELAY_BETWEEN_PANELS)
                return;
            started = true;
            start();
        });
}

bool InfoPanelClass::Moving(const InfoPanelClass* inPanel)
{
    // True for a panel that stands in its row or is on its way there, and so has to move up when a
    // row before it goes. No panel counts as not moving.
    return inPanel && (inPanel->_transitionState == State::Extending || inPanel->_transitionState == State::Extended);
}

// Tweens are stopped, never destroyed: this may run inside one of their own handlers.
void InfoPanelClass::StopAndDropTweens()
{
    for (Tween* tween : {_tween.get(), _collapsingTween.get(), _alphaTween.get()})
        if (tween)
            tween->StopCoroutine();
}

void InfoPanelClass::Initialise()
{
    GetOrAddComponent<engine::CanvasGroup>(gameObject());
    ResolveComponentTypes();
    if (auto* lookup = GetComponent<InfoPanelComponentLookupClass>())
    {
        _panelTextTitle = lookup->title;
        _panelTextDescription = lookup->description;
        _panelIconImage = lookup->Icon;
        _panelArrowImage = lookup->taskArrow;
    }
    if (_panelTextTitle)
        _panelTextTitle->text(PanelTitleText());
    if (_panelTextDescription)
        _panelTextDescription->text(PanelDescriptionText());
    if (_panelIconImage)
        _panelIconImage->sprite = PanelIconTexture();
    if (_panelArrowImage)
        ImageExtensions::SetAlpha(_panelArrowImage, ShowGotoSymbol() ? 1.0f : 0.0f, false);
    _buttonComponent = GetComponent<engine::Button>();
    if (_buttonComponent)
    {
        // Removing the old listener first keeps a second Initialise from handling each touch
        // twice.
        _buttonComponent->onClick.RemoveListenerByKey(this);
        _buttonComponent->onClick.AddListener([this]() { TouchTriggeredHandler(); }, this);
    }
    OnInitialiseEvent.Invoke(this, {});
}

void InfoPanelClass::Interactable(bool inInteractable)
{
    if (inInteractable != _interactable)
        TryUpdateInfoPanelInteractable(inInteractable);
}

void InfoPanelClass::CurrentTransitionState(TransitionState inState)
{
    // Stored first, because TryUpdateInfoPanelInteractable reads it to choose between a fade and a
    // direct change of alpha.
    _transitionState = inState;
    bool wanted;
    if (inState == State::Minimised || inState == State::Minimising)
        wanted = false;
    else if (inState == State::Extended || inState == State::FadingIn)
    {
        // While panels collapse, one that arrives stays untouchable. The state itself has been
        // stored all the same.
        if (IsCollapsing)
            return;
        wanted = true;
    }
    else
        return;
    if (wanted != _interactable)
        TryUpdateInfoPanelInteractable(wanted);
}

void InfoPanelClass::TryUpdateInfoPanelInteractable(bool inInteractable)
{
    // A panel pending removal can be switched off but not on again.
    const bool interactable = inInteractable && _panelState != PanelState::PendingRemoval;
    _interactable = interactable;
    if (_buttonComponent)
        _buttonComponent->interactable(interactable);
    const float target = interactable ? 1.0f : 0.5f;
    // Only an active panel standing in its row fades to the new alpha. Otherwise alpha is set
    // directly, which leaves a fade already running in _alphaTween alone.
    if (gameObject()->activeInHierarchy() && _transitionState == State::Extended)
    {
        Tween& fade = Tween::MakeOrReset(_alphaTween, this, 0.1f, Transitions::LINEAR, false);
        fade.fadeTo(target);
        fade.Activate();
    }
    else
    {
        alpha(target);
    }
}

float InfoPanelClass::GetPositionY()
{
    InfoPanelClass* previous = GetPreviousPanel();
    if (!previous)
        return 0.0f;
    // Rounding gives a whole row even while the previous panel still moves: at 1.2 rows it counts
    // as row 1 and this panel goes to row 2. The previous one must be less than half a row from
    // its goal by then.
    return (std::nearbyint(previous->y() / ROW_HEIGHT) + 1.0f) * ROW_HEIGHT;
}

InfoPanelClass* InfoPanelClass::GetNextPanel()
{
    // Unlike GetPreviousPanel, this reports a panel without a controller as an error, since the
    // chains need the list to go on.
    if (!_controller)
    {
        GameClass::HandleError("[" + std::string(typeid(*this).name()) + "] GetNextPanel() listnode is null", true);
        return nullptr;
    }
    return _controller->NextOf(this);
}

InfoPanelClass* InfoPanelClass::GetPreviousPanel()
{
    return _controller ? _controller->PreviousOf(this) : nullptr;
}

void InfoPanelClass::TryStartProcess(bool)
{
    // A panel in the middle of a movement falls through to the default, so a second request does
    // not restart it.
    switch (_transitionState)
    {
    case State::Minimised:
        Extend();
        break;
    case State::Extended:
        Minimise(0.0f);
        break;
    case State::WaitingToFadeIn:
        FadeIn();
        break;
    default:
        break;
    }
}

void InfoPanelClass::Extend()
{
    if (!gameObject()->activeInHierarchy())
        return;
    CurrentTransitionState(State::Extending);
    // The panel starts at its row from the side. The row is taken from the previous panel's
    // present position, so that one has to be placed first.
    x(EXTEND_START_X);
    y(GetPositionY());
    // Half alpha is the look of an untouchable panel; reaching Extended brings it to full alpha,
    // unless a collapse is going on.
    alpha(0.5f);
    Tween& tween = Tween::MakeOrReset(_tween, this, 0.5f, Transitions::EASE_OUT_BACK, false);
    tween.moveX(SHOW_X_POSITION);
    tween.OnStart.Add([this](Tween*, const auto&) { OnStartExtendHandler.Invoke(this, {}); });
    OnceAfterDelayBetweenPanels(tween,
                                [this]()
                                {
                                    if (InfoPanelClass* next = GetNextPanel())
                                        next->TryStartProcess();
                                });
    tween.OnComplete.Add(
        [this](Tween*, const auto&)
        {
            Common::OutputAppendText("InfoPanel ExtendComplete", Common::LOG_GAME_INFO);
            CurrentTransitionState(State::Extended);
            InfoPanelClass* next = GetNextPanel();
            // The last panel ends the chain. If a collapse is still running, processing stays on
            // and Collapse ends it.
            if (!next)
            {
                OnCompleteLastExtendEvent.Invoke(this, {});
                if (!IsCollapsing)
                    IsProcessing(false);
            }
            else if (next->_transitionState == State::Minimised)
                next->TryStartProcess();
        });
    tween.Activate();
}

void InfoPanelClass::Minimise(float inDelay)
{
    if (!gameObject()->activeInHierarchy())
        return;
    Tween& tween = Tween::MakeOrReset(_tween, this, 0.3f, Transitions::EASE_IN_BACK, false);
    tween.delay(inDelay);
    tween.moveX(HIDE_X_POSITION);
    // The state changes when the tween starts, not when this is called, so a panel given a delay
    // is not marked as minimising yet.
    tween.OnStart.Add(
        [this](Tween*, const auto&)
        {
            Common::OutputAppendText("InfoPanel MinimiseStart", Common::LOG_GAME_INFO);
            CurrentTransitionState(State::Minimising);
            IsProcessing(true);
        });
    // Only an undelayed call hands on to the previous panel. The delayed one comes after a fade-in
    // and concerns this panel alone.
    if (inDelay == 0.0f)
        OnceAfterDelayBetweenPanels(tween,
                                    [this]()
                                    {
                                        if (InfoPanelClass* previous = GetPreviousPanel())
                                            previous->TryStartProcess();
                                    });
    tween.OnComplete.Add([this](Tween*, const auto&) { OnCompleteMinimiseHandler(); });
    tween.Activate();
}

void InfoPanelClass::OnCompleteMinimiseHandler()
{
    Common::OutputAppendText("InfoPanel MinimiseComplete", Common::LOG_GAME_INFO);
    OnCompleteMinimiseEvent.Invoke(this, {});
    // Must precede TryRefresh, which refreshes at once only in the Minimised state.
    CurrentTransitionState(State::Minimised);
    if (_panelState == PanelState::PendingRefresh)
        TryRefresh();
    InfoPanelClass* previous = GetPreviousPanel();
    // The chain runs from the last panel to the first, so a previous panel that is not minimised
    // yet will finish it.
    if (previous && previous->_transitionState != State::Minimised)
        return;
    OnCompleteLastMinimiseEvent.Invoke(this, {});
    // The list is read after the event, whose handlers may have changed it. If its last panel is
    // not waiting, nothing is left to show.
    if (!_controller || _controller->Panels().empty() ||
        _controller->Panels().back()->_transitionState != State::WaitingToFadeIn)
    {
        IsProcessing(false);
        return;
    }
    // The first of the trailing run of waiting panels fades in.
    const auto& panels = _controller->Panels();
    // For minimised, minimised, waiting, waiting this ends at the third panel. When that one has
    // minimised, the same search finds the fourth. The check above ensures that at least one is
    // found.
    auto first = panels.end();
    for (auto it = panels.end(); it != panels.begin();)
    {
        --it;
        if ((*it)->_transitionState != State::WaitingToFadeIn)
            break;
        first = it;
    }
    (*first)->TryStartProcess();
}

void InfoPanelClass::FadeIn()
{
    if (!gameObject()->activeInHierarchy())
        return;
    CurrentTransitionState(State::FadingIn);
    if (_buttonComponent)
        _buttonComponent->interactable(_interactable);
    x(SHOW_X_POSITION);
    y(0.0f);
    // Has to follow the state change, which may set alpha to 1 when it makes the panel touchable.
    alpha(0.0f);
    Tween& fade = Tween::MakeOrReset(_alphaTween, this, 1.5f, Transitions::EASE_IN, false);
    fade.fadeTo(1.0f);
    fade.OnComplete.Add(
        [this](Tween*, const auto&)
        {
            Common::OutputAppendText("InfoPanel FadeInComplete", Common::LOG_GAME_INFO);
            OnCompleteFadeInHandler();
        });
    fade.Activate();
}

void InfoPanelClass::OnCompleteFadeInHandler()
{
    CurrentTransitionState(State::Extended);
    // The panel stays for the set number of seconds and then withdraws. Its minimise handler
    // starts the next waiting panel.
    Minimise(_secondsToStartMinimiseAfterFadeIn);
}

void InfoPanelClass::TouchTriggeredHandler()
{
    // 0.75 s is half of the 1.5 s fade-in: from then on a touch counts as it does on an extended
    // panel.
    const bool halfFadedIn = _transitionState == State::FadingIn && _alphaTween && _alphaTween->currentTime() > 0.75f;
    if (_transitionState != State::Extended && !halfFadedIn)
        return;
    IsProcessing(true);
    TriggerInfoPanel();
}

void InfoPanelClass::TriggerInfoPanel()
{
    StartFadingOut(0.0f);
}

void InfoPanelClass::StartFadingOut(float inDelay)
{
    // Also stops a delayed minimise that is still waiting after a fade-in, which would otherwise
    // move the panel while it fades.
    StopAndDropTweens();
    // Raised before the fade is set up: the panels' interactability fades share the alpha tween.
    if (Moving(GetNextPanel()))
    {
        // Set before the event and before the fade ends, so panels still extending meanwhile do
        // not become touchable. Collapse clears it at the end of its chain.
        IsCollapsing = true;
        CollapsingAfterFadeOutEvent.Invoke(this, {});
    }
    IsProcessing(true);
    Tween& fade = Tween::MakeOrReset(_alphaTween, this, 0.3f, Transitions::EASE_OUT, false);
    fade.delay(inDelay);
    fade.fadeTo(0.0f);
    fade.OnStart.Add(
        [this](Tween*, const auto&)
        {
            // The state must leave Extended before Interactable(false): for an extended panel that
            // call would reset _alphaTween, the very fade that is starting here.
            CurrentTransitionState(State::FadingOut);
            Interactable(false);
        });
    fade.OnComplete.Add(
        [this](Tween*, const auto&)
        {
            Common::OutputAppendText("InfoPanel FadeOutComplete", Common::LOG_GAME_INFO);
            InfoPanelControllerClass* controller = _controller;
            // Counted while this panel is still in the list, so 1 means that it is the last.
            if (controller && controller->Count() == 1)
                OnCompleteLastFadeOutEvent.Invoke(this, {});
            // Fetched before the panel is destroyed, as the list is needed to find its neighbour.
            InfoPanelClass* next = GetNextPanel();
            if (controller)
                controller->DestroyPanel(this);
            else
                engine::Destroy(gameObject());
            if (!next)
                IsProcessing(false);
            else if (Moving(next))
                next->Collapse();
            else
                next->TryStartProcess();
        });
    fade.Activate();
}

void InfoPanelClass::Collapse()
{
    Common::OutputAppendText("InfoPanel CollapsePanel", Common::LOG_GAME_INFO);
    // A tween of its own for the vertical way lets a panel that is still extending finish its
    // sideways movement.
    Tween& tween = Tween::MakeOrReset(_collapsingTween, this, 0.3f, Transitions::EASE_OUT_BACK, false);
    // With panels in rows 0, 1 and 2 and the first gone, the second has no previous panel and goes
    // to row 0; the third then follows to row 1.
    tween.moveY(GetPositionY());
    OnceAfterDelayBetweenPanels(tween,
                                [this]()
                                {
                                    if (InfoPanelClass* next = GetNextPanel(); Moving(next))
                                        next->Collapse();
                                });
    tween.OnComplete.Add(
        [this](Tween*, const auto&)
        {
            Common::OutputAppendText("InfoPanel CollapseComplete", Common::LOG_GAME_INFO);
            InfoPanelClass* next = GetNextPanel();
            // The collapse ends at the last panel or at the last one in its row. In the second
            // case processing stays on, because the next panel starts its own movement. A next
            // panel that is moving carries the collapse on, so nothing is reported here.
            if (!next)
            {
                IsCollapsing = false;
                OnCompleteCollapseEvent.Invoke(this, {});
                IsProcessing(false);
            }
            else if (!Moving(next))
            {
                IsCollapsing = false;
                OnCompleteCollapseEvent.Invoke(this, {});
                next->TryStartProcess();
            }
        });
    tween.Activate();
}

void InfoPanelClass::TryRefresh()
{
    // While minimising, the refresh is only noted, and OnCompleteMinimiseHandler calls this again.
    // In states other than Minimised the request is dropped.
    if (_transitionState == State::Minimising)
    {
        _panelState = PanelState::PendingRefresh;
        return;
    }
    if (_transitionState != State::Minimised)
        return;
    // Taken off the list first, so the listeners of OnInitialiseEvent meet a panel that is not
    // listed.
    if (InfoPanelControllerClass* controller = _controller)
        controller->Unlist(this);
    OnInitialiseEvent.Invoke(this, {});
}

void InfoPanelClass::ResetPanel()
{
    if (_transitionState == State::WaitingToFadeIn)
        return;
    const bool wasFadingIn = _transitionState == State::FadingIn;
    // The tweens stop before the position is set, or a running one would move the panel away
    // again.
    StopAndDropTweens();
    x(HIDE_X_POSITION);
    y(0.0f);
    alpha(0.0f);
    // An interrupted fade-in goes back to waiting, so the panel can still be shown later.
    CurrentTransitionState(wasFadingIn ? State::WaitingToFadeIn : State::Minimised);
}

void InfoPanelNonPersistentClass::OnCompleteFadeInHandler()
{
    CurrentTransitionState(TransitionState::Extended);
    // This kind fades out and is destroyed after its delay, where the base class would minimise
    // and keep the panel.
    StartFadingOut(DESTROY_DELAY);
}

void InfoPanelNonPersistentClass::OnCompleteMinimiseHandler()
{
    // The base handler runs first, since it needs this panel's place in the list to end the chain
    // or start a waiting panel.
    InfoPanelClass::OnCompleteMinimiseHandler();
    if (InfoPanelControllerClass* controller = ListNode())
        controller->DestroyPanel(this);
    else
        engine::Destroy(gameObject());
}

void InfoPanelNonPersistentClass::ResetPanel()
{
    switch (CurrentTransitionState())
    {
    case TransitionState::WaitingToFadeIn:
        return;
    case TransitionState::FadingIn:
        InfoPanelClass::ResetPanel();
        return;
    // A panel that has been shown is not kept for another round; only one still waiting or fading
    // in survives the reset.
    default:
        if (InfoPanelControllerClass* controller = ListNode())
            controller->DestroyPanel(this);
        else
            engine::Destroy(gameObject());
    }
}
