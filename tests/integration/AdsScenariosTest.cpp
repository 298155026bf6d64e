// Ads in a real start-up against the stand-in server with the desktop ads stand-in: a watched video's
// pearl reaches the server through its claim, and the crafting popup shows the banner and, when one is
// due, an interstitial.
#include "StartUpFixture.h"
#include "engine/ui/UI.h"
#include "foundation/Settings.h"
#include "platform/sdk/DesktopSdks.h"
#include "platform/sdk/FakeSdks.h"
#include "popups/GemCraftingButtonControllerClass.h"
#include "popups/PopupLevelUnlockClass.h"
#include "popups/PopupVideoAdWatchedClass.h"
#include "popups/infopanels/InfoPanelIncentivisedAdsClass.h"
#include "screens/ScreenPondClass.h"
#include "services/AdsManager.h"
#include "services/AdsRewardClaim.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "standin/Rules.h"

namespace
{
// Starts each claim in a session's actions; the offer's name, a bar and the code follow, as in
// prefix + "video_1|" + digits.
const std::string kClaim = PopupVideoAdWatchedClass::CLAIM_ACTION;

class AdsScenarios : public StartUpGame
{
protected:
    AdsScenarios()
    {
        platform::Services::UseAds(ads);
        platform::Services::UseAnalytics(analytics);
    }

    // inSecondKoi: the player has two koi, so is no first-time player any more.
    void StartToPond(bool inSecondKoi = false)
    {
        StartServer();
        if (inSecondKoi)
            server->EditPlayer(device->deviceId,
                               [](standin::PlayerState& ioPlayer)
                               {
                                   // The copy takes everything from the first koi, so it needs an
                                   // id of its own; advancing nextFid keeps later koi from getting
                                   // the same one.
                                   standin::Koi second = ioPlayer.fish.front();
                                   second.fid = ioPlayer.nextFid++;
                                   ioPlayer.fish.push_back(second);
                               });
        Launch();
        // Listening starts before start-up is run to its end, so the progress of the ads phase is
        // caught as it is reported. Other phases are left out.
        progressToken = GameClass::LoadingScreenEvent.Add(
            [this](void*, const LoadingScreenEventArgs& inArgs)
            {
                if (inArgs.phase == LoadingPhase::LOADING_ADS)
                    progress.push_back(inArgs.progress);
            });
        ASSERT_TRUE(RunToStarted()) << Describe();
        ASSERT_NE(AdsManager::Obj(), nullptr);
    }
    void TapOn(const engine::Component* inPart)
    {
        // Layout is brought up to date first, since the tap goes to the centre of the part's
        // current rectangle. Finger down and finger up each get their own step, so that the game
        // sees a press in one frame and the release in a later one.
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector2 at =
            engine::WorldRect(static_cast<const engine::RectTransform*>(inPart->transform())).center();
        engine->systems().input.FingerDown(0, at);
        Step();
        engine->systems().input.FingerUp(0);
        Step();
    }
    // The facade types a number text as a number.
    int Prompts(std::int64_t inSource) const
    {
        int count = 0;
        // The number looked for is wrapped in a Parameter as well, so both sides of the comparison
        // have been typed in the same way.
        for (const auto& event : analytics->Named("ad_prompt"))
            for (const auto& parameter : event.parameters)
                if (parameter.name == "source" && parameter.value == platform::Analytics::Parameter{"", inSource}.value)
                    ++count;
        return count;
    }
    // Game time moves on in one step, as while the game sat in the pond.
    void Wait(double inSeconds)
    {
        // A frame's game time is capped, so one long step would otherwise count only as the cap.
        // For Wait(400) the cap is raised to 401 and then put back, which keeps later frames
        // limited as before.
        const float most = engine::Time::maximumDeltaTime();
        engine::Time::maximumDeltaTime(static_cast<float>(inSeconds) + 1.0f);
        Step(inSeconds);
        engine::Time::maximumDeltaTime(most);
    }
    static InfoPanelIncentivisedAdsClass* VideoPanel()
    {
        // There are no panels until the pond screen has them, so this can be polled from the start
        // and gives null until then.
        InfoPanelControllerClass* panels = ScreenPondClass::Panels();
        return panels ? panels->GetFirstInfoPanelOfType<InfoPanelIncentivisedAdsClass>() : nullptr;
    }
    int32_t ServerPearls()
    {
        // EditPlayer serves here only to read. The -1 remains if the edit is not run, and cannot
        // be mistaken for a real count.
        int32_t pearls = -1;
        server->EditPlayer(device->deviceId, [&](standin::PlayerState& ioPlayer) { pearls = ioPlayer.pearls; });
        return pearls;
    }
    bool TickAcknowledged()
    {
        // Asks for the tick at once instead of waiting for the next regular one, then runs the
        // game for up to 20 seconds until the server has answered.
        GameClass::Obj->CommunicationsTickHandler();
        return RunUntil([this] { return Acknowledged(); }, 20);
    }

