// The koi control base: its figures, steering, braking, lunging, size and obstacle avoidance.

#include "KoiFixture.h"
#include "engine/Drawing.h"
#include "pond/FishAnimationClass.h"
#include "pond/FishControlClass.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using koi_fixture::Koi;
using lib::utils::Vec2;

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// The largest float is what AvoidObstacles returns when the heading needs no change; it is no
// angle and must not be used as one.
constexpr float kKeep = std::numeric_limits<float>::max();

// A point far away in that direction from the koi, so that its own small moves do not turn the target.
Vec2 FarPoint(const FishControlClass& inKoi, float inAngle)
{
    // At 155 units/s a frame of 0.02 s moves the koi 3.1 units, which turns the direction to a
    // point 100000 units away by about 0.00003 radians at most.
    return Vec2(inKoi.Position().x + 100000.0f * std::cos(inAngle), inKoi.Position().y + 100000.0f * std::sin(inAngle));
}
}  // namespace

TEST_F(KoiPondTest, EffectiveFiguresFollowTheAttributesAndTheEffects)
{
    struct Case
    {
        int speed;
        int agility;
        float speedAdd;
        float turnAdd;
        float maxSpeed;
        float turnSpeed;
        float lungeAcceleration;
        float lungeRange;
    };
    // The figures are linear: top speed 80 + 7.5 x speed, turn speed 0.7 + 0.41 x agility, lunge
    // acceleration 250 + 55 x agility, lunge range 50 + 5 x agility. The additions count like
    // extra points, so 10 + 5 gives 80 + 7.5 x 15 = 192.5, while the turn speed stops at 4.8.
    const Case cases[] = {
        {0, 0, 0, 0, 80.0f, 0.7f, 250.0f, 50.0f},
        {10, 10, 0, 0, 155.0f, 4.8f, 800.0f, 100.0f},
        {4, 6, 0, 0, 110.0f, 3.16f, 580.0f, 80.0f},
        // A boost lifts the top speed beyond 155; the turn speed stays capped, the lunge does not.
        {10, 10, 5, 5, 192.5f, 4.8f, 1075.0f, 125.0f},
    };
    for (const Case& c : cases)
    {
        PlayerFishClass* koi = PutKoi(Koi(c.speed, c.agility));
        PreyRawAttributesClass boost;
        boost.speed_normal_add = c.speedAdd;
        boost.turn_rate_add = c.turnAdd;
        koi->Effects()->AddEffect(&boost);
        EXPECT_FLOAT_EQ(koi->EffectiveMaxSpeed(), c.maxSpeed);
        EXPECT_FLOAT_EQ(koi->EffectiveMaxTurnSpeed(), c.turnSpeed);
        EXPECT_FLOAT_EQ(koi->EffectiveLungeAcceleration(), c.lungeAcceleration);
        EXPECT_FLOAT_EQ(koi->EffectiveLungeRange(), c.lungeRange);
        // The record lives on the stack of this pass and the list refers to it by address, so it
        // has to leave the list before the pass ends.
        koi->Effects()->RemoveEffect(&boost);
    }
}

