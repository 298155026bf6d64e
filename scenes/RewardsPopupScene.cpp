/*
 * Builds the two reward popups and the collector's pattern popup as interface trees under one
 * holder. Each popup component goes on a full-size dimmed object, and its fields are then filled
 * with the labels, pictures and buttons made below it, which the component needs to set its
 * contents. The koi, the dragon of the reward popups and the reward icons start inactive, so a
 * popup has to switch on what it wants to show. The small helpers at the top give pictures,
 * buttons and icons a common look, and the dragon builders can also be used from outside.
 */
#include "scenes/RewardsPopupScene.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "pond/FishAnimationClass.h"
#include "popups/DragonImageClass.h"
#include "popups/PopupRewardsClass.h"
#include "popups/PopupUnlockCollectorsPatternClass.h"
#include "scenes/KoiTemplate.h"
#include "scenes/SceneLayout.h"
#include "shell/locale/Loc.h"
#include "shell/ui/RewardsObjectClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "state/content/AssetBundleManager.h"

#include <string>

namespace scenes
{
namespace
{
constexpr engine::Color kPanel{0.05f, 0.20f, 0.26f, 0.96f};
constexpr engine::Color kButton{0.91f, 0.55f, 0.2f, 1.0f};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kGold{1.0f, 0.86f, 0.5f, 1.0f};
constexpr float kKoiScale = 1.6f;
// The dragon's pictures are twice as wide as high.
constexpr engine::Vector2 kDragonSize{360.0f, 180.0f};

engine::Image* Picture(engine::SceneObject* inObject, const char* inSprite)
{
    // White leaves the sprite's own colours unchanged. With a null name the image has no sprite
    // yet and one must be set later.
    engine::Image* image = FillImage(inObject, kWhite);
    if (inSprite)
        image->sprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", inSprite, true);
    image->raycastTarget = false;
    return image;
}

RippleButtonClass* Button(const std::string& inName, engine::Transform* inParent, engine::Vector2 inAnchor,
                          engine::Vector2 inSize, const std::string& inText)
{
    // The label ignores touches, so a tap on the text reaches the button's image under it. The
    // caller gets the ripple component and finds the plain button and the label through its
    // object.
    engine::SceneObject* object = SizedBox(inName, inParent, inAnchor, {0, 0}, inSize);
    FillImage(object, kButton);
    object->AddComponent<engine::Button>();
    auto* ripple = object->AddComponent<RippleButtonClass>();
    LabelText(AnchoredBox("Label", object->transform(), {0, 0}, {1, 1}), 22, kWhite, engine::FontStyle::Bold)
        ->text(inText);
    return ripple;
}

// A reward icon with its amount beside it.
engine::Image* RewardIcon(const std::string& inName, engine::Transform* inParent, float inX, const char* inSprite)
{
    engine::SceneObject* icon = SizedBox(inName, inParent, {inX, 0.5f}, {0, 0}, {48.0f, 48.0f});
    engine::Image* image = Picture(icon, inSprite);
    // The amount's box is centred 44 to the right of the icon's right edge and is 80 wide, so it
    // starts 4 past the icon. As a child of the icon it is shown and hidden with it.
    LabelText(SizedBox("Amount", icon->transform(), {1.0f, 0.5f}, {44.0f, 0}, {80.0f, 40.0f}), 24, kWhite,
              engine::FontStyle::Bold);
    icon->SetActive(false);
    return image;
}

// Both reward popups share this layout, so Popup must offer the fields assigned here and
// SeeRankingsButtonTriggered. Their differences lie in the component, not in the tree.
template <class Popup>
Popup* BuildRewardsPopup(const std::string& inName, engine::Transform* inHolder)
{
    engine::SceneObject* object = AnchoredBox(inName, inHolder, {0, 0}, {1, 1});
    FillImage(object, {0, 0, 0, 0.55f});
    auto* popup = object->AddComponent<Popup>();
    engine::SceneObject* panel = AnchoredBox("Panel", object->transform(), {0.06f, 0.16f}, {0.94f, 0.84f});
    FillImage(panel, kPanel);
    engine::Transform* p = panel->transform();
    popup->_title =
        LabelText(AnchoredBox("Title", p, {0.05f, 0.86f}, {0.95f, 0.97f}), 34, kGold, engine::FontStyle::Bold);
    engine::Text* subtitle = LabelText(AnchoredBox("Subtitle", p, {0.06f, 0.74f}, {0.94f, 0.86f}), 24, kWhite);
    subtitle->horizontalOverflow(engine::Text::HorizontalWrap::Wrap);
    popup->_subtitle = subtitle;

    // The koi of a collection and the dragon of an ascension share the middle of the popup.
    engine::SceneObject* stage = AnchoredBox("Stage", p, {0.1f, 0.42f}, {0.9f, 0.74f});
    // The view koi's own object must carry the fish animation component, as GetComponent does not
    // look into children.
    engine::SceneObject* koi = MakeViewKoi(stage->transform(), kKoiScale);
    koi->SetActive(false);
    popup->_fish = koi->GetComponent<FishAnimationClass>();
    // The dragon fills whatever parent it is given, so it gets a box of fixed size here instead of
    // the wide stage.
    popup->_dragon =
        MakeDragonImage(SizedBox("Dragon", stage->transform(), {0.5f, 0.5f}, {0, 0}, kDragonSize)->transform());
    popup->_dragon->gameObject()->SetActive(false);

    popup->_rewardsLabel =
        LabelText(AnchoredBox("RewardsLabel", p, {0.1f, 0.34f}, {0.9f, 0.41f}), 24, kGold, engine::FontStyle::Bold);
    engine::SceneObject* rewards = AnchoredBox("RewardsPanel", p, {0.1f, 0.24f}, {0.9f, 0.34f});
    auto* panelIcons = rewards->AddComponent<RewardsPanelClass>();
    panelIcons->_rewardDragon = RewardIcon("RewardDragon", rewards->transform(), 0.18f, "dragonPoints");
    panelIcons->_rewardPearl = RewardIcon("RewardPearl", rewards->transform(), 0.6f, "pearl");
    popup->_rewardsPanel = panelIcons;

    popup->_continueButton = Button("ContinueButton", p, {0.5f, 0.15f}, {300.0f, 60.0f}, "");
    // Just the continue button is listed; the rankings button stays out of the list and is wired
    // directly below.
    popup->_buttonList = {popup->_continueButton->gameObject()};
    RippleButtonClass* ranking =
        Button("SeeRankingsButton", p, {0.5f, 0.045f}, {220.0f, 38.0f}, lib::locale::Loc::T("Ranking", "IDS_RANKING"));
    // The raw popup pointer is held by a button inside the popup's own tree, so the handler
    // belongs to the popup it calls.
    ranking->RippleEndEvent = [popup]() { popup->SeeRankingsButtonTriggered(); };
    return popup;
}
// The collector's pattern popup: the koi and its pattern's name, the question, Yes and No.
void BuildUnlockCollectorsPatternPopup(engine::Transform* inHolder)
{
    engine::SceneObject* object = AnchoredBox("Popup_UnlockCollectorsPattern", inHolder, {0, 0}, {1, 1});
    FillImage(object, {0, 0, 0, 0.55f});
    auto* popup = object->AddComponent<PopupUnlockCollectorsPatternClass>();
    engine::SceneObject* panel = AnchoredBox("Panel", object->transform(), {0.06f, 0.1f}, {0.94f, 0.9f});
    FillImage(panel, kPanel);
    engine::Transform* p = panel->transform();
    popup->_title =
        LabelText(AnchoredBox("Title", p, {0.05f, 0.87f}, {0.95f, 0.97f}), 34, kGold, engine::FontStyle::Bold);
    engine::Text* subtitle = LabelText(AnchoredBox("Subtitle", p, {0.06f, 0.74f}, {0.94f, 0.87f}), 24, kWhite);
    subtitle->horizontalOverflow(engine::Text::HorizontalWrap::Wrap);
    popup->_subtitle = subtitle;

    engine::SceneObject* stage = AnchoredBox("Stage", p, {0.1f, 0.5f}, {0.9f, 0.74f});
    engine::SceneObject* koi = MakeViewKoi(stage->transform(), kKoiScale);
    koi->SetActive(false);
    popup->_fish = koi->GetComponent<FishAnimationClass>();
    // The parts are stacked by shared edges: the stage ends at 0.5 where the name begins, and the
    // name ends at 0.43 where the question begins. Moving one edge means moving its neighbour.
    popup->_fishNameLabel =
        LabelText(AnchoredBox("FishName", p, {0.1f, 0.43f}, {0.9f, 0.5f}), 28, kGold, engine::FontStyle::Bold);
    engine::Text* question = LabelText(AnchoredBox("NextScreen", p, {0.06f, 0.24f}, {0.94f, 0.43f}), 22, kWhite);
    question->horizontalOverflow(engine::Text::HorizontalWrap::Wrap);
    popup->_nextScreenLabel = question;

    // Centred one above the other: the popup slides its buttons in to the middle.
    popup->_yesButton = Button("YesButton", p, {0.5f, 0.16f}, {260.0f, 50.0f}, "");
    // The buttons' middles are 0.1 of the panel's height apart and each is 50 high, so they keep
    // clear of each other only on a panel more than 500 high.
    popup->_noButton = Button("NoButton", p, {0.5f, 0.06f}, {260.0f, 50.0f}, "");
    // Button() returns no label, so the texts are looked up below the buttons, where "Label" holds
    // the single text.
    popup->_noText = popup->_noButton->GetComponentInChildren<engine::Text>(true);
    popup->_yesText = popup->_yesButton->GetComponentInChildren<engine::Text>(true);
    popup->_buttonList = {popup->_yesButton->gameObject(), popup->_noButton->gameObject()};
}
}  // namespace

DragonImageClass* MakeDragonImage(engine::Transform* inParent)
{
    return AddDragonImage(AnchoredBox("DragonImage", inParent, {0, 0}, {1, 1}));
}

DragonImageClass* AddDragonImage(engine::SceneObject* inObject)
{
    inObject->AddComponent<engine::CanvasGroup>();
    auto* dragon = inObject->AddComponent<DragonImageClass>();
    // Each layer fills the object, so the order of the calls sets the stack: base, then pattern,
    // then overlay.
    auto layer = [inObject](const char* inName, const char* inSprite)
    {
        engine::Image* image = Picture(AnchoredBox(inName, inObject->transform(), {0, 0}, {1, 1}), inSprite);
        image->preserveAspect = true;
        return image;
    };
    dragon->_baseImage = layer("Base", "DragonBase");
    // The pattern starts without a sprite, as it depends on the dragon being shown.
    dragon->_patternImage = layer("Pattern", nullptr);
    dragon->_overlayImage = layer("Overlay", "DragonOverlay");
    // At 60% alpha the overlay lets the base and the pattern show through.
    dragon->_overlayImage->color = {1, 1, 1, 0.6f};
    return dragon;
}

void BuildRewardsPopups(engine::Transform* inHolder)
{
    BuildRewardsPopup<PopupRewardsClass>("Popup_Rewards", inHolder);
    BuildRewardsPopup<PopupDragonCollectionRewardsClass>("Popup_DragonCollectionRewards", inHolder);
    BuildUnlockCollectorsPatternPopup(inHolder);
}

}  // namespace scenes
