/*
 * Presents one reward as a koi or a dragon with a sentence and icons, then decides where the
 * player goes next. The reward travels through the Context of GameDataClass: Show takes it from
 * there into _context, and its Type string selects what CreateComponents builds and where
 * CloseButtonHandler leads. Type is "ascension" or starts with "pattern" or "dragon". Both
 * Continue and StartHide end an ascension through FinishAscension, which acts only while the
 * reward still holds its cutscene.
 */
#include "popups/PopupRewardsClass.h"

#include "engine/ui/Text.h"
#include "foundation/Common.h"
#include "pond/CutsceneAscensionClass.h"
#include "pond/FishAnimationClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "popups/DragonImageClass.h"
#include "popups/GemCraftingButtonControllerClass.h"
#include "popups/PopupUnlockCollectorsPatternClass.h"
#include "screens/ScreenPondClass.h"
#include "screens/ScreenPondHeaderClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/RewardsObjectClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "shell/ui/ScreenNavigator.h"
#include "state/DataRewardClass.h"
#include "state/FishNamesClass.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/RecordText.h"

#include <algorithm>
#include <memory>
#include <string>

using lib::locale::Loc;
using lib::utils::Common;

namespace
{
constexpr float kHideFade = 0.402f;

GameDataClass* Data()
{
    return GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
}

// A navigation error is reported under the caller's name and goes no further, so a button handler
// that calls this need not catch it.
void Push(const std::string& inScreen, const char* inCaller)
{
    ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
    if (!navigator)
        return;
    try
    {
        navigator->Push(inScreen);
    }
    catch (const ScreenNavigatorError& e)
    {
        GameClass::HandleError(std::string(inCaller) + " " + e.what(), true);
    }
}
}  // namespace

void PopupRewardsClass::ShowPopupRewardsForCollectionCompletion(bool inIsDragon, int32_t inPatternIndex, bool inIsRare)
{
    GameDataClass* data = Data();
    if (!data)
        return;
    auto reward = std::make_shared<DataRewardClass>();
    // A rare dragon collection of pattern 7 gives "dragonRare07". CreateComponents reads the
    // prefix and the "Rare" back out of this string, and the whole of it is the key for
    // GetRewardsData, so the format has to stay in step with both.
    reward->Type = std::string(inIsDragon ? "dragon" : "pattern") + (inIsRare ? "Rare" : "Common") +
                   Common::ZeroPad(inPatternIndex, 2);
    reward->PatternIndex = inPatternIndex;
    reward->IsRare = inIsRare;
    // Has to be set before Show, which reads the reward from here.
    data->Context = reward;
    PopupBaseClass* popup = PopupManagerClass::Obj
                                ? PopupManagerClass::Obj->GetPopup(inIsDragon ? "DragonCollectionRewards" : "Rewards")
                                : nullptr;
    if (auto* rewards = dynamic_cast<PopupRewardsClass*>(popup))
        rewards->Show(inIsDragon ? 0.0f : DEFAULT_FADE_IN_TIME);
}

void PopupRewardsClass::Initialise()
{
    if (_title)
        _title->text(Loc::T("Congratulations!", "IDS_REWARDS_POPUP_CONGRATULATIONS"));
    PopupBaseClass::Initialise();
    if (_rewardsLabel)
        _rewardsLabel->text(Loc::T("Rewards", "IDS_REWARDS"));
    if (_continueButton)
    {
        if (auto* label = _continueButton->GetComponentInChildren<engine::Text>(true))
            label->text(Loc::T("Continue", "IDS_CONTINUE"));
        // Assigned, not combined, so this replaces any handler the button had.
        _continueButton->RippleEndEvent = [this]() { CloseButtonHandler(); };
    }
}

void PopupRewardsClass::Show(float inFadeTime)
{
    // Taken before the base Show, so that it tells whether the popup was up before this call.
    const bool wasShowing = HasInit() && isActiveAndEnabled();
    PopupBaseClass::Show(inFadeTime);
    GameDataClass* data = Data();
    // The pointer form of any_cast gives null, not an exception, when Context is empty or holds
    // another type. The popup then has no reward and shows neither figure.
    const auto* context = data ? std::any_cast<std::shared_ptr<DataRewardClass>>(&data->Context) : nullptr;
    // Compares pointers: showing the same reward object again leaves the content alone, while a
    // new object is built afresh even if its values are equal.
    if (wasShowing && context && *context == _context)
        return;
    _context = context ? *context : nullptr;
    // Both figures go off first, so the one from an earlier reward cannot stay beside the new one;
    // CreateComponents turns on the one it needs.
    if (_fish)
        _fish->gameObject()->SetActive(false);
    if (_dragon)
        _dragon->gameObject()->SetActive(false);
    CreateComponents();
}

