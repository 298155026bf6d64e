/*
 * Offers the player's Facebook friends for adding to the game. TryToShowAddFriendsPopup either
 * shows the popup, reports a missing permission or offers to connect; the last path subscribes to
 * FriendProfilesReceived and returns through FriendsReceivedHandler to Show. The list reads the
 * client's friends through a name filter and a game-friends filter, and Show refreshes the second
 * before the rows are rebuilt. The search text is also kept here in lower case, so OfferedFriends
 * can work out the offer without asking the list.
 */
#include "popups/PopupAddFriendsClass.h"

#include "engine/ui/UI.h"
#include "engine/ui/Widgets.h"
#include "foundation/TextCase.h"
#include "popups/lists/ListCollectionFriendsClass.h"
#include "services/FacebookClass.h"
#include "services/GameFriendsClass.h"
#include "services/UserProfileClass.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "state/GameDataClass.h"

#include <algorithm>
#include <cctype>

using lib::locale::Loc;

// The subscribed handler captures this, so it must be gone before the object is. After OnDestroy
// has run, the id is already empty and this call changes nothing.
PopupAddFriendsClass::~PopupAddFriendsClass()
{
    StopWaitingForFriends();
}

void PopupAddFriendsClass::OnDestroy()
{
    StopWaitingForFriends();
}

// May be called with no wait running. _facebookOwner is compared as an address and not
// dereferenced, since the client it names may no longer exist.
void PopupAddFriendsClass::StopWaitingForFriends()
{
    // A client made anew since holds no handler of this popup.
    if (_friendsReceivedId && FacebookClass::Obj() == _facebookOwner)
        FacebookClass::Obj()->FriendProfilesReceived.Remove(*_friendsReceivedId);
    _friendsReceivedId.reset();
    _facebookOwner = nullptr;
}

void PopupAddFriendsClass::Initialise()
{
    PopupBaseClass::Initialise();
    if (_searchPlaceholder)
        _searchPlaceholder->text(Loc::T("Facebook friends search", "IDS_GIFTING_SEARCH_FRIENDS_PROMPT"));
    if (_searchField)
        _searchField->onValueChanged.AddListener([this](const std::string& inText)
                                                 { SearchFriendTextChangeHandler(inText); });
    if (_descriptionText)
        _descriptionText->text(Loc::T("Your Facebook friends who are playing Quillo are listed below. Add them to "
                                      "gift them Koi.",
                                      "IDS_ADD_FRIEND_DESCRIPTION"));
    InitialiseFriendSelectorList();
}

// Without a client _listedClient stays as it was, so a later Show sees the difference once a
// client exists and tries again.
void PopupAddFriendsClass::InitialiseFriendSelectorList()
{
    FacebookClass* facebook = FacebookClass::Obj();
    if (!_friendSelectorList || !facebook)
        return;
    _listedClient = facebook;
    // The list is handed the address of the client's own friends list, which is why a new client
    // calls for a new set-up.
    _friendSelectorList->Initialise(&facebook->FriendsSocialDataList(), Loc::T("Add", "IDS_ADD"));
    _friendSelectorList->AddFilterByType<ListCollectionFriendsFilterByNameClass>();
    // Added last, asked first.
    _friendSelectorList->AddFilterByType<ListCollectionFriendsFilterByFriendsListClass>();
}

void PopupAddFriendsClass::Show(float inFadeTime)
{
    PopupBaseClass::Show(inFadeTime);
    if (!_friendSelectorList)
        return;
    // The rows of the former client are disabled before the list is pointed at the new one.
    if (FacebookClass::Obj() != _listedClient)
    {
        _friendSelectorList->DisableAllListItems();
        InitialiseFriendSelectorList();
    }
    // The game's friends of this moment: one added since the last showing is not offered again.
    if (auto gameFriends = _friendSelectorList->GetFilterByType<ListCollectionFriendsFilterByFriendsListClass>())
    {
        // Without game data the filter gets an empty list instead of keeping the friends of the
        // last showing.
        const GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
        gameFriends->FilterFriendsList(data ? data->FriendsProfiles() : ProfileList{});
    }
    _friendSelectorList->UpdateFriendsList();
}

void PopupAddFriendsClass::StartHide(float inFadeTime)
{
    PopupBaseClass::StartHide(inFadeTime);
    // An emptied field clears the search through its change.
    if (_searchField)
        _searchField->text("");
    // Cleared here as well because the scene may have no search field, and a leftover text would
    // go on narrowing OfferedFriends.
    _searchText.clear();
}

