/*
 * Drives AdsManager and its GoogleMobileAdsManager wrapper against fake ads, device and settings
 * services. A request is recorded in the fake's script, its answer waits until PumpAnswers, and
 * FrameUpdate then turns it into events and decides whether to load again. Load intervals run on
 * game time, which moves only when the harness steps, so the tests can place a load just before or
 * after its allowed moment.
 */
#include "engine/Harness.h"
#include "engine/Time.h"
#include "platform/Services.h"
#include "platform/sdk/FakeSdks.h"
#include "services/AdsManager.h"

#include <gtest/gtest.h>

namespace
{
using platform::MobileAds;
using platform::Outcome;
using Status = GoogleMobileAdsManager::RewardVideoStatus;

class AdsWrapper : public ::testing::Test
{
protected:
    AdsWrapper()
    {
        platform::Services::UseAds(fake);
        platform::Services::UseDevice(device);
        platform::Services::UseSettings(settings);
        // Some tests jump ahead by up to 1000 s in one step. The limit on a frame's length is
        // raised so that such a jump counts in full.
        engine::Time::maximumDeltaTime(10000.0f);
        ads.Initialize("uid|freePearls",
                       {{"AdMobAppId", std::string("app")}, {"AdMobRewardVideoUnitIdAndroid", std::string("video")}},
                       {});
    }
    ~AdsWrapper() override
    {
        // The manager is disposed of while the fake services are still in place; they are reset
        // afterwards.
        AdsManager::Dispose();
        platform::Services::Reset();
    }
    GoogleMobileAdsManager& Wrapper() { return *ads.Wrapper(); }
    // One frame: answers, then the facade, then the engine's step to the next game time.
    void Frame(bool inOnline = true, double inSeconds = 0.02)
    {
        platform::Services::PumpAnswers();
        ads.FrameUpdate(inOnline);
        h.Step(inSeconds);
    }
    // Counts the requests made, including those that fail.
    int Loads() const { return fake->script.Count("LoadRewarded"); }

    engine::Harness h;
    std::shared_ptr<platform::FakeMobileAds> fake =
        std::make_shared<platform::FakeMobileAds>(platform::Services::Answers());
    std::shared_ptr<platform::FakeDevice> device = std::make_shared<platform::FakeDevice>();
    std::shared_ptr<platform::SettingsStore> settings = std::make_shared<platform::SettingsStore>();
    AdsManager ads;
};

TEST_F(AdsWrapper, AVideoLoadsOnTheFirstOnlineFrameAndTheNextOneAnIntervalAfterItWasShown)
{
    Frame(false);
    Frame(false);
    EXPECT_EQ(Loads(), 0) << "no load while offline";
    Frame();
    EXPECT_EQ(Loads(), 1);
    int loaded = 0;
    ads.OnVideoLoaded.Add([&](AdsManager*) { ++loaded; });
    // Two more frames deliver the answer, and the loaded event must still be raised only once.
    Frame();
    Frame();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(ads.RewardVideoAvailable());

    // Shown at game time 1000: with the default interval the next load waits until after 1180.
    h.Step(1000.0 - engine::Time::timeAsDouble());
    ads.TryShowRewardVideo();
    // Frames of zero length deliver the opening, reward and close without moving the clock, so the
    // next load time is exactly 1000 + 180.
    for (int i = 0; i < 4; ++i)
        Frame(true, 0.0);
    EXPECT_FLOAT_EQ(Wrapper().NextRewardVideoLoadTime(), 1180.0f);
    EXPECT_EQ(Wrapper().RewardVideoState(), Status::Idle);
    EXPECT_EQ(Loads(), 1);
    // The load check runs before the frame's own step, so it sees 1179.9, just short of 1180. The
    // frame adds 0.02 and the next step 0.2, so the following check sees about 1180.12 and loads.
    h.Step(179.9);
    Frame();
    EXPECT_EQ(Loads(), 1) << "the interval has not passed";
    h.Step(0.2);
    Frame();
    EXPECT_EQ(Loads(), 2);
}

TEST_F(AdsWrapper, FailedLoadsBackOffThirtySecondsEachFromTheLastAllowedTime)
{
    fake->script.Always("LoadRewarded", Outcome::Failure("Network Error"));
    std::vector<AdRequestError> errors;
    ads.OnVideoFailedToLoad.Add([&](AdsManager*, const AdRequestError& inError) { errors.push_back(inError); });
    Frame(false);
    // Each wait is counted from the previous allowed time and not from the failure. The second
    // load starts at about 30.5, yet the next allowed time is 30 + 30 = 60.
    for (const float expected : {30.0f, 60.0f, 90.0f})
    {
        const int before = Loads();
        // The first frame sends the request; the second delivers the failure and moves the allowed
        // time.
        Frame();
        Frame();
        ASSERT_EQ(Loads(), before + 1);
        EXPECT_FLOAT_EQ(Wrapper().NextRewardVideoLoadTime(), expected);
        // Just past the new allowed time: the next online frame loads again.
        h.Step(expected + 0.5 - engine::Time::timeAsDouble());
    }
    EXPECT_EQ(errors, std::vector<AdRequestError>(3, AdRequestError::NETWORK_ERROR));
    EXPECT_FALSE(AdsManager::DidVideoAdsFailPotentiallyCuzOfPermissions()) << "network errors are not the permission";
}

TEST_F(AdsWrapper, TheRewardIsRaisedBeforeTheCloseInOneFrame)
{
    Frame(false);
    Frame();
    Frame();
    ASSERT_TRUE(ads.RewardVideoAvailable());
    std::vector<std::string> events;
    ads.OnVideoOpening.Add([&](AdsManager*) { events.push_back("opening"); });
    ads.OnVideoRewarded.Add([&](AdsManager*) { events.push_back("rewarded"); });
    ads.OnVideoClosed.Add([&](AdsManager*) { events.push_back("closed"); });
    ads.TryShowRewardVideo();
    // Pumping without a frame update lets the answers pile up. The single update below must then
    // raise them in the order opening, rewarded, closed.
    platform::Services::PumpAnswers();
    platform::Services::PumpAnswers();
    // Reward and close both arrive before the frame turns them into events.
    platform::Services::PumpAnswers();
    ads.FrameUpdate(true);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "rewarded", "closed"}));
}