engine::Routine PopupRewardsClass::Fade(float inTargetAlpha, float inDelay, float inTransitionDuration,
                                        Transitions inTransition, PopupFadeCompleteEventHandler inOnComplete)
{
    // FadeDelayExtra is virtual, so a requested delay of 0 becomes 0.0005 here and 0.0014 in the
    // dragon collection popup.
    return PopupBaseClass::Fade(inTargetAlpha, inDelay + FadeDelayExtra(), inTransitionDuration, inTransition,
                                std::move(inOnComplete));
}

void PopupRewardsClass::StartHide(float inFadeTime)
{
    if (_fish)
        _fish->gameObject()->SetActive(false);
    PopupBaseClass::StartHide(inFadeTime);
    // After Continue on an ascension this finds the cutscene already cleared and does nothing; for
    // a hide by another way it does the restoring.
    FinishAscension();
}

bool PopupRewardsClass::PatternIndexKnown(int32_t inPatternIndex)
{
    const JSONNode* pond = GameClass::Obj ? GameClass::Obj->PondData() : nullptr;
    // With 20 patterns, 0 to 19 are known. Without pond data or its count no index is, and the
    // collection methods then leave the subtitle empty and the figure hidden.
    return inPatternIndex >= 0 && RecordText::Has(pond, "numberOfSkinPatterns") &&
           inPatternIndex < RecordText::IntAt(pond, "numberOfSkinPatterns");
}

void PopupRewardsClass::CreateComponents()
{
    // Cleared before the type is looked at, so a missing or unknown type does not keep the
    // previous sentence.
    if (_subtitle)
        _subtitle->text("");
    if (!_context || _context->Type.empty())
        return;
    const std::string& type = _context->Type;
    const bool rare = type.find("Rare") != std::string::npos;
    if (type == "ascension")
        CreateComponentsForAscension();
    else if (type.rfind("pattern", 0) == 0)
        CreateComponentsForCollection(_context->PatternIndex, rare);
    else if (type.rfind("dragon", 0) == 0)
        CreateComponentsForDragonCollection(_context->PatternIndex, rare);
    // Runs for any type that is not empty, even when the pattern was unknown and no figure is
    // shown.
    CreateRewardIcons(type);
}

void PopupRewardsClass::CreateComponentsForAscension()
{
    if (_subtitle)
        _subtitle->text(Loc::T("Your koi has ascended to a dragon.", "IDS_REWARDS_POPUP_KOI_ASCENDED"));
    if (!_dragon)
        return;
    // The skin the cutscene drew; without one (no cutscene's picture) the pattern's own.
    if (_context->DragonTexture)
        _dragon->SetColorsAndSprite(_context->BaseColor, _context->PatternColor, _context->DragonTexture);
    else
        _dragon->SetColorsAndSkin(_context->BaseColor, _context->PatternColor, _context->PatternIndex);
    _dragon->gameObject()->SetActive(true);
}

void PopupRewardsClass::CreateComponentsForCollection(int32_t inPatternIndex, bool inIsRare)
{
    if (!PatternIndexKnown(inPatternIndex))
        return;
    const std::string name = FishNamesClass::PatternName(inPatternIndex);
    if (_subtitle)
        _subtitle->text(
            Loc::T("The '" + name + "' collection is now complete.", "IDS_REWARDS_POPUP_COLLECTION_COMPLETED", name));
    if (!_fish)
        return;
    _fish->gameObject()->SetActive(true);
    // The pairs 3 and 7 for rare, 0 and 3 for common are the same ones that
    // CreateComponentsForDragonCollection uses as indexes into BASE_COLOURS and SPOT_COLOURS.
    // Change them in both places, or koi and dragon of one collection will differ in colour.
    _fish->Initialise(inPatternIndex, inIsRare ? 3 : 0, inIsRare ? 7 : 3, false, false, true, 0.0f);
    _fish->alpha(1.0f);
    _fish->ForceFinUpdate();
}

void PopupRewardsClass::CreateComponentsForDragonCollection(int32_t inPatternIndex, bool inIsRare)
{
    if (!PatternIndexKnown(inPatternIndex))
        return;
    const std::string name = FishNamesClass::PatternName(inPatternIndex);
    if (_subtitle)
        _subtitle->text(Loc::T("The '" + name + "' dragon collection is now complete.",
                               "IDS_REWARDS_POPUP_DRAGON_COLLECTION", name));
    if (!_dragon)
        return;
    _dragon->SetColorsAndSkin(GeneticsClass::BASE_COLOURS[inIsRare ? 3 : 0],
                              GeneticsClass::SPOT_COLOURS[inIsRare ? 7 : 3], inPatternIndex);
    _dragon->gameObject()->SetActive(true);
}

