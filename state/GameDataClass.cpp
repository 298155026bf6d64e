/*
 * Turns the server's start data into the player's state and applies client changes to pearls,
 * points, koi slots and flags. Required numbers throw when they are missing, optional ones fall
 * back to a default. Load fills the state in one pass, and data can also be parked and loaded
 * later through the same path. The currency setters raise their event on a real change, and a flag
 * change is added as an action to the current session. A throw in the middle of Load leaves the
 * fields assigned so far already replaced.
 */
#include "state/GameDataClass.h"

#include "foundation/CoroutineUtility.h"
#include "foundation/Settings.h"
#include "foundation/TextCase.h"
#include "services/FacebookClass.h"
#include "services/GameServicesClass.h"
#include "services/UserProfileClass.h"
#include "shell/GameClass.h"
#include "state/EggDataClass.h"
#include "state/GameShopClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"

#include <algorithm>
#include <cctype>

using namespace RecordText;

namespace
{
int32_t RequiredInt(const URLVariables& inData, const char* inKey)
{
    int32_t value = 0;
    if (!inData.tryGetSingleIntValue(inKey, value))
        throw RecordParseError("GameDataClass.Load()");
    return value;
}

int32_t IntOr(const URLVariables& inData, const char* inKey, int32_t inDefault)
{
    int32_t value = 0;
    return inData.tryGetSingleIntValue(inKey, value) ? value : inDefault;
}

std::optional<std::string> Text(const URLVariables& inData, const char* inKey)
{
    std::optional<std::string> value;
    inData.tryGetSingleValue(inKey, value);
    return value;
}

JSONNode ParseJson(const std::string& inText, const char* inKey)
{
    try
    {
        return JSONNode::parse(inText);
    }
    catch (const nlohmann::json::exception& e)
    {
        throw RecordParseError(std::string("GameDataClass.Load(): ") + inKey + " is not JSON: " + e.what());
    }
}

// Reads one to eight hex digits, the most that fit in 32 bits, with no prefix or sign. Each digit
// shifts the earlier ones up by four bits: "1A" goes from 1 to 1 * 16 + 10 = 26.
uint32_t ParseHexMask(const std::string& inText)
{
    if (inText.empty() || inText.size() > 8)
        throw RecordParseError("Invalid collection mask: " + inText);
    uint32_t mask = 0;
    for (char c : inText)
    {
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            throw RecordParseError("Invalid collection mask: " + inText);
        mask = (mask << 4) | digit;
    }
    return mask;
}

// Fills the masks from an array of texts such as "3~0F", which sets entry 3 to 15. An absent key
// leaves the masks as they are, a repeated index keeps its last mask, and parts after the second
// are ignored.
void ReadCollection(const URLVariables& inData, const char* inKey, std::vector<uint32_t>& outMasks)
{
    std::optional<std::string> text = Text(inData, inKey);
    if (!text)
        return;
    const JSONNode entries = ParseJson(*text, inKey);
    if (!entries.is_array())
        throw RecordParseError(std::string("GameDataClass.Load(): ") + inKey + " is not an array");
    for (const auto& entry : entries)
    {
        const std::vector<std::string> parts = Split(AsText(&entry), '~');
        if (parts.size() < 2)
            throw RecordParseError(std::string("GameDataClass.Load(): malformed ") + inKey + " entry " +
                                   AsText(&entry));
        const int32_t index = ParseInt32(parts[0]);
        if (index < 0 || index >= static_cast<int32_t>(outMasks.size()))
            throw RecordIndexError(std::string("GameDataClass.Load(): ") + inKey + " index out of range: " + parts[0]);
        outMasks[static_cast<size_t>(index)] = ParseHexMask(parts[1]);
    }
}

}  // namespace

GameDataClass::GameDataClass() : _playerProfile(std::make_shared<UserProfileClass>())
{
}

GameDataClass::~GameDataClass()
{
    // The egg-ready call must not outlive the state it reports on.
    if (_nextEggReadyTimer.valid())
        CoroutineUtility::StopPreviousCoroutine(_nextEggReadyTimer);
}

// The text "null" in any letter case counts as no id, as do an absent and an empty value.
std::optional<std::string> GameDataClass::SocialId(const URLVariables& inData, const std::string& inKey)
{
    std::optional<std::string> value = Text(inData, inKey.c_str());
    if (!value || value->empty() || lib::utils::LowerAscii(*value) == "null")
        return std::nullopt;
    return value;
}

