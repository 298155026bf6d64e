/*
 * Holds one player's state in a single object that is read through getters and changed through
 * setters and a set of larger calls. The lists are optional, and their accessors return a null
 * pointer while there is no data. Start data is loaded at once or parked as pending, and listeners
 * learn of changed pearls, points and reloaded data through events. Koi, eggs and profiles are
 * shared pointers, so several holders can see the same object. Both session queues are renewed
 * with each load.
 */
#pragma once
// The player's state as the game server last sent it, plus the few changes the client makes
// between ticks: pearls, dragon points, slots, koi, eggs, collections, flags, inbox and sessions.

#include "engine/Routine.h"
#include "services/FriendDataEventArgs.h"
#include "state/InboxClass.h"
#include "state/ModelEvent.h"
#include "state/RecordText.h"
#include "state/server/URLVariables.h"

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EggDataClass;
class GeneticsClass;
class PondSessionClass;
class UserProfileClass;

class GameDataClass
{
public:
    using FishList_t = std::vector<std::shared_ptr<GeneticsClass>>;
    using EggList_t = std::vector<std::shared_ptr<EggDataClass>>;
    using SessionQueue_t = std::vector<std::shared_ptr<PondSessionClass>>;
    using Collection_t = std::vector<uint32_t>;

    // The slot count before the first load and again after ClearAllData.
    static constexpr int32_t STARTING_SLOT_COUNT = 2;
    static constexpr int32_t MAX_SLOTS = 25;
    // Length of both collection tables and the bound for a pattern index, so valid indices run
    // from 0 to 99.
    static constexpr int32_t MAX_PATTERNS = 100;
    static constexpr int32_t MAX_BASE_COLOURS = 6;
    static constexpr int32_t MAX_SPOT_COLOURS = 10;
    static constexpr const char* LEADERBOARD_DRAGON_POINTS = "dragonPoints";

    // Results of RegisterFishInCollection, which returns a single one per koi. The first hatch is
    // tested first, then the first koi of a half, then a completed half.
    static constexpr int32_t COLLECTION_NONE = 0;
    static constexpr int32_t COLLECTION_FIRST_FOR_PATTERN_COMMON = 1;
    static constexpr int32_t COLLECTION_FIRST_FOR_PATTERN_RARE = 2;
    static constexpr int32_t COLLECTION_PATTERN_COMMON_COMPLETE = 3;
    static constexpr int32_t COLLECTION_PATTERN_RARE_COMPLETE = 4;
    static constexpr int32_t COLLECTION_FIRST_HATCH_INTO_COLLECTION = 5;

    // Each byte of a mask is split: the low four bits are common, the high four rare. That makes
    // 16 bits per half, and 0x0F0F0F0F is a finished common half with nothing rare.
    static constexpr uint32_t COMMON_HALF_MASK = 0x0F0F0F0Fu;
    static constexpr uint32_t RARE_HALF_MASK = 0xF0F0F0F0u;

    FriendDataEvent EVENT_FRIEND_DATA_UPDATED;
    FriendDataEvent EVENT_FRIEND_DATA_REMOVED;
    FriendDataEvent EVENT_FRIEND_NOT_PLAYER;
    ModelEvent EVENT_EGG_READY;
    ModelEvent EVENT_PREMIUM_CURRENCY_UPDATE;
    ModelEvent EVENT_DRAGON_POINTS_UPDATE;
    ModelEvent EVENT_DATA_LOADED;

    // Hand-over slot between screens and popups; the reader knows the kind it expects.
    std::any Context;

    std::vector<int32_t> CollectionsRecentlyCompleted;
    // Keys, not plain pattern indices: pattern * 2, plus 1 for the rare half, each added once.
    // Rare pattern 7 is 15.
    std::vector<int32_t> DragonCollectionsRecentlyCompleted;
    // Patterns whose point threshold a reward has crossed. GiveRewards appends to this list and
    // doesn't empty it.
    std::vector<int32_t> CollectorsPatternIndexRecentlyUnlocked;

