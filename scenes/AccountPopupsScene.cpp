/*
 * Builds the account login popup and the restore-game popup in code, each as a full-size backdrop
 * with a centred panel. Small helpers make the repeated pieces, and each builder stores the ones
 * its popup works with in that popup's fields. Boxes are placed either by fractions of their
 * parent or by an anchor with an offset and a fixed size. BuildAccountPopups registers the account
 * cell's template, then builds both popups, which end up inactive under the same holder.
 */
#include "scenes/AccountPopupsScene.h"

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/Scene.h"
#include "engine/ui/UI.h"
#include "engine/ui/Widgets.h"
#include "popups/PopupAccountLoginClass.h"
#include "popups/PopupRestoreGameClass.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemAccountClass.h"
#include "scenes/ListView.h"
#include "scenes/PanelScreenParts.h"
#include "scenes/SceneLayout.h"
#include "scenes/WidgetTemplates.h"
#include "shell/locale/Loc.h"
#include "shell/ui/CustomToggleButton.h"
#include "shell/ui/RippleButtonClass.h"

#include <string>

namespace scenes
{
namespace
{
using engine::Color;
using engine::Vector2;

constexpr Color kPanel{0.93f, 0.9f, 0.8f, 0.97f};
constexpr Color kText{0.0f, 0.2f, 0.4f, 1.0f};
using parts::kWhite;
constexpr Color kButton{0.91f, 0.55f, 0.2f, 1.0f};
constexpr Color kSocialBlue{0.23f, 0.35f, 0.6f, 1.0f};
constexpr Color kGamesGreen{0.2f, 0.62f, 0.35f, 1.0f};
constexpr Color kRow{1.0f, 1.0f, 1.0f, 0.55f};
// Distance of the knob from the track's centre on either side. The track is 96 wide and the knob
// 40, so its outer edge lies at 22 + 20 = 42 of 48 and leaves a margin of 6.
constexpr float kKnobTravel = 22.0f;

// The two corners are fractions of the parent: {0.05, 0.89} to {0.85, 0.98} on a panel of 400 by
// 560 gives a box 320 wide and about 50 high. Wrapping is switched on so that a long translation
// breaks into lines within that width.
engine::Text* Label(const std::string& inName, engine::Transform* inParent, Vector2 inMin, Vector2 inMax, int inSize,
                    Color inColour, engine::FontStyle inStyle = engine::FontStyle::Bold)
{
    engine::Text* text = LabelText(AnchoredBox(inName, inParent, inMin, inMax), inSize, inColour, inStyle);
    text->horizontalOverflow(engine::Text::HorizontalWrap::Wrap);
    return text;
}

engine::SceneObject* Backdrop(const char* inName, engine::Transform* inHolder)
{
    // This object is the popup's root: the popup class is added to it and the panel hangs below
    // it, so switching it off hides everything at once.
    engine::SceneObject* popup = AnchoredBox(inName, inHolder, {0, 0}, {1, 1});
    // Dims what lies behind and takes the taps that miss the panel.
    FillImage(popup, {0.0f, 0.0f, 0.0f, 0.55f});
    return popup;
}

// The label fills the whole button. outText receives it for callers that set the wording, and may
// be null when nobody needs it.
RippleButtonClass* RippleButton(const std::string& inName, engine::Transform* inParent, Vector2 inMin, Vector2 inMax,
                                Color inColour, engine::Text** outText, int inTextSize = 20)
{
    engine::SceneObject* object = AnchoredBox(inName, inParent, inMin, inMax);
    engine::Image* image = FillImage(object, inColour);
    object->AddComponent<engine::Button>()->targetGraphic(image);
    engine::Text* text = Label("Text", object->transform(), {0, 0}, {1, 1}, inTextSize, kWhite);
    if (outText)
        *outText = text;
    return object->AddComponent<RippleButtonClass>();
}

RippleButtonClass* CloseButton(engine::Transform* inPanel)
{
    // Hangs on the panel's top right corner. With its centre 30 inside and a size of 48, it
    // reaches from 6 to 54 units from both edges.
    engine::SceneObject* close = SizedBox("CloseButton", inPanel, {1.0f, 1.0f}, {-30.0f, -30.0f}, {48.0f, 48.0f});
    FillImage(close, {0.6f, 0.2f, 0.2f, 1.0f});
    close->AddComponent<engine::Button>();
    LabelText(AnchoredBox("X", close->transform(), {0, 0}, {1, 1}), 28, kWhite, engine::FontStyle::Bold)->text("X");
    return close->AddComponent<RippleButtonClass>();
}

// A network's mark: a filled square with its letter.
engine::SceneObject* Logo(const std::string& inName, engine::Transform* inParent, Vector2 inAnchor, Vector2 inPosition,
                          Color inColour, const char* inLetter)
{
    engine::SceneObject* logo = SizedBox(inName, inParent, inAnchor, inPosition, {40.0f, 40.0f});
    // The mark is decoration and must not catch taps meant for what lies beneath it.
    FillImage(logo, inColour)->raycastTarget = false;
    LabelText(AnchoredBox("Letter", logo->transform(), {0, 0}, {1, 1}), 28, kWhite, engine::FontStyle::Bold)
        ->text(inLetter);
    return logo;
}

// Each curve has a single key at time 0, so the clip is a fixed pose, not a slide. The curve paths
// are the names of the children that Switch creates; renaming a child there without changing it
// here would leave it unposed.
std::shared_ptr<engine::AnimationClip> SideClip(const char* inName, bool inOn)
{
    auto clip = std::make_shared<engine::AnimationClip>(inName, 0.1f);
    clip->Curve("Knob", engine::AnimatedProperty::PositionX).Key(0, inOn ? kKnobTravel : -kKnobTravel);
    clip->Curve("OnText", engine::AnimatedProperty::Active).Key(0, inOn ? 1.0f : 0.0f);
    clip->Curve("OffText", engine::AnimatedProperty::Active).Key(0, inOn ? 0.0f : 1.0f);
    return clip;
}

// The switch's states, each posing its knob and its word.
std::shared_ptr<const engine::AnimatorController> SwitchController()
{
    // Made on first use and then shared by each switch built here.
    static const std::shared_ptr<const engine::AnimatorController> controller = []
    {
        // Works on a copy, so the controller that ToggleController hands out keeps its own clips.
        auto made = std::make_shared<engine::AnimatorController>(*ToggleController());
        const auto on = SideClip("On", true);
        const auto off = SideClip("Off", false);
        // Both "on" states, resting and pressed, take the on pose; a state with some other name
        // falls to the off pose.
        for (engine::AnimatorStateDef& state : made->states)
            state.clip =
                state.name == CustomToggleButton::STATE_ON || state.name == CustomToggleButton::STATE_ON_PRESSED ? on
                                                                                                                 : off;
        return made;
    }();
    return controller;
}

// Both out pointers are written without a test and must not be null. Each word sits in the half
// the knob leaves free: when on, the knob is at the right and OnText shows at the left.
CustomToggleButton* Switch(engine::Transform* inParent, Vector2 inAnchor, Vector2 inPosition, engine::Text** outOn,
                           engine::Text** outOff)
{
    engine::SceneObject* object = SizedBox("FacebookToggle", inParent, inAnchor, inPosition, {96.0f, 40.0f});
    engine::Image* track = FillImage(object, {0.35f, 0.45f, 0.55f, 1.0f});
    *outOn = Label("OnText", object->transform(), {0.0f, 0}, {0.5f, 1}, 16, kWhite);
    *outOff = Label("OffText", object->transform(), {0.5f, 0}, {1.0f, 1}, 16, kWhite);
    // Starts in the off position, matching the pose of the off clip.
    engine::SceneObject* knob = SizedBox("Knob", object->transform(), {0.5f, 0.5f}, {-kKnobTravel, 0}, {40.0f, 34.0f});
    FillImage(knob, kWhite)->raycastTarget = false;
    object->AddComponent<engine::Animator>()->SetController(SwitchController());
    auto* toggle = object->AddComponent<CustomToggleButton>();
    toggle->targetGraphic(track);
    return toggle;
}

void BuildAccountLogin(engine::Transform* inHolder)
{
    engine::SceneObject* object = Backdrop("Popup_AccountLogin", inHolder);
    auto* popup = object->AddComponent<PopupAccountLoginClass>();
    engine::SceneObject* panelObject =
        SizedBox("Panel", object->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 560.0f});
    FillImage(panelObject, kPanel);
    engine::Transform* panel = panelObject->transform();
    popup->_title = Label("Title", panel, {0.05f, 0.89f}, {0.85f, 0.98f}, 26, kText);
    popup->_closeButton = CloseButton(panel);
    engine::SceneObject* image = SizedBox("PopupImage", panel, {0.5f, 1.0f}, {0, -110.0f}, {80.0f, 80.0f});
    popup->_popupImage = FillImage(image, kWhite);
    popup->_popupImage->raycastTarget = false;
    // Keeps a picture that is not square from being stretched to the 80 by 80 box.
    popup->_popupImage->preserveAspect = true;
    popup->_accountsText = Label("AccountsText", panel, {0.05f, 0.6f}, {0.95f, 0.67f}, 22, kText);

