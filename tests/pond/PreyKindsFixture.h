/*
 * Gives the prey tests a pond in which choosing a portal level chooses the kind that spawns. The
 * constructor swaps the base fixture's data for one-kind recipes, builds the pools and makes a
 * manager; a test then spawns with SpawnKind and drives the prey in two separate ways. Frame runs
 * the manager's prey logic for a given koi position without advancing time, while Run advances the
 * engine, its clips and its tweens without placing the koi.
 */
#pragma once
// A pond whose every portal level spawns one prey kind: tadpole, leaf, jelly, angel, puffer, boatman,
// shield and sticky from level 1 to 8; the pools built and a koi in the pond.

#include "PreyFixture.h"
#include "engine/Animation.h"
#include "pond/PreyKindsClass.h"

namespace prey_kinds
{
// Each portal level's recipe names one kind, so that a level spawns that kind.
enum Level : int32_t
{
    // These are portal levels, not prey ids: the two part from the third on, as kJelly is 3 but
    // spawns id 4, and kSticky is 8 but spawns id 10.
    kTadpole = 1,
    kLeaf,
    kJelly,
    kAngel,
    kPuffer,
    kBoatman,
    kShield,
    kSticky
};

inline engine::AnimationState* Clip(PreyBaseClass* inPrey, const char* inName)
{
    // Returns the state itself, so a test can set its normalizedTime and put a stroke at an exact
    // point before the next Frame.
    return inPrey->GetComponent<engine::Animation>()->GetState(inName);
}

inline bool Playing(PreyBaseClass* inPrey, const char* inName)
{
    return inPrey->GetComponent<engine::Animation>()->IsPlaying(inName);
}
}  // namespace prey_kinds

class PreyKindsTest : public PreyPondTest
{
protected:
    PreyKindsTest()
    {
        // This must come before BuildPools, replacing the data the base constructor set. The tests
        // place the koi by these distances: for the puffer, 40 is within its fatal 60 and 300 is
        // beyond its detect 140.
        game->SetPondData(JSONNode::parse(R"({"prey": [
            {"id": 1, "name": "Tadpole", "xp": 1, "distance_detect": 120, "distance_fatal": 50, "speed_normal": 60,
             "speed_fast": 80, "speed_fastest": 100, "acceleration": 30, "turn_cooldown": 2, "turn_rate": 2, "edible": 1},
            {"id": 2, "name": "Leaf", "xp": 1, "targeting_fish": -0.3, "targeting_hiding_plant": 0.6,
             "distance_detect": 100, "distance_fatal": 40, "speed_normal": 15, "speed_fast": 30, "speed_fastest": 40,
             "acceleration": 20, "turn_cooldown": 3, "turn_rate": 1.5, "edible": 1},
            {"id": 4, "name": "Jelly", "xp": 2, "distance_detect": 80, "distance_fatal": 30, "speed_normal": 12,
             "speed_fast": 20, "speed_fastest": 28, "acceleration": 10, "turn_cooldown": 4, "turn_rate": 1, "edible": 1},
            {"id": 6, "name": "Angel", "xp": 3, "distance_detect": 200, "distance_fatal": 80, "speed_normal": 35,
             "speed_fast": 70, "speed_fastest": 100, "acceleration": 50, "turn_cooldown": 1.8, "turn_rate": 2.5,
             "edible": 1},
            {"id": 7, "name": "Puffer", "xp": 4, "distance_detect": 140, "distance_fatal": 60, "speed_normal": 20,
             "speed_fast": 35, "speed_fastest": 50, "acceleration": 25, "turn_cooldown": 2.5, "turn_rate": 1.8,
             "edible": 1},
            {"id": 8, "name": "Boatman", "xp": 4, "distance_detect": 220, "distance_fatal": 90, "speed_normal": 45,
             "speed_fast": 85, "speed_fastest": 130, "acceleration": 70, "turn_cooldown": 1.2, "turn_rate": 3.2,
             "edible": 1},
            {"id": 9, "name": "Shield", "xp": 5, "distance_detect": 160, "distance_fatal": 60, "speed_normal": 25,
             "speed_fast": 45, "speed_fastest": 65, "acceleration": 30, "turn_cooldown": 2.2, "turn_rate": 2,
             "edible": 1},
            {"id": 10, "name": "Sticky", "xp": 5, "targeting_fish": 1, "distance_detect": 200, "distance_fatal": 40,
             "speed_normal": 30, "speed_fast": 55, "speed_fastest": 80, "acceleration": 40, "turn_cooldown": 1.5,
             "turn_rate": 2.8, "edible": 1, "rate_fish_slow_down": 0.5}]})"));
        game->SetGemsData(JSONNode::parse(R"({
            "1": [{"first": {"type": "prey", "id": [1]}}], "2": [{"first": {"type": "prey", "id": [2]}}],
            "3": [{"first": {"type": "prey", "id": [4]}}], "4": [{"first": {"type": "prey", "id": [6]}}],
            "5": [{"first": {"type": "prey", "id": [7]}}], "6": [{"first": {"type": "prey", "id": [8]}}],
            "7": [{"first": {"type": "prey", "id": [9]}}], "8": [{"first": {"type": "prey", "id": [10]}}]})"));
        BuildPools();
        Manager();
    }

    // A prey of the level's kind at (x, y), heading east.
    template <class T = PreyBaseClass>
    T* SpawnKind(int32_t inLevel, float inX, float inY)
    {
        // The manager stays on this level afterwards. With one id in the recipe there is nothing
        // to choose between, so no random value needs scripting.
        manager->UpdateAvailablePrey(inLevel);
        const std::size_t before = manager->InUsePreys()->size();
        manager->CreatePreys();
        // An unchanged count means nothing spawned; without this check, back() would return an
        // older prey, or be called on an empty list.
        if (manager->InUsePreys()->size() == before)
            return nullptr;
        PreyBaseClass* prey = manager->InUsePreys()->back();
        prey->SetPosition(inX, inY);
        FaceEast(prey);
        // Null as well when the prey is not a T, though it then stays in the pond.
        return dynamic_cast<T*>(prey);
    }

    // Engine frames of 20 ms over about that many seconds: clips and tweens advance.
    void Run(double inSeconds) { harness.Steps(static_cast<int>(inSeconds / 0.02 + 0.5), 0.02); }

    // One prey step without motion, with the koi at (x, y).
    void Frame(float inKoiX, float inKoiY)
    {
        KoiAt(koi, inKoiX, inKoiY);
        // A zero dt keeps the prey in place while its status, speed and being eaten are still
        // worked out.
        manager->FrameUpdate(0.0f, PondClass::GetCurrentTime(), koi, slots);
    }

    // Member initialisers run before the constructor's body, so the koi is in the pond before the
    // pools are built.
    PlayerFishClass* koi = PutKoi(koi_fixture::Koi(10, 10));
    // Starts with null slots, so a test can read a null slot as nothing eaten.
    PreyManagerClass::EatenSlots slots{};
};
