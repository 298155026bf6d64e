#pragma once
// The friends ranking: the player among their friends by dragon points, asked of the server on every
// showing, with a row inviting the player to add a friend while the list is short, and the games
// service's own leaderboards a button away.

#include "shell/ui/ScreenPanelBaseClass.h"
#include "state/RecordText.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine
{
class Text;
}
class ListItemDataRankingClass;
class UserProfileClass;

class ScreenRankingClass : public ScreenPanelListClass
{
public:
    static constexpr int MAX_RANKED_FRIENDS = 20;
    static constexpr float FRIENDS_DATA_TIMEOUT = 15.0f;
    static constexpr float FRIEND_ADDED_TIMEOUT = 7.0f;

    // Who the player is, for their own entry and its label and picture.
    struct Player
    {
        std::string uid;
        std::string socialId;
        std::string socialPicture;
        std::string profilePicture;
        int32_t dragonPoints = 0;
    };
    using ProfileLookup = std::function<std::shared_ptr<UserProfileClass>(const std::string&)>;

    // The rows for the server's friend entries (none: the player alone), ranked by score, then the add
    // row while the list is short. inSocialFriend finds a social-network friend by social id,
    // inSavedFriend a saved friend by uid.
    static std::vector<std::shared_ptr<ListItemDataRankingClass>> BuildRows(const std::vector<JSONNode>& inServerData,
                                                                            const Player& inPlayer,
                                                                            const ProfileLookup& inSocialFriend,
                                                                            const ProfileLookup& inSavedFriend);

    // Set in the scene.
    engine::Text* _headingLabel = nullptr;
    engine::Text* _subHeadingLabel = nullptr;
    engine::SceneObject* _gameCenterButtonGroup = nullptr;
    engine::SceneObject* _gpgsButtonGroup = nullptr;

    void SetActive(bool inActive) override;
    engine::Routine RefreshListItems(float inDelayTime) override;
    void OnDestroy() override;

    void FriendAdded();
    void LeaderboardsButtonHandler();
    void PopulateListWithFriendsDataEventHandler();

protected:
    void Initialise() override;

private:
    void Subscribe();
    void Unsubscribe();

    std::optional<uint64_t> _readyId;
};
