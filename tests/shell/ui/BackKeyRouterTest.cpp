/*
 * Checks which single receiver gets a press of the back key when several could take it. Each case
 * in a table arranges a state on top of the same small world, a pond screen above the main menu
 * with two hidden popups; the test then presses once and the case checks the outcome. Cases with
 * two candidates at once, such as an alert over a popup, fix the order of precedence. The presses
 * go through the harness to the router component, so its static switches and the input lock count
 * as well.
 */
#include "ShellUiFixture.h"
#include "engine/ui/Widgets.h"
#include "screens/ScreenPondClass.h"
#include "services/CallableInterstitial.h"
#include "shell/ScreenLoadingClass.h"
#include "shell/ui/RippleButtonClass.h"

#include <memory>

namespace
{
class SupportPopup : public PopupBaseClass
{
};
class BarePopup : public PopupBaseClass
{
};

// The press reaches each receiver through the router component, as the device's key does.
struct BackKeyWorld : shell_ui_fixture::ShellUiTest
{
    // Registers the screens and popups before the popups are initialised and the stack is filled.
    // The main menu lies under the pond, so a press that gets through to the screen has somewhere
    // to return to.
    BackKeyWorld()
    {
        engine::SceneObject::Create("BackKey")->AddComponent<AndroidBackButtonHandler>();
        mainMenu = AddScreen<ScreenPanelBaseClass>("Screen_MainMenu");
        pond = AddScreen<ScreenPondClass>("Screen_Pond");
        popup = AddPopup<SupportPopup>("Popup_Support");
        auto* close = engine::SceneObject::CreateUI("Close", popup->transform());
        close->AddComponent<engine::Button>();
        // This link is what makes the popup closable by the back key; the bare popup is left
        // without it on purpose.
        popup->_closeButton = close->AddComponent<RippleButtonClass>();
        bare = AddPopup<BarePopup>("Popup_Bare");
        popups->Initialise();
        navigator->ResetStackToScreen("MainMenu");
        navigator->PushImmediate("Pond");
    }
    // The step after the key lets the router and its receiver finish their work for that frame
    // before anything is checked.
    void Press()
    {
        harness.PressBack();
        harness.Step();
    }
    // Counts the two answers apart, so a case can tell which button ran and how often. No is the
    // back key's default in this set.
    void ShowAlertYesNo()
    {
        AlertManager::ShowAlertYesNo(
            "Sure?", "Title", AlertClass::Type::ALERT_WARNING, [this]() { ++yes; }, [this]() { ++no; }, nullptr, true);
    }
    void ShowPopup()
    {
        // A fade time of zero shows the popup at once, so the press does not arrive in the middle
        // of a fade.
        popup->Show(0.0f);
        ASSERT_EQ(popups->NumActivePopups(), 1);
    }

