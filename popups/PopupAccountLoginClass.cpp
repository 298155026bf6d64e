/*
 * Runs the sign-in popup for Facebook and the games service in two modes, saving and restoring.
 * Initialise fills the texts, wires the controls and subscribes to both services' events. A click
 * only starts a connection; the outcome comes back through the event handlers, which bring the
 * controls into line and pass it to CheckLoginIfPopupIsActive. There the mode decides between an
 * alert, closing the popup and looking up the player's games. The subscriptions capture the popup,
 * so they are ended when it is destroyed.
 */
#include "popups/PopupAccountLoginClass.h"

#include "engine/ui/UI.h"
#include "services/FacebookClass.h"
#include "services/GameServicesClass.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/CustomToggleButton.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "state/content/AssetBundleManager.h"

using lib::locale::Loc;

void PopupAccountLoginClass::ShowInSaveMode()
{
    ShowIn(true);
}

void PopupAccountLoginClass::ShowInRestoreMode()
{
    ShowIn(false);
}

void PopupAccountLoginClass::ShowIn(bool inSavingMode)
{
    // Set before Show, which picks the title and picture by this flag.
    _savingMode = inSavingMode;
    if (auto* popup = PopupManagerClass::GetPopup<PopupAccountLoginClass>())
        popup->Show(DEFAULT_FADE_IN_TIME);
}

PopupAccountLoginClass::~PopupAccountLoginClass()
{
    EndSubscriptions();
}

void PopupAccountLoginClass::OnDestroy()
{
    EndSubscriptions();
}

// Called from both OnDestroy and the destructor; the emptied list makes the second call do
// nothing.
void PopupAccountLoginClass::EndSubscriptions()
{
    for (auto& [event, id] : _subscriptions)
    {
        // A social client made anew since holds none of these.
        const bool facebookEvent = event != &GameServicesClass::ServiceConnectedEvent &&
                                   event != &GameServicesClass::ServiceConnectionFailedEvent &&
                                   event != &GameServicesClass::ServiceDisconnectedEvent;
        // If the client is no longer the one noted in Initialise, its entries are dropped without
        // touching their pointers, which were taken from the old client. The games service's
        // events are class-wide, so their handlers are removed either way.
        if (!facebookEvent || FacebookClass::Obj() == _facebookOwner)
            event->Remove(id);
    }
    _subscriptions.clear();
    _facebookOwner = nullptr;
}