void GameDataClass::Load(const URLVariables& inData)
{
    // Both tables get their full length first, since ReadCollection checks each index against it.
    // Patterns the data doesn't list stay 0.
    _fishCollection = Collection_t(MAX_PATTERNS, 0u);
    _dragonCollection = Collection_t(MAX_PATTERNS, 0u);

    _flags = IntOr(inData, "flags", Settings::FLAG_SOUND | Settings::FLAG_MUSIC);

    _dragonPoints = RequiredInt(inData, "dp");
    _premiumCurrency = RequiredInt(inData, "pc");
    // Has to be read before the koi, because it caps how many of them are kept.
    _fishSlotCount = RequiredInt(inData, "fishSlots");

    ReadCollection(inData, "collection", *_fishCollection);
    ReadCollection(inData, "dragons", *_dragonCollection);

    _eggList = EggList_t();
    if (std::optional<std::string> eggs = Text(inData, "eggs"))
    {
        const JSONNode entries = ParseJson(*eggs, "eggs");
        if (!entries.is_array())
            throw RecordParseError("GameDataClass.Load(): eggs is not an array");
        for (const auto& entry : entries)
        {
            if (!entry.is_object())
                throw RecordParseError("GameDataClass.Load(): an egg is not an object");
            _eggList->push_back(EggDataClass::FromJSON(entry));
        }
    }

    // Without this key the egg from before stays in place, unlike the egg list, which starts empty
    // on each load.
    if (std::optional<std::string> newEgg = Text(inData, "newEgg"))
    {
        const JSONNode entry = ParseJson(*newEgg, "newEgg");
        if (!entry.is_object())
            throw RecordParseError("GameDataClass.Load(): newEgg is not an object");
        _newEgg = EggDataClass::FromJSON(entry);
    }

    // Without a "fishList" key the list ends up none and the current koi is left as it was.
    _fishList.reset();
    if (std::optional<std::string> fish = Text(inData, "fishList"))
    {
        const JSONNode entries = ParseJson(*fish, "fishList");
        if (!entries.is_array())
            throw RecordParseError("GameDataClass.Load(): fishList is not an array");
        _fishList = FishList_t();
        std::shared_ptr<GeneticsClass> candidate;
        for (const auto& entry : entries)
        {
            if (!entry.is_object())
                continue;
            auto koi = std::make_shared<GeneticsClass>(entry);
            _fishList->push_back(koi);
            // Tracks the koi with the latest positive update time as the fallback current koi. On
            // a tie the earlier entry stays: times 50, 80, 80 pick the second koi.
            if (koi->LastUpdate() > 0 && (!candidate || koi->LastUpdate() > candidate->LastUpdate()))
                candidate = koi;
            if (static_cast<int64_t>(_fishList->size()) >= _fishSlotCount)
                break;
        }
        int32_t currentFid = 0;
        std::shared_ptr<GeneticsClass> named;
        // GetFish searches the list just built, so an id that was cut off by the slot limit gives
        // none and the candidate is used.
        if (inData.tryGetSingleIntValue("currentFishID", currentFid))
            named = GetFish(currentFid);
        _currentFish = named ? named : candidate;
    }

    if (std::optional<std::string> inbox = Text(inData, "inboxData"))
    {
        // The gift flag is raised when the inbox has grown. It isn't lowered here, so a flag
        // already raised survives a further load.
        const int32_t before = _inbox.length();
        _inbox.FromString(*inbox);
        if (_inbox.length() > before)
            _newGift = true;
    }

    _facebookUid = SocialId(inData, "FacebookUid");
    _gameServicesUid = SocialId(inData, "GooglePlayUid");

    _friendsProfiles.clear();
    if (std::optional<std::string> friends = Text(inData, "friendsProfiles"))
    {
        const JSONNode entries = ParseJson(*friends, "friendsProfiles");
        if (entries.is_array())
        {
            for (const auto& entry : entries)
            {
                auto profile = std::make_shared<UserProfileClass>();
                profile->_platformId = TextAt(&entry, "PlatformId");
                profile->_uid = TextAt(&entry, "Uid");
                _friendsProfiles.push_back(profile);
                if (FacebookClass::Obj()->Connected() && !profile->_uid->empty() && !profile->_platformId->empty())
                    SaveFriendData(*profile->_uid, *profile->_platformId);
            }
        }
    }

    _achievements = IntOr(inData, "achievements", 0);
    _lastAskPlayerRateUsTime = IntOr(inData, "lastAskPlayerRateUsTime", 0);
    _userCreatedTime = IntOr(inData, "created", 0);
    _boostAgility = IntOr(inData, "boostA", 0);
    _boostSpeed = IntOr(inData, "boostS", 0);

    _achievementsRecentlyUnlocked = 0;
    _gameStartDataAchievements = IntOr(inData, "achievementsJustUnlocked", 0);

    _dailyRewardString = Text(inData, "login");
    if (_dailyRewardString && _dailyRewardString->empty())
        _dailyRewardString.reset();

    _sessionQueue = SessionQueue_t();
    _sentSessionQueue = SessionQueue_t();
    // New queues on a new time base (milliseconds from this start data): their order starts afresh.
    // The server's clock goes on, so clientStart is still checked.
    _lastSessionEnd = 0;

    UpdateNextEggReadyTimer();

    // The first load is silent. Later ones tell the listeners at the very end, when the fields
    // above already hold the new data.
    if (_firstDataLoad)
        _firstDataLoad = false;
    else
        EVENT_DATA_LOADED.Invoke(this);
}

void GameDataClass::LoadPendingData()
{
    if (!_pendingData)
        return;
    // Moves the data out and empties the slot before loading, so a throw in Load doesn't leave it
    // pending and data parked by a listener during the load isn't wiped.
    URLVariables data = std::move(*_pendingData);
    _pendingData.reset();
    Load(data);
}