// The filter gets the text as typed, while _searchText holds the lowered copy that OfferedFriends
// compares with: "AnN" is stored as "ann".
void PopupAddFriendsClass::SearchFriendTextChangeHandler(const std::string& inText)
{
    _searchText = lib::utils::LowerAscii(inText);
    if (auto byName = _friendSelectorList
                          ? _friendSelectorList->GetFilterByType<ListCollectionFriendsFilterByNameClass>()
                          : nullptr)
        byName->FilterName(inText);
}

// Needs an existing Facebook client. With "an" as the search text, "Dana" is kept and "Bob" is
// dropped; null profiles are skipped.
std::vector<std::shared_ptr<UserProfileClass>> PopupAddFriendsClass::OfferedFriends() const
{
    // The client's list of this moment: one read once keeps the friends of an account signed out since.
    const auto& social = FacebookClass::Obj()->FriendsSocialDataList();
    const GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    std::vector<std::shared_ptr<UserProfileClass>> out;
    for (const auto& profile : social)
    {
        if (!profile)
            continue;
        // Two profiles count as the same friend when their platform ids match, whatever their
        // names. Without game data nobody is held back here.
        const bool gameFriend =
            data && std::any_of(data->FriendsProfiles().begin(), data->FriendsProfiles().end(),
                                [&](const auto& inFriend)
                                { return inFriend && inFriend->_platformId == profile->_platformId; });
        if (gameFriend)
            continue;
        // A profile without a name is offered while the search is empty, and drops out as soon as
        // something is typed.
        if (!_searchText.empty() &&
            (profile->_name.empty() || lib::utils::LowerAscii(profile->_name).find(_searchText) == std::string::npos))
            continue;
        out.push_back(profile);
    }
    return out;
}

// Hiding starts as soon as the add call returns, and no result is taken from it.
void PopupAddFriendsClass::FriendActionButtonClickedHandler(const std::string& inFriendSocialId)
{
    if (inFriendSocialId.empty())
        return;
    GameFriendsClass::AddFriend(inFriendSocialId);
    StartHide(BACKGROUND_FADE_OUT_TIME);
}

void PopupAddFriendsClass::TryToShowAddFriendsPopup()
{
    FacebookClass* facebook = FacebookClass::Obj();
    if (!facebook)
        return;
    if (facebook->Connected() && facebook->HasPermission(FRIENDS_PERMISSION))
    {
        Show(DEFAULT_FADE_IN_TIME);
    }
    else if (facebook->Connected())
    {
        AlertManager::ShowAlertOk(
            Loc::T("Facebook friends list permission is not given. Please reauthorise it in Facebook",
                   "IDS_ADD_FRIENDS_FACEBOOK_NO_PERMISSION"),
            Loc::T("Friends list not available", "IDS_ADD_FREINDS_FACEBOOK_NO_PERMISSION_TITLE"),
            AlertClass::Type::ALERT_STOP, nullptr, nullptr, false);
    }
    else
    {
        AlertManager::ShowAlertYesNo(
            Loc::T("You need to connect to Facebook to add friends. Connect now?", "IDS_ADD_FRIENDS_FACEBOOK_CONNECT"),
            std::nullopt, AlertClass::Type::ALERT_INFO, [this]() { FacebookConnectYesHandler(); }, nullptr, nullptr,
            false);
    }
}

// Saying yes again with the same client keeps the one subscription. After a change of client the
// old id is dropped without a Remove, because it belongs to the former client's event.
void PopupAddFriendsClass::FacebookConnectYesHandler()
{
    FacebookClass* facebook = FacebookClass::Obj();
    if (!_friendsReceivedId || facebook != _facebookOwner)
    {
        _friendsReceivedId.reset();
        _facebookOwner = facebook;
        _friendsReceivedId = facebook->FriendProfilesReceived.Add([this](void*) { FriendsReceivedHandler(); });
    }
    // Connecting comes after subscribing, so friends that arrive during the call are heard too.
    facebook->Connect();
}

// The wait ends before the popup shows, so a later refresh of the friends does not open it again.
void PopupAddFriendsClass::FriendsReceivedHandler()
{
    StopWaitingForFriends();
    Show(DEFAULT_FADE_IN_TIME);
}
