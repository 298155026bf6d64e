/*
 * Switches full-screen panels on and off, sets each up once, and places it horizontally in units
 * of its own width. Activation turns the object on before the first setup runs. A list screen then
 * also waits for the navigator's TransitionComplete event, and that event starts a routine which
 * shows the rows one by one. Deactivating the screen or going back stops that routine.
 */
#include "shell/ui/ScreenPanelBaseClass.h"

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/Common.h"
#include "popups/HeaderDragonPointsClass.h"
#include "popups/HeaderPremiumCurrencyClass.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "shell/GameController.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"

using lib::utils::Common;

void ScreenPanelBaseClass::SetActive(bool inActive)
{
    Common::OutputAppendText("ScreenPanelBaseClass.SetActive start " + name(), Common::LOG_GAME_START);
    gameObject()->SetActive(inActive);
    if (inActive && !_hasInit)
        Initialise();
    Common::OutputAppendText("ScreenPanelBaseClass.SetActive end " + name(), Common::LOG_GAME_START);
}

void ScreenPanelBaseClass::Initialise()
{
    OwnRect();
    // The ripple button plays the button sound on its click and runs the back action when its ripple ends.
    if (_backButton)
    {
        _backButton->RippleEndEvent = [this]() { BackButtonTriggeredHandler(); };
        _backButton->IsSquare = true;
    }
    if (_pearlBox)
        _pearlBox->Initialise();
    if (_dragonPointsBox)
        _dragonPointsBox->Initialise();
    if (_headerProperties)
        _headerProperties->text(_headerTitle);
    // Handlers run before _hasInit is set, so HasInit() still returns false inside them.
    OnInitialise.Invoke(this);
    _hasInit = true;
}

void ScreenPanelBaseClass::BackButtonTriggeredHandler()
{
    if (GameController::Obj && GameController::Obj->screenNavigator())
        GameController::Obj->screenNavigator()->Pop(false);
}

// The cast result is cached. When the transform is not a RectTransform the result stays null, and
// the cast is tried again on the next call.
engine::RectTransform* ScreenPanelBaseClass::OwnRect()
{
    if (!_rectTransform)
        _rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    return _rectTransform;
}

// Divides the anchored x by the width: at width 400, an x of -400 gives -1. A missing rect or a
// zero width gives 0 instead of a division by zero.
float ScreenPanelBaseClass::Position()
{
    engine::RectTransform* rect = OwnRect();
    if (!rect)
        return 0.0f;
    const float width = rect->rect().width;
    return width != 0.0f ? rect->anchoredPosition().x / width : 0.0f;
}

void ScreenPanelBaseClass::Position(float inPosition)
{
    if (engine::RectTransform* rect = OwnRect())
        rect->anchoredPosition({inPosition * rect->rect().width, 0.0f});
}

void ScreenPanelListClass::SetActive(bool inActive)
{
    ScreenPanelBaseClass::SetActive(inActive);
    // Tests the resulting state instead of inActive, so an activation that leaves the screen
    // inactive or disabled also ends here without a subscription.
    if (!isActiveAndEnabled())
    {
        StopListCoroutine();
        return;
    }
    ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
    if (!navigator)
        return;
    // One subscription at a time: a second activation before the slide ends must not start two reveals.
    if (ScreenNavigator* previous = _subscribedNavigator.get())
        previous->TransitionComplete.Remove(_transitionSubscription);
    _subscribedNavigator = navigator;
    _transitionSubscription = navigator->TransitionComplete.Add(
        [this](ScreenNavigator*, const lib::utils::EmptyEventArgs&) { TransitionCompleteHandler(); });
}

// Works once per activation: it unsubscribes before starting the reveal, so later transitions do
// not replay it.
void ScreenPanelListClass::TransitionCompleteHandler()
{
    if (ScreenNavigator* navigator = _subscribedNavigator.get())
        navigator->TransitionComplete.Remove(_transitionSubscription);
    _subscribedNavigator.reset();
    StartListCoroutine(_initialDelay);
}

void ScreenPanelListClass::Initialise()
{
    // The base raises OnInitialise before returning, so its handlers run before the collection is
    // initialised.
    ScreenPanelBaseClass::Initialise();
    if (ListCollectionBaseClass* collection = ListCollection())
        collection->Initialise();
}

void ScreenPanelListClass::BackButtonTriggeredHandler()
{
    StopListCoroutine();
    ScreenPanelBaseClass::BackButtonTriggeredHandler();
}

void ScreenPanelListClass::StartListCoroutine(float initialDelay)
{
    StopListCoroutine();
    // Deactivation keeps the subscription, so a completion can arrive while the screen is hidden;
    // no reveal starts then.
    if (gameObject()->activeInHierarchy())
        _coroutine = StartRoutine(RefreshListItems(initialDelay));
}

void ScreenPanelListClass::StopListCoroutine()
{
    if (_coroutine.isRunning())
        StopRoutine(_coroutine);
    _coroutine = {};
}

engine::Routine ScreenPanelListClass::RefreshListItems(float inDelayTime)
{
    ListCollectionBaseClass* collection = ListCollection();
    const int count = collection ? collection->Count() : 0;
    // The loop waits before each row, so one row's delay is taken off here. With inDelayTime 0.5
    // the waits are 0.4 and 0.1, which puts the first row at 0.5 s and the second at 0.6 s.
    co_await engine::WaitForSeconds(inDelayTime - CONSTANTDELAY);
    for (int i = 0; i < count; ++i)
    {
        co_await engine::WaitForSeconds(CONSTANTDELAY);
        if (ListCollectionBaseClass* current = ListCollection())
            current->ShowItem(i, true);
    }
}

ListCollectionBaseClass* ScreenPanelListClass::ListCollection()
{
    // The flag is separate from the pointer so that a failed search is remembered too. A
    // collection added after the first call is therefore not found.
    if (!_listCollectionSearched)
    {
        _listCollectionSearched = true;
        _listCollection = GetComponentInChildren<ListCollectionBaseClass>(true);
    }
    return _listCollection;
}
