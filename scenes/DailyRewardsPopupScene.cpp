/*
 * Builds the object trees of two reward popups in code and writes pointers to their labels, images
 * and buttons into the popup components' fields. One builder per popup makes a full-size object,
 * adds the component, lays a panel over a dark backdrop and places the parts by anchors that are
 * fractions of that panel. The rays of both popups run on one shared animator controller, which is
 * made on first use and picks its clip by an integer parameter. No wording is passed for the
 * labels, and several images start without a sprite.
 */
#include "scenes/DailyRewardsPopupScene.h"

#include "engine/Animation.h"
#include "engine/ui/Widgets.h"
#include "pond/FishAnimationClass.h"
#include "popups/PopupClaimRewardsClass.h"
#include "popups/PopupDailyRewardsClass.h"
#include "scenes/KoiTemplate.h"
#include "scenes/SceneLayout.h"
#include "shell/ui/PulsingButtonClass.h"
#include "shell/ui/RewardsObjectClass.h"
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
// Length of both ray clips and time of one full turn: 360 degrees in 8 seconds is 45 degrees per
// second on average.
constexpr float kRaySeconds = 8.0f;

// A null sprite name skips the load and leaves the image without a sprite. The picture takes no
// touches, so it can lie over other parts without blocking them, and it keeps its sprite's
// proportions when the box has another shape.
engine::Image* Picture(engine::SceneObject* inObject, const char* inSprite)
{
    engine::Image* image = FillImage(inObject, kWhite);
    if (inSprite)
        image->sprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", inSprite, true);
    image->raycastTarget = false;
    image->preserveAspect = true;
    return image;
}

std::shared_ptr<engine::AnimationClip> RayClip(const char* inName, bool inSparkles)
{
    auto clip = std::make_shared<engine::AnimationClip>(inName, kRaySeconds, engine::WrapMode::Loop);
    // The last key is -360 degrees, the same angle as the first, so the loop starts again without
    // a visible jump.
    clip->Curve("Ray", engine::AnimatedProperty::RotationZ).Key(0, 0.0f).Key(kRaySeconds, -360.0f);
    // Ray() builds the sparkles switched off. This curve holds them on with the value 1 at both
    // ends of the clip; the plain clip has no curve for them.
    if (inSparkles)
        clip->Curve("Sparkles", engine::AnimatedProperty::Active).Key(0, 1.0f).Key(kRaySeconds, 1.0f);
    return clip;
}

// The clips address their targets by the names "Ray" and "Sparkles", so the two children made here
// must keep exactly these names and stay directly under the object that carries the animator.
engine::Animator* Ray(engine::Transform* inParent)
{
    engine::SceneObject* holder = AnchoredBox("RayEffect", inParent, {0, 0}, {1, 1});
    engine::SceneObject* ray = SizedBox("Ray", holder->transform(), {0.5f, 0.5f}, {0, 0}, {260.0f, 260.0f});
    Picture(ray, "TrailDotWhite")->color = {1.0f, 0.95f, 0.6f, 0.18f};
    engine::SceneObject* sparkles = SizedBox("Sparkles", holder->transform(), {0.5f, 0.5f}, {0, 0}, {200.0f, 200.0f});
    Picture(sparkles, "TrailDotWhite")->color = {1, 1, 1, 0.5f};
    sparkles->SetActive(false);
    auto* animator = holder->AddComponent<engine::Animator>();
    animator->SetController(RayController());
    return animator;
}

PulsingButtonClass* Button(const std::string& inName, engine::Transform* inParent, engine::Vector2 inAnchor)
{
    engine::SceneObject* object = SizedBox(inName, inParent, inAnchor, {0, 0}, {280.0f, 64.0f});
    FillImage(object, kButton);
    auto* button = object->AddComponent<PulsingButtonClass>();
    LabelText(AnchoredBox("Label", object->transform(), {0, 0}, {1, 1}), 24, kWhite, engine::FontStyle::Bold);
    return button;
}

