// The game root's share of the social accounts: the ids told to the server, the friends refresh,
// the server's friends data and the games found by the player's social ids.

#include "engine/Time.h"
#include "foundation/Common.h"
#include "pond/PondClass.h"
#include "popups/PopupAccountLoginClass.h"
#include "popups/PopupRestoreGameClass.h"
#include "popups/infopanels/InfoPanelAccountLoginClass.h"
#include "screens/ScreenPondClass.h"
#include "services/FacebookClass.h"
#include "services/GameServicesClass.h"
#include "services/UserProfileClass.h"
#include "shell/GameClass.h"
#include "shell/device/DeviceDetailsClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "shell/ui/PopupBaseClass.h"
#include "shell/ui/PopupManagerClass.h"
#include "state/GameDataClass.h"
#include "state/PondSessionClass.h"
#include "state/server/ServerInterfaceClass.h"

#include <exception>
#include <typeinfo>

using lib::locale::Loc;
using lib::utils::Common;

namespace
{
void Log(const std::string& inText)
{
    Common::OutputAppendText(inText, Common::LOG_SOCIAL);
}

// The panels are asked for only while a pond exists; without one there is nothing to remove.
void RemoveAccountLoginPanel()
{
    if (PondClass::Obj)
        if (InfoPanelControllerClass* panels = ScreenPondClass::Panels())
            panels->RemoveUniqueInfoPanel<InfoPanelAccountLoginClass>();
}

// A missing value comes back as nullopt, which compares unequal to "ok", so callers can test a
// reply's result without checking first that it is there.
std::optional<std::string> SingleValue(const URLVariables& inData, const std::string& inKey)
{
    std::optional<std::string> value;
    if (!inData.tryGetSingleValue(inKey, value))
        return std::nullopt;
    return value;
}
}  // namespace

// Reached from every StartGame. A client already initialised ends the call at once, so a refresh
// does not add the handlers again.
void GameClass::InitialiseSocialPlatform()
{
    FacebookClass* facebook = FacebookClass::Obj();
    if (facebook->Initialised())
        return;
    // Each subscription is stored with the address of its event and its token, which is what
    // EndSocialSubscriptions needs to undo it. The addresses point into the client and are valid
    // only as long as it lives.
    auto on = [this](lib::utils::Event<void>& inEvent, void (GameClass::*inHandler)())
    { _socialSubscriptions.emplace_back(&inEvent, inEvent.Add([this, inHandler](void*) { (this->*inHandler)(); })); };
    on(facebook->FacebookConnectedHandler, &GameClass::FacebookConnectedHandler);
    on(facebook->FacebookConnectionFailedGeneric, &GameClass::FacebookConnectionFailedGeneric);
    on(facebook->FriendProfilesReceived, &GameClass::FacebookGetFriendProfilesHandler);
    _socialOwner = facebook;
    // Comes last, so the handlers and the owner are in place should the client report a connection
    // straight away.
    facebook->Initialise(&GameClass::HandleError);
}

// The stored event addresses would dangle if the client had been replaced, hence the comparison
// with the current one. The list and the owner are forgotten in either case.
void GameClass::EndSocialSubscriptions()
{
    // The client outlives a root; a client made anew since holds none of these.
    if (_socialOwner && FacebookClass::Obj() == _socialOwner)
        for (auto& [event, id] : _socialSubscriptions)
            event->Remove(id);
    _socialSubscriptions.clear();
    _socialOwner = nullptr;
}

