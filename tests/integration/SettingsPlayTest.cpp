// The settings screen from a real start-up against the stand-in, entered from the main menu's footer: the
// switches and what they send and store, clearing the cache, the build info and the deletion request.
#include "StartUpFixture.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "platform/sdk/FakeSdks.h"
#include "popups/PopupAccountLoginClass.h"
#include "popups/PopupSupportClass.h"
#include "screens/ScreenMainMenuClass.h"
#include "screens/ScreenSettingsClass.h"
#include "services/FacebookClass.h"
#include "services/GameServicesClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/ui/CustomToggleButton.h"
#include "shell/ui/PopupManagerClass.h"
#include "state/content/BVGCache.h"

#include <filesystem>
#include <fstream>

namespace
{
// Reaches the settings screen the way a player does, works its controls, and checks the effects in
// the game's flags, the stored settings, the fake ads service and the server's request log.
// OpenSettings does the whole set-up, including the server and the launch, so a test that needs
// another fake service registers it before calling. It returns null when a stage fails, and the
// tests assert on that first. Their local settings pointer hides the fixture's stored settings,
// which are therefore reached through this->settings.
class SettingsPlay : public StartUpGame
{
protected:
    ScreenSettingsClass* OpenSettings()
    {
        // The fake ads service has to be registered before the launch, so that the game uses it
        // from its start.
        ads = std::make_shared<platform::FakeMobileAds>(platform::Services::Answers());
        platform::Services::UseAds(ads);
        StartServer();
        Launch();
        if (!RunToStarted())
            return nullptr;
        RunFor(1.5);
        // The start ends in the pond, so one back press leads to the menu, whose footer opens the
        // settings.
        engine->systems().input.BackPressed();
        RunFor(1);
        auto* menu = dynamic_cast<ScreenMainMenuClass*>(Top());
        if (!menu)
            return nullptr;
        TapOn(menu->_footerSettingsText.get());
        RunFor(1.5);
        return dynamic_cast<ScreenSettingsClass*>(Top());
    }
    int FlagActions() const
    {
        int n = 0;
        // A search from the end limited to position 0 is a prefix test, so only actions that begin
        // with the flag name are counted.
        for (const auto& action : Data().CurrentSession()->Actions())
            n += action.rfind("SET_USER_FLAGS|", 0) == 0;
        return n;
    }
    static PopupSupportClass* Chat() { return PopupManagerClass::GetPopup<PopupSupportClass>(); }
    std::shared_ptr<platform::FakeMobileAds> ads;
};
}  // namespace

TEST_F(SettingsPlay, SoundAndMusicFollowTheMuteRuleAndSendOnlyChanges)
{
    ScreenSettingsClass* settings = OpenSettings();
    ASSERT_NE(settings, nullptr) << Describe();
    ASSERT_TRUE(settings->_soundToggle->IsOn());
    ASSERT_TRUE(settings->_musicToggle->IsOn());
    // The rows build on each other: each tap starts from the state the row before left, and
    // actions is the running total. Muting needs both switches off, so just the second row expects
    // it. The member pointer picks the toggle to tap.
    struct Step
    {
        const char* name;
        CustomToggleButton* ScreenSettingsClass::*toggle;
        bool expectSound, expectMusic, expectMuted;
        int actions;
    } steps[] = {
        {"sound off, music on: not muted", &ScreenSettingsClass::_soundToggle, false, true, false, 1},
        {"music off as well: muted", &ScreenSettingsClass::_musicToggle, false, false, true, 2},
        {"sound on again: unmuted", &ScreenSettingsClass::_soundToggle, true, false, false, 3},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        TapOn(settings->*s.toggle);
        RunFor(0.5);
        EXPECT_EQ(AudioClass::SoundOn(), s.expectSound);
        EXPECT_EQ(AudioClass::MusicOn(), s.expectMusic);
        EXPECT_EQ(ads->muted, s.expectMuted);
        EXPECT_EQ(FlagActions(), s.actions);
        EXPECT_EQ(GameClass::Obj->FlagSound(), s.expectSound);
        EXPECT_EQ(GameClass::Obj->FlagMusic(), s.expectMusic);
    }
    // A bit that already has the value adds nothing.
    settings->ToggleSwitchSoundChangeHandler(true);
    EXPECT_EQ(FlagActions(), 3);
}