RewardsObjectClass* Tile(const std::string& inName, engine::Transform* inParent, engine::Vector2 inAnchor)
{
    engine::SceneObject* object = SizedBox(inName, inParent, inAnchor, {0, 0}, {120.0f, 120.0f});
    auto* tile = object->AddComponent<RewardsObjectClass>();
    tile->_rewardBackgroundImage =
        Picture(AnchoredBox("Background", object->transform(), {0, 0}, {1, 1}), "prizeIconBlueBG");
    tile->_rewardImage = Picture(AnchoredBox("Reward", object->transform(), {0.15f, 0.15f}, {0.85f, 0.85f}), nullptr);
    // The top anchor of 1.05 lets the banner stick out: on the 120 unit tile it runs from 96 to
    // 126, 6 units above the tile's edge.
    engine::SceneObject* banner = AnchoredBox("Banner", object->transform(), {0, 0.8f}, {1, 1.05f});
    tile->_rewardBannerImage = Picture(banner, nullptr);
    tile->_rewardPeriodTypeLabel =
        LabelText(AnchoredBox("Period", banner->transform(), {0, 0}, {1, 1}), 16, kWhite, engine::FontStyle::Bold);
    return tile;
}

engine::Text* Label(const std::string& inName, engine::Transform* inParent, engine::Vector2 inMin,
                    engine::Vector2 inMax, int inSize, engine::Color inColour)
{
    return LabelText(AnchoredBox(inName, inParent, inMin, inMax), inSize, inColour, engine::FontStyle::Bold);
}

// Puts the dark backdrop on the popup object itself and returns the inner panel's transform. The
// panel takes 88 percent of the width and 76 percent of the height, and the callers' anchors count
// from it, not from the whole popup.
engine::Transform* Panel(engine::SceneObject* inPopup)
{
    FillImage(inPopup, {0, 0, 0, 0.55f});
    engine::SceneObject* panel = AnchoredBox("Panel", inPopup->transform(), {0.06f, 0.12f}, {0.94f, 0.88f});
    FillImage(panel, kPanel);
    return panel->transform();
}

void BuildDaily(engine::Transform* inHolder)
{
    engine::SceneObject* object = AnchoredBox("Popup_DailyRewards", inHolder, {0, 0}, {1, 1});
    auto* popup = object->AddComponent<PopupDailyRewardsClass>();
    engine::Transform* p = Panel(object);
    popup->_title = Label("Title", p, {0.05f, 0.89f}, {0.95f, 0.98f}, 34, kGold);
    popup->_subtitle = Label("TodaysRewardTitle", p, {0.05f, 0.82f}, {0.95f, 0.89f}, 24, kWhite);
    engine::SceneObject* today = AnchoredBox("Today", p, {0.2f, 0.56f}, {0.8f, 0.82f});
    // Siblings draw in the order they are made, so the ray comes first: at 260 units it shows 55
    // units past each side of the 150 unit background that covers its middle.
    popup->_rayEffect = Ray(today->transform());
    engine::SceneObject* bg = SizedBox("TodaysRewardBG", today->transform(), {0.5f, 0.5f}, {0, 0}, {150.0f, 150.0f});
    popup->_todaysRewardImageBG = Picture(bg, "prizeIconBlueBG");
    popup->_todaysRewardImage =
        Picture(SizedBox("TodaysReward", today->transform(), {0.5f, 0.5f}, {0, 0}, {120.0f, 120.0f}), nullptr);
    popup->_todaysRewardLabel = Label("TodaysRewardLabel", p, {0.05f, 0.5f}, {0.95f, 0.56f}, 22, kWhite);
    popup->_upcomingRewardsLabel = Label("UpcomingRewardsLabel", p, {0.05f, 0.43f}, {0.95f, 0.49f}, 22, kGold);
    popup->_weeklyRewardObject = Tile("WeeklyReward", p, {0.3f, 0.32f});
    popup->_monthlyRewardObject = Tile("MonthlyReward", p, {0.7f, 0.32f});
    popup->_weeklyDaysLeftText = Label("WeeklyDaysLeft", p, {0.15f, 0.18f}, {0.45f, 0.23f}, 22, kWhite);
    popup->_weeklyDaysLabel = Label("WeeklyDays", p, {0.15f, 0.14f}, {0.45f, 0.18f}, 18, kWhite);
    popup->_monthlyDaysLeftText = Label("MonthlyDaysLeft", p, {0.55f, 0.18f}, {0.85f, 0.23f}, 22, kWhite);
    popup->_monthlyDaysLabel = Label("MonthlyDays", p, {0.55f, 0.14f}, {0.85f, 0.18f}, 18, kWhite);
    popup->_claimButton = Button("ClaimButton", p, {0.5f, 0.06f});
    popup->_buttonList = {popup->_claimButton->gameObject()};
}