// Tells the server the player's id, updates the profile picture and asks for the friends, whose
// arrival is handled by FacebookGetFriendProfilesHandler.
void GameClass::FacebookConnectedHandler()
{
    Log("SocialPlatformConnectedHandler() Facebook");
    // Held in a lambda so the same steps can run with or without the catch below.
    auto body = [this]()
    {
        FacebookClass* facebook = FacebookClass::Obj();
        if (!facebook->Connected())
            return;
        if (_gameData && _gameData->SessionQueue())
        {
            RemoveAccountLoginPanel();
            const std::string& uid = facebook->SocialPlatformUid();
            // Only a changed id is sent. It is stored before the action is queued, so connecting
            // again with the same id adds nothing; an id of 123 queues "SET_FACEBOOK_ID|123".
            if (_gameData->ServerFacebookUid() != uid)
            {
                _gameData->ServerFacebookUid(uid);
                _gameData->CurrentSession()->AddAction("SET_FACEBOOK_ID|" + uid);
                CommunicationsTickHandler();
            }
        }
        if (_gameData && _gameData->PlayerProfile())
            _gameData->PlayerProfile()->_pictureUrl = facebook->MyPictureURL();
        facebook->GetFriendProfiles();
    };
    // Outside release mode, or without device details, an exception is let through to the caller.
    // In release mode it is turned into a HandleError call.
    if (!DeviceDetailsClass::Obj || !DeviceDetailsClass::Obj->InReleaseMode())
    {
        body();
        return;
    }
    try
    {
        body();
    }
    catch (const std::exception& e)
    {
        HandleError(std::string("[catch SocialPlatformConnectedHandler] Error ") + typeid(e).name() + ", " + e.what() +
                        ", ",
                    false);
    }
}

void GameClass::FacebookConnectionFailedGeneric()
{
    Log("GameClass:FacebookConnectionFailedGeneric = ");
    AlertManager::ShowAlertOk(
        Loc::T("Cannot connect to Facebook. Please try again later.", "IDS_FB_CONNECT_FAILED_MESSAGE", "Facebook"),
        Loc::T("Oops!", "IDS_FB_CONNECT_FAILED_TITLE"), AlertClass::Type::ALERT_ERROR, nullptr, nullptr, false);
}

void GameClass::FacebookGetFriendProfilesHandler()
{
    if (_gameData)
        _gameData->UpdateFriendsFromSocialData();
    Log("SocialPlatformGetFriendProfilesHandler(): You have " +
        std::to_string(FacebookClass::Obj()->FriendsPlatformUids().size()) + " friends");
}

// Takes no root of its own and looks up the current one, because the event that calls it may
// outlive a root. If the game services data has not arrived yet, DataFileLoadCompleteHandler does
// the synchronising later.
void GameClass::GameServicesConnectedHandler()
{
    if (!Obj)
        return;
    Obj->AddGameServicesIdToCurrentSessionAction();
    if (Obj->_gameData && Obj->GameServicesData())
        SyncAchievementsAndLeaderboards();
}

// Follows the same pattern as the Facebook id: a session queue is required, a missing or empty id
// is skipped and an unchanged one is not sent again.
void GameClass::AddGameServicesIdToCurrentSessionAction()
{
    if (!_gameData || !_gameData->SessionQueue())
        return;
    const std::optional<std::string> id = GameServicesClass::Id();
    if (!id || id->empty())
        return;
    // The login panel goes even when the server already knows this id.
    RemoveAccountLoginPanel();
    if (_gameData->ServerGameServicesUid() == *id)
        return;
    _gameData->ServerGameServicesUid(*id);
    _gameData->CurrentSession()->AddAction("SET_GPG_ID|" + *id);
    CommunicationsTickHandler();
}

// Reached from the sign-in and from the arrival of the game services data, whichever comes second,
// as each caller checks that the other half is there.
void GameClass::SyncAchievementsAndLeaderboards()
{
    if (!Obj || !Obj->_gameData)
        return;
    Obj->_gameData->SynchroniseAchievementsToSocialPlatform();
    Obj->_gameData->SynchroniseLeaderboardsToSocialPlatform();
}

// ---- the friends ranking's data

