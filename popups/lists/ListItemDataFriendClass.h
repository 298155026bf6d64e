#pragma once
// What a friend cell shows: a friend of the player, or the row inviting the player to add one.

#include "popups/lists/ListItemDataBaseClass.h"

#include <memory>
#include <string>
#include <utility>

namespace engine
{
class Sprite;
}
class UserProfileClass;

class ListItemDataFriendClass : public ListItemDataBaseClass
{
public:
    ListItemDataFriendClass(std::string inActionLabel, bool inShowDelete, std::string inName, std::string inId,
                            std::string inImageUrl, std::shared_ptr<UserProfileClass> inUserProfile,
                            std::shared_ptr<engine::Sprite> inProfileSprite)
        : ActionLabel(std::move(inActionLabel))
        , ShowDelete(inShowDelete)
        , Name(std::move(inName))
        , Id(std::move(inId))
        , ImageUrl(std::move(inImageUrl))
        , UserProfile(std::move(inUserProfile))
        , ProfileSprite(std::move(inProfileSprite))
    {
    }

    std::string ActionLabel;
    bool ShowDelete;
    std::string Name;
    // The friend's social id; empty for the add row.
    std::string Id;
    std::string ImageUrl;
    // None for the add row.
    std::shared_ptr<UserProfileClass> UserProfile;
    // Shown when there is no picture address.
    std::shared_ptr<engine::Sprite> ProfileSprite;
};
