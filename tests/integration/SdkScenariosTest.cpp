// The vendor services' stand-ins in a real start-up against the stand-in server: analytics holds the
// main scene until it answers (at most 10 s), and egg notifications follow the eggs.
#include "StartUpFixture.h"
#include "engine/Graphics.h"
#include "engine/Picture.h"
#include "engine/ui/UI.h"
#include "platform/sdk/FakeSdks.h"
#include "popups/PopupShareClass.h"
#include "screens/ScreenFishDetailsClass.h"
#include "services/FirebaseAnalyticsClass.h"
#include "services/QXNativeShare.h"
#include "shell/ui/PopupManagerClass.h"
#include "standin/Rules.h"
#include "state/EggDataClass.h"
#include "state/FishNamesClass.h"
#include "state/GeneticsClass.h"
#include "support/PlainPictures.h"

#include <chrono>

namespace
{
using platform::Analytics;
using platform::Outcome;

// Puts fake vendor services in place of the real ones, starts the game, and checks what the game
// asked of them and when. Analytics and notifications are registered in the constructor, ahead of
// any Launch, and the share tests add a share sheet before they launch. A test that needs a
// delayed answer scripts it before the start, because the game asks during start-up. The fakes
// keep records of events, scheduled notices and shares, which the tests read back and clear where
// only one action should count.
class SdkScenarios : public StartUpGame
{
protected:
    // The members declared at the end of the class are initialised before this body runs, so both
    // fakes exist here. The test keeps its own shared pointers to them and can read their records
    // while the game uses them.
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
        // Counts how many wanted names have been found so far. For the names a, x, b and the
        // wanted a, b it goes 1, 1, 2 and the result is true. One name advances it by one at most,
        // so a name wanted twice must occur twice.
        std::size_t at = 0;
        for (const auto& name : inNames)
            if (at < inWanted.size() && name == inWanted[at])
                ++at;
        return at == inWanted.size();
    }
    void ShowSharePopup()
    {
        auto* popup = PopupManagerClass::GetPopup<PopupShareClass>();
        // A failed assertion leaves this helper but not the calling test, which goes on to its own
        // checks.
        ASSERT_NE(popup, nullptr);
        popup->Show(PopupBaseClass::DEFAULT_FADE_IN_TIME);
        RunFor(0.5);
    }
    bool ScreenViewLogged(const std::string& inName) const
    {
        // Only the first parameter of an event is compared. The name is wrapped in a Parameter so
        // that both sides have the same value type.
        for (const auto& event : analytics->Named(Analytics::EventScreenView))
            if (!event.parameters.empty() && event.parameters[0].value == Analytics::Parameter{"", inName}.value)
                return true;
        return false;
    }

    // A tap on the middle of a UI part: down in one frame, up in the next.
    void TapOn(const engine::Component* inPart)
    {
        // Pending layout is applied first, so that the centre is taken from where the part is now
        // and the tap does not miss it.
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector2 at =
            engine::WorldRect(static_cast<const engine::RectTransform*>(inPart->transform())).center();
        engine->systems().input.FingerDown(0, at);
        Step();
        engine->systems().input.FingerUp(0);
        Step();
    }

    std::shared_ptr<platform::FakeAnalytics> analytics =
        std::make_shared<platform::FakeAnalytics>(platform::Services::Answers());
    std::shared_ptr<platform::FakeLocalNotifications> notifications =
        std::make_shared<platform::FakeLocalNotifications>(platform::Services::Answers());
};

TEST_F(SdkScenarios, ANewcomersStartUpWaitsForAnalyticsThenLogsLoginTheAlertAndTheTutorial)
{
    // The number is a delay in frames, as the next test shows by dividing seconds by FRAME. A
    // short delay is enough to catch the main scene if it runs ahead of the answer.
    analytics->script.Once("CheckAndFixDependencies", Outcome::Success(40));
    StartServer(false);
    Launch();
    ASSERT_TRUE(RunUntil([&] { return analytics->script.Count("CheckAndFixDependencies") == 1; })) << Describe();
    // The condition doubles as a check on each poll: the controller must not have completed its
    // awake step while analytics is uninitialised. Obj is tested first because the controller may
    // not exist yet.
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
    // InOrder would accept other events ahead of the login, so the first place is checked
    // separately.
    EXPECT_EQ(EventNames().front(), Analytics::EventLogin);

    ShowSharePopup();
    EXPECT_TRUE(ScreenViewLogged("Popup_Share"));
}