TEST_F(AdsWrapper, AFailureOtherThanNetworkOrFillWithoutTheStoragePermissionIsSuspected)
{
    struct Case
    {
        const char* message;
        bool granted;
        bool suspected;
    };
    // Without the permission, an internal error and an unknown text raise the suspicion, but a
    // lack of ads to fill the request does not. With the permission granted even the internal
    // error is not suspect.
    for (const Case& c : {Case{"Internal error", false, true}, Case{"Internal error", true, false},
                          Case{"No fill", false, false}, Case{"odd", false, true}})
    {
        // The device is shared by all the cases, so a permission granted in one must not reach the
        // next.
        device->grantedPermissions.clear();
        if (c.granted)
            device->grantedPermissions.insert(AdsManager::WRITE_EXTERNAL_STORAGE);
        // The failure is scripted for one load only, which lets the second forced load below
        // succeed.
        fake->script.Once("LoadRewarded", Outcome::Failure(c.message));
        ads.ForceLoadRewardVideo();
        Frame();
        Frame();
        EXPECT_EQ(AdsManager::DidVideoAdsFailPotentiallyCuzOfPermissions(), c.suspected) << c.message;
        // A loaded video clears the suspicion.
        ads.ForceLoadRewardVideo();
        Frame();
        Frame();
        EXPECT_FALSE(AdsManager::DidVideoAdsFailPotentiallyCuzOfPermissions());
        // Shown and closed, so the next case starts from no video.
        ads.TryShowRewardVideo();
        for (int i = 0; i < 4; ++i)
            Frame();
    }
}

TEST(AdsErrors, TheKindIsTheFirstPhraseFoundInOrder)
{
    // A phrase may stand anywhere in the message, but its letter case must match, so "no fill" is
    // unknown. A text with two phrases takes the kind that is tested first: "No fill; Network
    // Error" is a network error.
    const std::pair<const char*, AdRequestError> cases[] = {
        {"Internal error", AdRequestError::INTERNAL_ERROR},
        {"x Invalid request", AdRequestError::INVALID_REQUEST},
        {"No fill; Network Error", AdRequestError::NETWORK_ERROR},
        {"No fill", AdRequestError::NO_FILL},
        {"no fill", AdRequestError::UNKNOWN},
        {"", AdRequestError::UNKNOWN},
    };
    for (const auto& [message, kind] : cases)
        EXPECT_EQ(GoogleMobileAdsManager::ErrorKindOf(message), kind) << message;
}

