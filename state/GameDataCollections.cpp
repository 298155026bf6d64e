// Pattern and dragon collections, rewards and achievements of the player's state.

#include "foundation/Common.h"
#include "popups/infopanels/InfoPanelNewAchievementClass.h"
#include "services/FirebaseAnalyticsClass.h"
#include "services/GameServicesClass.h"
#include "shell/GameClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"

#include <algorithm>

using namespace RecordText;

namespace
{
uint32_t HalfMask(bool inIsRare)
{
    return inIsRare ? GameDataClass::RARE_HALF_MASK : GameDataClass::COMMON_HALF_MASK;
}

// Guards the static checks, which can be handed a null table or an index of any size, so that the
// subscript after it stays in range.
bool InCollection(int32_t inPatternIndex, const GameDataClass::Collection_t* inMasks)
{
    return inMasks && inPatternIndex >= 0 && static_cast<size_t>(inPatternIndex) < inMasks->size();
}

int32_t SetBits(uint32_t inMask)
{
    return lib::utils::Common::NumberOfSetBits(inMask);
}
}  // namespace

size_t GameDataClass::CollectionIndex(int32_t inPatternIndex)
{
    if (inPatternIndex < 0 || inPatternIndex >= MAX_PATTERNS)
        throw RecordIndexError("Collection pattern index out of range: " + std::to_string(inPatternIndex));
    return static_cast<size_t>(inPatternIndex);
}

uint32_t GameDataClass::CollectionBit(const GeneticsClass& inGenetics)
{
    const int32_t base = inGenetics.ColourBaseIndex();
    const int32_t spot = inGenetics.ColourSpotIndex();
    const int32_t spots = static_cast<int32_t>(GeneticsClass::SPOT_COLOURS.size());
    if (base < 0 || spot < 0 || spot >= spots || base >= static_cast<int32_t>(GeneticsClass::BASE_COLOURS.size()))
        throw RecordIndexError("Collection colour out of range: base " + std::to_string(base) + ", spot " +
                               std::to_string(spot));
    // Numbers the colours base by base. With eight spot colours, base 1 and spot 2 give bit 2 + 1
    // * 8 = 10, a mask of 0x400. The half masks rely on that layout, and the shift needs a result
    // below 32.
    return 1u << static_cast<uint32_t>(spot + base * spots);
}

bool GameDataClass::HaveFishInCollection(const GeneticsClass& inGenetics)
{
    if (!_fishCollection)
        return false;
    const uint32_t mask = (*_fishCollection)[CollectionIndex(inGenetics.SkinPatternIndex())];
    return (mask & CollectionBit(inGenetics)) != 0;
}

bool GameDataClass::HaveEmptyCollection(int32_t inPatternIndex, bool inIsRare, const Collection_t* inMasks)
{
    if (!InCollection(inPatternIndex, inMasks))
        return true;
    return ((*inMasks)[static_cast<size_t>(inPatternIndex)] & HalfMask(inIsRare)) == 0;
}

bool GameDataClass::HaveCompletedCollection(int32_t inPatternIndex, bool inIsRare, const Collection_t* inMasks)
{
    if (!InCollection(inPatternIndex, inMasks))
        return false;
    return HaveCompletedCollectionMask((*inMasks)[static_cast<size_t>(inPatternIndex)], inIsRare);
}

bool GameDataClass::HaveCompletedCollectionMask(uint32_t inMask, bool inIsRare)
{
    // Compares against the whole half, so bits of the other half don't matter: 0x1F0F0F0F is
    // complete for common and not for rare.
    return (inMask & HalfMask(inIsRare)) == HalfMask(inIsRare);
}

bool GameDataClass::WillCompleteCollectionWithFish(const GeneticsClass& inGenetics)
{
    const size_t index = CollectionIndex(inGenetics.SkinPatternIndex());
    const uint32_t bit = CollectionBit(inGenetics);
    const uint32_t mask = _fishCollection ? (*_fishCollection)[index] : 0u;
    const bool rare = GeneticsClass::IsRareColour(inGenetics.ColourSpotIndex());
    // True just for the koi that closes the gap: a stored mask of 0x0F0F0F0E and a common koi of
    // bit 0 give true, and false once that bit is stored.
    return !HaveCompletedCollectionMask(mask, rare) && HaveCompletedCollectionMask(mask | bit, rare);
}

