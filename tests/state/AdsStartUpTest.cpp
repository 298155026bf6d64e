/*
 * Drives the ads step of the start-up against fake ads and consent services, checking what it
 * waits for, what progress it reports and when it gives up. Run starts the InitAdsManager routine
 * and then, frame by frame, delivers service answers, updates the ads facade and steps the engine
 * until the step counter goes from 6 to 7. A listener set up by the fixture gathers the reported
 * progress. The last two tests skip the routine and ask the game about its interstitial schedule
 * and child-safe setting. Services, step counter and facade are static, so the fixture puts them
 * back after each test.
 */
#include "StateFixture.h"
#include "engine/Time.h"
#include "foundation/EasyBehaviour.h"
#include "foundation/Settings.h"
#include "platform/Services.h"
#include "platform/sdk/FakeSdks.h"
#include "services/AdsManager.h"

namespace
{
using platform::Outcome;

class AdsStartUp : public StateTest
{
protected:
    AdsStartUp()
    {
        // The fakes are members with initialisers, so they already exist when the constructor body
        // hands them over.
        platform::Services::UseAds(ads);
        platform::Services::UseConsent(consent);
        // A new store for each test keeps a saved child-safe choice from reaching the next one.
        platform::Services::UseSettings(std::make_shared<platform::SettingsStore>());
        // The schedule test jumps up to 300 seconds in a single step, which a lower limit on the
        // frame time could cut short.
        engine::Time::maximumDeltaTime(10000.0f);
        phaseToken = GameClass::LoadingScreenEvent.Add(
            [this](void*, const LoadingScreenEventArgs& inArgs)
            {
                if (inArgs.phase == LoadingPhase::LOADING_ADS)
                    progress.push_back(inArgs.progress);
            });
    }
    ~AdsStartUp() override
    {
        // The listener captures this, so it has to go before the fixture does. The facade is
        // disposed of while the fake services are still in place.
        GameClass::LoadingScreenEvent.Remove(phaseToken);
        GameClass::DisposeAds();
        GameClass::SetCStepDirectly(0);
        platform::Services::Reset();
    }
    // Starts the ads step from step 6 and steps it until step 7 or the frames run out; inEachFrame runs
    // before each frame.
    bool Run(int inFrames, const std::function<void()>& inEachFrame = {})
    {
        // A second Run finds the counter at 7 from the first; without this line its loop would end
        // before the first frame.
        GameClass::SetCStepDirectly(6);
        host = engine::SceneObject::Create("AdsHost");
        host->AddComponent<EasyBehaviour>()->StartRoutine(game->InitAdsManager());
        for (int i = 0; i < inFrames && GameClass::CurrentCStep() != 7; ++i)
        {
            if (inEachFrame)
                inEachFrame();
            // Answers go out before the engine steps, so the routine can see them in the same
            // frame.
            platform::Services::PumpAnswers();
            // There is no facade until the routine has made one, and none at all when consent is
            // refused.
            if (AdsManager::Obj())
                AdsManager::Obj()->FrameUpdate(true);
            harness.Step();
        }
        return GameClass::CurrentCStep() == 7;
    }

    // Both fakes queue their answers in Services::Answers(), which PumpAnswers delivers during
    // Run.
    std::shared_ptr<platform::FakeMobileAds> ads =
        std::make_shared<platform::FakeMobileAds>(platform::Services::Answers());
    std::shared_ptr<platform::FakeConsentModule> consent =
        std::make_shared<platform::FakeConsentModule>(platform::Services::Answers());
    std::vector<float> progress;
    lib::utils::Event<void, LoadingScreenEventArgs>::Id phaseToken = 0;
    engine::SceneObject* host = nullptr;
};

TEST_F(AdsStartUp, EachWaitEndsOnItsAnswerAndTheStepsReportTheirProgress)
{
    ASSERT_TRUE(Run(30));
    // One value for each wait that ends: the service start-up, the first video, then the banner
    // together with the interstitial.
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 0.7f, 1.0f}));
    ASSERT_TRUE(AdsManager::Obj());
    EXPECT_TRUE(game->JustInitAdsManager());
    EXPECT_EQ(ads->script.Count("LoadRewarded"), 1);
    EXPECT_EQ(ads->script.Count("CreateBanner"), 1);
    EXPECT_EQ(ads->script.Count("LoadInterstitial"), 1);

    // A refresh runs the step again: the facade is kept and step 7 comes at once.
    progress.clear();
    AdsManager* first = AdsManager::Obj();
    ASSERT_TRUE(Run(1));
    EXPECT_EQ(progress, (std::vector<float>{1.0f}));
    EXPECT_EQ(AdsManager::Obj(), first);
    // True only after the run that created the facade, so it tells a first start from a refresh.
    EXPECT_FALSE(game->JustInitAdsManager());
}

