/*
 * Runs a row of the pearls list that offers a reward for watching a video ad. A reset fills the
 * banner or countdown and the icon, then subscribes the row to the ads manager, whose events
 * switch the button on and off. The wanted button state is kept in _videoButtonShouldBeActive,
 * because a reset only records it and FadeIn applies it. A tap shows the ad, falls back to
 * waiting, or leads through an alert to the storage permission and a forced load. The event
 * handlers hold a bare pointer to the row, so they must be removed before it dies.
 */
#include "popups/lists/ListItemPearlsClass.h"

#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/Tween.h"
#include "platform/Services.h"
#include "popups/lists/ListControlGetPearlsClass.h"
#include "services/AdsManager.h"
#include "services/FirebaseAnalyticsClass.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/RippleButtonClass.h"
#include "state/content/AssetBundleManager.h"

using AssetBundles::AssetBundleManager;
using lib::locale::Loc;
using lib::utils::Common;

namespace
{
void Show(engine::SceneObject* inObject, bool inShown)
{
    if (inObject)
        inObject->SetActive(inShown);
}

bool PermissionGranted()
{
    return platform::Services::DeviceInfo().HasPermission(AdsManager::WRITE_EXTERNAL_STORAGE);
}

// What is left of an offer: days and hours, or hours and minutes in its last day.
std::string TimeLeftText(int64_t inSeconds)
{
    // 93784 seconds give "1d 2h"; 7384 give no full day and so "2h 3m". Parts are cut, not
    // rounded: the last 59 seconds read "0h 0m".
    const int64_t days = inSeconds / 86400;
    const int64_t hours = inSeconds % 86400 / 3600;
    const int64_t minutes = inSeconds % 3600 / 60;
    return days > 0 ? std::to_string(days) + "d " + std::to_string(hours) + "h"
                    : std::to_string(hours) + "h " + std::to_string(minutes) + "m";
}

engine::Button* ButtonOf(RippleButtonClass* inRipple)
{
    return inRipple ? inRipple->GetComponent<engine::Button>() : nullptr;
}
}  // namespace

ListItemPearlsClass::ListItemPearlsClass() = default;

ListItemPearlsClass::~ListItemPearlsClass()
{
    // OnDestroy may have done this already; a second call finds no subscribed manager and removes
    // nothing.
    UnsubscribeAds();
}

void ListItemPearlsClass::OnDestroy()
{
    UnsubscribeAds();
}

void ListItemPearlsClass::UnsubscribeAds()
{
    AdsManager* ads = AdsManager::Obj();
    // The ids belong to the manager that gave them out, so they are removed only if that one is
    // still current. They are cleared in either case.
    if (ads && ads == _subscribedAds)
    {
        ads->OnVideoLoaded.Remove(_loadedId);
        ads->OnVideoOpening.Remove(_openingId);
        ads->OnVideoFailedToLoad.Remove(_failedId);
    }
    _subscribedAds = nullptr;
    _loadedId = _openingId = _failedId = 0;
}

void ListItemPearlsClass::Initialise()
{
    ListItemBaseClass::Initialise();
    engine::Transform* parent = transform()->parent();
    // The list control is looked for on the direct parent only; without it RefreshItemPanel does
    // nothing.
    _listControl = parent ? parent->gameObject()->GetComponent<ListControlGetPearlsClass>() : nullptr;
}

const ListItemDataPearlsClass* ListItemPearlsClass::PearlsData() const
{
    return dynamic_cast<const ListItemDataPearlsClass*>(Data().get());
}

bool ListItemPearlsClass::ButtonInteractable() const
{
    const engine::Button* button = ButtonOf(_button);
    return button && button->interactable();
}

void ListItemPearlsClass::RunTimeReset()
{
    const ListItemDataPearlsClass* data = PearlsData();
    if (!data)
        return;
    ResetBanner(*data);
    ResetIcon(*data);
    // Banner and icon are filled for every type, but only the video type gets a working button;
    // any other is reported as an error.
    if (data->Type == ListItemDataPearlsClass::INCENTIVISED_ADS)
        ResetVideoItem();
    else
        GameClass::HandleError(
            "ListItemPearlsClass::RunTimeReset, Client trying to load an invalid type item from item data Json", true);
}

