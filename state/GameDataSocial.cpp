// What the player's state reports to the games service, and the friends it keeps.

#include "services/FacebookClass.h"
#include "services/GameServicesClass.h"
#include "services/UserProfileClass.h"
#include "shell/GameClass.h"
#include "state/GameDataClass.h"

#include <algorithm>

using namespace RecordText;

// A missing or empty uid leaves the one already held in place, so a reply without it cannot erase
// it.
void GameDataClass::ServerFacebookUid(const std::optional<std::string>& inUid)
{
    if (inUid && !inUid->empty())
        _facebookUid = inUid;
}

void GameDataClass::ServerGameServicesUid(const std::optional<std::string>& inUid)
{
    if (inUid && !inUid->empty())
        _gameServicesUid = inUid;
}

void GameDataClass::UpdateAchievementToSocialPlatform(const JSONNode& inAchievementData, float inAchievementProgress)
{
    if (!GameServicesClass::Authenticated())
        return;
    const std::string id = TextAt(&inAchievementData, "googlePlayGamesID");
    if (id.empty())
        return;
    // Only a progress of exactly 1.0 unlocks; anything else, even 0.99, is sent as partial
    // progress.
    if (inAchievementProgress == 1.0f)
        GameServicesClass::UnlockAchievement(id);
    else
        GameServicesClass::UpdateAchievementProgress(id, inAchievementProgress);
}

const JSONNode* GameDataClass::GetGameServicesLeaderboardData(const std::string& inLeaderboardName) const
{
    const JSONNode* services = GameClass::Obj ? GameClass::Obj->GameServicesData() : nullptr;
    return Child(Child(services, "leaderboards"), inLeaderboardName);
}

void GameDataClass::UpdateLeaderboardScoreToSocialPlatform(const std::string& inLeaderboardName,
                                                           float inLeaderboardScore)
{
    if (!GameServicesClass::Authenticated())
        return;
    const JSONNode* entry = GetGameServicesLeaderboardData(inLeaderboardName);
    const std::string id = TextAt(entry, "googlePlayGamesID");
    // A leaderboard that is not configured, or has no platform id, is skipped silently.
    if (!entry || id.empty())
        return;
    GameServicesClass::UpdateLeaderboardScore(id, inLeaderboardScore);
}

// Bit i of _achievements belongs to entry i of the "achievements" list, so the order of that list
// must match the bit order. A mask of 5 has bits 0 and 2 set and reports entries 0 and 2 as
// complete.
void GameDataClass::SynchroniseAchievementsToSocialPlatform()
{
    const JSONNode* services = GameClass::Obj ? GameClass::Obj->GameServicesData() : nullptr;
    if (!GameServicesClass::Authenticated() || !services)
        return;
    const JSONNode* achievements = Child(services, "achievements");
    // The mask has 32 bits: an entry past them was never earned, and i & 31 would alias an earlier one.
    const size_t count = std::min<size_t>(Count(achievements), 32);
    // Unsigned, so that bit 31 can be tested like the others without sign trouble.
    const uint32_t mask = static_cast<uint32_t>(_achievements);
    for (size_t i = 0; i < count; ++i)
        if ((mask & (1u << i)) != 0)
            if (const JSONNode* entry = At(achievements, i))
                UpdateAchievementToSocialPlatform(*entry, 1.0f);
}

void GameDataClass::SynchroniseLeaderboardsToSocialPlatform()
{
    if (GameServicesClass::Authenticated())
        UpdateLeaderboardScoreToSocialPlatform(LEADERBOARD_DRAGON_POINTS, static_cast<float>(_dragonPoints));
}

float GameDataClass::GetAchievementProgress(int32_t inAchievement) const
{
    // The range is checked first because shifting a 32-bit value by a negative amount or by 32 and
    // more is undefined.
    if (inAchievement < 0 || inAchievement >= 32)
        return 0.0f;
    return (static_cast<uint32_t>(_achievements) & (1u << inAchievement)) != 0 ? 1.0f : 0.0f;
}