TEST_F(KoiPondTest, AKoiAtRestDoesNotTurnThenTheRingSmoothsItsTurnRate)
{
    PlayerFishClass* koi = PutKoi(Koi(10, 10));
    Vec2 behind(0.0f, -500.0f);
    koi->RemoteFrameUpdate(0.02f, 20, &behind, false, 155.0f);
    // Standing still, its turn sample is 0: the heading stays although the target lies behind.
    EXPECT_EQ(koi->TurnRate(), 0.0f);
    EXPECT_EQ(koi->SteerAngle(), kHalfPi);

    // Now at 155 units/s: a sample of 4.8 makes a mean of 0.8, under 1.1, so the braking curve lands
    // on the target: sqrt(2.2 x 1 radian).
    Vec2 left = FarPoint(*koi, kHalfPi + 1.0f);
    koi->RemoteFrameUpdate(0.02f, 40, &left, false, 155.0f);
    const float braking = std::sqrt(2.2f * 1.0f);
    EXPECT_NEAR(koi->TurnRate(), braking, 1e-3f);
    // The new rate already applies in the same frame: 1.4832 x 0.02 = 0.0297 radians.
    EXPECT_NEAR(koi->SteerAngle(), kHalfPi + braking * 0.02f, 1e-4f);
    // Next frame the ring holds five braking values and one sample of 4.8.
    left = FarPoint(*koi, kHalfPi + 1.0f);
    koi->RemoteFrameUpdate(0.02f, 60, &left, false, 155.0f);
    // (5 x 1.4832 + 4.8) / 6 = 2.036, which is above 1.1, so this time the mean stands as it is.
    EXPECT_NEAR(koi->TurnRate(), (5.0f * braking + 4.8f) / 6.0f, 1e-3f);

    // No time, no turn.
    const float heading = koi->SteerAngle();
    koi->RemoteFrameUpdate(0.0f, 60, &behind, false, 155.0f);
    EXPECT_EQ(koi->SteerAngle(), heading);
}

TEST_F(KoiPondTest, ALungeReachesTheCapThenGlidesAndATapDropsItToTheTopSpeed)
{
    PlayerFishClass* koi = PutKoi(Koi(10, 10));
    auto* prey = engine::SceneObject::Create("Prey")->AddComponent<koi_fixture::StillPrey>();
    prey->Initialise();
    // Straight ahead and within the lunge range of 100 that agility 10 gives, so the koi lunges
    // without having to turn.
    prey->SetXY(0.0f, 90.0f);
    Vec2 tap(0.0f, 90.0f);
    std::vector<float> speeds;
    // In 19 frames the koi covers only about 60 of the 90 units, so it reaches the cap before it
    // reaches the prey.
    for (int frame = 1; frame <= 19; ++frame)
    {
        // Set anew before each frame, so the target is the same whatever the last call did with
        // the vector.
        tap.Set(0.0f, 90.0f);
        koi->FrameUpdate(0.02f, 20 * frame, true, &tap, prey);
        speeds.push_back(koi->Speed());
    }
    // 800 units/s^2 with agility 10, from rest: 16 a frame, capped at 300.
    EXPECT_FLOAT_EQ(speeds[0], 16.0f);
    EXPECT_FLOAT_EQ(speeds[17], 288.0f);
    // 19 x 16 would be 304, so this is the first frame in which the cap bites.
    EXPECT_FLOAT_EQ(speeds[18], 300.0f);

    // Released: the drag of 1.2 per second takes 2.4 percent a frame.
    koi->FrameUpdate(0.02f, 400, false, nullptr, nullptr);
    // 1 - 1.2 x 0.02 = 0.976, so 300 falls to 292.8 and then to about 285.8, still far above the
    // top speed of 155.
    EXPECT_FLOAT_EQ(koi->Speed(), 300.0f * 0.976f);
    koi->FrameUpdate(0.02f, 420, false, nullptr, nullptr);
    EXPECT_FLOAT_EQ(koi->Speed(), 300.0f * 0.976f * 0.976f);
    EXPECT_EQ(koi->ScalarAcceleration(), 0.0f);
    // A target on the present heading keeps turning out of the result. Without prey the tap is
    // plain swimming, so the speed drops to 155 in one frame instead of gliding down.
    Vec2 open = FarPoint(*koi, koi->SteerAngle());
    koi->FrameUpdate(0.02f, 440, true, &open, nullptr);
    EXPECT_EQ(koi->Speed(), 155.0f);
}

