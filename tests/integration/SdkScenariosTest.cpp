// The vendor services' stand-ins in a real start-up against the stand-in server: analytics holds the
// main scene until it answers (at most 10 s), and egg notifications follow the eggs.
#include "StartUpFixture.h"
#include "platform/sdk/FakeSdks.h"
#include "popups/PopupShareClass.h"
#include "services/FirebaseAnalyticsClass.h"
#include "shell/ui/PopupManagerClass.h"
#include "standin/Rules.h"
#include "state/EggDataClass.h"

#include <chrono>

namespace
{
using platform::Analytics;
using platform::Outcome;

class SdkScenarios : public StartUpGame
{
protected:
    SdkScenarios()
    {
        platform::Services::UseAnalytics(analytics);
        platform::Services::UseNotifications(notifications);
    }

    std::vector<std::string> EventNames() const
    {
        std::vector<std::string> names;
        for (const auto& event : analytics->events)
            names.push_back(event.name);
        return names;
    }
    // Whether the names hold inWanted in that order, other names between them allowed.
    static bool InOrder(const std::vector<std::string>& inNames, const std::vector<std::string>& inWanted)
    {
        std::size_t at = 0;
        for (const auto& name : inNames)
            if (at < inWanted.size() && name == inWanted[at])
                ++at;
        return at == inWanted.size();
    }
    void ShowSharePopup()
    {
        auto* popup = PopupManagerClass::GetPopup<PopupShareClass>();
        ASSERT_NE(popup, nullptr);
        popup->Show(PopupBaseClass::DEFAULT_FADE_IN_TIME);
        RunFor(0.5);
    }
    bool ScreenViewLogged(const std::string& inName) const
    {
        for (const auto& event : analytics->Named(Analytics::EventScreenView))
            if (!event.parameters.empty() && event.parameters[0].value == Analytics::Parameter{"", inName}.value)
                return true;
        return false;
    }

    std::shared_ptr<platform::FakeAnalytics> analytics =
        std::make_shared<platform::FakeAnalytics>(platform::Services::Answers());
    std::shared_ptr<platform::FakeLocalNotifications> notifications =
        std::make_shared<platform::FakeLocalNotifications>(platform::Services::Answers());
};

TEST_F(SdkScenarios, ANewcomersStartUpWaitsForAnalyticsThenLogsLoginTheAlertAndTheTutorial)
{
    analytics->script.Once("CheckAndFixDependencies", Outcome::Success(40));
    StartServer(false);
    Launch();
    ASSERT_TRUE(RunUntil([&] { return analytics->script.Count("CheckAndFixDependencies") == 1; })) << Describe();
    ASSERT_TRUE(RunUntil(
        [&]
        {
            // The main scene does not go on before the answer.
            EXPECT_FALSE(GameController::Obj && GameController::Obj->AwakeCoroutineCompleted() &&
                         !FirebaseAnalyticsClass::Initialized());
            return FirebaseAnalyticsClass::Initialized();
        }));
    EXPECT_FALSE(analytics->userId.empty());
    ASSERT_TRUE(RunToStarted()) << Describe();
    EXPECT_TRUE(InOrder(EventNames(), {Analytics::EventLogin, "ftue_iap_alert", Analytics::EventTutorialBegin}))
        << testing::PrintToString(EventNames());
    EXPECT_EQ(EventNames().front(), Analytics::EventLogin);

    ShowSharePopup();
    EXPECT_TRUE(ScreenViewLogged("Popup_Share"));
}

TEST_F(SdkScenarios, AnAnswerAfterTwelveSecondsLetsTheStartUpGoOnAtTenAndLoggingStartsWithIt)
{
    analytics->script.Once("CheckAndFixDependencies", Outcome::Success(static_cast<int>(12.0 / FRAME)));
    StartServer();
    Launch();
    ASSERT_TRUE(RunUntil([&] { return analytics->script.Count("CheckAndFixDependencies") == 1; })) << Describe();
    const double asked = engine::Time::time();
    ASSERT_TRUE(RunUntil([&] { return GameController::Obj && GameController::Obj->AwakeCoroutineCompleted(); }));
    EXPECT_NEAR(engine::Time::time() - asked, 10.0, 0.2);
    EXPECT_FALSE(FirebaseAnalyticsClass::Initialized());
    EXPECT_TRUE(analytics->events.empty());

    ASSERT_TRUE(RunUntil([] { return FirebaseAnalyticsClass::Initialized(); }, 5.0));
    EXPECT_NEAR(engine::Time::time() - asked, 12.0, 0.2);
    EXPECT_EQ(EventNames(), std::vector<std::string>{Analytics::EventLogin});
    ASSERT_TRUE(RunToStarted()) << Describe();
    ShowSharePopup();
    EXPECT_TRUE(ScreenViewLogged("Popup_Share"));
}

TEST_F(SdkScenarios, EggNotificationsAreScheduledAtStartUpAndRebuiltWhenTheFirstEggIsReady)
{
    StartServer();
    server->EditPlayer(device->deviceId,
                       [](standin::PlayerState& ioPlayer)
                       {
                           const std::string koi = ioPlayer.fish.front().FullText();
                           for (int i = 0; i < 3; ++i)
                               ioPlayer.eggs.push_back({ioPlayer.nextEgid++, koi, koi, 0});
                       });
    // A first run shows how long these eggs incubate.
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    ASSERT_EQ(Data().EggList()->size(), 3u);
    const int incubation = Data().EggList()->front()->IncubationSeconds();
    ASSERT_GT(incubation, 600);

    const std::int64_t now = GameClass::Obj->ServerTimeNow();
    server->EditPlayer(device->deviceId,
                       [&](standin::PlayerState& ioPlayer)
                       {
                           const int left[] = {100, 500, 300};
                           for (std::size_t i = 0; i < ioPlayer.eggs.size() && i < 3; ++i)
                               ioPlayer.eggs[i].created = now - incubation + left[i];
                       });
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    const auto schedule = [&]()
    {
        std::vector<std::pair<std::string, int>> out;
        const auto at = std::chrono::system_clock::now();
        for (const auto& s : notifications->scheduled)
            out.emplace_back(
                s.notification.text,
                static_cast<int>(
                    (std::chrono::duration_cast<std::chrono::seconds>(s.notification.fireTime - at).count() + 25) / 50 *
                    50));
        return out;
    };
    const std::string one = "Your Koi egg is about to hatch!";
    const std::string all = "All your eggs are ready to hatch!";
    EXPECT_EQ(schedule(), (std::vector<std::pair<std::string, int>>{{one, 100}, {all, 500}}));
    EXPECT_EQ(notifications->script.Calls().front(), "Initialize");

    const int cancels = notifications->cancelAllCount;
    const auto rebuilt = [&] { return notifications->cancelAllCount > cancels; };
    for (double t = 0; t < 130 && !rebuilt(); t += 0.25)
        Step(0.25);
    ASSERT_TRUE(rebuilt());
    RunFor(0.5);
    // The eggs count on the game's clock: 100 s on, the other two have 200 and 400 s left.
    EXPECT_EQ(schedule(), (std::vector<std::pair<std::string, int>>{{one, 200}, {all, 400}}));
}

}  // namespace
