/*
 * Keeps one connection state and one pearl count in static members, which the event handlers write
 * and each counter's Update copies to its own label, "+" button and icon. Initialise subscribes
 * the static handlers, reads the count and wires the button. The handlers touch no widget, so they
 * do not depend on a particular counter being alive. A change from Off to Refreshing is held by a
 * delayed routine before the client is read again.
 */
#include "popups/HeaderPremiumCurrencyClass.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "popups/HeaderWifiIconClass.h"
#include "popups/PopupGetPearlsClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/ui/PopupManagerClass.h"
#include "state/GameDataClass.h"

#include <string>

namespace
{
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}
ServerInterfaceClass* Server()
{
    return GameClass::Obj ? GameClass::Obj->ServerPhp() : nullptr;
}
}  // namespace

void HeaderPremiumCurrencyClass::ResetShared()
{
    _state = Communications::Invalid;
    // Stopped through GameController, which started it, and before the handle is cleared;
    // otherwise the wait would end later and change the state just reset.
    if (_delayedStatusUpdateCoroutine.isRunning() && GameController::Obj)
        GameController::Obj->StopRoutine(_delayedStatusUpdateCoroutine);
    _delayedStatusUpdateCoroutine = {};
    _premiumCurrencyCached = -1;
    _subscribedData = nullptr;
    _subscribedServer = nullptr;
}

void HeaderPremiumCurrencyClass::Subscribe()
{
    // Comparing with the remembered pointer lets each new counter call this without adding the
    // handlers twice to the same source.
    if (GameDataClass* data = Data(); data && data != _subscribedData)
    {
        _subscribedData = data;
        data->EVENT_PREMIUM_CURRENCY_UPDATE.Add([](void*) { PremiumCurrencyUpdateHandler(); });
        data->EVENT_DATA_LOADED.Add([](void*) { PremiumCurrencyUpdateHandler(); });
    }
    if (ServerInterfaceClass* server = Server(); server && server != _subscribedServer)
    {
        _subscribedServer = server;
        server->ChangeEvent.Add([](ServerInterfaceClass*, const EmptyEventArgs&) { ConnectionStateChangeHandler(); });
    }
}

void HeaderPremiumCurrencyClass::Initialise()
{
    // On is only the starting value: a counter made later keeps the state the others already show.
    if (_state == Communications::Invalid)
        _state = Communications::On;
    Subscribe();
    PremiumCurrencyUpdateHandler();
    if (auto* button = GetComponent<engine::Button>())
    {
        // Clearing first keeps a second Initialise from opening the popup twice for one click.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this]() { Triggered(); });
    }
}

void HeaderPremiumCurrencyClass::PremiumCurrencyUpdateHandler()
{
    if (const GameDataClass* data = Data())
        _premiumCurrencyCached = data->PremiumCurrency();
}

void HeaderPremiumCurrencyClass::ConnectionStateChangeHandler()
{
    const ServerInterfaceClass* server = Server();
    // Changes are ignored while the delayed routine waits; it calls back here at its end and reads
    // whatever state the client has by then.
    if (!server || _delayedStatusUpdateCoroutine.isRunning())
        return;
    const Communications wanted = server->ConnectionState();
    const bool reachable = GameClass::Obj && GameClass::Obj->InternetReachable();
    // A refresh with the network up keeps showing "on".
    if (_state == Communications::On && wanted == Communications::Refreshing && reachable)
        return;
    if (_state == Communications::Off && wanted == Communications::Refreshing)
    {
        _state = Communications::Refreshing;
        if (GameController::Obj)
            _delayedStatusUpdateCoroutine = GameController::Obj->StartRoutine(DelayedStatusUpdate());
        return;
    }
    if (_state == wanted)
        return;
    // From On, a refreshing client without network gives Off rather than Refreshing.
    _state = wanted == Communications::Refreshing && !reachable ? Communications::Off : wanted;
}

engine::Routine HeaderPremiumCurrencyClass::DelayedStatusUpdate()
{
    co_await engine::WaitForSeconds(RECHECK_SECONDS);
    // Cleared before the call, because ConnectionStateChangeHandler returns at once while the
    // routine counts as running.
    _delayedStatusUpdateCoroutine = {};
    ConnectionStateChangeHandler();
}

void HeaderPremiumCurrencyClass::Update()
{
    if (!_wifiIcon)
        if ((_wifiIcon = GetComponentInChildren<HeaderWifiIconClass>(true)))
        {
            _wifiIcon->Initialise();
            _wifiIcon->gameObject()->SetActive(false);
        }
    // Both counts start at -1, so the label is left alone until a real count arrives.
    if (_premiumCurrency != _premiumCurrencyCached && _label)
    {
        _label->text(std::to_string(_premiumCurrencyCached));
        _premiumCurrency = _premiumCurrencyCached;
    }
    const bool on = _state == Communications::On;
    if (_plusButton && _plusButton->gameObject()->activeSelf() != on)
        _plusButton->gameObject()->SetActive(on);
    if (_wifiIcon)
    {
        // Icon and "+" are opposites, so an active flag equal to "on" is the wrong one. Activation
        // comes before State, which starts the spin only on an active icon.
        if (_wifiIcon->gameObject()->activeSelf() == on)
            _wifiIcon->gameObject()->SetActive(!on);
        if (_wifiIcon->State() != _state)
            _wifiIcon->State(_state);
    }
}

void HeaderPremiumCurrencyClass::Triggered()
{
    if (auto* popup = PopupManagerClass::GetPopup<PopupGetPearlsClass>())
        popup->Show(PopupBaseClass::DEFAULT_FADE_IN_TIME);
}
