#pragma once
// Prey for the pond benchmarks: the pond data of the ten spawned kinds with one recipe level naming
// them all, the pools built by stepping the engine, and a pond filled with prey on the spawn ring
// around the koi. The koi eats what it catches, as in the pond (a bite logs, records the food and gains
// experience), and eaten prey come again from the pools.
//
//   bench::PondPrey prey;
//   prey.Start(engine, game, 50);            // after the pond and its Prey and Stickies layers exist
//   ... each frame: prey.Frame(dt, tick, fish); every 500 ms of pond time: prey.Tick();

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "foundation/EasyBehaviour.h"
#include "pond/DecorationClass.h"
#include "pond/DecoratorManagerClass.h"
#include "pond/PondClass.h"
#include "pond/PondContext.h"
#include "pond/PreyManagerClass.h"
#include "scenes/PreyTemplates.h"
#include "shell/GameClass.h"

#include <limits>
#include <memory>
#include <vector>

namespace bench
{

// The pond's kinds as the content has them.
inline constexpr const char* kMixedPreyData = R"({"prey": [
    {"id": 1, "name": "Tadpole", "xp": 1, "targeting_fish": -0.5, "targeting_hiding_plant": 0.3,
     "targeting_stinging_plant": -0.6, "distance_detect": 120, "distance_fatal": 50, "speed_normal": 25,
     "speed_fast": 45, "speed_fastest": 60, "acceleration": 30, "turn_cooldown": 2.0, "turn_rate": 2.0, "edible": 1},
    {"id": 2, "name": "Leaf", "xp": 1, "targeting_fish": -0.3, "targeting_hiding_plant": 0.6,
     "targeting_stinging_plant": -0.4, "distance_detect": 100, "distance_fatal": 40, "speed_normal": 15,
     "speed_fast": 30, "speed_fastest": 40, "acceleration": 20, "turn_cooldown": 3.0, "turn_rate": 1.5, "edible": 1},
    {"id": 3, "name": "Dart", "xp": 2, "targeting_fish": -1.0, "targeting_hiding_plant": 0.2,
     "targeting_stinging_plant": -0.5, "distance_detect": 180, "distance_fatal": 70, "speed_normal": 40,
     "speed_fast": 80, "speed_fastest": 120, "acceleration": 60, "turn_cooldown": 1.5, "turn_rate": 3.0, "edible": 1},
    {"id": 4, "name": "Jelly", "xp": 2, "targeting_fish": -0.2, "targeting_stinging_plant": -0.2,
     "distance_detect": 80, "distance_fatal": 30, "speed_normal": 12, "speed_fast": 20, "speed_fastest": 28,
     "acceleration": 10, "turn_cooldown": 4.0, "turn_rate": 1.0, "edible": 1},
    {"id": 5, "name": "UpDownFish", "xp": 3, "targeting_fish": -0.8, "targeting_hiding_plant": 0.4,
     "targeting_stinging_plant": -0.5, "distance_detect": 150, "distance_fatal": 60, "speed_normal": 30,
     "speed_fast": 60, "speed_fastest": 90, "acceleration": 40, "turn_cooldown": 2.0, "turn_rate": 2.5, "edible": 1},
    {"id": 6, "name": "Angel", "xp": 3, "targeting_fish": -0.9, "targeting_hiding_plant": 0.5,
     "targeting_stinging_plant": -0.6, "distance_detect": 200, "distance_fatal": 80, "speed_normal": 35,
     "speed_fast": 70, "speed_fastest": 100, "acceleration": 50, "turn_cooldown": 1.8, "turn_rate": 2.5, "edible": 1},
    {"id": 7, "name": "Puffer", "xp": 4, "targeting_fish": -0.4, "targeting_hiding_plant": 0.2,
     "targeting_stinging_plant": -0.3, "distance_detect": 140, "distance_fatal": 60, "speed_normal": 20,
     "speed_fast": 35, "speed_fastest": 50, "acceleration": 25, "turn_cooldown": 2.5, "turn_rate": 1.8, "edible": 1},
    {"id": 8, "name": "Boatman", "xp": 4, "targeting_fish": -1.0, "targeting_hiding_plant": 0.3,
     "targeting_stinging_plant": -0.7, "distance_detect": 220, "distance_fatal": 90, "speed_normal": 45,
     "speed_fast": 85, "speed_fastest": 130, "acceleration": 70, "turn_cooldown": 1.2, "turn_rate": 3.2, "edible": 1},
    {"id": 9, "name": "Shield", "xp": 5, "targeting_fish": -0.6, "targeting_hiding_plant": 0.4,
     "targeting_stinging_plant": -0.4, "distance_detect": 160, "distance_fatal": 60, "speed_normal": 25,
     "speed_fast": 45, "speed_fastest": 65, "acceleration": 30, "turn_cooldown": 2.2, "turn_rate": 2.0, "edible": 1},
    {"id": 10, "name": "Sticky", "xp": 5, "targeting_fish": 1.0, "targeting_stinging_plant": -0.5,
     "distance_detect": 200, "distance_fatal": 40, "speed_normal": 30, "speed_fast": 55, "speed_fastest": 80,
     "acceleration": 40, "turn_cooldown": 1.5, "turn_rate": 2.8, "edible": 1, "rate_fish_slow_down": 0.5}]})";
