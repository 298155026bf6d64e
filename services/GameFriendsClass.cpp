/*
 * Sends friend additions and removals to the server and tells the player the outcome through
 * alerts. An add subscribes to two game-data events, one for success and one for a friend without
 * the game, and the first answer carrying the awaited social id takes both listeners off. A
 * removal first asks the player, keeping the friend's uid in static state until Yes is pressed.
 * Only one add and one removal are remembered at a time, so a newer one replaces the older.
 */
#include "services/GameFriendsClass.h"

#include "platform/Services.h"
#include "services/FacebookClass.h"
#include "services/UserProfileClass.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "state/GameDataClass.h"
#include "state/server/ServerInterfaceClass.h"

using lib::locale::Loc;

namespace
{
GameDataClass* Data()
{
    // A non-null result also proves that GameClass::Obj exists. Callers rely on this by testing
    // the data before they go through Obj to the server.
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

bool NetworkAvailable()
{
    return platform::Services::DeviceInfo().IsNetworkReachable();
}
}  // namespace

void GameFriendsClass::Unsubscribe()
{
    // Without game data there is nothing to remove from, but the ids are still forgotten, so a
    // later call does not use them on another run's events.
    if (GameDataClass* data = Data())
    {
        if (_addedId)
            data->EVENT_FRIEND_DATA_UPDATED.Remove(*_addedId);
        if (_notPlayerId)
            data->EVENT_FRIEND_NOT_PLAYER.Remove(*_notPlayerId);
    }
    _addedId.reset();
    _notPlayerId.reset();
    _pendingSocialId.clear();
}

void GameFriendsClass::Reset()
{
    Unsubscribe();
    _friendUidToRemove.clear();
    FriendAddedCallback = nullptr;
}

void GameFriendsClass::AddFriend(const std::string& inFriendSocialId)
{
    GameDataClass* data = Data();
    if (!NetworkAvailable() || !data || !GameClass::Obj->ServerPhp())
    {
        AlertManager::ShowAlertOk(
            Loc::T("Please connect to the Internet before adding friends.", "IDS_ADD_FRIEND_NO_NETWORK_MESSAGE"),
            Loc::T("Cannot add friend", "IDS_ADD_FRIEND_UNAVAILABLE_TITLE"), AlertClass::Type::ALERT_STOP, nullptr,
            nullptr, false);
        return;
    }
    // Subscribed only for a request sent, and once: a second add replaces the first's wait.
    Unsubscribe();
    _pendingSocialId = inFriendSocialId;
    // The events cover other friends too, so the id is compared with the one in flight. It is read
    // when the event comes, not captured when subscribing.
    _addedId = data->EVENT_FRIEND_DATA_UPDATED.Add(
        [](void*, const FriendDataEventArgs& e)
        {
            if (e.FacebookId() == _pendingSocialId)
                FriendAddedHandler(e);
        });
    _notPlayerId = data->EVENT_FRIEND_NOT_PLAYER.Add(
        [](void*, const FriendDataEventArgs& e)
        {
            if (e.FacebookId() == _pendingSocialId)
                FriendNotPlayerHandler(e);
        });
    // Sent last, so an answer raised during this call already finds both listeners and the awaited
    // id.
    GameClass::Obj->ServerPhp()->UpdateServerFriendsDataAdd(inFriendSocialId);
}

void GameFriendsClass::FriendAddedHandler(const FriendDataEventArgs& e)
{
    // This clears _pendingSocialId, but the event arguments carry their own copy of the id and
    // stay usable below.
    Unsubscribe();
    AlertManager::HideWaitingForServerAlert();
    // Both a missing profile and an empty name lead to the general message without a name.
    const std::string name = e.UserProfile() ? e.UserProfile()->_name : std::string();
    const std::string message =
        !name.empty() ? Loc::T("You have added\n" + name, "IDS_ADD_FRIEND_SUCCESS_MESSAGE", name)
                      : Loc::T("You have added\nyour friend to Quillo", "IDS_ADD_FRIEND_UNKNOWN_SUCCESS_MESSAGE") + " ";
    AlertManager::ShowAlertOk(
        message, Loc::T("Success!", "IDS_SUCCESS"), AlertClass::Type::ALERT_SUCCESS,
        []()
        {
            // Looked up when OK is pressed, so a callback cleared while the alert was showing is
            // not run.
            if (FriendAddedCallback)
                FriendAddedCallback();
        },
        nullptr, true);
}

void GameFriendsClass::FriendNotPlayerHandler(const FriendDataEventArgs& e)
{
    Unsubscribe();
    AlertManager::HideWaitingForServerAlert();
    // The name comes from the social network's friend list, because this event may carry no
    // profile.
    const std::string name = GetFriendNameFromSocialId(e.FacebookId());
    AlertManager::ShowAlertYesNo(
        Loc::T(name + " is not playing QUILLO.\nWould you like to invite him/her to play this game?",
               "IDS_ADD_FRIEND_NOT_PLAYER_MESSAGE", {name, "QUILLO"}),
        Loc::T("Invite friend?", "IDS_ADD_FRIEND_NOT_PLAYER_TITLE"), AlertClass::Type::ALERT_STOP,
        []() { FacebookClass::Obj()->ShowFriendInvite(); }, nullptr, nullptr, true);
}

void GameFriendsClass::RemoveFriend(const std::shared_ptr<UserProfileClass>& inFriendProfile)
{
    if (!inFriendProfile)
        return;
    // The Yes handler takes no arguments, so the uid waits here. Answering No leaves it in place
    // until the next removal or Reset.
    _friendUidToRemove = inFriendProfile->_uid.value_or("");
    AlertManager::ShowAlertYesNo(
        Loc::T("Would you like to remove '" + inFriendProfile->_name + "' from your friend's list?",
               "IDS_ADD_FRIEND_ASK_REMOVE", inFriendProfile->_name),
        Loc::T("Remove friend?", "IDS_ADD_FRIEND_ASK_REMOVE_TITLE"), AlertClass::Type::ALERT_STOP,
        []() { RemoveFriendYesHandler(); }, nullptr, nullptr, true);
}

void GameFriendsClass::RemoveFriendYesHandler()
{
    GameDataClass* data = Data();
    // Tested at Yes rather than when the question is asked, because the connection can drop while
    // the alert is open. On failure neither the server nor the local list is changed.
    if (!NetworkAvailable() || !data || !GameClass::Obj->ServerPhp())
    {
        AlertManager::ShowAlertOk(
            Loc::T("Please connect to the Internet before removing friends.", "IDS_ADD_FRIEND_NO_NETWORK_MESSAGE"),
            Loc::T("Cannot remove friend", "IDS_ADD_FRIEND_UNAVAILABLE_TITLE"), AlertClass::Type::ALERT_STOP, nullptr,
            nullptr, false);
        return;
    }
    GameClass::Obj->ServerPhp()->UpdateServerFriendsDataRemove(_friendUidToRemove);
    // The local entry goes right after the request is made, without waiting for the server's
    // answer.
    data->RemoveFriendDataByUid(_friendUidToRemove);
}

std::string GameFriendsClass::GetFriendNameFromSocialId(const std::string& inFriendSocialId)
{
    // The first match wins, and profiles without a platform id are passed over. An unknown id
    // gives an empty name. List entries must not be null, as they are used unchecked.
    for (const auto& profile : FacebookClass::Obj()->FriendsSocialDataList())
        if (profile->_platformId && *profile->_platformId == inFriendSocialId)
            return profile->_name;
    return {};
}

bool GameFriendsClass::IsValidFriendProperty(const std::optional<std::string>& inProperty)
{
    // A missing value and an empty text count the same: neither is valid.
    return inProperty && !inProperty->empty();
}
