/*
 * Checks the player's collection records and what they set off: result codes, pearls, dragon
 * points, unlocked collector patterns, achievements and analytics events. A record holds a 32-bit
 * mask for each pattern, where a koi sets bit base * 8 + spot; spots 0 to 3 form the common half
 * and 4 to 7 the rare half. Registering a koi changes the mask and returns a code, while the Have
 * and Will questions only read it. The fixture starts the game with 90 dragon points and pattern
 * 11 collected, and tests that need other figures call Start again with a plain reply.
 */
#include "StateFixture.h"
#include "services/FirebaseAnalyticsClass.h"
#include "services/GameServicesClass.h"
#include "state/GeneticsClass.h"
#include "support/FakeAnalytics.h"
#include "support/FakeSocial.h"

namespace
{
// Builds a koi from its text. Only pattern, base and spot vary, as these alone choose the mask and
// the bit.
std::shared_ptr<GeneticsClass> Koi(int pattern, int base, int spot)
{
    return GeneticsClass::MakeFromString(std::to_string(pattern) + "~" + std::to_string(base) + "~" +
                                         std::to_string(spot) + "~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2");
}

class CollectionsTest : public StateTest
{
protected:
    CollectionsTest()
    {
        URLVariables reply = MinimalReply();
        reply.setSingleValue("dp", "90");
        reply.AddField("created", "999000");
        reply.AddField("collection", R"(["11~1"])");
        Start(reply);
        // Comes after Start, so events logged while the state loads do not count in the tests.
        test_support::FakeAnalyticsInPlace().events.clear();
    }
};

TEST_F(CollectionsTest, CollectionCodes)
{
    auto& masks = *Data().FishCollection();
    EXPECT_EQ(Data().RegisterFishInCollection(*Koi(3, 2, 5)), GameDataClass::COLLECTION_FIRST_FOR_PATTERN_RARE);
    // Base 2 and spot 5 give bit 2 * 8 + 5 = 21. Spot 5 lies in the rare half, hence the rare code
    // for the first koi.
    EXPECT_EQ(masks[3], 1u << 21);
    // A pair that is already recorded reports nothing.
    EXPECT_EQ(Data().RegisterFishInCollection(*Koi(3, 2, 5)), GameDataClass::COLLECTION_NONE);

    // The common half: the first is new, the sixteenth completes it.
    std::vector<int32_t> codes;
    for (int base = 0; base < 4; ++base)
        for (int spot = 0; spot < 4; ++spot)
            codes.push_back(Data().RegisterFishInCollection(*Koi(3, base, spot)));
    EXPECT_EQ(codes.front(), GameDataClass::COLLECTION_FIRST_FOR_PATTERN_COMMON);
    EXPECT_EQ(codes.back(), GameDataClass::COLLECTION_PATTERN_COMMON_COMPLETE);
    // The fourteen koi between the first and the last are new as well, but set off no code.
    for (size_t i = 1; i + 1 < codes.size(); ++i)
        EXPECT_EQ(codes[i], GameDataClass::COLLECTION_NONE);
    // Filling the common half leaves the rare bit 21 alone.
    EXPECT_EQ(masks[3], GameDataClass::COMMON_HALF_MASK | (1u << 21));
    EXPECT_TRUE(GameDataClass::HaveCompletedCollection(3, false, &masks));
    // The second argument picks the half, true for rare, which holds a single bit so far.
    EXPECT_FALSE(GameDataClass::HaveCompletedCollection(3, true, &masks));
    EXPECT_TRUE(Data().HaveFishInCollection(*Koi(3, 3, 3)));
    EXPECT_FALSE(Data().HaveFishInCollection(*Koi(3, 3, 7)));

    // The rare half completes with its sixteenth colour pair.
    masks[4] = GameDataClass::RARE_HALF_MASK & ~(1u << 31);
    // This only asks: the mask stays as it is, so the registration below can still complete the
    // half. Spot 6 is bit 30, already set, and would complete nothing.
    EXPECT_TRUE(Data().WillCompleteCollectionWithFish(*Koi(4, 3, 7)));
    EXPECT_FALSE(Data().WillCompleteCollectionWithFish(*Koi(4, 3, 6)));
    EXPECT_EQ(Data().RegisterFishInCollection(*Koi(4, 3, 7)), GameDataClass::COLLECTION_PATTERN_RARE_COMPLETE);

    // Pattern 0: a second common colour is the first hatch into the collection.
    test_support::FakeAnalyticsInPlace().events.clear();
    EXPECT_EQ(Data().RegisterFishInCollection(*Koi(0, 0, 0)), GameDataClass::COLLECTION_FIRST_FOR_PATTERN_COMMON);
    // Unlike pattern 3, whose second common koi gave no code, pattern 0 has a code and an event of
    // its own here.
    EXPECT_EQ(Data().RegisterFishInCollection(*Koi(0, 1, 2)), GameDataClass::COLLECTION_FIRST_HATCH_INTO_COLLECTION);
    ASSERT_EQ(test_support::FakeAnalyticsInPlace().events.size(), 1u);
    EXPECT_EQ(test_support::FakeAnalyticsInPlace().events[0].name, "ftue_fid0_first_hatch");
    EXPECT_EQ(test_support::Flat(test_support::FakeAnalyticsInPlace().events[0]),
              (std::vector<std::string>{"time_taken_since_game_start", "1000"}));
}

TEST_F(CollectionsTest, OutsideIndicesAreChecked)
{
    auto& masks = *Data().FishCollection();
    // The static questions answer for a bad index or a null record as for an empty collection,
    // whereas registering such a koi throws.
    EXPECT_TRUE(GameDataClass::HaveEmptyCollection(100, false, &masks));
    EXPECT_TRUE(GameDataClass::HaveEmptyCollection(-1, true, &masks));
    EXPECT_TRUE(GameDataClass::HaveEmptyCollection(3, false, nullptr));
    EXPECT_FALSE(GameDataClass::HaveCompletedCollection(-1, false, &masks));
    EXPECT_FALSE(GameDataClass::HaveCompletedCollection(3, false, nullptr));

    // Reading such a koi reports a loud error, which resets the game: start again before using it.
    GeneticsClass farPattern;
    farPattern.InitialiseFromString("100~0~0~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2");
    Start(MinimalReply());
    EXPECT_THROW(Data().RegisterFishInCollection(farPattern), RecordIndexError);

    GeneticsClass negative;
    negative.InitialiseFromString("-4~0~0~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2");
    Start(MinimalReply());
    EXPECT_THROW(Data().HaveFishInCollection(negative), RecordIndexError);

    // Each colour needs its own range check, as the sum alone can look valid: base 0 with spot 8
    // would give bit 8, which belongs to base 1 and spot 0, and base 2 with spot -1 would give bit
    // 15.
    for (const char* colours : {"0~8", "4~0", "-1~3", "2~-1"})
    {
        GeneticsClass badColour;
        badColour.InitialiseFromString(std::string("1~") + colours + "~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~3-2");
        Start(MinimalReply());
        EXPECT_THROW(Data().RegisterFishInCollection(badColour), RecordIndexError) << colours;
        // The question must refuse the koi just as the registration does, though it writes
        // nothing.
        EXPECT_THROW(Data().WillCompleteCollectionWithFish(badColour), RecordIndexError) << colours;
    }
}

TEST_F(CollectionsTest, RewardsWithDefaults)
{
    // Pearls are counted on top of the 100 the player starts with, dragon points from 0.
    struct Case
    {
        const char* type;
        int pearls;
        int points;
    };
    const Case cases[] = {
        {"ascension", 5, 50},
        {"patternCommon03", 7, 0},
        {"patternCommon12", 10, 0},
        {"patternRare12", 20, 40},
        {"patternX", 1, 0},
        {"dragonRare05", 0, 30},
        {"dragonCommon04", 2, 0},
        {"dragonCommon05", 0, 0},
        {"dragonFoo", 0, 1},
        {"treasure", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases)
    {
        // Rewards add up, so each case needs a fresh state.
        Start(MinimalReply());
        Data().GiveRewards(c.type);
        EXPECT_EQ(Data().PremiumCurrency(), 100 + c.pearls) << c.type;
        EXPECT_EQ(Data().DragonPoints(), c.points) << c.type;
    }
    // A type without reward data gives a null pointer, which GiveRewards has to cope with, as the
    // "treasure" row shows.
    EXPECT_EQ(Data().GetRewardsData("treasure"), nullptr);
}

TEST_F(CollectionsTest, CollectorThresholdsAndDragons)
{
    // 90 -> 130 crosses 100 and 130 but not 90; pattern 11 is collected already.
    Data().GiveRewards("patternRare05");
    EXPECT_EQ(Data().DragonPoints(), 130);
    // Crossing a threshold lists only patterns that are newly unlocked, so 11 does not appear.
    EXPECT_EQ(Data().CollectorsPatternIndexRecentlyUnlocked, std::vector<int32_t>{10});

    (*Data().DragonCollection())[5] = GameDataClass::RARE_HALF_MASK & ~(1u << 4);
    Data().RegisterDragonInCollection(*Koi(5, 0, 4));
    EXPECT_EQ(Data().DragonPoints(), 160);
    EXPECT_EQ(Data().DragonCollectionsRecentlyCompleted, std::vector<int32_t>{11});
    Data().RegisterDragonInCollection(*Koi(5, 0, 4));  // already complete: no second reward
    EXPECT_EQ(Data().DragonPoints(), 160);
    EXPECT_EQ(Data().DragonCollectionsRecentlyCompleted, std::vector<int32_t>{11});
}

TEST_F(CollectionsTest, Achievements)
{
    test_support::SignInGames();
    // Clears whatever signing in has reported, so that the list below holds only the achievements'
    // own reports.
    test_support::FakeGamesInPlace().reports.clear();
    // The argument is a bit mask: 5 has bits 0 and 2 set, the first and the third achievement.
    Data().AddNewlyUnlockedAchievements(5, true);
    EXPECT_EQ(Data().Achievements(), 5);
    EXPECT_EQ(Data().GetAchievementsRecentlyUnlocked(), 5);
    EXPECT_EQ(Data().PremiumCurrency(), 100 + 3 + 20);
    EXPECT_EQ(Data().DragonPoints(), 130);
    std::vector<std::string> logged;
    for (const auto& event : test_support::FakeAnalyticsInPlace().events)
        logged.push_back(test_support::Flat(event).at(1));
    EXPECT_EQ(logged, (std::vector<std::string>{"First", "Third"}));
    std::vector<std::string> reports;
    reports = test_support::GamesReports();
    // The score stands between the two unlocks, so the order in which rewards and reports are
    // handled is checked too.
    EXPECT_EQ(reports, (std::vector<std::string>{"unlock gp0", "score lbDP 130", "unlock gp2"}));

    // Without rewards; bits past the games-service data are skipped with a silent error.
    test_support::FakeGamesInPlace().reports.clear();
    // Empties only the recent set. The full set keeps its 5.
    Data().ResetAchievementsRecentlyUnlocked();
    // Bits 1 and 31. Bit 31 makes the value negative, so it has to be treated as a mask and not as
    // a number. Joined with the earlier 5 it gives 0x80000007.
    Data().AddNewlyUnlockedAchievements(static_cast<int32_t>(0x80000002u), false);
    EXPECT_EQ(Data().PremiumCurrency(), 123);
    EXPECT_EQ(Data().GetAchievementsRecentlyUnlocked(), static_cast<int32_t>(0x80000002u));
    EXPECT_EQ(Data().Achievements(), static_cast<int32_t>(0x80000007u));
    EXPECT_TRUE(test_support::FakeGamesInPlace().reports.empty());  // the second achievement has no games-service id
    // Bit 31 is still recorded above although the games-service data has no entry for it; only the
    // report is skipped.
    EXPECT_EQ(Errors(true),
              std::vector<std::string>{"AddNewlyUnlockedAchievements: GameServicesData has no achievement 31"});
}
}  // namespace
