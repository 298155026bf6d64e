// The egg and collection screens' rules on their own: the egg counter, what stops a hatch, the pattern
// list's rows and its outward fill, and which koi count as already owned for a clone.

#include "popups/lists/ListItemDataCollectionClass.h"
#include "screens/ScreenCollectionColoursClass.h"
#include "screens/ScreenEggDetailsClass.h"
#include "screens/ScreenEggsClass.h"
#include "screens/ScreenPatternListBaseClass.h"
#include "state/GeneticsClass.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A plain count goes in front of a fixed "/8", so zero eggs still print as "0/8" instead of an
// empty text.
TEST(EggRules, CounterReadsTheEggsOverEightSlots)
{
    for (const auto& [eggs, text] : std::vector<std::pair<size_t, std::string>>{{0, "0/8"}, {7, "7/8"}, {8, "8/8"}})
        EXPECT_EQ(ScreenEggsClass::CounterText(eggs), text);
}

// The four cases are the whole truth table of two flags. The last one decides the order: with both
// flags true the answer is PartnerWooing, so a blocker that looked at the egg first would fail
// only there.
TEST(EggRules, AWooingPartnerStopsAHatchBeforeAnEggInThePond)
{
    using B = ScreenEggDetailsClass::HatchBlock;
    struct Case
    {
        bool wooing, egg;
        B block;
    };
    const Case cases[] = {{false, false, B::None},
                          {true, false, B::PartnerWooing},
                          {false, true, B::EggInPond},
                          {true, true, B::PartnerWooing}};
    for (const Case& c : cases)
        EXPECT_EQ(ScreenEggDetailsClass::HatchBlocker(c.wooing, c.egg), c.block) << c.wooing << c.egg;
}

TEST(PatternListRules, FillStartsAtTheTopRowAndGrowsOutward)
{
    using Order = std::vector<int32_t>;
    struct Case
    {
        const char* name;
        int32_t top, rows, downward;
        Order order;
    };
    // The downward count includes the top row itself. For top 12 of 22 rows with 7 downward, rows
    // 12 to 18 come first, then one above and one below in turn: 11, 19, 10, 20, 9, 21. After 8
    // nothing is left below, so 7 down to 0 follow in one run. Each valid row comes up exactly
    // once.
    const Case cases[] = {
        {"from the first row", 0, 4, 7, {0, 1, 2, 3}},
        {"seven down from row 12, then alternating", 12, 22, 7, {12, 13, 14, 15, 16, 17, 18, 11, 19, 10, 20,
                                                                 9,  21, 8,  7,  6,  5,  4,  3,  2,  1,  0}},
        {"the dragons' four down", 2, 8, 4, {2, 3, 4, 5, 1, 6, 0, 7}},
        {"rows run out below", 3, 5, 7, {3, 4, 2, 1, 0}},
        // A remembered top row outside the rows is taken as the nearest one.
        {"top row past the end", 9, 3, 7, {2, 1, 0}},
        {"top row above the start", -4, 3, 7, {0, 1, 2}},
        {"no rows", 5, 0, 7, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenPatternListBaseClass::FillOrder(c.top, c.rows, c.downward), c.order);
    }
}

TEST(PatternListRules, EachCollectedPatternGivesACommonAndARareRowWithTheWholeMask)
{
    // The index is the pattern, and in each byte the low four bits are common pairs and the high
    // four rare ones. 0x10000000 therefore holds one rare pair, and 0x0F0F0F0F only common pairs.
    // Patterns 0 and 2 have no bits and must give no rows.
    const GameDataClass::Collection_t masks = {0, 0x10000000u, 0, 0x0F0F0F0Fu};
    // The completed halves are numbered pattern * 2, plus 1 for the rare half: 3 is 1 * 2 + 1 and
    // 6 is 3 * 2 + 0. The numbers decide only the "!" mark, not which rows exist.
    const auto rows = ScreenPatternListBaseClass::GetCollectedPatternsData(&masks, {3, 6});
    std::vector<std::string> seen;
    // Folding each row into one text lets a single comparison check order, half, completion mark
    // and mask together.
    for (const auto& row : rows)
        seen.push_back(std::to_string(row->Index) + (row->Rare ? "r" : "c") + (row->JustCompleted ? "!" : "") + ":" +
                       std::to_string(row->PatternMask));
    // Pattern 1 has only a rare pair, and still gives both rows; 3 is pattern 1's rare half, 6 pattern 3's
    // common one.
    EXPECT_EQ(seen, (std::vector<std::string>{"1c:268435456", "1r!:268435456", "3c!:252645135", "3r:252645135"}));
    // A null collection means no rows, so the list can be asked for before there is a collection.
    EXPECT_TRUE(ScreenPatternListBaseClass::GetCollectedPatternsData(nullptr, {}).empty());
}

TEST(CloneRules, OnlyANotAscendedKoiOfThePatternAndBothColoursCountsAsOwned)
{
    const auto koi = [](int pattern, int base, int spot, bool ascended)
    {
        // The second to fourth fields are pattern, base and spot, and the last is the ascended
        // flag. The rest is the same for every koi, so a case can differ only in those four.
        auto genetics = GeneticsClass::MakeFromString(
            "1~" + std::to_string(pattern) + "~" + std::to_string(base) + "~" + std::to_string(spot) +
            "~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~0~1-0^0-0^0-0^0-0~" + (ascended ? "1" : "0"));
        // This must be an EXPECT: an ASSERT returns without a value and would not compile in a
        // lambda that returns the koi.
        EXPECT_NE(genetics, nullptr);
        return genetics;
    };
    struct Case
    {
        const char* name;
        GameDataClass::FishList_t fish;
        bool owned;
    };
    // The koi looked for is pattern 3, base 1, spot 5, and each single-koi miss differs from it in
    // one point. In the pair the ascended koi stands first, so the search has to pass over it and
    // go on instead of stopping there.
    const Case cases[] = {
        {"the same koi", {koi(3, 1, 5, false)}, true},
        {"the same koi, ascended", {koi(3, 1, 5, true)}, false},
        {"another pattern", {koi(2, 1, 5, false)}, false},
        {"another base colour", {koi(3, 0, 5, false)}, false},
        {"another spot colour", {koi(3, 1, 4, false)}, false},
        {"an ascended one and a living one", {koi(3, 1, 5, true), koi(3, 1, 5, false)}, true},
        {"no koi", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenCollectionColoursClass::HaveKoiLike(&c.fish, 3, 1, 5), c.owned) << c.name;
}