TEST_F(SettingsPlay, KidSafeAdsSnowCacheAndBuildInfo)
{
    ScreenSettingsClass* settings = OpenSettings();
    ASSERT_NE(settings, nullptr) << Describe();

    ASSERT_FALSE(settings->_childSafeAdsToggle->IsOn());
    TapOn(settings->_childSafeAdsToggle);
    RunFor(0.5);
    // The default of -1 tells a value that was never stored from a stored 0.
    EXPECT_EQ(this->settings->GetInt(GameClass::CHILD_SAFE_ADS_KEY, -1), 1);
    ASSERT_TRUE(ads->configuration.has_value());
    EXPECT_EQ(ads->configuration->childDirected, platform::MobileAds::Tag::True);

    // The snow section can be absent or hidden, and its switch is then left out of the test.
    if (settings->_snowSection && settings->_snowSection->activeSelf())
    {
        // The starting state is not fixed, so the expected value is the opposite of what was read
        // before the tap.
        const bool was = settings->_snowToggle->IsOn();
        TapOn(settings->_snowToggle);
        RunFor(0.5);
        EXPECT_EQ(this->settings->GetInt("IsSnowOn", -1), was ? 0 : 1);
    }

    const std::filesystem::path cache = BVGCache::LOCAL_CACHE_PATH();
    std::filesystem::create_directories(cache);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the cache is cleared.
    std::ofstream(cache / "leftover.bin") << "x";
    TapOn(settings->_resetCacheButton);
    RunFor(0.5);
    ASSERT_NE(OpenAlert("Clear Cache?"), nullptr);
    // Button 1 confirms the clearing, while the notice that follows is closed with its button 0.
    OpenAlert("Clear Cache?")->ButtonClicked(1);
    RunFor(0.5);
    EXPECT_FALSE(std::filesystem::exists(cache / "leftover.bin"));
    ASSERT_NE(OpenAlert("Cache Cleared"), nullptr);
    OpenAlert("Cache Cleared")->ButtonClicked(0);
    RunFor(0.5);

    TapOn(settings->_buildInfoButton);
    EXPECT_EQ(device->clipboardText, GameClass::BuildInfo());
    EXPECT_EQ(device->clipboardLabel, "Quillo");
    EXPECT_EQ(settings->_buildInfoButtonText->text(), GameClass::BuildInfo());
}

TEST_F(SettingsPlay, TheDeletionRequestIsSentAfterAnOkHistoryAndShownOnlyAfterTheSend)
{
    ScreenSettingsClass* settings = OpenSettings();
    ASSERT_NE(settings, nullptr) << Describe();
    const std::string marker = "[Request for Account Deletion]";
    // Counts every support message that reached the server, including those answered with a
    // failure.
    auto sent = [&]
    {
        int n = 0;
        for (const auto& r : server->Requests())
            n += r.target == "SendSupportMessage";
        return n;
    };
    auto confirmDeletion = [&]
    {
        TapOn(settings->_deleteGameDataButton);
        RunFor(0.5);
        auto* deletion = engine::FindObjectOfType<AlertAccountDeletion>();
        ASSERT_NE(deletion, nullptr);
        // The keyword is entered before the delete button is tapped, with a short run in between
        // for the dialog to take it in.
        deletion->_keywordInputField->text(AlertAccountDeletion::KEYWORD);
        RunFor(0.2);
        TapOn(deletion->_deleteButton.get());
    };
    // Returns the time waited whether or not the marker appeared, so the caller has to check the
    // text as well.
    auto shownAfter = [&](double inMaxSeconds)
    {
        const double start = engine::Time::realtimeSinceStartupAsDouble();
        RunUntil([&] { return Chat()->_logText->text().find(marker) != std::string::npos; }, inMaxSeconds);
        return engine::Time::realtimeSinceStartupAsDouble() - start;
    };

    // The send fails: nothing shows as sent, the no-connection alert instead.
    server->InjectFault("SendSupportMessage", standin::Fault::FailedUnprocessed(500).Times(0));
    confirmDeletion();
    ASSERT_TRUE(RunUntil([&] { return OpenAlert("There is no connection") != nullptr; }, 60)) << Describe();
    // The client may try more than once before it gives up, so only a lower bound is checked.
    EXPECT_GE(sent(), 1);
    EXPECT_EQ(Chat()->_logText->text().find(marker), std::string::npos);
    OpenAlert("There is no connection")->ButtonClicked(0);
    Chat()->StartHide(PopupBaseClass::BACKGROUND_FADE_OUT_TIME);
    RunFor(1);
    server->ClearFaults();
    // The failures took the client offline; the next answered tick brings it back.
    Tick("");
    // Without this wait the client would still count as offline when the second request is made.
    ASSERT_TRUE(RunUntil([&] { return !Server()->ServerIsOffline(); }, 30)) << Describe();

    // Opened again by itself: the request is not sent again.
    const int before = sent();
    GameClass::Obj->OnSupportButtonTriggered();
    RunFor(3);
    EXPECT_EQ(sent(), before);
    Chat()->StartHide(PopupBaseClass::BACKGROUND_FADE_OUT_TIME);
    RunFor(1);

    // Taken: shown once the send is answered, and not before 0.7 s after the fade-in.
    confirmDeletion();
    const double waited = shownAfter(10);
    EXPECT_NE(Chat()->_logText->text().find(marker), std::string::npos);
    // The lower bound is the fade-in plus the delay, less 0.1 s of tolerance for frame steps.
    EXPECT_GE(waited, PopupBaseClass::DEFAULT_FADE_IN_TIME + ScreenSettingsClass::DELETION_SHOWN_DELAY - 0.1);
    EXPECT_EQ(sent(), before + 1);
    ASSERT_FALSE(server->Player(device->deviceId)->support.empty());
}