void GameClass::GetServerFriendsData(float inSecondsTimeout)
{
    const int32_t now = static_cast<int32_t>(engine::Time::realtimeSinceStartupAsDouble());
    // A recent request is answered from the held list. An empty list does not count as an answer,
    // so it leads to a new request however recent the last one was.
    if (now - _timeOfLastGetServerFriendsData < MINIMUM_GET_SERVER_FRIENDS_DATA_SECONDS && !_serverFriendsData.empty())
    {
        // Raised before this method returns, so a listener must be subscribed before it asks.
        ServerFriendsDataReadyEvent.Invoke(this, {});
        return;
    }
    if (!_serverPhp)
        return;
    // One completion per request in flight: a second ask waits on the same answer.
    if (!_serverFriendsDataToken)
        _serverFriendsDataToken = _serverPhp->ServerResponseGetServerFriendsData.Add(
            [this](ServerInterfaceClass*, const ServerResponseEventArgs& inArgs)
            { GetServerFriendsDataComplete(&inArgs); });
    // The time of the request counts, not that of the reply.
    _timeOfLastGetServerFriendsData = now;
    _serverPhp->GetServerFriendsData();
    // On a time-out the same completion runs with a null reply, so both endings share one
    // clean-up.
    AlertManager::ShowWaitingForServerAlert(
        Loc::T("Retrieving friends data...", "IDS_WFS_GET_FRIENDS_DATA"),
        [this]() { GetServerFriendsDataComplete(nullptr); }, inSecondsTimeout);
}

// Ends a request for the friends data. A null reply means the wait timed out: the held list stays
// as it is and listeners are still told.
void GameClass::GetServerFriendsDataComplete(const ServerResponseEventArgs* inReply)
{
    if (_serverFriendsDataToken && _serverPhp)
        _serverPhp->ServerResponseGetServerFriendsData.Remove(*_serverFriendsDataToken);
    // Emptied even when the server client has gone, so the next request subscribes afresh.
    _serverFriendsDataToken.reset();
    if (inReply)
        AlertManager::HideWaitingForServerAlert();
    if (inReply)
    {
        if (SingleValue(inReply->data, "result") != "ok")
            return;
        // With exceptions switched off, malformed text gives a discarded value, which then fails
        // the list test below.
        const JSONNode friends = JSONNode::parse(SingleValue(inReply->data, "friends").value_or(""), nullptr, false);
        if (friends.is_array())
        {
            // The old list is cleared only once the new one has proved to be a list.
            _serverFriendsData.clear();
            for (const JSONNode& entry : friends)
                _serverFriendsData.push_back(entry);
        }
        else
        {
            // The ranking shows what it had, as after a time-out.
            HandleError("GetServerFriendsData: the friends value is not a list", true);
        }
    }
    ServerFriendsDataReadyEvent.Invoke(this, {});
}

// ---- games found by the social ids

void GameClass::StopGamesLookup()
{
    // Without a token nothing is removed, so this may be called at any time; the lookup, its reply
    // and its time-out all do so.
    if (_gamesLookupToken && _serverPhp)
        _serverPhp->ServerResponseGetGamesMatchingSocialIDs.Remove(*_gamesLookupToken);
    _gamesLookupToken.reset();
}

void GameClass::GetGamesFromLoggedInSocialIDs()
{
    if (!_serverPhp)
        return;
    // A handler left from an earlier lookup goes first, so one reply does not run two of them.
    StopGamesLookup();
    _gamesLookupToken = _serverPhp->ServerResponseGetGamesMatchingSocialIDs.Add(
        [this](ServerInterfaceClass*, const ServerResponseEventArgs& inArgs)
        {
            if (SingleValue(inArgs.data, "result") == "ok")
                SetGameListAndShowRestoreGamePopup(SingleValue(inArgs.data, "list").value_or(""));
        });
    _serverPhp->GetGamesMatchingSocialIDs();
    // An earlier waiting alert is taken down before this lookup puts up its own.
    AlertManager::HideWaitingForServerAlert();
    AlertManager::ShowWaitingForServerAlert(
        std::nullopt,
        [this]()
        {
            // Dropped before the player is told there is no connection, so a late reply cannot
            // open the restore popup afterwards.
            StopGamesLookup();
            AlertManager::ShowAlertOk(Loc::T("There is no connection to the Server at the moment. Please try again "
                                             "when you have a connection.",
                                             "IDS_SUPPORT_NO_CONNECTION_MESSAGE"),
                                      std::nullopt, AlertClass::Type::ALERT_INFO, nullptr, nullptr, false);
        },
        GAMES_LOOKUP_TIMEOUT_SECONDS);
}