TEST_F(KoiPondTest, AFastKoiThatEatsDropsToItsTopSpeedAlongItsHeading)
{
    // Speed 0 gives a top speed of 80, while agility 10 still gives the full lunge of 16 a frame:
    // 8 frames make 128.
    PlayerFishClass* koi = PutKoi(Koi(0, 10));
    Vec2 tap(0.0f, 60.0f);
    auto* prey = engine::SceneObject::Create("Prey")->AddComponent<koi_fixture::StillPrey>();
    prey->Initialise();
    prey->SetXY(0.0f, 60.0f);
    for (int frame = 1; frame <= 8; ++frame)
    {
        tap.Set(0.0f, 60.0f);
        koi->FrameUpdate(0.02f, 20 * frame, true, &tap, prey);
    }
    // Unless the koi is above its top speed here, the drop after eating would prove nothing.
    ASSERT_GT(koi->Speed(), 80.0f);
    koi->Eat(prey);
    EXPECT_EQ(koi->Speed(), 80.0f);
    // The velocity vector has to shrink along with the speed figure, or the koi would go on moving
    // at its lunge speed.
    EXPECT_FLOAT_EQ(koi->Velocity().length(), 80.0f);
    EXPECT_EQ(prey->eatenCalls, 1);
}

TEST_F(KoiPondTest, TheKoiGrowsWithItsLevelUpToLevelFour)
{
    struct Case
    {
        int xp;
        int level;
        float scale;
    };
    // The scale is 0.58 + 0.14 x (level - 1) and stops growing at level 4: level 3 gives 0.86,
    // levels 4 and 7 both give 1.
    for (const Case& c :
         {Case{0, 1, 0.58f}, Case{40, 2, 0.72f}, Case{170, 3, 0.86f}, Case{450, 4, 1.0f}, Case{3000, 7, 1.0f}})
    {
        PlayerFishClass* koi = PutKoi(Koi(5, 5, c.xp));
        ASSERT_EQ(koi->Level(), c.level);
        EXPECT_FLOAT_EQ(koi->LevelScale(), c.scale);
        EXPECT_FLOAT_EQ(koi->VertebraeSpacing(), c.scale * 100.0f / 12.0f);
        engine::Transform* skeleton = koi->Animation()->GetBones().front()->parent();
        EXPECT_FLOAT_EQ(skeleton->localScale().x, c.scale * 1276.0f);
        // The renderer measures its bones in the koi's units: the whole spine is 100 x the scale long.
        float spine = 0.0f;
        // Starts at 1 because the length counts from one bone to the next. Seven links of an
        // eighth each make 87.5 units at scale 1 and 50.75 at level 1.
        for (int i = 1; i < koi->Animation()->numBones(); ++i)
            spine += koi->Animation()->BoneLength(i);
        EXPECT_NEAR(spine, c.scale * 100.0f * 7.0f / 8.0f, 1e-3f);
    }
}

TEST_F(KoiPondTest, StickablePointsAreTheBonesInThePondsSpace)
{
    // Moving the environment off the origin makes pond space and world space differ; at (0, 0) a
    // mix-up of the two would go unnoticed.
    pond->Environment()->SetXY(100.0f, 50.0f);
    PlayerFishClass* koi = PutKoi(Koi(5, 5));
    koi->SetXY(10.0f, 20.0f);
    Vec2 point;
    koi->GetStickablePosition(0, point);
    EXPECT_NEAR(point.x, 10.0f, 1e-3f);
    EXPECT_NEAR(point.y, 20.0f, 1e-3f);
    // The last bone lies a body length behind the head, in the pond's space rather than the world's.
    koi->GetStickablePosition(7, point);
    const engine::Vector3 world = koi->Animation()->GetBones()[7]->position();
    EXPECT_NEAR(point.x, world.x - 100.0f, 1e-3f);
    EXPECT_NEAR(point.y, world.y - 50.0f, 1e-3f);
    // 0.58 x 87.5 = 50.75 units. This is a straight-line distance, which a bent spine makes
    // shorter than the sum of its links, and the bound of 3 leaves room for that.
    EXPECT_NEAR(std::hypot(point.x - 10.0f, point.y - 20.0f), 0.58f * 100.0f * 7.0f / 8.0f, 3.0f);
}

