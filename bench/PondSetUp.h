#pragma once
// The pond the drawing and frame benchmarks share: four prey kinds with two recipe levels, then the pond
// scene from its templates with its prey pools built by stepping the engine.
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "pond/PondClass.h"
#include "scenes/PondFloorTemplates.h"
#include "scenes/PondScene.h"
#include "scenes/PreyTemplates.h"
#include "shell/GameClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/RecordText.h"

#include <string>

namespace bench
{

// Tadpole, Dart, Jelly and Leaf; the first recipe level asks for two Darts, the second for 900 of all four.
inline void UseFourPreyKinds(GameClass& ioGame, bool inEdible)
{
    std::string prey = R"({"prey": [
        {"id": 1, "name": "Tadpole", "xp": 2, "energy": 5, "targeting_fish": -0.5, "distance_detect": 100,
         "distance_fatal": 40, "speed_normal": 100, "speed_fast": 150, "speed_fastest": 200,
         "acceleration": 30, "turn_cooldown": 2, "turn_rate": 4, "edible": E},
        {"id": 3, "name": "Dart", "xp": 4, "energy": 1, "distance_detect": 120, "distance_fatal": 50,
         "speed_normal": 20, "speed_fast": 40, "speed_fastest": 60, "acceleration": 0,
         "turn_cooldown": 1, "turn_rate": 2, "edible": E},
        {"id": 5, "name": "Jelly", "xp": 3, "energy": 2, "distance_detect": 90, "distance_fatal": 40,
         "speed_normal": 30, "speed_fast": 50, "speed_fastest": 70, "acceleration": 10,
         "turn_cooldown": 2, "turn_rate": 2, "edible": E},
        {"id": 6, "name": "Leaf", "xp": 1, "energy": 1, "distance_detect": 80, "distance_fatal": 30,
         "speed_normal": 25, "speed_fast": 45, "speed_fastest": 65, "acceleration": 10,
         "turn_cooldown": 2, "turn_rate": 3, "edible": E}]})";
    for (std::string::size_type at; (at = prey.find("\"edible\": E")) != std::string::npos;)
        prey.replace(at + 10, 1, inEdible ? "1" : "0");
    ioGame.SetPondData(JSONNode::parse(prey));
    ioGame.SetGemsData(JSONNode::parse(R"({
        "1": [{"first": {"type": "prey", "id": [3], "count": 2}, "result": {"type": "portal", "id": 100}}],
        "2": [{"first": {"type": "prey", "id": [1, 3, 5, 6], "count": 900}, "result": {"type": "portal", "id": 200}}]})"));
}

// The pond scene from its templates, set up as the game sets it up, its prey pools built.
inline PondClass* BuildPondWithPools(engine::Engine& ioEngine)
{
    scenes::RegisterPondFloorTemplates();
    scenes::RegisterPreyTemplates();
    engine::SceneObject::Create("Templates")->AddComponent<TemplateInstantiator>();
    PondClass* pond = scenes::BuildPondScene();
    PondClass::Initialise(pond);
    bool pools = false;
    pond->InitialisePools([&pools] { pools = true; });
    for (int i = 0; i < 100 && !pools; ++i)
        ioEngine.Step(0.02);
    return pond;
}

}  // namespace bench
