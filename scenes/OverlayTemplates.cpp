/*
 * Registers the overlay's templates: the info panel row and three small pictures for the crafting
 * popup. The info panel is built whole, with background, icon, two lines of text and an arrow, and
 * its parts are stored in a lookup component so that its users need not search for children by
 * name. The pictures share one helper, and the gem adds a second image for its symbol. Sprites and
 * texts are left unset, to be supplied after a template is instantiated.
 */
#include "scenes/OverlayTemplates.h"

#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "foundation/EasyBehaviour.h"
#include "scenes/SceneLayout.h"
#include "shell/ui/InfoPanelClass.h"

namespace scenes
{
namespace
{
// Taken from InfoPanelClass, so that the template and the code placing the rows work with the same
// size.
constexpr float kPanelWidth = InfoPanelClass::PANEL_WIDTH;
constexpr float kPanelHeight = InfoPanelClass::PANEL_HEIGHT;
constexpr float kSlotPicture = 64.0f;

engine::SceneObject* BuildInfoPanel(engine::Transform* inParent)
{
    // Pivot and anchor at the top left: the controller places rows by their top edge.
    engine::SceneObject* panel = engine::SceneObject::CreateUI("InfoPanel", inParent);
    engine::RectTransform* rect = RectOf(panel);
    rect->anchorMin({0.0f, 1.0f});
    rect->anchorMax({0.0f, 1.0f});
    rect->pivot({0.0f, 1.0f});
    rect->sizeDelta({kPanelWidth, kPanelHeight});
    auto* lookup = panel->AddComponent<InfoPanelComponentLookupClass>();
    lookup->background = FillImage(panel, {0.05f, 0.2f, 0.27f, 0.92f});
    // The button covers the whole panel; the icon and arrow have raycasts off so that a tap on
    // them still counts for the panel.
    panel->AddComponent<engine::Button>();

    engine::SceneObject* icon = SizedBox("Icon", panel->transform(), {0.0f, 0.5f}, {36.0f, 0.0f}, {56.0f, 56.0f});
    lookup->Icon = icon->AddComponent<engine::Image>();
    lookup->Icon->preserveAspect = true;
    lookup->Icon->raycastTarget = false;

    engine::SceneObject* title = AnchoredBox("Title", panel->transform(), {0.0f, 0.5f}, {1.0f, 1.0f});
    // The title fills the upper half. The icon spans 36 - 28 = 8 to 64, so starting at 68 leaves a
    // gap of 4; the 22 units at the right are where the arrow begins (14 + 8).
    RectOf(title)->offsetMin({68.0f, 0.0f});
    RectOf(title)->offsetMax({-22.0f, -4.0f});
    lookup->title = LabelText(title, 17, {1.0f, 0.86f, 0.5f, 1.0f}, engine::FontStyle::Bold);
    lookup->title->alignment(engine::TextAnchor::MiddleLeft);
    // Longer translations shrink to the row rather than being cut.
    lookup->title->resizeTextForBestFit(true);

    // The lower half, with the same side margins as the title so that the two lines align.
    engine::SceneObject* description = AnchoredBox("Description", panel->transform(), {0.0f, 0.0f}, {1.0f, 0.5f});
    RectOf(description)->offsetMin({68.0f, 4.0f});
    RectOf(description)->offsetMax({-22.0f, 0.0f});
    lookup->description = LabelText(description, 14, {1.0f, 1.0f, 1.0f, 1.0f});
    lookup->description->alignment(engine::TextAnchor::MiddleLeft);
    lookup->description->resizeTextForBestFit(true);

    engine::SceneObject* arrow =
        SizedBox("GotoArrow", panel->transform(), {1.0f, 0.5f}, {-14.0f, 0.0f}, {16.0f, 24.0f});
    lookup->taskArrow = FillImage(arrow, {1.0f, 0.86f, 0.5f, 1.0f});
    lookup->taskArrow->raycastTarget = false;
    return panel;
}

// An image without a sprite. Keeping the aspect lets any sprite fit the 64-unit square
// undistorted.
engine::SceneObject* Picture(const char* inName, engine::Transform* inParent)
{
    engine::SceneObject* object = engine::SceneObject::CreateUI(inName, inParent);
    RectOf(object)->sizeDelta({kSlotPicture, kSlotPicture});
    auto* image = object->AddComponent<engine::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    object->AddComponent<EasyBehaviour>();
    return object;
}
}  // namespace

void RegisterOverlayTemplates()
{
    engine::Templates::Register({"InfoPanel", &BuildInfoPanel});
    engine::Templates::Register(
        {"UnlockPreyUI", [](engine::Transform* inParent) { return Picture("UnlockPreyUI", inParent); }});
    engine::Templates::Register(
        {"UnlockPortalUI", [](engine::Transform* inParent) { return Picture("UnlockPortalUI", inParent); }});
    engine::Templates::Register(
        {"UnlockGemUI", [](engine::Transform* inParent)
         {
             engine::SceneObject* gem = Picture("UnlockGemUI", inParent);
             // The gem's symbol over its colour.
             engine::SceneObject* symbol = AnchoredBox("Symbol", gem->transform(), {0.2f, 0.2f}, {0.8f, 0.8f});
             auto* image = symbol->AddComponent<engine::Image>();
             image->preserveAspect = true;
             image->raycastTarget = false;
             return gem;
         }});
}

}  // namespace scenes
