/*
 * Builds the shop's eight screens and registers the row templates for its lists. A screen builder
 * makes the screen object, adds the screen's component, puts a header on it, lays out the content
 * in fractions of the parent and ends by switching the object off. Widgets the component must
 * reach later are stored in its fields as they are made. The lists are created without rows; rows
 * come from the templates, which build a cell and fill its fields in the same way. Builders that
 * serve several screens or cells are templates over the component class, so those classes must
 * share field names.
 */
#include "scenes/ShopScenes.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"
#include "foundation/EasyBehaviour.h"
#include "pond/FishAnimationClass.h"
#include "popups/HeaderDragonPointsClass.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemRandomKoiClass.h"
#include "popups/lists/ListItemShopItemClass.h"
#include "scenes/KoiTemplate.h"
#include "scenes/ListView.h"
#include "scenes/PanelScreenParts.h"
#include "scenes/PearlShopScene.h"
#include "scenes/SceneLayout.h"
#include "screens/ScreenShopBoostsClass.h"
#include "screens/ScreenShopChoosePatternClass.h"
#include "screens/ScreenShopClass.h"
#include "screens/ScreenShopGetPearlsClass.h"
#include "screens/ScreenShopRandomKoiClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/content/AssetBundleManager.h"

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
constexpr engine::Color kTitle = parts::kGold;
using parts::kWhite;
// Row heights are in canvas units, unlike the anchors in this code, which are fractions of the
// parent. They go into both the row's size and its layout minimum.
constexpr float kBoostRowHeight = 110.0f;
constexpr float kPatternRowHeight = 140.0f;
constexpr float kRowKoiScale = 0.7f;
constexpr float kPreviewKoiScale = 1.5f;

// Places the text between two anchors given as fractions of the parent, (0, 0) being the lower
// left corner. The alignment is set afterwards because LabelText doesn't take one here.
engine::Text* Label(const std::string& inName, engine::Transform* inParent, Vector2 inMin, Vector2 inMax, int inSize,
                    engine::TextAnchor inAlignment = engine::TextAnchor::MiddleCenter, Color inColour = kWhite,
                    engine::FontStyle inStyle = engine::FontStyle::Normal)
{
    engine::Text* text = LabelText(AnchoredBox(inName, inParent, inMin, inMax), inSize, inColour, inStyle);
    text->alignment(inAlignment);
    return text;
}

// A label whose text shrinks to fit its box: names and translations vary in length.
engine::Text* Fitted(engine::Text* inText)
{
    // The present font size becomes the upper limit, so the size must be set before this call. A
    // label made at 26 can shrink to 12 but never grows past 26.
    inText->resizeTextForBestFit(true);
    inText->resizeTextMinSize(12);
    inText->resizeTextMaxSize(inText->fontSize());
    return inText;
}

