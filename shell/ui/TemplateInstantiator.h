#pragma once
// The factory of the main scene's template objects. It only copies: the caller parents and places the copy
// and adds or looks up the component it drives.

#include "engine/Scene.h"
#include "engine/SceneObject.h"

#include <string_view>

class TemplateInstantiator : public engine::Behaviour
{
public:
    // Set when the main scene's factory is created; none while no main scene is loaded.
    static inline TemplateInstantiator* Obj = nullptr;

    ~TemplateInstantiator() override
    {
        if (Obj == this)
            Obj = nullptr;
    }
    void Awake() override { Obj = this; }
    void OnDestroy() override
    {
        if (Obj == this)
            Obj = nullptr;
    }

    // Prey, pooled by the prey manager.
    virtual engine::SceneObject* MakePreyAngel() { return FromTemplate("PreyAngel"); }
    virtual engine::SceneObject* MakePreyBoatman() { return FromTemplate("PreyBoatman"); }
    virtual engine::SceneObject* MakePreyDart() { return FromTemplate("PreyDart"); }
    virtual engine::SceneObject* MakePreyJelly() { return FromTemplate("PreyJelly"); }
    virtual engine::SceneObject* MakePreyLeaf() { return FromTemplate("PreyLeaf"); }
    virtual engine::SceneObject* MakePreyPuffer() { return FromTemplate("PreyPuffer"); }
    virtual engine::SceneObject* MakePreySticky() { return FromTemplate("PreySticky"); }
    virtual engine::SceneObject* MakePreyTadpole() { return FromTemplate("PreyTadpole"); }
    virtual engine::SceneObject* MakePreyUpDownFish() { return FromTemplate("PreyUpDownFish"); }
    virtual engine::SceneObject* MakePreyShield() { return FromTemplate("PreyShield"); }

    // The pond floor's decorations and symbols, each with its decoration component.
    virtual engine::SceneObject* MakeDecorationImage() { return FromTemplate("DecorationImage"); }
    virtual engine::SceneObject* MakeTreasureFlower() { return FromTemplate("TreasureFlower"); }
    virtual engine::SceneObject* MakeDecorationHidingPlant() { return FromTemplate("DecorationHidingPlant"); }
    virtual engine::SceneObject* MakeDecorationStingingPlant() { return FromTemplate("DecorationStingingPlant"); }
    virtual engine::SceneObject* MakeDecorationRock() { return FromTemplate("DecorationRock"); }
    virtual engine::SceneObject* MakeDecorationPondSymbol() { return FromTemplate("DecorationPondSymbol"); }

    // Koi, eggs and the pond's effects.
    virtual engine::SceneObject* MakeKoi() { return FromTemplate("Koi"); }
    virtual engine::SceneObject* MakeEggForScene() { return FromTemplate("EggForScene"); }
    virtual engine::SceneObject* MakeYieldEgg() { return FromTemplate("YieldEgg"); }
    virtual engine::SceneObject* MakeAscensionCutscene() { return FromTemplate("AscensionCutscene"); }
    virtual engine::SceneObject* MakeSpeedEnergy() { return FromTemplate("SpeedEnergy"); }
    virtual engine::SceneObject* MakeAgilityEnergy() { return FromTemplate("AgilityEnergy"); }
    virtual engine::SceneObject* MakePearlSparkle() { return FromTemplate("PearlSparkle"); }

    // A new info-panel object; the caller adds the panel behaviour.
    virtual engine::SceneObject* MakeInfoPanel() { return FromTemplate("InfoPanel"); }

    // List cells; the caller parents each under its list's collection.
    virtual engine::SceneObject* MakeListItemAccount() { return FromTemplate("ListItemAccount"); }
    virtual engine::SceneObject* MakeListItemAchievement() { return FromTemplate("ListItemAchievement"); }
    virtual engine::SceneObject* MakeListItemFishSlot() { return FromTemplate("ListItemFishSlot"); }
    virtual engine::SceneObject* MakeListItemCollectionPattern() { return FromTemplate("ListItemCollectionPattern"); }
    virtual engine::SceneObject* MakeListItemCollectionColour() { return FromTemplate("ListItemCollectionColour"); }
    virtual engine::SceneObject* MakeListItemDragonPattern() { return FromTemplate("ListItemDragonPattern"); }
    virtual engine::SceneObject* MakeListItemDragonColour() { return FromTemplate("ListItemDragonColour"); }
    virtual engine::SceneObject* MakeListItemRanking() { return FromTemplate("ListItemRanking"); }
    virtual engine::SceneObject* MakeListItemFriend() { return FromTemplate("ListItemFriend"); }
    virtual engine::SceneObject* MakeListItemPearls() { return FromTemplate("ListItemPearls"); }
    virtual engine::SceneObject* MakeListItemInboxItem() { return FromTemplate("ListItemInboxItem"); }
    virtual engine::SceneObject* MakeListItemNewsItem() { return FromTemplate("ListItemNewsItem"); }
    virtual engine::SceneObject* MakeListItemRandomNormalKoi() { return FromTemplate("ListItemRandomNormalKoi"); }
    virtual engine::SceneObject* MakeListItemRandomCollectorsKoi()
    {
        return FromTemplate("ListItemRandomCollectorsKoi");
    }
    virtual engine::SceneObject* MakeListItemBoost() { return FromTemplate("ListItemBoost"); }

    // The gem-crafting views and the interface pieces.
    virtual engine::SceneObject* MakeUnlockPreyUI() { return FromTemplate("UnlockPreyUI"); }
    virtual engine::SceneObject* MakeUnlockGemUI() { return FromTemplate("UnlockGemUI"); }
    virtual engine::SceneObject* MakeUnlockPortalUI() { return FromTemplate("UnlockPortalUI"); }
    virtual engine::SceneObject* MakeUiImage() { return FromTemplate("UiImage"); }
    virtual engine::SceneObject* MakeEggForUI() { return FromTemplate("EggForUI"); }
    virtual engine::SceneObject* MakeLevelGauge() { return FromTemplate("LevelGauge"); }
    virtual engine::SceneObject* MakeRewardPanel() { return FromTemplate("RewardPanel"); }
    virtual engine::SceneObject* MakeUiKoi() { return FromTemplate("UiKoi"); }

protected:
    // A copy of the registered template of that name at the top level; none when it is not registered.
    static engine::SceneObject* FromTemplate(std::string_view inName)
    {
        const engine::Template* entry = engine::Templates::Find(inName);
        return entry ? engine::Instantiate(*entry) : nullptr;
    }
};
