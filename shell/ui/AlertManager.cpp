/*
 * Shows the game's alerts and keeps track of those that are open. The alerts with Ok, Yes/No or
 * Ok/Cancel buttons prepare their button list and pass through ShowAlert, which plays the sound,
 * picks the title, makes the alert and raises an event. The waiting alert is separate: a single
 * instance is held in a handle and reused, with one routine for its time-out and one for
 * alternating its text. HideWaitingForServerAlert ends all three together, and DestroyAll relies
 * on it for that.
 */
#include "shell/ui/AlertManager.h"

#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/archive/AssetBundle.h"
#include "foundation/CoroutineUtility.h"
#include "scenes/AlertTemplates.h"
#include "shell/GameController.h"
#include "shell/ScreenLoadingClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/locale/Loc.h"
#include "state/content/AssetBundleManager.h"

#include <algorithm>

using lib::locale::Loc;

namespace
{

void PlayErrorSound()
{
    AudioClass::Play(AlertManager::ERROR_SOUND, 0, 0, 1.0f, false);
}

}  // namespace

engine::Transform* AlertManager::LoadingScreenAlertCanvas()
{
    return ScreenLoadingClass::Obj ? ScreenLoadingClass::Obj->LoadingScreenCanvas() : nullptr;
}

engine::Transform* AlertManager::MainSceneAlertCanvas()
{
    return GameController::Obj ? GameController::Obj->AlertCanvas.get() : nullptr;
}

// While both canvases exist the loading screen's wins. The result is null when neither is there.
engine::Transform* AlertManager::AlertParent()
{
    if (engine::Transform* loading = LoadingScreenAlertCanvas())
        return loading;
    return MainSceneAlertCanvas();
}

// Prefers the opposite canvas to AlertParent: with both present, a button alert goes to the
// loading screen and the waiting alert to the main scene. The choice depends on the controller's
// existence, not on its canvas, so a controller without a canvas gives null.
engine::Transform* AlertManager::WaitingAlertParent()
{
    if (GameController::Obj)
        return MainSceneAlertCanvas();
    return LoadingScreenAlertCanvas();
}

engine::SceneObject* AlertManager::MakeFromTemplate(const std::string& inName)
{
    // The archive names the factory; without the archive (or its factory) the alert templates are built
    // from their registered factories, so an alert can always be shown. They are registered first, so that
    // the first alert takes the archive's template as the later ones do.
    if (!engine::Templates::Find(inName))
        scenes::RegisterAlertTemplates();
    if (auto asset =
            AssetBundles::AssetBundleManager::LoadAsset<engine::archive::TemplateAsset>(QX_ALERT_AB_NAME, inName))
    {
        // The asset carries its own factory name, which may differ from inName, so the check at
        // the top does not cover it. If that factory is not registered, control falls through to
        // the template registered under inName.
        if (engine::Templates::Find(asset->factory))
            return asset->Instantiate(nullptr);
    }
    return engine::Instantiate(inName, nullptr);
}

std::string AlertManager::DefaultTitle(AlertClass::Type inType)
{
    // There is no default case, so a compiler can warn when a new type has no title. A value
    // outside the listed types gets an empty title.
    switch (inType)
    {
    case AlertClass::Type::ALERT_ERROR:
        return Loc::T("Error", "IDS_ALERT_ERROR");
    case AlertClass::Type::ALERT_STOP:
        return Loc::T("Stop", "IDS_ALERT_STOP");
    case AlertClass::Type::ALERT_WARNING:
        return Loc::T("Warning", "IDS_ALERT_WARNING");
    case AlertClass::Type::ALERT_INFO:
        return Loc::T("Information", "IDS_ALERT_INFO");
    case AlertClass::Type::ALERT_SUCCESS:
        return Loc::T("Success", "IDS_ALERT_SUCCESS");
    }
    return {};
}

AlertClass* AlertManager::ShowAlert(const std::string& inMessage, std::optional<std::string> inTitle,
                                    AlertClass::Type inType, std::vector<ButtonSpecifier> inButtonSpecifier,
                                    const engine::Sprite* inIcon, bool inInternationalText)
{
    // Information and success alerts stay silent.
    if (inType == AlertClass::Type::ALERT_ERROR || inType == AlertClass::Type::ALERT_STOP ||
        inType == AlertClass::Type::ALERT_WARNING)
        PlayErrorSound();
    // A missing title and an empty one differ: std::nullopt gives the type's default, while "" is
    // kept and gives an alert with an empty title.
    const std::string title = inTitle ? *inTitle : DefaultTitle(inType);
    AlertClass* alert =
        AlertClass::Make(inMessage, title, inType, std::move(inButtonSpecifier), inIcon, inInternationalText);
    // Raised after the alert is made, so listeners run when it already exists. The waiting and
    // account-deletion alerts do not raise it from here.
    OnAlertWithButtonShown.Invoke(nullptr, {});
    return alert;
}

