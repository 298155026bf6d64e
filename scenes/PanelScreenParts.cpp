/*
 * Holds the building blocks that panel screens are assembled from: the screen object, labels,
 * buttons, the header, gauges, pictures, the rewards panel and scrolling lists. Most take a parent
 * and two anchor corners given as fractions of that parent, so the parts scale with the screen.
 * The larger parts are made from the smaller ones: the header uses the ripple button, which uses
 * the label. Extra results come back through pointer parameters, while the return value is the
 * part a caller needs most.
 */
#include "scenes/PanelScreenParts.h"

#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "scenes/ListView.h"
#include "scenes/SceneLayout.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/RewardsObjectClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "shell/ui/ScreenPanelBaseClass.h"
#include "state/content/AssetBundleManager.h"

namespace scenes::parts
{
// The navigator's prefix is put before the name, so callers pass the bare screen name, such as
// "News".
engine::SceneObject* ScreenObject(const std::string& inName, engine::Transform* inScreens)
{
    engine::SceneObject* screen =
        AnchoredBox(std::string(ScreenNavigator::ScreenPrefix) + inName, inScreens, {0, 0}, {1, 1});
    FillImage(screen, kPanel);
    return screen;
}

engine::Text* Label(const std::string& inName, engine::Transform* inParent, engine::Vector2 inMin,
                    engine::Vector2 inMax, int inSize, const std::string& inText)
{
    engine::Text* text = LabelText(AnchoredBox(inName, inParent, inMin, inMax), inSize, kWhite);
    text->text(inText);
    return text;
}

// The label is a child named after the button with "Text" added, and it starts empty. Pass null
// for outText when the label is not needed.
RippleButtonClass* Ripple(const std::string& inName, engine::Transform* inParent, engine::Vector2 inMin,
                          engine::Vector2 inMax, engine::Color inColour, engine::Text** outText)
{
    engine::SceneObject* object = AnchoredBox(inName, inParent, inMin, inMax);
    engine::Image* image = FillImage(object, inColour);
    object->AddComponent<engine::Button>()->targetGraphic(image);
    engine::Text* text = Label(inName + "Text", object->transform(), {0, 0}, {1, 1}, 22);
    text->fontStyle(engine::FontStyle::Bold);
    if (outText)
        *outText = text;
    return object->AddComponent<RippleButtonClass>();
}

// Fills the screen's title and back button fields, so the screen component must exist before this
// call. The header takes the top 8 percent of the parent.
void Header(ScreenPanelBaseClass* inScreen, engine::Transform* inParent)
{
    engine::SceneObject* header = AnchoredBox("Header", inParent, {0, 0.92f}, {1, 1});
    FillImage(header, kHeader);
    inScreen->_headerProperties = Label("Title", header->transform(), {0.2f, 0}, {0.8f, 1}, 28);
    engine::Text* arrow = nullptr;
    inScreen->_backButton = Ripple("BackButton", header->transform(), {0.02f, 0.15f}, {0.17f, 0.85f}, kButton, &arrow);
    arrow->text("<");
}

// The Gauge sits on the fill and not on the track, since the fill's image is the one that is drawn
// partly. outBar hands over the track, the parent of both, for callers that show or hide the whole
// bar.
Gauge* BarGauge(const std::string& inName, engine::Transform* inParent, engine::Vector2 inMin, engine::Vector2 inMax,
                engine::SceneObject** outBar)
{
    engine::SceneObject* track = AnchoredBox(inName, inParent, inMin, inMax);
    FillImage(track, kTrack)->raycastTarget = false;
    engine::SceneObject* fill = AnchoredBox("Fill", track->transform(), {0, 0}, {1, 1});
    engine::Image* image = FillImage(fill, kAccent);
    image->type = engine::Image::Type::Filled;
    image->fillMethod = engine::Image::FillMethod::Horizontal;
    image->raycastTarget = false;
    if (outBar)
        *outBar = track;
    return fill->AddComponent<Gauge>();
}

// With a null sprite name the picture stays a plain area of inColour; otherwise the colour tints
// the loaded sprite.
engine::SceneObject* Picture(const std::string& inName, engine::Transform* inParent, engine::Vector2 inMin,
                             engine::Vector2 inMax, const char* inSprite, engine::Color inColour)
{
    engine::SceneObject* object = AnchoredBox(inName, inParent, inMin, inMax);
    engine::Image* image = FillImage(object, inColour);
    if (inSprite)
        image->sprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", inSprite, true);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return object;
}

RewardsPanelClass* RewardsPanel(engine::Transform* inParent, engine::Vector2 inMin, engine::Vector2 inMax)
{
    engine::SceneObject* panel = AnchoredBox("RewardsPanel", inParent, inMin, inMax);
    auto* rewards = panel->AddComponent<RewardsPanelClass>();
    const auto icon = [&](const char* inName, float inLeft, const char* inSprite)
    {
        engine::SceneObject* object =
            Picture(inName, panel->transform(), {inLeft, 0.1f}, {inLeft + 0.2f, 0.9f}, inSprite);
        // The label's anchors pass 1, so it lies to the right of its icon. An icon 0.2 wide at 0.5
        // ends at 0.7, and its label runs from 0.7 to 0.5 + 2.2 * 0.2 = 0.94, still inside the
        // panel.
        Label("Amount", object->transform(), {1.0f, 0}, {2.2f, 1}, 18)->fontStyle(engine::FontStyle::Bold);
        // Each reward starts hidden, and its amount goes with it as a child of the icon.
        object->SetActive(false);
        return object->GetComponent<engine::Image>();
    };
    rewards->_rewardDragon = icon("RewardDragon", 0.0f, "dragonPoints");
    rewards->_rewardPearl = icon("RewardPearl", 0.5f, "pearl");
    return rewards;
}

// The returned object is the content that rows are parented to, not the scroll view around it.
// outContent may be null.
engine::SceneObject* ScrollContent(engine::Transform* inParent, engine::Vector2 inMin, engine::Vector2 inMax,
                                   engine::ScrollRect** outScroll, engine::RectTransform** outContent)
{
    engine::SceneObject* content = ScrollViewContent(inParent, inMin, inMax, outScroll);
    if (outContent)
        *outContent = RectOf(content);
    return content;
}

engine::SceneObject* VerticalList(engine::Transform* inParent, engine::Vector2 inMin, engine::Vector2 inMax,
                                  engine::ScrollRect** outScroll, engine::RectTransform** outContent)
{
    engine::SceneObject* content = ScrollContent(inParent, inMin, inMax, outScroll, outContent);
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing(8);
    layout->childControlWidth(true);
    layout->childForceExpandWidth(true);
    // Rows are stretched to the list's width but keep their own height, so each row must set its
    // height itself.
    layout->childControlHeight(false);
    layout->childForceExpandHeight(false);
    return content;
}
}  // namespace scenes::parts
