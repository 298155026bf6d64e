// The main menu as the scene builds it: its texts, the red dots read from the player state, and the
// ranking button in each social state.
#include "engine/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/Settings.h"
#include "scenes/MainMenuScene.h"
#include "screens/ScreenMainMenuClass.h"
#include "services/FacebookClass.h"
#include "services/GameServicesClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/ShellUiFixture.h"
#include "state/GameDataClass.h"
#include "state/server/URLVariables.h"
#include "support/FakeSocial.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Builds the real menu scene under the test canvas, with a plain panel as the ranking screen so
// that navigation has somewhere to go. Tests set the player state or the sign-ins and then read
// the menu's own widgets.
class MainMenuTest : public shell_ui_fixture::ShellUiTest
{
protected:
    MainMenuTest()
    {
        // The language is set before the menu is built, because the tests compare English texts.
        lib::locale::Loc::ResetForTests("en");
        test_support::ResetSocial();
        engine::SceneObject* cameraObject = engine::SceneObject::Create("Main Camera");
        cameraObject->AddComponent<engine::Camera>()->orthographicSize = 380.0f;
        menu = scenes::BuildMainMenu(screenCanvas->transform(), cameraObject->transform());
        AddScreen<ScreenPanelBaseClass>("Screen_Ranking");
        // Runs after both screens are in place, so the navigator can find them by name.
        navigator->Initialise();
    }
    ~MainMenuTest() override
    {
        // The sign-ins are held outside the fixture and would otherwise carry over to the next
        // test.
        FacebookClass::Obj()->Disconnect();
        test_support::SignOutGames();
    }

    // Start data with inEggs eggs, of which the first inReady have long finished incubating.
    void LoadEggs(int inEggs, int inReady)
    {
        std::string eggs = "[";
        // The server time in the reply is 1000000. An egg created at -100000000 is long done by
        // then, and one created at 2000000000 still lies in the future. LoadEggs(2, 1) thus sends
        // one of each, the ready one first.
        for (int i = 0; i < inEggs; ++i)
            eggs += std::string(i ? "," : "") +
                    "{\"egid\":-1,\"created\":" + (i < inReady ? "-100000000" : "2000000000") + "}";
        URLVariables reply;
        reply.AddField("result", "ok");
        reply.AddField("t", "1000000");
        reply.AddField("dp", "0");
        reply.AddField("pc", "0");
        reply.AddField("fishSlots", "4");
        reply.AddField("eggs", eggs + "]");
        game.GameData()->Load(reply);
    }
    // Folds a dot and its counter into one word for the tables: "hidden", the counter's text, or
    // "shown" for a dot that has no counter, such as the help dot.
    static std::string Shown(const engine::Ref<engine::Image>& inDot, const engine::Ref<engine::Text>& inCounter)
    {
        if (!inDot->gameObject()->activeSelf())
            return "hidden";
        return inCounter ? inCounter->text() : "shown";
    }

    ScreenMainMenuClass* menu = nullptr;
};

TEST_F(MainMenuTest, FirstActivationSetsTheTexts)
{
    menu->SetActive(true);
    EXPECT_EQ(menu->_headerProperties->text(), "Menu");
    EXPECT_EQ(menu->_youAreNowPlayingWithLabel->text(), "You are now playing with");
    EXPECT_EQ(menu->_achievementsText->text(), "Awards");
    EXPECT_EQ(menu->_footerRankingNormalText->text(), "Ranking");
    EXPECT_EQ(menu->_footerRankingGpgText->text(), "Ranking");
    EXPECT_EQ(menu->_footerPebblerunText->text(), "Pebblerun");
}

