#include "PondControllerFixture.h"
#include "platform/sdk/FakeSdks.h"
#include "popups/infopanels/InfoPanelIncentivisedAdsClass.h"
#include "services/AdsManager.h"
#include "support/FakeAnalytics.h"

namespace
{
using pond_controller::KoiJson;

class PondAdsTest : public PondControllerTest
{
protected:
    PondAdsTest()
    {
        platform::Services::UseAds(fakeAds);
        facade.Initialize("uid|freePearls", {}, {});
    }
    ~PondAdsTest() override { AdsManager::Dispose(); }

    // The ads frame beside the game root's.
    void AdsFrames(int inCount)
    {
        for (int i = 0; i < inCount; ++i)
        {
            platform::Services::PumpAnswers();
            facade.FrameUpdate(true);
            Frame();
        }
    }
    int Prompts() const
    {
        int count = 0;
        for (const auto& event : test_support::FakeAnalyticsInPlace().events)
            if (event.name == "ad_prompt")
                ++count;
        return count;
    }
    InfoPanelIncentivisedAdsClass* Panel()
    {
        return pondScreen.InfoPanelController()->GetFirstInfoPanelOfType<InfoPanelIncentivisedAdsClass>();
    }

    std::shared_ptr<platform::FakeMobileAds> fakeAds =
        std::make_shared<platform::FakeMobileAds>(platform::Services::Answers());
    AdsManager facade;
};

TEST_F(PondAdsTest, ALoadedVideoIsOfferedOnceAlsoAfterARefreshAndItsTapPlaysIt)
{
    StartWith({KoiJson(1), KoiJson(2)});
    // The game starts again, as after a refresh: still one handler.
    pond->StartGame();
    AdsFrames(3);
    EXPECT_EQ(Prompts(), 1);
    auto* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->SecondsToStartMinimiseAfterFadeIn(), 3.0f);

    // A video opened from elsewhere takes the panel away.
    facade.TryShowRewardVideo();
    // A panel still fading in goes once its fade has run.
    AdsFrames(300);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(fakeAds->script.Count("Show"), 1);

    // The next loaded video is offered again, and a tap on its panel plays it.
    facade.ForceLoadRewardVideo();
    AdsFrames(3);
    EXPECT_EQ(Prompts(), 2);
    ASSERT_NE(Panel(), nullptr);
    Panel()->TriggerInfoPanel();
    EXPECT_EQ(fakeAds->script.Count("Show"), 2);
}

TEST_F(PondAdsTest, ABrandNewPlayerOrOneWhoSaidNoIsNotOffered)
{
    for (const bool newPlayer : {true, false})
    {
        test_support::FakeAnalyticsInPlace().events.clear();
        PondClass::AllowRewardVideoInfoPanel = true;
        if (newPlayer)
            StartWith({KoiJson(1, 0)});
        else
        {
            game->GameData()->WantToWatchAnotherVideoAd(false);
            pond->StartGame();
        }
        facade.ForceLoadRewardVideo();
        AdsFrames(3);
        EXPECT_EQ(Prompts(), 0) << newPlayer;
        EXPECT_EQ(Panel(), nullptr);
    }
}

}  // namespace