int32_t GameDataClass::RegisterFishInCollection(const GeneticsClass& inGenetics)
{
    if (!_fishCollection)
        return COLLECTION_NONE;
    const size_t index = CollectionIndex(inGenetics.SkinPatternIndex());
    const uint32_t bit = CollectionBit(inGenetics);
    const uint32_t old = (*_fishCollection)[index];
    const bool rare = GeneticsClass::IsRareColour(inGenetics.ColourSpotIndex());
    // This and the next answer are worked out before the bit is stored, because both read the
    // table and would otherwise see the koi as already there.
    const bool wasEmpty = HaveEmptyCollection(inGenetics.SkinPatternIndex(), rare, &*_fishCollection);
    const bool completes = WillCompleteCollectionWithFish(inGenetics);
    const int32_t bitsBefore = SetBits(old);

    (*_fishCollection)[index] = old | bit;

    // Counts bits over the whole mask of pattern 0, so this is the step from one koi to two, made
    // by a common one. A duplicate leaves the count at 1 and doesn't qualify. Being tested first,
    // it takes precedence over the results below.
    if (index == 0 && !rare && bitsBefore == 1 && SetBits(old | bit) == 2)
    {
        if (GameClass::Obj)
            GameClass::Obj->AnalyticsTrackFTUE(
                "fid0_first_hatch", static_cast<float>(int64_t{GameClass::Obj->ServerTimeNow()} - _userCreatedTime));
        return COLLECTION_FIRST_HATCH_INTO_COLLECTION;
    }
    if (wasEmpty)
        return rare ? COLLECTION_FIRST_FOR_PATTERN_RARE : COLLECTION_FIRST_FOR_PATTERN_COMMON;
    if (completes)
        return rare ? COLLECTION_PATTERN_RARE_COMPLETE : COLLECTION_PATTERN_COMMON_COMPLETE;
    return COLLECTION_NONE;
}

void GameDataClass::RegisterDragonInCollection(const GeneticsClass& inGenetics)
{
    if (!_dragonCollection)
        return;
    const size_t index = CollectionIndex(inGenetics.SkinPatternIndex());
    const uint32_t bit = CollectionBit(inGenetics);
    const bool rare = GeneticsClass::IsRareColour(inGenetics.ColourSpotIndex());
    // Read before the bit is added, so the reward comes on the step from incomplete to complete
    // and a repeated dragon earns nothing more.
    const bool completeBefore = HaveCompletedCollectionMask((*_dragonCollection)[index], rare);
    (*_dragonCollection)[index] |= bit;
    if (completeBefore || !HaveCompletedCollectionMask((*_dragonCollection)[index], rare))
        return;
    // Rare pattern 7 asks for "dragonRare07", and GetRewardsData turns to "dragonRareDefault" when
    // there is no such entry.
    GiveRewards(std::string("dragon") + (rare ? "Rare" : "Common") +
                lib::utils::Common::ZeroPad(inGenetics.SkinPatternIndex(), 2));
    // Gives each half of a pattern its own number: pattern 7 is 14 for common and 15 for rare.
    const int32_t key = inGenetics.SkinPatternIndex() * 2 + (rare ? 1 : 0);
    if (std::find(DragonCollectionsRecentlyCompleted.begin(), DragonCollectionsRecentlyCompleted.end(), key) ==
        DragonCollectionsRecentlyCompleted.end())
        DragonCollectionsRecentlyCompleted.push_back(key);
}

