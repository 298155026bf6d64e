// The account and restore popups in a real start-up against the rules-mode stand-in, with the social
// network and the games service scripted, driven by taps on the manual clock: a day-old unlinked
// player saves the game from the pond's panel, and a new install finds and restores a game by its
// social id.
#include "StartUpFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "platform/sdk/FakeSdks.h"
#include "popups/PopupAccountLoginClass.h"
#include "popups/PopupRestoreGameClass.h"
#include "popups/infopanels/InfoPanelAccountLoginClass.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemAccountClass.h"
#include "screens/ScreenPondClass.h"
#include "services/FacebookClass.h"
#include "shell/ui/CustomToggleButton.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "shell/ui/PopupManagerClass.h"
#include "shell/ui/RippleButtonClass.h"
#include "standin/Rules.h"
#include "state/GeneticsClass.h"

namespace
{
constexpr int64_t kDay = 86400;

class AccountPopups : public StartUpGame
{
protected:
    AccountPopups()
    {
        platform::Services::UseSocial(social);
        platform::Services::UseGames(games);
        // Not signed in to either: the games service's silent sign-in fails.
        social->userId = "501";
        social->graph = {{"/me", R"({"id":"501","name":"Ada","picture":{"data":{"url":"pic501"}}})"},
                         {"501/friends", R"({"data":[]})"}};
        games->script.Always("SignIn", platform::Outcome::Failure());
    }

