/*
 * Drives banner, interstitial and rewarded-video ads through the platform's ads service.
 * Initialize must come first, since it picks the unit ids that the load calls pass on; FrameUpdate
 * must then run regularly to start rewarded-video loads and deliver stored events. Rewarded-video
 * events and the closing of an interstitial are kept as flags and raised from FrameUpdate, while
 * banner results and interstitial load results raise their notifications straight from the
 * service's callback. Callbacks hold a weak reference to _alive and do nothing once it has
 * expired.
 */
#include "services/GoogleMobileAdsManager.h"

#include "engine/Camera.h"
#include "engine/Time.h"
#include "platform/Services.h"
#include "shell/GameClass.h"

using platform::MobileAds;

namespace
{
// Gives null both for a missing key and for a value of another type, so callers treat the two
// alike. The pointer leads into the map and is good only while that entry stays there.
template <typename T>
const T* Find(const AdsParameters& inParameters, std::string_view inKey)
{
    const auto it = inParameters.find(inKey);
    return it == inParameters.end() ? nullptr : std::get_if<T>(&it->second);
}

// A setting overrides the built-in id; inDefault is handed to the settings lookup as its fallback.
std::string Configured(std::string_view inKey, std::string_view inDefault)
{
    return platform::Services::Settings().GetString(inKey, inDefault);
}

// The placeholder units of the other deployments and platform, in Deployment order.
constexpr const char* DEFAULT_REWARD_VIDEO_UNITS[2][3] = {
    {GoogleMobileAdsManager::DEFAULT_LIVE_ANDROID_REWARD_VIDEO_UNIT_ID, "pub-1846302957/2002", "pub-1846302957/2003"},
    {"pub-1846302957/3001", "pub-1846302957/3002", "pub-1846302957/3003"},
};
// Indexed by the Deployment value, like the columns above, so a change to that enum's order must
// be made in both tables.
constexpr const char* DEPLOYMENT_NAMES[3] = {"live", "test", "dev"};
}  // namespace

std::string GoogleMobileAdsManager::AppId()
{
    return Configured(APP_ID_KEY, DEFAULT_APP_ID);
}

std::string GoogleMobileAdsManager::BannerUnitId()
{
    return Configured(BANNER_UNIT_ID_KEY, DEFAULT_BANNER_UNIT_ID);
}

std::string GoogleMobileAdsManager::InterstitialUnitId()
{
    return Configured(INTERSTITIAL_UNIT_ID_KEY, DEFAULT_INTERSTITIAL_UNIT_ID);
}

// Platform and deployment pick both the settings key and the fallback. For iOS and Test the key is
// "ads.rewardVideoUnitId.ios.test" and the fallback is row 1, column 1: "pub-1846302957/3002".
std::string GoogleMobileAdsManager::RewardVideoUnitId(bool inAndroid, Deployment inDeployment)
{
    const auto deployment = static_cast<std::size_t>(inDeployment);
    const std::string key =
        std::string(REWARD_VIDEO_UNIT_ID_KEY) + (inAndroid ? ".android." : ".ios.") + DEPLOYMENT_NAMES[deployment];
    return Configured(key, DEFAULT_REWARD_VIDEO_UNITS[inAndroid ? 0 : 1][deployment]);
}

GoogleMobileAdsManager::GoogleMobileAdsManager(MobileAds& inAds) : _ads(inAds)
{
}

// The members go after this body, _alive among them, and from then on the weak references held by
// pending callbacks are expired.
GoogleMobileAdsManager::~GoogleMobileAdsManager()
{
    if (_bannerView)
        _bannerView->Destroy();
}