const JSONNode* GameDataClass::GetRewardsData(const std::string& inRewardType) const
{
    const JSONNode* rewards = Child(GameClass::Obj ? GameClass::Obj->PondData() : nullptr, "rewards");
    if (const JSONNode* found = Child(rewards, inRewardType))
        return found;
    // The order matters: the first matching prefix wins, and "patternRare05" also begins with
    // "pattern", so the longer prefixes stand before the short one.
    static const std::pair<const char*, const char*> defaults[] = {
        {"patternRare", "patternRareDefault"}, {"patternCommon", "patternCommonDefault"}, {"pattern", "patternDefault"},
        {"dragonRare", "dragonRareDefault"},   {"dragonCommon", "dragonCommonDefault"},   {"dragon", "dragonDefault"},
    };
    for (const auto& [prefix, fallback] : defaults)
    {
        // Searching backwards from position 0 can match just at the start, which makes this a
        // prefix test.
        if (inRewardType.rfind(prefix, 0) == 0)
            return Child(rewards, fallback);
    }
    return nullptr;
}

void GameDataClass::GiveRewards(const std::string& inRewardType)
{
    const JSONNode* reward = GetRewardsData(inRewardType);
    if (!reward)
        return;
    // Added in 64 bits and then clamped, so a large balance stops at the limit instead of
    // overflowing. Going through the setter raises the event.
    if (Has(reward, "pearls"))
        PremiumCurrency(ClampToInt32(int64_t{_premiumCurrency} + IntAt(reward, "pearls")));
    if (!Has(reward, "d_points"))
        return;
    const int32_t oldPoints = _dragonPoints;
    DragonPoints(ClampToInt32(int64_t{_dragonPoints} + IntAt(reward, "d_points")));
    // Read back after the setter, so the comparison below uses the clamped value.
    const int32_t newPoints = _dragonPoints;
    const JSONNode* collectors = Child(GameClass::Obj ? GameClass::Obj->PondData() : nullptr, "collectorsKoi");
    for (size_t i = 0; i < Count(collectors); ++i)
    {
        const JSONNode* entry = At(collectors, i);
        const int32_t threshold = IntAt(entry, "d_points");
        const int32_t pattern = IntAt(entry, "pattern");
        // The threshold must lie above the old points and not above the new ones: going from 90 to
        // 120 unlocks 100 and 120 but not 90. A pattern that already holds a koi is left out. The
        // index check comes last, so a pattern out of range throws once its threshold is crossed
        // and a collection exists.
        if (oldPoints < threshold && threshold <= newPoints &&
            (!_fishCollection || (*_fishCollection)[CollectionIndex(pattern)] == 0))
            CollectorsPatternIndexRecentlyUnlocked.push_back(pattern);
    }
}

void GameDataClass::AddNewlyUnlockedAchievements(int32_t inMask, bool inGiveRewards)
{
    // Both masks are updated before the loop, so a bit without an entry in the services data is
    // still recorded, although it brings no reward and no panel.
    _achievements |= inMask;
    _achievementsRecentlyUnlocked |= inMask;
    const JSONNode* entries = Child(GameClass::Obj ? GameClass::Obj->GameServicesData() : nullptr, "achievements");
    // Unsigned, so that bit 31 can be tested like the others.
    const uint32_t mask = static_cast<uint32_t>(inMask);
    for (uint32_t i = 0; i < 32; ++i)
    {
        if ((mask & (1u << i)) == 0)
            continue;
        // The bit number is the entry's index: mask 5 handles entries 0 and 2.
        const JSONNode* entry = At(entries, i);
        if (!entry)
        {
            GameClass::HandleError(
                "AddNewlyUnlockedAchievements: GameServicesData has no achievement " + std::to_string(i), true);
            continue;
        }
        if (inGiveRewards)
            GiveRewards(TextAt(entry, "rewards"));
        FirebaseAnalyticsClass::LogAchievement(TextAt(entry, "displayName"));
        if (TemplateInstantiator::Obj)
        {
            if (auto* panel = TemplateInstantiator::Obj->MakeInfoPanel())
                panel->AddComponent<InfoPanelNewAchievementClass>()->Initialise(static_cast<int32_t>(i), *entry);
        }
        if (GameServicesClass::Authenticated())
            UpdateAchievementToSocialPlatform(*entry, 1.0f);
    }
}
