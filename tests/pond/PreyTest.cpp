// Prey base and manager: the figures drawn at each spawn, the sight sector, the alarm levels, turning,
// the pools, spawning, despawning, eating and tapping.

#include "PreyFixture.h"
#include "pond/FieldOfViewClass.h"

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;
}  // namespace

TEST(FieldOfView, SeesInsideItsSectorOnly)
{
    struct Case
    {
        float sector;
        float heading;
        float targetX;  // relative to the prey
        float targetY;
        bool seen;
    };
    const Case cases[] = {
        {kPi / 2, 0, 50, 0, true},        // straight ahead
        {kPi / 2, 0, 50, 10, true},       // inside the wedge
        {kPi / 2, 0, 10, 50, false},      // beside, outside a quarter turn
        {kPi / 2, 0, 101, 0, false},      // beyond the sight distance
        {kPi / 2, kPi / 2, 0, 50, true},  // the wedge turns with the heading
        {5.24646f, 0, 0, 50, true},       // wide sector: beside is seen
        {5.24646f, 0, -50, 0, false},     // but not straight behind
        {2 * kPi, 0, -50, 0, false},      // a full turn is cut short of the back
        {2 * kPi, 0, -50, 20, true},      // just off the back
    };
    for (const Case& c : cases)
    {
        FieldOfViewClass fov;
        fov.Initialise(nullptr, 100, c.sector);
        fov.SetRotateAngle(c.heading);
        // The distance vector runs from the target to the prey.
        const lib::utils::Vec2 distance(-c.targetX, -c.targetY);
        EXPECT_EQ(fov.CheckInside({}, {}, distance), c.seen)
            << "sector " << c.sector << " heading " << c.heading << " at " << c.targetX << "," << c.targetY;
    }
}

TEST_F(PreyPondTest, ResetDrawsFiguresWithinTenPercentAndCopiesTheRest)
{
    BuildPools();
    Manager();
    for (int spawn = 0; spawn < 10; ++spawn)
    {
        PreyBaseClass* tadpole = Spawn(0, 0, 0);
        ASSERT_NE(tadpole, nullptr);
        const PreyRawAttributesClass& raw = tadpole->Attributes().RawAttributes();
        EXPECT_GE(raw.speed_normal, 90.0f);
        EXPECT_LE(raw.speed_normal, 110.0f);
        EXPECT_GE(raw.distance_detect, 90.0f);
        EXPECT_LE(raw.distance_detect, 110.0f);
        EXPECT_FLOAT_EQ(raw.edible, 0.5f);
        // The starting speed lies between 0.6 and 0.9 of the drawn normal speed.
        EXPECT_GE(tadpole->Velocity().length(), 0.6f * raw.speed_normal - 0.01f);
        EXPECT_LE(tadpole->Velocity().length(), 0.9f * raw.speed_normal + 0.01f);
        EXPECT_EQ(tadpole->Status(), PreyBaseClass::NORMAL);
        EXPECT_TRUE(tadpole->HasFieldOfView());
        tadpole->Die();
    }
}

TEST_F(PreyPondTest, AlarmFollowsSightThenDistance)
{
    BuildPools();
    Manager();
    PlayerFishClass* koi = PutKoi(koi_fixture::Koi(10, 10));
    PreyBaseClass* prey = Spawn(1, 0, 0);  // dart: no acceleration, so it keeps its heading
    ASSERT_NE(prey, nullptr);
    const lib::utils::Vec2 east(1, 0);
    prey->SetVelocity(10, &east);
    prey->SteerAngle(0.0f);
    const float detect = prey->Attributes().distance_detect();
    const float fatal = prey->Attributes().distance_fatal();
    struct Step
    {
        float koiX;
        int32_t status;
    };
    // Close behind it, outside the sector, then ahead: by sight first, then by distance alone.
    const Step steps[] = {{-30, PreyBaseClass::NORMAL},
                          {(detect + fatal) / 2, PreyBaseClass::PREDATOR_DETECTED},
                          {fatal - 5, PreyBaseClass::FATAL},
                          {(detect + fatal) / 2, PreyBaseClass::PREDATOR_DETECTED},
                          {detect + 1, PreyBaseClass::NORMAL}};
    PreyManagerClass::EatenSlots slots{};
    for (const Step& step : steps)
    {
        KoiAt(koi, step.koiX, 0);
        manager->FrameUpdate(0.0f, 0, koi, slots);
        EXPECT_EQ(prey->Status(), step.status) << "koi at " << step.koiX;
    }
}

