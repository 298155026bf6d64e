// The collection, dragon and achievement cells: what each shows for its record, the reward look-up's
// fallbacks, the colour grid's mapping and the checks on colour indices and the achievement mask.

#include "engine/Harness.h"
#include "engine/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "pond/FishAnimationClass.h"
#include "popups/DragonImageClass.h"
#include "popups/lists/CollectionColours.h"
#include "popups/lists/ListItemAchievementsClass.h"
#include "popups/lists/ListItemCollectionColourClass.h"
#include "popups/lists/ListItemCollectionPatternClass.h"
#include "popups/lists/ListItemDragonClasses.h"
#include "scenes/AwardsScene.h"
#include "scenes/CollectionScreens.h"
#include "scenes/KoiTemplate.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/RewardsObjectClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/FishNamesClass.h"
#include "state/GameDataClass.h"
#include "state/GameShopClass.h"
#include "state/GeneticsClass.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{
// The gaps in this table matter as much as its entries. It has no patternRareDefault and no
// dragonCommonDefault, so those look-ups must go on to patternDefault, and only patternRare02
// holds d_points, which makes the dragon icon a sign that exactly this entry was found.
constexpr const char* kRewards = R"({"rewards":{
    "patternRare02":{"d_points":5},
    "patternCommonDefault":{"pearls":2},
    "patternDefault":{"pearls":1},
    "dragonRareDefault":{"pearls":3},
    "achievementSmall":{"pearls":4}}})";

// A null object counts as inactive, so a true result also proves that the view exists, while a
// false one does not.
bool Active(const engine::SceneObject* inObject)
{
    return inObject && inObject->activeSelf();
}

class CollectionCells : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests compare label texts with English literals such as "Clone", so the language is
        // fixed before any cell is made.
        lib::locale::Loc::ResetForTests("en");
        game.SetPondData(JSONNode::parse(kRewards));
        // Make finds templates by name, so they must be registered before a test calls it.
        scenes::RegisterKoiTemplate();
        scenes::RegisterCollectionTemplates();
        scenes::RegisterAwardsTemplates();
        // The instantiator is in the scene for one full frame before a test makes its first cell.
        engine::SceneObject::Create("TemplateInstantiator")->AddComponent<TemplateInstantiator>();
        harness.Step();
    }
    // A template that is not registered is reported without ending the test, and null is returned.
    // Callers therefore need their own ASSERT_NE before they use the cell.
    template <class T>
    T* Make(const char* inTemplate)
    {
        const engine::Template* entry = engine::Templates::Find(inTemplate);
        EXPECT_NE(entry, nullptr) << inTemplate;
        engine::SceneObject* object = entry ? engine::Instantiate(*entry) : nullptr;
        return object ? object->GetComponent<T>() : nullptr;
    }

    // Members are built in this order and destroyed in reverse, so the harness exists for the
    // whole life of the game object.
    engine::Harness harness;
    GameClass game;
};
}  // namespace