// Each value is set again from inParameters or its default, so a second call keeps nothing from
// the first one's parameters. A missing app id or rewarded unit is reported but does not stop the
// start-up.
void GoogleMobileAdsManager::Initialize(const std::string& inUserTag, const AdsParameters& inParameters,
                                        std::function<void()> inOnComplete)
{
    _adsExtraUserTag = inUserTag;
    _rewardedVideoInterval = 180.0f;
    if (const float* interval = Find<float>(inParameters, "rewardedVideoInterval"))
        _rewardedVideoInterval = *interval;
    if (const std::string* appId = Find<std::string>(inParameters, "AdMobAppId"))
        _adMobAppId = *appId;
    else
    {
        _adMobAppId = "unused";
        GameClass::HandleError("inParameters key: \"AdMobAppId\" not found. Defaulting to 'unused'.", true);
    }
    // An absent flag, or one that is not stored as a bool, counts as false.
    const auto flag = [&](std::string_view inKey)
    {
        const bool* value = Find<bool>(inParameters, inKey);
        return value && *value;
    };
    _appMuted = flag("AppMuted");
    _forChild = flag("ForChild");
    _tagForUnderAgeOfConsent = flag("TagForUnderAgeOfConsent");
    // Cleared first because the key is optional; otherwise a rating from an earlier call would
    // stay in force.
    _maxAdContentRating.reset();
    if (const std::string* rating = Find<std::string>(inParameters, "MaxAdContentRating"))
        _maxAdContentRating = *rating;
    _bannerUnitId = BannerUnitId();
    _interstitialUnitId = InterstitialUnitId();
    if (const std::string* unit = Find<std::string>(inParameters, "AdMobRewardVideoUnitIdAndroid"))
        _rewardVideoUnitId = *unit;
    else
    {
        _rewardVideoUnitId = RewardVideoUnitId(true, Deployment::Live);
        GameClass::HandleError("inParameters key: \"AdMobRewardVideoUnitIdAndroid\" not found. Defaulting to live "
                               "Android Ad unit ID.",
                               true);
    }
    // The child, consent and rating choices are handed over before the service is started and
    // before this class requests an ad.
    UpdateAdRequestConfiguration();
    // The completion is tied to the manager's lifetime: if the manager is destroyed before the
    // service answers, inOnComplete is not called.
    _ads.Initialize(
        [alive = std::weak_ptr<bool>(_alive), done = std::move(inOnComplete)]
        {
            if (!alive.expired() && done)
                done();
        });
    Mute(_appMuted);
}

// Raises the stored events in a fixed order: reward, loaded, failed, opening, closed, interstitial
// closed. A reward and a close that arrive between two calls are therefore reported reward first.
// The flags are not counters, so the same event arriving twice between calls is raised once.
void GoogleMobileAdsManager::FrameUpdate(bool inIsOnline)
{
    const auto raise = [](const std::function<void()>& inAction)
    {
        if (inAction)
            inAction();
    };
    if (_videoViewRewarded)
    {
        // Each flag is cleared before its notification runs, so an event set off by the handler
        // itself is kept for a later check instead of being wiped.
        _videoViewRewarded = false;
        raise(OnVideoRewarded);
    }
    if (_justLoadedRewardVideo)
    {
        _justLoadedRewardVideo = false;
        raise(OnVideoLoaded);
    }
    if (_justFailedToLoadRewardVideo)
    {
        _justFailedToLoadRewardVideo = false;
        if (OnVideoFailedToLoad)
            OnVideoFailedToLoad(_videoFailedError);
    }
    const float now = engine::Time::time();
    if (_justOpenedRewardVideo)
    {
        _justOpenedRewardVideo = false;
        // The wait counts from the opening, not from the close. With the default 180 s, a video
        // opened at 100 s allows the next automatic load after 280 s. The else branch also means
        // no load starts in the call that reports an opening.
        _nextRewardVideoLoadTime = now + _rewardedVideoInterval;
        raise(OnVideoOpening);
    }
    else if (inIsOnline && now > _nextRewardVideoLoadTime && _rewardVideoState == RewardVideoStatus::Idle)
        LoadRewardVideo();
    if (_justClosededRewardVideo)
    {
        _justClosededRewardVideo = false;
        raise(OnVideoClosed);
    }
    if (_justClosedInterstitial)
    {
        _justClosedInterstitial = false;
        raise(OnInterstitialClosed);
    }
}

// Does not check for a load already running or an ad already held; FrameUpdate and
// ForceLoadRewardVideo test for Idle before they call it.
void GoogleMobileAdsManager::LoadRewardVideo()
{
    _videoFailedError = AdRequestError::UNKNOWN;
    // Set before the request, so that an answer given during the LoadRewarded call is not
    // overwritten with Loading.
    _rewardVideoState = RewardVideoStatus::Loading;
    _ads.LoadRewarded(_rewardVideoUnitId, "",
                      [this, alive = std::weak_ptr<bool>(_alive)](auto inAd, auto inError)
                      {
                          if (!alive.expired())
                              HandleRewardVideoLoaded(std::move(inAd), std::move(inError));
                      });
}