TEST_F(AdsStartUp, RefusedOrSilentConsentMeansNoAdsAndStepSeven)
{
    for (const bool silent : {false, true})
    {
        GameClass::DisposeAds();
        progress.clear();
        // In the silent case ads would be allowed, so only the missing answer can hold them back.
        // The two causes are thus tested apart.
        consent->canRequestAds = silent;
        if (silent)
            consent->script.Once("UpdateConsentInfo", Outcome::None());
        // A silent module is given up on after its seconds.
        ASSERT_TRUE(Run(10, [this] { harness.AdvanceRealTime(2.0); })) << silent;
        // The ads waits are skipped, so their 0.5 and 0.7 are not reported; the step still
        // finishes with 1.0.
        EXPECT_EQ(progress, (std::vector<float>{1.0f}));
        EXPECT_FALSE(AdsManager::Obj());
        EXPECT_EQ(ads->script.Count("Initialize"), 0);
    }
}

TEST_F(AdsStartUp, EachAdsWaitEndsAfterItsSecondsWithoutAnAnswer)
{
    // The service start-up, the first video and the banner with the interstitial never answer.
    ads->script.Always("Initialize", Outcome::None());
    ads->script.Always("LoadRewarded", Outcome::None());
    ads->script.Always("BannerLoad", Outcome::None());
    ads->script.Always("LoadInterstitial", Outcome::None());
    int frames = 0;
    ASSERT_TRUE(Run(200,
                    [&]
                    {
                        // Each frame lets one second pass, so the count of frames reads as seconds
                        // waited. The 200 frames allowed leave ample room for the 60 expected.
                        ++frames;
                        harness.AdvanceRealTime(1.0);
                    }));
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 0.7f, 1.0f}));
    // 15 + 15 + 30 seconds, a frame of slack each.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 66);
}

TEST_F(AdsStartUp, APayingPlayerIsAskedForNoBannerOrInterstitial)
{
    // Set before Run, because the routine decides by it what to load. The progress values stay the
    // same even though nothing is requested for the last wait.
    game->GameData()->SetFlag(true, Settings::FLAG_PAYING_PLAYER);
    ASSERT_TRUE(Run(30));
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 0.7f, 1.0f}));
    EXPECT_EQ(ads->script.Count("CreateBanner"), 0);
    EXPECT_EQ(ads->script.Count("LoadInterstitial"), 0);
}

TEST_F(AdsStartUp, TheInterstitialScheduleHoldsToItsLastIntervalAndAnEmptyOneIsNone)
{
    // Moves game time to half a second past the given second, away from the boundary: at(121)
    // after at(120) steps 121 - 120.5 + 0.5 = 1 second, to 121.5.
    const auto at = [&](double inSeconds) { harness.Step(inSeconds - engine::Time::timeAsDouble() + 0.5); };
    JSONNode items = state_fixture::ItemData();
    items["InterstitialTimeIntervals"] = JSONNode::array();
    game->SetItemData(items);
    at(10);
    EXPECT_FALSE(game->TimeToShowInterstitial());
    // With an empty schedule this must do nothing, and must not spoil the schedule that arrives
    // later.
    game->TryIncrementInterstitialIntervalIndex();
    // The schedule is looked for again once it is there; the game root was made at 0.
    items["InterstitialTimeIntervals"] = JSONNode::array({120, 300});
    game->SetItemData(items);
    at(120);
    EXPECT_FALSE(game->TimeToShowInterstitial());
    at(121);
    EXPECT_TRUE(game->TimeToShowInterstitial());
    at(200);
    // The next interval counts from this call at 200.5, not from when the first one was due. With
    // 300 seconds it is still too early at 500.5 and time at 501.5.
    game->TryIncrementInterstitialIntervalIndex();
    at(500);
    EXPECT_FALSE(game->TimeToShowInterstitial());
    at(501);
    EXPECT_TRUE(game->TimeToShowInterstitial());
    // The index is already at the last entry and stays there, so 300 seconds count again from
    // 501.5.
    game->TryIncrementInterstitialIntervalIndex();
    at(801);
    EXPECT_FALSE(game->TimeToShowInterstitial()) << "the last interval repeats";
    at(802);
    EXPECT_TRUE(game->TimeToShowInterstitial());
}

TEST_F(AdsStartUp, TheStoredChildSafeSettingWinsOverTheItemData)
{
    JSONNode items = state_fixture::ItemData();
    items["ChildSafeAds"] = true;
    game->SetItemData(items);
    EXPECT_TRUE(game->ChildSafeAds());
    game->ChildSafeAds(false);
    EXPECT_FALSE(game->ChildSafeAds());
    // The default of -1 tells a stored 0 from a setting that was never written.
    EXPECT_EQ(platform::Services::Settings().GetInt(GameClass::CHILD_SAFE_ADS_KEY, -1), 0);
}

}  // namespace