    // This row and the next are each 0.11 of the panel's 560, about 62 high, with a gap of 0.02,
    // about 11, between them. Moving one means moving the other.
    engine::SceneObject* facebookRow = AnchoredBox("FacebookRow", panel, {0.05f, 0.48f}, {0.95f, 0.59f});
    FillImage(facebookRow, kRow)->raycastTarget = false;
    Logo("FacebookLogo", facebookRow->transform(), {0, 0.5f}, {30.0f, 0}, kSocialBlue, "f");
    Label("FacebookName", facebookRow->transform(), {0.17f, 0}, {0.65f, 1}, 20, kText)
        ->alignment(engine::TextAnchor::MiddleLeft);
    popup->_facebookToggle =
        Switch(facebookRow->transform(), {1.0f, 0.5f}, {-60.0f, 0}, &popup->_toggleOnText, &popup->_toggleOffText);
    // The label's pointer was not kept when it was made, so it is found again by name; the name
    // here must match the one given above.
    facebookRow->transform()->Find("FacebookName")->gameObject()->GetComponent<engine::Text>()->text("Facebook");

    engine::SceneObject* gamesRow = AnchoredBox("GameServicesRow", panel, {0.05f, 0.35f}, {0.95f, 0.46f});
    FillImage(gamesRow, kRow)->raycastTarget = false;
    // Spans the whole row but holds only the connected text, so hiding it leaves the logo, the
    // name and the sign-in button alone.
    popup->_gameServicesHolder = AnchoredBox("GameServicesHolder", gamesRow->transform(), {0, 0}, {1, 1});
    popup->_gameServicesLogo = Logo("GameServicesLogo", gamesRow->transform(), {0, 0.5f}, {30.0f, 0}, kGamesGreen, "G");
    Label("GameServicesName", gamesRow->transform(), {0.17f, 0}, {0.6f, 1}, 20, kText)
        ->alignment(engine::TextAnchor::MiddleLeft);
    gamesRow->transform()->Find("GameServicesName")->gameObject()->GetComponent<engine::Text>()->text("Play Games");
    popup->_gameServicesConnectedText =
        Label("ConnectedText", popup->_gameServicesHolder->transform(), {0.6f, 0}, {0.98f, 1}, 18, kGamesGreen);
    engine::Text* loginText = nullptr;
    // Takes nearly the same place as ConnectedText, 0.62 to 0.97 against 0.6 to 0.98, so the two
    // are readable only when one of them is hidden.
    popup->_googlePlayLoginButton = RippleButton("GooglePlayLoginButton", gamesRow->transform(), {0.62f, 0.15f},
                                                 {0.97f, 0.85f}, kGamesGreen, &loginText, 18);
    loginText->text(lib::locale::Loc::T("Sign in", "IDS_LOGIN_POPUP_SIGN_IN"));
    engine::SceneObject* question = SizedBox("QuestionMark", gamesRow->transform(), {0.55f, 0.5f}, {0, 0}, {28, 28});
    FillImage(question, kText);
    // The listener keeps a plain pointer to the popup. The question mark sits below the popup's
    // own object, which ties the button to the popup it calls.
    question->AddComponent<engine::Button>()->onClick.AddListener([popup]()
                                                                  { popup->HandleGameCenterQuestionMarkClicked(); });
    LabelText(AnchoredBox("Mark", question->transform(), {0, 0}, {1, 1}), 20, kWhite, engine::FontStyle::Bold)
        ->text("?");
    popup->_gameServicesQuestionMark = question;

