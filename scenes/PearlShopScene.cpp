/*
 * Builds the pearl shop's popup, its scrolling list and the row template out of scene objects, and
 * stores the parts in fields of the popup, list and cell classes, which then work on them. The
 * popup builder makes a dimming backdrop, a fixed-size panel with a close button and pearl
 * counter, and finally calls the list builder, which other screens can call too. The list is built
 * without rows. The row maker is registered separately under the name "ListItemPearls", so
 * building a popup does not register it.
 */
#include "scenes/PearlShopScene.h"

#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"
#include "popups/HeaderPremiumCurrencyClass.h"
#include "popups/PopupGetPearlsClass.h"
#include "popups/lists/ListControlGetPearlsClass.h"
#include "popups/lists/ListItemPearlsClass.h"
#include "scenes/SceneLayout.h"
#include "shell/ui/RippleButtonClass.h"
#include "state/content/AssetBundleManager.h"

namespace scenes
{
namespace
{
using engine::Color;

// Goes into both the row's own size and its layout minimum. The list's layout does not control
// child heights, so the row's own size is the one that counts there.
constexpr float kRowHeight = 130.0f;
const Color kPanelColour{0.93f, 0.9f, 0.8f, 0.97f};
const Color kRowColour{0.99f, 0.97f, 0.9f, 1.0f};
const Color kTextColour{0.0f, 0.2f, 0.4f, 1.0f};
const Color kWhite{1, 1, 1, 1};

engine::Image* Picture(engine::SceneObject* inObject, const char* inSprite)
{
    auto* image = inObject->AddComponent<engine::Image>();
    image->sprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", inSprite, true);
    image->preserveAspect = true;
    // Leaves the picture out of raycasts, so a tap on it lands on the graphic behind.
    image->raycastTarget = false;
    return image;
}

engine::Text* Line(const char* inName, engine::Transform* inParent, engine::Vector2 inMin, engine::Vector2 inMax,
                   int inSize, Color inColour, engine::TextAnchor inAlignment = engine::TextAnchor::MiddleLeft,
                   engine::FontStyle inStyle = engine::FontStyle::Normal)
{
    engine::Text* text = LabelText(AnchoredBox(inName, inParent, inMin, inMax), inSize, inColour, inStyle);
    text->alignment(inAlignment);
    return text;
}

// Makes one row with every optional part already in place, then switches those parts off at the
// end. The cell class can show a part by activating it and need not create anything.
engine::SceneObject* MakePearlsRow(engine::Transform* inParent)
{
    engine::SceneObject* row = engine::SceneObject::CreateUI("ListItemPearls", inParent);
    // The width stays zero here because the list's vertical layout controls child widths.
    RectOf(row)->sizeDelta({0, kRowHeight});
    row->AddComponent<engine::LayoutElement>()->minHeight(kRowHeight);
    row->AddComponent<engine::CanvasGroup>();
    engine::Image* background = FillImage(row, kRowColour);
    // The background is made first because the button needs it as its target graphic.
    row->AddComponent<engine::Button>()->targetGraphic(background);
    auto* cell = row->AddComponent<ListItemPearlsClass>();
    cell->_button = row->AddComponent<RippleButtonClass>();
    engine::Transform* t = row->transform();

    cell->_icon = Picture(AnchoredBox("Icon", t, {0.02f, 0.1f}, {0.2f, 0.9f}), "pearls-smallHandful");
    cell->_nameText = Line("Name", t, {0.23f, 0.55f}, {0.75f, 0.92f}, 26, kTextColour, engine::TextAnchor::MiddleLeft,
                           engine::FontStyle::Bold);
    cell->_descriptionText = Line("Description", t, {0.23f, 0.3f}, {0.75f, 0.55f}, 18, kTextColour);
    // Shares the strip at the bottom of the row with the status text below, from 0.23 to 0.75
    // across. Showing both at once would draw one over the other.
    cell->_longDescriptionText = Line("LongDescription", t, {0.23f, 0.06f}, {0.75f, 0.3f}, 16, kTextColour);
    cell->_priceText =
        Line("Price", t, {0.76f, 0.3f}, {0.98f, 0.7f}, 26, kTextColour, engine::TextAnchor::MiddleCenter);
    cell->_longPriceOrVideoStatusText =
        Line("Status", t, {0.23f, 0.04f}, {0.98f, 0.3f}, 18, {0.75f, 0.3f, 0.1f, 1}, engine::TextAnchor::MiddleLeft);

    // Lies inside the price's box: 0.8 to 0.96 across against 0.76 to 0.98, at the same height. It
    // covers the price text if both are active.
    cell->_videoAdsMarker = AnchoredBox("VideoMarker", t, {0.8f, 0.3f}, {0.96f, 0.7f});
    FillImage(cell->_videoAdsMarker, {0.2f, 0.55f, 0.3f, 1.0f})->raycastTarget = false;
    LabelText(AnchoredBox("Play", cell->_videoAdsMarker->transform(), {0, 0}, {1, 1}), 28, kWhite,
              engine::FontStyle::Bold)
        ->text(">");

    cell->_timeLeftBackground = AnchoredBox("TimeLeft", t, {0.7f, 0.74f}, {0.98f, 0.98f});
    FillImage(cell->_timeLeftBackground, {0.1f, 0.35f, 0.5f, 1.0f})->raycastTarget = false;
    cell->_timeLeftLabel = Line("TimeLeftLabel", cell->_timeLeftBackground->transform(), {0, 0}, {1, 1}, 14, kWhite,
                                engine::TextAnchor::MiddleCenter);
    cell->_redDot = SizedBox("RedDot", t, {1, 1}, {-8, -8}, {20, 20});
    FillImage(cell->_redDot, {0.9f, 0.15f, 0.15f, 1.0f})->raycastTarget = false;

    cell->_bannerBackground = AnchoredBox("BannerBackground", t, {0.0f, 0.74f}, {0.22f, 1.0f});
    FillImage(cell->_bannerBackground, {0.9f, 0.3f, 0.25f, 1.0f})->raycastTarget = false;
    cell->_bannerLabel = Line("BannerLabel", cell->_bannerBackground->transform(), {0, 0}, {1, 1}, 14, kWhite,
                              engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
    // Banner texts come from the server and vary in length.
    cell->_bannerLabel->resizeTextForBestFit(true);
    // Best fit may shrink a long banner to size 9 but no further. The upper limit of 14 equals the
    // size the label was made with, so short texts are not enlarged.
    cell->_bannerLabel->resizeTextMinSize(9);
    cell->_bannerLabel->resizeTextMaxSize(14);
    cell->_sparkles = AnchoredBox("Sparkles", t, {0.02f, 0.1f}, {0.2f, 0.9f});

    // The banner's label is switched off as well as its background, so showing a banner takes
    // activating both. The time-left label is not in the list and appears together with its
    // background.
    for (engine::SceneObject* hidden :
         {cell->_videoAdsMarker, cell->_timeLeftBackground, cell->_redDot, cell->_bannerBackground,
          cell->_bannerLabel->gameObject(), cell->_longPriceOrVideoStatusText->gameObject()})
        hidden->SetActive(false);
    return row;
}
}  // namespace

ListControlGetPearlsClass* BuildPearlList(engine::Transform* inParent, engine::Vector2 inMin, engine::Vector2 inMax)
{
    engine::SceneObject* view = AnchoredBox("ScrollView", inParent, inMin, inMax);
    // Clips the rows that are scrolled beyond the view's edges.
    view->AddComponent<engine::RectMask2D>();
    // The list drags anywhere in its view, rows included.
    FillImage(view, Color{0, 0, 0, 0});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->viewport = RectOf(view);
    engine::SceneObject* content = engine::SceneObject::CreateUI("ListCollection", view->transform());
    engine::RectTransform* rect = RectOf(content);
    // Pins the content to the top edge of the view at full width. With the pivot also at the top,
    // a growing height extends downwards and the first row keeps its place. Zero offsets give it
    // the view's width and a starting height of zero.
    rect->anchorMin({0, 1});
    rect->anchorMax({1, 1});
    rect->pivot({0.5f, 1});
    rect->offsetMin({0, 0});
    rect->offsetMax({0, 0});
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    // Ten units between rows. Widths are stretched to the content, while each row keeps the height
    // it was made with.
    layout->spacing(10);
    layout->childControlWidth(true);
    layout->childForceExpandWidth(true);
    layout->childControlHeight(false);
    layout->childForceExpandHeight(false);
    scroll->content = rect;
    return content->AddComponent<ListControlGetPearlsClass>();
}

void BuildGetPearlsPopup(engine::Transform* inHolder)
{
    engine::SceneObject* popupObject = AnchoredBox("Popup_GetPearls", inHolder, {0, 0}, {1, 1});
    // Dims what lies under it and takes the taps that miss the panel.
    FillImage(popupObject, {0.0f, 0.0f, 0.0f, 0.55f});
    auto* popup = popupObject->AddComponent<PopupGetPearlsClass>();
    // The panel has a fixed size and is centred, whatever the size of the holder; the backdrop
    // around it stretches with the holder.
    engine::SceneObject* panel =
        SizedBox("Panel", popupObject->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {410.0f, 640.0f});
    FillImage(panel, kPanelColour);
    engine::Transform* p = panel->transform();

    // Centred 30 units in from the panel's top right corner. Half of 48 is 24, which leaves a
    // 6-unit gap to both edges.
    engine::SceneObject* close = SizedBox("CloseButton", p, {1.0f, 1.0f}, {-30.0f, -30.0f}, {48.0f, 48.0f});
    FillImage(close, {0.6f, 0.2f, 0.2f, 1.0f});
    close->AddComponent<engine::Button>();
    LabelText(AnchoredBox("X", close->transform(), {0, 0}, {1, 1}), 28, kWhite, engine::FontStyle::Bold)->text("X");
    popup->_closeButton = close->AddComponent<RippleButtonClass>();

    // The player's pearls, with the connection state beside them.
    engine::SceneObject* box = SizedBox("pearlBox", p, {0.5f, 1.0f}, {0.0f, -50.0f}, {170.0f, 56.0f});
    FillImage(box, {0.0f, 0.0f, 0.0f, 0.35f})->raycastTarget = false;
    auto* counter = box->AddComponent<HeaderPremiumCurrencyClass>();
    counter->_icon = Picture(SizedBox("Image", box->transform(), {0.0f, 0.5f}, {26.0f, 0.0f}, {40, 40}), "pearl");
    counter->_label = LabelText(SizedBox("Label", box->transform(), {0.5f, 0.5f}, {10.0f, 0.0f}, {90, 50}), 26, kWhite,
                                engine::FontStyle::Bold);
    popup->_pearlBox = counter;

    // The list ends at 0.87 of the panel's 640 units, about 83 below the top. The pearl counter
    // reaches down to 50 + 28 = 78, so the two stay clear of each other; changing the panel height
    // or the counter's size calls for checking this again.
    popup->_listControl = BuildPearlList(p, {0.04f, 0.03f}, {0.96f, 0.87f});
}

void RegisterPearlShopTemplates()
{
    engine::Templates::Register({"ListItemPearls", [](engine::Transform* parent) { return MakePearlsRow(parent); }});
}

}  // namespace scenes
