// The game root's feedback offer, rating, support action and build-info copy.
#include "foundation/CoroutineUtility.h"
#include "foundation/OpenURL.h"
#include "foundation/Settings.h"
#include "platform/Device.h"
#include "platform/Services.h"
#include "popups/PopupSupportClass.h"
#include "popups/infopanels/InfoPanelPlayerFeedbackClass.h"
#include "screens/ExternalLinks.h"
#include "screens/ScreenPondClass.h"
#include "services/FirebaseAnalyticsClass.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/PopupManagerClass.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/server/ServerInterfaceClass.h"

#include <ctime>

using lib::locale::Loc;

// The subtraction runs in 64 bits and only the difference is narrowed. A device clock set back can
// make it negative, which CheckCanAskForPlayerFeedback reads as asked too recently.
int32_t GameDataClass::SecondsSinceLastAskPlayerRateUsTime() const
{
    return static_cast<int32_t>(static_cast<int64_t>(std::time(nullptr)) - _lastAskPlayerRateUsTime);
}

void GameDataClass::SetNowAsLastAskPlayerRateUsTime()
{
    _lastAskPlayerRateUsTime = static_cast<int32_t>(std::time(nullptr));
}

// The preference flags share one integer, so the bit is masked out and compared with zero.
bool GameClass::FlagNewSupportMessages() const
{
    return (_gameData->PreferenceFlags() & Settings::FLAG_SUPPORT_NEW) != 0;
}

bool GameClass::FlagAppRated() const
{
    return (_gameData->PreferenceFlags() & Settings::FLAG_APP_RATED) != 0;
}

// Once set, this flag stops CheckCanAskForPlayerFeedback from making the offer.
void GameClass::FlagAppRated(bool inValue)
{
    _gameData->SetFlag(inValue, Settings::FLAG_APP_RATED);
}

// First link of the feedback offer: this check leads to a delayed info panel. The offer needs a
// current koi with Fid 1, no rating so far and enough time since the last ask.
void GameClass::CheckCanAskForPlayerFeedback()
{
    // Without a current koi there is no first koi to ask about.
    const std::shared_ptr<GeneticsClass>& koi = _gameData->CurrentPondFish();
    if (!koi || koi->Fid() != 1 || FlagAppRated() ||
        _gameData->SecondsSinceLastAskPlayerRateUsTime() < SECONDS_BETWEEN_FEEDBACK_ASKS)
        return;
    // The callback captures nothing and looks the root up when it fires, so a root that has gone
    // during the delay is not touched.
    CoroutineUtility::DelayCall(FEEDBACK_PANEL_DELAY_SECONDS,
                                []()
                                {
                                    if (GameClass::Obj)
                                        GameClass::Obj->InfoPanelToAskForPlayerFeedback();
                                });
}

// Without a pond screen the offer is dropped. No ask time is recorded here, so a later check may
// try again.
void GameClass::InfoPanelToAskForPlayerFeedback()
{
    if (ScreenPondClass::Obj)
        ScreenPondClass::Obj->InfoPanelController()->InitialiseUniqueInfoPanel<InfoPanelPlayerFeedbackClass>(3.0f);
}

// Shows the three-way alert. The buttons look up the root when pressed, because the alert may
// still be open after this root has gone.
void GameClass::AskForPlayerFeedback()
{
    AnalyticsTrackFTUE("ask_for_feedback", static_cast<float>(ServerTimeNow() - _gameData->UserCreatedTime()));
    FirebaseAnalyticsClass::LogTutorial(false);
    AlertManager::ShowAlert(
        Loc::T("Do you need any help, or would you like to rate us?", "IDS_GIVE_US_FEEDBACK_MESSAGE"),
        Loc::T("Please give us your feedback", "IDS_GIVE_US_FEEDBACK_TITLE"), AlertClass::Type::ALERT_INFO,
        {ButtonSpecifier(
             Loc::T("Support", "IDS_HELP_SUPPORT"),
             []()
             {
                 if (GameClass::Obj)
                     GameClass::Obj->OnSupportButtonTriggered();
             },
             false, nullptr),
         ButtonSpecifier(
             Loc::T("Rate Us", "IDS_RATE_US"),
             []()
             {
                 if (GameClass::Obj)
                     GameClass::Obj->RateGameHandler();
             },
             false, nullptr),
         ButtonSpecifier(Loc::T("Cancel", "IDS_CANCEL"), nullptr, true, nullptr)},
        nullptr, true);
    // Recorded when the alert is shown and whatever the player picks, so Cancel also starts the
    // waiting time before the next offer.
    _gameData->SetNowAsLastAskPlayerRateUsTime();
}

void GameClass::OnSupportButtonTriggered()
{
    ServerInterfaceClass* server = ServerPhp();
    // A missing server client is treated like an offline one. The new-message flag stays set on
    // this path, so the player still sees that messages wait.
    if (!server || server->ServerIsOffline())
    {
        AlertManager::ShowAlertOk(Loc::T("There is no connection to the Server at the moment. Please try again when "
                                         "you have a connection.",
                                         "IDS_SUPPORT_NO_CONNECTION_MESSAGE"),
                                  std::nullopt, AlertClass::Type::ALERT_INFO, nullptr, nullptr, true);
        return;
    }
    // Cleared before the popup is looked up, so it goes even when no popup is found.
    FlagNewSupportMessages(false);
    if (PopupBaseClass* popup = PopupManagerClass::Obj ? PopupManagerClass::Obj->GetPopup("Support") : nullptr)
        popup->Show(PopupBaseClass::DEFAULT_FADE_IN_TIME);
}

// The rated flag is set as soon as the store page has been requested; no result of the rating
// comes back here.
void GameClass::RateGameHandler()
{
    lib::utils::OpenURL::OpenURLScheme(ExternalLinks::Configuration().STORE_APP_PAGE_URL);
    FlagAppRated(true);
    AnalyticsTrackFTUE("appRated", static_cast<float>(ServerTimeNow() - _gameData->UserCreatedTime()));
}

void GameClass::OnBuildInfoLabelTriggered()
{
    platform::Services::DeviceInfo().SetClipboardText("Quillo", BuildInfo());
}
