// The koi details' rules on their own: the points still to allocate, whether a boost is used, refused or
// sends the player to the shop, and the order in which a gift is refused.

#include "screens/ScreenFishDetailsClass.h"
#include "state/GeneticsClass.h"

#include <gtest/gtest.h>

namespace
{
using Details = ScreenFishDetailsClass;

// A koi with these attributes (base^cap^value, agility, speed, rarity) and experience.
std::shared_ptr<GeneticsClass> Koi(const std::string& inAgility, const std::string& inSpeed,
                                   const std::string& inRarity, int inXp)
{
    // fid~pattern~base~spot~speed~agility~boosts~intelligence~xp~100~gifts~update~gems~ascended
    return GeneticsClass::MakeFromString("1~0~1~0~" + inSpeed + "~" + inAgility + "~0^0^0~" + inRarity + "~" +
                                         std::to_string(inXp) + "~100~0~0~1-0^0-0^0-0^0-0~0");
}
}  // namespace

TEST(KoiDetailsRules, UnspentPointsFollowLevelCapsAndAdjustedValues)
{
    // Just past the first experience of the level.
    const int level5 = GeneticsClass::MinXpFromLevel(5) + 1;
    const int level40 = GeneticsClass::MinXpFromLevel(40) + 1;
    struct Case
    {
        const char* name;
        std::shared_ptr<GeneticsClass> koi;
        std::array<int32_t, 3> adjusted;
        int32_t unspent;
    };
    const Case cases[] = {
        {"level 5, nothing spent", Koi("0^10^0", "0^10^0", "0^10^0", level5), {0, 0, 0}, 5},
        {"level 5, three adjusted", Koi("0^10^0", "0^10^0", "0^10^0", level5), {2, 1, 0}, 2},
        // Bases count as given: only points above them are spent.
        {"bases above 0", Koi("2^10^2", "1^10^1", "0^10^0", level5), {2, 1, 0}, 5},
        // The caps bound what a high level can give.
        {"level above the caps' room", Koi("0^4^0", "0^3^0", "0^3^0", level40), {4, 3, 2}, 1},
        {"more adjusted than allowed", Koi("0^10^0", "0^10^0", "0^10^0", level5), {4, 2, 0}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.koi, nullptr);
        EXPECT_EQ(Details::UnspentPoints(*c.koi, c.adjusted), c.unspent);
    }
}

TEST(KoiDetailsRules, BoostIsUsedUpTo1500SecondsLeftAndWithoutStockOpensTheShop)
{
    using D = Details::BoostDecision;
    struct Case
    {
        int32_t stock;
        uint32_t seconds;
        D decision;
    };
    const Case cases[] = {
        {1, 0, D::Apply},    {1, 1500, D::Apply},    {1, 1501, D::Refuse}, {3, 1800, D::Refuse},
        {0, 0, D::OpenShop}, {0, 1700, D::OpenShop}, {-1, 0, D::OpenShop},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Details::DecideBoost(c.stock, c.seconds), c.decision) << c.stock << " " << c.seconds;
}

TEST(KoiDetailsRules, GiftRefusalsComeInOrder)
{
    using R = Details::GiftRefusal;
    struct Case
    {
        const char* name;
        size_t koi;
        uint32_t gifts;
        int32_t maxGifts;
        int32_t level;
        bool connected;
        R refusal;
    };
    // The maximum level is 10 throughout.
    const Case cases[] = {
        {"the last koi, whatever else", 1, 5, 2, 30, false, R::LastKoi},
        {"a gift once, at a maximum of 1", 2, 1, 1, 30, false, R::WasAGift},
        {"given three times, at a maximum of 3", 2, 3, 3, 30, false, R::GiftedTooOften},
        {"given twice, at a maximum of 2", 2, 2, 2, 1, true, R::GiftedTooOften},
        {"too high a level before the sign-in", 2, 0, 2, 11, false, R::LevelTooHigh},
        {"not signed in", 2, 1, 2, 10, false, R::NotConnected},
        {"allowed", 3, 0, 2, 10, true, R::None},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Details::CheckGift(c.koi, c.gifts, c.maxGifts, c.level, 10, c.connected), c.refusal);
    }
}