void GameDataClass::TryAwardGameStartDataAchievements()
{
    if (_gameStartDataAchievements == 0)
        return;
    // The mask is copied and the field cleared before the call, so a second call, even one made
    // while awarding, finds nothing left to award.
    const int32_t mask = _gameStartDataAchievements;
    _gameStartDataAchievements = 0;
    AddNewlyUnlockedAchievements(mask, false);
}

// ---- friends

std::shared_ptr<UserProfileClass> GameDataClass::GetFriend(const std::string& inFriendUid) const
{
    // A profile without a uid never matches, not even a search for the empty string.
    for (const auto& known : _friendsProfiles)
        if (known->_uid && *known->_uid == inFriendUid)
            return known;
    return nullptr;
}

// Copies name, platform id and picture only. The uid stays as it is, because GetFriend finds the
// profile by it.
void GameDataClass::SaveSocialData(UserProfileClass* inProfile, const UserProfileClass* inData)
{
    if (!inProfile || !inData)
        return;
    inProfile->_name = inData->_name;
    inProfile->_platformId = inData->_platformId;
    inProfile->_pictureUrl = inData->_pictureUrl;
}

// Finds or creates the friend's profile, then refreshes it from the social lists when they know
// the social id. An existing profile does not take inFriendSocialId directly; its platform id
// changes only through that refresh.
void GameDataClass::SaveFriendData(const std::string& inFriendUid, const std::string& inFriendSocialId)
{
    std::shared_ptr<UserProfileClass> profile = GetFriend(inFriendUid);
    if (!profile)
    {
        profile = std::make_shared<UserProfileClass>();
        profile->_uid = inFriendUid;
        profile->_platformId = inFriendSocialId;
        _friendsProfiles.push_back(profile);
    }
    const FacebookClass* social = FacebookClass::Obj();
    // The two lists are read as parallel: the position of an id in the first selects the record in
    // the second. An id found at position 4 uses friends[4].
    const auto& ids = social->FriendsPlatformUids();
    const auto& friends = social->FriendsSocialDataList();
    const auto found = std::find(ids.begin(), ids.end(), inFriendSocialId);
    if (found != ids.end())
    {
        const size_t index = static_cast<size_t>(found - ids.begin());
        // Guards against a data list that is shorter than the id list.
        if (index < friends.size())
            SaveSocialData(profile.get(), friends[index].get());
    }
    // Raised whether or not social data was found, so listeners also hear of a friend known by ids
    // alone.
    if (EVENT_FRIEND_DATA_UPDATED.HasListeners())
        EVENT_FRIEND_DATA_UPDATED.Invoke(this, FriendDataEventArgs(inFriendSocialId, profile));
}

void GameDataClass::UpdateFriendsFromSocialData()
{
    // A handler may add to the list: walk a copy.
    const auto profiles = _friendsProfiles;
    for (const auto& profile : profiles)
        SaveFriendData(profile->_uid.value_or(""), profile->_platformId.value_or(""));
}

void GameDataClass::DispatchFriendNotPlayerEvent(const std::string& inFriendFbId)
{
    // The event carries a null profile, so handlers must rely on the id alone.
    if (EVENT_FRIEND_NOT_PLAYER.HasListeners())
        EVENT_FRIEND_NOT_PLAYER.Invoke(this, FriendDataEventArgs(inFriendFbId, nullptr));
}

// Removes one profile, the last in the list with this uid; an unknown uid raises no event.
void GameDataClass::RemoveFriendDataByUid(const std::string& inFriendUid)
{
    for (auto it = _friendsProfiles.rbegin(); it != _friendsProfiles.rend(); ++it)
    {
        if (!(*it)->_uid || *(*it)->_uid != inFriendUid)
            continue;
        // Keeps the profile alive after the erase, since the handlers still receive it.
        const std::shared_ptr<UserProfileClass> removed = *it;
        _friendsProfiles.erase(std::next(it).base());
        if (EVENT_FRIEND_DATA_REMOVED.HasListeners())
            EVENT_FRIEND_DATA_REMOVED.Invoke(this, FriendDataEventArgs(removed->_platformId.value_or(""), removed));
        // The loop must end here: the erase invalidated its iterators, and a handler may have
        // changed the list as well.
        return;
    }
}
