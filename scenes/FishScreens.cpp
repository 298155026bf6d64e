/*
 * Builds the koi list and the koi details, and registers the template that makes one row of the
 * list. Helpers create labels, buttons, gauges and rows; the screen builders place them by
 * anchors, store pointers in the screen components and add listeners that call back into the
 * details screen. The list starts without rows, while the details are built whole, with the koi
 * itself in a second tree under the camera. Several lists of the details screen are filled by
 * push_back, so the order of the building calls fixes the index of each stat, boost and portal.
 */
#include "scenes/FishScreens.h"

#include "engine/Drawing.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "pond/FishAnimationClass.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemFishSlotClass.h"
#include "scenes/KoiTemplate.h"
#include "scenes/ListView.h"
#include "scenes/PanelScreenParts.h"
#include "scenes/SceneLayout.h"
#include "screens/ScreenFishDetailsClass.h"
#include "screens/ScreenFishSlotsClass.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/PulsingButtonClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"

#include <string>

namespace scenes
{
namespace
{
using engine::Color;
using engine::Vector2;

using parts::kAccent;
using parts::kButton;
using parts::kHeader;
using parts::kPanel;
using parts::kRow;
using parts::kTrack;
using parts::kWhite;
constexpr float kRowHeight = 120.0f;
constexpr int kPortalCount = 8;
constexpr int kNameLimit = 20;
constexpr float kKoiScale = 1.0f;
// Not comparable with kKoiScale: this koi hangs in a list row's interface box, the other one in
// the world under the camera.
constexpr float kRowKoiScale = 1.6f;

// The text takes no touches, so a caption laid over a button leaves the tap to the picture beneath
// it. A caller that has no wording yet leaves inText empty and keeps the returned pointer.
engine::Text* Label(const std::string& inName, engine::Transform* inParent, Vector2 inMin, Vector2 inMax, int inSize,
                    engine::TextAnchor inAlignment = engine::TextAnchor::MiddleCenter, const std::string& inText = "")
{
    auto* text = AnchoredBox(inName, inParent, inMin, inMax)->AddComponent<engine::Text>();
    text->fontSize(inSize);
    text->alignment(inAlignment);
    text->color = kWhite;
    text->raycastTarget = false;
    text->text(inText);
    return text;
}

engine::Button* PlainButton(const std::string& inName, engine::Transform* inParent, Vector2 inMin, Vector2 inMax,
                            Color inColor)
{
    engine::SceneObject* object = AnchoredBox(inName, inParent, inMin, inMax);
    engine::Image* image = FillImage(object, inColor);
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic(image);
    return button;
}

// A button whose action runs once its ripple has ended; its label is a child text.
RippleButtonClass* Ripple(const std::string& inName, engine::Transform* inParent, Vector2 inMin, Vector2 inMax,
                          Color inColor, engine::Text** outText = nullptr, const std::string& inCaption = "")
{
    engine::Button* button = PlainButton(inName, inParent, inMin, inMax, inColor);
    engine::Text* text =
        Label(inName + "Text", button->transform(), {0, 0}, {1, 1}, 22, engine::TextAnchor::MiddleCenter, inCaption);
    if (outText)
        *outText = text;
    return button->gameObject()->AddComponent<RippleButtonClass>();
}

// A pulsing button with a caption, or with an icon inside (the second picture, which its screen tints).
PulsingButtonClass* Pulsing(const std::string& inName, engine::Transform* inParent, Vector2 inMin, Vector2 inMax,
                            const std::string& inCaption)
{
    engine::SceneObject* object = AnchoredBox(inName, inParent, inMin, inMax);
    engine::Image* image = FillImage(object, kAccent);
    auto* button = object->AddComponent<PulsingButtonClass>();
    button->targetGraphic(image);
    if (inCaption.empty())
        FillImage(AnchoredBox("Icon", object->transform(), {0.3f, 0.25f}, {0.7f, 0.75f}), kWhite)->raycastTarget =
            false;
    else
        Label("Caption", object->transform(), {0, 0}, {1, 1}, 24, engine::TextAnchor::MiddleCenter, inCaption);
    return button;
}

// A level gauge: the fill picture, "LevelText" and the number.
LevelGaugeClass* MakeLevelGauge(engine::Transform* inParent, Vector2 inMin, Vector2 inMax)
{
    // Three columns side by side: the word up to 0.24 of the width, the number up to 0.34, the bar
    // from 0.35 to the end.
    engine::SceneObject* root = AnchoredBox("LevelGauge", inParent, inMin, inMax);
    engine::SceneObject* track = AnchoredBox("Track", root->transform(), {0.35f, 0.3f}, {1.0f, 0.7f});
    FillImage(track, kTrack)->raycastTarget = false;
    engine::SceneObject* fill = AnchoredBox("Fill", track->transform(), {0, 0}, {1, 1});
    engine::Image* image = FillImage(fill, kAccent);
    image->type = engine::Image::Type::Filled;
    image->fillMethod = engine::Image::FillMethod::Horizontal;
    image->raycastTarget = false;
    fill->AddComponent<Gauge>();
    Label("LevelText", root->transform(), {0, 0}, {0.24f, 1}, 14, engine::TextAnchor::MiddleLeft, "Level");
    Label("LevelNumber", root->transform(), {0.24f, 0}, {0.34f, 1}, 18, engine::TextAnchor::MiddleCenter);
    // No part is handed to the gauge component here; it is added when all children exist. Check
    // LevelGaugeClass before renaming or reordering them.
    return root->AddComponent<LevelGaugeClass>();
}

// The header: the title and the back button.
void Header(ScreenPanelBaseClass* inScreen, engine::Transform* inParent)
{
    engine::SceneObject* header = AnchoredBox("Header", inParent, {0, 0.92f}, {1, 1});
    FillImage(header, kHeader);
    inScreen->_headerProperties = Label("Title", header->transform(), {0.2f, 0}, {0.8f, 1}, 28);
    inScreen->_backButton =
        Ripple("BackButton", header->transform(), {0.02f, 0.15f}, {0.17f, 0.85f}, kButton, nullptr, "<");
}

engine::SceneObject* ScreenObject(const std::string& inName, engine::Transform* inScreens, bool inFilled = true)
{
    engine::SceneObject* screen =
        AnchoredBox(std::string(ScreenNavigator::ScreenPrefix) + inName, inScreens, {0, 0}, {1, 1});
    if (inFilled)
        FillImage(screen, kPanel);
    return screen;
}

// One row of the koi list.
engine::SceneObject* MakeFishSlotRow(engine::Transform* inParent)
{
    // The row holds three views over the same area: the koi's data, the empty slot and the button
    // that adds a slot. All are built here, whatever the row will show, and all leave here hidden.
    engine::SceneObject* row = engine::SceneObject::CreateUI("ListItemFishSlot", inParent);
    RectOf(row)->sizeDelta({0, kRowHeight});
    row->AddComponent<engine::LayoutElement>()->minHeight(kRowHeight);
    engine::Image* background = FillImage(row, kRow);
    auto* button = row->AddComponent<engine::Button>();
    button->targetGraphic(background);
    auto* cell = row->AddComponent<ListItemFishSlotClass>();
    cell->_buttonImage = background;

    engine::SceneObject* slot = AnchoredBox("SlotData", row->transform(), {0, 0}, {1, 1});
    cell->_slotData = slot;
    engine::SceneObject* koiHolder = AnchoredBox("KoiHolder", slot->transform(), {0.02f, 0.1f}, {0.35f, 0.9f});
    cell->_uiKoi = MakeViewKoi(koiHolder->transform(), kRowKoiScale)->GetComponent<FishAnimationClass>();
    // The koi's head is its origin: right of the holder's middle, the koi looks centred.
    cell->_uiKoi->transform()->localPosition({40.0f, 0.0f, 0.0f});
    cell->_nameText =
        Label("NameText", slot->transform(), {0.38f, 0.5f}, {0.98f, 0.9f}, 24, engine::TextAnchor::MiddleLeft);
    cell->_levelGauge = MakeLevelGauge(slot->transform(), {0.38f, 0.12f}, {0.95f, 0.45f});

    engine::SceneObject* empty = AnchoredBox("EmptySlot", row->transform(), {0, 0}, {1, 1});
    cell->_emptySlot = empty;
    cell->_emptyText = Label("EmptyText", empty->transform(), {0, 0}, {1, 1}, 26);

    cell->_addSlotButton =
        Ripple("AddSlotButton", row->transform(), {0.05f, 0.12f}, {0.95f, 0.88f}, kButton, &cell->_descriptionText);
    // Ripple has just written its full-width label into _descriptionText, so this must follow it.
    // Cutting the label to the left 0.7 leaves the stretch from 0.7 to 0.95 to the cost.
    RectOf(cell->_descriptionText->gameObject())->anchorMax({0.7f, 1});
    cell->_costText = Label("CostText", cell->_addSlotButton->transform(), {0.7f, 0}, {0.95f, 1}, 24,
                            engine::TextAnchor::MiddleRight);
    slot->SetActive(false);
    empty->SetActive(false);
    cell->_addSlotButton->gameObject()->SetActive(false);
    return row;
}

// A stat row: name, bar, "value / cap", add button and info toggle.
void StatRow(ScreenFishDetailsClass* inScreen, engine::Transform* inParent, int inIndex, float inTop,
             engine::Text** outHeader, engine::ToggleGroup* inInfoGroup, engine::SceneObject* inTooltip)
{
    // Share of the screen's height. The calls use tops of 0.61, 0.55 and 0.49, so the first row
    // spans 0.555 to 0.61 and a gap of 0.005 remains to the next.
    const float height = 0.055f;
    engine::SceneObject* row =
        AnchoredBox("StatRow" + std::to_string(inIndex), inParent, {0.03f, inTop - height}, {0.97f, inTop});
    *outHeader = Label("Header", row->transform(), {0, 0}, {0.22f, 1}, 18, engine::TextAnchor::MiddleLeft);

    engine::SceneObject* track = AnchoredBox("Bar", row->transform(), {0.23f, 0.25f}, {0.62f, 0.75f});
    FillImage(track, kTrack)->raycastTarget = false;
    engine::SceneObject* cap = AnchoredBox("CapBar", track->transform(), {0, 0}, {1, 1});
    FillImage(cap, Color{0.3f, 0.5f, 0.55f, 1})->raycastTarget = false;
    // The value bar is a child of the cap bar, so its anchors count from the cap's width, not the
    // track's: with the cap at half the track, a value bar filling its parent also ends at half
    // the track.
    engine::SceneObject* value = AnchoredBox("ValueBar", cap->transform(), {0, 0}, {1, 1});
    FillImage(value, kAccent)->raycastTarget = false;
    auto* bar = track->AddComponent<StatBarClass>();
    bar->CapBar = RectOf(cap);
    bar->ValueBar = RectOf(value);
    // Each call appends one entry to ProgressBarList, ProgressValueMax, ProgressAddPoint and
    // AbilityInfoButtons. The position in these lists equals inIndex only while the rows are built
    // in the order 0, 1, 2.
    inScreen->ProgressBarList.push_back(bar);

    engine::Text* max = Label("ValueMax", row->transform(), {0.62f, 0}, {0.8f, 1}, 16);
    inScreen->ProgressValueMax.push_back(max);

    PulsingButtonClass* add = Pulsing("AddPoint", row->transform(), {0.81f, 0.1f}, {0.9f, 0.9f}, "+");
    // The index is captured by value, so each button reports its own row. The screen is a raw
    // pointer and has to outlive the button; both belong to the same tree.
    add->onClick.AddListener([inScreen, inIndex]() { inScreen->AddPointButtonTriggered(inIndex); });
    inScreen->ProgressAddPoint.push_back(add);

    engine::SceneObject* info = AnchoredBox("Info", row->transform(), {0.91f, 0.1f}, {1.0f, 0.9f});
    engine::Image* infoImage = FillImage(info, kButton);
    auto* toggle = info->AddComponent<engine::Toggle>();
    toggle->targetGraphic(infoImage);
    engine::SceneObject* on = AnchoredBox("On", info->transform(), {0.1f, 0.1f}, {0.9f, 0.9f});
    engine::Image* mark = FillImage(on, kAccent);
    mark->raycastTarget = false;
    toggle->graphic = mark;
    Label("Mark", info->transform(), {0, 0}, {1, 1}, 20, engine::TextAnchor::MiddleCenter, "i");
    toggle->group(inInfoGroup);
    // The bool is ignored because moving from one info toggle to another runs this for both, once
    // for off and once for on. The group's state decides instead: the tooltip ends up visible
    // while any toggle is on, and hidden when the lit one is tapped again.
    toggle->onValueChanged.AddListener(
        [inScreen, toggle, inInfoGroup, inTooltip](bool)
        {
            inScreen->InfoButtonTriggered(toggle);
            inTooltip->SetActive(inInfoGroup->AnyTogglesOn());
        });
    inScreen->AbilityInfoButtons.push_back(toggle);
}

// A boost: its button, the stock and the seconds left.
void BoostPart(ScreenFishDetailsClass* inScreen, engine::Transform* inParent, Vector2 inMin, Vector2 inMax,
               const std::string& inName, engine::Text** outCount, engine::Text** outSeconds)
{
    // inName serves as object name and as caption. The seconds lie below the button, in the lowest
    // third of the part, and belong to the part, so they do not follow the button if it is hidden.
    engine::SceneObject* part = AnchoredBox(inName, inParent, inMin, inMax);
    engine::Button* button = PlainButton("BoostButton", part->transform(), {0, 0.35f}, {1, 1}, kButton);
    Label("Name", button->transform(), {0, 0.5f}, {1, 1}, 18, engine::TextAnchor::MiddleCenter, inName);
    *outCount = Label("Count", button->transform(), {0, 0}, {1, 0.5f}, 22);
    *outSeconds = Label("Seconds", part->transform(), {0, 0}, {1, 0.33f}, 20);
    // The calls add Agility first and Speed second, so they have index 0 and 1 in this list.
    inScreen->AbilityBoostButtons.push_back(button);
}
}  // namespace

void RegisterFishListTemplates()
{
    // Registering builds nothing: each later call of the function makes a fresh row under the
    // parent it is given.
    engine::Templates::Register(
        {"ListItemFishSlot", [](engine::Transform* parent) { return MakeFishSlotRow(parent); }});
}

void BuildFishListScreen(engine::Transform* inScreens)
{
    engine::SceneObject* object = ScreenObject("FishList", inScreens);
    auto* screen = object->AddComponent<ScreenFishSlotsClass>();
    Header(screen, object->transform());

    VerticalListView(object->transform(), {0.03f, 0.02f}, {0.97f, 0.9f})->AddComponent<ListCollectionBaseClass>();
    object->SetActive(false);
}

void BuildFishDetailsScreen(engine::Transform* inScreens, engine::Transform* inCamera)
{
    engine::SceneObject* object = ScreenObject("FishDetails", inScreens, false);
    auto* screen = object->AddComponent<ScreenFishDetailsClass>();
    engine::Transform* root = object->transform();
    // The panel leaves the koi's place open: the koi swims there with the world, behind the interface.
    const Vector2 koiMin{0.0f, 0.78f}, koiMax{0.31f, 0.92f};
    // The three fills frame a hole: the full width up to 0.78, the full width from 0.92, and
    // between these heights only the part right of 0.31. The hole and the anchor box use the same
    // koiMin and koiMax, so they move together.
    FillImage(AnchoredBox("Panel", root, {0, 0}, {1, koiMin.y}), kPanel);
    FillImage(AnchoredBox("PanelTop", root, {0, koiMax.y}, {1, 1}), kPanel);
    FillImage(AnchoredBox("PanelRight", root, {koiMax.x, koiMin.y}, {1, koiMax.y}), kPanel);
    Header(screen, root);

    // The koi, its name (tap to rename) and its level.
    screen->_fishAnchor = RectOf(AnchoredBox("KoiPlace", root, koiMin, koiMax));
    // The koi hangs under the camera and moves with it, 10 units along its z axis. It is no child
    // of the screen, so hiding the screen object does not hide it; that is why the koi gets its
    // own SetActive call.
    engine::SceneObject* koiHolder = engine::SceneObject::Create("FishDetailsKoi", inCamera);
    koiHolder->transform()->localPosition({0.0f, 0.0f, 10.0f});
    engine::SceneObject* koi = MakeViewKoi(koiHolder->transform(), kKoiScale);
    screen->_fish = koi->GetComponent<FishAnimationClass>();
    koi->SetActive(false);
    engine::SceneObject* input = AnchoredBox("FishNameTextInput", root, {0.32f, 0.845f}, {0.98f, 0.905f});
    engine::Image* inputBackground = FillImage(input, kTrack);
    inputBackground->enabled(false);
    auto* field = input->AddComponent<engine::InputField>();
    field->targetGraphic(inputBackground);
    field->textComponent =
        Label("Text", input->transform(), {0.03f, 0}, {0.97f, 1}, 22, engine::TextAnchor::MiddleLeft);
    // Typed markup is shown as plain characters instead of being applied as style.
    field->textComponent->supportRichText(false);
    field->characterLimit(kNameLimit);
    field->onEndEdit.AddListener([screen](const std::string& inName) { screen->FishNameTextEnterKeyHandler(inName); });
    screen->FishNameTextInput = field;
    // The label covers the same rectangle as the input field and lies above it, so the tap reaches
    // the label's button first. It is made without Label(), which switches raycastTarget off: this
    // text is the button's graphic and has to take the tap.
    engine::SceneObject* name = AnchoredBox("FishNameLabel", root, {0.32f, 0.845f}, {0.98f, 0.905f});
    screen->FishNameLabel = name->AddComponent<engine::Text>();
    screen->FishNameLabel->fontSize(ScreenFishDetailsClass::NAME_FONT_SIZE);
    screen->FishNameLabel->alignment(engine::TextAnchor::UpperLeft);
    screen->FishNameLabel->color = kWhite;
    // A long name shrinks to fit on its line.
    screen->FishNameLabel->resizeTextForBestFit(true);
    auto* nameButton = name->AddComponent<engine::Button>();
    nameButton->targetGraphic(screen->FishNameLabel);
    nameButton->onClick.AddListener(
        [screen, field]()
        {
            // The screen's handler runs before the field opens for typing; onEndEdit later brings
            // the typed name back to the screen.
            screen->FishNameLabelTouchTriggeredHandler();
            field->ActivateInputField();
        });
    screen->FishNameSubLabel =
        Label("FishNameSubLabel", root, {0.32f, 0.815f}, {0.98f, 0.845f}, 16, engine::TextAnchor::MiddleLeft);
    screen->LevelGauge = MakeLevelGauge(root, {0.32f, 0.78f}, {0.96f, 0.81f});

    // The path to ascension: one symbol per portal and the bar they fill.
    screen->PathToAscensionLabel = Label("PathToAscensionLabel", root, {0.03f, 0.735f}, {0.97f, 0.77f}, 18);
    engine::SceneObject* path = AnchoredBox("PathToAscension", root, {0.05f, 0.675f}, {0.95f, 0.73f});
    engine::SceneObject* pathTrack = AnchoredBox("PathTrack", path->transform(), {0, 0.4f}, {1, 0.6f});
    FillImage(pathTrack, kTrack)->raycastTarget = false;
    engine::SceneObject* pathFill = AnchoredBox("PathToAscensionIndicator", pathTrack->transform(), {0, 0}, {1, 1});
    screen->PathToAscensionIndicator = FillImage(pathFill, kAccent);
    screen->PathToAscensionIndicator->type = engine::Image::Type::Filled;
    screen->PathToAscensionIndicator->fillMethod = engine::Image::FillMethod::Horizontal;
    screen->PathToAscensionIndicator->raycastTarget = false;
    for (int i = 0; i < kPortalCount; ++i)
    {
        // Each portal gets an eighth of the width and its symbol the middle 60 percent of it:
        // number 0 spans 0.025 to 0.1, number 7 spans 0.9 to 0.975.
        const float left = (static_cast<float>(i) + 0.2f) / kPortalCount;
        const float right = (static_cast<float>(i) + 0.8f) / kPortalCount;
        engine::SceneObject* symbol =
            AnchoredBox("Portal" + std::to_string(i), path->transform(), {left, 0}, {right, 1});
        engine::Image* off = FillImage(symbol, kButton);
        off->raycastTarget = false;
        auto* toggle = symbol->AddComponent<engine::Toggle>();
        toggle->targetGraphic(off);
        // The symbols only display: a tap cannot change them, and without a toggle group several
        // can be on at once.
        toggle->interactable(false);
        engine::SceneObject* on = AnchoredBox("On", symbol->transform(), {0.15f, 0.15f}, {0.85f, 0.85f});
        engine::Image* mark = FillImage(on, kAccent);
        mark->raycastTarget = false;
        toggle->graphic = mark;
        screen->PortalSymbols.push_back(toggle);
    }

    // The points to allocate and the stats.
    screen->AbilityPointsToAllocateLabel =
        Label("AbilityPointsToAllocateLabel", root, {0.03f, 0.62f}, {0.6f, 0.665f}, 18, engine::TextAnchor::MiddleLeft);
    screen->AbilityPointsLabel = Label("AbilityPointsLabel", root, {0.6f, 0.62f}, {0.75f, 0.665f}, 24);
    screen->AbilityPointsResetButton = Pulsing("AbilityPointsResetButton", root, {0.78f, 0.62f}, {0.97f, 0.665f}, "");
    screen->AbilityPointsResetButton->onClick.AddListener([screen]() { screen->ResetAbilityPointsTriggered(); });

    // The tooltip sits over the screen, below the stat its toggle belongs to.
    engine::SceneObject* tooltip = engine::SceneObject::CreateUI("TooltipGroup", root);
    // Anchors and pivot all sit at the top centre, so the tooltip keeps its size of 380 by 64
    // whatever the size of its parent, and its position is the distance from the screen's top edge
    // to its own.
    engine::RectTransform* tipRect = RectOf(tooltip);
    tipRect->anchorMin({0.5f, 1});
    tipRect->anchorMax({0.5f, 1});
    tipRect->pivot({0.5f, 1});
    tipRect->sizeDelta({380, 64});
    FillImage(tooltip, Color{0.0f, 0.0f, 0.0f, 0.85f})->raycastTarget = false;
    screen->TooltipLabel = Label("TooltipLabel", tooltip->transform(), {0.03f, 0}, {0.97f, 1}, 15);
    // One group for the three rows, so at most one info toggle is on. allowSwitchOff lets the lit
    // toggle be tapped off again; without it a second tap on it could not close the tooltip.
    auto* infoGroup = root->gameObject()->AddComponent<engine::ToggleGroup>();
    infoGroup->allowSwitchOff = true;
    // The rows need the group and the tooltip, whose pointers their listeners capture, and must be
    // built in index order.
    StatRow(screen, root, 0, 0.61f, &screen->AgilityPointsHeader, infoGroup, tooltip);
    StatRow(screen, root, 1, 0.55f, &screen->SpeedPointsHeader, infoGroup, tooltip);
    StatRow(screen, root, 2, 0.49f, &screen->RarityPointsHeader, infoGroup, tooltip);

    BoostPart(screen, root, {0.08f, 0.27f}, {0.46f, 0.42f}, "Agility", &screen->_agilityBoostCountLabel,
              &screen->_agilityBoostSecondsLabel);
    BoostPart(screen, root, {0.54f, 0.27f}, {0.92f, 0.42f}, "Speed", &screen->_speedBoostCountLabel,
              &screen->_speedBoostSecondsLabel);

    screen->PlayButton = Ripple("PlayButton", root, {0.2f, 0.15f}, {0.8f, 0.24f}, kAccent, nullptr, "Play");
    screen->ReleaseButton =
        Ripple("ReleaseButton", root, {0.04f, 0.03f}, {0.34f, 0.12f}, kButton, &screen->ReleaseText);
    screen->GiftButton = Ripple("GiftButton", root, {0.35f, 0.03f}, {0.65f, 0.12f}, kButton, &screen->GiftText);
    screen->ShareButton = Ripple("ShareButton", root, {0.66f, 0.03f}, {0.96f, 0.12f}, kButton, &screen->ShareText);
    // The tooltip draws over the rows below it.
    tooltip->transform()->SetAsLastSibling();
    // Stays hidden until an info toggle changes, as the listeners in StatRow set its visibility.
    tooltip->SetActive(false);
    object->SetActive(false);
}

}  // namespace scenes