    popup->_gameServicesNoticeText =
        Label("NoticeText", panel, {0.06f, 0.12f}, {0.94f, 0.33f}, 18, kText, engine::FontStyle::Normal);
    // Overlaps the upper part of the notice, which spans 0.12 to 0.33 of the panel, and has a
    // nearly opaque fill to stay readable there.
    popup->_tooltipObject = AnchoredBox("Tooltip", panel, {0.1f, 0.2f}, {0.9f, 0.34f});
    FillImage(popup->_tooltipObject, {0.1f, 0.1f, 0.1f, 0.9f});
    popup->_tooltipText = Label("TooltipText", popup->_tooltipObject->transform(), {0.04f, 0}, {0.96f, 1}, 16, kWhite,
                                engine::FontStyle::Normal);
    // Built hidden; the popup appears only once its object is activated.
    object->SetActive(false);
}

ListItemAccountClass* MakeAccountCell(engine::Transform* inParent)
{
    engine::SceneObject* object = engine::SceneObject::CreateUI("ListItemAccount", inParent);
    // The height of 96 stands here and twice in the layout element below. The minimum equals the
    // preferred height, so a list short of room has no slack to squeeze the row; change all three
    // together.
    RectOf(object)->sizeDelta({0.0f, 96.0f});
    object->AddComponent<engine::CanvasGroup>();
    auto* layout = object->AddComponent<engine::LayoutElement>();
    layout->minHeight(96.0f);
    layout->preferredHeight(96.0f);
    // The row's background takes no taps, unlike the restore button, which has a fill of its own.
    FillImage(object, kRow)->raycastTarget = false;
    auto* cell = object->AddComponent<ListItemAccountClass>();
    cell->_lastPlayedText =
        Label("LastPlayed", object->transform(), {0.03f, 0.55f}, {0.68f, 0.95f}, 16, kText, engine::FontStyle::Normal);
    cell->_lastPlayedText->alignment(engine::TextAnchor::MiddleLeft);
    // The offset of 12 is half the icon's width, which puts its left edge on the anchor at 0.03,
    // in line with the text above. The pearl icon uses the same offset at 0.37.
    engine::SceneObject* points = SizedBox("DragonPointsIcon", object->transform(), {0.03f, 0.28f}, {12, 0}, {24, 24});
    FillImage(points, {1.0f, 0.5f, 0.19f, 1.0f})->raycastTarget = false;
    cell->_dragonPointCountText = Label("DragonPoints", object->transform(), {0.12f, 0.05f}, {0.35f, 0.5f}, 18, kText);
    cell->_dragonPointCountText->alignment(engine::TextAnchor::MiddleLeft);
    engine::SceneObject* pearls = SizedBox("PearlIcon", object->transform(), {0.37f, 0.28f}, {12, 0}, {24, 24});
    FillImage(pearls, {0.9f, 0.94f, 1.0f, 1.0f})->raycastTarget = false;
    cell->_pearlCountText = Label("Pearls", object->transform(), {0.46f, 0.05f}, {0.68f, 0.5f}, 18, kText);
    cell->_pearlCountText->alignment(engine::TextAnchor::MiddleLeft);
    // The label goes to the cell along with the button, because the wording is not set here.
    cell->_rippleButton =
        RippleButton("RestoreButton", object->transform(), {0.7f, 0.2f}, {0.97f, 0.8f}, kButton, &cell->_buttonText);
    return cell;
}

void BuildRestoreGame(engine::Transform* inHolder)
{
    engine::SceneObject* object = Backdrop("Popup_RestoreGame", inHolder);
    auto* popup = object->AddComponent<PopupRestoreGameClass>();
    engine::SceneObject* panelObject =
        SizedBox("Panel", object->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 620.0f});
    FillImage(panelObject, kPanel);
    engine::Transform* panel = panelObject->transform();
    popup->_title = Label("Title", panel, {0.04f, 0.91f}, {0.84f, 0.98f}, 21, kText);
    popup->_closeButton = CloseButton(panel);
    popup->_subtitle = Label("Subtitle", panel, {0.05f, 0.83f}, {0.95f, 0.91f}, 15, kText, engine::FontStyle::Normal);
    engine::SceneObject* connected = AnchoredBox("ConnectedRow", panel, {0.05f, 0.76f}, {0.95f, 0.83f});
    popup->_connectedToText = Label("ConnectedTo", connected->transform(), {0, 0}, {0.6f, 1}, 18, kText);
    // Right-aligned so the words end beside the logos. The row is 360 wide, so the logo centres at
    // 0.68 and 0.82 are about 50 apart, leaving about 10 between two marks of 40.
    popup->_connectedToText->alignment(engine::TextAnchor::MiddleRight);
    popup->_facebookLogo = Logo("FacebookLogo", connected->transform(), {0.68f, 0.5f}, {0, 0}, kSocialBlue, "f");
    popup->_gameServicesLogo =
        Logo("GameServicesLogo", connected->transform(), {0.82f, 0.5f}, {0, 0}, kGamesGreen, "G");

