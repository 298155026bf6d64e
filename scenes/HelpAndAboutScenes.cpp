/*
 * Builds three full-screen UI pages in code: help, about the maker, and the credits roll. Each
 * builder makes a root panel, adds the page's screen component, gives that component its header,
 * then lays out texts and buttons by anchor fractions of the panel. Pointers to the parts go into
 * the component's fields, so the component can reach them later without a search. Each root is
 * switched off as the last step, so a page stays hidden until something activates its object.
 */
#include "scenes/HelpAndAboutScenes.h"

#include "engine/ui/UI.h"
#include "scenes/PanelScreenParts.h"
#include "scenes/SceneLayout.h"
#include "scenes/ScreenHeader.h"
#include "screens/ScreenCreditsClass.h"
#include "screens/ScreenHelpClass.h"
#include "screens/ScreenPebblerunClass.h"
#include "shell/ui/ScreenNavigator.h"

#include <functional>
#include <string>

namespace scenes
{
namespace
{
using engine::Color;
using engine::Vector2;

using parts::kPanel;
// Question and link colours come from the shared panel parts, so a change there also recolours
// these pages; the other tints belong to this file alone.
constexpr engine::Color kQuestion = parts::kGold;
constexpr Color kAnswer{0.92f, 0.96f, 0.95f, 1.0f};
constexpr Color kButton{0.91f, 0.55f, 0.2f, 1.0f};
constexpr engine::Color kLink = parts::kButton;
constexpr Color kRedDot{0.9f, 0.15f, 0.15f, 1.0f};
constexpr Color kRoll{0.75f, 0.85f, 0.86f, 1.0f};

// The object's name is the navigator's own prefix plus inName, so inName must be the bare screen
// name, such as the "Help" and "Pebblerun" that the main menu passes to PushScreen.
engine::SceneObject* ScreenRoot(const char* inName, engine::Transform* inScreens)
{
    engine::SceneObject* object =
        AnchoredBox(std::string(ScreenNavigator::ScreenPrefix) + inName, inScreens, {0, 0}, {1, 1});
    FillImage(object, kPanel);
    return object;
}

engine::Text* Line(const char* inName, engine::Transform* inParent, Vector2 inMin, Vector2 inMax, int inSize,
                   Color inColour, engine::FontStyle inStyle = engine::FontStyle::Normal)
{
    return LabelText(AnchoredBox(inName, inParent, inMin, inMax), inSize, inColour, inStyle);
}

// A button with a caption as its first text.
engine::Button* CaptionButton(const char* inName, engine::Transform* inParent, Vector2 inMin, Vector2 inMax,
                              Color inColour, engine::Text** outCaption = nullptr, const char* inCaption = "")
{
    // The button, its picture and its caption are made together, with the caption stretched over
    // the whole button. A caller that passes no outCaption gets no pointer to the text; the
    // credits, privacy and terms buttons are made that way, and without any wording.
    engine::SceneObject* object = AnchoredBox(inName, inParent, inMin, inMax);
    engine::Image* image = FillImage(object, inColour);
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic(image);
    engine::Text* caption =
        Line("Caption", object->transform(), {0, 0}, {1, 1}, 22, Color::white(), engine::FontStyle::Bold);
    caption->text(inCaption);
    if (outCaption)
        *outCaption = caption;
    return button;
}
}  // namespace

void BuildHelpScreen(engine::Transform* inScreens)
{
    engine::SceneObject* object = ScreenRoot("Help", inScreens);
    auto* screen = object->AddComponent<ScreenHelpClass>();
    ScreenHeader(screen, object->transform());
    engine::Transform* root = object->transform();

    // One question with its answers, held as addresses of the screen's fields: the loop below
    // creates each text and stores it straight through the pointer. A new entry here is enough to
    // get another block laid out and wired.
    struct Pair
    {
        engine::Text** question;
        std::vector<engine::Text**> answers;
    };
    const Pair pairs[] = {
        {&screen->_howToFeedYourKoiLabel, {&screen->_tapOnFoodLabel, &screen->_koiFollowTargetLabel}},
        {&screen->_howToEatFasterLabel, {&screen->_collectBoostsLabel}},
        {&screen->_whatAreGemsForLabel, {&screen->_collectGemsLabel}},
        {&screen->_whatIsThePointOfThisGameLabel, {&screen->_ascendYourKoiLabel}},
    };
    // Running top edge of the next line, as a fraction of the panel counted from the bottom. The
    // first block has three lines, so top falls from 0.89 by 3 x 0.042 and then by the 0.025 gap,
    // to 0.739. The other blocks have two lines and take 0.109 each, which leaves 0.412, well
    // above the buttons that start at 0.18. Longer lists must stay above that.
    float top = 0.89f;
    constexpr float kLine = 0.042f;
    for (const Pair& pair : pairs)
    {
        *pair.question =
            Line("Question", root, {0.05f, top - kLine}, {0.95f, top}, 22, kQuestion, engine::FontStyle::Bold);
        top -= kLine;
        for (engine::Text** answer : pair.answers)
        {
            *answer = Line("Answer", root, {0.05f, top - kLine}, {0.95f, top}, 19, kAnswer);
            top -= kLine;
        }
        top -= 0.025f;
    }

    screen->_forumButton =
        CaptionButton("ForumButton", root, {0.1f, 0.1f}, {0.46f, 0.18f}, kLink, &screen->_forumButtonText);
    screen->_supportButton =
        CaptionButton("SupportButton", root, {0.54f, 0.1f}, {0.9f, 0.18f}, kButton, &screen->_supportButtonText);
    // The dot is a child of the support button, so it moves and hides with it. It takes no hits of
    // its own, which leaves taps on that corner to the button, and it starts hidden.
    engine::SceneObject* dot = SizedBox("RedDotHelp", screen->_supportButton->transform(), {1, 1}, {-6, -6}, {22, 22});
    screen->_redDotHelp = FillImage(dot, kRedDot);
    screen->_redDotHelp->raycastTarget = false;
    dot->SetActive(false);
    object->SetActive(false);
}

void BuildPebblerunScreen(engine::Transform* inScreens)
{
    engine::SceneObject* object = ScreenRoot("Pebblerun", inScreens);
    auto* screen = object->AddComponent<ScreenPebblerunClass>();
    ScreenHeader(screen, object->transform());
    engine::Transform* root = object->transform();
    using Handler = void (ScreenPebblerunClass::*)();
    // Turns a member function of the screen into a click listener. The listener keeps the plain
    // screen pointer, which holds because the buttons sit under the same object as the screen
    // component.
    auto bind = [screen](engine::Button* inButton, Handler inHandler)
    { inButton->onClick.AddListener([screen, inHandler]() { (screen->*inHandler)(); }); };

    screen->_moreGamesLabel =
        Line("MoreGames", root, {0.05f, 0.84f}, {0.95f, 0.89f}, 22, kQuestion, engine::FontStyle::Bold);
    bind(CaptionButton("Quillo2Banner", root, {0.05f, 0.7f}, {0.48f, 0.83f}, kLink, nullptr, "Quillo 2"),
         &ScreenPebblerunClass::Quillo2BannerHandler);
    bind(CaptionButton("QuilloProBanner", root, {0.52f, 0.7f}, {0.95f, 0.83f}, kLink, nullptr, "Quillo Pro"),
         &ScreenPebblerunClass::QuilloProBannerHandler);

    screen->_ourSocialLabel =
        Line("OurSocial", root, {0.05f, 0.62f}, {0.95f, 0.67f}, 22, kQuestion, engine::FontStyle::Bold);
    // Four equal buttons in one row: each is 0.21 wide and starts 0.23 after the one before, which
    // leaves gaps of 0.02. The last runs from 0.74 to 0.95 and so meets the right margin; a fifth
    // would need new widths.
    const struct
    {
        const char* name;
        const char* caption;
        Handler handler;
        float left;
    } socials[] = {
        {"FacebookButton", "Facebook", &ScreenPebblerunClass::FacebookButtonHandler, 0.05f},
        {"TwitterButton", "Twitter", &ScreenPebblerunClass::TwitterButtonHandler, 0.28f},
        {"InstagramButton", "Instagram", &ScreenPebblerunClass::InstagramButtonHandler, 0.51f},
        {"PebblerunButton", "Website", &ScreenPebblerunClass::PebblerunButtonHandler, 0.74f},
    };
    for (const auto& social : socials)
    {
        // Asked for only so that the font can be cut from 22 to 17 for these narrower buttons.
        engine::Text* caption = nullptr;
        bind(CaptionButton(social.name, root, {social.left, 0.52f}, {social.left + 0.21f, 0.6f}, kLink, &caption,
                           social.caption),
             social.handler);
        caption->fontSize(17);
    }

    screen->_meetTheTeamLabel =
        Line("MeetTheTeam", root, {0.05f, 0.43f}, {0.95f, 0.48f}, 22, kQuestion, engine::FontStyle::Bold);
    screen->_developerCreditsButton = CaptionButton("CreditsButton", root, {0.3f, 0.33f}, {0.7f, 0.41f}, kButton);
    bind(screen->_developerCreditsButton, &ScreenPebblerunClass::CreditsButtonHandler);

    screen->_termsOfServiceLabel = Line("TermsOfService", root, {0.05f, 0.24f}, {0.95f, 0.29f}, 20, kAnswer);
    engine::Button* privacy = CaptionButton("PrivacyButton", root, {0.1f, 0.14f}, {0.46f, 0.22f}, kLink);
    engine::Button* terms = CaptionButton("TermsButton", root, {0.54f, 0.14f}, {0.9f, 0.22f}, kLink);
    bind(privacy, &ScreenPebblerunClass::PrivacyPolicyButtonHandler);
    bind(terms, &ScreenPebblerunClass::TermsOfServiceButtonHandler);
    // The order is privacy first, terms second; code that goes through the group by index depends
    // on it.
    screen->_legalButtonGroup = {privacy, terms};
    object->SetActive(false);
}

void BuildCreditsScreen(engine::Transform* inScreens)
{
    engine::SceneObject* object = ScreenRoot("Credits", inScreens);
    auto* screen = object->AddComponent<ScreenCreditsClass>();
    ScreenHeader(screen, object->transform());
    // The view stops at 0.92 to leave the header strip free, and its mask cuts off the part of the
    // roll that lies outside it.
    engine::SceneObject* view = AnchoredBox("RollView", object->transform(), {0, 0}, {1, 0.92f});
    view->AddComponent<engine::RectMask2D>();
    // The roll hangs from the top of its view and is pulled up through it.
    engine::SceneObject* roll = engine::SceneObject::CreateUI("CreditsScrollText", view->transform());
    engine::RectTransform* rect = RectOf(roll);
    rect->anchorMin({0, 1});
    rect->anchorMax({1, 1});
    rect->pivot({0.5f, 1});
    // The anchors span the view's width, so -40 means 40 units narrower than the view, 20 on each
    // side. Vertically both anchors are the same, so 3000 is the real height. With the pivot on
    // the top edge, raising the y position moves the roll up.
    rect->sizeDelta({-40, 3000});
    rect->anchoredPosition({0, 0});
    screen->_creditsScrollText = LabelText(roll, 22, kRoll);
    screen->_creditsScrollText->alignment(engine::TextAnchor::UpperCenter);
    // Text that needs more than the 3000 units is still drawn below the box instead of being cut.
    screen->_creditsScrollText->verticalOverflow(engine::Text::VerticalWrap::Overflow);
    object->SetActive(false);
}

}  // namespace scenes
