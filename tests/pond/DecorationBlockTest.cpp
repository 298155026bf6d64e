// The 3 x 3 block of cells around a swimming koi: shifts, rebuilds, filling one place a frame nearest
// first, and the decoration lists and pools that stay in step with the places throughout.

#include "FloorFixture.h"
#include "pond/DecorationClass.h"
#include "pond/DecorationPondSymbolClass.h"
#include "pond/FlowerTreasureClass.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <tuple>
#include <vector>

using floor_test::Floor;
using M = DecoratorManagerClass;

namespace
{

float Reach(const DecoratorPlacementClass& inPlace, lib::utils::Vec2 inFish)
{
    return std::max(std::fabs(inPlace.x - inFish.x), std::fabs(inPlace.y - inFish.y));
}

bool InsideRadius(const DecoratorPlacementClass& inPlace, int32_t inRadius)
{
    const float r = float(inRadius);
    return inPlace.x * inPlace.x + inPlace.y * inPlace.y < r * r;
}

using PlaceKey = std::tuple<const DecoratorPlacementClass*, float, float>;

std::set<PlaceKey> FilledPlaces(const M& inManager)
{
    std::set<PlaceKey> filled;
    for (int i = 0; i < 9; ++i)
        for (const DecoratorPlacementClass& place : inManager.Grid(i)->Placements)
            if (place.decoration)
                filled.insert({&place, place.x, place.y});
    return filled;
}

// The block covers the cells around (inX, inY), each laid out exactly as a fresh cell would be, and every
// list and pool agrees with the places.
void ExpectConsistentBlock(const M& inManager, int32_t inX, int32_t inY)
{
    SCOPED_TRACE(testing::Message() << "block around " << inX << "," << inY);
    std::vector<const DecorationClass*> shown;
    int byKind[M::Count] = {};
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(testing::Message() << "grid " << i);
        const DecoratorGridClass* grid = inManager.Grid(i);
        ASSERT_EQ(grid->GridX(), inX - 1 + i % 3);
        ASSERT_EQ(grid->GridY(), inY - 1 + i / 3);
        DecoratorGridClass fresh;
        fresh.Initialise(grid->GridX(), grid->GridY());
        int empty = 0;
        for (std::size_t p = 0; p < 10; ++p)
        {
            const DecoratorPlacementClass& place = grid->Placements[p];
            EXPECT_EQ(place.asset, fresh.Placements[p].asset);
            EXPECT_EQ(place.x, fresh.Placements[p].x);
            EXPECT_EQ(place.y, fresh.Placements[p].y);
            if (!place.decoration)
            {
                ++empty;
                continue;
            }
            shown.push_back(place.decoration);
            ++byKind[place.asset];
            EXPECT_EQ(place.decoration->x(), place.x);
            EXPECT_EQ(place.decoration->y(), place.y);
        }
        EXPECT_LE(empty, grid->NullDecorationCount());
    }

    auto sameSet = [](std::vector<const DecorationClass*> a, std::vector<const DecorationClass*> b)
    {
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        return a == b;
    };
    auto listed = [](const M::Decorations& inList)
    {
        std::vector<const DecorationClass*> out;
        for (const auto& d : inList)
            out.push_back(d.get());
        return out;
    };
    EXPECT_TRUE(sameSet(listed(inManager.DecorationList()), shown)) << "every shown decoration listed once";
    EXPECT_EQ(int(inManager.HidingPlants().size()), byKind[M::HidingPlant]);
    EXPECT_EQ(int(inManager.StingingPlants().size()), byKind[M::StingingPlant]);
    EXPECT_EQ(int(inManager.FlowerTreasureList().size()), byKind[M::FlowerTreasure]);
    EXPECT_EQ(int(inManager.RockList().size()),
              byKind[M::Rock1] + byKind[M::Rock2] + byKind[M::Rock3] + byKind[M::Rock4] + byKind[M::Rock5]);
    for (int kind = 0; kind < M::Count; ++kind)
    {
        const auto* pool = inManager.DecorationPool(kind);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->ActiveCount(), byKind[kind]) << "kind " << kind;
        EXPECT_EQ(pool->Count(), std::max(10, pool->Count()));
    }
}

class Block : public ::testing::Test
{
protected:
    Block()
    {
        f.pond.fid = 3;
        f.manager.InitialisePools();
    }