    GameDataClass();
    ~GameDataClass();
    GameDataClass(const GameDataClass&) = delete;
    GameDataClass& operator=(const GameDataClass&) = delete;

    // ---- loading
    void Load(const URLVariables& inData);
    // Keeps a copy for LoadPendingData; a second call before that replaces the first.
    void PendingData(const URLVariables& inData) { _pendingData = inData; }
    bool HasPendingData() const { return _pendingData.has_value(); }
    void LoadPendingData();
    void PrepareOnStartGame();
    void ClearAllData(bool inIncludingUserProfileAndFriendsList);

    // ---- pearls and dragon points
    int32_t PremiumCurrency() const { return _premiumCurrency; }
    void PremiumCurrency(int32_t inValue);
    int32_t DragonPoints() const { return _dragonPoints; }
    void DragonPoints(int32_t inValue);
    int32_t FishSlotCount() const { return _fishSlotCount; }
    // A lower count doesn't drop koi already held, it just makes AddFishToSlots refuse new ones.
    void FishSlotCount(int32_t inValue) { _fishSlotCount = inValue; }
    int32_t BoostAgility() const { return _boostAgility; }
    void BoostAgility(int32_t inValue) { _boostAgility = inValue; }
    int32_t BoostSpeed() const { return _boostSpeed; }
    void BoostSpeed(int32_t inValue) { _boostSpeed = inValue; }

    // ---- koi
    FishList_t* FishList() { return _fishList ? &*_fishList : nullptr; }
    const std::shared_ptr<GeneticsClass>& CurrentPondFish() const { return _currentFish; }
    // There is no check that the koi is in the list. None is allowed, and UpdateCurrentFishIfNone
    // then picks one.
    void CurrentPondFish(std::shared_ptr<GeneticsClass> inFish) { _currentFish = std::move(inFish); }
    // Points into this object. ClearAllData destroys the vector, so the pointer must not be held
    // across that call. The same goes for the koi, egg and session list accessors.
    Collection_t* FishCollection() { return _fishCollection ? &*_fishCollection : nullptr; }
    Collection_t* DragonCollection() { return _dragonCollection ? &*_dragonCollection : nullptr; }
    InboxClass& Inbox() { return _inbox; }
    std::shared_ptr<GeneticsClass> GetFish(int32_t inFid) const;
    // False when the slots are full, and the koi is then not stored. A missing list is created
    // first.
    bool AddFishToSlots(const std::shared_ptr<GeneticsClass>& inFish);
    void RemoveFishFromSlots(const GeneticsClass* inFish);
    // The koi passed in is left out of the search, by object and not by id; null leaves out
    // nothing.
    std::shared_ptr<GeneticsClass> GetLastPlayedFish(const GeneticsClass* inFishToSkip) const;
    void UpdateCurrentFishIfNone();

    // ---- flags and small state
    int32_t PreferenceFlags() const { return _flags; }
    void SetFlag(bool inValue, int32_t inFlag);
    bool NewGift() const { return _newGift; }
    void NewGift(bool inValue) { _newGift = inValue; }
    int32_t UserCreatedTime() const { return _userCreatedTime; }
    int32_t LastAskPlayerRateUsTime() const { return _lastAskPlayerRateUsTime; }
    // The present unix time (UTC) minus the last ask for feedback; the ask is kept here only.
    int32_t SecondsSinceLastAskPlayerRateUsTime() const;
    void SetNowAsLastAskPlayerRateUsTime();
    const std::optional<std::string>& DailyRewards() const { return _dailyRewardString; }
    bool WantToWatchAnotherVideoAd() const { return _wantToWatchAnotherVideoAd; }
    void WantToWatchAnotherVideoAd(bool inValue) { _wantToWatchAnotherVideoAd = inValue; }
    bool SpecialOffersSeen() const { return _specialOffersSeen; }
    void SpecialOffersSeen(bool inValue) { _specialOffersSeen = inValue; }
    bool SpecialOffersRedDotVisible() const { return _specialOffersExist && !_specialOffersSeen; }
    void ValidateSpecialOfferSeenOnGameStart();
    const std::optional<std::string>& ServerFacebookUid() const { return _facebookUid; }
    const std::optional<std::string>& ServerGameServicesUid() const { return _gameServicesUid; }
    // Both setters ignore none and empty text.
    void ServerFacebookUid(const std::optional<std::string>& inUid);
    void ServerGameServicesUid(const std::optional<std::string>& inUid);
    const std::shared_ptr<UserProfileClass>& PlayerProfile() const { return _playerProfile; }
    const std::vector<std::shared_ptr<UserProfileClass>>& FriendsProfiles() const { return _friendsProfiles; }

