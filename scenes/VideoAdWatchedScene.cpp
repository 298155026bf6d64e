/*
 * Builds the popup shown after a video ad, with a title, a reward picture over a turning glow, a
 * question and two answer buttons. The popup component on the backdrop receives the texts, the
 * buttons and the glow's animator, and decides on the wording and when the glow turns. The glow's
 * controller is built once and shared, and an integer parameter starts it. The clip finds the glow
 * picture by its object name, so the two names have to stay equal.
 */
#include "scenes/VideoAdWatchedScene.h"

#include "engine/Animation.h"
#include "engine/ui/Widgets.h"
#include "popups/PopupVideoAdWatchedClass.h"
#include "scenes/SceneLayout.h"
#include "shell/ui/RippleButtonClass.h"
#include "state/content/AssetBundleManager.h"

#include <string>

namespace scenes
{
namespace
{
constexpr engine::Color kPanel{0.05f, 0.20f, 0.26f, 0.96f};
constexpr engine::Color kYes{0.91f, 0.55f, 0.2f, 1.0f};
constexpr engine::Color kNo{0.35f, 0.45f, 0.5f, 1.0f};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kGold{1.0f, 0.86f, 0.5f, 1.0f};
constexpr float kGlowSeconds = 6.0f;

// For decoration only: the picture ignores touches and keeps its proportions inside whatever box
// it is given.
engine::Image* Picture(engine::SceneObject* inObject, const char* inSprite, engine::Color inColour)
{
    engine::Image* image = FillImage(inObject, inColour);
    image->sprite = AssetBundles::AssetBundleManager::LoadSprite("qxassets", inSprite, true);
    image->raycastTarget = false;
    image->preserveAspect = true;
    return image;
}

// Makes one answer button and returns its ripple component, writing the label into the caller's
// pointer. The label has no wording yet. The horizontal place is a fraction of the panel's width.
RippleButtonClass* Button(const std::string& inName, engine::Transform* inParent, float inX, engine::Color inColour,
                          engine::Text*& outText)
{
    // The popup slides each button to the middle of its holder, so the holder places it.
    engine::SceneObject* holder = SizedBox(inName + "Holder", inParent, {inX, 0.1f}, {0, 0}, {0, 0});
    engine::SceneObject* object = SizedBox(inName, holder->transform(), {0.5f, 0.5f}, {0, 0}, {180.0f, 64.0f});
    FillImage(object, inColour);
    object->AddComponent<engine::Button>();
    auto* ripple = object->AddComponent<RippleButtonClass>();
    outText = LabelText(AnchoredBox("Label", object->transform(), {0, 0}, {1, 1}), 26, kWhite, engine::FontStyle::Bold);
    return ripple;
}
}  // namespace

std::shared_ptr<const engine::AnimatorController> GlowController()
{
    static const std::shared_ptr<const engine::AnimatorController> controller = []
    {
        auto clip = std::make_shared<engine::AnimationClip>("Glow", kGlowSeconds, engine::WrapMode::Loop);
        // One full turn takes 6 seconds, which is 60 degrees a second. It ends at -360, the same
        // angle as 0, so the loop has no visible seam.
        clip->Curve("Glow", engine::AnimatedProperty::RotationZ).Key(0, 0.0f).Key(kGlowSeconds, -360.0f);
        auto made = std::make_shared<engine::AnimatorController>();
        made->name = "VideoAdWatchedGlow";
        made->parameters.push_back({"animClip", engine::AnimatorParameterType::Int, 0});
        // The first state has no clip, so the glow rests there.
        made->states = {{"Still", nullptr, 1}, {"Glow", clip, 1}};
        // The parameter starts at 0, and the glow begins once it equals the popup's clip constant.
        // No transition here leads back to the still state.
        made->transitions = {
            {"", "Glow", {{"animClip", engine::AnimatorCondition::Mode::Equals, PopupVideoAdWatchedClass::GLOW_CLIP}}}};
        return made;
    }();
    return controller;
}

// The panel is filled from the top down: title, subtitle, reward, question and then the buttons.
// The rectangles of the texts and the reward meet edge to edge, so resizing one means moving the
// next.
void BuildVideoAdWatchedPopup(engine::Transform* inHolder)
{
    engine::SceneObject* object = AnchoredBox("Popup_VideoAdWatched", inHolder, {0, 0}, {1, 1});
    FillImage(object, {0, 0, 0, 0.55f});
    object->AddComponent<engine::CanvasGroup>();
    auto* popup = object->AddComponent<PopupVideoAdWatchedClass>();
    engine::SceneObject* panel = AnchoredBox("Panel", object->transform(), {0.06f, 0.22f}, {0.94f, 0.78f});
    FillImage(panel, kPanel);
    engine::Transform* p = panel->transform();

    engine::Text* title =
        LabelText(AnchoredBox("Title", p, {0.05f, 0.73f}, {0.95f, 0.98f}), 26, kGold, engine::FontStyle::Bold);
    // The title and the question may break into several lines.
    title->horizontalOverflow(engine::Text::HorizontalWrap::Wrap);
    popup->_title = title;
    popup->_subtitle = LabelText(AnchoredBox("Subtitle", p, {0.05f, 0.64f}, {0.95f, 0.73f}), 24, kWhite);

    engine::SceneObject* reward = AnchoredBox("Reward", p, {0.25f, 0.37f}, {0.75f, 0.64f});
    engine::SceneObject* glowHolder = AnchoredBox("GlowEffect", reward->transform(), {0, 0}, {1, 1});
    Picture(SizedBox("Glow", glowHolder->transform(), {0.5f, 0.5f}, {0, 0}, {200.0f, 200.0f}), "TrailDotWhite",
            {1.0f, 0.95f, 0.6f, 0.22f});
    // The animator sits on the holder, not on the picture, because the curve addresses a child
    // named "Glow".
    popup->_glowAnimator = glowHolder->AddComponent<engine::Animator>();
    popup->_glowAnimator->SetController(GlowController());
    // The pearls are made after the glow, so they are drawn in front of it.
    Picture(SizedBox("Pearls", reward->transform(), {0.5f, 0.5f}, {0, 0}, {120.0f, 90.0f}), "pearls-smallHandful",
            kWhite);

    engine::Text* question = LabelText(AnchoredBox("Question", p, {0.05f, 0.2f}, {0.95f, 0.37f}), 24, kWhite);
    question->horizontalOverflow(engine::Text::HorizontalWrap::Wrap);
    popup->_questionText = question;
    // The two buttons lie at equal distances from the middle: 0.5 - 0.22 = 0.28 and 0.5 + 0.22 =
    // 0.72.
    popup->_yesButton = Button("YesButton", p, 0.28f, kYes, popup->_yesText);
    popup->_noButton = Button("NoButton", p, 0.72f, kNo, popup->_noText);
    // The list reads both button pointers, so it must be filled after they are set. It holds the
    // buttons and not their holders.
    popup->_buttonList = {popup->_yesButton->gameObject(), popup->_noButton->gameObject()};
}
}  // namespace scenes
