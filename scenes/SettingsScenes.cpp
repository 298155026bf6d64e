/*
 * Builds the settings screen in one pass and leaves it switched off. The builder creates the
 * screen object, adds ScreenSettingsClass to it and stacks rows from the top down; small helpers
 * put a label, a switch or a button into a row. The pointers that come back go into the fields of
 * the screen component, which is how it reaches its widgets. The switches also carry a small
 * behaviour that recolours their two captions from the switch's current state.
 */
#include "scenes/SettingsScenes.h"

#include "engine/Animator.h"
#include "engine/ui/UI.h"
#include "scenes/PanelScreenParts.h"
#include "scenes/SceneLayout.h"
#include "scenes/ScreenHeader.h"
#include "scenes/WidgetTemplates.h"
#include "screens/ScreenSettingsClass.h"
#include "shell/ui/CustomToggleButton.h"
#include "shell/ui/ScreenNavigator.h"

#include <string>

namespace scenes
{
namespace
{
using engine::Color;
using engine::Vector2;

using parts::kPanel;
constexpr Color kLabel{0.92f, 0.96f, 0.95f, 1.0f};
using parts::kTrack;
constexpr engine::Color kOn = parts::kAccent;
constexpr Color kDim{0.45f, 0.55f, 0.58f, 1.0f};
using parts::kButton;
constexpr Color kWarning{0.80f, 0.30f, 0.25f, 1.0f};
constexpr engine::Color kNote = parts::kGold;

// Lights the caption of the toggle's state: "On" in the accent colour, "Off" bright, the other dimmed.
class ToggleLook : public engine::Behaviour
{
public:
    // Toggle fills these three in after adding the component. Update does nothing while one of
    // them is still null, so a half-built switch is harmless.
    CustomToggleButton* toggle = nullptr;
    engine::Text* on = nullptr;
    engine::Text* off = nullptr;
    void Update() override
    {
        if (!toggle || !on || !off)
            return;
        // The state is polled on each update, so the captions follow the switch however it was
        // changed. While it is on, "On" is kOn and "Off" is kDim; while it is off, "On" is kDim
        // and "Off" is kLabel, not the accent.
        on->color = toggle->IsOn() ? kOn : kDim;
        off->color = toggle->IsOn() ? kDim : kLabel;
    }
};

// Fills the left 58% of the row. The switches and row buttons start at 0.6, which leaves a 2% gap.
// Callers that pass no text keep the returned pointer in a field of the screen.
engine::Text* RowLabel(const char* inName, engine::Transform* inRow, const char* inText = "")
{
    engine::Text* text = LabelText(AnchoredBox(inName, inRow, {0, 0}, {0.58f, 1}), 22, kLabel);
    text->alignment(engine::TextAnchor::MiddleLeft);
    text->text(inText);
    return text;
}

// Makes a switch in the right 40% of a row. The track image is the background and also the
// toggle's target graphic, so it has to exist before targetGraphic is called.
CustomToggleButton* Toggle(const char* inName, engine::Transform* inRow)
{
    engine::SceneObject* object = AnchoredBox(inName, inRow, {0.6f, 0.1f}, {1, 0.9f});
    engine::Image* track = FillImage(object, kTrack);
    object->AddComponent<engine::Animator>()->SetController(ToggleController());
    auto* toggle = object->AddComponent<CustomToggleButton>();
    toggle->targetGraphic(track);
    auto* look = object->AddComponent<ToggleLook>();
    look->toggle = toggle;
    // The captions split the switch in half, "On" left and "Off" right. The colours given here are
    // just starting values, since ToggleLook overwrites them in its first full update.
    look->on = LabelText(AnchoredBox("On", object->transform(), {0, 0}, {0.5f, 1}), 20, kOn, engine::FontStyle::Bold);
    look->off =
        LabelText(AnchoredBox("Off", object->transform(), {0.5f, 0}, {1, 1}), 20, kDim, engine::FontStyle::Bold);
    return toggle;
}

// Makes a filled button with a caption inset by 3% at both sides. The caption's pointer is handed
// back through outText when the caller wants to change the text later; null means that it isn't
// needed.
engine::Button* RowButton(const char* inName, engine::Transform* inParent, Vector2 inMin, Vector2 inMax, Color inColour,
                          engine::Text** outText = nullptr, const char* inCaption = "")
{
    engine::SceneObject* object = AnchoredBox(inName, inParent, inMin, inMax);
    engine::Image* image = FillImage(object, inColour);
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic(image);
    engine::Text* text = LabelText(AnchoredBox("Text", object->transform(), {0.03f, 0}, {0.97f, 1}), 20, Color::white(),
                                   engine::FontStyle::Bold);
    text->text(inCaption);
    if (outText)
        *outText = text;
    return button;
}
}  // namespace

void BuildSettingsScreen(engine::Transform* inScreens)
{
    // The name is put together from the navigator's own prefix constant, so it stays in step if
    // that prefix changes.
    engine::SceneObject* object =
        AnchoredBox(std::string(ScreenNavigator::ScreenPrefix) + "Settings", inScreens, {0, 0}, {1, 1});
    FillImage(object, kPanel);
    auto* screen = object->AddComponent<ScreenSettingsClass>();
    ScreenHeader(screen, object->transform());
    engine::Transform* root = object->transform();

    // Heights are fractions of the screen. A row takes 0.058 and the next starts 0.066 lower: the
    // first spans 0.842 to 0.9, the second 0.776 to 0.834.
    constexpr float kRow = 0.058f;
    constexpr float kGap = 0.008f;
    float top = 0.9f;
    // Captures top by reference and lowers it on each call, so the order of the calls is the order
    // on screen. A row inserted in the middle pushes down those after it.
    auto row = [&](const char* inName)
    {
        engine::SceneObject* r = AnchoredBox(inName, root, {0.06f, top - kRow}, {0.94f, top});
        top -= kRow + kGap;
        return r->transform();
    };

    engine::Transform* sound = row("SoundRow");
    screen->_soundLabel = RowLabel("Label", sound);
    screen->_soundToggle = Toggle("SoundToggle", sound);
    engine::Transform* music = row("MusicRow");
    screen->_musicLabel = RowLabel("Label", music);
    screen->_musicToggle = Toggle("MusicToggle", music);
    engine::Transform* snow = row("SnowSection");
    // Keeps the whole row, so that label and switch can be shown or hidden together. Rows have
    // fixed anchors, so hiding this one does not by itself close the gap.
    screen->_snowSection = snow->gameObject();
    screen->_snowLabel = RowLabel("Label", snow);
    screen->_snowToggle = Toggle("SnowToggle", snow);
    engine::Transform* kids = row("ChildSafeAdsRow");
    screen->_childSafeAdsLabel = RowLabel("Label", kids);
    screen->_childSafeAdsToggle = Toggle("ChildSafeAdsToggle", kids);
    engine::Transform* facebook = row("FacebookRow");
    RowLabel("FacebookLogo", facebook, "Facebook");
    screen->_facebookToggle = Toggle("FacebookToggle", facebook);

    engine::Transform* games = row("GamesServiceRow");
    engine::Text* gamesLogo = RowLabel("GooglePlayLogo", games, "Google Play Games");
    screen->_googlePlayLogo = gamesLogo->gameObject();
    screen->_googlePlayLoginButton =
        RowButton("GooglePlayLoginButton", games, {0.6f, 0.1f}, {1, 0.9f}, kButton, nullptr, "Sign in");
    // Takes the same right part of the row as the sign-in button, so the two overlap while both
    // are active.
    screen->_googlePlayConnectedText =
        LabelText(AnchoredBox("ConnectedText", games, {0.6f, 0}, {1, 1}), 20, kOn, engine::FontStyle::Bold);
    // Sign-in services of other platforms: kept in the scene, hidden here.
    screen->_signInWithAppleLogo = AnchoredBox("SignInWithAppleLogo", games, {0, 0}, {0.2f, 1});
    screen->_signInWithAppleToggle = AnchoredBox("SignInWithAppleToggle", games, {0.6f, 0}, {1, 1});
    screen->_gameCenterLogo = AnchoredBox("GameCenterLogo", games, {0, 0}, {0.2f, 1});
    screen->_gameCenterConnectedText = AnchoredBox("GameCenterConnectedText", games, {0.6f, 0}, {1, 1});
    screen->_gameCenterQuestionMark = AnchoredBox("GameCenterQuestionMark", games, {0.5f, 0}, {0.58f, 1});
    screen->_gameCenterTooltipObject = AnchoredBox("GameCenterTooltip", root, {0.1f, 0.4f}, {0.9f, 0.5f});
    screen->_gameCenterTooltipText = AnchoredBox("Text", screen->_gameCenterTooltipObject->transform(), {0, 0}, {1, 1});

    engine::Transform* restore = row("RestoreRow");
    screen->_restoreLabel = RowLabel("Label", restore);
    screen->_restoreButton = RowButton("RestoreButton", restore, {0.6f, 0.1f}, {1, 0.9f}, kButton, nullptr, "...");
    engine::Transform* privacy = row("PrivacyRow");
    screen->_privacyLabel = RowLabel("Label", privacy);
    screen->_privacyButton = RowButton("PrivacyButton", privacy, {0.6f, 0.1f}, {1, 0.9f}, kButton, nullptr, "...");

    engine::Transform* actions = row("ActionsRow");
    // Two buttons share this row, 48% wide each with 4% between them. Their captions are returned
    // into fields of the screen.
    screen->_resetCacheButton =
        RowButton("ResetCacheButton", actions, {0, 0.05f}, {0.48f, 0.95f}, kButton, &screen->_resetCacheButtonText);
    screen->_deleteGameDataButton =
        RowButton("DeleteGameDataButton", actions, {0.52f, 0.05f}, {1, 0.95f}, kWarning, &screen->_deleteGameDataText);

    // Extra space sets the build info apart: after nine rows top is 0.306, so the warning row
    // starts at 0.286 instead.
    top -= 0.02f;
    engine::Transform* warning = row("BuildInfoWarning");
    screen->_buildInfoWarningLabel = LabelText(AnchoredBox("Label", warning, {0, 0}, {1, 1}), 17, kNote);
    engine::Transform* info = row("BuildInfoRow");
    screen->_buildInfoButton =
        RowButton("BuildInfoButton", info, {0, 0.05f}, {1, 0.95f}, kTrack, &screen->_buildInfoButtonText);
    // Works only after RowButton has written the caption's pointer through its out parameter. The
    // size replaces the 20 that RowButton gives its captions.
    screen->_buildInfoButtonText->fontSize(16);
    screen->_buildInfoButton->gameObject()->AddComponent<ScreenSettingsBuildInfoClass>();
    object->SetActive(false);
}

}  // namespace scenes