    // ---- eggs
    EggList_t* EggList() { return _eggList ? &*_eggList : nullptr; }
    const std::shared_ptr<EggDataClass>& NewEgg() const { return _newEgg; }
    void NewEgg(std::shared_ptr<EggDataClass> inEgg) { _newEgg = std::move(inEgg); }
    int32_t NextEggIdToBeReady() const { return _nextEggIdToBeReady; }
    std::shared_ptr<EggDataClass> GetEgg(int32_t inEggId) const;
    void AddEggToList(const std::shared_ptr<EggDataClass>& inEggData);
    void DeleteEgg(int32_t inEggId);
    int32_t NumberOfReadyEggs() const;
    void UpdateNextEggReadyTimer();
    void OnNextEggReadyTimerHandler();

    // ---- collections, rewards and achievements
    bool HaveFishInCollection(const GeneticsClass& inGenetics);
    // Counts a missing table or an index outside it as empty, whereas HaveCompletedCollection
    // counts the same case as not complete, so neither throws for it.
    static bool HaveEmptyCollection(int32_t inPatternIndex, bool inIsRare, const Collection_t* inMasks);
    static bool HaveCompletedCollection(int32_t inPatternIndex, bool inIsRare, const Collection_t* inMasks);
    static bool HaveCompletedCollectionMask(uint32_t inMask, bool inIsRare);
    // Asks without storing. A pattern or colour outside the tables throws RecordIndexError even
    // when there is no collection yet.
    bool WillCompleteCollectionWithFish(const GeneticsClass& inGenetics);
    // Stores the koi's bit and returns one of the COLLECTION_ values. Without a table nothing is
    // stored and COLLECTION_NONE comes back.
    int32_t RegisterFishInCollection(const GeneticsClass& inGenetics);
    void RegisterDragonInCollection(const GeneticsClass& inGenetics);
    // The caller doesn't own the result. Null means that neither the reward nor a matching default
    // was found.
    const JSONNode* GetRewardsData(const std::string& inRewardType) const;
    void GiveRewards(const std::string& inRewardType);
    // Each bit of inMask is handled as new, without a check against bits already set, so callers
    // should pass just the bits gained now.
    void AddNewlyUnlockedAchievements(int32_t inMask, bool inGiveRewards);
    int32_t GetAchievementsRecentlyUnlocked() const { return _achievementsRecentlyUnlocked; }
    void ResetAchievementsRecentlyUnlocked() { _achievementsRecentlyUnlocked = 0; }
    int32_t Achievements() const { return _achievements; }
    int32_t GameStartDataAchievements() const { return _gameStartDataAchievements; }
    // 1 when the achievement's bit (index & 31) is set, else 0.
    float GetAchievementProgress(int32_t inAchievement) const;
    // The achievements the start data announced, once, without rewards.
    void TryAwardGameStartDataAchievements();

    // ---- social platform reports
    void UpdateAchievementToSocialPlatform(const JSONNode& inAchievementData, float inAchievementProgress);
    void UpdateLeaderboardScoreToSocialPlatform(const std::string& inLeaderboardName, float inLeaderboardScore);
    const JSONNode* GetGameServicesLeaderboardData(const std::string& inLeaderboardName) const;
    void SynchroniseAchievementsToSocialPlatform();
    void SynchroniseLeaderboardsToSocialPlatform();