void ListItemPearlsClass::ResetBanner(const ListItemDataPearlsClass& inData)
{
    if (!inData.Banner)
    {
        Show(_bannerBackground, false);
        Show(_bannerLabel ? _bannerLabel->gameObject() : nullptr, false);
        const int32_t now = GameClass::Obj ? GameClass::Obj->ServerTimeNow() : 0;
        // Taken in 64 bits, as the difference of two 32-bit times may not fit in 32. Exactly 0
        // still shows the countdown, a negative rest hides it, and without the game object the
        // time now counts as 0.
        const int64_t left = int64_t{inData.LatestValidServerTime} - now;
        Show(_timeLeftBackground, left >= 0);
        Show(_redDot, left >= 0);
        if (_timeLeftLabel && left >= 0)
            _timeLeftLabel->text(TimeLeftText(left));
        return;
    }
    if (_bannerLabel)
    {
        std::string text;
        if (inData.PercentageExtra)
        {
            text = Loc::T(*inData.Banner, inData.BannerId.value_or(""), *inData.PercentageExtra);
            // Fills in placeholders that the translated text still contains: "{0:percentageExtra}%
            // more" with "20" becomes "20% more". The search goes on behind the inserted text, so
            // a value that held the placeholder itself couldn't keep the loop going forever.
            for (size_t at = text.find("{0:percentageExtra}"); at != std::string::npos;
                 at = text.find("{0:percentageExtra}", at + inData.PercentageExtra->size()))
                text.replace(at, std::string_view("{0:percentageExtra}").size(), *inData.PercentageExtra);
        }
        else
        {
            text = Loc::T(*inData.Banner, inData.BannerId.value_or(""));
        }
        _bannerLabel->text(text);
        _bannerLabel->gameObject()->SetActive(true);
    }
    Show(_bannerBackground, true);
    Show(_timeLeftBackground, false);
    Show(_redDot, false);
    // A banner takes the place of the sparkles for good: later resets don't bring them back, and
    // the cleared pointer keeps them from being destroyed twice.
    if (_sparkles)
    {
        engine::Destroy(_sparkles);
        _sparkles = nullptr;
    }
}

void ListItemPearlsClass::ResetIcon(const ListItemDataPearlsClass& inData)
{
    if (!_icon)
        return;
    if (!inData.IconName)
    {
        _icon->sprite = AssetBundleManager::LoadSprite("qxassets", DEFAULT_ICON, true);
        return;
    }
    // The shop's bundle comes first, but only if it is loaded and has the icon. Otherwise the
    // general bundle is tried, and the default icon fills in when that has none either.
    if (AssetBundleManager::IsAssetBundleVariantLoaded(QX_SHOP_ASSET_BUNDLE_NAME) &&
        AssetBundleManager::DoesAssetBundleVariantContainAsset(QX_SHOP_ASSET_BUNDLE_NAME, *inData.IconName))
    {
        AssetBundleManager::LoadSpriteVariantIntoImage(QX_SHOP_ASSET_BUNDLE_NAME, *inData.IconName, _icon);
        return;
    }
    std::shared_ptr<engine::Sprite> sprite = AssetBundleManager::LoadSprite("qxassets", *inData.IconName, true);
    _icon->sprite = sprite ? sprite : AssetBundleManager::LoadSprite("qxassets", DEFAULT_ICON, true);
}

void ListItemPearlsClass::ResetVideoItem()
{
    _isVideoItem = true;
    AdsManager* ads = AdsManager::Obj();
    _videoButtonShouldBeActive = ads && ads->RewardVideoAvailable();
    // Old handlers go before new ones are added; otherwise each further reset would make the row
    // answer an event once more.
    UnsubscribeAds();
    if (ads)
    {
        _subscribedAds = ads;
        _loadedId = ads->OnVideoLoaded.Add([this](AdsManager*) { ActivateRewardVideoButton(); });
        _openingId = ads->OnVideoOpening.Add([this](AdsManager*) { DeactivateRewardVideoButton(); });
    }
    VideoStatus status = VideoStatus::READY_TO_WATCH;
    if (!_videoButtonShouldBeActive)
    {
        status = VideoStatus::WAITING_FOR_VIDEO;
        // Without a video the row normally waits with its button off. If a missing permission may
        // be the cause, the button stays usable, since a tap is what leads to the permission
        // alert.
        if (AdsManager::DidVideoAdsFailPotentiallyCuzOfPermissions() && !PermissionGranted())
        {
            _videoButtonShouldBeActive = true;
            status = VideoStatus::PERMISSIONS_REQUIRED;
        }
    }
    UpdateVideoStatusText(status);
    // This handler is kept apart from the other two but leaves with them in UnsubscribeAds.
    if (ads)
        _failedId = ads->OnVideoFailedToLoad.Add([this](AdsManager*, const AdRequestError&)
                                                 { RewardVideoFailedToLoadHandler(); });
    // Assigned rather than added, so a further reset replaces the handler.
    if (_button)
        _button->RippleEndEvent = [this]() { OnRewardVideoListItemTriggered(); };
    Show(_videoAdsMarker, true);
    Show(_priceText ? _priceText->gameObject() : nullptr, false);
    Show(_longDescriptionText ? _longDescriptionText->gameObject() : nullptr, false);
    if (_nameText)
        _nameText->text(Loc::T("Watch Ad", "IDS_INFO_PANEL_EARN_PEARLS"));
    if (_descriptionText)
        _descriptionText->text("(" + Loc::T("Reward: 1 Pearl", "IDS_INFO_PANEL_EARN_PEARLS_DESCRIPTION") + ")");
}

