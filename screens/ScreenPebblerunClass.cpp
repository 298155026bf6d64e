/*
 * Labels an about screen in the player's language and sends its buttons to outside pages or to the
 * credits screen. Initialise sets the texts once, and each handler reads its target from the
 * shared ExternalLinks configuration when it is pressed. Opening the Facebook page is the one
 * action that runs as a routine; its handle in _fbPageCoroutine prevents a second start and lets
 * SetActive stop it.
 */
#include "screens/ScreenPebblerunClass.h"

#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/OpenURL.h"
#include "screens/ExternalLinks.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/ScreenNavigator.h"

using lib::locale::Loc;
using lib::utils::OpenURL;

namespace
{
// A label left unset in the scene is skipped; SetButtonText relies on this when a button has no
// text inside.
void SetText(engine::Text* inText, const char* inEnglish, const char* inId)
{
    if (inText)
        inText->text(Loc::T(inEnglish, inId));
}

// The first text inside a button.
void SetButtonText(engine::Button* inButton, const char* inEnglish, const char* inId)
{
    if (inButton)
        SetText(inButton->GetComponentInChildren<engine::Text>(true), inEnglish, inId);
}

const ExternalLinks& Links()
{
    return ExternalLinks::Configuration();
}
}  // namespace

void ScreenPebblerunClass::Initialise()
{
    // Set before the base set-up runs, so the title is already in place for it.
    _headerTitle = Loc::T("About Pebblerun Games", "IDS_PEBBLERUN_GAMES_TITLE");
    ScreenPanelBaseClass::Initialise();
    SetText(_moreGamesLabel, "More games from Pebblerun!", "IDS_PEBBLERUN_MORE_GAMES");
    SetText(_ourSocialLabel, "Our social channels & website", "IDS_PEBBLERUN_OUR_SOCIAL_CHANNELS");
    SetText(_meetTheTeamLabel, "Meet the team behind Quillo!", "IDS_PEBBLERUN_MEET_THE_TEAM");
    SetText(_termsOfServiceLabel, "Please read our Terms of Service", "IDS_PEBBLERUN_TERMS_OF_SERVICE");
    SetButtonText(_developerCreditsButton, "Credits", "IDS_PEBBLERUN_DEVELOPER_CREDITS");
    // Each entry is checked on its own, so a group holding just the privacy button still gets its
    // label.
    if (!_legalButtonGroup.empty())
        SetButtonText(_legalButtonGroup[0], "Privacy", "IDS_PEBBLERUN_PRIVACY_BUTTON");
    if (_legalButtonGroup.size() > 1)
        SetButtonText(_legalButtonGroup[1], "Terms", "IDS_PEBBLERUN_TERMS_BUTTON");
}

void ScreenPebblerunClass::SetActive(bool inActive)
{
    ScreenPanelBaseClass::SetActive(inActive);
    if (inActive)
        return;
    // Leaving the screen ends a pending Facebook routine, so it cannot go on to open a page after
    // the player has left. The empty handle then lets the button start afresh.
    if (_fbPageCoroutine.isRunning())
        StopRoutine(_fbPageCoroutine);
    _fbPageCoroutine = {};
}

void ScreenPebblerunClass::Quillo2BannerHandler()
{
    OpenURL::OpenURLScheme(Links().QUILLO_2_URL);
}

void ScreenPebblerunClass::QuilloProBannerHandler()
{
    OpenURL::OpenURLScheme(Links().QXP_URL);
}

// Passes a user name, not an address; OpenURL works out how to open the page. The Instagram
// handler does the same.
void ScreenPebblerunClass::TwitterButtonHandler()
{
    OpenURL::OpenTwitterUserPage(Links().QUILLO_TWITTER_USER_NAME);
}

void ScreenPebblerunClass::InstagramButtonHandler()
{
    OpenURL::OpenInstagramUserPage(Links().QUILLO_INSTAGRAM_USER_NAME);
}

void ScreenPebblerunClass::FacebookButtonHandler()
{
    // Further presses are ignored while the first attempt is still running.
    if (_fbPageCoroutine.isRunning())
        return;
    _fbPageCoroutine = StartRoutine(OpenFacebookPageWithFallback(Links().QUILLO_FACEBOOK_PAGE_ID));
}

void ScreenPebblerunClass::PebblerunButtonHandler()
{
    OpenURL::OpenURLScheme(Links().PEBBLERUN_GAMES_WEBSITE_URL);
}

void ScreenPebblerunClass::CreditsButtonHandler()
{
    if (ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr)
        navigator->Push("Credits");
}

void ScreenPebblerunClass::PrivacyPolicyButtonHandler()
{
    OpenURL::OpenURLScheme(Links().PRIVACY_POLICY_URL);
}

void ScreenPebblerunClass::TermsOfServiceButtonHandler()
{
    OpenURL::OpenURLScheme(Links().TERMS_OF_SERVICE_URL);
}