AlertClass* AlertManager::ShowAlertOk(const std::string& inMessage, std::optional<std::string> inTitle,
                                      AlertClass::Type inType, lib::utils::BasicCallback inOkButtonHandler,
                                      const engine::Sprite* inIcon, bool inInternationalText)
{
    std::vector<ButtonSpecifier> buttons;
    buttons.emplace_back(Loc::T("Ok", "IDS_OK"), std::move(inOkButtonHandler), false, nullptr);
    return ShowAlert(inMessage, std::move(inTitle), inType, std::move(buttons), inIcon, inInternationalText);
}

AlertClass* AlertManager::ShowAlertYesNo(const std::string& inMessage, std::optional<std::string> inTitle,
                                         AlertClass::Type inType, lib::utils::BasicCallback inYesButtonHandler,
                                         lib::utils::BasicCallback inNoButtonHandler, const engine::Sprite* inIcon,
                                         bool inInternationalText)
{
    // The buttons are listed in the opposite order to the handler parameters, No before Yes, so
    // each handler has to stay with its own label. The third argument is true for the refusing
    // button and false for the agreeing one; ShowAlertOkCancel keeps the same pattern.
    std::vector<ButtonSpecifier> buttons;
    buttons.emplace_back(Loc::T("No", "IDS_NO"), std::move(inNoButtonHandler), true, nullptr);
    buttons.emplace_back(Loc::T("Yes", "IDS_YES"), std::move(inYesButtonHandler), false, nullptr);
    return ShowAlert(inMessage, std::move(inTitle), inType, std::move(buttons), inIcon, inInternationalText);
}

AlertClass* AlertManager::ShowAlertOkCancel(const std::string& inMessage, std::optional<std::string> inTitle,
                                            AlertClass::Type inType, lib::utils::BasicCallback inOkButtonHandler,
                                            lib::utils::BasicCallback inCancelButtonHandler,
                                            const engine::Sprite* inIcon, bool inInternationalText)
{
    std::vector<ButtonSpecifier> buttons;
    buttons.emplace_back(Loc::T("Cancel", "IDS_CANCEL"), std::move(inCancelButtonHandler), true, nullptr);
    buttons.emplace_back(Loc::T("Ok", "IDS_OK"), std::move(inOkButtonHandler), false, nullptr);
    return ShowAlert(inMessage, std::move(inTitle), inType, std::move(buttons), inIcon, inInternationalText);
}

// Ensures that one visible waiting alert carries the text: it makes a new one, wakes a hidden one
// or changes the text of a visible one. A visible alert that already shows the text is left
// untouched, so repeated calls cost little.
AlertWithDistractorClass* AlertManager::MakeOrRetextWaitingAlert(const std::string& inText)
{
    AlertWithDistractorClass* alert = _waitingForServerAlert.get();
    // An object already marked for destruction can still be reached through the handle, but
    // reusing it would lose the alert when the object goes, so a new one is made.
    if (!alert || alert->gameObject()->destroyRequested())
    {
        alert = AlertWithDistractorClass::Make(Loc::T("Connecting", "IDS_WFS_CONNECTING"), inText);
        _waitingForServerAlert = alert;
    }
    else if (!alert->gameObject()->activeSelf())
    {
        // The text is set before the object is activated, so the previous message does not appear.
        alert->Message(inText);
        alert->gameObject()->SetActive(true);
    }
    else if (alert->Message() != inText)
    {
        alert->Message(inText);
    }
    return alert;
}

