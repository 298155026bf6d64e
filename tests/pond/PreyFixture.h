#pragma once
// A pond with prey: a two-kind pond data (tadpoles 1 and darts 3, and a record 7 without a template),
// recipes naming them, the prey templates, the pools built by stepping the engine, a camera and plants.

#include "KoiFixture.h"
#include "engine/Transform.h"
#include "pond/PondViewportClass.h"
#include "pond/PreyManagerClass.h"
#include "scenes/PreyTemplates.h"

#include <memory>

class PreyPondTest : public KoiPondTest
{
protected:
    static constexpr float kViewWidth = 480.0f;
    static constexpr float kViewHeight = 760.0f;

    PreyPondTest()
    {
        game->SetPondData(JSONNode::parse(R"({"prey": [
            {"id": 1, "name": "Tadpole", "xp": 2, "energy": 5, "targeting_fish": -0.5, "distance_detect": 100,
             "distance_fatal": 40, "speed_normal": 100, "speed_fast": 150, "speed_fastest": 200,
             "acceleration": 30, "turn_cooldown": 2, "turn_rate": 4, "edible": 0.5},
            {"id": 3, "name": "Dart", "xp": 4, "energy": 1, "distance_detect": 120, "distance_fatal": 50,
             "speed_normal": 20, "speed_fast": 40, "speed_fastest": 60, "acceleration": 0,
             "turn_cooldown": 1, "turn_rate": 2, "edible": 1},
            {"id": 7, "name": "Nothing", "xp": 1}]})"));
        game->SetGemsData(JSONNode::parse(R"({
            "1": [{"first": {"type": "prey", "id": [3, 1]}, "second": {"type": "prey", "id": [3]}},
                  {"first": {"type": "gem", "id": [4]}}],
            "2": [{"first": {"type": "prey", "id": [7, 9]}}]})"));
        scenes::RegisterPreyTemplates();
        pond->ViewSize(kViewWidth, kViewHeight);
        pond->MakePondCamera(static_cast<int32_t>(kViewWidth), static_cast<int32_t>(kViewHeight));
        pond->PondSizeIndex(1);
        engine::SceneObject* environment = pond->Environment()->gameObject();
        preyHolder = engine::SceneObject::Create("PreyHolder", environment->transform());
        pond->SetHolder(PondClass::eHolder::Prey, preyHolder->transform());
        pond->SetHolder(PondClass::eHolder::Stickies,
                        engine::SceneObject::Create("Stickies", environment->transform())->transform());
    }

    ~PreyPondTest() override
    {
        manager.reset();
        PreyManagerClass::DestroyPools();
    }

    // Starts the pool building and steps until it completes.
    void BuildPools()
    {
        bool done = false;
        routine = PreyManagerClass::InitialisePreyPools(pond.get(), [&done] { done = true; });
        holderObject = engine::SceneObject::Create("Routines");
        auto* host = holderObject->AddComponent<EasyBehaviour>();
        host->StartRoutine(std::move(routine));
        ASSERT_TRUE(harness.StepUntil([&done] { return done; }, 40));
    }

    PreyManagerClass& Manager(int32_t inLevel = 1)
    {
        manager = std::make_unique<PreyManagerClass>();
        manager->UpdateAvailablePrey(inLevel);
        return *manager;
    }

    // Spawns a prey of the level-1 kinds (index 0: tadpole 1, index 1: dart 3) and puts it at (x, y).
    PreyBaseClass* Spawn(int inIndex, float inX, float inY)
    {
        const std::size_t before = manager->InUsePreys()->size();
        harness.ScriptRandom({inIndex == 0 ? 0.0f : 0.99f});
        manager->CreatePreys();
        if (manager->InUsePreys()->size() == before)
            return nullptr;
        PreyBaseClass* prey = manager->InUsePreys()->back();
        prey->SetPosition(inX, inY);
        return prey;
    }

    // The koi's displayed position at (x, y), as every prey sees it next frame.
    static void KoiAt(PlayerFishClass* inKoi, float inX, float inY)
    {
        inKoi->SetXY(inX, inY);
        PreyBaseClass::CachedFishPosition().Set(inX, inY);
    }

    // Heads the prey east at its speed.
    static void FaceEast(PreyBaseClass* inPrey)
    {
        const lib::utils::Vec2 east(1, 0);
        inPrey->SetVelocity(inPrey->Velocity().length(), &east);
        inPrey->SteerAngle(0.0f);
    }

    engine::SceneObject* preyHolder = nullptr;
    engine::SceneObject* holderObject = nullptr;
    engine::Routine routine;
    koi_fixture::FakePondContext plants;
    std::unique_ptr<PreyManagerClass> manager;
};
