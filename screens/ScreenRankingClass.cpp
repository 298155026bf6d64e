/*
 * Fills a ranking list from the server's answer. Switching the screen on clears the list,
 * subscribes to the data-ready event and then sends the request; the event's handler unsubscribes,
 * has BuildRows turn the entries into ranked rows and adds a cell for each. A friend added while
 * the screen is up starts the same round again. The subscription id is the state these steps
 * share: it lives at most from a request to its answer, so a later event does not fill the list a
 * second time.
 */
#include "screens/ScreenRankingClass.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemRanking.h"
#include "services/FacebookClass.h"
#include "services/GameFriendsClass.h"
#include "services/GameServicesClass.h"
#include "services/UserProfileClass.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/GameDataClass.h"

#include <algorithm>

using lib::locale::Loc;

namespace
{
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

// A missing flag counts as false and a boolean is taken as it is. Any other value counts as true
// when it reads as a nonzero number or as exactly the text "true".
bool PlayerFlag(const JSONNode& inEntry)
{
    const auto found = inEntry.find("player");
    if (found == inEntry.end())
        return false;
    if (found->is_boolean())
        return found->get<bool>();
    return RecordText::AsInt(&*found) != 0 || RecordText::AsText(&*found) == "true";
}
}  // namespace

void ScreenRankingClass::Initialise()
{
    _headerTitle = Loc::T("Ranking", "IDS_RANKING_HEADER");
    ScreenPanelListClass::Initialise();
    if (_headingLabel)
        _headingLabel->text(Loc::T("Friends Ranking", "IDS_FRIENDS_RANKING_HEADING"));
    if (_subHeadingLabel)
        _subHeadingLabel->text(Loc::T("Ranked by dragon points", "IDS_GLOBAL_RANKING_SUBHEADING"));
}

void ScreenRankingClass::SetActive(bool inActive)
{
    // Both hooks are dropped on hiding, so an answer or a new friend that comes later does not
    // fill a hidden list.
    if (!inActive)
    {
        Unsubscribe();
        GameFriendsClass::FriendAddedCallback = nullptr;
        ScreenPanelListClass::SetActive(false);
        return;
    }
    // Active first: rows that arrive at once fade in like later ones.
    ScreenPanelListClass::SetActive(true);
    if (ListCollectionBaseClass* collection = ListCollection())
        collection->RunTimeReset();
    // Subscribing comes before the request, so that an answer raised during the call itself is
    // still caught.
    Subscribe();
    GameFriendsClass::FriendAddedCallback = [this]() { FriendAdded(); };
    if (GameClass::Obj)
        GameClass::Obj->GetServerFriendsData(FRIENDS_DATA_TIMEOUT);
}

void ScreenRankingClass::OnDestroy()
{
    Unsubscribe();
}

void ScreenRankingClass::Subscribe()
{
    // Drops an earlier subscription first. Otherwise its id would be overwritten here, and that
    // handler could no longer be removed.
    Unsubscribe();
    if (GameClass::Obj)
        _readyId = GameClass::Obj->ServerFriendsDataReadyEvent.Add([this](void*, const lib::utils::EmptyEventArgs&)
                                                                   { PopulateListWithFriendsDataEventHandler(); });
}

void ScreenRankingClass::Unsubscribe()
{
    if (_readyId && GameClass::Obj)
        GameClass::Obj->ServerFriendsDataReadyEvent.Remove(*_readyId);
    // The id is cleared even when the game object is gone, since it means nothing without the
    // event it came from.
    _readyId.reset();
}

// The delay is ignored. The co_await also makes this a coroutine, which is how it yields the
// Routine the override must return.
engine::Routine ScreenRankingClass::RefreshListItems(float)
{
    // The rows come with the data, not one by one.
    co_await engine::NextFrame{};
}

void ScreenRankingClass::FriendAdded()
{
    // The handler removed its subscription when the last answer came, so it is renewed before
    // asking again.
    Subscribe();
    if (GameClass::Obj)
        GameClass::Obj->GetServerFriendsData(FRIEND_ADDED_TIMEOUT);
}

void ScreenRankingClass::LeaderboardsButtonHandler()
{
    GameServicesClass::ShowLeaderboard();
}