    // A game on another device, linked to the social id 501 and played an hour ago.
    void AnotherGameOf501()
    {
        const int64_t now = EpochNow();
        server->EditPlayer("deviceA",
                           [now](standin::PlayerState& ioPlayer)
                           {
                               ioPlayer.facebookUid = "501";
                               ioPlayer.lastPlayed = now - 3600;
                               ioPlayer.pearls = 777;
                               ioPlayer.dragonPoints = 42;
                               ioPlayer.fish.front().xp = 1234;
                           });
    }
    static int64_t EpochNow()
    {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    // This device's player, made two days ago and linked to nothing.
    void DayOldUnlinkedPlayer()
    {
        const int64_t now = EpochNow();
        server->EditPlayer(device->deviceId,
                           [now](standin::PlayerState& ioPlayer) { ioPlayer.created = now - 2 * kDay; });
    }

    void TapOn(const engine::Component* inPart)
    {
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector2 at =
            engine::WorldRect(static_cast<const engine::RectTransform*>(inPart->transform())).center();
        engine->systems().input.FingerDown(0, at);
        Step();
        engine->systems().input.FingerUp(0);
        Step();
    }
    // A tap, then the ripple's end.
    void TapRipple(const RippleButtonClass* inButton)
    {
        TapOn(inButton);
        RunFor(0.5);
    }
    void Press(AlertClass* inAlert, const std::string& inLabel)
    {
        ASSERT_NE(inAlert, nullptr);
        for (size_t i = 0; i < inAlert->Buttons().size(); ++i)
            if (inAlert->Buttons()[i].Label == inLabel)
            {
                inAlert->ButtonClicked(i);
                Step();
                return;
            }
        ADD_FAILURE() << "no button " << inLabel;
    }
    static InfoPanelAccountLoginClass* Panel()
    {
        InfoPanelControllerClass* panels = ScreenPondClass::Panels();
        return panels ? panels->GetFirstInfoPanelOfType<InfoPanelAccountLoginClass>() : nullptr;
    }
    static PopupAccountLoginClass* Account() { return PopupManagerClass::GetPopup<PopupAccountLoginClass>(); }
    static PopupRestoreGameClass* Restore() { return PopupManagerClass::GetPopup<PopupRestoreGameClass>(); }
    static bool Shown(const PopupBaseClass* inPopup) { return inPopup && inPopup->isActiveAndEnabled(); }

    // The pond's panel, tapped once shown, opens the account popup.
    void OpenAccountPopupFromThePanel()
    {
        ASSERT_TRUE(RunUntil(
            [] { return Panel() && Panel()->CurrentTransitionState() == InfoPanelClass::TransitionState::Extended; },
            20))
            << Describe();
        TapOn(Panel());
        ASSERT_TRUE(RunUntil([] { return Shown(Account()) && Account()->Alpha() >= 1.0f; }, 5)) << Describe();
    }

    std::shared_ptr<platform::FakeSocialNetwork> social =
        std::make_shared<platform::FakeSocialNetwork>(platform::Services::Answers());
    std::shared_ptr<platform::FakeGamesService> games =
        std::make_shared<platform::FakeGamesService>(platform::Services::Answers());
};

TEST_F(AccountPopups, ADayOldUnlinkedPlayerSavesTheGameFromThePondsPanel)
{
    StartServer();
    DayOldUnlinkedPlayer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    OpenAccountPopupFromThePanel();
    PopupAccountLoginClass* popup = Account();
    EXPECT_TRUE(PopupAccountLoginClass::_savingMode);
    EXPECT_EQ(popup->_title->text(), "Save Your Game");
    EXPECT_FALSE(popup->_facebookToggle->IsOn());
    EXPECT_TRUE(popup->_googlePlayLoginButton->gameObject()->activeSelf()) << "the games service is not signed in";

    // Closing in save mode asks first; Cancel keeps the popup.
    TapRipple(popup->CloseButton());
    Press(OpenAlert("We are not responsible"), "Cancel");
    RunFor(1.0);
    EXPECT_TRUE(Shown(popup));
    // The back key asks the same, and a second one answers Cancel.
    engine->systems().input.BackPressed();
    RunFor(0.5);
    ASSERT_NE(OpenAlert("We are not responsible"), nullptr);
    engine->systems().input.BackPressed();
    RunFor(1.0);
    EXPECT_EQ(OpenAlert("We are not responsible"), nullptr);
    EXPECT_TRUE(Shown(popup));

    // A failed sign-in says so and leaves the switch off.
    social->script.Once("LogIn", platform::Outcome::Failure("denied", 3));
    TapOn(popup->_facebookToggle);
    EXPECT_TRUE(AlertManager::IsWaitingForServer());
    ASSERT_TRUE(RunUntil([] { return OpenAlert("Login failed.") != nullptr; }, 5)) << Describe();
    EXPECT_FALSE(AlertManager::IsWaitingForServer());
    EXPECT_FALSE(popup->_facebookToggle->IsOn());
    AlertManager::DestroyAll();
    Step();

    // The switch signs in: waiting, then success; the panel goes and OK closes the popup.
    TapOn(popup->_facebookToggle);
    ASSERT_TRUE(AlertManager::IsWaitingForServer());
    EXPECT_EQ(AlertManager::WaitingForServerAlert()->Message(), "Connecting to social account...");
    ASSERT_TRUE(RunUntil([] { return OpenAlert("You have successfully signed in.") != nullptr; }, 5)) << Describe();
    EXPECT_TRUE(popup->_facebookToggle->IsOn());
    RunFor(1.0);
    EXPECT_EQ(Panel(), nullptr) << "a connected account takes the panel away";
    Press(OpenAlert("You have successfully signed in."), "Ok");
    ASSERT_TRUE(RunUntil([&] { return !Shown(popup); }, 3));
    ASSERT_TRUE(RunUntil([&] { return server->Player(device->deviceId)->facebookUid == "501"; })) << Describe();

    // Signed out while the popup is hidden: nothing from it.
    FacebookClass::Obj()->Disconnect();
    RunFor(1.0);
    EXPECT_EQ(OpenAlert("Login failed."), nullptr);

    // The games service's button signs in interactively, once at a time.
    PopupAccountLoginClass::ShowInSaveMode();
    ASSERT_TRUE(RunUntil([&] { return Shown(popup) && popup->Alpha() >= 1.0f; }, 5));
    games->script.ClearCalls();
    games->script.Once("SignIn", platform::Outcome::Success(10));
    TapRipple(popup->_googlePlayLoginButton);
    popup->GameServicesLoginClicked();
    ASSERT_TRUE(RunUntil([] { return OpenAlert("You have successfully signed in.") != nullptr; }, 5)) << Describe();
    EXPECT_EQ(games->script.Count("SignIn"), 1u) << "a second tap while signing in starts none";
    EXPECT_EQ(games->script.Calls().front(), "SignIn interactive");
    EXPECT_TRUE(popup->_gameServicesConnectedText->gameObject()->activeSelf());
    EXPECT_FALSE(popup->_googlePlayLoginButton->gameObject()->activeSelf());
}

TEST_F(AccountPopups, ANewInstallSignedInAsAnotherGamesPlayerRestoresThatGame)
{
    StartServer();
    AnotherGameOf501();
    DayOldUnlinkedPlayer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    OpenAccountPopupFromThePanel();
    TapOn(Account()->_facebookToggle);
    ASSERT_TRUE(RunUntil([] { return OpenAlert("You have successfully signed in.") != nullptr; }, 5)) << Describe();

    // The server names A's game in its answer to the id; the offer waits for the popup to go.
    ASSERT_TRUE(RunUntil([] { return PopupRestoreGameClass::HasData(); })) << Describe();
    RunFor(1.0);
    EXPECT_EQ(OpenAlert("Game Found"), nullptr) << "not over the account popup";
    Press(OpenAlert("You have successfully signed in."), "Ok");
    ASSERT_TRUE(RunUntil([] { return OpenAlert("Game Found") != nullptr; }, 3)) << Describe();
    EXPECT_FALSE(Shown(Account()));
    Press(OpenAlert("Game Found"), "Yes");

    PopupRestoreGameClass* popup = Restore();
    ASSERT_TRUE(RunUntil([&] { return popup->_listCollection->Count() == 1; }, 5)) << Describe();
    EXPECT_TRUE(Shown(popup));
    EXPECT_FALSE(GameClass::Obj->CommunicationsTickEnabled()) << "ticking waits while the player chooses";
    EXPECT_EQ(popup->_title->text(), "Choose a game to restore");
    // Only one network signed in: another account may hold the game.
    EXPECT_TRUE(popup->_facebookLogo->activeSelf());
    EXPECT_FALSE(popup->_gameServicesLogo->activeSelf());
    EXPECT_TRUE(popup->_differentAccountButton->gameObject()->activeSelf());
    EXPECT_FALSE(popup->_reminderText->gameObject()->activeSelf());
    auto* cell = static_cast<ListItemAccountClass*>(popup->_listCollection->GetItem(0));
    EXPECT_EQ(cell->_pearlCountText->text(), "777");
    EXPECT_EQ(cell->_dragonPointCountText->text(), "42");
    EXPECT_EQ(cell->_lastPlayedText->text(), "Last played 1 hour ago.");

    RunFor(0.5);
    TapRipple(cell->_rippleButton);
    Press(OpenAlert("Restore this game?"), "Yes");
    ASSERT_TRUE(RunUntil(
        []
        {
            return GameClass::Obj->GameData()->CurrentPondFish() &&
                   GameClass::Obj->GameData()->CurrentPondFish()->Xp() == 1234;
        },
        30))
        << Describe();
    EXPECT_EQ(Data().PremiumCurrency(), 777);
    EXPECT_TRUE(GameClass::Obj->CommunicationsTickEnabled());
}

TEST_F(AccountPopups, SigningInToRestoreShowsTheFoundGamesAtOnceAndNoSecondOffer)
{
    StartServer();
    AnotherGameOf501();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    // As the settings screen opens it.
    PopupAccountLoginClass::ShowInRestoreMode();
    ASSERT_TRUE(RunUntil([] { return Shown(Account()) && Account()->Alpha() >= 1.0f; }, 5));
    EXPECT_EQ(Account()->_title->text(), "Restore Your Game");
    TapOn(Account()->_facebookToggle);
    ASSERT_TRUE(RunUntil([] { return Shown(Restore()) && Restore()->_listCollection->Count() == 1; }, 10))
        << Describe();
    EXPECT_FALSE(Shown(Account()));
    // The id's tick names the same game while the list is shown: no "Game Found" over it.
    RunFor(5.0);
    EXPECT_EQ(OpenAlert("Game Found"), nullptr);
    EXPECT_EQ(OpenAlert("You have successfully signed in."), nullptr) << "restore mode looks up instead";

    // Closing the list lets the ticking go on.
    TapRipple(Restore()->CloseButton());
    ASSERT_TRUE(RunUntil([] { return !Shown(Restore()); }, 3));
    EXPECT_TRUE(GameClass::Obj->CommunicationsTickEnabled());
}

}  // namespace