// Skips the waiting time and the online check that FrameUpdate applies, but still does nothing
// while a video is loading or loaded.
void GoogleMobileAdsManager::ForceLoadRewardVideo()
{
    if (_rewardVideoState == RewardVideoStatus::Idle)
        LoadRewardVideo();
}

// A case-sensitive search for known phrases, tested in this order, so the first match wins when a
// message holds several. A message containing "No fill" gives NO_FILL; "no fill" matches nothing
// and gives UNKNOWN.
AdRequestError GoogleMobileAdsManager::ErrorKindOf(const std::string& inMessage)
{
    if (inMessage.find(ERROR_CODE_INTERNAL_ERROR) != std::string::npos)
        return AdRequestError::INTERNAL_ERROR;
    if (inMessage.find(ERROR_CODE_INVALID_REQUEST) != std::string::npos)
        return AdRequestError::INVALID_REQUEST;
    if (inMessage.find(ERROR_CODE_NETWORK_ERROR) != std::string::npos)
        return AdRequestError::NETWORK_ERROR;
    if (inMessage.find(ERROR_CODE_NO_FILL) != std::string::npos)
        return AdRequestError::NO_FILL;
    return AdRequestError::UNKNOWN;
}

void GoogleMobileAdsManager::HandleRewardVideoLoaded(std::shared_ptr<MobileAds::FullScreenAd> inAd,
                                                     std::optional<MobileAds::AdError> inError)
{
    // An answer with neither an ad nor an error is a failure too, of kind UNKNOWN. Going back to
    // Idle is what lets a later load start.
    if (inError || !inAd)
    {
        _rewardVideoState = RewardVideoStatus::Idle;
        _justFailedToLoadRewardVideo = true;
        // Added to the last allowed time, not to now: failures in a row back off by 30 s each.
        _nextRewardVideoLoadTime += REWARD_VIDEO_FAILED_INTERVAL;
        _videoFailedError = inError ? ErrorKindOf(inError->message) : AdRequestError::UNKNOWN;
        return;
    }
    _rewardVideo = std::move(inAd);
    _rewardVideoState = RewardVideoStatus::Loaded;
    _justLoadedRewardVideo = true;
    _rewardVideo->onOpened = [this, alive = std::weak_ptr<bool>(_alive)]
    {
        if (!alive.expired())
            _justOpenedRewardVideo = true;
    };
    // Only the close makes the state Idle again, so a loaded video that is never shown blocks
    // further automatic loads. The ad object is kept, which is why RewardVideoShow asks CanShow
    // and not just for a pointer.
    _rewardVideo->onClosed = [this, alive = std::weak_ptr<bool>(_alive)]
    {
        if (alive.expired())
            return;
        _rewardVideoState = RewardVideoStatus::Idle;
        _justClosededRewardVideo = true;
    };
}

// Without a showable ad this returns silently and no notification follows.
void GoogleMobileAdsManager::RewardVideoShow()
{
    if (!_rewardVideo || !_rewardVideo->CanShow())
        return;
    // The reward's contents are not used. Earning it only sets a flag, and OnVideoRewarded follows
    // in the next FrameUpdate.
    _rewardVideo->Show(
        [this, alive = std::weak_ptr<bool>(_alive)](const MobileAds::Reward&)
        {
            if (!alive.expired())
                _videoViewRewarded = true;
        });
}

void GoogleMobileAdsManager::LoadBannerAndInterstitial()
{
    RequestBanner(MobileAds::BannerPosition::Bottom);
    // The banner is hidden as soon as it is requested, so it can load unseen until BannerShow is
    // called.
    if (_bannerView)
        _bannerView->Hide();
    RequestInterstitial();
}

// One view is created on the first call and reused. Position, width and unit id are taken only
// then, so a later call with another position does not move the banner. A new ad is requested only
// if none is available.
void GoogleMobileAdsManager::RequestBanner(MobileAds::BannerPosition inPosition)
{
    if (!_bannerView)
    {
        const auto alive = std::weak_ptr<bool>(_alive);
        MobileAds::BannerEvents events;
        events.loaded = [this, alive]
        {
            if (alive.expired())
                return;
            _failedToLoadAd = false;
            _bannerAvailable = true;
            if (OnBannerLoaded)
                OnBannerLoaded();
        };
        // _bannerAvailable is left as it was. BannerLoadAd has already cleared it for a load it
        // started, so after such a failure the next RequestBanner tries again.
        events.failed = [this, alive](const MobileAds::AdError& inError)
        {
            if (alive.expired())
                return;
            _failedToLoadAd = true;
            if (OnBannerFailedToLoaded)
                OnBannerFailedToLoaded(inError);
        };
        _bannerView = _ads.CreateBanner(_bannerUnitId, engine::Screen::width(), inPosition, std::move(events));
    }
    if (!_bannerAvailable)
        BannerLoadAd();
}

