/*
 * Builds the four collection screens, a pattern and a colour screen each for koi and dragons, and
 * registers the cells their lists show. PatternList makes both pattern screens, as they differ
 * only in their class and in the message added for dragons. The koi colours are a four-column
 * grid, while the dragon colours are pages dragged sideways with a row of dots beneath. The
 * screens carry empty lists; the cells come from the templates, which hand their labels, images
 * and buttons to the cell components. Each screen ends up inactive.
 */
#include "scenes/CollectionScreens.h"

#include "engine/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "pond/FishAnimationClass.h"
#include "popups/DragonImageClass.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemCollectionColourClass.h"
#include "popups/lists/ListItemCollectionPatternClass.h"
#include "popups/lists/ListItemDragonClasses.h"
#include "scenes/KoiTemplate.h"
#include "scenes/PanelScreenParts.h"
#include "scenes/RewardsPopupScene.h"
#include "scenes/SceneLayout.h"
#include "screens/ScreenCollectionColoursClass.h"
#include "screens/ScreenCollectionPatternsClass.h"
#include "screens/ScreenDragonsColoursClass.h"
#include "screens/ScreenDragonsPatternsClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ToggleIndicator.h"

#include <string>

namespace scenes
{
namespace
{
using namespace parts;

constexpr float kRowHeight = 120.0f;
// Four columns of 94 with three gaps of 6 take 394 units of width in BuildColourGrid.
constexpr float kGridCellWidth = 94.0f;
constexpr float kGridCellHeight = 150.0f;
// Sets how many dots BuildDragonPages makes. The pages are not counted here, so a change in their
// number has to be matched by hand.
constexpr int kPages = 16;
constexpr float kRowKoiScale = 0.7f;
constexpr float kGridKoiScale = 0.55f;

FishAnimationClass* Koi(engine::Transform* inHolder, float inScale)
{
    return MakeViewKoi(inHolder, inScale)->GetComponent<FishAnimationClass>();
}

// The base of the pattern rows and of the koi colour cells: a background that is also the graphic
// of a button, so the whole cell can be tapped. The object starts as a square of inHeight. The
// width is provisional, since the grid sets its own cell size: a colour cell starts at 150 by 150
// and becomes 94 by 150.
engine::SceneObject* Cell(const char* inName, engine::Transform* inParent, float inHeight)
{
    engine::SceneObject* cell = engine::SceneObject::CreateUI(inName, inParent);
    RectOf(cell)->sizeDelta({inHeight, inHeight});
    cell->AddComponent<engine::LayoutElement>()->minHeight(inHeight);
    FillImage(cell, kRow);
    cell->AddComponent<engine::Button>()->targetGraphic(cell->GetComponent<engine::Image>());
    return cell;
}

// The labels, marks and rewards of a pattern row, right of its koi or dragon.
void PatternViews(PatternCellViews& outViews, engine::Transform* inRow)
{
    // The views begin at 0.34 of the row's width because the koi holder ends at 0.32. Filling one
    // shared struct keeps the koi and dragon rows alike, so a change here shows in both.
    outViews._nameLabel = Label("NameLabel", inRow, {0.34f, 0.55f}, {0.78f, 0.95f}, 24);
    outViews._nameLabel->alignment(engine::TextAnchor::MiddleLeft);
    outViews._rarityLabel = Label("RarityLabel", inRow, {0.34f, 0.3f}, {0.6f, 0.55f}, 18);
    outViews._rarityLabel->alignment(engine::TextAnchor::MiddleLeft);
    outViews._rarityLabel->color = kGold;
    outViews._completionLabel = Label("CompletionLabel", inRow, {0.6f, 0.3f}, {0.8f, 0.55f}, 20);
    outViews._rewardsPanel = RewardsPanel(inRow, {0.34f, 0.04f}, {0.74f, 0.28f});
    // Lies in nearly the same place as the go-to image, 0.82 to 0.96 against 0.84 to 0.96, so
    // showing both would draw one over the other. Neither is hidden here; only the red dot is.
    outViews._completionTick = Picture("CompletionTick", inRow, {0.82f, 0.3f}, {0.96f, 0.7f}, "collectionTick");
    outViews._goToImage = Picture("GoToImage", inRow, {0.84f, 0.3f}, {0.96f, 0.7f}, nullptr, kAccent);
    outViews._redDot = Picture("RedDot", inRow, {0.93f, 0.75f}, {0.99f, 0.97f}, nullptr, kRed);
    outViews._redDot->SetActive(false);
}

engine::SceneObject* MakeCollectionPattern(engine::Transform* inParent)
{
    engine::SceneObject* row = Cell("ListItemCollectionPattern", inParent, kRowHeight);
    auto* cell = row->AddComponent<ListItemCollectionPatternClass>();
    cell->_uiKoi =
        Koi(AnchoredBox("KoiHolder", row->transform(), {0.02f, 0.1f}, {0.32f, 0.9f})->transform(), kRowKoiScale);
    PatternViews(cell->_views, row->transform());
    return row;
}

engine::SceneObject* MakeDragonPattern(engine::Transform* inParent)
{
    engine::SceneObject* row = Cell("ListItemDragonPattern", inParent, kRowHeight);
    auto* cell = row->AddComponent<ListItemDragonPatternClass>();
    // Centred at 0.17 of the row's width, the middle of the koi row's holder (0.02 to 0.32).
    // Unlike that holder it has a fixed size of 100 by 100, which keeps it square on a row of any
    // width.
    cell->_dragonUI = MakeDragonImage(
        SizedBox("DragonHolder", row->transform(), {0.17f, 0.5f}, {0, 0}, {100.0f, 100.0f})->transform());
    PatternViews(cell->_views, row->transform());
    return row;
}

// The base and spot colour marks of a pair.
void ColourMarks(engine::Transform* inParent, engine::Vector2 inMin, engine::Vector2 inMax, engine::Image*& outBase,
                 engine::Image*& outSpot)
{
    // The marks sit side by side about the middle, each 0.23 of the holder's width with a gap of
    // 0.04 between them. In a grid cell 94 wide the holder is 0.8 of that, about 75 units, which
    // makes each mark about 17 wide.
    engine::SceneObject* marks = AnchoredBox("ColourMarks", inParent, inMin, inMax);
    outBase = FillImage(AnchoredBox("BaseColour", marks->transform(), {0.25f, 0}, {0.48f, 1}), kWhite);
    outSpot = FillImage(AnchoredBox("SpotColour", marks->transform(), {0.52f, 0}, {0.75f, 1}), kWhite);
    // The marks are decoration: without this they would stand between a tap or drag and the cell
    // behind them.
    outBase->raycastTarget = false;
    outSpot->raycastTarget = false;
}

engine::SceneObject* MakeCollectionColour(engine::Transform* inParent)
{
    engine::SceneObject* object = Cell("ListItemCollectionColour", inParent, kGridCellHeight);
    auto* cell = object->AddComponent<ListItemCollectionColourClass>();
    engine::Transform* root = object->transform();
    // Made before the koi and in the same box, so it draws behind the koi.
    cell->_koiGlow = Picture("KoiGlow", root, {0.1f, 0.45f}, {0.9f, 0.9f}, "TrailDotWhite", {1, 1, 0.7f, 0.35f});
    cell->_uiKoi = Koi(AnchoredBox("KoiHolder", root, {0.1f, 0.45f}, {0.9f, 0.9f})->transform(), kGridKoiScale);
    cell->_completionTick = Picture("CompletionTick", root, {0.78f, 0.8f}, {0.98f, 0.98f}, "collectionTick");
    cell->_nameLabel = Label("NameLabel", root, {0.02f, 0.32f}, {0.98f, 0.45f}, 11);
    ColourMarks(root, {0.1f, 0.26f}, {0.9f, 0.32f}, cell->_baseColourIndicator, cell->_spotColourIndicator);
    // A second button inside the cell's own one. It gets its own image as graphic, so its pressed
    // look stays apart from that of the cell.
    engine::SceneObject* clone = AnchoredBox("CloneButton", root, {0.08f, 0.03f}, {0.92f, 0.23f});
    engine::Image* cloneImage = FillImage(clone, kAccent);
    cell->_cloneButton = clone->AddComponent<engine::Button>();
    cell->_cloneButton->targetGraphic(cloneImage);
    // The label takes the left 0.6 of the button and the price the rest, so a long price cannot
    // push the label aside.
    cell->_cloneLabel = Label("CloneLabel", clone->transform(), {0.02f, 0}, {0.6f, 1}, 12);
    cell->_clonePrice = Label("ClonePrice", clone->transform(), {0.6f, 0}, {0.98f, 1}, 12);
    return object;
}

// Does not start from Cell, as a page has no button of its own. Only a minimum height is set, not
// a width, which the row layout in BuildDragonPages asks each page for.
engine::SceneObject* MakeDragonColour(engine::Transform* inParent)
{
    engine::SceneObject* page = engine::SceneObject::CreateUI("ListItemDragonColour", inParent);
    page->AddComponent<engine::LayoutElement>()->minHeight(400.0f);
    // The page itself takes the drags that move the pages.
    FillImage(page, {0, 0, 0, 0});
    auto* cell = page->AddComponent<ListItemDragonColourClass>();
    engine::Transform* root = page->transform();
    // The size is fixed at 380 square, which stays within the page's minimum height of 400.
    cell->_dragonUI = MakeDragonImage(SizedBox("DragonHolder", root, {0.5f, 0.58f}, {0, 0}, {380, 380})->transform());
    cell->_nameLabel = Label("NameLabel", root, {0.05f, 0.12f}, {0.95f, 0.22f}, 28);
    ColourMarks(root, {0.3f, 0.05f}, {0.7f, 0.11f}, cell->_baseColourIndicator, cell->_spotColourIndicator);
    return page;
}

// Builds a pattern screen of type TScreen, which must have the fields _patternListScrollBar and
// _patternListScrollContent and be accepted by Header. The screen is returned still active, so
// that the caller can add its own parts and then hide it.
template <class TScreen>
TScreen* PatternList(const std::string& inName, engine::Transform* inScreens)
{
    engine::SceneObject* object = ScreenObject(inName, inScreens);
    auto* screen = object->AddComponent<TScreen>();
    Header(screen, object->transform());
    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    // Fills scroll and content through its last two arguments; both are null until this call and
    // are used further down.
    engine::SceneObject* list = VerticalList(object->transform(), {0.03f, 0.02f}, {0.93f, 0.9f}, &scroll, &content);
    list->AddComponent<ListCollectionBaseClass>();
    engine::SceneObject* bar = AnchoredBox("ScrollBar", object->transform(), {0.945f, 0.02f}, {0.975f, 0.9f});
    FillImage(bar, kTrack);
    engine::SceneObject* handle = AnchoredBox("Handle", bar->transform(), {0, 0}, {1, 1});
    FillImage(handle, kButton);
    auto* scrollbar = bar->AddComponent<engine::Scrollbar>();
    // 0 is the top of the list, where a first visit starts.
    scrollbar->direction = engine::Scrollbar::Direction::TopToBottom;
    scrollbar->handleRect = RectOf(handle);
    // Links the two in both directions: dragging the bar moves the list, and scrolling the list
    // moves and sizes the handle.
    scroll->verticalScrollbar(scrollbar);
    screen->_patternListScrollBar = scrollbar;
    screen->_patternListScrollContent = content;
    return screen;
}

// Lays the cells out in four fixed columns, so a longer list grows in height and not in width. The
// fitter then gives the content the height of its rows: 10 cells make 3 rows, 3 * 150 + 2 * 6 =
// 462 units. Without the fitter the scroll area would not know how far it can go.
void BuildColourGrid(engine::Transform* inScreens)
{
    engine::SceneObject* object = ScreenObject("CollectionColours", inScreens);
    auto* screen = object->AddComponent<ScreenCollectionColoursClass>();
    Header(screen, object->transform());
    engine::SceneObject* content = ScrollContent(object->transform(), {0.03f, 0.02f}, {0.97f, 0.9f});
    auto* grid = content->AddComponent<engine::GridLayoutGroup>();
    grid->constraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->constraintCount(4);
    grid->cellSize({kGridCellWidth, kGridCellHeight});
    grid->spacing({6.0f, 6.0f});
    content->AddComponent<engine::ContentSizeFitter>()->verticalFit(engine::ContentSizeFitter::FitMode::MinSize);
    content->AddComponent<ListCollectionBaseClass>();
    object->SetActive(false);
}

// Builds the dragon colours as a sideways strip of pages inside a clipped view, with dots and a
// share button under it. The strip is a plain row; stopping on a whole page is left to the pager,
// not to the layout.
void BuildDragonPages(engine::Transform* inScreens)
{
    engine::SceneObject* object = ScreenObject("DragonsColours", inScreens);
    auto* screen = object->AddComponent<ScreenDragonsColoursClass>();
    engine::Transform* root = object->transform();
    Header(screen, root);
    engine::SceneObject* view = AnchoredBox("PageView", root, {0, 0.25f}, {1, 0.9f});
    // The pager places the pages by their local x: 0 is the first page, flush with the view's left edge.
    RectOf(view)->pivot({0, 0.5f});
    view->AddComponent<engine::RectMask2D>();
    FillImage(view, {0, 0, 0, 0});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    // The strip stops where the finger lets go, so leftover speed does not work against the pager.
    scroll->inertia = false;
    scroll->viewport = RectOf(view);
    engine::SceneObject* content = engine::SceneObject::CreateUI("ListCollection", view->transform());
    engine::RectTransform* rect = RectOf(content);
    // Held to the view's left edge over its full height, with the pivot on that edge too. The
    // strip therefore widens to the right as pages are added, and x = 0 stays the start of the
    // first page.
    rect->anchorMin({0, 0});
    rect->anchorMax({0, 1});
    rect->pivot({0, 0.5f});
    // Offsets are distances from the anchors, so they are set after them. Zero on both sides means
    // full height and, until the fitter runs, no width.
    rect->offsetMin({0, 0});
    rect->offsetMax({0, 0});
    auto* layout = content->AddComponent<engine::HorizontalLayoutGroup>();
    layout->childControlWidth(true);
    layout->childControlHeight(true);
    layout->childForceExpandHeight(true);
    layout->childForceExpandWidth(false);
    // The strip's width is the sum of the pages' minimum widths. With pages 450 wide, the third
    // one starts 900 from the left.
    content->AddComponent<engine::ContentSizeFitter>()->horizontalFit(engine::ContentSizeFitter::FitMode::MinSize);
    content->AddComponent<ListCollectionBaseClass>();
    scroll->content = rect;

    engine::SceneObject* dots = AnchoredBox("PageDots", root, {0.04f, 0.19f}, {0.96f, 0.23f});
    for (int i = 0; i < kPages; ++i)
    {
        // Each dot gets one sixteenth of the row and uses the middle 0.7 of it. The first runs
        // from 0.15 / 16 = 0.009 to 0.85 / 16 = 0.053, the last from 0.947 to 0.991, so dots stay
        // apart on any width.
        const float left = (static_cast<float>(i) + 0.15f) / kPages;
        const float right = (static_cast<float>(i) + 0.85f) / kPages;
        engine::SceneObject* dot = AnchoredBox("Dot" + std::to_string(i), dots->transform(), {left, 0}, {right, 1});
        engine::Image* image = FillImage(dot, kWhite);
        image->preserveAspect = true;
        auto* button = dot->AddComponent<engine::Button>();
        button->targetGraphic(image);
        auto* indicator = dot->AddComponent<ToggleIndicator>();
        button->onClick.AddListener([indicator]() { indicator->TouchHandler(); });
        // Added from left to right, so an indicator's index is also its dot's position.
        screen->_pageToggleIndicator.push_back(indicator);
    }
    screen->_shareButton =
        Ripple("ShareButton", root, {0.3f, 0.06f}, {0.7f, 0.15f}, kAccent, &screen->_shareButtonText);
    // Starts hidden by itself, so showing the screen does not bring the button up with it.
    screen->_shareButton->gameObject()->SetActive(false);
    object->SetActive(false);
}
}  // namespace

// The names must match those the lists ask for, and the registration has to come before the first
// cell is made.
void RegisterCollectionTemplates()
{
    engine::Templates::Register({"ListItemCollectionPattern", &MakeCollectionPattern});
    engine::Templates::Register({"ListItemCollectionColour", &MakeCollectionColour});
    engine::Templates::Register({"ListItemDragonPattern", &MakeDragonPattern});
    engine::Templates::Register({"ListItemDragonColour", &MakeDragonColour});
}

void BuildCollectionScreens(engine::Transform* inScreens)
{
    PatternList<ScreenCollectionPatternsClass>("CollectionPatterns", inScreens)->gameObject()->SetActive(false);
    BuildColourGrid(inScreens);
    auto* dragons = PatternList<ScreenDragonsPatternsClass>("DragonsPatterns", inScreens);
    // Added after the list and across the middle of the screen, so the message draws over the list
    // area. This is why the dragon screen is hidden two steps later and not at once like the koi
    // one.
    dragons->_noDragonsMessageLabel = Label("NoDragonsMessage", dragons->transform(), {0.05f, 0.4f}, {0.95f, 0.6f}, 26);
    dragons->_noDragonsMessageLabel->horizontalOverflow(engine::Text::HorizontalWrap::Wrap);
    dragons->gameObject()->SetActive(false);
    BuildDragonPages(inScreens);
}

}  // namespace scenes
