/*
 * Builds the support chat popup as one object tree: a dimmed full-size backdrop, a panel, and on
 * it the title, close button, scrolling log, message field, send button and address label. The
 * popup component sits on the backdrop and is given pointers to the parts it drives. No click
 * handlers are attached here, and the title and send caption are left without text, so both are up
 * to the component.
 */
#include "scenes/SupportScenes.h"

#include "engine/ui/Layout.h"
#include "engine/ui/UI.h"
#include "popups/PopupSupportClass.h"
#include "scenes/PanelScreenParts.h"
#include "scenes/SceneLayout.h"
#include "shell/ui/RippleButtonClass.h"

namespace scenes
{
namespace
{
using engine::Color;

constexpr Color kShade{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Color kPanel{0.09f, 0.27f, 0.36f, 0.98f};
constexpr engine::Color kTitle = parts::kGold;
constexpr Color kPaper{0.95f, 0.96f, 0.93f, 1.0f};
constexpr Color kLog{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kButton{0.91f, 0.55f, 0.2f, 1.0f};
constexpr engine::Color kClose = parts::kButton;
// The input field's own limit on one message.
constexpr int kMessageLimit = 1000;
constexpr const char* kSupportAddress = "support@kelpo.example";
}  // namespace

void BuildSupportPopup(engine::Transform* inHolder)
{
    engine::SceneObject* root = AnchoredBox("Popup_Support", inHolder, {0, 0}, {1, 1});
    root->AddComponent<engine::CanvasGroup>();
    // The shade covers the whole holder and, as the parent, is drawn behind the panel. At 0.55
    // opacity the scene still shows through.
    FillImage(root, kShade);
    auto* popup = root->AddComponent<PopupSupportClass>();
    engine::SceneObject* panel = AnchoredBox("Panel", root->transform(), {0.04f, 0.08f}, {0.96f, 0.92f});
    FillImage(panel, kPanel);
    popup->_title = LabelText(AnchoredBox("Title", panel->transform(), {0.15f, 0.91f}, {0.85f, 0.99f}), 32, kTitle,
                              engine::FontStyle::Bold);

    engine::SceneObject* close = AnchoredBox("CloseButton", panel->transform(), {0.86f, 0.92f}, {0.98f, 0.99f});
    engine::Image* closeImage = FillImage(close, kClose);
    // The plain button is added before the ripple component on the same object. The popup's field
    // holds the ripple component, whereas the send button below is kept as a plain button.
    close->AddComponent<engine::Button>()->targetGraphic(closeImage);
    LabelText(AnchoredBox("X", close->transform(), {0, 0}, {1, 1}), 28, Color::white(), engine::FontStyle::Bold)
        ->text("X");
    popup->_closeButton = close->AddComponent<RippleButtonClass>();

    // The log grows with its text inside a scrolling view.
    engine::SceneObject* view = AnchoredBox("LogView", panel->transform(), {0.04f, 0.27f}, {0.96f, 0.9f});
    FillImage(view, kPaper);
    view->AddComponent<engine::RectMask2D>();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    // The view is its own viewport, and the mask on the same object cuts the log off at its edges.
    scroll->viewport = RectOf(view);
    engine::SceneObject* log = engine::SceneObject::CreateUI("LogText", view->transform());
    engine::RectTransform* logRect = RectOf(log);
    // Both anchors lie on the view's top edge, from left to right, and the pivot is at the top
    // centre. The log therefore follows the view's width and grows downwards from a fixed top. The
    // offsets leave 10 units free on either side.
    logRect->anchorMin({0, 1});
    logRect->anchorMax({1, 1});
    logRect->pivot({0.5f, 1});
    logRect->offsetMin({10, 0});
    logRect->offsetMax({-10, 0});
    popup->_logText = LabelText(log, 17, kLog);
    popup->_logText->alignment(engine::TextAnchor::UpperLeft);
    // Text may run past its rectangle instead of being cut off. The fitter below then sets the
    // height to what the text needs, and that height is what can be scrolled.
    popup->_logText->verticalOverflow(engine::Text::VerticalWrap::Overflow);
    log->AddComponent<engine::ContentSizeFitter>()->verticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    // The scroll view moves the log's own rectangle, so it must be the object that carries the
    // fitter.
    scroll->content = logRect;

    // The field and the send button share one band, 0.12 to 0.25 of the panel's height, with a gap
    // from 0.7 to 0.73 between them.
    engine::SceneObject* input = AnchoredBox("MessageInput", panel->transform(), {0.04f, 0.12f}, {0.7f, 0.25f});
    engine::Image* inputBackground = FillImage(input, kPaper);
    auto* field = input->AddComponent<engine::InputField>();
    field->targetGraphic(inputBackground);
    field->textComponent = LabelText(AnchoredBox("Text", input->transform(), {0.03f, 0.05f}, {0.97f, 0.95f}), 18, kLog);
    field->textComponent->alignment(engine::TextAnchor::UpperLeft);
    // What the player types is shown as typed, never as markup.
    field->textComponent->supportRichText(false);
    field->characterLimit(kMessageLimit);
    popup->_inputField = field;

    engine::SceneObject* send = AnchoredBox("SendButton", panel->transform(), {0.73f, 0.12f}, {0.96f, 0.25f});
    engine::Image* sendImage = FillImage(send, kButton);
    popup->_sendButton = send->AddComponent<engine::Button>();
    popup->_sendButton->targetGraphic(sendImage);
    popup->_sendButtonText =
        LabelText(AnchoredBox("Text", send->transform(), {0, 0}, {1, 1}), 24, Color::white(), engine::FontStyle::Bold);

    popup->_emailLabel =
        LabelText(AnchoredBox("EmailLabel", panel->transform(), {0.04f, 0.02f}, {0.96f, 0.1f}), 16, kTitle);
    // This wording is fixed at build time, unlike the title and the send caption.
    popup->_emailLabel->text(kSupportAddress);
}

}  // namespace scenes