// Adds a sprite that keeps its proportions inside the box. It is no raycast target, so a tap on an
// icon reaches the button behind it.
engine::Image* Picture(engine::SceneObject* inObject, const char* inSprite)
{
    auto* image = inObject->AddComponent<engine::Image>();
    image->sprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", inSprite, true);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

// A filled button whose action runs once its ripple has ended.
RippleButtonClass* Ripple(const std::string& inName, engine::Transform* inParent, Vector2 inMin, Vector2 inMax,
                          Color inColour)
{
    // The fill is the button's target graphic, so it is made first. The ripple component is added
    // after the Button, and callers keep the ripple component, not the Button.
    engine::SceneObject* object = AnchoredBox(inName, inParent, inMin, inMax);
    engine::Image* image = FillImage(object, inColour);
    object->AddComponent<engine::Button>()->targetGraphic(image);
    return object->AddComponent<RippleButtonClass>();
}

using parts::ScreenObject;

// The header bar: the title in the middle, the back button on the left.
engine::Transform* Header(ScreenPanelBaseClass* inScreen, engine::Transform* inParent)
{
    // Takes the top 8% of the screen, so content has to stay below 0.92. The bar's transform is
    // returned so that a caller can add more to it, as the pattern screens do with the dragon
    // points.
    engine::SceneObject* header = AnchoredBox("Header", inParent, {0, 0.92f}, {1, 1});
    FillImage(header, kHeader);
    // The title runs from 0.2, just right of the back button's end at 0.17, to 0.74. Being fitted,
    // a long title shrinks inside that width.
    inScreen->_headerProperties = Fitted(Label("Title", header->transform(), {0.2f, 0.1f}, {0.74f, 0.9f}, 28,
                                               engine::TextAnchor::MiddleCenter, kTitle, engine::FontStyle::Bold));
    RippleButtonClass* back = Ripple("BackButton", header->transform(), {0.02f, 0.15f}, {0.17f, 0.85f}, kButton);
    Label("Arrow", back->transform(), {0, 0}, {1, 1}, 36, engine::TextAnchor::MiddleCenter, kWhite,
          engine::FontStyle::Bold)
        ->text("<");
    inScreen->_backButton = back;
    return header->transform();
}

// Shows the dragon points at the right end of the header. The box has a fixed size and is anchored
// to the header's right edge, 95 units inwards, so it keeps its size on wider screens while the
// title's box stretches.
HeaderDragonPointsClass* DragonPointsBox(engine::Transform* inHeader)
{
    engine::SceneObject* object = SizedBox("dragonPointsBox", inHeader, {1.0f, 0.5f}, {-95.0f, 0.0f}, {150.0f, 56.0f});
    // A dark, mostly transparent backing for display only, so it takes no taps.
    FillImage(object, {0.0f, 0.0f, 0.0f, 0.35f})->raycastTarget = false;
    auto* box = object->AddComponent<HeaderDragonPointsClass>();
    Picture(SizedBox("Image", object->transform(), {0.0f, 0.5f}, {26.0f, 0.0f}, {40, 40}), "dragonPoints");
    box->_label = LabelText(SizedBox("Label", object->transform(), {0.5f, 0.5f}, {14.0f, 0.0f}, {90, 50}), 26, kWhite,
                            engine::FontStyle::Bold);
    return box;
}

// A vertical list in a scroll view between the anchors.
void ListView(engine::Transform* inParent, Vector2 inMin, Vector2 inMax)
{
    // Adds the list component to the object that VerticalListView returns. No pointer is handed to
    // the screen component here.
    VerticalListView(inParent, inMin, inMax)->AddComponent<ListCollectionBaseClass>();
}

// A list row that is its own ripple button.
engine::SceneObject* RowObject(const char* inName, engine::Transform* inParent, float inHeight)
{
    // Makes the bare row: background, button and height. The ripple component is left to the
    // caller, which has to add it and store it in the cell's own button field.
    engine::SceneObject* row = engine::SceneObject::CreateUI(inName, inParent);
    RectOf(row)->sizeDelta({0, inHeight});
    // The minimum height keeps the layout from squeezing the row when the list is long. The zero
    // in sizeDelta adds no width beyond what the anchors give.
    row->AddComponent<engine::LayoutElement>()->minHeight(inHeight);
    engine::Image* background = FillImage(row, kRow);
    row->AddComponent<engine::Button>()->targetGraphic(background);
    return row;
}

// Builds a boost row in three columns: the icon up to 0.2, the name from 0.23 to 0.7, the price
// from 0.72. The cell keeps icon, name and price, so one template can serve different boosts.
engine::SceneObject* MakeBoostRow(engine::Transform* inParent)
{
    engine::SceneObject* row = RowObject("ListItemBoost", inParent, kBoostRowHeight);
    auto* cell = row->AddComponent<ListItemShopItemClass>();
    cell->_button = row->AddComponent<RippleButtonClass>();
    engine::Transform* t = row->transform();
    // The speed sprite is a starting picture; the cell holds the image and can replace its sprite.
    cell->_icon = Picture(AnchoredBox("Icon", t, {0.02f, 0.1f}, {0.2f, 0.9f}), "shop-boostSpeed");
    cell->_nameLabel = Fitted(Label("NameLabel", t, {0.23f, 0.1f}, {0.7f, 0.9f}, 26, engine::TextAnchor::MiddleLeft,
                                    kWhite, engine::FontStyle::Bold));
    // The pearl has a fixed size at the left edge of the price box, while the number is placed by
    // fractions from 0.35 onwards. A much narrower box would bring the two together.
    engine::SceneObject* price = AnchoredBox("Price", t, {0.72f, 0.2f}, {0.97f, 0.8f});
    FillImage(price, {0.0f, 0.0f, 0.0f, 0.3f})->raycastTarget = false;
    Picture(SizedBox("Pearl", price->transform(), {0.0f, 0.5f}, {28.0f, 0.0f}, {36, 36}), "pearl");
    cell->_priceLabel = Label("PriceLabel", price->transform(), {0.35f, 0}, {0.95f, 1}, 26,
                              engine::TextAnchor::MiddleCenter, kTitle, engine::FontStyle::Bold);
    return row;
}

// Shared body of the two koi rows. TCell must have _patternButton, _uiKoi, _nameLabel and
// _subLabel. It expects a row from RowObject, because it adds the ripple component but no Button
// or background.
template <class TCell>
TCell* MakePatternRow(engine::SceneObject* inRow)
{
    auto* cell = inRow->AddComponent<TCell>();
    cell->_patternButton = inRow->AddComponent<RippleButtonClass>();
    engine::Transform* t = inRow->transform();
    engine::SceneObject* holder = AnchoredBox("KoiHolder", t, {0.02f, 0.08f}, {0.3f, 0.92f});
    // The koi made here must carry a FishAnimationClass, since the component is used at once to
    // move it.
    cell->_uiKoi = MakeViewKoi(holder->transform(), kRowKoiScale)->template GetComponent<FishAnimationClass>();
    // The koi's head is its origin: right of the holder's middle, its tail stays in the row.
    cell->_uiKoi->transform()->localPosition({40.0f, 0.0f, 0.0f});
    cell->_nameLabel = Fitted(Label("NameLabel", t, {0.33f, 0.5f}, {0.76f, 0.92f}, 26, engine::TextAnchor::MiddleLeft,
                                    kWhite, engine::FontStyle::Bold));
    cell->_subLabel = Label("SubLabel", t, {0.33f, 0.1f}, {0.75f, 0.48f}, 22, engine::TextAnchor::MiddleLeft, kTitle);
    return cell;
}

// The shared parts are all this row needs, so the returned cell is not kept. Its sub label stays
// active, unlike the one in the collectors' row.
engine::SceneObject* MakeRandomNormalKoiRow(engine::Transform* inParent)
{
    engine::SceneObject* row = RowObject("ListItemRandomNormalKoi", inParent, kPatternRowHeight);
    MakePatternRow<ListItemRandomKoiNormalClass>(row);
    return row;
}

// Extends the shared koi row with the parts for a locked or selectable pattern: an arrow, a lock,
// the dragon points picture and a text for what is required.
engine::SceneObject* MakeRandomCollectorsKoiRow(engine::Transform* inParent)
{
    engine::SceneObject* row = RowObject("ListItemRandomCollectorsKoi", inParent, kPatternRowHeight);
    auto* cell = MakePatternRow<ListItemRandomKoiCollectorsClass>(row);
    engine::Transform* t = row->transform();
    cell->_arrowImage = AnchoredBox("Arrow", t, {0.86f, 0.3f}, {0.96f, 0.7f});
    LabelText(cell->_arrowImage, 40, kTitle, engine::FontStyle::Bold)->text(">");
    // The lock is a grey plate with a word on it. The word is a child of the plate, so hiding the
    // plate hides both.
    cell->_lockImage = AnchoredBox("Lock", t, {0.78f, 0.52f}, {0.96f, 0.9f});
    FillImage(cell->_lockImage, {0.45f, 0.45f, 0.5f, 1.0f})->raycastTarget = false;
    LabelText(AnchoredBox("Shackle", cell->_lockImage->transform(), {0, 0}, {1, 1}), 18, kWhite,
              engine::FontStyle::Bold)
        ->text("LOCK");
    cell->_dragonPointLogo = SizedBox("DragonPoints", t, {0.78f, 0.28f}, {18.0f, 0.0f}, {32, 32});
    Picture(cell->_dragonPointLogo, "dragonPoints");
    cell->_requiredLabel =
        Label("RequiredLabel", t, {0.6f, 0.1f}, {0.97f, 0.46f}, 18, engine::TextAnchor::MiddleRight, kWhite);
    // These parts overlap on the right: the required text spans 0.6 to 0.97, across the arrow at
    // 0.86 to 0.96 and the end of the sub label at 0.75. They start hidden, so a fresh row shows
    // just its koi and name until the parts for its state are switched on.
    for (engine::SceneObject* hidden : {cell->_arrowImage, cell->_lockImage, cell->_dragonPointLogo,
                                        cell->_requiredLabel->gameObject(), cell->_subLabel->gameObject()})
        hidden->SetActive(false);
    return row;
}

// Builds the shop's entry screen: a title above four large buttons in a grid of two by two.
void BuildHub(engine::Transform* inScreens)
{
    engine::SceneObject* object = ScreenObject("Shop", inScreens);
    auto* screen = object->AddComponent<ScreenShopClass>();
    engine::Transform* root = object->transform();
    Header(screen, root);
    screen->_shopTitleLabel = Label("TitleLabel", root, {0.05f, 0.8f}, {0.95f, 0.9f}, 32,
                                    engine::TextAnchor::MiddleCenter, kTitle, engine::FontStyle::Bold);
    // One line of the button table. The last two members are addresses of the screen's fields, so
    // the loop below can store what it makes without knowing which button it is handling.
    struct Entry
    {
        const char* name;
        const char* icon;
        Vector2 min, max;
        RippleButtonClass** button;
        engine::Text** text;
    };
    // Columns span 0.05 to 0.48 and 0.52 to 0.95, rows 0.44 to 0.76 and 0.08 to 0.4, so the gap is
    // 0.04 both ways. A new entry needs a free cell and two fields on the screen.
    const Entry entries[] = {
        {"ShopPearlsButton",
         "pearl",
         {0.05f, 0.44f},
         {0.48f, 0.76f},
         &screen->_shopPearlsButton,
         &screen->_shopPearlsButtonText},
        {"ShopBoostsButton",
         "shop-boostSpeed",
         {0.52f, 0.44f},
         {0.95f, 0.76f},
         &screen->_shopBoostsButton,
         &screen->_shopBoostsButtonText},
        {"ShopCollectorsKoiButton",
         "dragonPoints",
         {0.05f, 0.08f},
         {0.48f, 0.4f},
         &screen->_shopCollectorsKoiButton,
         &screen->_shopCollectorsKoiButtonText},
        {"ShopRandomKoiButton",
         "shop-randomKoi",
         {0.52f, 0.08f},
         {0.95f, 0.4f},
         &screen->_shopRandomKoiButton,
         &screen->_shopRandomKoiButtonText},
    };
    for (const Entry& entry : entries)
    {
        RippleButtonClass* button = Ripple(entry.name, root, entry.min, entry.max, kButton);
        // The icon fills the button from 0.3 upwards and the label stays below 0.28, so they don't
        // touch.
        Picture(AnchoredBox("Icon", button->transform(), {0.25f, 0.3f}, {0.75f, 0.9f}), entry.icon);
        *entry.text = Fitted(Label("Label", button->transform(), {0.05f, 0.04f}, {0.95f, 0.28f}, 28,
                                   engine::TextAnchor::MiddleCenter, kWhite, engine::FontStyle::Bold));
        *entry.button = button;
    }
    object->SetActive(false);
}

// A count display that pulses: its scale is the group's.
EasyBehaviour* CountGroup(const char* inName, engine::Transform* inParent, Vector2 inMin, Vector2 inMax,
                          const char* inIcon, engine::Text** outText)
{
    // Icon and count are children of the group, so scaling the group scales them together. The
    // text is written through outText without a check, so callers must pass a real address.
    engine::SceneObject* group = AnchoredBox(inName, inParent, inMin, inMax);
    FillImage(group, {0.0f, 0.0f, 0.0f, 0.3f})->raycastTarget = false;
    Picture(AnchoredBox("Icon", group->transform(), {0.05f, 0.1f}, {0.45f, 0.9f}), inIcon);
    *outText = Label("Count", group->transform(), {0.45f, 0}, {0.95f, 1}, 34, engine::TextAnchor::MiddleCenter, kTitle,
                     engine::FontStyle::Bold);
    return group->AddComponent<EasyBehaviour>();
}

// Builds the combined boost screen or one for a single boost, depending on the flags. Both
// branches are compiled for every TScreen, so even a single-boost class must have the count fields
// of both boosts. Fields of a boost that is switched off are left untouched.
template <class TScreen>
void BuildBoosts(const char* inName, engine::Transform* inScreens, bool inSpeed, bool inAgility)
{
    engine::SceneObject* object = ScreenObject(inName, inScreens);
    auto* screen = object->AddComponent<TScreen>();
    engine::Transform* root = object->transform();
    Header(screen, root);
    screen->_currentBoostLabel = Label("CurrentBoostLabel", root, {0.05f, 0.86f}, {0.95f, 0.91f}, 24);
    // With both boosts the groups stand side by side, speed at 0.1 to 0.45 and agility at 0.55 to
    // 0.9. A lone group is centred at 0.3 to 0.7, which is why each branch looks at the other's
    // flag.
    if (inSpeed)
        screen->_speedBoostCountGroup =
            CountGroup("SpeedBoostCountGroup", root, {inAgility ? 0.1f : 0.3f, 0.76f},
                       {inAgility ? 0.45f : 0.7f, 0.85f}, "shop-boostSpeed", &screen->_speedBoostCountText);
    if (inAgility)
        screen->_agilityBoostCountGroup =
            CountGroup("AgilityBoostCountGroup", root, {inSpeed ? 0.55f : 0.3f, 0.76f}, {inSpeed ? 0.9f : 0.7f, 0.85f},
                       "shop-boostAgility", &screen->_agilityBoostCountText);
    screen->_moreBoostLabel = Label("MoreBoostLabel", root, {0.05f, 0.7f}, {0.95f, 0.75f}, 24,
                                    engine::TextAnchor::MiddleCenter, kTitle, engine::FontStyle::Bold);
    ListView(root, {0.03f, 0.02f}, {0.97f, 0.69f});
    object->SetActive(false);
}

// Builds a pattern list under a header that also shows the dragon points. The normal and the
// collectors' screen differ here just in component class and name.
template <class TScreen>
void BuildPatternChoice(const char* inName, engine::Transform* inScreens)
{
    engine::SceneObject* object = ScreenObject(inName, inScreens);
    auto* screen = object->AddComponent<TScreen>();
    engine::Transform* header = Header(screen, object->transform());
    screen->_dragonPointsBox = DragonPointsBox(header);
    // The title leaves the header's right end to the dragon points.
    RectOf(screen->_headerProperties->gameObject())->anchorMax({0.6f, 0.9f});
    ListView(object->transform(), {0.03f, 0.02f}, {0.97f, 0.9f});
    object->SetActive(false);
}

// One half of the random koi screen: its heading, the koi's name, the held count and the price button.
void RandomKoiHalf(ScreenShopRandomKoiClass* inScreen, engine::Transform* inRoot, bool inRare, float inTop)
{
    // The prefix keeps the object names of the two halves apart. inTop is the half's upper edge
    // and its height is 0.2, so 0.57 gives a panel from 0.37 to 0.57.
    const std::string prefix = inRare ? "Rare" : "Common";
    engine::SceneObject* part = AnchoredBox(prefix + "Half", inRoot, {0.03f, inTop - 0.2f}, {0.97f, inTop});
    FillImage(part, kRow)->raycastTarget = false;
    engine::Transform* t = part->transform();
    engine::Text* heading = Label(prefix + "ColorsLabel", t, {0.03f, 0.72f}, {0.97f, 0.97f}, 22,
                                  engine::TextAnchor::MiddleLeft, kTitle, engine::FontStyle::Bold);
    engine::Text* name = Fitted(Label(prefix + "ColorsNameLabel", t, {0.03f, 0.4f}, {0.6f, 0.7f}, 24,
                                      engine::TextAnchor::MiddleLeft, kWhite, engine::FontStyle::Bold));
    engine::Text* count =
        Label(prefix + "ColorsCountLabel", t, {0.03f, 0.08f}, {0.6f, 0.38f}, 24, engine::TextAnchor::MiddleLeft);
    // The button stops at 0.68, below the heading that begins at 0.72, and starts at 0.62, right
    // of the name and count that end at 0.6. The price is its child and moves with it.
    RippleButtonClass* button = Ripple(prefix + "KoiButton", t, {0.62f, 0.1f}, {0.97f, 0.68f}, kAccent);
    Picture(SizedBox("Pearl", button->transform(), {0.0f, 0.5f}, {34.0f, 0.0f}, {40, 40}), "pearl");
    engine::Text* price = Label(prefix + "ColorsPriceLabel", button->transform(), {0.35f, 0}, {0.95f, 1}, 30,
                                engine::TextAnchor::MiddleCenter, kWhite, engine::FontStyle::Bold);
    // The widgets are alike in both halves; what differs is the set of fields that receives them.
    // A widget added above needs a field in both branches.
    if (inRare)
    {
        inScreen->_rareColorsLabel = heading;
        inScreen->_rareColorsNameLabel = name;
        inScreen->_rareColorsCountLabel = count;
        inScreen->_rareColorsPriceLabel = price;
        inScreen->_rareKoiButton = button;
    }
    else
    {
        inScreen->_commonColorsLabel = heading;
        inScreen->_commonColorsNameLabel = name;
        inScreen->_commonColorsCountLabel = count;
        inScreen->_commonColorsPriceLabel = price;
        inScreen->_commonKoiButton = button;
    }
}

// Stacks the screen from the top: pattern line, preview koi, spot colours, then the two price
// panels. The bands don't overlap, so making one taller means moving its neighbours.
void BuildRandomKoi(engine::Transform* inScreens)
{
    engine::SceneObject* object = ScreenObject("ShopRandomKoi", inScreens);
    auto* screen = object->AddComponent<ScreenShopRandomKoiClass>();
    engine::Transform* root = object->transform();
    Header(screen, root);
    // This label is aligned right and ends at 0.49, the next is aligned left and starts at 0.51.
    // Together they read as one line around the middle, whatever the length of either text.
    screen->_koiPatternLabel =
        Label("KoiPatternLabel", root, {0.05f, 0.86f}, {0.49f, 0.91f}, 22, engine::TextAnchor::MiddleRight);
    screen->_fishPatternLabel = Label("FishPatternLabel", root, {0.51f, 0.86f}, {0.95f, 0.91f}, 26,
                                      engine::TextAnchor::MiddleLeft, kTitle, engine::FontStyle::Bold);
    engine::SceneObject* holder = AnchoredBox("KoiHolder", root, {0.25f, 0.66f}, {0.75f, 0.85f});
    screen->_fish = MakeViewKoi(holder->transform(), kPreviewKoiScale)->GetComponent<FishAnimationClass>();
    // The eight spot colours a random koi may get, common ones first.
    engine::SceneObject* swatches = AnchoredBox("SpotColors", root, {0.1f, 0.6f}, {0.9f, 0.65f});
    // The row is divided by the array's size, and a swatch takes the middle 70% of its share. With
    // eight colours the first spans 0.15/8 = 0.019 to 0.85/8 = 0.106 and the last 0.894 to 0.981.
    // An empty array skips the loop, so nothing is divided by zero.
    for (size_t i = 0; i < screen->_spotColors.size(); ++i)
    {
        const float left = (static_cast<float>(i) + 0.15f) / static_cast<float>(screen->_spotColors.size());
        const float right = (static_cast<float>(i) + 0.85f) / static_cast<float>(screen->_spotColors.size());
        engine::SceneObject* swatch =
            AnchoredBox("SpotColor" + std::to_string(i), swatches->transform(), {left, 0.05f}, {right, 0.95f});
        // White is a neutral start; the image is kept in the array so that its colour can be set
        // later.
        screen->_spotColors[i] = FillImage(swatch, kWhite);
        screen->_spotColors[i]->raycastTarget = false;
    }
    // The common half goes on top. The second starts at 0.33, leaving 0.04 below the first, which
    // ends at 0.37.
    RandomKoiHalf(screen, root, false, 0.57f);
    RandomKoiHalf(screen, root, true, 0.33f);
    object->SetActive(false);
}

// Only the header and the list area are set up here. The pearl list itself comes from
// BuildPearlList, in the same area that the pattern screens give their lists.
void BuildGetPearlsScreen(engine::Transform* inScreens)
{
    engine::SceneObject* object = ScreenObject("ShopGetPearls", inScreens);
    auto* screen = object->AddComponent<ScreenShopGetPearlsClass>();
    Header(screen, object->transform());
    BuildPearlList(object->transform(), {0.03f, 0.02f}, {0.97f, 0.9f});
    object->SetActive(false);
}
}  // namespace

