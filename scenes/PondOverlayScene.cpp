/*
 * Builds the widgets laid over the pond: a gem button and an info button on the screen itself, and
 * a prey hint with two currency counters in the header. Positions are offsets from an anchor on
 * the parent, so widgets keep their distance from a corner or edge when the screen size changes.
 * Controllers receive their labels and icons through fields. The header builder also stores the
 * two counters in the pond screen, while the other widgets are not handed to it.
 */
#include "scenes/PondOverlayScene.h"

#include "engine/ui/Widgets.h"
#include "popups/GemCraftingButtonControllerClass.h"
#include "popups/HeaderDragonPointsClass.h"
#include "popups/HeaderPremiumCurrencyClass.h"
#include "popups/HeaderPreyHintClass.h"
#include "popups/HeaderWifiIconClass.h"
#include "scenes/SceneLayout.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameController.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "state/content/AssetBundleManager.h"

namespace scenes
{
namespace
{
using AssetBundles::AssetBundleManager;

constexpr float kGemButtonSize = 96.0f;
constexpr float kInfoButtonSize = 66.0f;
// The header's lower row: the counters at its ends and the prey hint between them.
constexpr float kLowerRowY = -34.0f;
// Also enters the counters' positions, so a wider box still keeps its 10-unit margin to the
// header's edge.
constexpr float kBoxWidth = 124.0f;

// Pictures made here ignore raycasts by default; a caller whose picture has to take taps must turn
// them on again.
engine::Image* SpriteImage(engine::SceneObject* inObject, const char* inArchive, const char* inSprite)
{
    auto* image = inObject->AddComponent<engine::Image>();
    image->sprite = AssetBundleManager::LoadSprite(inArchive, inSprite, true);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

void BuildGemButton(engine::Transform* inScreen)
{
    // A direct child of the screen: the energy balls fly in the screen's coordinates to its position.
    engine::SceneObject* object =
        SizedBox("GemButton", inScreen, {1.0f, 0.0f}, {-90.0f, 90.0f}, {kGemButtonSize, kGemButtonSize});
    engine::Image* image = SpriteImage(object, "qxpond", "Symbol1on");
    // The picture is the button's one graphic, so without this there would be nothing for a tap to
    // hit.
    image->raycastTarget = true;
    auto* button = object->AddComponent<engine::Button>();
    object->AddComponent<RippleButtonClass>();
    auto* controller = object->AddComponent<GemCraftingButtonControllerClass>();
    // The listener holds a plain pointer to the controller. Both sit on the same object; moving
    // the controller elsewhere would mean looking after its lifetime separately.
    button->onClick.AddListener([controller]() { controller->GemButtonTriggered(); });
}

void BuildInfoButton(engine::Transform* inScreen)
{
    engine::SceneObject* object =
        SizedBox("InfoButton", inScreen, {0.0f, 0.0f}, {60.0f, 60.0f}, {kInfoButtonSize, kInfoButtonSize});
    FillImage(object, {0.05f, 0.2f, 0.27f, 0.92f});
    LabelText(AnchoredBox("Label", object->transform(), {0, 0}, {1, 1}), 34, {1.0f, 0.86f, 0.5f, 1.0f},
              engine::FontStyle::Bold)
        ->text("i");
    object->AddComponent<engine::Button>();
    object->AddComponent<RippleButtonClass>();
    auto* controller = object->AddComponent<InfoPanelControllerClass>();

    // Above the button; panels stack upwards from its bottom row.
    engine::SceneObject* holder = engine::SceneObject::CreateUI("InfoPanelHolder", inScreen);
    // Anchors and pivot all lie at the lower left, so the position below is measured from the
    // screen's corner. The button reaches up to 60 + 33 = 93, and the base height of 100 clears
    // it; one panel height is added to that.
    engine::RectTransform* rect = RectOf(holder);
    rect->anchorMin({0.0f, 0.0f});
    rect->anchorMax({0.0f, 0.0f});
    rect->pivot({0.0f, 0.0f});
    rect->anchoredPosition({28.0f, 100.0f + InfoPanelClass::PANEL_HEIGHT});
    rect->sizeDelta({InfoPanelClass::PANEL_WIDTH, 0.0f});
    // The holder is a sibling of the button and not its child, so the controller is given it
    // explicitly.
    controller->_infoPanelHolder = holder;
}

void BuildPreyHint(engine::Transform* inHeader)
{
    engine::SceneObject* object = SizedBox("PreyHint", inHeader, {0.5f, 0.5f}, {0.0f, kLowerRowY}, {170.0f, 60.0f});
    auto* hint = object->AddComponent<HeaderPreyHintClass>();
    // Measured from the middle of the hint, the icon spans -78 to -26 and the label -18 to 78.
    // That leaves 8 units between them, and both fit in the box's 170.
    engine::SceneObject* icon = SizedBox("PreyIcon", object->transform(), {0.5f, 0.5f}, {-52.0f, 0.0f}, {52, 52});
    hint->_preyIcon = SpriteImage(icon, "qxassets", "header-prey-Tadpole");
    hint->_preyLabel = LabelText(SizedBox("PreyLabel", object->transform(), {0.5f, 0.5f}, {30.0f, 0.0f}, {96, 56}), 28,
                                 {1, 1, 1, 1}, engine::FontStyle::Bold);
    // Covers the whole hint, and with it the icon and the label. Nothing in this function hides
    // any of the three.
    hint->_gameNameLabel = LabelText(AnchoredBox("GameName", object->transform(), {0, 0}, {1, 1}), 30,
                                     {1.0f, 0.86f, 0.5f, 1.0f}, engine::FontStyle::Bold);
    hint->_gameNameLabel->text("Kelpo");
}

HeaderPremiumCurrencyClass* BuildPearlBox(engine::Transform* inHeader)
{
    // The position is that of the box's centre: 10 + 62 puts it 72 units in from the right edge,
    // which leaves a margin of 10.
    engine::SceneObject* object =
        SizedBox("pearlBox", inHeader, {1.0f, 0.5f}, {-10.0f - kBoxWidth / 2.0f, kLowerRowY}, {kBoxWidth, 52.0f});
    // The backdrop is the surface that takes the box's taps, so its raycasts stay on, unlike those
    // of the dragon-point box.
    FillImage(object, {0.0f, 0.0f, 0.0f, 0.35f});
    object->AddComponent<engine::Button>();
    auto* box = object->AddComponent<HeaderPremiumCurrencyClass>();
    box->_icon =
        SpriteImage(SizedBox("Image", object->transform(), {0.0f, 0.5f}, {22.0f, 0.0f}, {36, 36}), "qxassets", "pearl");
    box->_label = LabelText(SizedBox("Label", object->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {46, 50}), 24,
                            {1, 1, 1, 1}, engine::FontStyle::Bold);
    engine::SceneObject* plus = SizedBox("Plus", object->transform(), {1.0f, 0.5f}, {-20.0f, 0.0f}, {30, 30});
    // The plus and the wifi icon below have the same anchor, offset and size. The wifi icon is
    // created later and lies on top wherever both are visible.
    box->_plusButton = FillImage(plus, {0.35f, 0.8f, 0.35f, 1.0f});
    box->_plusButton->raycastTarget = false;
    LabelText(AnchoredBox("Sign", plus->transform(), {0, 0}, {1, 1}), 22, {1, 1, 1, 1}, engine::FontStyle::Bold)
        ->text("+");
    engine::SceneObject* wifi = SizedBox("WifiIcon", object->transform(), {1.0f, 0.5f}, {-20.0f, 0.0f}, {30, 30});
    auto* icon = wifi->AddComponent<HeaderWifiIconClass>();
    icon->_icon = SpriteImage(wifi, "qxassets", "wifi-off");
    return box;
}

// Mirrors the pearl box at the left end of the header, but without a button.
HeaderDragonPointsClass* BuildDragonPointsBox(engine::Transform* inHeader)
{
    engine::SceneObject* object =
        SizedBox("dragonPointsBox", inHeader, {0.0f, 0.5f}, {10.0f + kBoxWidth / 2.0f, kLowerRowY}, {kBoxWidth, 52.0f});
    FillImage(object, {0.0f, 0.0f, 0.0f, 0.35f})->raycastTarget = false;
    auto* box = object->AddComponent<HeaderDragonPointsClass>();
    SpriteImage(SizedBox("Image", object->transform(), {0.0f, 0.5f}, {22.0f, 0.0f}, {36, 36}), "qxassets",
                "dragonPoints");
    // With no plus sign to leave room for, the label is 80 wide against 46 in the pearl box, and
    // is shifted right to clear the icon.
    box->_label = LabelText(SizedBox("Label", object->transform(), {0.5f, 0.5f}, {14.0f, 0.0f}, {80, 50}), 24,
                            {1, 1, 1, 1}, engine::FontStyle::Bold);
    return box;
}
}  // namespace

void BuildPondOverlay(engine::Transform* inScreen)
{
    BuildGemButton(inScreen);
    BuildInfoButton(inScreen);
}

// The screen must outlive neither call nor header for this to run, but its two counter fields are
// set here and hold plain pointers to components below the header.
void BuildPondHeaderWidgets(engine::Transform* inHeader, ScreenPondClass& ioScreen)
{
    BuildPreyHint(inHeader);
    ioScreen._pearlBox = BuildPearlBox(inHeader);
    ioScreen._dragonPointsBox = BuildDragonPointsBox(inHeader);
}

}  // namespace scenes
