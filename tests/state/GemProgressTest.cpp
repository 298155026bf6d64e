/*
 * Checks how a koi's gem progress is read from text, joined to its level's recipe and written
 * back. The text holds the changing part, namely the portal state, the chosen ingredients and
 * their counts, while the recipe supplies rows, ids and required amounts. Eating prey raises a
 * count, crafting a row spends counts and feeds a later row, and the last row makes the portal.
 * Because each step is compared with the written text, a change in the order of the pairs shows up
 * at once.
 */
#include "StateFixture.h"
#include "state/GemDataClass.h"
#include "state/GemProgressDataClass.h"
#include "state/GeneticsClass.h"

#include <type_traits>
#include <utility>

namespace
{
class GemProgressTest : public StateTest
{
};

// The first pair is the level and the portal state: 0 is not crafted, 1 crafted, 2 opened. Each
// later pair is the chosen option and the count for one ingredient, row by row, so "2-0^1-4^0-3"
// is level 2 with 4 of option 1 and 3 of option 0.
TEST_F(GemProgressTest, TextRoundTrips)
{
    const char* texts[] = {
        "1-0^0-0^0-0^0-0^0-0^0-0", "1-0^0-4^0-0^0-3^0-1^0-0", "2-0^1-4^0-3", "3-2", "3-1^0-1", "2-0^1-7"};
    for (const char* text : texts)
    {
        GemProgressDataClass gems(text);
        EXPECT_TRUE(gems.Ready()) << text;
        EXPECT_EQ(gems.ToString(), text);
    }

    GemProgressDataClass opened("3-2");
    EXPECT_EQ(opened.PortalLevel(), 3);
    EXPECT_TRUE(opened.PortalCrafted());
    EXPECT_TRUE(opened.PortalOpened());
    // The text carries no ingredient pairs, and asking for row 0 then gives id 0 instead of
    // throwing.
    EXPECT_EQ(opened.ItemIDForRow(0, true), 0);

    // A pair beyond the last ingredient is ignored and not written back.
    EXPECT_EQ(GemProgressDataClass("3-0^0-1^0-9").ToString(), "3-0^0-1");
}

TEST_F(GemProgressTest, PendingTextBeforeTheGemsDataArrives)
{
    // This root has been given no gems data, so the progress cannot be checked against a recipe.
    // It keeps the text unchanged and reports that it is not ready.
    GameClass bare;
    GemProgressDataClass gems("2-0^1-4^0-3");
    EXPECT_FALSE(gems.Ready());
    EXPECT_EQ(gems.ToString(), "2-0^1-4^0-3");
    EXPECT_THROW(gems.LoadData(), RecordParseError);
    EXPECT_EQ(GemProgressDataClass().ToString(), GemProgressDataClass::EMPTY_PROGRESS_TEXT);
    EXPECT_THROW(GemProgressDataClass().InitialiseFromLevel(1), RecordParseError);
}

// A koi's progress refers to its level's recipe inside the game's gem data, and keeps it alive when the
// game takes new gem data.
TEST_F(GemProgressTest, KoiShareTheirLevelsRecipe)
{
    GemProgressDataClass a("2-0^1-4^0-3");
    GemProgressDataClass b;
    b.InitialiseFromLevel(2);
    const JSONNode* recipe = RecordText::Child(game->GemsData(), "2");
    ASSERT_NE(recipe, nullptr);
    // The addresses are compared, not the contents: both records must point into the one recipe
    // held by the game.
    EXPECT_EQ(a.LevelRecipe(), recipe);
    EXPECT_EQ(b.LevelRecipe(), recipe);

    game->SetGemsData(state_fixture::GemsData());
    EXPECT_NE(RecordText::Child(game->GemsData(), "2"), a.LevelRecipe());  // a is still on the old one
    // Reading through the old recipe after the swap shows that it still exists, since the game
    // itself no longer holds it.
    EXPECT_EQ(a.ItemCountForRow(0, true), b.ItemCountForRow(0, true));
    EXPECT_EQ(a.ToString(), "2-0^1-4^0-3");
}

// Read-only views hand out read-only records.
static_assert(std::is_const_v<std::remove_pointer_t<decltype(std::declval<const GeneticsClass&>().Gems())>>);
// The other overload has to stay writable, because changes to the gems go through a non-const koi.
static_assert(!std::is_const_v<std::remove_pointer_t<decltype(std::declval<GeneticsClass&>().Gems())>>);

TEST_F(GemProgressTest, MalformedTextsThrow)
{
    // In order: a level that is no number, no portal state, a level without a recipe, a choice
    // that is no number, a pair without a count, a choice the ingredient does not offer, and a
    // negative choice. The exception type is left open.
    const char* texts[] = {"x-0", "1", "7-0", "1-0^a-0", "1-0^0", "1-0^1-0", "1-0^-1-0"};
    for (const char* text : texts)
        EXPECT_ANY_THROW(GemProgressDataClass{text}) << text;
}

TEST_F(GemProgressTest, ColoursFromTheRecipe)
{
    GemProgressDataClass level1("1-0^0-0^0-0^0-0^0-0^0-0");
    // Circle from prey 3 is blue; the triangle takes the orange of its second prey.
    EXPECT_EQ(level1.ResultDataForRow(0)->id, GemDataClass::SYMBOL_CIRCLE | GemDataClass::COLOUR_BLUE);
    EXPECT_EQ(level1.ResultDataForRow(1)->id, GemDataClass::SYMBOL_TRIANGLE | GemDataClass::COLOUR_ORANGE);
    EXPECT_EQ(level1.ItemIDForRow(2, true), 52);
    EXPECT_EQ(level1.ItemIDForRow(2, false), 97);
    // The last row makes the portal, so its result has a type of its own and its ingredients are
    // gems from the earlier rows.
    EXPECT_EQ(level1.ResultDataForRow(2)->type, GemItemType::portal);
    EXPECT_EQ(level1.PreyIdList(), (std::vector<int32_t>{3, 2, 7}));
    EXPECT_EQ(level1.ItemTypeForRow(2, true), GemItemType::gem);
    EXPECT_EQ(level1.ItemCountForRow(2, true), 2);
    EXPECT_TRUE(level1.RowHasSecond(1));
    EXPECT_FALSE(level1.RowHasSecond(0));
    // A missing second ingredient in a valid row gives 0, while a row number outside the recipe
    // throws.
    EXPECT_EQ(level1.ItemIDForRow(0, false), 0);
    EXPECT_THROW(level1.ItemIDForRow(3, true), RecordIndexError);
    EXPECT_THROW(level1.ItemIDForRow(-1, true), RecordIndexError);

    // The second choice of level 2's prey is 6 (purple).
    GemProgressDataClass level2("2-0^1-0^0-0");
    EXPECT_EQ(level2.ItemIDForRow(0, true), 6);
    EXPECT_EQ(level2.ResultDataForRow(0)->id, GemDataClass::SYMBOL_SQUARE | GemDataClass::COLOUR_PURPLE);
    // Row 1 uses the gem made by row 0, so the choice stored for row 0 also changes the id that
    // row 1 asks for.
    EXPECT_EQ(level2.ItemIDForRow(1, true), GemDataClass::SYMBOL_SQUARE | GemDataClass::COLOUR_PURPLE);
}

TEST_F(GemProgressTest, CraftingThroughAWholeLevel)
{
    GemProgressDataClass gems("1-0^0-0^0-0^0-0^0-0^0-0");
    int preyEatenEvents = 0;
    gems.PREY_EATEN.Add([&](void*) { ++preyEatenEvents; });
    bool first = false;
    int32_t row = 0;
    int32_t accumulated = 0;

    EXPECT_EQ(gems.CountGemsRequiredForPortal(GemDataClass::SYMBOL_CIRCLE), 2);
    // Prey are counted through the gems they make: the portal needs 2 circles and each takes 2 of
    // prey 3, so 4 remain.
    EXPECT_EQ(gems.CountPreysRemaining(3), 4);
    EXPECT_EQ(gems.CountPreysRemaining(2), 1);
    EXPECT_EQ(gems.CountPreysRemaining(5), 0);

    gems.OnPreyEaten(5, first, row, accumulated);  // no recipe uses prey 5
    EXPECT_EQ(accumulated, -1);
    EXPECT_EQ(row, -1);

    for (int i = 1; i <= 2; ++i)
    {
        gems.OnPreyEaten(3, first, row, accumulated);
        EXPECT_EQ(accumulated, i);
        // The flag tells whether the prey is the first ingredient of its row; prey 7 below is the
        // second and gives false.
        EXPECT_TRUE(first);
        EXPECT_EQ(row, 0);
    }
    EXPECT_FALSE(gems.CanCraftRow(1));
    gems.CraftGem(1);  // short counts change nothing
    EXPECT_EQ(gems.ToString(), "1-0^0-2^0-0^0-0^0-0^0-0");
    EXPECT_TRUE(gems.CanCraftRow(0));
    int32_t item = 0;
    gems.FindCraftedGemTargetPoint(0, item, row);
    // The circle made by row 0 goes to the first place (item 0) of row 2, the portal row.
    EXPECT_EQ(item, 0);
    EXPECT_EQ(row, 2);
    gems.CraftGem(0);
    // Crafting spends the 2 prey in the first pair and adds 1 to the fourth, which is the first
    // ingredient of row 2.
    EXPECT_EQ(gems.ToString(), "1-0^0-0^0-0^0-0^0-1^0-0");
    EXPECT_EQ(gems.CountPreysRemaining(3), 2);

    gems.OnPreyEaten(3, first, row, accumulated);
    gems.OnPreyEaten(3, first, row, accumulated);
    gems.CraftGem(0);
    EXPECT_TRUE(gems.IsRowCompleted(0));
    EXPECT_EQ(gems.CountPreysRemaining(3), 0);
    // Prey that only a completed row uses counts for nothing.
    gems.OnPreyEaten(3, first, row, accumulated);
    EXPECT_EQ(accumulated, -1);
    EXPECT_EQ(row, -1);

    gems.OnPreyEaten(2, first, row, accumulated);
    EXPECT_TRUE(first);
    EXPECT_EQ(row, 1);
    gems.OnPreyEaten(7, first, row, accumulated);
    EXPECT_FALSE(first);
    EXPECT_EQ(accumulated, 1);
    gems.CraftGem(1);
    EXPECT_EQ(gems.ToString(), "1-0^0-0^0-0^0-0^0-2^0-1");
    // Having all ingredients makes the portal row craftable, but it counts as completed only after
    // it has been crafted.
    EXPECT_FALSE(gems.IsRowCompleted(2));
    EXPECT_TRUE(gems.CanCraftRow(2));
    gems.CraftGem(2);
    EXPECT_TRUE(gems.PortalCrafted());
    EXPECT_TRUE(gems.IsRowCompleted(2));
    // Crafting the portal sets the state to 1 and clears every count, but keeps the pairs in the
    // text.
    EXPECT_EQ(gems.ToString(), "1-1^0-0^0-0^0-0^0-0^0-0");
    // Only prey that counted raise the event: four of prey 3, one of prey 2 and one of prey 7. The
    // calls that returned -1 add nothing.
    EXPECT_EQ(preyEatenEvents, 6);

    // Once the portal is crafted prey no longer count.
    gems.OnPreyEaten(2, first, row, accumulated);
    EXPECT_EQ(accumulated, -1);
    EXPECT_EQ(gems.CountPreysRemaining(2), 0);
    gems.SetPortalOpened();
    EXPECT_EQ(gems.ToString(), "1-2^0-0^0-0^0-0^0-0^0-0");
}

TEST_F(GemProgressTest, BonusGemsAndFreshLevels)
{
    GemProgressDataClass gems("1-0^0-0^0-0^0-0^0-0^0-0");
    gems.AwardBonusGem(GemDataClass::SYMBOL_TRIANGLE | GemDataClass::COLOUR_RED);
    gems.AwardBonusGem(GemDataClass::SYMBOL_DOUBLE_SQUARE);  // no row uses it
    // The red triangle counts although this recipe's own triangle is orange, so the match goes by
    // symbol and not by colour.
    EXPECT_EQ(gems.ToString(), "1-0^0-0^0-0^0-0^0-0^0-1");

    GemProgressDataClass crafted("1-1^0-5^0-2");
    bool first = true;
    int32_t row = 0;
    int32_t accumulated = 0;
    crafted.OnPreyEaten(3, first, row, accumulated);
    EXPECT_EQ(accumulated, -1);
    EXPECT_EQ(crafted.ToString(), "1-1^0-5^0-2");

    GemProgressDataClass fresh;
    fresh.InitialiseFromLevel(2);
    EXPECT_TRUE(fresh.Ready());
    EXPECT_EQ(fresh.PortalLevel(), 2);
    // A new level starts with option 0 and count 0 for each ingredient, which is why the first id
    // below is 1 and not the 6 of option 1.
    EXPECT_EQ(fresh.ToString(), "2-0^0-0^0-0");
    EXPECT_EQ(fresh.ItemIDForRow(0, true), 1);
    EXPECT_THROW(fresh.InitialiseFromLevel(4), RecordParseError);
}

TEST_F(GemProgressTest, RecipeCycleStopsWithAParseError)
{
    // The level 9 recipe leads back to itself. Counting gems and checking completion both follow
    // rows into other rows, so they have to give up with an error instead of recursing without
    // end.
    GemProgressDataClass cyclic("9-0^0-0^0-0");
    EXPECT_THROW(cyclic.CountGemsHaveForPortal(6), RecordParseError);
    EXPECT_THROW(cyclic.CountGemsRequiredForPortal(5), RecordParseError);
    EXPECT_THROW(cyclic.IsRowCompleted(0), RecordParseError);
}

TEST_F(GemProgressTest, GemIdHelpers)
{
    EXPECT_EQ(GemDataClass::GemColourFromPreyID(1), GemDataClass::COLOUR_RED);
    // Ids without a match give 0 or an empty string here, so callers have to test the result.
    EXPECT_EQ(GemDataClass::GemColourFromPreyID(5), 0);
    EXPECT_EQ(GemDataClass::GemColourFromPreyID(99), 0);
    EXPECT_EQ(GemDataClass::GemSymbolTextureNameFromID(52), "symbol2");
    EXPECT_EQ(GemDataClass::GemSymbolTextureNameFromID(10), "symbol44");
    EXPECT_EQ(GemDataClass::GemSymbolTextureNameFromID(11), "");
    EXPECT_EQ(GemDataClass::GemColourTextureNameFromID(52), "gemBase1");
    EXPECT_EQ(GemDataClass::GemColourTextureNameFromID(4), "");
    EXPECT_EQ(GemDataClass::GemColourIndexFromID(97), 6);
}
}  // namespace