    ScreenPanelBaseClass* mainMenu = nullptr;
    ScreenPondClass* pond = nullptr;
    PopupBaseClass* popup = nullptr;
    PopupBaseClass* bare = nullptr;
    // Held by the world and not by a case, because the object must live from the arranging through
    // the press to the check.
    std::unique_ptr<CallableInterstitial> interstitial;
    std::unique_ptr<ScreenLoadingClass> loading;
    int yes = 0;
    int no = 0;
};

// The steps are plain function pointers, so their lambdas cannot capture anything and work on the
// world they are handed.
struct Case
{
    const char* name;
    void (*arrange)(BackKeyWorld&);
    void (*check)(BackKeyWorld&);
};

class BackKeyRouterTest : public BackKeyWorld, public ::testing::WithParamInterface<Case>
{
};

// Nothing was routed: the pond is still on top and no alert appeared.
void Untouched(BackKeyWorld& w)
{
    EXPECT_EQ(w.navigator->activeScreen(), w.pond);
    EXPECT_FALSE(w.navigator->IsInTransition());
    EXPECT_TRUE(engine::Application::isPlaying());
}

const Case kCases[] = {
    {"WaitingForServer", [](BackKeyWorld&) { AndroidBackButtonHandler::IsWaitingForServer = true; }, Untouched},
    {"InputLocked", [](BackKeyWorld& w) { w.controller.DisableInput(0.4f); }, Untouched},
    {"PondHeaderDisabled", [](BackKeyWorld&) { AndroidBackButtonHandler::IsBackButtonEnabled = false; }, Untouched},
    {"LockedWithAnAlert",
     [](BackKeyWorld& w)
     {
         w.ShowAlertYesNo();
         // Locked after the alert is up, to show that the input lock is asked before any alert
         // gets the press.
         w.controller.DisableInput(0.4f);
     },
     [](BackKeyWorld& w)
     {
         EXPECT_EQ(w.no, 0);
         EXPECT_NE(AlertManager::TopAlert(), nullptr);
     }},
    {"YesNoAlertRunsNoOnce", [](BackKeyWorld& w) { w.ShowAlertYesNo(); },
     [](BackKeyWorld& w)
     {
         EXPECT_EQ(w.no, 1);
         EXPECT_EQ(w.yes, 0);
         EXPECT_EQ(AlertManager::TopAlert(), nullptr);
         Untouched(w);
     }},
    {"OneButtonAlertRunsItsButton",
     [](BackKeyWorld& w)
     {
         std::vector<ButtonSpecifier> buttons;
         // The button is not marked as the back default, yet it runs: a lone button is the alert's
         // only answer.
         buttons.emplace_back(
             "Go", [&w]() { ++w.yes; }, false, nullptr);
         AlertManager::ShowAlert("Go on", std::nullopt, AlertClass::Type::ALERT_INFO, std::move(buttons), nullptr,
                                 true);
     },
     [](BackKeyWorld& w)
     {
         EXPECT_EQ(w.yes, 1);
         EXPECT_EQ(AlertManager::TopAlert(), nullptr);
     }},
    {"AlertWithoutDefaultIsDismissed",
     [](BackKeyWorld& w)
     {
         std::vector<ButtonSpecifier> buttons;
         // With two buttons and no default the router cannot choose, so the alert goes away
         // without running either action.
         buttons.emplace_back(
             "A", [&w]() { ++w.yes; }, false, nullptr);
         buttons.emplace_back(
             "B", [&w]() { ++w.no; }, false, nullptr);
         AlertManager::ShowAlert("Pick", std::nullopt, AlertClass::Type::ALERT_INFO, std::move(buttons), nullptr, true);
     },
     [](BackKeyWorld& w)
     {
         // Neither count ever falls, so a sum of zero means that neither action ran.
         EXPECT_EQ(w.yes + w.no, 0);
         EXPECT_EQ(AlertManager::TopAlert(), nullptr);
     }},
    {"AlertOverAPopupTakesThePress",
     [](BackKeyWorld& w)
     {
         w.ShowPopup();
         w.ShowAlertYesNo();
     },
     [](BackKeyWorld& w)
     {
         EXPECT_EQ(w.no, 1);
         EXPECT_TRUE(w.popup->gameObject()->activeSelf());
         // Full opacity shows that the popup has not even begun to fade, so one press was not used
         // twice.
         EXPECT_FLOAT_EQ(w.popup->Alpha(), 1.0f);
     }},
    {"PopupClosesThroughItsCloseButton", [](BackKeyWorld& w) { w.ShowPopup(); },
     [](BackKeyWorld& w)
     {
         EXPECT_FALSE(AndroidBackButtonHandler::IsInputEnabled);  // fading out
         // Gives the fade 0.6 s at 0.02 s a step, after which the popup is inactive and the pond
         // still on top.
         w.harness.Steps(30);
         EXPECT_FALSE(w.popup->gameObject()->activeSelf());
         EXPECT_EQ(w.navigator->activeScreen(), w.pond);
     }},
    {"PopupWithoutCloseButtonKeepsThePress",
     [](BackKeyWorld& w)
     {
         w.bare->Show(0.0f);
         w.harness.Step();
     },
     [](BackKeyWorld& w)
     {
         // A popup without a close button swallows the press; it does not fall through to the
         // screen below.
         EXPECT_TRUE(w.bare->gameObject()->activeSelf());
         EXPECT_FLOAT_EQ(w.bare->Alpha(), 1.0f);
         Untouched(w);
     }},
    {"InterstitialFadingInIgnoresIt",
     [](BackKeyWorld& w)
     {
         w.interstitial = std::make_unique<CallableInterstitial>();
         // Until it has faded in, the interstitial takes the press and does nothing with it.
         w.interstitial->State(CallableInterstitial::InterstitialState::IsFadingIn);
     },
     [](BackKeyWorld& w)
     {
         EXPECT_EQ(w.interstitial->State(), CallableInterstitial::InterstitialState::IsFadingIn);
         Untouched(w);
     }},
    {"InterstitialShownIsClosed",
     [](BackKeyWorld& w)
     {
         w.interstitial = std::make_unique<CallableInterstitial>();
         w.interstitial->State(CallableInterstitial::InterstitialState::HasFadedInFully);
         // Both are present here, so this case decides between them: the interstitial goes first.
         // Alone, the loading screen would quit the game.
         w.loading = std::make_unique<ScreenLoadingClass>();
     },
     [](BackKeyWorld& w)
     {
         EXPECT_EQ(w.interstitial->State(), CallableInterstitial::InterstitialState::IsFadingOut);
         Untouched(w);  // the loading screen did not quit
     }},
    {"LoadingScreenQuits",
     [](BackKeyWorld& w)
     {
         w.interstitial = std::make_unique<CallableInterstitial>();
         // In this state the interstitial has no claim on the press, which goes on to the loading
         // screen.
         w.interstitial->State(CallableInterstitial::InterstitialState::IsLoading);
         w.loading = std::make_unique<ScreenLoadingClass>();
     },
     [](BackKeyWorld& w)
     {
         EXPECT_FALSE(engine::Application::isPlaying());
         EXPECT_EQ(w.navigator->activeScreen(), w.pond);
     }},
    {"ScreenRunsItsBackAction", [](BackKeyWorld&) {},
     [](BackKeyWorld& w)
     {
         // The navigator names the new screen at once, while the transition to it is still
         // running.
         EXPECT_EQ(w.navigator->activeScreen(), w.mainMenu);
         EXPECT_TRUE(w.navigator->IsInTransition());
     }},
    {"MainMenuAsksToQuit", [](BackKeyWorld& w) { w.navigator->Pop(true); },
     [](BackKeyWorld& w)
     {
         AlertClass* quit = AlertManager::TopAlert();
         // Stops the check here if no alert came up, since the lines below read from it.
         ASSERT_NE(quit, nullptr);
         EXPECT_EQ(quit->Title(), "Quit Game?");
         EXPECT_EQ(quit->Message(), "Do you want to exit QUILLO?");
         EXPECT_EQ(w.navigator->activeScreen(), w.mainMenu);
         // A second press is the alert's No: the game goes on.
         w.Press();
         EXPECT_EQ(AlertManager::TopAlert(), nullptr);
         EXPECT_TRUE(engine::Application::isPlaying());
     }},
};

TEST_P(BackKeyRouterTest, RoutesThePressToOneReceiver)
{
    // The three steps share one world, and every case starts from a newly built one.
    GetParam().arrange(*this);
    Press();
    GetParam().check(*this);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Receivers, BackKeyRouterTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