// The mask has one bit per colour index, eight spot colours to each of four base colours. In every
// byte the low four bits are the common half and the high four the rare half, so each half has 16
// pairs.
TEST_F(CollectionCells, PatternRowShowsItsHalfsCompletionRewardsAndRedDot)
{
    struct Case
    {
        const char* name;
        uint32_t mask;
        bool rare;
        bool justCompleted;
        const char* completion;
        bool tick, goTo, redDot;
        bool dragonIcon;  // the entry found (patternRare02) gives dragon points
    };
    // In 0x0F0F0F0F each of the four bytes gives four common bits, hence 16/16. In 0xF000000F the
    // rare half sees only bits 28 to 31, hence 4/16, because bits 0 to 3 are common. The last row
    // shows that a half just completed keeps the go-to image and the red dot, and has no tick yet.
    const Case cases[] = {
        {"four common pairs of base 0", 0x0000000Fu, false, false, "4/16", false, true, false, false},
        {"the whole common half", 0x0F0F0F0Fu, false, false, "16/16", true, false, false, false},
        // The rare bits do not count for the common half, nor the common bits for the rare one.
        {"common half of a rare-only mask", 0xF0000000u, false, false, "0/16", false, true, false, false},
        {"rare half of pattern 2", 0xF000000Fu, true, false, "4/16", false, true, false, true},
        {"just completed rare half", 0xF0F0F0F0u, true, true, "16/16", false, true, true, true},
    };
    auto* cell = Make<ListItemCollectionPatternClass>("ListItemCollectionPattern");
    ASSERT_NE(cell, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One cell serves all the cases, so Data must also undo what the previous record showed.
        // The tick of the second case has to be gone in the third.
        cell->Data(std::make_shared<ListItemDataPatternClass>(2, c.mask, c.rare, c.justCompleted));
        EXPECT_EQ(cell->_views._completionLabel->text(), c.completion);
        // The koi row's rarity text ends in a space, unlike the dragon row's, which is checked
        // further down as "rare".
        EXPECT_EQ(cell->_views._rarityLabel->text(), c.rare ? "rare " : "common ");
        EXPECT_EQ(Active(cell->_views._completionTick), c.tick);
        EXPECT_EQ(Active(cell->_views._goToImage), c.goTo);
        EXPECT_EQ(Active(cell->_views._redDot), c.redDot);
        EXPECT_EQ(cell->_views._rewardsPanel->_rewardDragon->gameObject()->activeSelf(), c.dragonIcon);
        // The koi shows the half's colours.
        EXPECT_TRUE(cell->_uiKoi->Initialised());
    }
}

