/*
 * Passes ad requests to the wrapper it owns and raises the wrapper's callbacks as events of its
 * own. Initialize creates the wrapper and registers the object in the static _obj. Until then the
 * forwarding calls do nothing and the queries answer false.
 */
#include "services/AdsManager.h"

#include "platform/Services.h"

// Clears the registration only when it is its own, so destroying an instance that was never
// registered leaves the current one reachable.
AdsManager::~AdsManager()
{
    if (_obj == this)
        _obj = nullptr;
}

// Deletes nothing: the object and its wrapper live on with their owner. Clearing _obj lets a later
// Initialize take effect.
void AdsManager::Dispose()
{
    _obj = nullptr;
    _videoAdsFailedPotentiallyCuzOfPermissions = false;
}

void AdsManager::Initialize(const std::string& inUserTag, const AdsParameters& inParameters,
                            std::function<void()> inOnComplete)
{
    // The guard is static, so it also stops a second instance, which then has no wrapper and never
    // runs its inOnComplete.
    if (_obj)
        return;
    _obj = this;
    _googleMobileAdsManager = std::make_unique<GoogleMobileAdsManager>(platform::Services::Ads());
    auto& w = *_googleMobileAdsManager;
    // All callbacks are set before the wrapper is initialised, so that none raised during start-up
    // is lost.
    w.OnVideoLoaded = [this]
    {
        // Updated before the event, so listeners that ask for the flag see the new value.
        _videoAdsFailedPotentiallyCuzOfPermissions = false;
        OnVideoLoaded.Invoke(this);
    };
    w.OnVideoFailedToLoad = [this](AdRequestError inError)
    {
        // A network error or an empty ad stock says nothing about permissions, so neither sets the
        // flag. Any other error without the storage permission does, and it then stays set until a
        // video loads or Dispose runs.
        if (inError != AdRequestError::NETWORK_ERROR && inError != AdRequestError::NO_FILL &&
            !platform::Services::DeviceInfo().HasPermission(WRITE_EXTERNAL_STORAGE))
            _videoAdsFailedPotentiallyCuzOfPermissions = true;
        OnVideoFailedToLoad.Invoke(this, inError);
    };
    w.OnVideoRewarded = [this] { OnVideoRewarded.Invoke(this); };
    w.OnVideoClosed = [this] { OnVideoClosed.Invoke(this); };
    w.OnInterstitialClosed = [this] { OnInterstitialClosed.Invoke(this); };
    w.OnInterstitialAboutToOpen = [this] { OnInterstitialAboutToOpen.Invoke(this); };
    w.OnInterstitialLoaded = [this] { OnInterstitialLoaded.Invoke(this); };
    w.OnInterstitialFailedToLoad = [this](const platform::MobileAds::AdError& inError)
    { OnInterstitialFailedToLoad.Invoke(this, inError); };
    w.OnBannerLoaded = [this] { OnBannerLoaded.Invoke(this); };
    w.OnBannerFailedToLoaded = [this](const platform::MobileAds::AdError& inError)
    { OnBannerFailedToLoaded.Invoke(this, inError); };
    w.Initialize(inUserTag, inParameters, std::move(inOnComplete));
}

void AdsManager::FrameUpdate(bool inIsOnline)
{
    if (_googleMobileAdsManager)
        _googleMobileAdsManager->FrameUpdate(inIsOnline);
}

bool AdsManager::RewardVideoAvailable() const
{
    return _googleMobileAdsManager && _googleMobileAdsManager->RewardVideoAvailable();
}

void AdsManager::TryShowRewardVideo()
{
    if (!RewardVideoAvailable())
        return;
    // Raised before the video is shown, and only when one is available, so a listener can count on
    // a show call following.
    OnVideoOpening.Invoke(this);
    _googleMobileAdsManager->RewardVideoShow();
}

void AdsManager::ForceLoadRewardVideo()
{
    if (_googleMobileAdsManager)
        _googleMobileAdsManager->ForceLoadRewardVideo();
}

void AdsManager::LoadBannerAndInterstitial()
{
    if (_googleMobileAdsManager)
        _googleMobileAdsManager->LoadBannerAndInterstitial();
}

void AdsManager::BannerLoadAd()
{
    if (_googleMobileAdsManager)
        _googleMobileAdsManager->BannerLoadAd();
}

void AdsManager::BannerShow()
{
    if (_googleMobileAdsManager)
        _googleMobileAdsManager->BannerShow();
}

void AdsManager::BannerHide()
{
    if (_googleMobileAdsManager)
        _googleMobileAdsManager->BannerHide();
}

void AdsManager::BannerDestroy()
{
    if (_googleMobileAdsManager)
        _googleMobileAdsManager->BannerDestroy();
}

bool AdsManager::IsBannerAvailable() const
{
    return _googleMobileAdsManager && _googleMobileAdsManager->IsBannerAvailable();
}

// Also false before Initialize, so false alone does not mean that a banner has loaded.
bool AdsManager::BannerFailedToLoad() const
{
    return _googleMobileAdsManager && _googleMobileAdsManager->BannerFailedToLoad();
}

// True means that an interstitial was told to show. Otherwise one is requested and the result is
// false; it is not shown by itself when loaded here, so the caller has to ask again.
bool AdsManager::ShowOrRequestInterstitial()
{
    if (!_googleMobileAdsManager)
        return false;
    if (_googleMobileAdsManager->IsInterstitialAvailable())
    {
        _googleMobileAdsManager->ShowInterstitial();
        return true;
    }
    _googleMobileAdsManager->RequestInterstitial();
    return false;
}

// A value given before Initialize is dropped, not remembered; the same holds for ForChild.
void AdsManager::Mute(bool inValue)
{
    if (_googleMobileAdsManager)
        _googleMobileAdsManager->Mute(inValue);
}

void AdsManager::ForChild(bool inValue)
{
    if (_googleMobileAdsManager)
        _googleMobileAdsManager->ForChild(inValue);
}