TEST_F(SdkScenarios, AnAnswerAfterTwelveSecondsLetsTheStartUpGoOnAtTenAndLoggingStartsWithIt)
{
    // Twelve seconds are turned into frames, which puts the answer 2 s beyond the longest wait of
    // the start-up.
    analytics->script.Once("CheckAndFixDependencies", Outcome::Success(static_cast<int>(12.0 / FRAME)));
    StartServer();
    Launch();
    ASSERT_TRUE(RunUntil([&] { return analytics->script.Count("CheckAndFixDependencies") == 1; })) << Describe();
    // Both times below are measured from the moment the game asked, not from the launch.
    const double asked = engine::Time::time();
    ASSERT_TRUE(RunUntil([&] { return GameController::Obj && GameController::Obj->AwakeCoroutineCompleted(); }));
    EXPECT_NEAR(engine::Time::time() - asked, 10.0, 0.2);
    EXPECT_FALSE(FirebaseAnalyticsClass::Initialized());
    // Nothing may reach the service before it has answered, even though the start-up has already
    // moved on.
    EXPECT_TRUE(analytics->events.empty());

    ASSERT_TRUE(RunUntil([] { return FirebaseAnalyticsClass::Initialized(); }, 5.0));
    EXPECT_NEAR(engine::Time::time() - asked, 12.0, 0.2);
    // At the moment of initialisation the login is the one event logged, so it is neither lost
    // through the late answer nor doubled.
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
                           // The egg ids come from the player's own counter, which keeps them
                           // unique and leaves the counter right for later eggs.
                           const std::string koi = ioPlayer.fish.front().FullText();
                           for (int i = 0; i < 3; ++i)
                               ioPlayer.eggs.push_back({ioPlayer.nextEgid++, koi, koi, 0});
                       });
    // A first run shows how long these eggs incubate.
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    ASSERT_EQ(Data().EggList()->size(), 3u);
    const int incubation = Data().EggList()->front()->IncubationSeconds();
    // The longest remaining time set below is 500 s, so an incubation above 600 s keeps each
    // creation time at least 100 s in the past.
    ASSERT_GT(incubation, 600);

    const std::int64_t now = GameClass::Obj->ServerTimeNow();
    server->EditPlayer(device->deviceId,
                       [&](standin::PlayerState& ioPlayer)
                       {
                           // Remaining seconds per egg, deliberately out of order. With an
                           // incubation of 3600 s, an egg with 100 s left was created 3500 s
                           // before now.
                           const int left[] = {100, 500, 300};
                           for (std::size_t i = 0; i < ioPlayer.eggs.size() && i < 3; ++i)
                               ioPlayer.eggs[i].created = now - incubation + left[i];
                       });
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    // Gives each scheduled notice as its text and the seconds until it fires, rounded to the
    // nearest 50, so the time the test itself takes does not matter: 97 becomes (97 + 25) / 50 *
    // 50 = 100.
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
    // Three eggs give two notices: one for the first egg at 100 s and one for the last at 500 s.
    // The egg at 300 s gets none of its own.
    EXPECT_EQ(schedule(), (std::vector<std::pair<std::string, int>>{{one, 100}, {all, 500}}));
    EXPECT_EQ(notifications->script.Calls().front(), "Initialize");

    // A rebuild is recognised by a further cancel-all, so the count is taken before the clock
    // moves on.
    const int cancels = notifications->cancelAllCount;
    const auto rebuilt = [&] { return notifications->cancelAllCount > cancels; };
    // Coarse steps of 0.25 s cover the 100 s quickly. The limit of 130 s leaves room for a late
    // rebuild and ends the loop if none comes.
    for (double t = 0; t < 130 && !rebuilt(); t += 0.25)
        Step(0.25);
    ASSERT_TRUE(rebuilt());
    RunFor(0.5);
    // The eggs count on the game's clock: 100 s on, the other two have 200 and 400 s left.
    EXPECT_EQ(schedule(), (std::vector<std::pair<std::string, int>>{{one, 200}, {all, 400}}));
}

