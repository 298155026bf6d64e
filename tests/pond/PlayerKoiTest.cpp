// The player's koi: frame time cap, stinging and hiding plants, the move limit, eating and boosts.

#include "KoiFixture.h"
#include "engine/ParticleSystem.h"
#include "pond/FishAnimationClass.h"
#include "popups/infopanels/InfoPanelBoostSpeedAgainClass.h"
#include "popups/infopanels/InfoPanelBuyAgilityBoostClass.h"
#include "popups/infopanels/InfoPanelBuySpeedBoostClass.h"
#include "screens/ScreenPondClass.h"
#include "state/GameDataClass.h"
#include "state/PondSessionClass.h"
#include "support/InfoButton.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using koi_fixture::Koi;
using lib::utils::Vec2;

namespace
{
// Calling rfind with position 0 tests only the start of the string, so it works as a prefix check:
// every numbered variant of a sound counts towards the same total.
int Count(const std::vector<std::string>& inPlayed, const std::string& inPrefix)
{
    return static_cast<int>(std::count_if(inPlayed.begin(), inPlayed.end(),
                                          [&](const std::string& s) { return s.rfind(inPrefix, 0) == 0; }));
}
}  // namespace

// Each 0.2 s frame is cut to 0.07 s, for the movement and the countdown alike. Three frames
// therefore give 0.21 s: the koi glides 0.63 units and the boost falls from 12 to 11.79 s, where
// uncapped frames would give 1.8 units and 11.4 s.
TEST_F(KoiPondTest, ALongFrameMovesTheKoiAndCountsItsBoostDownBy70MillisecondsOnly)
{
    auto record = Koi(10, 0);
    record->ModifyBoostSeconds(GeneticsClass::eSpeed, 12);
    PlayerFishClass* koi = PutKoi(record);
    for (int frame = 0; frame < 3; ++frame)
        koi->FrameUpdate(0.2f, 200 * (frame + 1), false, nullptr, nullptr);
    // Gliding at the minimum of 3 units/s along the heading (up) for 3 x 0.07 s.
    EXPECT_NEAR(koi->Position().y, 3.0f * 0.07f * 3.0f, 1e-4f);
    EXPECT_NEAR(koi->BoostSecondsLeft(GeneticsClass::eSpeed), 12.0f - 3.0f * 0.07f, 1e-4f);
}

// The record holds whole seconds, rounded down, taken from the countdown as it stood before the
// frame's own subtraction. Frame 1 records 2 and leaves about 1.98, so frame 2 records 1.
TEST_F(KoiPondTest, TheBoostRecordFollowsTheCountdownOneFrameLate)
{
    auto record = Koi(10, 0);
    record->ModifyBoostSeconds(GeneticsClass::eAgility, 2);
    PlayerFishClass* koi = PutKoi(record);
    std::vector<uint32_t> recorded;
    // 104 frames of 0.02 s make 2.08 s, just enough to run past the 2 s boost and its late record.
    for (int frame = 1; frame <= 104; ++frame)
    {
        koi->FrameUpdate(0.02f, 20 * frame, false, nullptr, nullptr);
        recorded.push_back(record->GetBoostSeconds(GeneticsClass::eAgility));
    }
    EXPECT_EQ(recorded[0], 2u);
    EXPECT_EQ(recorded[1], 1u);
    EXPECT_EQ(recorded[50], 1u);
    // The record reads 0 from the frame after the countdown fell below 1 s; in single precision the
    // countdown itself passes 0 only in frame 101.
    EXPECT_EQ(recorded[51], 0u);
    EXPECT_EQ(koi->BoostSecondsLeft(GeneticsClass::eAgility), 0.0f);
    EXPECT_FALSE(koi->AgilityGlowing());
    EXPECT_EQ(recorded.back(), 0u);
}

