/*
 * Presents one daily reward together with a look at tomorrow's. TrySetRewardInfo has to run before
 * Show: it fills the widgets, answers whether the prize can be displayed and leaves the flag from
 * which Show picks the ray clip. When the fade-in ends, the daily popup behind is hidden, and
 * StartHide switches the koi off again.
 */
#include "popups/PopupClaimRewardsClass.h"

#include "engine/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "pond/FishAnimationClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/PulsingButtonClass.h"
#include "shell/ui/RewardsObjectClass.h"
#include "state/FishNamesClass.h"

using lib::locale::Loc;

// Prizes other than koi are accepted outright. When a koi cannot be set up, today's widgets keep
// their former content, yet tomorrow's reward is still filled in and the sparkle flag stays false.
bool PopupClaimRewardsClass::TrySetRewardInfo(DailyRewardType inType, std::shared_ptr<engine::Sprite> inTodaysSprite,
                                              const std::string& inTodaysText, const std::string& inTodaysRewardInfo,
                                              std::shared_ptr<engine::Sprite> inTomorrowsSprite,
                                              DailyRewardsRarity inTomorrowsRarity)
{
    bool accepted = false;
    _rayEffectHasSparkles = false;
    if (inType != DailyRewardType::MISSING_KOI && inType != DailyRewardType::MYSTERY_KOI)
    {
        if (_uiKoi)
            _uiKoi->gameObject()->SetActive(false);
        if (_todaysRewardImage)
        {
            _todaysRewardImage->gameObject()->SetActive(true);
            _todaysRewardImage->sprite = std::move(inTodaysSprite);
        }
        if (_todaysRewardCountText)
        {
            _todaysRewardCountText->gameObject()->SetActive(true);
            _todaysRewardCountText->text(inTodaysRewardInfo);
        }
        if (_todaysRewardText)
            _todaysRewardText->text(inTodaysText);
        accepted = true;
    }
    else
    {
        // The skin is what follows the last underscore: "koi_abc" and "missing_koi_colour_abc"
        // both give "abc". A text without an underscore is taken whole, so a skin name must not
        // contain one itself.
        const size_t cut = inTodaysRewardInfo.rfind('_');
        const std::string skin = cut == std::string::npos ? inTodaysRewardInfo : inTodaysRewardInfo.substr(cut + 1);
        // The koi is set up before anything is hidden, so a failure does not leave the popup
        // without a picture.
        if (_uiKoi && _uiKoi->TryInitialise(skin, true, 0.0f))
        {
            _rayEffectHasSparkles = inType == DailyRewardType::MYSTERY_KOI;
            _uiKoi->gameObject()->SetActive(true);
            _uiKoi->alpha(1.0f);
            if (_todaysRewardImage)
                _todaysRewardImage->gameObject()->SetActive(false);
            if (_todaysRewardCountText)
                _todaysRewardCountText->gameObject()->SetActive(false);
            // A koi is labelled with the name found for its skin; the text passed in is used for
            // the other prizes only.
            if (_todaysRewardText)
                _todaysRewardText->text(FishNamesClass::Name(skin));
            accepted = true;
        }
    }
    if (_tomorrowsRewardObject)
        _tomorrowsRewardObject->SetData(std::move(inTomorrowsSprite), inTomorrowsRarity, 0);
    return accepted;
}

void PopupClaimRewardsClass::Initialise()
{
    PopupBaseClass::Initialise();
    if (_title)
        _title->text(Loc::T("Congratulations!", "IDS_CONGRATULATIONS_LABEL"));
    if (_subtitle)
        _subtitle->text(Loc::T("You have been rewarded", "IDS_CLAIMED_REWARDS_DESCRIPTION"));
    if (_tomorrowsRewardLabel)
        _tomorrowsRewardLabel->text(Loc::T("Tomorrow's Reward", "IDS_TOMORROWS_REWARD"));
    if (_continueButton)
    {
        if (auto* label = _continueButton->GetComponentInChildren<engine::Text>(true))
            label->text(Loc::T("Continue", "IDS_CONTINUE"));
        _continueButton->onClick.AddListener([this]() { CloseButtonHandler(); });
        _continueButton->Initialise();
        _continueButton->SetPulsing(true);
    }
}

void PopupClaimRewardsClass::Show(float inFadeTime)
{
    PopupBaseClass::Show(inFadeTime);
    // Each showing takes its own prize's ray, not the first one's.
    if (_rayEffect && _rayEffect->controller())
        _rayEffect->SetInteger("animClip", _rayEffectHasSparkles ? PopupDailyRewardsClass::RAY_CLIP_SPARKLES
                                                                 : PopupDailyRewardsClass::RAY_CLIP_PLAIN);
}

// The daily popup goes with a fade time of 0, so this waits until the present popup has fully
// faded in; hiding it earlier would show the change.
void PopupClaimRewardsClass::OnFadeInComplete()
{
    PopupBaseClass::OnFadeInComplete();
    if (auto* daily = PopupManagerClass::GetPopup<PopupDailyRewardsClass>())
        daily->StartHide(0.0f);
}

// The koi is switched off before the base starts hiding, so it takes no part in the fade.
void PopupClaimRewardsClass::StartHide(float inFadeTime)
{
    if (_uiKoi)
        _uiKoi->gameObject()->SetActive(false);
    PopupBaseClass::StartHide(inFadeTime);
}
