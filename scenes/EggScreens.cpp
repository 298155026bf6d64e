/*
 * Builds the egg list and the egg details as trees of interface objects and wires their parts into
 * the fields of the row, diagram and screen components. The list gets all its rows at once, one
 * per possible egg slot, and each row holds a filled and an empty view that both start hidden. The
 * details stack an egg, its hatch countdown, a diagram of parents and offspring, and the buttons.
 * Both screens are switched off once they are complete.
 */
#include "scenes/EggScreens.h"

#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/Settings.h"
#include "pond/EggClass.h"
#include "popups/PossibleOffspringsDiagramClass.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemEggsClass.h"
#include "scenes/KoiTemplate.h"
#include "scenes/MatingTemplates.h"
#include "scenes/PanelScreenParts.h"
#include "scenes/SceneLayout.h"
#include "screens/ScreenEggDetailsClass.h"
#include "screens/ScreenEggsClass.h"
#include "shell/ui/RippleButtonClass.h"

#include <string>

namespace scenes
{
namespace
{
using namespace parts;

constexpr float kRowHeight = 104.0f;
constexpr float kDiagramKoiScale = 0.6f;

// One egg slot of the list: the egg with its countdown and bar, the ready badge, or the empty slot.
void EggRow(engine::Transform* inList, int inIndex)
{
    engine::SceneObject* row = engine::SceneObject::CreateUI("ListItemEggs" + std::to_string(inIndex), inList);
    RectOf(row)->sizeDelta({0, kRowHeight});
    row->AddComponent<engine::LayoutElement>()->minHeight(kRowHeight);
    engine::Image* background = FillImage(row, kRow);
    row->AddComponent<engine::Button>()->targetGraphic(background);
    auto* cell = row->AddComponent<ListItemEggsClass>();
    // The number column lies outside both SlotData and SlotEmpty, so it stays visible whichever of
    // the two is shown.
    cell->_leftBracketText = Label("SlotNumber", row->transform(), {0.02f, 0}, {0.12f, 1}, 24);

    engine::SceneObject* slot = AnchoredBox("SlotData", row->transform(), {0.12f, 0}, {1, 1});
    cell->_slotData = slot;
    engine::SceneObject* eggHolder = AnchoredBox("EggHolder", slot->transform(), {0.02f, 0.1f}, {0.2f, 0.9f});
    MakeEggForScene(eggHolder->transform())->scaleXY(EggClass::IN_POND_EGG_SCALE * 0.5f);
    engine::SceneObject* countdown = AnchoredBox("Countdown", slot->transform(), {0.24f, 0.5f}, {0.98f, 0.92f});
    cell->_slotDataCountdown = countdown;
    cell->_slotDataCountdownText = Label("CountdownText", countdown->transform(), {0, 0}, {1, 1}, 22);
    cell->_slotDataCountdownText->alignment(engine::TextAnchor::MiddleLeft);
    // BarGauge has two results: the gauge it returns, and the one it writes through its last
    // argument.
    cell->_slotDataProgressBarGauge =
        BarGauge("Progress", slot->transform(), {0.24f, 0.18f}, {0.94f, 0.4f}, &cell->_slotDataProgress);
    // The badge covers much of the same area as the countdown and the bar, and as a later sibling
    // it draws over them. None of the three is hidden on its own here.
    engine::SceneObject* ready = AnchoredBox("Ready", slot->transform(), {0.24f, 0.15f}, {0.7f, 0.85f});
    FillImage(ready, kAccent)->raycastTarget = false;
    cell->_slotDataReady = ready;
    cell->_slotDataReadyText = Label("ReadyText", ready->transform(), {0, 0}, {1, 1}, 28);
    cell->_slotDataReadyText->fontStyle(engine::FontStyle::Bold);

    engine::SceneObject* empty = AnchoredBox("SlotEmpty", row->transform(), {0.12f, 0}, {1, 1});
    cell->_slotEmpty = empty;
    cell->_emptyText = Label("EmptyText", empty->transform(), {0, 0}, {1, 1}, 24);
    // Only the two containers are switched off; their children stay active, so turning one
    // container on brings up its whole view.
    slot->SetActive(false);
    empty->SetActive(false);
}

void BuildEggList(engine::Transform* inScreens)
{
    engine::SceneObject* object = ScreenObject("EggList", inScreens);
    auto* screen = object->AddComponent<ScreenEggsClass>();
    Header(screen, object->transform());
    screen->_slotCounter = Label("SlotCounter", object->transform(), {0.05f, 0.86f}, {0.5f, 0.91f}, 26);
    screen->_slotFullWarning = Label("SlotFullWarning", object->transform(), {0.5f, 0.86f}, {0.95f, 0.91f}, 26);
    screen->_slotFullWarning->color = kRed;
    screen->_slotFullWarning->fontStyle(engine::FontStyle::Bold);
    screen->_slotFullWarning->gameObject()->SetActive(false);
    engine::SceneObject* content = VerticalList(object->transform(), {0.03f, 0.02f}, {0.97f, 0.85f});
    for (int i = 0; i < static_cast<int>(Settings::MAX_EGG_SLOTS); ++i)
        EggRow(content->transform(), i);
    // Added after the loop, so the rows are already children of the list when the collection joins
    // them.
    content->AddComponent<ListCollectionBaseClass>();
    object->SetActive(false);
}

// The diagram's koi views: the two parents, then the eight offspring slots with their ticks.
PossibleOffspringsDiagramClass* Diagram(engine::Transform* inParent)
{
    engine::SceneObject* object = AnchoredBox("PossibleOffspringsDiagram", inParent, {0.04f, 0.3f}, {0.96f, 0.62f});
    auto* diagram = object->AddComponent<PossibleOffspringsDiagramClass>();
    engine::Transform* root = object->transform();
    // The diagram gets no pointers to its koi views or ticks here, so their names and their order
    // under the root are what tells them apart: both parents first, then offspring 0 to 7.
    const auto koi = [](engine::Transform* inHolder) { MakeViewKoi(inHolder, kDiagramKoiScale); };
    diagram->_parentsLabel = Label("ParentsLabel", root, {0, 0.86f}, {1, 1}, 20);
    diagram->_parentsLabel->color = kGold;
    for (int i = 0; i < 2; ++i)
        koi(SizedBox("Parent" + std::to_string(i), root, {0.3f + 0.4f * static_cast<float>(i), 0.72f}, {0, 0},
                     {120.0f, 60.0f})
                ->transform());
    diagram->_possibleOffspringsLabel = Label("PossibleOffspringsLabel", root, {0, 0.5f}, {1, 0.62f}, 20);
    diagram->_possibleOffspringsLabel->color = kGold;
    for (int i = 0; i < 8; ++i)
    {
        // Four columns centred in the quarters of the width, in two rows: slot 5 has 5 % 4 = 1, so
        // x is 0.375, and as 5 is not below 4 it goes to the lower row at 0.16.
        const float x = 0.125f + 0.25f * static_cast<float>(i % 4);
        const float y = i < 4 ? 0.38f : 0.16f;
        engine::SceneObject* slot = SizedBox("Offspring" + std::to_string(i), root, {x, y}, {0, 0}, {110.0f, 56.0f});
        Picture("Tick", slot->transform(), {0.8f, 0.7f}, {1.0f, 1.0f}, "collectionTick");
        koi(slot->transform());
    }
    engine::SceneObject* legend = AnchoredBox("Legend", root, {0, 0}, {1, 0.08f});
    Picture("LegendTick", legend->transform(), {0.1f, 0}, {0.15f, 1}, "collectionTick");
    diagram->_legendTickLabel = Label("LegendLabel", legend->transform(), {0.16f, 0}, {1, 1}, 18);
    return diagram;
}

void BuildEggDetails(engine::Transform* inScreens)
{
    engine::SceneObject* object = ScreenObject("EggDetails", inScreens);
    auto* screen = object->AddComponent<ScreenEggDetailsClass>();
    engine::Transform* root = object->transform();
    Header(screen, root);
    screen->_statusLabel = Label("StatusLabel", root, {0.05f, 0.85f}, {0.95f, 0.91f}, 26);
    engine::SceneObject* eggHolder = AnchoredBox("EggHolder", root, {0.35f, 0.72f}, {0.65f, 0.85f});
    screen->_eggDisplay = MakeEggForScene(eggHolder->transform());
    // Twice the size of the eggs in the list, which use half of this scale.
    screen->_eggDisplay->scaleXY(EggClass::IN_POND_EGG_SCALE);
    screen->_hatchCountdownLabel = Label("HatchCountdownLabel", root, {0.05f, 0.655f}, {0.95f, 0.72f}, 24);
    screen->_hatchCountdownProgressBarGauge = BarGauge("HatchCountdownProgressBar", root, {0.15f, 0.63f},
                                                       {0.85f, 0.65f}, &screen->_hatchCountdownProgressBar);
    screen->_offspringsDiagram = Diagram(root);

    // This button and the HatchReadyKoi group share one rectangle, 0.15 to 0.85 by 0.17 to 0.25.
    // The group is built later and covers this button when it is active; at the start it is hidden
    // and the button is in view.
    screen->_buyHatchNowButton =
        Ripple("BuyHatchNowButton", root, {0.15f, 0.17f}, {0.85f, 0.25f}, kAccent, &screen->_buyHatchNowText);
    engine::SceneObject* hatchGroup = AnchoredBox("HatchReadyKoi", root, {0.15f, 0.17f}, {0.85f, 0.25f});
    // The button fills the group, so switching the group object on or off does the same for the
    // button and its text.
    screen->_hatchReadyKoiGroup = hatchGroup;
    screen->_hatchReadyKoiButton =
        Ripple("HatchReadyKoiButton", hatchGroup->transform(), {0, 0}, {1, 1}, kAccent, &screen->_hatchReadyKoiText);
    hatchGroup->SetActive(false);
    screen->_releaseEggButton =
        Ripple("ReleaseEggButton", root, {0.25f, 0.05f}, {0.75f, 0.13f}, kButton, &screen->_releaseEggText);
    object->SetActive(false);
}
}  // namespace

void BuildEggScreens(engine::Transform* inScreens)
{
    BuildEggList(inScreens);
    BuildEggDetails(inScreens);
}

}  // namespace scenes
