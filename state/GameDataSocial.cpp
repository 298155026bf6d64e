// What the player's state reports to the games service, and the friends it keeps.

#include "services/GameServicesClass.h"
#include "services/UserProfileClass.h"
#include "shell/GameClass.h"
#include "state/GameDataClass.h"

using namespace RecordText;

void GameDataClass::UpdateAchievementToSocialPlatform(const JSONNode& inAchievementData, float inAchievementProgress)
{
    if (!GameServicesClass::Authenticated())
        return;
    const std::string id = TextAt(&inAchievementData, "googlePlayGamesID");
    if (id.empty())
        return;
    if (inAchievementProgress == 1.0f)
        GameServicesClass::UnlockAchievement(id);
    else
        GameServicesClass::UpdateAchievementProgress(id, inAchievementProgress);
}

void GameDataClass::UpdateLeaderboardScoreToSocialPlatform(const std::string& inLeaderboardName,
                                                           float inLeaderboardScore)
{
    if (!GameServicesClass::Authenticated())
        return;
    const JSONNode* services = GameClass::Obj ? GameClass::Obj->GameServicesData() : nullptr;
    const JSONNode* entry = Child(Child(services, "leaderboards"), inLeaderboardName);
    const std::string id = TextAt(entry, "googlePlayGamesID");
    if (!entry || id.empty())
        return;
    GameServicesClass::UpdateLeaderboardScore(id, inLeaderboardScore);
}

void GameDataClass::SaveFriendData(const std::string& inFriendUid, const std::string& inFriendSocialId)
{
    std::shared_ptr<UserProfileClass> profile;
    for (const auto& known : _friendsProfiles)
    {
        if (known->_uid && *known->_uid == inFriendUid)
        {
            profile = known;
            break;
        }
    }
    if (!profile)
    {
        profile = std::make_shared<UserProfileClass>();
        profile->_uid = inFriendUid;
        profile->_platformId = inFriendSocialId;
        _friendsProfiles.push_back(profile);
    }
    EVENT_FRIEND_DATA_UPDATED.Invoke(this);
}
