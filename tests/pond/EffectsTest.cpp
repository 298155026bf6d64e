// The effect record and the effect list that every swimmer carries.

#include "KoiFixture.h"
#include "pond/MovingObject.h"
#include "pond/PreyRawAttributesClass.h"

#include <gtest/gtest.h>

namespace
{
// Fills in only the expiry, the id and the factor and addition of the normal speed; the other
// figures keep the record's defaults. The default factor 1 and addition 0 change nothing when
// records are combined, so a bare Effect(0) takes a place in the list without altering the result.
PreyRawAttributesClass Effect(uint32_t inExpiry, uint32_t inUniqueId = 0, float inSpeed = 1.0f, float inSpeedAdd = 0.0f)
{
    PreyRawAttributesClass effect;
    effect.expiry = inExpiry;
    effect.unique_id = inUniqueId;
    effect.speed_normal = inSpeed;
    effect.speed_normal_add = inSpeedAdd;
    return effect;
}
}  // namespace

TEST(EffectRecord, CombiningMultipliesFiguresAndAddsAdditionsAndResetKeepsTheEffectFields)
{
    PreyRawAttributesClass other;
    other.turn_rate = 0.5f;
    other.edible = 0.0f;
    other.acceleration_add = 2.0f;
    // A fresh record is the neutral start of a combination: 1 x 0.5 gives the turn rate, 0 + 2 the
    // added acceleration, and speed_fast, which the other record leaves at 1, stays at 1.
    PreyRawAttributesClass combined;
    combined.CombineWith(other);
    EXPECT_EQ(combined.turn_rate, 0.5f);
    EXPECT_EQ(combined.edible, 0.0f);
    EXPECT_EQ(combined.acceleration_add, 2.0f);
    EXPECT_EQ(combined.speed_fast, 1.0f);

    // Both get values other than their defaults, so that a Reset which cleared them would show up
    // below.
    combined.expiry = 700;
    combined.unique_id = 4;
    combined.Reset();
    EXPECT_EQ(combined.turn_rate, 1.0f);
    EXPECT_EQ(combined.edible, 1.0f);
    EXPECT_EQ(combined.acceleration_add, 0.0f);
    EXPECT_EQ(combined.expiry, 700u);
    EXPECT_EQ(combined.unique_id, 4u);
}

// The list knows its records by address, so each record has to stay alive and in place while it is
// listed.
TEST(EffectList, EffectsCombineAndExpireOnTheirTickWithTheirCallbacks)
{
    EffectsClass effects;
    PreyRawAttributesClass slow = Effect(1000, 0, 0.5f, 1.0f);
    PreyRawAttributesClass slower = Effect(2000, 0, 0.8f, 2.0f);
    PreyRawAttributesClass forever = Effect(0);
    std::vector<void*> removed;
    // Storing the pointer shows at once how often the callback ran and which data it was given.
    slow.removeCallback = [&](void* data) { removed.push_back(data); };
    slow.removeCallbackData = &slow;
    effects.AddEffect(&slow);
    effects.AddEffect(&slower);
    effects.AddEffect(&forever);
    // 0.5 x 0.8 x 1 = 0.4 for the factors and 1 + 2 + 0 = 3 for the additions.
    EXPECT_FLOAT_EQ(effects.CombinedEffect.speed_normal, 0.4f);
    EXPECT_EQ(effects.CombinedEffect.speed_normal_add, 3.0f);

    // One tick early nothing leaves; an effect is gone as soon as the tick equals its expiry.
    effects.CheckEffectExpiry(999);
    EXPECT_EQ(effects.Count(), 3);
    effects.CheckEffectExpiry(1000);
    EXPECT_FALSE(effects.HasEffect(&slow));
    EXPECT_EQ(removed, std::vector<void*>{&slow});
    // The figure is built again from the records that remain, 0.8 x 1.
    EXPECT_EQ(effects.CombinedEffect.speed_normal, 0.8f);
    // Far beyond the expiry 2000, which also removes a record without a callback. The expiry 0
    // means no end, so that record outlasts any tick.
    effects.CheckEffectExpiry(5000000);
    EXPECT_EQ(effects.Count(), 1);
    EXPECT_TRUE(effects.HasEffect(&forever));
    EXPECT_EQ(effects.CombinedEffect.speed_normal, 1.0f);
    EXPECT_EQ(effects.CombinedEffect.speed_normal_add, 0.0f);

    // The same record may come back after its removal.
    effects.AddEffect(&slow);
    // The record left at index 0 is the one without an end; a returning record is appended behind
    // it.
    EXPECT_EQ(effects.FindIndexOfEffect(&slow), 1);
}