void GameDataClass::PrepareOnStartGame()
{
    ValidateSpecialOfferSeenOnGameStart();
}

// Assigns the fields directly, so no currency event fires and no score is reported. The lists
// become none rather than empty, which makes their accessors return null until they are filled
// again. The profile object is kept and cleared in place, so other holders of it share the result.
void GameDataClass::ClearAllData(bool inIncludingUserProfileAndFriendsList)
{
    Context.reset();
    _premiumCurrency = 0;
    _dragonPoints = 0;
    _fishSlotCount = STARTING_SLOT_COUNT;
    _fishCollection.reset();
    _dragonCollection.reset();
    _currentFish.reset();
    _eggList.reset();
    _fishList.reset();
    _newEgg.reset();
    _sessionQueue.reset();
    _sentSessionQueue.reset();
    _pendingData.reset();
    _flags = 0;
    _achievements = 0;
    _inbox.RemoveAllItems();
    if (inIncludingUserProfileAndFriendsList)
    {
        if (!_playerProfile)
            _playerProfile = std::make_shared<UserProfileClass>();
        _playerProfile->Clear();
        _friendsProfiles.clear();
    }
}

void GameDataClass::PremiumCurrency(int32_t inValue)
{
    if (inValue == _premiumCurrency)
        return;
    _premiumCurrency = inValue;
    EVENT_PREMIUM_CURRENCY_UPDATE.Invoke(this);
}

void GameDataClass::DragonPoints(int32_t inValue)
{
    if (inValue == _dragonPoints)
        return;
    _dragonPoints = inValue;
    EVENT_DRAGON_POINTS_UPDATE.Invoke(this);
    if (GameServicesClass::Authenticated())
        UpdateLeaderboardScoreToSocialPlatform(LEADERBOARD_DRAGON_POINTS, static_cast<float>(inValue));
}

std::shared_ptr<GeneticsClass> GameDataClass::GetFish(int32_t inFid) const
{
    if (!_fishList)
        return nullptr;
    for (const auto& koi : *_fishList)
    {
        if (koi && koi->Fid() == inFid)
            return koi;
    }
    return nullptr;
}

bool GameDataClass::AddFishToSlots(const std::shared_ptr<GeneticsClass>& inFish)
{
    if (!_fishList)
        _fishList = FishList_t();
    // Compared as signed 64-bit numbers, so a negative slot count reads as full instead of turning
    // into a huge unsigned one.
    if (static_cast<int64_t>(_fishList->size()) >= _fishSlotCount)
        return false;
    _fishList->push_back(inFish);
    return true;
}

void GameDataClass::RemoveFishFromSlots(const GeneticsClass* inFish)
{
    if (!_fishList)
        return;
    // Matches the object itself, not its id, so a second object for the same koi stays. The
    // current koi pointer isn't touched.
    auto it = std::find_if(_fishList->begin(), _fishList->end(), [&](const auto& koi) { return koi.get() == inFish; });
    if (it != _fishList->end())
        _fishList->erase(it);
}

std::shared_ptr<GeneticsClass> GameDataClass::GetLastPlayedFish(const GeneticsClass* inFishToSkip) const
{
    if (!_fishList)
        return nullptr;
    std::shared_ptr<GeneticsClass> best;
    for (const auto& koi : *_fishList)
    {
        if (!koi || koi.get() == inFishToSkip)
            continue;
        // With >= a later entry wins a tie, so koi that share the latest time give the last of
        // them.
        if (!best || koi->LastClientUpdate() >= best->LastClientUpdate())
            best = koi;
    }
    return best;
}

void GameDataClass::UpdateCurrentFishIfNone()
{
    if (!_currentFish)
        _currentFish = GetLastPlayedFish(nullptr);
}

void GameDataClass::SetFlag(bool inValue, int32_t inFlag)
{
    // inFlag should be a single bit: with several, one set bit already counts as set.
    const bool isSet = (_flags & inFlag) != 0;
    if (isSet == inValue)
        return;
    if (inValue)
        _flags |= inFlag;
    else
        _flags &= ~inFlag;
    // The action carries the whole flag value, not just the changed bit: setting flag 4 on top of
    // 3 sends 7.
    CurrentSession()->AddAction("SET_USER_FLAGS|" + std::to_string(_flags));
}

// The result is rebuilt from the shop rows on each call and stays false when there is no game
// object or no row array. One valid offer is enough, so the search stops at the first.
void GameDataClass::ValidateSpecialOfferSeenOnGameStart()
{
    _specialOffersExist = false;
    const JSONNode* rows = GameClass::Obj ? GameClass::Obj->GetItemDataPearls() : nullptr;
    if (!rows || !rows->is_array())
        return;
    for (const auto& row : *rows)
    {
        if (!row.is_array())
            continue;
        for (const auto& product : row)
        {
            if (GameShopClass::IsSpecialOfferItem(product) && GameShopClass::CheckSpecialOfferProductValid(product))
            {
                _specialOffersExist = true;
                return;
            }
        }
    }
}