// Both flags are cleared before the request, so while it is pending the banner counts neither as
// available nor as failed.
void GoogleMobileAdsManager::BannerLoadAd()
{
    _failedToLoadAd = false;
    _bannerAvailable = false;
    if (_bannerView)
        _bannerView->Load("");
}

void GoogleMobileAdsManager::BannerShow()
{
    if (_bannerView)
        _bannerView->Show();
}

void GoogleMobileAdsManager::BannerHide()
{
    if (_bannerView)
        _bannerView->Hide();
}

void GoogleMobileAdsManager::BannerDestroy()
{
    if (_bannerView)
        _bannerView->Destroy();
}

// Drops the interstitial held so far, so IsInterstitialAvailable is false until the new one
// arrives.
void GoogleMobileAdsManager::RequestInterstitial()
{
    if (_interstitial)
    {
        _interstitial->Destroy();
        _interstitial.reset();
    }
    _ads.LoadInterstitial(_interstitialUnitId, "",
                          [this, alive = std::weak_ptr<bool>(_alive)](auto inAd, auto inError)
                          {
                              if (!alive.expired())
                                  HandleInterstitialLoaded(std::move(inAd), std::move(inError));
                          });
}

void GoogleMobileAdsManager::HandleInterstitialLoaded(std::shared_ptr<MobileAds::FullScreenAd> inAd,
                                                      std::optional<MobileAds::AdError> inError)
{
    // OnInterstitialFailedToLoad gets a default AdError when the service gave no ad and no error.
    // No retry is scheduled here, unlike for rewarded videos; RequestInterstitial has to be called
    // again.
    if (inError || !inAd)
    {
        if (OnInterstitialFailedToLoad)
            OnInterstitialFailedToLoad(inError.value_or(MobileAds::AdError{}));
        return;
    }
    _interstitial = std::move(inAd);
    _interstitial->onOpened = [] {};
    _interstitial->onClosed = [this, alive = std::weak_ptr<bool>(_alive)]
    {
        if (alive.expired())
            return;
        // The notification waits for FrameUpdate, but the replacement ad is requested at once.
        _justClosedInterstitial = true;
        RequestInterstitial();
    };
    if (OnInterstitialLoaded)
        OnInterstitialLoaded();
}

bool GoogleMobileAdsManager::IsInterstitialAvailable() const
{
    return _interstitial && _interstitial->CanShow();
}

void GoogleMobileAdsManager::ShowInterstitial()
{
    if (!IsInterstitialAvailable())
        return;
    // Runs before the ad is shown. The handler must leave _interstitial in place, because it is
    // used right after; RequestInterstitial would clear it.
    if (OnInterstitialAboutToOpen)
        OnInterstitialAboutToOpen();
    _interstitial->Show();
}

void GoogleMobileAdsManager::Mute(bool inValue)
{
    _appMuted = inValue;
    _ads.SetAppMuted(inValue);
}

void GoogleMobileAdsManager::ForChild(bool inValue)
{
    _forChild = inValue;
    UpdateAdRequestConfiguration();
}

// A flag that is off is sent as Unspecified, not as a denial. The child flag outranks the consent
// flag: with both on, childDirected is True and underAgeOfConsent stays Unspecified.
MobileAds::RequestConfiguration GoogleMobileAdsManager::RequestConfiguration() const
{
    MobileAds::RequestConfiguration configuration;
    configuration.childDirected = _forChild ? MobileAds::Tag::True : MobileAds::Tag::Unspecified;
    configuration.maxAdContentRating = _maxAdContentRating;
    configuration.underAgeOfConsent =
        !_forChild && _tagForUnderAgeOfConsent ? MobileAds::Tag::True : MobileAds::Tag::Unspecified;
    return configuration;
}

// Sends the whole configuration built from the current flags, so it must be called after a flag
// changes, as ForChild does.
void GoogleMobileAdsManager::UpdateAdRequestConfiguration()
{
    _ads.SetRequestConfiguration(RequestConfiguration());
}