TEST_F(MainMenuTest, RedDotsFollowThePlayerState)
{
    struct Case
    {
        const char* name;
        int eggs, ready;
        int collections, awardsMask;
        bool support, newGift;
        std::string eggsDot, collectionDot, awardsDot, helpDot, inboxDot;
    };
    // Counts up to 9 appear as digits and 12 as "!". The egg dot counts the ready eggs, 2 of 7,
    // but 8 eggs give "!" even with none ready. The awards mask counts its set bits: 0b10101 has
    // three, so "3".
    const Case cases[] = {
        {"nothing new", 3, 0, 0, 0, false, false, "hidden", "hidden", "hidden", "hidden", "hidden"},
        {"two of seven eggs ready", 7, 2, 0, 0, false, false, "2", "hidden", "hidden", "hidden", "hidden"},
        {"every egg slot used", 8, 0, 0, 0, false, false, "!", "hidden", "hidden", "hidden", "hidden"},
        {"three awards", 0, 0, 0, 0b10101, false, false, "hidden", "hidden", "3", "hidden", "hidden"},
        {"many collections", 0, 0, 12, 0, false, false, "hidden", "!", "hidden", "hidden", "hidden"},
        // A new gift with nothing in the inbox shows no dot.
        {"support reply, empty inbox", 0, 0, 1, 0, true, true, "hidden", "1", "hidden", "shown", "hidden"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadEggs(c.eggs, c.ready);
        GameDataClass& data = *game.GameData();
        // Only the number of entries matters for the dot, so the same collection is simply
        // repeated.
        data.CollectionsRecentlyCompleted.assign(static_cast<std::size_t>(c.collections), 3);
        // All rows share one game state, and the awards would add up from row to row without this.
        data.ResetAchievementsRecentlyUnlocked();
        if (c.awardsMask)
            data.AddNewlyUnlockedAchievements(c.awardsMask, false);
        data.SetFlag(c.support, Settings::FLAG_SUPPORT_NEW);
        data.NewGift(c.newGift);
        // The dots are read when the menu becomes active, so it is switched off first; switching
        // on a menu that is already on would leave the old dots.
        menu->SetActive(false);
        menu->SetActive(true);
        EXPECT_EQ(Shown(menu->_redDotEggs, menu->_redDotEggsText), c.eggsDot);
        EXPECT_EQ(Shown(menu->_redDotFishCollection, menu->_redDotFishCollectionText), c.collectionDot);
        EXPECT_EQ(Shown(menu->_redDotAchievements, menu->_redDotAchievementsText), c.awardsDot);
        EXPECT_EQ(Shown(menu->_redDotHelp, {}), c.helpDot);
        EXPECT_EQ(Shown(menu->_redDotInbox, menu->_redDotInboxText), c.inboxDot);
    }
    EXPECT_EQ(ScreenMainMenuClass::DotCount(9), "9");
    EXPECT_EQ(ScreenMainMenuClass::DotCount(12), "!");
}

TEST_F(MainMenuTest, RankingButtonInEachSocialState)
{
    navigator->ResetStackToScreen("MainMenu");
    struct Case
    {
        const char* name;
        bool facebook, gamesService;
        bool gpgButton;
        const char* outcome;  // "ranking", "leaderboard" or "alert"
    };
    // Facebook decides first: signed in there, the normal button opens the ranking screen even
    // with the games service present. With the games service alone, its own button replaces the
    // normal one and opens the leaderboard. With neither, the normal button asks for a sign-in.
    const Case cases[] = {
        {"signed out of both", false, false, false, "alert"},
        {"games service only", false, true, true, "leaderboard"},
        {"both signed in", true, true, false, "ranking"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The menu hears the sign-ins and sign-outs as they happen.
        FacebookClass::Obj()->Disconnect();
        test_support::SignOutGames();
        if (c.facebook)
            test_support::SignInSocial();
        if (c.gamesService)
            test_support::SignInGames();
        EXPECT_EQ(menu->_gpgRankingButton->gameObject()->activeSelf(), c.gpgButton);
        EXPECT_EQ(menu->_normalRankingButton->gameObject()->activeSelf(), !c.gpgButton);

        // The fake service is shared by the rows and its calls add up, so the count is taken just
        // before the press and compared as a difference of 1 or 0.
        const size_t leaderboards = test_support::FakeGamesInPlace().script.Count("ShowLeaderboards");
        (c.gpgButton ? menu->_gpgRankingButton : menu->_normalRankingButton)->Press();
        // Gives the change of screen time to finish before the stack is read.
        harness.Steps(30);
        const std::string outcome = c.outcome;
        EXPECT_EQ(test_support::FakeGamesInPlace().script.Count("ShowLeaderboards"),
                  leaderboards + (outcome == "leaderboard"));
        EXPECT_EQ(StackNames().back(), outcome == "ranking" ? "Screen_Ranking" : "Screen_MainMenu");
        const auto alerts = AlertManager::OpenAlerts();
        // Asserted rather than expected, because the lines below take the first alert and must not
        // do so on an empty list.
        ASSERT_EQ(alerts.size(), outcome == "alert" ? 1u : 0u);
        if (outcome == "alert")
        {
            EXPECT_EQ(alerts.front()->Message(), "You need to connect to Facebook to view ranking. Connect now?");
            alerts.front()->ButtonClicked(1);
            harness.Steps(2);
            EXPECT_TRUE(FacebookClass::Obj()->Connecting()) << "Yes starts the sign-in";
        }
        // Leaves the ranking screen again, so the next row also starts with the menu on top. A
        // sign-in begun by the alert row is ended by the disconnect at the start of the next one.
        navigator->ResetStackToScreen("MainMenu");
    }
}

}  // namespace
