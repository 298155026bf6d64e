/*
 * Lays out the new-egg popup as a full-size dimmed backdrop with a panel on it, and wires the
 * widgets into the fields of PopupNewEggClass. From top to bottom the panel holds the title, the
 * egg, the offspring diagram and three buttons. The diagram is a component of its own, built by a
 * helper and then handed to the popup. Label texts are left unset here, so the popup and diagram
 * objects have to receive them before they are shown.
 */
#include "scenes/NewEggPopupScene.h"

#include "engine/ui/Widgets.h"
#include "pond/EggClass.h"
#include "pond/FishAnimationClass.h"
#include "popups/PopupNewEggClass.h"
#include "popups/PossibleOffspringsDiagramClass.h"
#include "scenes/KoiTemplate.h"
#include "scenes/MatingTemplates.h"
#include "scenes/SceneLayout.h"
#include "shell/ui/RippleButtonClass.h"
#include "state/content/AssetBundleManager.h"

#include <string>

namespace scenes
{
namespace
{
constexpr engine::Color kPanel{0.05f, 0.20f, 0.26f, 0.96f};
constexpr engine::Color kButton{0.91f, 0.55f, 0.2f, 1.0f};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kGold{1.0f, 0.86f, 0.5f, 1.0f};
// The slots fill two rows of four. A ninth slot (i = 8) would get x = 0.125 and y = 0.18, exactly
// on top of slot 4, so a larger count also needs a new row rule.
constexpr int kOffspringSlots = 8;
constexpr float kKoiScale = 0.7f;

// Loads the sprite by name and turns off its raycast target, so that a pearl or tick does not
// catch a tap meant for what lies under it.
engine::Image* Picture(engine::SceneObject* inObject, const char* inSprite)
{
    engine::Image* image = FillImage(inObject, kWhite);
    image->sprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", inSprite, true);
    image->raycastTarget = false;
    return image;
}

// Returns the ripple component and writes the label through outLabel, so one call fills two fields
// of the popup. The position is measured from the middle of the parent's bottom edge.
RippleButtonClass* Button(const std::string& inName, engine::Transform* inParent, engine::Vector2 inPosition,
                          engine::Text*& outLabel)
{
    engine::SceneObject* object = SizedBox(inName, inParent, {0.5f, 0.0f}, inPosition, {300.0f, 64.0f});
    FillImage(object, kButton);
    object->AddComponent<engine::Button>();
    auto* ripple = object->AddComponent<RippleButtonClass>();
    outLabel =
        LabelText(AnchoredBox("Label", object->transform(), {0, 0}, {1, 1}), 22, kWhite, engine::FontStyle::Bold);
    return ripple;
}

// A koi view sized for the diagram: without a koi control nothing else sizes its skeleton.
void DiagramKoi(engine::Transform* inParent)
{
    MakeViewKoi(inParent, kKoiScale);
}

PossibleOffspringsDiagramClass* BuildDiagram(engine::Transform* inPanel)
{
    engine::SceneObject* object = AnchoredBox("PossibleOffspringsDiagram", inPanel, {0.04f, 0.30f}, {0.96f, 0.66f});
    auto* diagram = object->AddComponent<PossibleOffspringsDiagramClass>();
    engine::Transform* root = object->transform();
    diagram->_parentsLabel = LabelText(AnchoredBox("ParentsLabel", root, {0, 0.86f}, {1, 1}), 20, kGold);
    // The parents first, then the offspring slots: the diagram takes its koi views in this order.
    for (int i = 0; i < 2; ++i)
    {
        // The two parents stand at 0.3 and 0.7 of the diagram's width.
        engine::SceneObject* parent =
            SizedBox("Parent" + std::to_string(i), root, {0.3f + 0.4f * i, 0.72f}, {0, 0}, {120.0f, 60.0f});
        DiagramKoi(parent->transform());
    }
    diagram->_possibleOffspringsLabel =
        LabelText(AnchoredBox("PossibleOffspringsLabel", root, {0, 0.5f}, {1, 0.62f}), 20, kGold);
    for (int i = 0; i < kOffspringSlots; ++i)
    {
        // For slot 5, 5 % 4 = 1 gives x = 0.375, and 5 is not below 4, so it lands in the lower
        // row at y = 0.18.
        const float x = 0.125f + 0.25f * static_cast<float>(i % 4);
        const float y = i < 4 ? 0.38f : 0.18f;
        engine::SceneObject* slot = SizedBox("Offspring" + std::to_string(i), root, {x, y}, {0, 0}, {110.0f, 56.0f});
        Picture(SizedBox("Tick", slot->transform(), {1, 1}, {-8.0f, -8.0f}, {20.0f, 20.0f}), "collectionTick");
        DiagramKoi(slot->transform());
    }
    engine::SceneObject* legend = AnchoredBox("Legend", root, {0, 0}, {1, 0.08f});
    // The same sprite as the slots' ticks, so that the legend explains the mark the player sees
    // above.
    Picture(SizedBox("LegendTick", legend->transform(), {0.12f, 0.5f}, {0, 0}, {20.0f, 20.0f}), "collectionTick");
    diagram->_legendTickLabel =
        LabelText(AnchoredBox("LegendLabel", legend->transform(), {0.16f, 0}, {1, 1}), 18, kWhite);
    return diagram;
}
}  // namespace

PopupNewEggClass* BuildNewEggPopup(engine::Transform* inHolder)
{
    engine::SceneObject* object = AnchoredBox("Popup_NewEgg", inHolder, {0, 0}, {1, 1});
    // The dimmed pond behind takes every touch while the popup shows.
    FillImage(object, {0, 0, 0, 0.55f});
    auto* popup = object->AddComponent<PopupNewEggClass>();
    engine::SceneObject* panel = AnchoredBox("Panel", object->transform(), {0.04f, 0.06f}, {0.96f, 0.94f});
    FillImage(panel, kPanel);
    engine::Transform* p = panel->transform();

    engine::Text* title =
        LabelText(AnchoredBox("Title", p, {0.05f, 0.88f}, {0.95f, 0.98f}), 30, kGold, engine::FontStyle::Bold);
    title->horizontalOverflow(engine::Text::HorizontalWrap::Wrap);
    popup->_title = title;

    engine::SceneObject* eggHolder = AnchoredBox("EggHolder", p, {0.35f, 0.68f}, {0.65f, 0.87f});
    EggClass* egg = MakeEggForScene(eggHolder->transform());
    egg->scaleXY(EggClass::IN_POND_EGG_SCALE);
    popup->_egg = egg;

    popup->_offspringsDiagram = BuildDiagram(p);

    // The buttons are 75 units apart and 64 high, which leaves 11 units between neighbours.
    popup->_addToEggListButton = Button("AddToEggListButton", p, {0, 200.0f}, popup->_addToEggListText);
    popup->_hatchNowButton = Button("HatchNowButton", p, {0, 125.0f}, popup->_hatchNowButtonText);
    popup->_releaseEggButton = Button("ReleaseEggButton", p, {0, 50.0f}, popup->_releaseEggText);
    // The icon is a child of the hatch button, so _hatchNowButton must be set before this step.
    popup->_pearlIcon = Picture(
        SizedBox("PearlIcon", popup->_hatchNowButton->transform(), {1, 0.5f}, {-28.0f, 0}, {32.0f, 32.0f}), "pearl");
    return popup;
}

}  // namespace scenes