// Creates the screens under one parent, all of them inactive at the end. The flags of a boost
// screen have to suit its class: speed then agility, so true and false means speed alone.
void BuildShopScreens(engine::Transform* inScreens)
{
    BuildHub(inScreens);
    BuildBoosts<ScreenShopBoostsClass>("ShopBoosts", inScreens, true, true);
    BuildBoosts<ScreenShopSpeedBoostClass>("ShopSpeedBoost", inScreens, true, false);
    BuildBoosts<ScreenShopAgilityBoostClass>("ShopAgilityBoost", inScreens, false, true);
    BuildPatternChoice<ScreenShopChooseNormalPatternClass>("ShopChooseNormalPattern", inScreens);
    BuildPatternChoice<ScreenShopChooseCollectorsPatternClass>("ShopChooseCollectorsPattern", inScreens);
    BuildRandomKoi(inScreens);
    BuildGetPearlsScreen(inScreens);
}

// Pairs a template name with a function that makes a new row under the given parent on each call.
// The names repeat the object names set in the row makers, but as separate strings, so a rename
// has to be made in both places to keep them alike.
void RegisterShopTemplates()
{
    engine::Templates::Register({"ListItemBoost", [](engine::Transform* parent) { return MakeBoostRow(parent); }});
    engine::Templates::Register(
        {"ListItemRandomNormalKoi", [](engine::Transform* parent) { return MakeRandomNormalKoiRow(parent); }});
    engine::Templates::Register(
        {"ListItemRandomCollectorsKoi", [](engine::Transform* parent) { return MakeRandomCollectorsKoiRow(parent); }});
    // The pearl shop's cells are registered along with these, so callers need no second call for
    // them.
    RegisterPearlShopTemplates();
}

}  // namespace scenes
