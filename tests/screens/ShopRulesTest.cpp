// The shop's rules that need no scene: the boost pack names and sizes, the item ids of the random koi
// halves and the held-colour counts of a collection mask.

#include "screens/ScreenShopCategoryBaseClass.h"
#include "screens/ScreenShopRandomKoiClass.h"
#include "shell/locale/Loc.h"

#include <gtest/gtest.h>

TEST(ShopRules, BoostPacksHaveTheirNamesAndSizes)
{
    lib::locale::Loc::ResetForTests("en");
    struct Case
    {
        const char* id;
        const char* name;
        int32_t count;
        bool speed;
    };
    const Case cases[] = {
        {"BS1", "1 Speed Boost", 1, true},
        {"BS2", "3 Speed Boosts", 3, true},
        {"BS3", "10 Speed Boosts", 10, true},
        {"BS4", "30 Speed Boosts", 30, true},
        {"BA1", "1 Agility Boost", 1, false},
        {"BA2", "3 Agility Boosts", 3, false},
        {"BA3", "10 Agility Boosts", 10, false},
        {"BA4", "30 Agility Boosts", 30, false},
        // Ids are compared exactly.
        {"bs1", "???", 0, false},
        {"BS5", "???", 0, false},
        {"BS", "???", 0, false},
        {"BS10", "???", 0, false},
        {"NKO", "???", 0, false},
        {"", "???", 0, false},
    };
    using Base = ScreenShopCategoryBaseClass;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Base::GetBoostString(c.id), c.name);
        EXPECT_EQ(Base::BoostCount(c.id), c.count);
        EXPECT_EQ(Base::IsSpeedBoost(c.id), c.count != 0 && c.speed);
        EXPECT_EQ(Base::IsAgilityBoost(c.id), c.count != 0 && !c.speed);
    }
}

TEST(ShopRules, RandomKoiHalvesCountTheirOwnColoursAndUseTheirIds)
{
    using Screen = ScreenShopRandomKoiClass;
    struct Case
    {
        uint32_t mask;
        const char* common;
        const char* rare;
    };
    const Case cases[] = {
        {0u, "0/16", "0/16"},
        // Every common pair, or every rare pair, of all four base colours.
        {0x0F0F0F0Fu, "16/16", "0/16"},
        {0xF0F0F0F0u, "0/16", "16/16"},
        {0xFFFFFFFFu, "16/16", "16/16"},
        // Base colour 0's four commons and base colour 3's spot 7.
        {0x8000000Fu, "4/16", "1/16"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Screen::CountText(c.mask, false), c.common) << std::hex << c.mask;
        EXPECT_EQ(Screen::CountText(c.mask, true), c.rare) << std::hex << c.mask;
    }
    EXPECT_STREQ(Screen::ItemId(false, false), "NKO");
    EXPECT_STREQ(Screen::ItemId(false, true), "NRK");
    EXPECT_STREQ(Screen::ItemId(true, false), "CKO");
    EXPECT_STREQ(Screen::ItemId(true, true), "CRK");
}