TEST_F(PreyPondTest, TurnStepIsFixedWhenDecidedAndEndsInTheSecondFrame)
{
    BuildPools();
    Manager();
    PreyBaseClass* prey = Spawn(1, 0, 0);
    ASSERT_NE(prey, nullptr);
    const lib::utils::Vec2 east(1, 0);
    prey->SetVelocity(10, &east);
    prey->SteerAngle(0.0f);
    const float rate = prey->Attributes().turn_rate();
    const float cooldown = prey->TurnCooldown();
    const float decidingFrame = 0.5f / rate;
    PreyManagerClass::EatenSlots slots{};
    manager->FrameUpdate(cooldown - decidingFrame - 0.001f, 0, nullptr, slots);
    EXPECT_FALSE(prey->IsTurning());
    // Nothing pulls it, so the heading is drawn: 0.9 rad to one side.
    harness.ScriptRandom({0.9f, 0.9f / kPi});
    manager->FrameUpdate(decidingFrame, 0, nullptr, slots);
    EXPECT_TRUE(prey->IsTurning());
    EXPECT_NEAR(std::fabs(std::remainder(prey->SteerAngle(), 2 * kPi)), 0.5f, 1e-4f);
    manager->FrameUpdate(0.01f, 0, nullptr, slots);  // a short frame takes the same step
    EXPECT_FALSE(prey->IsTurning());
    EXPECT_NEAR(std::fabs(std::remainder(prey->SteerAngle(), 2 * kPi)), 1.0f, 1e-4f);
}

TEST_F(PreyPondTest, InedibleRecordIsListedOnce)
{
    BuildPools();
    Manager();
    PreyBaseClass* prey = Spawn(0, 0, 0);
    ASSERT_NE(prey, nullptr);
    prey->MakeMeEdible(false);
    prey->MakeMeEdible(false);
    EXPECT_FALSE(prey->Edible());
    EXPECT_EQ(prey->Effects()->Count(), 1);
    prey->MakeMeEdible(true);
    EXPECT_TRUE(prey->Edible());
    EXPECT_EQ(prey->Effects()->Count(), 0);
}

TEST_F(PreyPondTest, PoolsAreBuiltInSlicesFromEveryLevelsRecipes)
{
    bool done = false;
    holderObject = engine::SceneObject::Create("Routines");
    holderObject->AddComponent<EasyBehaviour>()->StartRoutine(
        PreyManagerClass::InitialisePreyPools(pond.get(), [&done] { done = true; }));
    int frames = 0;
    while (!done && frames < 30)
    {
        harness.Step();
        ++frames;
    }
    ASSERT_TRUE(done);
    // Four ids (1, 3 and 7 from the first two levels, and 9 that the pond data lacks), three waits each.
    EXPECT_GE(frames, 11);
    ASSERT_NE(PreyManagerClass::PoolOf(1), nullptr);
    EXPECT_EQ(PreyManagerClass::PoolOf(1)->Count(), 15);
    EXPECT_EQ(PreyManagerClass::PoolOf(3)->Count(), 15);
    EXPECT_EQ(PreyManagerClass::PoolOf(1)->ActiveCount(), 0);
    ASSERT_NE(PreyManagerClass::PoolOf(7), nullptr);  // no template: an empty pool
    EXPECT_EQ(PreyManagerClass::PoolOf(7)->Count(), 0);
    ASSERT_NE(PreyManagerClass::PoolOf(9), nullptr);  // not in the pond data: skipped and reported
    EXPECT_EQ(PreyManagerClass::PoolOf(9)->Count(), 0);
    const auto silent = Errors(true);
    EXPECT_TRUE(std::any_of(silent.begin(), silent.end(),
                            [](const std::string& e) { return e.find("Prey 9") != std::string::npos; }));
    for (PreyBaseClass* prey : PreyManagerClass::PoolOf(1)->Items())
        EXPECT_FALSE(prey->gameObject()->activeSelf());
    // A second building completes at once.
    bool again = false;
    holderObject->GetComponent<EasyBehaviour>()->StartRoutine(
        PreyManagerClass::InitialisePreyPools(pond.get(), [&again] { again = true; }));
    EXPECT_TRUE(again);
}