void PopupAccountLoginClass::Initialise()
{
    PopupBaseClass::Initialise();
    _saveTitle = Loc::T("Save Your Game", "IDS_LOGIN_POPUP_SAVE_TITLE");
    _restoreTitle = Loc::T("Restore Your Game", "IDS_LOGIN_POPUP_RESTORE_TITLE");
    if (_accountsText)
        _accountsText->text(Loc::T("Social Accounts", "IDS_SOCIAL_ACCOUNTS"));
    // The Facebook client must exist before this popup is initialised: its state and its events
    // are used directly below.
    FacebookClass* facebook = FacebookClass::Obj();
    if (_facebookToggle)
    {
        _facebookToggle->IsOn(facebook->Connected());
        _facebookToggle->OnValueChangedByUser().AddListener([this](bool inOn) { ToggleFacebookChangeHandler(inOn); });
    }
    if (_toggleOnText)
        _toggleOnText->text(Loc::T("On", "IDS_ON"));
    if (_toggleOffText)
        _toggleOffText->text(Loc::T("Off", "IDS_OFF"));
    if (_tooltipObject)
        _tooltipObject->SetActive(false);
    if (_tooltipText)
        _tooltipText->gameObject()->SetActive(false);
    if (_gameServicesQuestionMark)
        _gameServicesQuestionMark->SetActive(false);
    if (_gameServicesLogo)
        _gameServicesLogo->SetActive(true);
    if (_gameServicesNoticeText)
        _gameServicesNoticeText->text(Loc::T("Login using Google Play Games to save your progress. You can restore it "
                                             "if you lose your game.",
                                             "IDS_LOGIN_POPUP_GOOGLE_PLAY_INFO"));
    if (_gameServicesConnectedText)
        _gameServicesConnectedText->text(Loc::T("Connected", "IDS_CONNECTED"));
    // Shows the present sign-in now, because the events subscribed to below only tell of later
    // changes.
    ShowGameServicesState(GameServicesClass::Authenticated());
    if (_googlePlayLoginButton)
        _googlePlayLoginButton->RippleEndEvent = [this]() { GameServicesLoginClicked(); };
    _saveSprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", "Icon-SaveData", true);
    _restoreSprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", "Icon-RestoreData", true);

    // Adds a handler and keeps the event together with the returned id, so that EndSubscriptions
    // can take off exactly this one. The handler captures this and must not outlive the popup.
    auto on = [this](lib::utils::Event<void>& inEvent, void (PopupAccountLoginClass::*inHandler)())
    { _subscriptions.emplace_back(&inEvent, inEvent.Add([this, inHandler](void*) { (this->*inHandler)(); })); };
    on(GameServicesClass::ServiceConnectedEvent, &PopupAccountLoginClass::GameServicesEventHandler);
    on(GameServicesClass::ServiceConnectionFailedEvent, &PopupAccountLoginClass::GameServicesEventHandler);
    on(GameServicesClass::ServiceDisconnectedEvent, &PopupAccountLoginClass::GameServicesEventHandler);
    // Noted so that EndSubscriptions can tell whether the four Facebook events below still belong
    // to the current client.
    _facebookOwner = facebook;
    on(facebook->FacebookDisconnected, &PopupAccountLoginClass::FacebookEventHandler);
    on(facebook->FacebookConnectionCancelled, &PopupAccountLoginClass::FacebookEventHandler);
    on(facebook->FacebookConnectionFailedGeneric, &PopupAccountLoginClass::FacebookEventHandler);
    on(facebook->FacebookConnectedHandler, &PopupAccountLoginClass::FacebookEventHandler);
}

void PopupAccountLoginClass::Show(float inFadeTime)
{
    PopupBaseClass::Show(inFadeTime);
    // Set at each showing rather than once in Initialise, since the mode can differ from one
    // showing to the next.
    if (_title)
        _title->text(_savingMode ? _saveTitle : _restoreTitle);
    if (_popupImage)
        _popupImage->sprite = _savingMode ? _saveSprite : _restoreSprite;
}

// Restore mode closes at once. Save mode first warns about lost progress and stays open until the
// alert's callback closes it. That callback calls the base handler, because calling this override
// would only raise the warning again.
void PopupAccountLoginClass::CloseButtonHandler()
{
    if (!_savingMode)
    {
        StartHide(BACKGROUND_FADE_OUT_TIME);
        return;
    }
    AlertManager::ShowAlertOkCancel(
        Loc::T("We are not responsible for any loss of game progress. Logging in to your "
               "social accounts will allow us to save your game.",
               "IDS_LOGIN_POPUP_WARNING"),
        std::nullopt, AlertClass::Type::ALERT_WARNING, [this]() { PopupBaseClass::CloseButtonHandler(); }, nullptr,
        nullptr, false);
}

void PopupAccountLoginClass::OnFadeOutComplete()
{
    // The base class goes first, so listeners hear of the fade-out after its own work is done.
    PopupBaseClass::OnFadeOutComplete();
    if (OnFadeOutCompleteHandler.HasListeners())
        OnFadeOutCompleteHandler.Invoke(this);
}

void PopupAccountLoginClass::HandleGameCenterQuestionMarkClicked()
{
    if (_tooltipObject)
        _tooltipObject->SetActive(!_tooltipObject->activeSelf());
}

void PopupAccountLoginClass::ClosePopup()
{
    StartHide(BACKGROUND_FADE_OUT_TIME);
}

void PopupAccountLoginClass::GameServicesLoginClicked()
{
    // A second tap while a connection is under way starts nothing; the result arrives through
    // GameServicesEventHandler.
    if (!GameServicesClass::Connecting())
        GameServicesClass::Connect(false);
}