AlertWithDistractorClass* AlertManager::ShowWaitingForServerAlert(std::optional<std::string> inMessage,
                                                                  lib::utils::BasicCallback inTimeoutCallback,
                                                                  float inSecondsTimeout)
{
    const std::string text = inMessage ? *inMessage : Loc::T("Waiting for server...", "IDS_WAITING_FOR_SERVER");
    AlertWithDistractorClass* alert = MakeOrRetextWaitingAlert(text);
    // Without a callback no time-out is started and inSecondsTimeout is ignored; one that is
    // already running is left as it is.
    if (inTimeoutCallback)
    {
        // A replaced time-out would otherwise still run out and hide a later waiting alert.
        if (_alertTimeoutCoroutine.isRunning())
            CoroutineUtility::StopPreviousCoroutine(_alertTimeoutCoroutine);
        _alertTimeoutCoroutine = CoroutineUtility::DelayCall(inSecondsTimeout,
                                                             [callback = std::move(inTimeoutCallback)]()
                                                             {
                                                                 // The order matters. Clearing the handle first keeps
                                                                 // HideWaitingForServerAlert from stopping the
                                                                 // routine that is running this very code. The
                                                                 // callback comes last, so a waiting alert it shows
                                                                 // is not hidden again by this time-out.
                                                                 _alertTimeoutCoroutine = {};
                                                                 HideWaitingForServerAlert();
                                                                 callback();
                                                             });
    }
    return alert;
}

// Loops until it is stopped from outside. It waits before the first change because the caller has
// already shown message 0: shown goes from 0 to 1 - 0 = 1, then to 1 - 1 = 0, and so on.
engine::Routine AlertManager::AlternateMessages()
{
    for (size_t shown = 0;;)
    {
        co_await engine::WaitForSeconds(ALTERNATING_MESSAGE_SECONDS);
        shown = 1 - shown;
        // The handle is read again after each wait, as the alert may have gone meanwhile. The
        // change is then skipped, but the routine keeps running.
        if (AlertWithDistractorClass* alert = _waitingForServerAlert.get())
            alert->Message(_waitingForServerAlternatingMessageList[shown]);
    }
}

AlertWithDistractorClass* AlertManager::ShowWaitingForServerAlternatingMessageAlert(const std::string& inMessage1,
                                                                                    const std::string& inMessage2)
{
    // Must be filled before the routine starts, since the routine reads its texts from this list
    // by index, 0 or 1, at each change.
    _waitingForServerAlternatingMessageList = {inMessage1, inMessage2};
    AlertWithDistractorClass* alert = MakeOrRetextWaitingAlert(inMessage1);
    // Two routines at once would both flip the text. Stopping the old one also restarts the
    // interval, so the first message gets its full time.
    if (_waitingForServerAlternatingMessage.isRunning())
        CoroutineUtility::StopPreviousCoroutine(_waitingForServerAlternatingMessage);
    _waitingForServerAlternatingMessage = CoroutineUtility::StartCoroutineImmediate(AlternateMessages());
    return alert;
}

void AlertManager::HideWaitingForServerAlert()
{
    // Its routines stop even when the alert went with its scene: a time-out left running would still fire.
    if (_alertTimeoutCoroutine.isRunning())
        CoroutineUtility::StopPreviousCoroutine(_alertTimeoutCoroutine);
    _alertTimeoutCoroutine = {};
    if (_waitingForServerAlternatingMessage.isRunning())
        CoroutineUtility::StopPreviousCoroutine(_waitingForServerAlternatingMessage);
    _waitingForServerAlternatingMessage = {};
    AlertWithDistractorClass* alert = _waitingForServerAlert.get();
    if (!alert)
        return;
    // The handle is emptied before closing, so a request for a waiting alert made during Close
    // would get a new one instead of the one being destroyed.
    _waitingForServerAlert.reset();
    alert->Close();
    engine::Destroy(alert->gameObject());
}

AlertAccountDeletion* AlertManager::ShowAlertAccountDeletion(AlertAccountDeletion::OnActionHandler inOnAction)
{
    PlayErrorSound();
    return AlertAccountDeletion::Make(std::move(inOnAction));
}

// Returns a separate list in the order of _alerts, leaving out those that are no longer open.
std::vector<AlertClass*> AlertManager::OpenAlerts()
{
    std::vector<AlertClass*> open;
    for (AlertClass* alert : _alerts)
        if (alert->IsOpen())
            open.push_back(alert);
    return open;
}

AlertClass* AlertManager::TopAlert()
{
    // Searches from the back, so the open alert added last wins. With A and B open and C closed
    // behind them, the result is B.
    for (auto it = _alerts.rbegin(); it != _alerts.rend(); ++it)
        if ((*it)->IsOpen())
            return *it;
    return nullptr;
}

void AlertManager::DestroyAll()
{
    // Walks the copy from OpenAlerts, so the loop stays valid even if destroying an alert changes
    // _alerts. Listed alerts that are not open are not touched.
    for (AlertClass* alert : OpenAlerts())
        alert->Destroy();
    HideWaitingForServerAlert();
}