TEST_F(PreyPondTest, AvailablePreyComeFromTheLevelsRecipes)
{
    BuildPools();
    PreyManagerClass& m = Manager(1);
    EXPECT_EQ(m.AvailablePreyIDs(), (std::vector<int32_t>{1, 3}));
    m.UpdateAvailablePrey(3);
    EXPECT_TRUE(m.AvailablePreyIDs().empty());
    m.UpdateAvailablePrey(0);
    EXPECT_TRUE(m.AvailablePreyIDs().empty());
    const auto silent = Errors(true);
    EXPECT_TRUE(std::any_of(silent.begin(), silent.end(),
                            [](const std::string& e) { return e.find("PortalLevel=0") != std::string::npos; }));
    EXPECT_EQ(PreyManagerClass::PreyNameFromPreyID(3), "Dart");
    EXPECT_EQ(PreyManagerClass::PreyNameFromPreyID(5), "");
    EXPECT_EQ(m.PreyXpFromType(3), 4);
    EXPECT_EQ(m.PreyEnergyFromType(1), 5);
}

TEST_F(PreyPondTest, SpawnsStayWithinTheCapsAndOnTheRing)
{
    BuildPools();
    struct Case
    {
        int32_t sizeIndex;
        std::size_t most;
    };
    // 25 in the first pond; in larger ones the two pools of 15 are the limit.
    for (const Case c : {Case{0, 25}, Case{1, 30}})
    {
        pond->PondSizeIndex(c.sizeIndex);
        Manager();
        for (int i = 0; i < 80; ++i)
            manager->CreatePreys();
        EXPECT_EQ(manager->InUsePreys()->size(), c.most);
        EXPECT_LE(PreyManagerClass::PoolOf(1)->ActiveCount(), 15);
        EXPECT_LE(PreyManagerClass::PoolOf(3)->ActiveCount(), 15);
        const float limit = static_cast<float>(pond->WorldMoveLimit());
        for (PreyBaseClass* prey : *manager->InUsePreys())
        {
            const lib::utils::Vec2& p = prey->Position();
            EXPECT_LE(p.length(), limit);
            EXPECT_GE(std::fabs(p.x), 0.7f * kViewWidth - 0.01f);
            EXPECT_LE(std::fabs(p.x), 1.2f * kViewWidth + 0.01f);
            EXPECT_GE(std::fabs(p.y), 0.6f * kViewHeight - 0.01f);
            EXPECT_LE(std::fabs(p.y), 1.1f * kViewHeight + 0.01f);
        }
        manager.reset();
        EXPECT_EQ(PreyManagerClass::PoolOf(1)->ActiveCount(), 0);
    }
}

// A view so wide that the ring lies wholly outside the swim circle: the ring shrinks to fit.
TEST_F(PreyPondTest, ARingThatMissesTheSwimCircleShrinksSoThatPreyStillCome)
{
    BuildPools();
    pond->PondSizeIndex(0);
    pond->ViewSize(2000, 2000);
    Manager();
    for (int i = 0; i < 5; ++i)
        manager->CreatePreys();
    ASSERT_EQ(manager->InUsePreys()->size(), 5u);
    for (const PreyBaseClass* prey : *manager->InUsePreys())
        EXPECT_LE(prey->Position().length(), static_cast<float>(pond->WorldMoveLimit()));
}

TEST_F(PreyPondTest, SixPreyAreEatenInOneFrameAndTheSeventhSwimsOn)
{
    BuildPools();
    Manager();
    PlayerFishClass* koi = PutKoi(koi_fixture::Koi(10, 10));
    KoiAt(koi, 0, 0);
    for (int i = 0; i < 7; ++i)
        ASSERT_NE(Spawn(i % 2, 3.0f * static_cast<float>(i), 0), nullptr);
    PreyManagerClass::EatenSlots slots{};
    manager->FrameUpdate(0.016f, 0, koi, slots);
    int filled = 0;
    for (PreyBaseClass* slot : slots)
        filled += slot != nullptr;
    EXPECT_EQ(filled, 6);
    // The earliest spawned is walked last and finds the slots taken.
    PreyBaseClass* first = manager->InUsePreys()->front();
    EXPECT_EQ(std::find(slots.begin(), slots.end(), first), slots.end());
    EXPECT_NE(first->Position().x, 0.0f);
    // The pond hands them to the koi; a later frame takes the last one.
    for (PreyBaseClass*& slot : slots)
        if (slot)
        {
            slot->Eaten();
            slot = nullptr;
        }
    EXPECT_EQ(manager->InUsePreys()->size(), 1u);
    first->SetPosition(5, 0);
    manager->FrameUpdate(0.016f, 0, koi, slots);
    EXPECT_EQ(slots[0], first);
}