void PopupAccountLoginClass::ToggleFacebookChangeHandler(bool inOn)
{
    FacebookClass* facebook = FacebookClass::Obj();
    if (!inOn)
    {
        facebook->Disconnect();
        if (_facebookToggle)
            _facebookToggle->IsOn(false);
        return;
    }
    // An existing connection needs neither a new sign-in nor the waiting alert.
    if (facebook->Connected())
        return;
    // The alert goes up before Connect, so an answer that comes during that call finds it there to
    // hide. Raised afterwards, it would stay until the timeout and then report a failure.
    AlertManager::ShowWaitingForServerAlert(
        Loc::T("Connecting to social account...", "IDS_WFS_SOCIAL"), [this]() { SocialConnectionTimeoutHandler(); },
        SOCIAL_CONNECT_TIMEOUT_SECONDS);
    facebook->Connect();
}

// Every Facebook event subscribed to ends here, and the outcome is read from Connected(), not from
// which event fired. After a cancelled sign-in, for example, a toggle left on goes back to off.
void PopupAccountLoginClass::FacebookEventHandler()
{
    const bool connected = FacebookClass::Obj()->Connected();
    if (_facebookToggle && _facebookToggle->IsOn() != connected)
        _facebookToggle->IsOn(connected);
    CheckLoginIfPopupIsActive(connected);
}

void PopupAccountLoginClass::GameServicesEventHandler()
{
    const bool signedIn = GameServicesClass::Authenticated();
    ShowGameServicesState(signedIn);
    CheckLoginIfPopupIsActive(signedIn);
}

// The login button and the "Connected" text take turns: one is active exactly when the other is
// not.
void PopupAccountLoginClass::ShowGameServicesState(bool inSignedIn)
{
    // The holder follows the sign-in as well, so a sign-in made here shows it at once.
    if (_gameServicesHolder)
        _gameServicesHolder->SetActive(inSignedIn);
    if (_gameServicesConnectedText)
        _gameServicesConnectedText->gameObject()->SetActive(inSignedIn);
    if (_googlePlayLoginButton)
        _googlePlayLoginButton->gameObject()->SetActive(!inSignedIn);
}

// Nothing here ends the attempt itself, so an answer that comes later still passes through
// FacebookEventHandler.
void PopupAccountLoginClass::SocialConnectionTimeoutHandler()
{
    AlertManager::HideWaitingForServerAlert();
    AlertManager::ShowAlertOk(
        Loc::T("Cannot connect to social account. Please try again later.", "IDS_SOCIAL_CONNECT_ERROR"), std::nullopt,
        AlertClass::Type::ALERT_ERROR, nullptr, nullptr, false);
}

void PopupAccountLoginClass::CheckLoginIfPopupIsActive(bool inConnected)
{
    // The events also arrive while the popup is hidden; the controls have been updated by then,
    // but no alert or games lookup should follow.
    if (!isActiveAndEnabled())
        return;
    AlertManager::HideWaitingForServerAlert();
    // In save mode a success is confirmed first, and the popup closes from the alert's callback.
    // In restore mode it starts to fade at once and the games lookup begins. A failure raises an
    // alert only in save mode; in restore mode just the waiting alert is taken down.
    if (inConnected && _savingMode)
    {
        AlertManager::ShowAlertOk(
            Loc::T("You have successfully signed in.", "IDS_LOGIN_POPUP_SUCCESS"), std::nullopt,
            AlertClass::Type::ALERT_SUCCESS, [this]() { ClosePopup(); }, nullptr, false);
    }
    else if (inConnected)
    {
        StartHide(BACKGROUND_FADE_OUT_TIME);
        if (GameClass::Obj)
            GameClass::Obj->GetGamesFromLoggedInSocialIDs();
    }
    else if (_savingMode)
    {
        AlertManager::ShowAlertOk(Loc::T("Login failed.", "IDS_LOGIN_POPUP_FAILED"), std::nullopt,
                                  AlertClass::Type::ALERT_ERROR, nullptr, nullptr, false);
    }
}