void BuildClaim(engine::Transform* inHolder)
{
    engine::SceneObject* object = AnchoredBox("Popup_ClaimRewards", inHolder, {0, 0}, {1, 1});
    auto* popup = object->AddComponent<PopupClaimRewardsClass>();
    engine::Transform* p = Panel(object);
    popup->_title = Label("Title", p, {0.05f, 0.89f}, {0.95f, 0.98f}, 34, kGold);
    popup->_subtitle = Label("Description", p, {0.05f, 0.82f}, {0.95f, 0.89f}, 22, kWhite);
    engine::SceneObject* today = AnchoredBox("Today", p, {0.2f, 0.52f}, {0.8f, 0.82f});
    popup->_rayEffect = Ray(today->transform());
    popup->_todaysRewardImage =
        Picture(SizedBox("TodaysReward", today->transform(), {0.5f, 0.5f}, {0, 0}, {130.0f, 130.0f}), nullptr);
    // The koi shares the middle of the box with the reward image. It starts hidden, and _uiKoi
    // keeps the pointer through which it can be shown.
    engine::SceneObject* koi = MakeViewKoi(today->transform(), 1.6f);
    koi->SetActive(false);
    popup->_uiKoi = koi->GetComponent<FishAnimationClass>();
    popup->_todaysRewardText = Label("TodaysRewardText", p, {0.05f, 0.45f}, {0.95f, 0.52f}, 24, kWhite);
    engine::Text* count = Label("TodaysRewardCount", p, {0.05f, 0.37f}, {0.95f, 0.45f}, 20, kWhite);
    count->horizontalOverflow(engine::Text::HorizontalWrap::Wrap);
    popup->_todaysRewardCountText = count;
    popup->_tomorrowsRewardLabel = Label("TomorrowsRewardLabel", p, {0.05f, 0.3f}, {0.95f, 0.36f}, 22, kGold);
    popup->_tomorrowsRewardObject = Tile("TomorrowsReward", p, {0.5f, 0.2f});
    popup->_continueButton = Button("ContinueButton", p, {0.5f, 0.06f});
    popup->_buttonList = {popup->_continueButton->gameObject()};
}
}  // namespace

// The static local is filled by the lambda on the first call and handed out again on each later
// one, so both rays point to the same controller, which is const for its users.
std::shared_ptr<const engine::AnimatorController> RayController()
{
    static const std::shared_ptr<const engine::AnimatorController> controller = []
    {
        using Condition = engine::AnimatorCondition;
        auto made = std::make_shared<engine::AnimatorController>();
        made->name = "DailyRewardsRay";
        // The parameter starts at 0; the ray leaves "Still", which has no clip, once the value
        // equals one of the two clip constants.
        made->parameters.push_back({"animClip", engine::AnimatorParameterType::Int, 0});
        made->states = {
            {"Still", nullptr, 1}, {"Ray", RayClip("Ray", false), 1}, {"RaySparkles", RayClip("RaySparkles", true), 1}};
        // Neither transition names a source state, and none leads back to "Still".
        made->transitions = {
            {"", "Ray", {{"animClip", Condition::Mode::Equals, PopupDailyRewardsClass::RAY_CLIP_PLAIN}}},
            {"", "RaySparkles", {{"animClip", Condition::Mode::Equals, PopupDailyRewardsClass::RAY_CLIP_SPARKLES}}},
        };
        return made;
    }();
    return controller;
}

void BuildDailyRewardsPopups(engine::Transform* inHolder)
{
    BuildDaily(inHolder);
    BuildClaim(inHolder);
}

}  // namespace scenes