TEST_F(KoiPondTest, AStingingPlantClosesTheEyesAndHoldsBackAKoiThatIsSteered)
{
    // The koi starts 50 units from the plant's centre. With 75^2 x 0.55 = 3093.75 against 50^2 =
    // 2500 it is inside from the first frame.
    koi_fixture::FakePondContext context;
    // Inside when (w / 2)^2 x 0.55 exceeds the squared distance: 55 units for a plant 150 wide.
    context.stinging.push_back({0.0f, 50.0f, 150.0f});
    for (const bool steered : {true, false})
    {
        PlayerFishClass* koi = PutKoi(Koi(10, 0));
        Vec2 tap;
        for (int frame = 1; frame <= 60; ++frame)
        {
            // FrameUpdate takes the point through a pointer to non-const, so it is set afresh and
            // no frame depends on what the last one left there.
            tap.Set(0.0f, 1000.0f);
            // The unsteered koi still gets the tap point for 39 frames and then none for the last
            // 21. With the steering flag off it isn't dragged, and its speed ends below the 62
            // units/s at which the steered koi settles.
            koi->FrameUpdate(0.02f, 20 * frame, steered, steered || frame < 40 ? &tap : nullptr, nullptr);
        }
        // Past y = 0 the koi is inside; a steered koi slows towards 40 percent of 155 and no further.
        EXPECT_TRUE(koi->EyesForcedClosed());
        EXPECT_TRUE(DamageFrameClass::Obj()->Triggered);
        EXPECT_EQ(koi->Dragging(), steered);
        if (steered)
            EXPECT_FLOAT_EQ(koi->Speed(), 0.4f * 155.0f);
        else
            EXPECT_LT(koi->Speed(), 0.4f * 155.0f);
    }
    // The damage frame is shared through Obj() and was left triggered by the loop above. One frame
    // of a new koi with no plant around has to reset it.
    context.stinging.clear();
    PlayerFishClass* koi = PutKoi(Koi(10, 0));
    koi->FrameUpdate(0.02f, 20, false, nullptr, nullptr);
    EXPECT_FALSE(koi->EyesForcedClosed());
    EXPECT_FALSE(DamageFrameClass::Obj()->Triggered);
}

TEST_F(KoiPondTest, LeavingTheMoveLimitPlaysOneSoundAndTurnsTheKoiBack)
{
    PlayerFishClass* koi = PutKoi(Koi(10, 10));
    koi->SetXY(0.0f, 639.0f);
    Vec2 tap;
    int frame = 0;
    Vec2 before;
    // The bound of 100 frames ends the loop even if the limit is never reached; the assertion
    // after it then reports the failure.
    while (!koi->OutsideMoveLimit() && frame < 100)
    {
        // The mirrored point comes from the position at the start of the frame, so it must be
        // saved before FrameUpdate moves the koi. A koi at (0, 639) would be steered to (0, -639).
        before.Set(koi->x(), koi->y());
        tap.Set(0.0f, 5000.0f);
        koi->FrameUpdate(0.02f, 20 * ++frame, true, &tap, nullptr);
    }
    ASSERT_TRUE(koi->OutsideMoveLimit());
    // The steering point is mirrored through the centre, though the player steers outwards.
    EXPECT_TRUE(koi->TapVector().IsEqual(Vec2(-before.x, -before.y)));
    // The koi stays outside while these frames keep tapping outwards. The sound belongs to the
    // crossing, so its count must still be 1 afterwards.
    for (int more = 0; more < 20; ++more)
    {
        tap.Set(0.0f, 5000.0f);
        koi->FrameUpdate(0.02f, 20 * ++frame, true, &tap, nullptr);
    }
    EXPECT_TRUE(koi->OutsideMoveLimit());
    EXPECT_EQ(Count(AudioClass::Played(), "Ondu_SFX_Boundary_"), 1);
    EXPECT_NE(koi->TurnRate(), 0.0f);
    // A sine near -1 means a target heading of almost straight down, back to the centre, although
    // the tap lies at y = 5000.
    EXPECT_LT(std::sin(koi->TargetAngle()), -0.99f);
}