TEST_F(SettingsPlay, RestoreWithNoAccountSignedInOpensTheAccountPopupToRestore)
{
    ScreenSettingsClass* settings = OpenSettings();
    ASSERT_NE(settings, nullptr) << Describe();
    // Opening in save mode first sets the flag to the opposite of what is expected, so the final
    // check proves that the restore button changed it. The popup is then hidden, so that being
    // active later can only come from the tap.
    PopupAccountLoginClass::ShowInSaveMode();
    auto* popup = PopupManagerClass::GetPopup<PopupAccountLoginClass>();
    ASSERT_NE(popup, nullptr);
    popup->HideImmediate();
    RunFor(0.5);
    TapOn(settings->_restoreButton);
    EXPECT_TRUE(RunUntil([&] { return popup->isActiveAndEnabled(); }, 2));
    EXPECT_FALSE(PopupAccountLoginClass::_savingMode) << "opened to restore, not to save";
}

TEST_F(SettingsPlay, RestoreWithFacebookSignedInAsksTheServerForGamesAtOnce)
{
    // The network is already signed in and has its replies ready by path. It is registered before
    // OpenSettings, because the launch inside uses it.
    auto social = std::make_shared<platform::FakeSocialNetwork>(platform::Services::Answers());
    social->loggedIn = true;
    social->userId = "501";
    social->graph = {{"/me", R"({"id":"501","name":"Ada","permissions":{"data":[]}})"},
                     {"501/friends", R"({"data":[]})"}};
    platform::Services::UseSocial(social);
    ScreenSettingsClass* settings = OpenSettings();
    ASSERT_NE(settings, nullptr) << Describe();
    ASSERT_TRUE(RunUntil([] { return FacebookClass::Obj() && FacebookClass::Obj()->Connected(); }, 5)) << Describe();
    // The start-up may have asked for matching games already, so the test looks for growth over
    // this count.
    const size_t asked = RequestsFor("GetGamesMatchingSocialIDs").size();
    TapOn(settings->_restoreButton);
    EXPECT_TRUE(RunUntil([&] { return RequestsFor("GetGamesMatchingSocialIDs").size() > asked; }, 1)) << Describe();
    EXPECT_FALSE(PopupManagerClass::GetPopup<PopupAccountLoginClass>()->isActiveAndEnabled())
        << "signed in, the game is looked up without the account popup";
}

TEST_F(SettingsPlay, RestoreWhileASignInRunsWaitsTenSecondsThenSaysTheAccountCannotConnect)
{
    auto games = std::make_shared<platform::FakeGamesService>(platform::Services::Answers());
    // An outcome of None leaves the sign-in without an answer, so the game stays in the connecting
    // state for the whole test.
    games->script.Always("SignIn", platform::Outcome::None());
    platform::Services::UseGames(games);
    ScreenSettingsClass* settings = OpenSettings();
    ASSERT_NE(settings, nullptr) << Describe();
    ASSERT_TRUE(GameServicesClass::Connecting()) << "the start's sign-in never answers";
    TapOn(settings->_restoreButton);
    const std::string error = "Cannot connect to social account";
    // The two runs bracket the limit: no alert at 9.5 s after the tap, and the alert by 10.5 s.
    RunFor(9.5);
    EXPECT_EQ(OpenAlert(error), nullptr) << "not before 10 s";
    RunFor(1.0);
    EXPECT_NE(OpenAlert(error), nullptr);
    EXPECT_FALSE(PopupManagerClass::GetPopup<PopupAccountLoginClass>()->isActiveAndEnabled());
}