    // The list gets 0.51 of the panel's 620, about 316, which is room for three account rows of 96
    // before it has to scroll.
    popup->_listCollection =
        VerticalListView(panel, {0.04f, 0.24f}, {0.96f, 0.75f})->AddComponent<ListCollectionBaseClass>();

    popup->_reminderText =
        Label("Reminder", panel, {0.05f, 0.03f}, {0.95f, 0.22f}, 16, kText, engine::FontStyle::Normal);
    // The reminder and the button below share the bottom of the panel, 0.03 to 0.22 and 0.06 to
    // 0.18. The reminder starts hidden so that they do not cover each other.
    popup->_reminderText->gameObject()->SetActive(false);
    popup->_differentAccountButton = RippleButton("DifferentAccountButton", panel, {0.1f, 0.06f}, {0.9f, 0.18f},
                                                  kSocialBlue, &popup->_differentAccountText);
    object->SetActive(false);
}
}  // namespace

void BuildAccountPopups(engine::Transform* inHolder)
{
    // The name is the key under which a list asks for its cells. The wrapper is needed because a
    // template returns the object, while MakeAccountCell returns the component on it.
    engine::Templates::Register(
        {"ListItemAccount", [](engine::Transform* inParent) { return MakeAccountCell(inParent)->gameObject(); }});
    BuildAccountLogin(inHolder);
    BuildRestoreGame(inHolder);
}

}  // namespace scenes
