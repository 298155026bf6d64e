/*
 * Takes the newest unlocked pattern index from the game data at each showing, draws a koi with it
 * in fixed colours, and sends the player on according to the button pressed. Show opens the popup
 * through the base class first and fills in the pattern afterwards, which empties the shared list
 * of recent unlocks. Yes leads to the shop, while No changes screen only after certain rewards.
 * Both handlers then start hiding, even when there is no navigator.
 */
#include "popups/PopupUnlockCollectorsPatternClass.h"

#include "engine/ui/Text.h"
#include "pond/FishAnimationClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/DataRewardClass.h"
#include "state/FishNamesClass.h"
#include "state/GameDataClass.h"
#include "state/RecordText.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

using lib::locale::Loc;

namespace
{
GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

bool PatternKnown(int32_t inPatternIndex)
{
    const JSONNode* pond = GameClass::Obj ? GameClass::Obj->PondData() : nullptr;
    // The count is an exclusive bound: with numberOfSkinPatterns at 10, indices 0 to 9 pass and 10
    // fails.
    return inPatternIndex >= 0 && RecordText::Has(pond, "numberOfSkinPatterns") &&
           inPatternIndex < RecordText::IntAt(pond, "numberOfSkinPatterns");
}

// Pushes the first screen at once and makes the stack the given list.
void GoTo(const std::vector<std::string>& inStack, const char* inCaller)
{
    ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
    if (!navigator || inStack.empty())
        return;
    // A ScreenNavigatorError from PushImmediate skips RewriteStack. It is reported here and not
    // passed on, so the button handlers still reach StartHide.
    try
    {
        navigator->PushImmediate(inStack.back());
        navigator->RewriteStack(inStack);
    }
    catch (const ScreenNavigatorError& e)
    {
        GameClass::HandleError(std::string(inCaller) + " " + e.what(), true);
    }
}

void Label(engine::Text* inText, const std::string& inValue)
{
    if (inText)
        inText->text(inValue);
}
}  // namespace

void PopupUnlockCollectorsPatternClass::Initialise()
{
    Label(_title, Loc::T("Congratulations!", "IDS_REWARDS_POPUP_CONGRATULATIONS"));
    Label(_subtitle, Loc::T("You have unlocked a Collector's Koi pattern.", "IDS_UNLOCK_COLLECTORS_LABEL"));
    PopupBaseClass::Initialise();
    if (_yesButton)
        _yesButton->RippleEndEvent = [this]() { YesButtonTriggeredHandler(); };
    if (_noButton)
        _noButton->RippleEndEvent = [this]() { NoButtonTriggeredHandler(); };
    Label(_nextScreenLabel, Loc::T("Would you like to go to the Koi Shop\nto see the Collector's Koi list now?",
                                   "IDS_GO_TO_COLLECTORS_ALERT"));
    Label(_yesText, Loc::T("Yes", "IDS_YES"));
    Label(_noText, Loc::T("No", "IDS_NO"));
}

void PopupUnlockCollectorsPatternClass::Show(float inFadeTime)
{
    PopupBaseClass::Show(inFadeTime);
    InitializePatternDetails();
}

engine::Routine PopupUnlockCollectorsPatternClass::Fade(float inTargetAlpha, float inDelay, float inTransitionDuration,
                                                        Transitions inTransition,
                                                        PopupFadeCompleteEventHandler inOnComplete)
{
    return PopupBaseClass::Fade(inTargetAlpha, inDelay + FADE_DELAY_EXTRA, inTransitionDuration, inTransition,
                                std::move(inOnComplete));
}

void PopupUnlockCollectorsPatternClass::StartHide(float inFadeTime)
{
    // The koi is switched off before the base fade starts, so it disappears at once and does not
    // stay visible while the popup fades.
    if (_fish)
        _fish->gameObject()->SetActive(false);
    PopupBaseClass::StartHide(inFadeTime);
}

void PopupUnlockCollectorsPatternClass::InitializePatternDetails()
{
    GameDataClass* data = Data();
    if (!data || data->CollectorsPatternIndexRecentlyUnlocked.empty())
        return;
    // Only the last pattern unlocked is shown.
    _patternIndex = data->CollectorsPatternIndexRecentlyUnlocked.back();
    // Emptying the list before the check means an unknown index is reported once and not met again
    // at the next showing. With 4 and 7 in the list, 7 is taken and 4 is dropped.
    data->CollectorsPatternIndexRecentlyUnlocked.clear();
    if (!PatternKnown(_patternIndex))
    {
        GameClass::HandleError("PopupUnlockCollectorsPatternClass: unknown pattern " + std::to_string(_patternIndex),
                               true);
        // The popup has already been opened by now, so the name and koi of an earlier showing must
        // be cleared away.
        Label(_fishNameLabel, "");
        if (_fish)
            _fish->gameObject()->SetActive(false);
        return;
    }
    Label(_fishNameLabel, FishNamesClass::PatternName(_patternIndex));
    if (!_fish)
        return;
    _fish->gameObject()->SetActive(true);
    _fish->Initialise(_patternIndex, BASE_COLOUR, SPOT_COLOUR, false, false, true, 0.0f);
    _fish->alpha(1.0f);
    _fish->ForceFinUpdate();
}

void PopupUnlockCollectorsPatternClass::YesButtonTriggeredHandler()
{
    GoTo({"MainMenu", "Shop", "ShopChooseCollectorsPattern"}, "PopupUnlockCollectorsPatternClass.Yes");
    StartHide(HIDE_FADE);
}

void PopupUnlockCollectorsPatternClass::NoButtonTriggeredHandler()
{
    GameDataClass* data = Data();
    // The pointer form of any_cast gives null for an empty Context or another type instead of
    // throwing. That case and a null reward both leave the type empty, so No then only hides the
    // popup.
    const auto* context = data ? std::any_cast<std::shared_ptr<DataRewardClass>>(&data->Context) : nullptr;
    const std::string type = context && *context ? (*context)->Type : std::string();
    // Searching back from position 0 tests for a prefix: dragon2 matches and reddragon does not,
    // while ascension must match in full.
    if (type.rfind("dragon", 0) == 0 || type == "ascension")
        GoTo({"MainMenu", "FishList"}, "PopupUnlockCollectorsPatternClass.No");
    StartHide(HIDE_FADE);
}
