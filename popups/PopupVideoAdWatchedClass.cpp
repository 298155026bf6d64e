/*
 * Turns a rewarded video event into pearls, a claim action and a thank-you popup. ListenTo hooks
 * the popup to one AdsManager at a time; its event runs HandleRewardVideoRewarded, which finds the
 * offer in the item data, credits the balance, records the claim on the current session and then
 * calls Show. The credit has to come before Show, which reads the balance and _pearlsEarned for
 * its texts. The buttons store the player's answer and hide the popup.
 */
#include "popups/PopupVideoAdWatchedClass.h"

#include "engine/Animator.h"
#include "engine/ui/UI.h"
#include "pond/PondClass.h"
#include "services/AdsManager.h"
#include "services/AdsRewardClaim.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/RippleButtonClass.h"
#include "state/GameDataClass.h"
#include "state/PondSessionClass.h"

using lib::locale::Loc;

PopupVideoAdWatchedClass::~PopupVideoAdWatchedClass()
{
    // The stored pointer is followed only while it is still the current manager; one that has been
    // replaced is left alone, as it may no longer exist.
    if (_listenedTo && _listenedTo == AdsManager::Obj())
        _listenedTo->OnVideoRewarded.Remove(_rewardToken);
}

void PopupVideoAdWatchedClass::ListenTo(AdsManager& inAds)
{
    if (_listenedTo == &inAds)
        return;
    // The token belongs to the former manager, so the handler is taken off it before pointer and
    // token are overwritten.
    if (_listenedTo && _listenedTo == AdsManager::Obj())
        _listenedTo->OnVideoRewarded.Remove(_rewardToken);
    _listenedTo = &inAds;
    _rewardToken = inAds.OnVideoRewarded.Add([this](AdsManager*) { HandleRewardVideoRewarded(); });
}

void PopupVideoAdWatchedClass::Initialise()
{
    PopupBaseClass::Initialise();
    if (_yesButton)
        _yesButton->RippleEndEvent = [this]() { ButtonTriggeredHandler(_yesButton); };
    if (_noButton)
        _noButton->RippleEndEvent = [this]() { ButtonTriggeredHandler(_noButton); };
    if (_questionText)
        _questionText->text(
            Loc::T("Would you like to watch\nanother video ad later?", "IDS_POPUP_VIDEO_WATCHED_WATCH_ANOTHER"));
    if (_yesText)
        _yesText->text(Loc::T("Yes", "IDS_YES"));
    if (_noText)
        _noText->text(Loc::T("No", "IDS_NO"));
}

bool PopupVideoAdWatchedClass::IsValidIncentivisedAdsData(const JSONNode& inEntry)
{
    // The id only has to be present: its value and the quantity are not checked here.
    return inEntry.is_object() && inEntry.contains("type") && inEntry["type"] == "incentivisedAds" &&
           inEntry.contains("incentiveId");
}

// The result points into the item data itself, so it holds only while that data stays unchanged.
const JSONNode* PopupVideoAdWatchedClass::GetIncentivisedAdsDataFromPearlsList()
{
    const JSONNode* groups = GameClass::Obj ? GameClass::Obj->GetItemDataPearls() : nullptr;
    if (!groups || !groups->is_array())
        return nullptr;
    for (const JSONNode& group : *groups)
    {
        if (!group.is_array())
            continue;
        for (const JSONNode& entry : group)
            if (IsValidIncentivisedAdsData(entry))
                return &entry;
    }
    return nullptr;
}

std::string PopupVideoAdWatchedClass::PearlUnit(int32_t inCount)
{
    return inCount == 1 ? Loc::T("pearl", "IDS_PEARL_ONE") : Loc::T("pearls", "IDS_PEARLS_MANY");
}

void PopupVideoAdWatchedClass::HandleRewardVideoRewarded()
{
    // One popup answers one reward.
    if (gameObject()->activeSelf())
        return;
    const JSONNode* entry = GetIncentivisedAdsDataFromPearlsList();
    GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    if (!entry || !data)
        return;
    const int32_t quantity = RecordText::AsInt(RecordText::Child(entry, "quantity"));
    data->PremiumCurrency(data->PremiumCurrency() + quantity);
    const std::string incentiveId = RecordText::AsText(RecordText::Child(entry, "incentiveId"));
    const std::shared_ptr<PondSessionClass> session = data->CurrentSession();
    // For the id ad1 the action reads CLAIM_INCENTIVISED_REWARD|ad1| followed by the code. The
    // code is made with the id of the session that receives the action, so both must come from the
    // same session object.
    session->AddAction(CLAIM_ACTION + incentiveId + "|" +
                       AdsRewardClaim::Code(AdsRewardClaim::Key(), incentiveId, session->SessionId()));
    _pearlsEarned = quantity;
    Show(DEFAULT_FADE_IN_TIME);
}

void PopupVideoAdWatchedClass::Show(float inFadeTime)
{
    // With 1 pearl earned on a balance of 12, the title says 1 pearl and the subtitle 13; a count
    // of 0 takes the plural.
    const std::string count = std::to_string(_pearlsEarned);
    const std::string unit = PearlUnit(_pearlsEarned);
    if (_title)
        _title->text(Loc::T("Thank you for watching a video.\nYou have earned " + count + " " + unit + ".",
                            "IDS_POPUP_VIDEO_WATCHED_TITLE", {count, unit}));
    const GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    const std::string pearls = std::to_string(data ? data->PremiumCurrency() : 0);
    if (_subtitle)
        _subtitle->text(Loc::T("Current pearls: " + pearls, "IDS_POPUP_VIDEO_WATCHED_SUBTITLE", pearls));
    PopupBaseClass::Show(inFadeTime);
    if (_glowAnimator && _glowAnimator->controller())
        _glowAnimator->SetInteger("animClip", GLOW_CLIP);
}

void PopupVideoAdWatchedClass::ButtonTriggeredHandler(const RippleButtonClass* inButton)
{
    GameDataClass* data = GameClass::Obj ? GameClass::Obj->GameData() : nullptr;
    if (inButton == _yesButton)
    {
        if (data)
            data->WantToWatchAnotherVideoAd(true);
        // This flag is static and so outlasts the popup. The No branch leaves it as it was and
        // only stores the answer.
        PondClass::AllowRewardVideoInfoPanel = true;
    }
    else if (inButton == _noButton && data)
    {
        data->WantToWatchAnotherVideoAd(false);
    }
    StartHide(BACKGROUND_FADE_OUT_TIME);
}