TEST(EffectList, AUniqueEffectAlreadyListedOnlyMovesTheListedExpiryForward)
{
    struct Case
    {
        uint32_t listedExpiry;
        uint32_t newExpiry;
        uint32_t expected;
    };
    // The later of the two expiries wins, and a listed expiry of 0 gives way to 4000 as well.
    for (const Case& c : {Case{5000, 3000, 5000}, Case{3000, 5000, 5000}, Case{0, 4000, 4000}})
    {
        EffectsClass effects;
        PreyRawAttributesClass listed = Effect(c.listedExpiry, 7, 0.5f);
        // The same id with another factor: if this record were combined too, the result would be
        // 0.05 instead of 0.5.
        PreyRawAttributesClass again = Effect(c.newExpiry, 7, 0.1f);
        effects.AddEffect(&listed);
        effects.AddEffect(&again);
        EXPECT_EQ(effects.Count(), 1);
        EXPECT_EQ(listed.expiry, c.expected);
        EXPECT_FALSE(effects.HasEffect(&again));
        EXPECT_EQ(effects.CombinedEffect.speed_normal, 0.5f);
    }
}

TEST(EffectList, RemovingAnUnlistedEffectNeitherCallsBackNorRecombines)
{
    EffectsClass effects;
    PreyRawAttributesClass listed = Effect(0, 0, 0.5f);
    PreyRawAttributesClass stranger = Effect(0);
    int calls = 0;
    stranger.removeCallback = [&](void*) { ++calls; };
    effects.AddEffect(&listed);
    listed.speed_normal = 0.25f;  // not recombined until the list changes
    effects.RemoveEffect(&stranger);
    EXPECT_EQ(calls, 0);
    // The old 0.5 proves that nothing was recombined, as a new pass over the list would have
    // picked up 0.25.
    EXPECT_EQ(effects.CombinedEffect.speed_normal, 0.5f);
    effects.RemoveEffect(&listed);
    EXPECT_TRUE(effects.Empty());
    EXPECT_EQ(effects.CombinedEffect.speed_normal, 1.0f);
}

TEST(MovingObjectTest, PositionIsTheLiveVectorAndTheStickablePointIgnoresTheIndex)
{
    engine::Harness harness;
    PondClass pond;
    auto* swimmer = engine::SceneObject::Create("Swimmer")->AddComponent<MovingObject>();
    swimmer->Initialise();
    // Bound once, before any move. If Position() returned a copy, this reference would keep the
    // old values and the checks below would fail.
    const lib::utils::Vec2& position = swimmer->Position();
    swimmer->SetXY(12.0f, -4.0f);
    EXPECT_EQ(position.x, 12.0f);
    EXPECT_EQ(swimmer->transform()->localPosition().y, -4.0f);
    swimmer->y(9.0f);
    EXPECT_EQ(position.y, 9.0f);
    lib::utils::Vec2 stuck;
    for (int index : {0, 3, 99})
    {
        swimmer->GetStickablePosition(index, stuck);
        EXPECT_TRUE(stuck.IsEqual(position));
    }
    EXPECT_TRUE(swimmer->Effects()->Empty());
}