    std::shared_ptr<platform::DesktopMobileAds> ads =
        std::make_shared<platform::DesktopMobileAds>(platform::Services::Answers());
    std::shared_ptr<platform::FakeAnalytics> analytics =
        std::make_shared<platform::FakeAnalytics>(platform::Services::Answers());
    std::vector<float> progress;
    lib::utils::Event<void, LoadingScreenEventArgs>::Id progressToken = 0;
};

TEST_F(AdsScenarios, AWatchedVideoPaysItsPearlHereAndAtTheServerWhileAForgedClaimPaysNothing)
{
    StartToPond();
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 0.7f, 1.0f}));

    // The loaded video is offered once, on the screen; a tap on the panel plays it.
    ASSERT_TRUE(RunUntil([] { return VideoPanel() != nullptr; }, 20)) << Describe();
    EXPECT_EQ(Prompts(1), 1);
    EXPECT_EQ(VideoPanel()->transform()->parent(), ScreenPondClass::Panels()->InfoPanelHolder()->transform())
        << "offered during start-up, it still comes under the holder";
    // Both sides are noted apart: the client adds its pearl as soon as the video is over, while
    // the server adds its own only when the claim arrives.
    const int32_t pearls = Data().PremiumCurrency();
    const int32_t serverPearls = ServerPearls();
    // TapOn aims at where the panel is at that moment, so it first gets a second to settle.
    RunFor(1.0);
    TapOn(VideoPanel());
    EXPECT_TRUE(ads->FullScreenShowing()) << "the panel plays the video";
    auto* popup = PopupManagerClass::GetPopup<PopupVideoAdWatchedClass>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(RunUntil([&] { return popup->gameObject()->activeSelf(); }, 10)) << "the reward popup shows";
    EXPECT_EQ(Data().PremiumCurrency(), pearls + 1);
    EXPECT_EQ(popup->_title->text(), "Thank you for watching a video.\nYou have earned 1 pearl.");
    EXPECT_EQ(popup->_subtitle->text(), "Current pearls: " + std::to_string(pearls + 1));
    std::string claim;
    // rfind with position 0 tests whether the action starts with the prefix. If none does, claim
    // stays empty and the check below fails.
    for (const std::string& action : Data().CurrentSession()->Actions())
        if (action.rfind(kClaim, 0) == 0)
            claim = action;
    EXPECT_EQ(claim.rfind(kClaim + "video_1|", 0), 0u) << claim;

    RunFor(1.0);
    TapOn(popup->_noButton);
    RunFor(1.0);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_FALSE(Data().WantToWatchAnotherVideoAd());

    // The claim reaches the server with the next tick; a forged one and the same claim again pay nothing.
    ASSERT_TRUE(TickAcknowledged()) << Describe();
    EXPECT_EQ(ServerPearls(), serverPearls + 1);
    // The first has the right number of digits but was not made with the key; the second is the
    // genuine claim, sent once more. Each goes through a full tick, so an unchanged count means
    // the server turned it down and not that it was still on its way.
    for (const std::string& forged : {kClaim + "video_1|" + std::string(AdsRewardClaim::CODE_DIGITS, '7'), claim})
    {
        Data().CurrentSession()->AddAction(forged);
        ASSERT_TRUE(TickAcknowledged()) << Describe();
        EXPECT_EQ(ServerPearls(), serverPearls + 1) << forged;
    }

    // The next start's data has the pearl.
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    // The client's count now comes from the server's data, so it is compared with the server's
    // earlier count and not with the client's own.
    EXPECT_EQ(Data().PremiumCurrency(), serverPearls + 1);
}

TEST_F(AdsScenarios, TheCraftingPopupShowsTheBannerAndOnItsHideAnInterstitialWhenOneIsDue)
{
    StartToPond(true);
    int interstitials = 0;
    AdsManager::Obj()->OnInterstitialAboutToOpen.Add([&](AdsManager*) { ++interstitials; });
    auto* popup = PopupManagerClass::GetPopup<PopupLevelUnlockClass>();
    ASSERT_NE(popup, nullptr);

    // The cases run one after another in the same game, so time adds up. The first has the points
    // but not the 300 s. The second has 400 s but only 150 points. The third waits no longer and
    // still gets its interstitial, because those 400 s were not used up. The fourth has waited
    // beyond 600 s, but the player pays.
    struct Case
    {
        int32_t dragonPoints;
        double secondsOn;  // game time let pass before the popup shows
        int interstitials;
        bool paying = false;
    };
    // 200 points are needed, the intervals are 300 s and then 600 s; a paying player sees no ads.
    for (const Case& c : {Case{250, 0, 0}, Case{150, 400, 0}, Case{250, 0, 1}, Case{250, 700, 0, true}})
    {
        Data().DragonPoints(c.dragonPoints);
        Data().SetFlag(c.paying, Settings::FLAG_PAYING_PLAYER);
        if (c.secondsOn > 0)
            Wait(c.secondsOn);
        TapOn(PondClass::Obj->GemCraftingButtonController());
        ASSERT_TRUE(RunUntil([&] { return popup->gameObject()->activeSelf() && popup->Alpha() >= 1.0f; }, 5));
        EXPECT_EQ(ads->BannerState().shown, !c.paying) << c.dragonPoints;
        // Taken before the close, since the interstitial comes with the hide and the counter runs
        // on across the cases.
        const int before = interstitials;
        TapOn(popup->CloseButton());
        ASSERT_TRUE(RunUntil([&] { return !popup->gameObject()->activeSelf(); }, 5));
        EXPECT_FALSE(ads->BannerState().shown);
        EXPECT_EQ(interstitials - before, c.interstitials) << c.dragonPoints << " points after " << c.secondsOn;
        // Lets whatever the hide started finish before the next case taps the crafting button.
        RunFor(1.0);
    }
}

