#include "engine/Harness.h"
#include "platform/Services.h"
#include "platform/sdk/DesktopSdks.h"
#include "scenes/AdScenes.h"
#include "services/DesktopAdPlaceholders.h"

#include <gtest/gtest.h>

namespace
{
using platform::MobileAds;

class AdPlaceholders : public ::testing::Test
{
protected:
    AdPlaceholders()
    {
        platform::Services::UseAds(ads);
        ads->SetDrawnByWindow(true);
        scenes::BuildAdPlaceholders();
        placeholders = engine::SceneObject::Find("AdPlaceholders")->GetComponent<DesktopAdPlaceholders>();
    }
    ~AdPlaceholders() override { platform::Services::Reset(); }
    // Answers are pumped before the step, so the component sees the new ad state in the same
    // frame.
    void Frame(double inSeconds = 0.1)
    {
        platform::Services::PumpAnswers();
        h.Step(inSeconds);
    }

    engine::Harness h;
    std::shared_ptr<platform::DesktopMobileAds> ads =
        std::make_shared<platform::DesktopMobileAds>(platform::Services::Answers());
    DesktopAdPlaceholders* placeholders = nullptr;
};

TEST_F(AdPlaceholders, TheVideoPageShowsUntilItsSecondsOrATapAndRewardsBeforeItCloses)
{
    for (const bool tapped : {false, true})
    {
        std::shared_ptr<MobileAds::FullScreenAd> video;
        ads->LoadRewarded("unit", "", [&](auto inAd, auto) { video = inAd; });
        // A load is answered only after this many pumps; until then video stays empty.
        for (int i = 0; i < platform::DesktopMobileAds::kFillPumps; ++i)
            Frame();
        ASSERT_TRUE(video);
        std::vector<std::string> events;
        video->onClosed = [&] { events.push_back("closed"); };
        video->Show([&](const MobileAds::Reward&) { events.push_back("reward"); });
        Frame();
        EXPECT_TRUE(placeholders->_fullScreen->activeSelf());
        // A window's ad stays up well past the headless few frames.
        for (int i = 0; i < 10; ++i)
            Frame();
        EXPECT_TRUE(placeholders->_fullScreen->activeSelf());
        EXPECT_TRUE(events.empty());
        if (tapped)
            placeholders->FullScreenTapped();
        else
            for (int i = 0; i < 25; ++i)
                Frame();
        // The reward, the close and the hiding of the page need a few frames to come through on
        // both paths.
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_FALSE(placeholders->_fullScreen->activeSelf());
        EXPECT_EQ(events, (std::vector<std::string>{"reward", "closed"})) << (tapped ? "tapped" : "timed");
    }
}

TEST_F(AdPlaceholders, TheBannerStripFollowsTheBannerView)
{
    bool loaded = false;
    auto banner =
        ads->CreateBanner("unit", 720, MobileAds::BannerPosition::Bottom, {[&] { loaded = true; }, {}, {}, {}});
    banner->Load();
    for (int i = 0; i < platform::DesktopMobileAds::kFillPumps; ++i)
        Frame();
    EXPECT_TRUE(loaded);
    // Loading alone does not show the strip; it appears after Show and a frame.
    EXPECT_FALSE(placeholders->_banner->activeSelf());
    banner->Show();
    Frame();
    EXPECT_TRUE(placeholders->_banner->activeSelf());
    banner->Hide();
    Frame();
    EXPECT_FALSE(placeholders->_banner->activeSelf());
}

}  // namespace