// The look-up tries the pattern's own key, then the default of its half, then patternDefault.
// Dragon rows skip the first step and use dragon keys for the second.
TEST(CollectionRewards, FallBackToTheHalfsDefaultThenToPatternDefault)
{
    const JSONNode pond = JSONNode::parse(kRewards);
    // This must stay a reference. The test compares addresses of entries, and a copy of the table
    // would have entries at other addresses.
    const JSONNode& rewards = pond["rewards"];
    struct Case
    {
        int32_t pattern;
        bool rare, dragon;
        const char* expected;  // the key of the entry found
    };
    // Pattern 2 as a common dragon row shows that the two families stay apart: with no
    // dragonCommonDefault it goes straight to patternDefault and does not borrow
    // patternCommonDefault.
    const Case cases[] = {
        {2, true, false, "patternRare02"},
        {3, true, false, "patternDefault"},  // no rare default: the last fallback
        {3, false, false, "patternCommonDefault"},
        {2, true, true, "dragonRareDefault"},  // a dragon row never takes the koi's own entry
        {2, false, true, "patternDefault"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(PatternCellViews::RewardsFor(&rewards, c.pattern, c.rare, c.dragon), &rewards[c.expected]);
    }
    // A missing table is a valid input and gives no entry.
    EXPECT_EQ(PatternCellViews::RewardsFor(nullptr, 2, true, false), nullptr);
}

// The grid is four cells wide. The row (cell / 4) is the base colour and the column (cell % 4) the
// spot colour, with 4 added for the rare half, so the index is row * 8 + column + (rare ? 4 : 0).
TEST(CollectionGrid, CellsMapToBaseRowsAndSpotColumnsOfTheirHalf)
{
    struct Case
    {
        int32_t cell;
        bool rare;
        int32_t colour;
    };
    // Cell 5 is row 1, column 1: 8 + 1 = 9 when common and 13 when rare. Cell 15 in the rare half
    // is 3 * 8 + 3 + 4 = 31, the highest index there is.
    const Case cases[] = {{0, false, 0}, {5, false, 9}, {5, true, 13}, {3, false, 3}, {4, false, 8}, {15, true, 31}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(CollectionColours::GridColourIndex(c.cell, c.rare), c.colour);
    }
}

TEST_F(CollectionCells, ColourCellShowsItsPairAndTheCloneOnlyOnceCollected)
{
    auto* cell = Make<ListItemCollectionColourClass>("ListItemCollectionColour");
    ASSERT_NE(cell, nullptr);
    // Colour 13 is 1 * 8 + 5, so base colour 1 and spot colour 5. A spot index of 4 or more
    // belongs to the rare half, which is why the rare clone price is expected below.
    cell->Data(std::make_shared<ListItemDataColourClass>(3, 13, true));
    EXPECT_EQ(cell->_nameLabel->text(), FishNamesClass::Name(3, 1, 5));
    EXPECT_EQ(cell->_baseColourIndicator->color, GeneticsClass::BASE_COLOURS[1]);
    EXPECT_EQ(cell->_spotColourIndicator->color, GeneticsClass::SPOT_COLOURS[5]);
    EXPECT_TRUE(cell->CloneButton()->gameObject()->activeSelf());
    EXPECT_TRUE(Active(cell->_completionTick));
    EXPECT_EQ(cell->_clonePrice->text(), std::to_string(GameShopClass::ClonePrice(true)));
    EXPECT_EQ(cell->_cloneLabel->text(), "Clone");

    // Only 13 is passed as not collected. 32 and -1 are passed as collected, so it is the range
    // check on 0 to 31 that must hide the clone button for them.
    for (int32_t colour : {13, 32, -1})
    {
        SCOPED_TRACE(colour);
        // Not collected, or outside the colour tables: a silhouette and no clone.
        cell->Data(std::make_shared<ListItemDataColourClass>(3, colour, colour != 13));
        EXPECT_FALSE(cell->CloneButton()->gameObject()->activeSelf());
        EXPECT_FALSE(Active(cell->_completionTick));
        EXPECT_FALSE(Active(cell->_koiGlow));
    }
}

TEST_F(CollectionCells, DragonCellsDrawTheirDragonOrASilhouette)
{
    auto* page = Make<ListItemDragonColourClass>("ListItemDragonColour");
    ASSERT_NE(page, nullptr);
    // The reference is held across several Data calls, so the checks follow one dragon object
    // being redrawn and not a new one for each record.
    DragonImageClass& dragon = *page->_dragonUI;
    // Colour 14 is 1 * 8 + 6: base colour 1, spot colour 6.
    page->Data(std::make_shared<ListItemDataColourClass>(4, 14, true));
    EXPECT_EQ(dragon.Base()->color, GeneticsClass::BASE_COLOURS[1]);
    EXPECT_EQ(dragon.Pattern()->color, GeneticsClass::SPOT_COLOURS[6]);
    EXPECT_TRUE(dragon.Pattern()->enabled());
    EXPECT_EQ(page->_nameLabel->text(), FishNamesClass::Name(4, 1, 6) + " ");

    page->Data(std::make_shared<ListItemDataColourClass>(4, 14, false));
    // The silhouette is made by tinting the base image and switching the pattern image off, so
    // both have to be restored when a collected record follows.
    EXPECT_EQ(dragon.Base()->color, DragonImageClass::SILHOUETTE_COLOUR);
    EXPECT_FALSE(dragon.Pattern()->enabled());
    // Collected again: the skin comes back.
    page->Data(std::make_shared<ListItemDataColourClass>(4, 14, true));
    EXPECT_TRUE(dragon.Pattern()->enabled());

    auto* row = Make<ListItemDragonPatternClass>("ListItemDragonPattern");
    ASSERT_NE(row, nullptr);
    // Only bit 31 is set, which is base 3, spot 7 (3 * 8 + 7). The row counts it as 1/16 and takes
    // its dragon's colours from that same pair.
    row->Data(std::make_shared<ListItemDataPatternClass>(4, 0x80000000u, true, false));
    EXPECT_EQ(row->_views._rarityLabel->text(), "rare");
    EXPECT_EQ(row->_views._completionLabel->text(), "1/16");
    EXPECT_EQ(row->_dragonUI->Base()->color, GeneticsClass::BASE_COLOURS[3]);
    EXPECT_EQ(row->_dragonUI->Pattern()->color, GeneticsClass::SPOT_COLOURS[7]);
}

TEST_F(CollectionCells, AchievementsGrowOneCellPerIndexAndShowARedDotOnce)
{
    // The third entry names a reward that kRewards does not have, and it must still get its cell.
    game.SetGameServicesData(JSONNode::parse(R"({"achievements":[
        {"displayName":"First Date","description":"Mate.","displayIcon":"a0","rewards":"achievementSmall"},
        {"displayName":"Second","description":"Two.","displayIcon":"a1","rewards":"achievementSmall"},
        {"displayName":"Third","description":"Three.","displayIcon":"a2","rewards":"none"}]})"));
    // Bit n stands for the entry at index n, so 0b010 unlocks only the second one. This is done
    // before the list is filled, as the cells take their tick and dot from it.
    game.GameData()->AddNewlyUnlockedAchievements(0b010, false);
    engine::SceneObject* listObject = engine::SceneObject::CreateUI("List");
    auto* list = listObject->AddComponent<ListCollectionAchievementsClass>();
    list->Initialise();

    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(list->AddAchievementByDisplayIndex(i)) << i;
    // An index past the last entry is refused and adds no cell, so the count stays at 3.
    EXPECT_FALSE(list->AddAchievementByDisplayIndex(3));
    ASSERT_EQ(list->Count(), 3);
    // The cast is unchecked and relies on this list holding only achievement cells.
    const auto cell = [&](int i) { return static_cast<ListItemAchievementsClass*>(list->GetItem(i)); };
    EXPECT_EQ(cell(0)->_nameText->text(), "First Date");
    EXPECT_FALSE(cell(0)->_tickImage->enabled());
    EXPECT_TRUE(cell(1)->_tickImage->enabled());
    EXPECT_TRUE(cell(1)->_redDotImage->gameObject()->activeSelf());
    EXPECT_FALSE(cell(0)->_redDotImage->gameObject()->activeSelf());
    // achievementSmall gives pearls, so the name in the services data has been resolved through
    // the pond's rewards table.
    EXPECT_TRUE(cell(0)->_rewardsPanel->_rewardPearl->gameObject()->activeSelf());

    // Disabled, the dot goes; the same record shown again brings no dot back.
    listObject->SetActive(false);
    listObject->SetActive(true);
    EXPECT_FALSE(cell(1)->_redDotImage->gameObject()->activeSelf());
    // Showing the record again must not revive the dot, since the record itself still comes from
    // an achievement in the recently unlocked set.
    list->ShowItem(1, false);
    EXPECT_FALSE(cell(1)->_redDotImage->gameObject()->activeSelf());

    // A second showing refills the same cells.
    game.GameData()->ResetAchievementsRecentlyUnlocked();
    // With that set now cleared, the same indices are added again. They must reuse the three
    // cells, otherwise the count would reach 6.
    for (int32_t i = 0; i < 3; ++i)
        list->AddAchievementByDisplayIndex(i);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_FALSE(cell(1)->_redDotImage->gameObject()->activeSelf());
}