// Takes a list from the lookup or from an announcement. A waiting alert on screen means the player
// is waiting for the result, so the popup opens directly; otherwise the player is asked first.
void GameClass::SetGameListAndShowRestoreGamePopup(const std::string& inGameList)
{
    StopGamesLookup();
    _restorableGameList = inGameList;
    // Must come before TryShowRestoreAlert, which asks the popup class whether it has data.
    PopupRestoreGameClass::UpdateDataList(inGameList);
    if (AlertManager::IsWaitingForServer())
    {
        AlertManager::HideWaitingForServerAlert();
        ShowRestoreGamePopup();
    }
    else
    {
        TryShowRestoreAlert();
    }
}

void GameClass::TryShowRestoreAlert()
{
    if (!PopupRestoreGameClass::HasData())
        return;
    // Drops an earlier wait for the account popup, so repeated announcements leave at most one
    // handler.
    StopWaitingForAccountPopup();
    // Games announced while the player signs in are offered once the account popup has gone.
    auto* accountPopup = PopupManagerClass::GetPopup<PopupAccountLoginClass>();
    if (accountPopup && accountPopup->isActiveAndEnabled())
    {
        // The fade-out calls this method again, which removes the handler at its start and repeats
        // all the checks.
        _accountPopupFadeToken =
            PopupAccountLoginClass::OnFadeOutCompleteHandler.Add([this](void*) { TryShowRestoreAlert(); });
        return;
    }
    auto* restorePopup = PopupManagerClass::GetPopup<PopupRestoreGameClass>();
    // A restore popup already on screen makes the question needless.
    if (restorePopup && restorePopup->isActiveAndEnabled())
        return;
    // The pond stands still behind the question. No lets it run on through UnPausePondIfActive,
    // while Yes opens the restore popup over the paused pond.
    if (PondClass::Obj && PondClass::Obj->PondActive() && !PondClass::Paused())
        PondClass::Paused(true);
    AlertManager::ShowAlertYesNo(
        Loc::T("Would you like to restore your game?", "IDS_ASK_GAME_RESTORE"),
        Loc::T("Game Found", "IDS_ALERT_GAME_FOUND"), AlertClass::Type::ALERT_INFO,
        [this]() { ShowRestoreGamePopup(); }, [this]() { UnPausePondIfActive(); }, nullptr, false);
}

void GameClass::StopWaitingForAccountPopup()
{
    if (_accountPopupFadeToken)
        PopupAccountLoginClass::OnFadeOutCompleteHandler.Remove(*_accountPopupFadeToken);
    _accountPopupFadeToken.reset();
}

void GameClass::ShowRestoreGamePopup()
{
    if (PopupBaseClass* popup = PopupManagerClass::Obj ? PopupManagerClass::Obj->GetPopup("RestoreGame") : nullptr)
        popup->Show(RESTORE_POPUP_FADE_SECONDS);
}

// The pond runs on only when no popup is left, so answering No does not start it behind another
// open popup.
void GameClass::UnPausePondIfActive()
{
    const bool popups = PopupManagerClass::Obj && PopupManagerClass::Obj->NumActivePopups() > 0;
    if (!popups && PondClass::Obj && PondClass::Obj->PondActive())
        PondClass::Paused(false);
}
