#pragma once
// The one owner of the mobile-ads service: it reads the ads start-up parameters, applies the request
// configuration, keeps one bottom banner, one interstitial and one rewarded video, and runs the rewarded
// video's load cycle. Service callbacks only set flags; FrameUpdate turns them into notifications on the
// main thread.

#include "platform/sdk/MobileAds.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

enum class AdRequestError
{
    UNKNOWN = 0,
    INTERNAL_ERROR = 1,
    INVALID_REQUEST = 2,
    NETWORK_ERROR = 3,
    NO_FILL = 4,
};

// The ads start-up parameters: text key to a bool, a float or a text.
using AdsParameters = std::map<std::string, std::variant<bool, float, std::string>, std::less<>>;

class GoogleMobileAdsManager
{
public:
    enum class RewardVideoStatus
    {
        Idle = 0,
        Loading = 1,
        Loaded = 2,
    };
    static constexpr float REWARD_VIDEO_FAILED_INTERVAL = 30.0f;
    static constexpr const char* ERROR_CODE_INTERNAL_ERROR = "Internal error";
    static constexpr const char* ERROR_CODE_INVALID_REQUEST = "Invalid request";
    static constexpr const char* ERROR_CODE_NETWORK_ERROR = "Network Error";
    static constexpr const char* ERROR_CODE_NO_FILL = "No fill";
    // The ids of the publisher's account are settings; a build without them uses these placeholders.
    static constexpr const char* APP_ID_KEY = "ads.appId";
    static constexpr const char* BANNER_UNIT_ID_KEY = "ads.bannerUnitId";
    static constexpr const char* INTERSTITIAL_UNIT_ID_KEY = "ads.interstitialUnitId";
    // Followed by ".android" or ".ios" and the deployment: ".live", ".test" or ".dev".
    static constexpr const char* REWARD_VIDEO_UNIT_ID_KEY = "ads.rewardVideoUnitId";
    static constexpr const char* DEFAULT_APP_ID = "pub-1846302957~0001";
    static constexpr const char* DEFAULT_BANNER_UNIT_ID = "pub-1846302957/1001";
    static constexpr const char* DEFAULT_INTERSTITIAL_UNIT_ID = "pub-1846302957/1002";
    static constexpr const char* DEFAULT_LIVE_ANDROID_REWARD_VIDEO_UNIT_ID = "pub-1846302957/2001";

    enum class Deployment
    {
        Live,
        Test,
        Dev,
    };
    static std::string AppId();
    static std::string BannerUnitId();
    static std::string InterstitialUnitId();
    // The rewarded-video unit of one platform's build for one server deployment.
    static std::string RewardVideoUnitId(bool inAndroid, Deployment inDeployment);

    explicit GoogleMobileAdsManager(platform::MobileAds& inAds);
    ~GoogleMobileAdsManager();
    GoogleMobileAdsManager(const GoogleMobileAdsManager&) = delete;
    GoogleMobileAdsManager& operator=(const GoogleMobileAdsManager&) = delete;

    void Initialize(const std::string& inUserTag, const AdsParameters& inParameters,
                    std::function<void()> inOnComplete);
    void FrameUpdate(bool inIsOnline);

    void LoadRewardVideo();
    void ForceLoadRewardVideo();
    bool RewardVideoAvailable() const { return _rewardVideoState == RewardVideoStatus::Loaded; }
    RewardVideoStatus RewardVideoState() const { return _rewardVideoState; }
    const std::shared_ptr<platform::MobileAds::FullScreenAd>& RewardVideo() const { return _rewardVideo; }
    void RewardVideoShow();
    float NextRewardVideoLoadTime() const { return _nextRewardVideoLoadTime; }

    void LoadBannerAndInterstitial();
    void RequestBanner(platform::MobileAds::BannerPosition inPosition);
    void BannerLoadAd();
    void BannerShow();
    void BannerHide();
    void BannerDestroy();
    bool IsBannerAvailable() const { return _bannerAvailable; }
    bool BannerFailedToLoad() const { return _failedToLoadAd; }

    void RequestInterstitial();
    bool IsInterstitialAvailable() const;
    void ShowInterstitial();

    void Mute(bool inValue);
    void ForChild(bool inValue);
    bool AppMuted() const { return _appMuted; }
    const std::string& AdMobAppId() const { return _adMobAppId; }
    const std::string& RewardVideoUnitId() const { return _rewardVideoUnitId; }
    const std::string& BannerUnitIdInUse() const { return _bannerUnitId; }
    const std::string& InterstitialUnitIdInUse() const { return _interstitialUnitId; }

    // The error kind named in a load error's message.
    static AdRequestError ErrorKindOf(const std::string& inMessage);
    // The request configuration the flags give.
    platform::MobileAds::RequestConfiguration RequestConfiguration() const;

    // Notifications, one each; an unset one is skipped.
    std::function<void()> OnVideoRewarded;
    std::function<void()> OnVideoLoaded;
    std::function<void(AdRequestError)> OnVideoFailedToLoad;
    std::function<void()> OnVideoOpening;
    std::function<void()> OnVideoClosed;
    std::function<void()> OnInterstitialAboutToOpen;
    std::function<void()> OnInterstitialClosed;
    std::function<void()> OnInterstitialLoaded;
    std::function<void(const platform::MobileAds::AdError&)> OnInterstitialFailedToLoad;
    std::function<void()> OnBannerLoaded;
    std::function<void(const platform::MobileAds::AdError&)> OnBannerFailedToLoaded;

private:
    void UpdateAdRequestConfiguration();
    void HandleRewardVideoLoaded(std::shared_ptr<platform::MobileAds::FullScreenAd> inAd,
                                 std::optional<platform::MobileAds::AdError> inError);
    void HandleInterstitialLoaded(std::shared_ptr<platform::MobileAds::FullScreenAd> inAd,
                                  std::optional<platform::MobileAds::AdError> inError);

    platform::MobileAds& _ads;
    // Answers that arrive after the wrapper is gone are dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    float _rewardedVideoInterval = 180.0f;
    std::string _adMobAppId;
    bool _appMuted = false;
    bool _forChild = false;
    bool _tagForUnderAgeOfConsent = false;
    std::optional<std::string> _maxAdContentRating;
    std::string _bannerUnitId;
    std::string _interstitialUnitId;
    std::string _rewardVideoUnitId;
    std::string _adsExtraUserTag;
    std::shared_ptr<platform::MobileAds::BannerView> _bannerView;
    std::shared_ptr<platform::MobileAds::FullScreenAd> _interstitial;
    std::shared_ptr<platform::MobileAds::FullScreenAd> _rewardVideo;
    bool _bannerAvailable = false;
    bool _failedToLoadAd = false;
    RewardVideoStatus _rewardVideoState = RewardVideoStatus::Idle;
    float _nextRewardVideoLoadTime = 0.0f;
    AdRequestError _videoFailedError = AdRequestError::UNKNOWN;
    bool _videoViewRewarded = false;
    bool _justLoadedRewardVideo = false;
    bool _justFailedToLoadRewardVideo = false;
    bool _justOpenedRewardVideo = false;
    bool _justClosededRewardVideo = false;
    bool _justClosedInterstitial = false;
};