TEST(AchievementMask, EntriesPastThe32BitsAreNeverEarnedNorMarked)
{
    engine::Harness harness;
    GameClass game;
    JSONNode services = JSONNode::parse(R"({"achievements":[]})");
    // Two entries more than a 32-bit mask can hold, so indices 32 and 33 have no bit of their own.
    for (int i = 0; i < 34; ++i)
        services["achievements"].push_back({{"displayName", "A" + std::to_string(i)}});
    game.SetGameServicesData(services);
    // All bits of -1 are set, so any index wrongly wrapped into the mask would read as earned.
    game.GameData()->AddNewlyUnlockedAchievements(-1, false);
    // The list is a plain local object here, on no scene object, because only the records it makes
    // are examined.
    ListCollectionAchievementsClass list;
    list.AddAchievementByDisplayIndex(0);
    // Index 31 uses the top bit, which is the sign bit of a signed mask, and must still count as
    // earned.
    EXPECT_EQ(list.GetNewData(31)->Progress, 1.0f);
    EXPECT_TRUE(list.GetNewData(31)->JustUnlocked);
    // Bit 32 would be bit 0 taken modulo 32.
    EXPECT_EQ(list.GetNewData(32)->Progress, 0.0f);
    EXPECT_FALSE(list.GetNewData(33)->JustUnlocked);
}