TEST_F(AdsWrapper, TheRequestConfigurationFollowsTheChildAndUnderAgeFlags)
{
    using Tag = MobileAds::Tag;
    struct Case
    {
        bool forChild, underAge;
        Tag child, under;
    };
    // The child flag takes precedence: when both are set, only the child tag becomes True and the
    // under-age tag stays Unspecified.
    for (const Case& c :
         {Case{false, false, Tag::Unspecified, Tag::Unspecified}, Case{false, true, Tag::Unspecified, Tag::True},
          Case{true, true, Tag::True, Tag::Unspecified}})
    {
        GoogleMobileAdsManager wrapper(*fake);
        wrapper.Initialize("",
                           {{"ForChild", c.forChild},
                            {"TagForUnderAgeOfConsent", c.underAge},
                            {"MaxAdContentRating", std::string("PG")},
                            {"AppMuted", true}},
                           {});
        ASSERT_TRUE(fake->configuration);
        EXPECT_EQ(fake->configuration->childDirected, c.child);
        EXPECT_EQ(fake->configuration->underAgeOfConsent, c.under);
        EXPECT_EQ(fake->configuration->maxAdContentRating, "PG");
        EXPECT_TRUE(fake->muted);
        // Neither id is among the parameters, so the application id reads "unused" and the video
        // unit falls back to the built-in live one.
        EXPECT_EQ(wrapper.AdMobAppId(), "unused");
        EXPECT_EQ(wrapper.RewardVideoUnitId(), GoogleMobileAdsManager::DEFAULT_LIVE_ANDROID_REWARD_VIDEO_UNIT_ID);
    }
    ads.ForChild(true);
    EXPECT_EQ(fake->configuration->childDirected, Tag::True);
}

TEST_F(AdsWrapper, AnInterstitialIsRequestedWhenNoneIsHeldAndShownOnceLoaded)
{
    int aboutToOpen = 0, closed = 0;
    ads.OnInterstitialAboutToOpen.Add([&](AdsManager*) { ++aboutToOpen; });
    ads.OnInterstitialClosed.Add([&](AdsManager*) { ++closed; });
    // False means that nothing was shown; the call has started a load instead.
    EXPECT_FALSE(ads.ShowOrRequestInterstitial());
    EXPECT_EQ(fake->script.Count("LoadInterstitial"), 1);
    // The offline flag stops reward videos from loading, but the answer to the interstitial
    // request still comes through.
    Frame(false);
    EXPECT_TRUE(ads.ShowOrRequestInterstitial());
    EXPECT_EQ(aboutToOpen, 1);
    for (int i = 0; i < 4; ++i)
        Frame(false);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(fake->script.Count("LoadInterstitial"), 2) << "the next one is asked for on the close";
}

TEST_F(AdsWrapper, TheUnitIdsComeFromTheSettingsWhenSet)
{
    using Deployment = GoogleMobileAdsManager::Deployment;
    // No setting exists yet, so the built-in id is returned. The first argument selects Android
    // when true and iOS when false.
    EXPECT_EQ(GoogleMobileAdsManager::RewardVideoUnitId(false, Deployment::Test), "pub-1846302957/3002");
    settings->SetString("ads.appId", "acct~7");
    settings->SetString("ads.bannerUnitId", "acct/banner");
    settings->SetString("ads.interstitialUnitId", "acct/interstitial");
    settings->SetString("ads.rewardVideoUnitId.android.live", "acct/video");
    settings->SetString("ads.rewardVideoUnitId.ios.test", "acct/ios-test");
    EXPECT_EQ(GoogleMobileAdsManager::AppId(), "acct~7");
    // Each platform and deployment has its own key. The iOS test id changes here, while the
    // Android test id below keeps its built-in value.
    EXPECT_EQ(GoogleMobileAdsManager::RewardVideoUnitId(false, Deployment::Test), "acct/ios-test");
    EXPECT_EQ(GoogleMobileAdsManager::RewardVideoUnitId(true, Deployment::Test), "pub-1846302957/2002")
        << "only the set key changes";

    GoogleMobileAdsManager wrapper(*fake);
    // With no parameters at all, the wrapper takes the Android live key from the settings.
    wrapper.Initialize("", {}, {});
    EXPECT_EQ(wrapper.RewardVideoUnitId(), "acct/video") << "a missing parameter falls back to the live setting";
    // Earlier calls are dropped so that the search below finds only what this wrapper asks for.
    fake->script.ClearCalls();
    wrapper.LoadBannerAndInterstitial();
    wrapper.LoadRewardVideo();
    const std::vector<std::string>& calls = fake->script.Calls();
    for (const char* call :
         {"CreateBanner acct/banner", "LoadInterstitial acct/interstitial", "LoadRewarded acct/video"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
}

}  // namespace
