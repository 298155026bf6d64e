#pragma once
// The one object through which the game uses ads: it owns the mobile-ads wrapper and passes its
// notifications on as its own events. At most one per run, made by the ads start-up when consent allows.

#include "foundation/Event.h"
#include "services/GoogleMobileAdsManager.h"

#include <memory>

class AdsManager
{
public:
    static constexpr const char* WRITE_EXTERNAL_STORAGE = "android.permission.WRITE_EXTERNAL_STORAGE";

    AdsManager() = default;
    ~AdsManager();
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    // Only the first call does anything; inOnComplete runs when the ads service reports its start-up done.
    void Initialize(const std::string& inUserTag, const AdsParameters& inParameters,
                    std::function<void()> inOnComplete);
    static AdsManager* Obj() { return _obj; }
    // Forgets the run's facade (the end of a run in this process, or a test).
    static void Dispose();

    void FrameUpdate(bool inIsOnline);
    bool RewardVideoAvailable() const;
    void TryShowRewardVideo();
    void ForceLoadRewardVideo();
    static bool DidVideoAdsFailPotentiallyCuzOfPermissions() { return _videoAdsFailedPotentiallyCuzOfPermissions; }

    void LoadBannerAndInterstitial();
    void BannerLoadAd();
    void BannerShow();
    void BannerHide();
    void BannerDestroy();
    bool IsBannerAvailable() const;
    bool BannerFailedToLoad() const;
    bool ShowOrRequestInterstitial();
    void Mute(bool inValue);
    void ForChild(bool inValue);

    GoogleMobileAdsManager* Wrapper() const { return _googleMobileAdsManager.get(); }

    lib::utils::Event<AdsManager> OnVideoRewarded;
    lib::utils::Event<AdsManager> OnVideoLoaded;
    lib::utils::Event<AdsManager, AdRequestError> OnVideoFailedToLoad;
    lib::utils::Event<AdsManager> OnVideoOpening;
    lib::utils::Event<AdsManager> OnVideoClosed;
    lib::utils::Event<AdsManager> OnInterstitialAboutToOpen;
    lib::utils::Event<AdsManager> OnInterstitialClosed;
    lib::utils::Event<AdsManager> OnInterstitialLoaded;
    lib::utils::Event<AdsManager, platform::MobileAds::AdError> OnInterstitialFailedToLoad;
    lib::utils::Event<AdsManager> OnBannerLoaded;
    lib::utils::Event<AdsManager, platform::MobileAds::AdError> OnBannerFailedToLoaded;

private:
    static inline AdsManager* _obj = nullptr;
    static inline bool _videoAdsFailedPotentiallyCuzOfPermissions = false;
    std::unique_ptr<GoogleMobileAdsManager> _googleMobileAdsManager;
};