TEST_F(KoiPondTest, ASpeedBoostLiftsTheTopSpeedUntilItsCountdownEnds)
{
    ScreenPondClass& screen = test_support::PondScreenWithInfoButton();
    // The stock decides which panel the end of a boost opens: with none left it is the one for
    // buying, with some left the one for boosting again.
    game->GameData()->BoostSpeed(0);
    PlayerFishClass* koi = PutKoi(Koi(10, 0));
    koi->Boost(GeneticsClass::eSpeed, 1.0f);
    // A second boost adds its seconds to the running one, giving 2, but doesn't stack the effect:
    // there is still one effect and the top speed rises once, from 155 to 192.5.
    koi->Boost(GeneticsClass::eSpeed, 1.0f);
    EXPECT_EQ(Count(AudioClass::Played(), "Ondu_SFX_BonusSp"), 2);
    EXPECT_EQ(koi->Effects()->Count(), 1);
    EXPECT_EQ(koi->EffectiveMaxSpeed(), 192.5f);
    EXPECT_TRUE(koi->Animation()->TailGlow());
    // The speed particles show, sized by the level from their authored size.
    engine::SceneObject* particles = koi->Animation()->speedParticle;
    EXPECT_TRUE(particles->activeSelf());
    EXPECT_FLOAT_EQ(particles->GetComponent<engine::ParticleSystem>()->startSizeMultiplier, 0.58f * 5.0f);
    EXPECT_EQ(koi->GeneticsRecord()->GetBoostSeconds(GeneticsClass::eSpeed), 2u);
    // Two seconds are 100 frames of 0.02 s; one more allows for single precision rounding, which
    // can leave a tiny remainder after frame 100.
    for (int frame = 1; frame <= 101; ++frame)
        koi->FrameUpdate(0.02f, 20 * frame, false, nullptr, nullptr);
    EXPECT_EQ(koi->EffectiveMaxSpeed(), 155.0f);
    EXPECT_FALSE(koi->SpeedGlowing());
    EXPECT_FALSE(koi->Animation()->TailGlow());
    EXPECT_FALSE(particles->activeSelf());
    auto* panel = screen.InfoPanelController()->GetFirstInfoPanelOfType<InfoPanelBuySpeedBoostClass>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->SecondsToStartMinimiseAfterFadeIn(), 3.0f);

    // With boosts in stock the next end offers one more instead.
    game->GameData()->BoostSpeed(2);
    koi->Boost(GeneticsClass::eSpeed, 1.0f);
    for (int frame = 102; frame <= 160; ++frame)
        koi->FrameUpdate(0.02f, 20 * frame, false, nullptr, nullptr);
    EXPECT_NE(screen.InfoPanelController()->GetFirstInfoPanelOfType<InfoPanelBoostSpeedAgainClass>(), nullptr);

    // Agility turns the fins' glow; anything else is refused.
    koi->Boost(GeneticsClass::eAgility, 1.0f);
    EXPECT_TRUE(koi->Animation()->FinGlow());
    EXPECT_FLOAT_EQ(koi->EffectiveMaxTurnSpeed(), 5.0f / 10.0f * 4.1f + 0.7f);
    koi->Boost(2, 300.0f);
    // Comparing the whole list also shows that nothing earlier in this test was reported.
    EXPECT_EQ(Errors(true), std::vector<std::string>{"PlayerFishClass::Boost unknown attribute 2"});
}

