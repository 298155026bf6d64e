/*
 * Builds the news screen and the template for one post in its list. The screen is a panel with a
 * header and a scrolling list that carries the collection component, and it starts inactive. A
 * cell is two nested vertical layouts: the outer one stretches the body over the cell, and the
 * inner one stacks heading, banner, date, text and glow line. ListItemNewsItemClass receives
 * pointers to these parts, so a post can be filled in without searching the cell's children.
 */
#include "scenes/NewsScenes.h"

#include "engine/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UI.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemNewsItemClass.h"
#include "scenes/ListView.h"
#include "scenes/PanelScreenParts.h"
#include "scenes/SceneLayout.h"
#include "scenes/ScreenHeader.h"
#include "screens/ScreenNewsClass.h"
#include "shell/ui/ScreenNavigator.h"

#include <string>

namespace scenes
{
namespace
{
using engine::Color;

using parts::kPanel;
constexpr Color kCell{0.93f, 0.95f, 0.92f, 1.0f};
constexpr Color kHeading{0.05f, 0.22f, 0.30f, 1.0f};
constexpr Color kDate{0.40f, 0.45f, 0.47f, 1.0f};
constexpr Color kBody{0.12f, 0.14f, 0.16f, 1.0f};
constexpr engine::Color kGlow = parts::kAccent;
constexpr Color kBanner{0.80f, 0.86f, 0.86f, 1.0f};

// A minimum height of zero or less adds no LayoutElement, so the text's own height decides, as for
// the body text. Vertical overflow keeps long text from being cut at the box.
engine::Text* CellText(const std::string& inName, engine::Transform* inParent, int inSize, Color inColour,
                       engine::FontStyle inStyle, float inMinHeight)
{
    engine::SceneObject* object = engine::SceneObject::CreateUI(inName, inParent);
    engine::Text* text = LabelText(object, inSize, inColour, inStyle);
    text->alignment(engine::TextAnchor::UpperLeft);
    text->verticalOverflow(engine::Text::VerticalWrap::Overflow);
    // A post's body is the server's text: its markup is not the cell's to read.
    text->supportRichText(false);
    if (inMinHeight > 0)
        object->AddComponent<engine::LayoutElement>()->minHeight(inMinHeight);
    return text;
}

engine::SceneObject* MakeNewsCell(engine::Transform* inParent)
{
    engine::SceneObject* cell = engine::SceneObject::CreateUI("ListItemNewsItem", inParent);
    RectOf(cell)->sizeDelta({0, 200});
    auto* ownLayout = cell->AddComponent<engine::VerticalLayoutGroup>();
    ownLayout->childControlWidth(true);
    ownLayout->childForceExpandWidth(true);
    ownLayout->childControlHeight(true);
    // The outer layout forces its single child, the body, to fill the cell's height; the inner
    // layout does not, so its parts keep their own heights.
    ownLayout->childForceExpandHeight(true);
    cell->AddComponent<engine::LayoutElement>()->minHeight(200);
    auto* item = cell->AddComponent<ListItemNewsItemClass>();

    engine::SceneObject* body = engine::SceneObject::CreateUI("Body", cell->transform());
    FillImage(body, kCell)->raycastTarget = false;
    auto* bodyLayout = body->AddComponent<engine::VerticalLayoutGroup>();
    // The cell's height is the sum of its parts' heights: no padding or spacing besides.
    bodyLayout->padding({0, 0, 0, 0});
    bodyLayout->spacing(0);
    bodyLayout->childControlWidth(true);
    bodyLayout->childForceExpandWidth(true);
    bodyLayout->childControlHeight(true);
    bodyLayout->childForceExpandHeight(false);
    // The item gets the inner group, the one that stacks the parts, and not the cell's outer
    // layout.
    item->_newsBodyLayoutGroup = bodyLayout;

    // Creation order is the order down the cell, so moving one of these blocks moves that part on
    // screen. The fixed minimums are 52 for the heading, 30 for the date and 6 for the glow line.
    item->_newsHeadingLabel = CellText("Heading", body->transform(), 26, kHeading, engine::FontStyle::Bold, 52);
    engine::SceneObject* banner = engine::SceneObject::CreateUI("Banner", body->transform());
    item->_newsBannerImageLoader = FillImage(banner, kBanner);
    item->_newsBannerImageLoader->raycastTarget = false;
    item->_newsBannerImageLoader->preserveAspect = true;
    // Starting at zero height, the banner leaves no gap between heading and date until something
    // raises this value.
    banner->AddComponent<engine::LayoutElement>()->preferredHeight(0);
    item->_newsDateLabel = CellText("Date", body->transform(), 16, kDate, engine::FontStyle::Italic, 30);
    item->_newsBodyLabel = CellText("BodyText", body->transform(), 19, kBody, engine::FontStyle::Normal, 0);
    engine::SceneObject* glow = engine::SceneObject::CreateUI("Glowline", body->transform());
    item->_newsGlowline = FillImage(glow, kGlow);
    item->_newsGlowline->raycastTarget = false;
    glow->AddComponent<engine::LayoutElement>()->minHeight(6);
    return cell;
}
}  // namespace

void RegisterNewsTemplates()
{
    engine::Templates::Register({"ListItemNewsItem", [](engine::Transform* parent) { return MakeNewsCell(parent); }});
}

void BuildNewsScreen(engine::Transform* inScreens)
{
    engine::SceneObject* object =
        AnchoredBox(std::string(ScreenNavigator::ScreenPrefix) + "News", inScreens, {0, 0}, {1, 1});
    FillImage(object, kPanel);
    auto* screen = object->AddComponent<ScreenNewsClass>();
    ScreenHeader(screen, object->transform());

    VerticalListView(object->transform(), {0.03f, 0.02f}, {0.97f, 0.9f}, 12.0f, true)
        ->AddComponent<ListCollectionBaseClass>();
    // Hidden last, once the header and the list are in place.
    object->SetActive(false);
}

}  // namespace scenes