inline constexpr const char* kMixedPreyGems =
    R"({"1": [{"first": {"type": "prey", "id": [1, 2, 3, 4, 5]}, "second": {"type": "prey", "id": [6, 7, 8, 9, 10]}}]})";

// The floor's plants as the prey steer by them.
class DecoratorPlants : public PondContext
{
public:
    explicit DecoratorPlants(const DecoratorManagerClass& inDecorations) : _decorations(inDecorations) {}

    int32_t StingingPlantCount() const override { return static_cast<int32_t>(_decorations.StingingPlants().size()); }
    Plant StingingPlant(int32_t inIndex) const override
    {
        const DecorationClass* plant = _decorations.StingingPlants()[static_cast<std::size_t>(inIndex)].get();
        return plant ? Plant{plant->x(), plant->y(), plant->MaxWidthHeight()} : Far();
    }
    int32_t HidingPlantCount() const override { return static_cast<int32_t>(_decorations.HidingPlants().size()); }
    Plant HidingPlant(int32_t inIndex) const override
    {
        const DecorationClass* plant = _decorations.HidingPlants()[static_cast<std::size_t>(inIndex)].get();
        return plant ? Plant{plant->x(), plant->y(), plant->width()} : Far();
    }
    void DetachStickyPreyFrom(const FishControlClass* inFish) override
    {
        if (PreyManagerClass::Obj)
            PreyManagerClass::Obj->DetachStickyPreyFrom(inFish);
    }

private:
    static Plant Far()
    {
        const float far = std::numeric_limits<float>::max() / 4;
        return Plant{far, far, 0.0f};
    }

    const DecoratorManagerClass& _decorations;
};

class PondPrey
{
public:
    ~PondPrey()
    {
        _manager.reset();
        PreyManagerClass::DestroyPools();
    }

    // Sets the prey data on the game root, builds the pools, plays every clip of every instance once
    // (an instance resolves a clip on its first play) and spawns inCount prey around the view.
    void Start(engine::Engine& inEngine, GameClass& inGame, int inCount)
    {
        inGame.SetPondData(JSONNode::parse(kMixedPreyData));
        inGame.SetGemsData(JSONNode::parse(kMixedPreyGems));
        scenes::RegisterPreyTemplates();
        bool done = false;
        engine::SceneObject* host = engine::SceneObject::Create("PreyPools");
        host->AddComponent<EasyBehaviour>()->StartRoutine(
            PreyManagerClass::InitialisePreyPools(PondClass::Obj, [&done] { done = true; }));
        for (int frame = 0; frame < 100 && !done; ++frame)
            inEngine.Step(0.02);
        WarmEveryInstance();
        _manager = std::make_unique<PreyManagerClass>();
        _manager->UpdateAvailablePrey(1);
        for (int attempt = 0; attempt < 20 * inCount && Count() < inCount; ++attempt)
            _manager->CreatePreys();
    }

    // The manager's frame step, then the koi eats what it caught, as the pond's frame has it.
    void Frame(float inElapsedSeconds, int32_t inTick, PlayerFishClass* inFish)
    {
        _manager->FrameUpdate(inElapsedSeconds, inTick, inFish, _slots);
        for (PreyBaseClass*& eaten : _slots)
        {
            if (eaten && inFish)
                inFish->Eat(eaten);
            eaten = nullptr;
        }
    }

    // The pond tick's prey step.
    void Tick() { _manager->UpdatePreyTick(); }

    int Count() const { return static_cast<int>(_manager->InUsePreys()->size()); }
    PreyManagerClass& Manager() { return *_manager; }

private:
    // All instances shown at once (the engine's list of running animations reaches its size), and
    // every clip of each played through its end events.
    static void WarmEveryInstance()
    {
        std::vector<PreyBaseClass*> all;
        for (int id = 1; id <= 10; ++id)
            if (lib::utils::Pool<PreyBaseClass>* pool = PreyManagerClass::PoolOf(id))
                all.insert(all.end(), pool->Items().begin(), pool->Items().end());
        for (PreyBaseClass* prey : all)
            prey->gameObject()->SetActive(true);
        for (PreyBaseClass* prey : all)
            if (auto* animation = prey->GetComponent<engine::Animation>())
                for (int i = 0; i < animation->GetClipCount(); ++i)
                {
                    engine::AnimationState* clip = animation->GetStateAt(i);
                    animation->Play(clip->name());
                    animation->Advance(clip->length() + 0.01f);
                }
        for (PreyBaseClass* prey : all)
            prey->gameObject()->SetActive(false);
    }

    std::unique_ptr<PreyManagerClass> _manager;
    PreyManagerClass::EatenSlots _slots{};
};

}  // namespace bench