TEST_F(KoiPondTest, EatingCountsTheFoodGivesTheExperienceAndBites)
{
    auto record = Koi(10, 0);
    PlayerFishClass* koi = PutKoi(record);
    // Eaten food is listed in the record's session, which is read back after the bite.
    record->StartNewSession();
    auto* prey = engine::SceneObject::Create("Prey")->AddComponent<koi_fixture::StillPrey>();
    prey->Initialise();
    prey->SetKind(3, 45);
    prey->SetXY(0.0f, 20.0f);
    // The distance is measured to the point passed in, not to the prey's own place at y = 20, and
    // the limit of 25 itself still counts as in reach.
    EXPECT_TRUE(koi->CanEat(prey, Vec2(0.0f, 25.0f)));
    EXPECT_FALSE(koi->CanEat(prey, Vec2(0.0f, 25.01f)));
    prey->MakeMeEdible(false);
    EXPECT_FALSE(koi->CanEat(prey, Vec2(0.0f, 20.0f)));
    prey->MakeMeEdible(true);
    // The pond takes ownership of the wheel. While it is there the koi can't eat, and StopMating
    // lifts that again.
    pond->MatingWheel(std::make_unique<MatingWheelClass>(pond.get(), 0.0f, 0.0f, koi, nullptr));
    EXPECT_FALSE(koi->CanEat(prey, Vec2(0.0f, 20.0f)));
    pond->StopMating();
    EXPECT_TRUE(koi->CanEat(prey, Vec2(0.0f, 20.0f)));

    int levels = 0;
    record->EVENT_LEVEL_GAINED.Add([&](void*) { ++levels; });
    koi->Eat(prey);
    EXPECT_TRUE(prey->IsDead());
    ASSERT_EQ(record->Session()->Food().size(), 1u);
    EXPECT_EQ(record->Session()->Food()[0].Type, 3);
    EXPECT_EQ(record->Xp(), 45);
    EXPECT_EQ(levels, 1);
    // The bite flashes at the mouth, 15 units ahead scaled by the level, and fades.
    engine::SceneObject* bite = koi->Animation()->biteAnimObject;
    EXPECT_NEAR(bite->transform()->localPosition().y, 15.0f * 0.58f, 1e-4f);
    harness.Step();
    const float flash = bite->GetComponent<engine::SpriteRenderer>()->color.a;
    EXPECT_GT(flash, 0.5f);
    harness.Steps(20);
    EXPECT_EQ(bite->GetComponent<engine::SpriteRenderer>()->color.a, 0.0f);
    // The point is only 1 unit away and the prey was last set edible, so it is its death that
    // refuses the bite.
    EXPECT_FALSE(koi->CanEat(prey, Vec2(0.0f, 1.0f)));

    // Gaining a level up to 4 grows the koi; it starts a new session.
    koi->LevelUp();
    EXPECT_FLOAT_EQ(koi->LevelScale(), 0.58f);
    game->GameData()->CurrentPondFish(record);
    // Kept only to compare addresses: the next LevelUp replaces the session, so nothing should be
    // read through this pointer afterwards.
    const PondSessionClass* first = record->Session().get();
    koi->LevelUp();
    EXPECT_NE(record->Session().get(), first);
    EXPECT_FLOAT_EQ(koi->LevelScale(), 0.72f);
}

TEST_F(KoiPondTest, InAHidingPlantAKoiWithEffectsShakesOffItsStickyPrey)
{
    koi_fixture::FakePondContext context;
    context.hiding.push_back({0.0f, 10.0f, 100.0f});
    context.hiding.push_back({0.0f, 0.0f, 100.0f});
    PlayerFishClass* koi = PutKoi(Koi(10, 0));
    koi->FrameUpdate(0.02f, 20, false, nullptr, nullptr);
    // Without an effect on the koi there is nothing to shake off, so being in the plant alone
    // makes no detach call.
    EXPECT_EQ(context.detachCalls, 0);
    PreyRawAttributesClass clinging;
    clinging.speed_normal = 0.5f;
    koi->Effects()->AddEffect(&clinging);
    koi->FrameUpdate(0.02f, 40, false, nullptr, nullptr);
    // Only the first plant within reach counts.
    EXPECT_EQ(context.detachCalls, 1);
}

TEST_F(KoiPondTest, SwimmingUpwardTurnsTheKoiOnTheSpot)
{
    PlayerFishClass* koi = PutKoi(Koi(10, 10));
    koi->SetXY(40.0f, -30.0f);
    // Angle 0 points along x and up is pi / 2, so the koi has a quarter turn to make.
    koi->SteerAngle(0.0f);
    koi->SwimUpward();
    for (int frame = 1; frame <= 100; ++frame)
        koi->FrameUpdate(0.02f, 20 * frame, false, nullptr, nullptr);
    // The speed reads 124, which is 0.8 x 155, yet the position is compared exactly: this swimming
    // turns the koi without moving it at all.
    EXPECT_EQ(koi->Position().x, 40.0f);
    EXPECT_EQ(koi->Position().y, -30.0f);
    EXPECT_NEAR(koi->SteerAngle(), 1.5707964f, 0.05f);
    EXPECT_FLOAT_EQ(koi->Speed(), 0.8f * 155.0f);
}
