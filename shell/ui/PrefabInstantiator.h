#pragma once
// The factory of the scene's template objects.

#include "engine/Scene.h"
#include "engine/SceneObject.h"

#include <string_view>

class PrefabInstantiator
{
public:
    // Set by the main scene; none while no main scene is loaded.
    static inline PrefabInstantiator* Obj = nullptr;

    virtual ~PrefabInstantiator() = default;
    // A new info-panel object made from its template; the caller adds the panel behaviour.
    virtual engine::SceneObject* MakeInfoPanel() = 0;

    // The pond floor's decorations and symbols, each with its decoration component.
    virtual engine::SceneObject* MakeDecorationImage() { return FromTemplate("DecorationImage"); }
    virtual engine::SceneObject* MakeTreasureFlower() { return FromTemplate("TreasureFlower"); }
    virtual engine::SceneObject* MakeDecorationHidingPlant() { return FromTemplate("DecorationHidingPlant"); }
    virtual engine::SceneObject* MakeDecorationStingingPlant() { return FromTemplate("DecorationStingingPlant"); }
    virtual engine::SceneObject* MakeDecorationRock() { return FromTemplate("DecorationRock"); }
    virtual engine::SceneObject* MakeDecorationPondSymbol() { return FromTemplate("DecorationPondSymbol"); }

    // What a treasure shows above its flower, and the ascension's cutscene.
    virtual engine::SceneObject* MakeSpeedEnergy() { return FromTemplate("SpeedEnergy"); }
    virtual engine::SceneObject* MakeAgilityEnergy() { return FromTemplate("AgilityEnergy"); }
    virtual engine::SceneObject* MakePearlSparkle() { return FromTemplate("PearlSparkle"); }
    virtual engine::SceneObject* MakeAscensionCutscene() { return FromTemplate("AscensionCutscene"); }

protected:
    // A copy of the registered template of that name; none when it is not registered.
    static engine::SceneObject* FromTemplate(std::string_view inName)
    {
        const engine::Template* entry = engine::Templates::Find(inName);
        return entry ? engine::Instantiate(*entry) : nullptr;
    }
};