void ListItemPearlsClass::UpdateVideoStatusText(VideoStatus inStatus)
{
    // The label also serves for a long price, so a row that isn't a video item must not have it
    // overwritten.
    if (!_isVideoItem)
        return;
    engine::Text* text = _longPriceOrVideoStatusText;
    switch (inStatus)
    {
    case VideoStatus::WAITING_FOR_VIDEO:
        if (text)
        {
            text->text(Loc::T("Waiting for video", "IDS_WAITING_FOR_VIDEO"));
            text->gameObject()->SetActive(true);
        }
        break;
    case VideoStatus::PERMISSIONS_REQUIRED:
        if (text)
        {
            text->text(Loc::T("Permission Required", "IDS_PERMS_REQUIRED"));
            text->gameObject()->SetActive(true);
        }
        break;
    case VideoStatus::READY_TO_WATCH:
        if (text)
            text->gameObject()->SetActive(false);
        // Logged on every call with this status, from a reset as well as from a newly loaded
        // video.
        FirebaseAnalyticsClass::LogCustomEvent("ad_prompt", {"source", "0"});
        break;
    }
}

void ListItemPearlsClass::ActivateRewardVideoButton()
{
    // The button is switched at once and the flag is set as well, so that a later FadeIn doesn't
    // undo it.
    IsEnabled(true);
    _videoButtonShouldBeActive = true;
    UpdateVideoStatusText(VideoStatus::READY_TO_WATCH);
}

void ListItemPearlsClass::DeactivateRewardVideoButton()
{
    // A button that is already off is left alone, which spares a needless new fade.
    if (ButtonInteractable())
        IsEnabled(false);
    UpdateVideoStatusText(VideoStatus::WAITING_FOR_VIDEO);
    _videoButtonShouldBeActive = false;
}

void ListItemPearlsClass::RewardVideoFailedToLoadHandler()
{
    // Acts only on a visible row whose button is off, and only if the failure may come from a
    // permission that is still missing. In all other cases the row keeps its present state.
    if (!gameObject()->activeInHierarchy() || !AdsManager::DidVideoAdsFailPotentiallyCuzOfPermissions() ||
        ButtonInteractable() || PermissionGranted())
        return;
    _videoButtonShouldBeActive = true;
    IsEnabled(true);
    UpdateVideoStatusText(VideoStatus::PERMISSIONS_REQUIRED);
}

void ListItemPearlsClass::IsEnabled(bool inValue)
{
    // Only a visible row is faded, while the button below is switched either way. A row hidden at
    // this moment gets its matching opacity when FadeIn calls this again.
    if (gameObject()->activeInHierarchy())
    {
        Tween& fade = Tween::MakeOrReset(_enableTween, this, ENABLE_FADE_SECONDS, Common::Transitions::LINEAR, true);
        fade.fadeTo(inValue ? 1.0f : DISABLED_ALPHA);
        fade.Activate();
    }
    if (engine::Button* button = ButtonOf(_button))
        button->interactable(inValue);
}

void ListItemPearlsClass::FadeIn()
{
    if (!_isVideoItem)
    {
        ListItemBaseClass::FadeIn();
        return;
    }
    // The base class's fade is skipped for a video row, so the group is made interactable here;
    // whether the button itself works is then up to the recorded state.
    if (auto* group = GetComponent<engine::CanvasGroup>())
        group->interactable = true;
    IsEnabled(_videoButtonShouldBeActive);
}

void ListItemPearlsClass::OnRewardVideoListItemTriggered()
{
    AdsManager* ads = AdsManager::Obj();
    // Asked anew at the tap, because the button can be on for the permission's sake with no video
    // at hand.
    if (ads && ads->RewardVideoAvailable())
    {
        ads->TryShowRewardVideo();
        return;
    }
    // With the permission granted there is nothing to ask for, so the row goes back to waiting
    // until OnVideoLoaded switches it on.
    if (PermissionGranted())
    {
        DeactivateRewardVideoButton();
        return;
    }
    AlertManager::ShowAlertOk(
        Loc::T("Quillo gives away free pearls when you watch video ads. On some devices, those ads need to be stored "
               "temporarily on the external memory card. For that to work, please allow Quillo permission to 'access "
               "photos, media and files'.",
               "IDS_PERMS_ALLOW_WRITE_EX_STORE"),
        Loc::T("Permission Required", "IDS_PERMS_REQUIRED"), AlertClass::Type::ALERT_INFO,
        [this]() { RequestWriteExternalPermission(); }, nullptr, true);
}

void ListItemPearlsClass::RequestWriteExternalPermission()
{
    platform::Services::DeviceInfo().RequestPermission(AdsManager::WRITE_EXTERNAL_STORAGE);
    // Goes on only if the permission is held once the request call has returned.
    if (!PermissionGranted())
        return;
    // The row is set to waiting before the load is forced; in the reverse order, a video reported
    // during that call would be switched off again.
    DeactivateRewardVideoButton();
    if (AdsManager* ads = AdsManager::Obj())
        ads->ForceLoadRewardVideo();
}

void ListItemPearlsClass::RefreshItemPanel()
{
    if (_listControl)
        _listControl->CheckAllProducts();
}
