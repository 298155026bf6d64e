/*
 * Builds the gem-crafting popup under the holder: a dimming backdrop, a centred panel, a title, a
 * close button and a fixed set of recipe rows. Each row reads as an equation, slot plus slot
 * equals slot, with a craft button at its right end. The parts are stored in the fields of
 * PopupLevelUnlockClass and CraftPanelClass. Rows are created inactive, so the popup has to switch
 * on the ones a recipe uses. Slots, counts, the title and the craft label start without content.
 */
#include "scenes/OverlayPopupsScene.h"

#include "engine/ui/Widgets.h"
#include "popups/CraftPanelClass.h"
#include "popups/PopupLevelUnlockClass.h"
#include "scenes/SceneLayout.h"
#include "shell/ui/PulsingButtonClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "state/content/AssetBundleManager.h"

namespace scenes
{
namespace
{
// The panel's height is computed from this and the row count, and Row uses it for placing, so the
// two stay in step when it changes.
constexpr float kRowHeight = 80.0f;
// Narrow enough for a phone's tall screen, whose canvas is about 428 units wide.
constexpr float kRowWidth = 400.0f;
constexpr float kSlot = 56.0f;
const engine::Color kPanelColour{0.93f, 0.9f, 0.8f, 0.97f};
const engine::Color kTextColour{0.0f, 0.2f, 0.4f, 1.0f};

engine::SceneObject* Backdrop(const char* inName, engine::Transform* inHolder)
{
    engine::SceneObject* popup = AnchoredBox(inName, inHolder, {0, 0}, {1, 1});
    // Dims the pond and takes the taps that miss the panel.
    FillImage(popup, {0.0f, 0.0f, 0.0f, 0.55f});
    return popup;
}

RippleButtonClass* CloseButton(engine::Transform* inPanel)
{
    engine::SceneObject* close = SizedBox("CloseButton", inPanel, {1.0f, 1.0f}, {-30.0f, -30.0f}, {48.0f, 48.0f});
    FillImage(close, {0.6f, 0.2f, 0.2f, 1.0f});
    close->AddComponent<engine::Button>();
    LabelText(AnchoredBox("X", close->transform(), {0, 0}, {1, 1}), 28, {1, 1, 1, 1}, engine::FontStyle::Bold)
        ->text("X");
    return close->AddComponent<RippleButtonClass>();
}

// Both vertical anchors sit on the panel's top edge, so the offsets alone set the height: with
// inHeight 100 the text box runs from 100 to 8 units below the edge. The 58 units at the right
// keep a wrapped title clear of the close button.
engine::Text* Title(engine::Transform* inPanel, float inHeight)
{
    engine::SceneObject* title = AnchoredBox("Title", inPanel, {0.0f, 1.0f}, {1.0f, 1.0f});
    RectOf(title)->offsetMin({16.0f, -inHeight});
    RectOf(title)->offsetMax({-58.0f, -8.0f});
    engine::Text* text = LabelText(title, 18, kTextColour, engine::FontStyle::Bold);
    text->horizontalOverflow(engine::Text::HorizontalWrap::Wrap);
    return text;
}

engine::SceneObject* Slot(const char* inName, engine::Transform* inRow, float inX)
{
    return SizedBox(inName, inRow, {0.0f, 0.5f}, {inX, 6.0f}, {kSlot, kSlot});
}

// Sits under the slot with the same inX: the slot's middle is 6 units above the row's middle, the
// count's 32 below it.
engine::Text* Count(const char* inName, engine::Transform* inRow, float inX)
{
    return LabelText(SizedBox(inName, inRow, {0.0f, 0.5f}, {inX, -32.0f}, {72.0f, 22.0f}), 18, kTextColour,
                     engine::FontStyle::Bold);
}

// inTop is the rows' upper edge measured from the panel's top, hence negative. With inTop -100,
// row 0 is centred at -100 - 80 * 0.5 = -140 and row 6 at -620.
CraftPanelClass* Row(engine::Transform* inPanel, int inIndex, float inTop)
{
    engine::SceneObject* object = SizedBox("CraftPanel" + std::to_string(inIndex + 1), inPanel, {0.5f, 1.0f},
                                           {0.0f, inTop - kRowHeight * (inIndex + 0.5f)}, {kRowWidth, kRowHeight});
    engine::Transform* row = object->transform();
    auto* panel = object->AddComponent<CraftPanelClass>();
    panel->Slot01 = Slot("Slot01", row, 40.0f);
    panel->ImagePlus = SizedBox("ImagePlus", row, {0.0f, 0.5f}, {88.0f, 6.0f}, {30.0f, 30.0f});
    LabelText(panel->ImagePlus, 32, kTextColour, engine::FontStyle::Bold)->text("+");
    panel->Slot02 = Slot("Slot02", row, 136.0f);
    LabelText(SizedBox("ImageEquals", row, {0.0f, 0.5f}, {186.0f, 6.0f}, {30.0f, 30.0f}), 32, kTextColour,
              engine::FontStyle::Bold)
        ->text("=");
    panel->Slot03 = Slot("Slot03", row, 236.0f);
    panel->Count01 = Count("Count01", row, 40.0f);
    panel->Count02 = Count("Count02", row, 136.0f);

    engine::SceneObject* button = SizedBox("Craft", row, {1.0f, 0.5f}, {-62.0f, 0.0f}, {116.0f, 52.0f});
    FillImage(button, {0.2f, 0.55f, 0.3f, 1.0f});
    panel->CraftButton = button->AddComponent<PulsingButtonClass>();
    LabelText(AnchoredBox("Label", button->transform(), {0, 0}, {1, 1}), 22, {1, 1, 1, 1}, engine::FontStyle::Bold);

    // Takes the same spot as the craft button and starts hidden. It ignores raycasts, so its image
    // does not block the button beneath.
    panel->ImageTick = SizedBox("ImageTick", row, {1.0f, 0.5f}, {-62.0f, 0.0f}, {52.0f, 52.0f});
    FillImage(panel->ImageTick, {0.25f, 0.7f, 0.35f, 1.0f})->raycastTarget = false;
    LabelText(AnchoredBox("Tick", panel->ImageTick->transform(), {0, 0}, {1, 1}), 30, {1, 1, 1, 1},
              engine::FontStyle::Bold)
        ->text("OK");
    panel->ImageTick->SetActive(false);

    // Placed at x = 236 like Slot03, on the row's bottom edge, so that it reaches down from this
    // row's result towards the next row.
    engine::SceneObject* line = SizedBox("Glowline", row, {0.0f, 0.0f}, {236.0f, 0.0f}, {6.0f, 18.0f});
    panel->Glowline = FillImage(line, {1.0f, 0.85f, 0.3f, 0.8f});
    panel->Glowline->raycastTarget = false;
    object->SetActive(false);
    return panel;
}

void BuildLevelUnlock(engine::Transform* inHolder)
{
    engine::SceneObject* popupObject = Backdrop("Popup_LevelUnlock", inHolder);
    auto* popup = popupObject->AddComponent<PopupLevelUnlockClass>();
    constexpr float titleHeight = 100.0f;
    // With seven rows this is 100 + 560 + 20 = 680, which leaves 20 units under the last row.
    const float height = titleHeight + kRowHeight * LEVEL_UNLOCK_ROWS + 20.0f;
    engine::SceneObject* panel =
        SizedBox("Panel", popupObject->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {kRowWidth + 16.0f, height});
    FillImage(panel, kPanelColour);
    popup->_title = Title(panel->transform(), titleHeight);
    popup->_closeButton = CloseButton(panel->transform());
    // The list keeps the rows from top to bottom, so index 0 is the top one, named "CraftPanel1".
    for (int i = 0; i < LEVEL_UNLOCK_ROWS; ++i)
        popup->_unlockEquationRowList.push_back(Row(panel->transform(), i, -titleHeight));
}

}  // namespace

void BuildOverlayPopups(engine::Transform* inHolder)
{
    BuildLevelUnlock(inHolder);
}

}  // namespace scenes