// The client's claim code against the server's check, on the rules alone.
TEST(RewardClaims, TheServerPaysOnlyAnUnusedCodeMadeWithTheKeyForItsOwnSession)
{
    // Client code and server rules below use the same packaged key, so the test needs the package
    // in the build directory and stops at once if no key can be read.
    const std::string key =
        AdsRewardClaim::ReadKey(std::filesystem::path(KELPO_BINARY_DIR) / "package" / AdsRewardClaim::KEY_FILE);
    ASSERT_FALSE(key.empty());
    // A table with a single offer, paying 2, keeps the expected amounts independent of the game's
    // real data.
    standin::RuleTables tables = standin::RuleTables::FromData(
        std::nullopt, R"({"pearls_18_27": [[{"type": "incentivisedAds", "incentiveId": "video_1", "quantity": 2}]]})",
        std::nullopt);
    tables.claimKey = key;
    standin::GameRules rules;
    rules.Tables(tables);
    std::vector<std::string> complaints;
    rules.Complaints([&](const std::string& inText) { complaints.push_back(inText); });

    standin::TickSession session;
    session.clientStart = 5;
    session.start = 1200;
    // Differs from the first session in its start only, which must be enough to give it another id
    // and so make a code from the first worthless here.
    standin::TickSession other = session;
    other.start = 1300;
    // The last argument tells codes of the same session and offer apart. That is why "a fresh
    // code", made without it, can still pay after this one has been used.
    const std::string good = AdsRewardClaim::Code(key, "video_1", session.Id(), 12345678);
    std::string changed = AdsRewardClaim::Code(key, "video_1", session.Id(), 1);
    // Picks a digit that is sure to differ: a final 0 becomes 1, and anything else becomes 0.
    changed.back() = changed.back() == '0' ? '1' : '0';
    struct Case
    {
        const char* what;
        std::string action;
        // Only a reference, so both sessions must outlive the table; the loop copies the session
        // before giving it an action.
        const standin::TickSession& in;
        int32_t paid;
    };
    // Order matters, as one player goes through them all: the repeat is refused only because the
    // fitting code was spent just before. The code for "video_9" is made correctly, but the table
    // has no such offer. Two of the nine pay and seven are refused.
    const std::vector<Case> cases = {
        {"a fitting code", kClaim + "video_1|" + good, session, 2},
        {"the same code again", kClaim + "video_1|" + good, session, 0},
        {"a code of another session", kClaim + "video_1|" + AdsRewardClaim::Code(key, "video_1", session.Id()), other,
         0},
        {"a changed digit", kClaim + "video_1|" + changed, session, 0},
        {"another offer's name", kClaim + "video_9|" + AdsRewardClaim::Code(key, "video_9", session.Id()), session, 0},
        {"23 digits", kClaim + "video_1|" + good.substr(1), session, 0},
        {"letters", kClaim + "video_1|" + std::string(24, 'a'), session, 0},
        {"another key", kClaim + "video_1|" + AdsRewardClaim::Code("guess", "video_1", session.Id()), session, 0},
        {"a fresh code", kClaim + "video_1|" + AdsRewardClaim::Code(key, "video_1", session.Id()), session, 2},
    };
    standin::PlayerState player;
    player.uid = "claimer";
    int refused = 0;
    for (const Case& c : cases)
    {
        standin::TickSession s = c.in;
        s.actions = {c.action};
        const int32_t before = player.pearls;
        rules.ApplySession(player, s, 100);
        EXPECT_EQ(player.pearls - before, c.paid) << c.what;
        refused += c.paid == 0 ? 1 : 0;
    }
    // A used code stays used across a restart of the server.
    player = standin::PlayerState::FromJson(player.ToJson());
    standin::TickSession again = session;
    again.actions = {kClaim + "video_1|" + good};
    const int32_t before = player.pearls;
    rules.ApplySession(player, again, 100);
    EXPECT_EQ(player.pearls, before);
    ++refused;
    // Seven refusals in the table and the one after the restart make eight, and the two that paid
    // must not have complained.
    EXPECT_EQ(complaints.size(), static_cast<size_t>(refused)) << "each refusal is said";
    for (const std::string& complaint : complaints)
        EXPECT_EQ(complaint.find(key), std::string::npos) << "the key is never said";
}
}  // namespace
