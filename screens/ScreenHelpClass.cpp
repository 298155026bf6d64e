/*
 * Fills the help screen's labels with translated text and connects its two buttons. The forum
 * button starts a routine that this screen owns and stops again when it is hidden, while the
 * support button hands the tap on to GameClass.
 */
#include "screens/ScreenHelpClass.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "screens/ExternalLinks.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"

using lib::locale::Loc;

namespace
{
// Labels are optional in the scene: a missing one is skipped, and its translation is not looked
// up.
void SetText(engine::Text* inText, const char* inEnglish, const char* inId)
{
    if (inText)
        inText->text(Loc::T(inEnglish, inId));
}
}  // namespace

void ScreenHelpClass::Initialise()
{
    // The title is set ahead of the base Initialise, so that it is already there when the base
    // class does its own set-up.
    _headerTitle = Loc::T("Help", "IDS_HELP_HEADER");
    ScreenPanelBaseClass::Initialise();
    if (_forumButton)
        _forumButton->onClick.AddListener([this]() { OnForumButtonTriggered(); });
    if (_supportButton)
        _supportButton->onClick.AddListener([this]() { OnSupportButtonTriggered(); });
    SetText(_forumButtonText, "Forum", "IDS_HELP_FORUM");
    SetText(_supportButtonText, "Support", "IDS_HELP_SUPPORT");
    SetText(_howToFeedYourKoiLabel, "How to feed your koi?", "IDS_HELP_HOW_TO_FEED_YOUR_KOI");
    SetText(_tapOnFoodLabel, "Tap on food to target", "IDS_HELP_TAP_ON_FOOD");
    SetText(_koiFollowTargetLabel, "Koi will follow target", "IDS_HELP_KOI_FOLLOW_TARGET");
    SetText(_howToEatFasterLabel, "How to eat at a faster rate?", "IDS_HELP_HOW_TO_EAT_FASTER");
    SetText(_collectBoostsLabel, "Collect boosts to improve abilities", "IDS_HELP_COLLECT_BOOSTS");
    SetText(_whatAreGemsForLabel, "What are the gems for?", "IDS_HELP_WHAT_ARE_GEMS_FOR");
    SetText(_collectGemsLabel, "Collect gems to expand your pond", "IDS_HELP_COLLECT_GEMS");
    SetText(_whatIsThePointOfThisGameLabel, "What is the point of this game?",
            "IDS_HELP_WHAT_IS_THE_POINT_OF_THIS_GAME");
    SetText(_ascendYourKoiLabel, "Ascend your koi into a dragon and earn dragon points!", "IDS_HELP_ASCEND_YOUR_KOI");
}

void ScreenHelpClass::SetActive(bool inActive)
{
    ScreenPanelBaseClass::SetActive(inActive);
    if (inActive)
    {
        // The flag is read only when the screen is shown, so the dot does not follow a change made
        // while help stays open. With no GameClass the dot is hidden.
        if (_redDotHelp)
            _redDotHelp->gameObject()->SetActive(GameClass::Obj && GameClass::Obj->FlagNewSupportMessages());
        return;
    }
    // Leaving cancels the forum's web fallback.
    if (_forumCoroutine.isRunning())
        StopRoutine(_forumCoroutine);
    _forumCoroutine = {};
}

void ScreenHelpClass::OnForumButtonTriggered()
{
    // One handle holds one routine. A second start would overwrite it, and SetActive(false) could
    // then no longer stop the first.
    if (_forumCoroutine.isRunning())
        return;
    _forumCoroutine =
        StartRoutine(OpenFacebookPageWithFallback(ExternalLinks::Configuration().QUILLO_FACEBOOK_PAGE_ID));
}

void ScreenHelpClass::OnSupportButtonTriggered()
{
    // The tap does nothing while no GameClass exists.
    if (GameClass::Obj)
        GameClass::Obj->OnSupportButtonTriggered();
}