TEST_F(PreyPondTest, TapPicksTheNearestPreyWithinThirtyUnits)
{
    BuildPools();
    Manager();
    PreyBaseClass* a = Spawn(0, 100, 100);
    PreyBaseClass* b = Spawn(1, 160, 100);
    ASSERT_TRUE(a && b);
    struct Case
    {
        float x;
        float y;
        PreyBaseClass* picked;
    };
    const Case cases[] = {{129.9f, 100, a}, {130, 100, nullptr}, {100, 70, nullptr},
                          {100, 129.9f, a}, {120, 100, a},       {145, 100, b}};
    for (const Case& c : cases)
        EXPECT_EQ(manager->IsTapOnPrey({c.x, c.y}), c.picked) << c.x << "," << c.y;
    b->Die();
    EXPECT_EQ(manager->IsTapOnPrey({160, 100}), nullptr);
}

TEST_F(PreyPondTest, DisposeReturnsEveryPreyToItsPool)
{
    BuildPools();
    Manager();
    for (int i = 0; i < 10; ++i)
        manager->CreatePreys();
    ASSERT_EQ(manager->InUsePreys()->size(), 10u);
    manager->dispose();
    EXPECT_EQ(manager->InUsePreys(), nullptr);
    EXPECT_EQ(PreyManagerClass::PoolOf(1)->ActiveCount() + PreyManagerClass::PoolOf(3)->ActiveCount(), 0);
    for (PreyBaseClass* prey : PreyManagerClass::PoolOf(1)->Items())
    {
        EXPECT_FALSE(prey->gameObject()->activeSelf());
        EXPECT_FALSE(prey->PreyDiedEvent.HasListeners());
    }
    PreyManagerClass::EatenSlots slots{};
    manager->FrameUpdate(0.016f, 0, nullptr, slots);
    manager->CreatePreys();
    EXPECT_EQ(manager->PreyXpFromType(3), 0);
    // A new manager takes prey from the same pools.
    Manager();
    manager->CreatePreys();
    EXPECT_EQ(manager->InUsePreys()->size(), 1u);
}

TEST_F(PreyPondTest, TickRemovesThoseBeyondTwoPointSixViewsOfTheKoi)
{
    BuildPools();
    Manager();
    PlayerFishClass* koi = PutKoi(koi_fixture::Koi(10, 10));
    KoiAt(koi, 100, -50);
    struct Case
    {
        float dx;  // from the koi
        float dy;
        bool stays;
    };
    // 2.6 view widths are 1248 units across, 2.6 view heights 1976 along.
    const Case cases[] = {{1248, 0, true},  {-1249, 0, false}, {1249, 0, false}, {0, 1976, true},
                          {0, -1976, true}, {0, -1977, false}, {0, 1977, false}, {-1248, 1976, true}};
    std::vector<PreyBaseClass*> spawned;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        PreyBaseClass* prey = Spawn(static_cast<int>(i % 2), 100 + cases[i].dx, -50 + cases[i].dy);
        ASSERT_NE(prey, nullptr);
        spawned.push_back(prey);
    }
    // The tick judges the vectors of the last frame: one frame sees them where they were put.
    PreyManagerClass::EatenSlots slots{};
    manager->FrameUpdate(0.0f, 0, koi, slots);
    // A prey that moved after that frame is judged where the frame saw it.
    spawned[0]->SetPosition(100 + 5000, -50);
    // Nothing to spawn, so that a removed prey does not come straight back from its pool.
    manager->UpdateAvailablePrey(3);
    manager->UpdatePreyTick();
    const std::vector<PreyBaseClass*>& inUse = *manager->InUsePreys();
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const bool listed = std::find(inUse.begin(), inUse.end(), spawned[i]) != inUse.end();
        EXPECT_EQ(listed, cases[i].stays) << cases[i].dx << "," << cases[i].dy;
        EXPECT_EQ(spawned[i]->IsDead(), !cases[i].stays);
    }
    EXPECT_EQ(inUse.size(), 4u);
    // After the removals the tick spawns one.
    manager->UpdateAvailablePrey(1);
    manager->UpdatePreyTick();
    EXPECT_EQ(inUse.size(), 5u);
}
