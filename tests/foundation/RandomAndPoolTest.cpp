/*
 * Pins down two small helpers. The random generator must repeat known values, advance equally for
 * each kind of draw and stay inside its ranges. The pool keeps active items at the front of one
 * list and free ones behind them, and Get and Release move items across the boundary between the
 * two.
 */
#include "foundation/Pool.h"
#include "foundation/RandomClass.h"

#include <climits>
#include <gtest/gtest.h>
#include <set>

using lib::utils::Pool;
using lib::utils::RandomClass;

namespace
{

TEST(RandomClassTest, NewGeneratorReproducesItsFirstValues)
{
    RandomClass r;
    // Z times 65536 plus W is 36969 * 65536 + 18684000 = 2441484384; its lower 31 bits are
    // 294000736. Divided by 2^31, that gives the 0.13690476 expected of GetFloat.
    EXPECT_EQ(r.GetInteger(), 294000736u);
    EXPECT_EQ(r.Z(), 36969u);
    EXPECT_EQ(r.W(), 18684000u);
    RandomClass f;
    EXPECT_NEAR(f.GetFloat(), 0.13690476f, 1e-8f);
}

TEST(RandomClassTest, SeedsAvoidZeroWords)
{
    struct Case
    {
        std::uint32_t seed;
        std::uint32_t z;
        std::uint32_t w;
    };
    // Seed 0 gets a fixed w instead of zero. 0x15555555 doubled is 0x2AAAAAAA, the z of seed 0,
    // and this seed gets the fixed z 938455. Seed 1 is an ordinary case.
    const Case cases[] = {{0, 0x2AAAAAAAu, 3297596u}, {0x15555555u, 938455u, 0x15555555u}, {1, 0x2AAAAAA8u, 1u}};
    for (const auto& c : cases)
    {
        RandomClass r;
        r.SetSeed(c.seed);
        EXPECT_EQ(r.Z(), c.z) << c.seed;
        EXPECT_EQ(r.W(), c.w) << c.seed;
    }
}

TEST(RandomClassTest, SameSeedSameSequenceAndOneStepPerDraw)
{
    RandomClass a;
    RandomClass b;
    a.SetSeed(12345);
    b.SetSeed(12345);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.GetInteger(), b.GetInteger());
    // Every kind of draw advances the state by exactly one step.
    a.GetFloat();
    // Both generators make two more draws but of different kinds; equal states afterwards mean
    // that swapping one kind for another does not shift later values.
    b.GetIntegerRange(0, 9);
    a.GetFloatRange(2.0f, 3.0f);
    b.GetInteger();
    EXPECT_EQ(a.Z(), b.Z());
    EXPECT_EQ(a.W(), b.W());
}

TEST(RandomClassTest, RangesStayInsideTheirBounds)
{
    RandomClass r;
    r.SetSeed(7);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i)
    {
        const int v = r.GetIntegerRange(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 4);
        seen.insert(v);
        const float f = r.GetFloatRange(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
        EXPECT_LT(r.GetInteger(), 0x80000000u);
    }
    // Both bounds are included: 0 to 4 has five values and each must turn up.
    EXPECT_EQ(seen.size(), 5u);
    for (int i = 0; i < 1000; ++i)
    {
        const int wide = r.GetIntegerRange(INT_MIN, INT_MAX);
        (void)wide;  // no overflow on the widest range (the sanitiser checks)
        EXPECT_EQ(r.GetIntegerRange(5, 5), 5);
    }
}

struct Item
{
    int id;
};

TEST(PoolTest, AddInsertsAtTheBoundary)
{
    // The pool holds plain pointers to these locals and does not own them.
    Item a{1}, b{2}, c{3};
    Pool<Item> pool;
    pool.Add(&a, false);
    pool.Add(&b, false);
    pool.Add(&c, false);
    // Each new free item goes in at the boundary, in front of the earlier ones.
    EXPECT_EQ(pool.Items(), (std::vector<Item*>{&c, &b, &a}));
    EXPECT_EQ(pool.Get(), &c);
    EXPECT_EQ(pool.Get(), &b);
    // The boundary moves back by one and c lands right behind it, so the next Get returns c before
    // a.
    pool.Release(&c);
    EXPECT_EQ(pool.ActiveCount(), 1);
    EXPECT_EQ(pool.Get(), &c);  // last released, first reused
    EXPECT_EQ(pool.Get(), &a);
    // Preset to -1 to show that the index is written even when no item is free; it then equals the
    // item count.
    int index = -1;
    EXPECT_EQ(pool.Get(index), nullptr);
    EXPECT_EQ(index, 3);
}

TEST(PoolTest, ActiveAddsAndRepeatedCallsKeepTheInvariant)
{
    Item a{1}, b{2}, c{3};
    Pool<Item> pool;
    pool.Add(&a, true);
    pool.Add(&b, false);
    pool.Add(&a, false);  // already pooled: nothing changes
    pool.Add(&b, true);
    EXPECT_EQ(pool.Items(), (std::vector<Item*>{&a, &b}));
    EXPECT_EQ(pool.ActiveCount(), 1);

    pool.Release(&b);  // already free: nothing changes
    EXPECT_EQ(pool.ActiveCount(), 1);
    pool.Release(&a);
    pool.Release(&a);
    EXPECT_EQ(pool.ActiveCount(), 0);

    // The unknown item goes in at the boundary, which is position 0 here, in front of a and b, so
    // Get returns it first.
    pool.Release(&c);  // unknown: joins as a free item
    EXPECT_EQ(pool.Count(), 3);
    EXPECT_EQ(pool.ActiveCount(), 0);
    int index = -1;
    EXPECT_EQ(pool.Get(index), &c);
    EXPECT_EQ(index, 0);
}

}  // namespace