    // One pond frame with the koi at (x, y); checks the fill of that frame (none when a symbol shows).
    void Frame(float inX, float inY, bool inFills = true)
    {
        const lib::utils::Vec2 fish(inX, inY);
        const std::set<PlaceKey> before = FilledPlaces(f.manager);
        f.manager.PondUpdate(0.02f, 0, fish);
        const std::set<PlaceKey> after = FilledPlaces(f.manager);
        std::vector<PlaceKey> added;
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
        const int32_t radius = f.pond.WorldMoveLimit();

        // The nearest empty place inside the radius, if any was left, is the one filled.
        float nearestEmpty = std::numeric_limits<float>::max();
        for (int i = 0; i < 9; ++i)
            for (const DecoratorPlacementClass& place : f.manager.Grid(i)->Placements)
                if (!place.decoration && InsideRadius(place, radius))
                    nearestEmpty = std::min(nearestEmpty, Reach(place, fish));
        ASSERT_LE(added.size(), inFills ? 1u : 0u);
        if (!inFills)
            return;
        if (added.empty())
        {
            EXPECT_EQ(nearestEmpty, std::numeric_limits<float>::max()) << "an empty place was left unfilled";
        }
        else
        {
            const DecoratorPlacementClass& filled = *std::get<0>(added[0]);
            EXPECT_TRUE(InsideRadius(filled, radius));
            EXPECT_LE(Reach(filled, fish), nearestEmpty);
        }
        ++frames;
    }

    int EmptyPlacesOf(int inGrid) const
    {
        int empty = 0;
        for (const DecoratorPlacementClass& place : f.manager.Grid(inGrid)->Placements)
            empty += place.decoration ? 0 : 1;
        return empty;
    }

    Floor f;
    int frames = 0;
};

TEST_F(Block, ScriptedPathShiftsRefillsAndRebuilds)
{
    f.pond.sizeIndex = 7;
    f.manager.PondStart();
    EXPECT_EQ(f.manager.DecorationList().size(), 90u);
    ExpectConsistentBlock(f.manager, 0, 0);

    // East along y = 450 into the cell (1, 0): the column x = 2 comes in empty and fills one place a frame.
    for (float x = 0; x <= 600; x += 50)
        Frame(x, 450);
    ExpectConsistentBlock(f.manager, 1, 0);
    for (int i : {2, 5, 8})
        EXPECT_GE(EmptyPlacesOf(i), 10 - 2) << "a new cell fills gradually";
    for (int i = 0; i < 40; ++i)
        Frame(600, 450);
    ExpectConsistentBlock(f.manager, 1, 0);

    // Across the corner of (1, 0), (2, 0), (1, 1) and (2, 1) in one frame: both shifts, every cell once.
    Frame(1450, 480);
    Frame(1550, 520);
    ExpectConsistentBlock(f.manager, 2, 1);
    for (int i = 0; i < 30; ++i)
        Frame(1550 + i * 5.0f, 520 + i * 2.0f);
    ExpectConsistentBlock(f.manager, 2, 1);

    // Back across the same corner the other way.
    Frame(1450, 480);
    ExpectConsistentBlock(f.manager, 1, 0);

    // A jump of several cells rebuilds the block around the new cell, with nothing shown in it yet.
    Frame(-2100, 1900);
    ExpectConsistentBlock(f.manager, -2, 2);
    int filled = 0;
    for (int i = 0; i < 9; ++i)
        filled += 10 - EmptyPlacesOf(i);
    EXPECT_EQ(filled, 1);
    // One frame moving diagonally by one cell and one by two on an axis: the latter only rebuilds.
    Frame(-1100, 2900);
    ExpectConsistentBlock(f.manager, -1, 3);
    Frame(-1100, 900);
    ExpectConsistentBlock(f.manager, -1, 1);

    // Standing still, the block fills completely, one place a frame, and then stays as it is.
    for (int i = 0; i < 95; ++i)
        Frame(-1100, 900);
    ExpectConsistentBlock(f.manager, -1, 1);
    EXPECT_EQ(f.manager.DecorationList().size(), 90u);
}

TEST_F(Block, PondStartFillsTheCentreAtOnceThenOnlyInsideTheRadius)
{
    f.pond.sizeIndex = 0;
    f.manager.PondStart();
    // 90 places, also those outside the swim radius of 640.
    EXPECT_EQ(f.manager.DecorationList().size(), 90u);
    ExpectConsistentBlock(f.manager, 0, 0);
    for (int kind = 0; kind < M::Count; ++kind)
    {
        const auto* pool = f.manager.DecorationPool(kind);
        EXPECT_EQ(pool->Count(), std::max(10, pool->ActiveCount())) << "a dry pool grows by one a request";
    }
    EXPECT_EQ(f.manager.DecorationPool(M::Rock1)->ActiveCount(), 0);

    for (int i = 0; i < 60; ++i)
        Frame(600, 0);
    ExpectConsistentBlock(f.manager, 1, 0);
    for (int i : {2, 5, 8})
        EXPECT_EQ(EmptyPlacesOf(i), 10) << "the cells x = 2 lie wholly outside the radius";
}

