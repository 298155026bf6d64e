/*
 * Takes a game root through its life: built over a damaged settings file, started from a server
 * reply, told of errors, reset and destroyed. The tests push errors, time and achievements in
 * through public calls and read the outcome where it ends up: the session data, the open alerts,
 * the pond's pause flag, the recorded analytics events and the scene. Some of this hangs on static
 * state, so the tests that install a settings store or a panel factory replace or clear it before
 * they end.
 */
#include "StateFixture.h"
#include "platform/DesktopDevice.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/TempFolder.h"
#include "pond/PondClass.h"
#include "popups/infopanels/InfoPanelNewAchievementClass.h"
#include "services/FirebaseAnalyticsClass.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"
#include "support/FakeAnalytics.h"

namespace
{
class GameRootTest : public StateTest
{
};

// The settings are read before the game root exists; a damaged file is reported once the root is there,
// as a silent error without the file's path, and only once for that load.
TEST_F(GameRootTest, DamagedSettingsFileIsReportedOnceAsASilentError)
{
    TempFolder folder;
    ASSERT_TRUE(platform::Files::WriteAtomic(folder / "settings.txt", std::string_view("<plist/>\n")));
    platform::Services::UseSettings(std::make_shared<platform::SettingsStore>(folder / "settings.txt"));
    // The fixture's own root goes first, so the root built below is the first one after the
    // damaged store was installed and is the one that gets the report.
    game.reset();
    auto matches = [&folder](const GameClass& inRoot)
    {
        int n = 0;
        for (const auto& e : inRoot.ReportedErrors())
        {
            EXPECT_TRUE(e.silent);
            EXPECT_EQ(e.message.find(folder.Path().string()), std::string::npos);
            // The comparison yields a bool, which adds 1 for a match and 0 otherwise.
            n += e.message.find("settings file discarded") != std::string::npos;
        }
        return n;
    };
    {
        GameClass root;
        EXPECT_EQ(matches(root), 1);
    }
    {
        GameClass again;
        EXPECT_EQ(matches(again), 0);
    }
    // The store above reads from a temporary folder that ends with this test, so a fresh one takes
    // its place for whatever runs next.
    platform::Services::UseSettings(std::make_shared<platform::SettingsStore>());
}

// The game reads the platform from the engine in some places and from the device in others.
TEST_F(GameRootTest, ApplicationAndDeviceNameOnePlatform)
{
    const platform::DesktopDevice desktop(std::make_shared<platform::SettingsStore>());
    EXPECT_EQ(engine::Application::platform(), desktop.PlatformText());
    // The installed device must agree as well, not just one built by hand.
    EXPECT_EQ(engine::Application::platform(), platform::Services::DeviceInfo().PlatformText());
}

TEST_F(GameRootTest, SilentAndLoudErrors)
{
    URLVariables reply = MinimalReply(70);
    reply.AddField("fishList", JSONNode::array({state_fixture::KoiJson(4, 10)}).dump());
    Start(reply);
    PondClass pond;

    GameClass::HandleError("quiet", true);
    EXPECT_EQ(Data().PremiumCurrency(), 70);
    EXPECT_FALSE(pond.Paused());
    EXPECT_EQ(AlertManager::TopAlert(), nullptr);

    // A loud error asks for the reset; it runs at the next safe point, not inside the caller, and two
    // loud errors before it make one reset behind one alert.
    GameClass::HandleError("loud", false);
    GameClass::HandleError("louder", false);
    EXPECT_EQ(Data().PremiumCurrency(), 70);
    EXPECT_FALSE(pond.Paused());
    EXPECT_TRUE(game->ResetRequested());
    {
        // While these scopes are open a requested reset is held back, even when ResetIfRequested
        // is called directly. It has run once both have closed at the end of the block.
        GameClass::SafePointScope outer(game.get());
        GameClass::SafePointScope inner(game.get());
        game->ResetIfRequested();
        EXPECT_FALSE(pond.Paused());
    }
    EXPECT_FALSE(game->ResetRequested());
    EXPECT_EQ(AlertManager::OpenAlerts().size(), 1u);
    EXPECT_TRUE(pond.Paused());
    // The reset drops the session data: the 70 from the reply is gone, and the fish list is null
    // rather than empty.
    EXPECT_EQ(Data().PremiumCurrency(), 0);
    EXPECT_EQ(Data().FishList(), nullptr);
    ASSERT_NE(AlertManager::TopAlert(), nullptr);
    EXPECT_EQ(AlertManager::TopAlert()->AlertType(), AlertClass::Type::ALERT_ERROR);
    EXPECT_EQ(AlertManager::TopAlert()->Title(), "Error");
    // All three calls are recorded, although they led to one reset and one alert. Index 0 is the
    // quiet error, so index 1 is the first loud one.
    ASSERT_EQ(game->ReportedErrors().size(), 3u);
    EXPECT_EQ(game->ReportedErrors()[1].message, "loud");
    std::vector<std::string> events;
    for (const auto& event : test_support::FakeAnalyticsInPlace().events)
        events.push_back(event.name);
    EXPECT_EQ(events, (std::vector<std::string>{"exception_silent", "exception_hard", "exception_hard"}));

    game.reset();
    GameClass::HandleError("nobody listens", false);  // no game root: nothing happens
}

TEST_F(GameRootTest, KoiSessionsAndServerTime)
{
    Start(MinimalReply());
    EXPECT_EQ(game->ServerTimeNow(), 1000000);
    harness.AdvanceRealTime(2.5);
    // The server clock gives whole seconds, and the two halves show how it rounds: 2.5 s gives 2
    // but 3.5 s gives 4, as rounding a half to the even neighbour does.
    EXPECT_EQ(game->ServerTimeNow(), 1000002);
    harness.AdvanceRealTime(1.0);
    EXPECT_EQ(game->ServerTimeNow(), 1000004);
    EXPECT_FLOAT_EQ(game->ElapsedTimeInSecondsSinceGameStart(), 3.5f);

    auto koi = GeneticsClass::MakeFromString("6~1~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~5~3-2~0");
    koi->StartNewSession();
    ASSERT_NE(koi->Session(), nullptr);
    // Session times are milliseconds since the game started, not server time: 3.5 s is 3500, and
    // ten seconds later the end is 13500.
    EXPECT_EQ(koi->Session()->StartTimeInMilliseconds(), 3500);
    EXPECT_EQ(koi->Session()->FishDataAtStartOfSession(), koi->ToFullString());
    // The koi's own stamp drops the fraction instead: at 3.5 s it is 1000003 while ServerTimeNow
    // gives 1000004.
    EXPECT_EQ(koi->LastClientUpdate(), 1000003u);
    EXPECT_EQ(Data().SessionQueue()->size(), 1u);

    harness.AdvanceRealTime(10.0);
    koi->StopSession();
    EXPECT_TRUE(koi->Session()->IsCompleted());
    EXPECT_EQ(koi->Session()->EndTimeInMilliseconds(), 13500);
    EXPECT_EQ(koi->LastClientUpdate(), 1000013u);

    // A new session stops the old one first; a koi with a negative id gets none.
    koi->StartNewSession();
    EXPECT_EQ(Data().SessionQueue()->size(), 2u);
    auto stranger = GeneticsClass::MakeFromString("-1~1~0~1~0^10^0~0^10^0~0^0^0~0^10^0~0~100~0~5~3-2~0");
    stranger->StartNewSession();
    EXPECT_EQ(stranger->Session(), nullptr);
    EXPECT_EQ(Data().SessionQueue()->size(), 2u);
    // The back of the queue is a finished session, although the latest successful start was not
    // followed by a stop.
    EXPECT_TRUE(Data().SessionQueue()->back()->IsCompleted());
}

// Supplies a bare scene object under a fixed name, so the test can find the panel by that name and
// inspect the component attached to it.
class PanelFactory : public TemplateInstantiator
{
public:
    engine::SceneObject* MakeInfoPanel() override { return engine::SceneObject::Create("InfoPanel"); }
};

TEST_F(GameRootTest, NewAchievementPanels)
{
    Start(MinimalReply());
    PanelFactory factory;
    TemplateInstantiator::Obj = &factory;
    Data().AddNewlyUnlockedAchievements(4, false);
    // The static pointer refers to a local object, so it is cleared before the factory goes out of
    // scope.
    TemplateInstantiator::Obj = nullptr;
    auto* panel = engine::SceneObject::Find("InfoPanel");
    ASSERT_NE(panel, nullptr);
    auto* achievement = panel->GetComponent<InfoPanelNewAchievementClass>();
    ASSERT_NE(achievement, nullptr);
    // The argument 4 has just bit 2 set, which matches index 2, the third entry when counting from
    // 0.
    EXPECT_EQ(achievement->AchievementIndex(), 2);
    EXPECT_EQ(achievement->AchievementData()["displayName"], "Third");
}
}  // namespace