    // ---- friends
    void SaveFriendData(const std::string& inFriendUid, const std::string& inFriendSocialId);
    void UpdateFriendsFromSocialData();
    void DispatchFriendNotPlayerEvent(const std::string& inFriendFbId);
    std::shared_ptr<UserProfileClass> GetFriend(const std::string& inFriendUid) const;
    void RemoveFriendDataByUid(const std::string& inFriendUid);
    static void SaveSocialData(UserProfileClass* inProfile, const UserProfileClass* inData);

    // ---- session queues
    SessionQueue_t* SessionQueue() { return _sessionQueue ? &*_sessionQueue : nullptr; }
    SessionQueue_t* SentSessionQueue() { return _sentSessionQueue ? &*_sentSessionQueue : nullptr; }
    void AddSession(const std::shared_ptr<PondSessionClass>& inSession);
    std::shared_ptr<PondSessionClass> ExistingOpenSession() const;
    std::shared_ptr<PondSessionClass> CurrentSession();
    void CloseLatestSession();
    // The session of that queue with that id, searched from the newest; none when no entry matches.
    static std::shared_ptr<PondSessionClass> GetSession(const SessionQueue_t* inQueue, const std::string& inSessionId);

private:
    // The collection bit of a koi; pattern and colours outside their tables throw RecordIndexError.
    static uint32_t CollectionBit(const GeneticsClass& inGenetics);
    static size_t CollectionIndex(int32_t inPatternIndex);
    static std::optional<std::string> SocialId(const URLVariables& inData, const std::string& inKey);

    // One mask per pattern, with one bit for each pair of base and spot colour; none until a load.
    std::optional<Collection_t> _fishCollection;
    std::optional<Collection_t> _dragonCollection;
    // Can outlast its place in the list, since RemoveFishFromSlots doesn't clear it.
    std::shared_ptr<GeneticsClass> _currentFish;
    std::optional<EggList_t> _eggList;
    std::optional<FishList_t> _fishList;
    InboxClass _inbox;
    std::shared_ptr<EggDataClass> _newEgg;
    bool _newGift = false;
    int32_t _dragonPoints = 0;
    int32_t _premiumCurrency = 0;
    int32_t _fishSlotCount = STARTING_SLOT_COUNT;
    std::optional<SessionQueue_t> _sessionQueue;
    std::optional<SessionQueue_t> _sentSessionQueue;
    int32_t _boostAgility = 0;
    int32_t _boostSpeed = 0;
    // Created by the constructor, and again by a full ClearAllData should it be none.
    std::shared_ptr<UserProfileClass> _playerProfile;
    std::vector<std::shared_ptr<UserProfileClass>> _friendsProfiles;
    int32_t _flags = 0;
    int32_t _achievements = 0;
    std::optional<URLVariables> _pendingData;
    // True until a first Load runs to its end; that load raises no EVENT_DATA_LOADED.
    bool _firstDataLoad = true;
    engine::Routine _nextEggReadyTimer;
    int32_t _nextEggIdToBeReady = -1;
    int32_t _lastSessionEnd = 0;
    // Load doesn't reset this one, unlike _lastSessionEnd.
    int32_t _lastClientStart = 0;
    int32_t _gameStartDataAchievements = 0;
    // Gathers bits until ResetAchievementsRecentlyUnlocked or the next load sets it back to 0.
    int32_t _achievementsRecentlyUnlocked = 0;
    int32_t _lastAskPlayerRateUsTime = 0;
    int32_t _userCreatedTime = 0;
    bool _specialOffersSeen = false;
    // Result of the latest search through the shop rows. The red dot needs this true and
    // _specialOffersSeen false.
    bool _specialOffersExist = false;
    bool _wantToWatchAnotherVideoAd = true;
    std::optional<std::string> _facebookUid;
    std::optional<std::string> _gameServicesUid;
    std::optional<std::string> _dailyRewardString;
};