// A second start for another koi gives every decoration back and lays the pond out anew.
TEST_F(Block, RestartReusesThePools)
{
    f.manager.PondStart();
    std::vector<int> counts;
    for (int kind = 0; kind < M::Count; ++kind)
        counts.push_back(f.manager.DecorationPool(kind)->Count());
    const auto firstSymbol = f.manager.SymbolPool()[0];
    f.manager.PondStart();
    ExpectConsistentBlock(f.manager, 0, 0);
    for (int kind = 0; kind < M::Count; ++kind)
        EXPECT_EQ(f.manager.DecorationPool(kind)->Count(), counts[std::size_t(kind)]);
    EXPECT_EQ(f.manager.SymbolPool()[0], firstSymbol);
    EXPECT_EQ(f.manager.Symbols().size(), 1u);
}

TEST_F(Block, SymbolsCatchUpOnePerFrameWithoutFilling)
{
    // Start at size 1: symbols 0 and 1 shown, only 0 lit.
    f.pond.sizeIndex = 1;
    f.manager.PondStart();
    ASSERT_EQ(f.manager.Symbols().size(), 2u);
    EXPECT_EQ(f.manager.Symbols()[0]->SymbolRenderer()->sprite, nullptr) << "no archive in this pond";
    EXPECT_TRUE(f.manager.Symbols()[1]->gameObject()->activeSelf());
    EXPECT_FALSE(f.manager.SymbolPool()[2]->gameObject()->activeSelf());

    // The pond grows to size 3: one symbol a frame, and no place filled in those frames.
    f.pond.sizeIndex = 3;
    Frame(600, 0, false);
    const std::size_t shown = f.manager.DecorationList().size();
    EXPECT_EQ(shown, 60u) << "the column left behind went back to the pools";
    EXPECT_EQ(f.manager.Symbols().size(), 3u);
    Frame(600, 0, false);
    EXPECT_EQ(f.manager.Symbols().size(), 4u);
    EXPECT_EQ(f.manager.DecorationList().size(), shown);
    EXPECT_TRUE(f.manager.SymbolPool()[3]->gameObject()->activeSelf());
    Frame(600, 0);
    EXPECT_EQ(f.manager.Symbols().size(), 4u);
    EXPECT_EQ(f.manager.DecorationList().size(), shown + 1);
}

TEST_F(Block, DecorationsFadeInWhileThePondExpands)
{
    f.pond.sizeIndex = 2;
    f.manager.PondStart();
    f.manager.PondUpdate(0.02f, 0, lib::utils::Vec2(0, 0));
    // While expanding, places up to the next ring (2440, beyond the swim radius 1840) fill.
    f.pond.expanding = true;
    f.manager.PondUpdate(0.02f, 0, lib::utils::Vec2(1000, 0));
    ASSERT_EQ(f.manager.DecorationList().size(), 61u);
    EXPECT_GT(f.manager.DecorationList().back()->x(), 1500.0f);
    DecorationClass* fresh = f.manager.DecorationList().back().get();
    EXPECT_FALSE(fresh->gameObject()->activeSelf());
    EXPECT_EQ(fresh->alpha(), 0.0f);
    f.manager.PondUpdate(1.0f, 0, lib::utils::Vec2(1000, 0));
    EXPECT_TRUE(fresh->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(fresh->alpha(), 0.25f);
    for (int i = 0; i < 3; ++i)
        f.manager.PondUpdate(1.0f, 0, lib::utils::Vec2(1000, 0));
    EXPECT_FLOAT_EQ(fresh->alpha(), 1.0f);
}

TEST_F(Block, TreasureFlowerOpensWithinReachOnBothAxes)
{
    f.manager.PondStart();
    ASSERT_FALSE(f.manager.FlowerTreasureList().empty());
    FlowerTreasureClass* flower = f.manager.FlowerTreasureList().front().get();
    const float fx = flower->x(), fy = flower->y();
    // Keep the koi inside its cell so the block stays.
    f.manager.PondUpdate(0.02f, 0, lib::utils::Vec2(fx + 150, fy));
    EXPECT_FALSE(flower->IsOpen()) << "150 units off is out of reach";
    f.manager.PondUpdate(0.02f, 0, lib::utils::Vec2(fx + 149, fy - 149));
    EXPECT_TRUE(flower->IsOpen());
}

TEST_F(Block, DestroyedDecorationEndsThePondFrame)
{
    f.manager.PondStart();
    engine::Destroy(f.manager.DecorationList()[5]->gameObject());
    f.harness.Step();
    try
    {
        f.manager.PondUpdate(0.02f, 0, lib::utils::Vec2(0, 0));
        FAIL() << "no error";
    }
    catch (const DecorationError& e)
    {
        EXPECT_STREQ(e.what(), "null decoration");
    }
}

}  // namespace
