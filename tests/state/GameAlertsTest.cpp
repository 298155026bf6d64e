// The alerts the game root shows, each built from the alert template and pressed once.
#include "StateFixture.h"
#include "engine/Drawing.h"
#include "pond/PondClass.h"
#include "shell/ui/AlertManager.h"

#include <functional>

namespace
{

class GameAlertsTest : public StateTest
{
};

TEST_F(GameAlertsTest, EveryGameAlertIsATemplateCopyWhoseButtonsClose)
{
    struct Case
    {
        const char* name;
        // Brings the alert up by the same calls the game uses, so a case covers the path to the
        // alert as well as its look.
        std::function<void(GameClass&)> show;
        const char* title;
        AlertClass::Type type;
        std::vector<std::string> labels;
        // Index into labels: for the restore alert 0 is "No" and 1 is "Yes".
        size_t pressed;
        // Whether the pond runs again once the button was pressed.
        bool pondRunsAfter;
        // The alert comes back at once: the player cannot leave it.
        bool showsAgain = false;
    };
    const std::vector<Case> cases = {
        {"error",
         [](GameClass& inGame)
         {
             // A loud error only leaves a reset pending; ResetIfRequested() carries it out, and
             // the alert has to be up after that.
             GameClass::HandleError("loud", false);
             inGame.ResetIfRequested();
         },
         "Error",
         AlertClass::Type::ALERT_ERROR,
         {"Ok"},
         0,
         false},
        {"server reset",
         [](GameClass& inGame)
         {
             GameClass::ServerResettingClient();
             inGame.ResetIfRequested();
         },
         "Information",
         AlertClass::Type::ALERT_INFO,
         {"Ok"},
         0,
         false},
        {"version",
         [](GameClass& inGame) { inGame.ShowClientNeedsToBeUpdated(); },
         "New version available",
         AlertClass::Type::ALERT_STOP,
         {"Ok"},
         0,
         false,
         true},
        {"restore, yes",
         [](GameClass& inGame) { inGame.SetGameListAndShowRestoreGamePopup("u1^10^20^400"); },
         "Game Found",
         AlertClass::Type::ALERT_INFO,
         {"No", "Yes"},
         1,
         false},  // the restore popup comes up over the paused pond
        {"restore, no",
         [](GameClass& inGame) { inGame.SetGameListAndShowRestoreGamePopup("u1^10^20^400"); },
         "Game Found",
         AlertClass::Type::ALERT_INFO,
         {"No", "Yes"},
         0,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Some cases reset the game, so each one starts it again.
        Start(MinimalReply());
        PondClass pond;
        // The paused state is static and outlives a case. It is cleared here so that the check for
        // a paused pond further down proves that this alert paused it.
        PondClass::Paused(false);
        // Removes alerts left over from before, so TopAlert() can only find the one this case
        // shows.
        AlertManager::DestroyAll();
        harness.Step();

        c.show(*game);
        AlertClass* alert = AlertManager::TopAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->gameObject()->name(), "Alert");
        EXPECT_EQ(alert->Title(), c.title);
        EXPECT_EQ(alert->AlertType(), c.type);
        // Stops the test on a wrong count, since the loop below uses every button by index.
        ASSERT_EQ(alert->NumButtons(), static_cast<int>(c.labels.size()));
        for (size_t i = 0; i < c.labels.size(); ++i)
        {
            AlertButtonClass* button = alert->GetButton(static_cast<int>(i));
            EXPECT_EQ(button->Label(), c.labels[i]);
            // The button must hang in this copy's own panel, not in the one of the template.
            EXPECT_EQ(button->transform()->parent(), alert->_buttonPanel.get());
            EXPECT_NE(button->Button(), nullptr);
        }
        EXPECT_TRUE(PondClass::Paused());

        alert->GetButton(static_cast<int>(c.pressed))->Press();
        // The alert is read after the press and before the next step, so closing must not destroy
        // it at once.
        EXPECT_FALSE(alert->IsOpen());
        // Closing an alert does not always resume the pond: only "No" on the restore alert does.
        EXPECT_EQ(!PondClass::Paused(), c.pondRunsAfter);
        harness.Step();
        if (c.showsAgain)
        {
            // Looked up afresh, because the step may have destroyed the alert that was pressed. It
            // is removed afterwards so that it does not reach the next case.
            AlertClass* again = AlertManager::TopAlert();
            ASSERT_NE(again, nullptr);
            EXPECT_TRUE(again->IsOpen());
            EXPECT_EQ(again->Title(), c.title);
            AlertManager::DestroyAll();
        }
        else
            EXPECT_EQ(AlertManager::TopAlert(), nullptr);
    }
}

}  // namespace