std::vector<std::shared_ptr<ListItemDataRankingClass>>
ScreenRankingClass::BuildRows(const std::vector<JSONNode>& inServerData, const Player& inPlayer,
                              const ProfileLookup& inSocialFriend, const ProfileLookup& inSavedFriend)
{
    std::vector<std::shared_ptr<ListItemDataRankingClass>> rows;
    const std::string you = Loc::T("You", "IDS_YOU");
    // With no friend entries the player stands alone at rank 1, and the add row follows at rank 2.
    if (inServerData.empty())
    {
        rows.push_back(std::make_shared<ListItemDataRankingClass>(1, inPlayer.uid, inPlayer.socialPicture, you,
                                                                  inPlayer.dragonPoints, true, false));
    }
    else
    {
        std::vector<JSONNode> entries = inServerData;
        entries.push_back(
            {{"uid", inPlayer.uid}, {"fbid", inPlayer.socialId}, {"score", inPlayer.dragonPoints}, {"player", true}});
        // Highest score first. The player was appended last and the sort is stable, so on a tie
        // they stand below their friends: friends with 50 and 30 and a player with 30 give ranks
        // 1, 2 and 3, the player third.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const JSONNode& a, const JSONNode& b)
                         { return RecordText::IntAt(&a, "score") > RecordText::IntAt(&b, "score"); });
        const std::string aFriend = Loc::T("A friend", "IDS_A_FRIEND");
        int rank = 0;
        for (const JSONNode& entry : entries)
        {
            const std::string uid = RecordText::TextAt(&entry, "uid");
            const std::string fbid = RecordText::TextAt(&entry, "fbid");
            std::string label = aFriend;
            std::string picture;
            // The first match wins: a social friend by fbid, then the player by uid, then a saved
            // friend by uid. An entry that matches none keeps the generic label and an empty
            // picture. A null lookup function counts as finding nobody.
            if (const auto social = inSocialFriend ? inSocialFriend(fbid) : nullptr)
            {
                label = social->_name;
                picture = social->_pictureUrl;
            }
            else if (uid == inPlayer.uid)
            {
                label = you;
                picture = !inPlayer.socialPicture.empty() ? inPlayer.socialPicture : inPlayer.profilePicture;
            }
            else if (const auto saved = inSavedFriend ? inSavedFriend(uid) : nullptr)
            {
                // A saved friend without a name keeps the generic label but still brings their
                // picture.
                if (!saved->_name.empty())
                    label = saved->_name;
                picture = saved->_pictureUrl;
            }
            rows.push_back(std::make_shared<ListItemDataRankingClass>(
                ++rank, uid, picture, label, RecordText::IntAt(&entry, "score"), PlayerFlag(entry), false));
        }
    }
    // The limit counts friends, and the 1 stands for the player. With 19 friends there are 20
    // rows, so the add row comes as number 21; with 20 friends there are 21 rows and it is left
    // out. Longer lists are not cut.
    if (static_cast<int>(rows.size()) < MAX_RANKED_FRIENDS + 1)
        rows.push_back(
            std::make_shared<ListItemDataRankingClass>(static_cast<int>(rows.size()) + 1, std::string(), std::string(),
                                                       Loc::T("Add a friend", "IDS_ADD_A_FRIEND"), 0, false, true));
    return rows;
}

void ScreenRankingClass::PopulateListWithFriendsDataEventHandler()
{
    Unsubscribe();
    ListCollectionBaseClass* collection = ListCollection();
    if (!collection)
        return;
    // Rows of an earlier answer may still be here when a friend is added during a showing; without
    // the reset the new rows would be added below them.
    collection->RunTimeReset();
    const FacebookClass* social = FacebookClass::Obj();
    const GameDataClass* data = Data();
    Player player;
    player.uid = social->Uid();
    player.socialId = social->SocialPlatformUid();
    player.socialPicture = social->MyPictureURL();
    if (data && data->PlayerProfile())
        player.profilePicture = data->PlayerProfile()->_pictureUrl;
    player.dragonPoints = data ? data->DragonPoints() : 0;
    const auto socialFriend = [social](const std::string& inFbid) -> std::shared_ptr<UserProfileClass>
    {
        // Without this check, an entry with no social id could match a profile whose platform id
        // is empty.
        if (inFbid.empty())
            return nullptr;
        for (const auto& known : social->FriendsSocialDataList())
            if (known && known->_platformId == inFbid)
                return known;
        return nullptr;
    };
    const auto savedFriend = [data](const std::string& inUid)
    { return data ? data->GetFriend(inUid) : std::shared_ptr<UserProfileClass>(); };
    static const std::vector<JSONNode> none;
    for (auto& row :
         BuildRows(GameClass::Obj ? GameClass::Obj->ServerFriendsData() : none, player, socialFriend, savedFriend))
    {
        engine::SceneObject* object =
            TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeListItemRanking() : nullptr;
        auto* cell = object ? object->GetComponent<ListItemRanking>() : nullptr;
        // A cell that can't be made ends the fill; the rows added before it stay.
        if (!cell)
            return;
        object->transform()->SetParent(collection->transform(), false);
        cell->Data(std::move(row));
        collection->AddItem(cell, false, true);
    }
}