TEST(AvoidObstacles, SteersAroundStingingPlants)
{
    engine::Harness harness;
    const auto ahead = [](float inAngle, float inDistance)
    { return engine::Vector2(inDistance * std::cos(inAngle), inDistance * std::sin(inAngle)); };
    // A plant blocks atan2(140.5, distance) to either side of its direction: 0.612 radians at 200
    // units, 0.438 at 300.
    const float near200 = std::atan2(140.5f, 200.0f);
    const float near300 = std::atan2(140.5f, 300.0f);
    // Neighbours 0.4 radians apart overlap, since each blocks 0.612 to a side. The merged block
    // reaches 0.4 + 0.612 = 1.012 either side of the middle plant.
    const float merged = 0.4f + near200;
    struct Case
    {
        const char* what;
        float x, y, heading;
        std::vector<engine::Vector2> plants;
        float radius;
        float expected;
    };
    // The koi turns to the side of the block nearer its heading, and a dead-centre heading goes to
    // the smaller angle: -0.612 - 0.942 = -1.555. A heading already outside the block comes back
    // unchanged, as 0.9 does, even though it is less than 54 degrees from the edge. Two plants at
    // 0.8 either side, 300 units away, leave a gap of 0.362 each way: 0.1 lies inside it and gives
    // kKeep, 0.7 does not and is sent to the middle. Plants count below 380 units, not at 380.
    const std::vector<Case> cases = {
        {"beyond the domain: back to the centre, whatever the plants",
         300,
         400,
         0.0f,
         {ahead(0.0f, 10.0f)},
         400.0f,
         std::atan2(400.0f, 300.0f) + kPi},
        {"no plant near", 0, 0, 1.0f, {ahead(1.0f, 380.0f)}, 0.0f, kKeep},
        {"one plant just inside the cut-off",
         0,
         0,
         kHalfPi,
         {ahead(kHalfPi, 379.0f)},
         0.0f,
         kHalfPi - std::atan2(140.5f, 379.0f) - 0.9424779f},
        {"one plant: 54 degrees beyond the nearest edge",
         0,
         0,
         0.0f,
         {ahead(0.0f, 200.0f)},
         0.0f,
         -near200 - 0.9424779f},
        {"one plant, already clear on the chosen side", 0, 0, 0.9f, {ahead(0.0f, 200.0f)}, 0.0f, 0.9f},
        {"three overlapping plants merge into one",
         0,
         0,
         kHalfPi + 0.1f,
         {ahead(kHalfPi - 0.4f, 200.0f), ahead(kHalfPi, 200.0f), ahead(kHalfPi + 0.4f, 200.0f)},
         0.0f,
         kHalfPi + merged + 0.9424779f},
        {"merged, already clear beyond it",
         0,
         0,
         kHalfPi + 1.2f,
         {ahead(kHalfPi - 0.4f, 200.0f), ahead(kHalfPi, 200.0f), ahead(kHalfPi + 0.4f, 200.0f)},
         0.0f,
         kHalfPi + 1.2f},
        {"heading in the gap between two plants",
         0,
         0,
         kHalfPi + 0.1f,
         {ahead(kHalfPi - 0.8f, 300.0f), ahead(kHalfPi + 0.8f, 300.0f)},
         0.0f,
         kKeep},
        {"heading into one of two: the middle of the gap",
         0,
         0,
         kHalfPi + 0.7f,
         {ahead(kHalfPi - 0.8f, 300.0f), ahead(kHalfPi + 0.8f, 300.0f)},
         0.0f,
         ((kHalfPi + 0.8f - near300) + (kHalfPi - 0.8f + near300)) / 2.0f},
    };
    for (const Case& c : cases)
    {
        // Angles are compared as returned, without wrapping: the first case expects 0.927 + pi =
        // 4.069, and the equal direction -2.214 would fail.
        const float result = FishControlClass::AvoidObstacles(c.x, c.y, c.heading, c.plants, c.radius);
        if (c.expected == kKeep)
            EXPECT_EQ(result, kKeep) << c.what;
        else
            EXPECT_NEAR(result, c.expected, 1e-4f) << c.what;
    }
}