void PopupRewardsClass::CreateRewardIcons(const std::string& inContextType)
{
    GameDataClass* data = Data();
    if (_rewardsPanel && data)
        _rewardsPanel->UpdateRewardIcons(data->GetRewardsData(inContextType));
}

void PopupRewardsClass::CloseButtonHandler()
{
    GameDataClass* data = Data();
    // An own copy, empty when there is no reward, so the tests below need no null check. A type
    // equal to "ascension" also proves that _context is set.
    const std::string type = _context ? _context->Type : std::string();
    if (type == "ascension")
    {
        // The pond is put back before any other popup or screen opens.
        FinishAscension();
        if (data)
        {
            // Each pattern has two entries, common then rare: pattern 7 is 14 when common and 15
            // when rare.
            const int32_t entry = _context->PatternIndex * 2 + (_context->IsRare ? 1 : 0);
            auto& completed = data->DragonCollectionsRecentlyCompleted;
            if (std::find(completed.begin(), completed.end(), entry) != completed.end())
            {
                // An ascension that completed a dragon collection leads to that popup first. The
                // return skips the koi list, which the dragon popup's own Continue opens later,
                // and clearing the list keeps the collection from being announced again.
                ShowPopupRewardsForCollectionCompletion(true, _context->PatternIndex, _context->IsRare);
                StartHide(kHideFade);
                completed.clear();
                return;
            }
        }
    }
    // A newly unlocked collector's pattern comes before the koi list, whatever the reward's type.
    // Without one, an ascension or dragon reward opens the list and a pattern reward just closes.
    if (data && !data->CollectorsPatternIndexRecentlyUnlocked.empty())
    {
        if (auto* unlock = PopupManagerClass::GetPopup<PopupUnlockCollectorsPatternClass>())
            unlock->Show(0.0f);
    }
    else if (type == "ascension" || type.rfind("dragon", 0) == 0)
        GotoFishScreen();
    StartHide(kHideFade);
}

void PopupRewardsClass::SeeRankingsButtonTriggered()
{
    Push("Ranking", "PopupRewardsClass.SeeRankingsButtonTriggered");
}

void PopupRewardsClass::GotoFishScreen()
{
    ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
    if (!navigator)
        return;
    try
    {
        navigator->PushImmediate("FishList");
        // Leaves only the main menu beneath the koi list, so going back does not return to the
        // screens open before.
        navigator->RewriteStack({"MainMenu", "FishList"});
    }
    catch (const ScreenNavigatorError& e)
    {
        GameClass::HandleError(std::string("PopupRewardsClass.GotoFishScreen ") + e.what(), true);
    }
}

void PopupRewardsClass::FinishAscension()
{
    // The cutscene pointer doubles as the "not finished yet" mark, since RemoveAscensionCutscene
    // clears it.
    if (!_context || _context->Type != "ascension" || !_context->Cutscene)
        return;
    RestorePond();
    RemoveAscensionCutscene();
}

void PopupRewardsClass::RestorePond()
{
    // Each part is looked up and checked by itself, so one that is absent does not stop the others
    // from being restored.
    if (ScreenPondHeaderClass* header = PondClass::Obj ? PondClass::Obj->Header() : nullptr)
        header->Show(true);
    if (InfoPanelControllerClass* panels = ScreenPondClass::Panels(); panels && panels->InfoPanelHolder())
        panels->InfoPanelHolder()->SetActive(true);
    if (GemCraftingButtonControllerClass* gem =
            PondClass::Obj ? PondClass::Obj->GemCraftingButtonController() : nullptr)
        gem->GameplayVisible(true);
    if (PlayerFishClass* koi = PondClass::Obj ? PondClass::Obj->Fish() : nullptr)
    {
        koi->alpha(1.0f);
        koi->StopSwimmingUpward();
    }
}

void PopupRewardsClass::RemoveAscensionCutscene()
{
    CutsceneAscensionClass* cutscene = _context->Cutscene;
    // Cleared before Dispose, so a second close, even one made during Dispose, finds no cutscene.
    // The reward object is shared with the game data's Context, so the change shows there too.
    _context->Cutscene = nullptr;
    cutscene->Dispose();
}