TEST_F(SdkScenarios, AfterAnAscensionShareHandsTheDragonToTheShareSheetAndContinueClosesTheCutscene)
{
    // The share sheet and the picture renderer are set up before the launch and stay alive to the
    // end of the test.
    auto sheet = std::make_shared<platform::FakeShareSheet>(platform::Services::Answers());
    platform::Services::UseShare(sheet);
    test_support::PlainPictures renderer;
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    RunFor(2.0);
    const auto koi = Data().CurrentPondFish();
    ASSERT_TRUE(koi);
    // The name is worked out before the ascension begins, so the expected text does not depend on
    // what the pond holds afterwards.
    const std::string name =
        FishNamesClass::Name(koi->SkinPatternIndex(), koi->ColourBaseIndex(), koi->ColourSpotIndex());
    PondClass::Obj->StartAscension();
    auto* share = PopupManagerClass::GetPopup<PopupShareClass>();
    ASSERT_NE(share, nullptr);
    // The popup must be active and fully opaque before it is tapped. The 20 s allow for the
    // cutscene that comes first.
    ASSERT_TRUE(RunUntil([&] { return share->gameObject()->activeSelf() && share->Alpha() >= 1.0f; }, 20));
    RunFor(0.5);
    analytics->events.clear();

    TapOn(share->_shareButton);
    RunFor(0.5);  // the ripple, then the share's two frames
    // This has to stop the test on failure, because the lines below index the first share.
    ASSERT_EQ(sheet->shares.size(), 1u) << testing::PrintToString(Errors(true));
    const auto picture = engine::picture::Decode(sheet->shares[0].pictureBytes);
    EXPECT_EQ(picture.width, QXNativeShare::PICTURE_SIZE);
    EXPECT_EQ(picture.height, QXNativeShare::PICTURE_SIZE);
    EXPECT_EQ(sheet->shares[0].text,
              "I have ascended a new " + name + " to become a dragon." + QXNativeShare::ShareSuffix());
    EXPECT_EQ(analytics->Named(Analytics::EventShare).size(), 1u);
    EXPECT_FALSE(PondClass::Paused()) << "the pond runs behind the share popup";
    EXPECT_TRUE(share->gameObject()->activeSelf());

    TapOn(share->_continueButton);
    RunFor(0.5);
    EXPECT_FALSE(PondClass::Obj->IsAscending());
    EXPECT_TRUE(RunUntil([&] { return !share->gameObject()->activeSelf(); }, 2.0));
    // Continue must close the cutscene without handing over a second picture.
    EXPECT_EQ(sheet->shares.size(), 1u);
}

}  // namespace

TEST_F(SdkScenarios, TheKoiDetailsShareHandsTheShownKoiToTheShareSheet)
{
    auto sheet = std::make_shared<platform::FakeShareSheet>(platform::Services::Answers());
    platform::Services::UseShare(sheet);
    test_support::PlainPictures renderer;
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    RunFor(2.0);
    const auto koi = Data().CurrentPondFish();
    ASSERT_TRUE(koi);
    // The context tells the details screen which koi to show, so it is set before the push. The
    // check on Koi() below confirms that the screen took it.
    Data().Context = koi;
    GameController::Obj->screenNavigator()->Push("FishDetails");
    // The tap has to wait for the end of the transition, when the details screen is the active one
    // and in place.
    ASSERT_TRUE(RunUntil([] { return !GameController::Obj->screenNavigator()->IsInTransition(); }, 3));
    auto* details = dynamic_cast<ScreenFishDetailsClass*>(GameController::Obj->screenNavigator()->activeScreen());
    ASSERT_NE(details, nullptr);
    ASSERT_EQ(details->Koi(), koi);
    analytics->events.clear();

    TapOn(details->ShareButton);
    RunFor(0.5);  // the ripple, then the share's frames
    ASSERT_EQ(sheet->shares.size(), 1u) << testing::PrintToString(Errors(true));
    const auto picture = engine::picture::Decode(sheet->shares[0].pictureBytes);
    EXPECT_EQ(picture.width, QXNativeShare::PICTURE_SIZE);
    const std::string name =
        FishNamesClass::Name(koi->SkinPatternIndex(), koi->ColourBaseIndex(), koi->ColourSpotIndex());
    EXPECT_EQ(sheet->shares[0].text, "I have bred a " + name + " Koi." + QXNativeShare::ShareSuffix());
    EXPECT_EQ(analytics->Named(Analytics::EventShare).size(), 1u);
}
