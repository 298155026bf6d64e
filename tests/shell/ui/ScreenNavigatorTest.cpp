/*
 * Moves between a handful of screens through the navigator and checks the stack, the slides and
 * what a screen view logs. Screens are found by the part of their name after the prefix and
 * registered at the first look-up. A horizontal position of 0 is on screen, 1 is off to the right
 * and -1 off to the left; input is locked while a slide runs. The stack and the active screen
 * change as soon as a push or pop is accepted, while positions and active flags settle only when
 * the slide ends, so most tests finish the slide before they check the result.
 */
#include "ShellUiFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/ui/RippleButtonClass.h"

#include <cmath>

namespace
{
using shell_ui_fixture::ShellUiTest;

// A list screen with a collection of three cells, so that its reveal routine has rows to show.
class TestListScreen : public ScreenPanelListClass
{
};

// The completions counter is fed by the navigator's own event, so it counts resets as well as
// slides.
class ScreenNavigatorTest : public ShellUiTest
{
protected:
    ScreenNavigatorTest()
    {
        mainMenu = AddScreen<ScreenPanelBaseClass>("Screen_MainMenu");
        pond = AddScreen<ScreenPondClass>("Screen_Pond");
        shop = AddScreen<ScreenPanelBaseClass>("Screen_Shop");
        list = AddScreen<TestListScreen>("Screen_FishList");
        auto* content = engine::SceneObject::CreateUI("Content", list->transform());
        content->AddComponent<ListCollectionBaseClass>();
        for (int i = 0; i < 3; ++i)
        {
            auto* cell = engine::SceneObject::CreateUI("Cell", content->transform());
            // The cells start invisible, so an alpha above zero can only come from the reveal.
            cell->AddComponent<engine::CanvasGroup>()->alpha = 0.0f;
            cell->AddComponent<ListItemBaseClass>();
        }
        navigator->TransitionComplete.Add([this](ScreenNavigator*, const auto&) { ++completions; });
    }

    // Steps until the slide has ended; false when it never does.
    bool FinishSlide()
    {
        // The bound of 100 frames, or 2 s, is far above the 0.4 s of a slide. It turns a slide
        // that hangs into a failed assertion instead of an endless loop.
        for (int i = 0; i < 100 && navigator->IsInTransition(); ++i)
            harness.Step();
        return !navigator->IsInTransition();
    }

    ScreenPanelBaseClass* mainMenu;
    ScreenPondClass* pond;
    ScreenPanelBaseClass* shop;
    TestListScreen* list;
    int completions = 0;
};

TEST_F(ScreenNavigatorTest, APushDuringASlideIsIgnoredAndAPopCompletesIt)
{
    navigator->ResetStackToScreen("Pond");
    EXPECT_EQ(completions, 2);  // a reset completes before and after its change
    navigator->Push("Shop");
    EXPECT_TRUE(navigator->IsInTransition());
    EXPECT_FALSE(AndroidBackButtonHandler::IsInputEnabled);
    EXPECT_FLOAT_EQ(shop->Position(), 1.0f);  // comes in from the right

    // The second push is dropped, not queued: the main menu never enters the stack and is not
    // switched on.
    navigator->Push("MainMenu");
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Screen_Pond", "Screen_Shop"}));
    EXPECT_FALSE(mainMenu->gameObject()->activeSelf());

    // The pop lands the push first (shop on screen, pond gone), then slides the pond back in from the left.
    navigator->Pop(false);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Screen_Pond"}));
    EXPECT_TRUE(navigator->IsInTransition());
    EXPECT_FLOAT_EQ(shop->Position(), 0.0f);
    EXPECT_FLOAT_EQ(pond->Position(), -1.0f);
    EXPECT_TRUE(pond->gameObject()->activeSelf());

    ASSERT_TRUE(FinishSlide());
    EXPECT_TRUE(AndroidBackButtonHandler::IsInputEnabled);
    EXPECT_FLOAT_EQ(pond->Position(), 0.0f);
    EXPECT_FLOAT_EQ(shop->Position(), 1.0f);
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    EXPECT_EQ(navigator->activeScreen(), pond);
}

TEST_F(ScreenNavigatorTest, ResetAndRewriteKeepThePondVisibleUntilBack)
{
    navigator->ResetStackToScreen("Pond");
    // The unknown name is left out without an error, unlike in a push or a reset, where it throws.
    // The pond is already showing and stays the last entry, so nothing has to move.
    navigator->RewriteStack({"MainMenu", "Nowhere", "Pond"});
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Screen_MainMenu", "Screen_Pond"}));
    EXPECT_TRUE(pond->gameObject()->activeSelf());
    EXPECT_FALSE(mainMenu->gameObject()->activeSelf());
    EXPECT_EQ(completions, 2);  // a rewrite announces nothing
    // The pond itself is on top and the main menu lies under it, so there is no pond to go back
    // to. With the shop above the pond, as in the next test, the answer is true.
    EXPECT_FALSE(navigator->CanPopToPond());
    EXPECT_TRUE(navigator->CheckPreviousScreenType<ScreenPanelBaseClass>());

    pond->BackButtonTriggeredHandler();
    EXPECT_FLOAT_EQ(mainMenu->Position(), -1.0f);
    EXPECT_TRUE(mainMenu->gameObject()->activeSelf());
    harness.Step();
    EXPECT_GT(mainMenu->Position(), -1.0f);
    EXPECT_LT(mainMenu->Position(), 0.0f);
    EXPECT_GT(pond->Position(), 0.0f);  // leaves to the right
    ASSERT_TRUE(FinishSlide());
    EXPECT_EQ(navigator->activeScreen(), mainMenu);
    EXPECT_FALSE(pond->gameObject()->activeSelf());
    // Nothing under the last screen: no further pop.
    mainMenu->BackButtonTriggeredHandler();
    EXPECT_FALSE(navigator->IsInTransition());
}

TEST_F(ScreenNavigatorTest, ALongFrameAdvancesASlideByItsCap)
{
    navigator->ResetStackToScreen("Pond");
    navigator->Push("Shop");
    // A frame of 0.5 s counts as 0.05 s, so a stall cannot make the slide jump to its end. With t
    // = 0.125 the curve gives 0.001953 × 8.21875, about 0.016: the pond has moved to -0.016 and
    // the shop to 0.984.
    harness.Step(0.5);
    // 0.05 s of 0.4: t = 0.125 on the smootherstep curve.
    const float t = 0.125f;
    const float e = t * t * t * (t * (6 * t - 15) + 10);
    EXPECT_NEAR(pond->Position(), -e, 1e-5f);
    EXPECT_NEAR(shop->Position(), 1.0f - e, 1e-5f);
    // After seven capped frames t is 7 × 0.125 = 0.875, still short of the end. The eighth brings
    // it to 1 and completes the slide.
    for (int frame = 2; frame <= 7; ++frame)
        harness.Step(0.5);
    EXPECT_TRUE(navigator->IsInTransition()) << "a slide never takes less than eight frames";
    harness.Step(0.5);
    EXPECT_FALSE(navigator->IsInTransition());
    EXPECT_FLOAT_EQ(shop->Position(), 0.0f);
    EXPECT_FLOAT_EQ(pond->Position(), -1.0f);
    EXPECT_TRUE(navigator->CanPopToPond());
}

TEST_F(ScreenNavigatorTest, AListIsRevealedOnlyAfterTheSlideThatBroughtIt)
{
    navigator->ResetStackToScreen("Pond");
    navigator->Push("FishList");
    // The screen is initialised by the push itself, but its rows wait: a reveal during the slide
    // would be partly over before the screen had arrived.
    EXPECT_TRUE(list->HasInit());
    EXPECT_FALSE(list->ListCoroutineRunning());
    ASSERT_TRUE(FinishSlide());
    EXPECT_TRUE(list->ListCoroutineRunning());
    // First row after one frame and 0.1 s, then one row every 0.1 s.
    ListCollectionBaseClass* cells = list->ListCollection();
    ASSERT_EQ(cells->Count(), 3);
    // Ten frames are 0.2 s, so the first row has begun to fade in while the third, due after about
    // 0.3 s, is still at exactly zero.
    harness.Steps(10);
    EXPECT_GT(cells->GetItem(0)->alpha(), 0.0f);
    EXPECT_EQ(cells->GetItem(2)->alpha(), 0.0f);

    // Leaving the screen stops its reveal.
    list->BackButtonTriggeredHandler();
    EXPECT_FALSE(list->ListCoroutineRunning());
    ASSERT_TRUE(FinishSlide());

    // An immediate push completes at once, so the reveal starts with it.
    navigator->PushImmediate("FishList");
    EXPECT_TRUE(list->ListCoroutineRunning());
    EXPECT_FALSE(pond->gameObject()->activeSelf());
}

TEST_F(ScreenNavigatorTest, OnlyPushesByNameLogAScreenView)
{
    navigator->Push("Pond");  // onto the empty stack: a reset without a slide
    EXPECT_FALSE(navigator->IsInTransition());
    EXPECT_EQ(navigator->activeScreen(), pond);
    EXPECT_EQ(ScreenViews(), 1);
    // None of the next four moves adds a view, though they too change the active screen or the
    // stack. Code that needs a logged view has to go through Push.
    navigator->PushImmediate("Shop");
    navigator->Pop(false);
    ASSERT_TRUE(FinishSlide());
    navigator->ResetStackToScreen("MainMenu");
    navigator->RewriteStack({"MainMenu"});
    EXPECT_EQ(ScreenViews(), 1);
    // Even an unknown name is logged before it fails.
    EXPECT_THROW(navigator->Push("Nowhere"), ScreenNavigatorError);
    EXPECT_EQ(ScreenViews(), 2);
    ASSERT_EQ(test_support::Flat(test_support::FakeAnalyticsInPlace().events.back()).size(), 2u);
    // The event holds the name as it was passed in, without the prefix.
    EXPECT_EQ(test_support::Flat(test_support::FakeAnalyticsInPlace().events.back())[1], "Nowhere");
}

TEST_F(ScreenNavigatorTest, UnknownNamesFailWithoutChangingTheStack)
{
    navigator->ResetStackToScreen("Pond");
    EXPECT_THROW(navigator->PushImmediate("Nowhere"), ScreenNavigatorError);
    // The name must be resolved before the old stack is cleared. Otherwise a misspelt name would
    // leave the navigator with no screen at all.
    EXPECT_THROW(navigator->ResetStackToScreen("Nowhere"), ScreenNavigatorError);
    EXPECT_THROW(navigator->GetScreenReferenceByName("Nowhere"), ScreenNavigatorError);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Screen_Pond"}));
}

TEST_F(ScreenNavigatorTest, TheHeaderBackButtonRunsTheBackActionWhenItsRippleEnds)
{
    auto* back = engine::SceneObject::CreateUI("Back", shop->transform());
    auto* button = back->AddComponent<engine::Button>();
    // The button and the title are attached before the shop is pushed, and one frame passes before
    // the press, so the screen has had its chance to connect them.
    shop->_backButton = back->AddComponent<RippleButtonClass>();
    shop->_headerProperties = engine::SceneObject::CreateUI("Title", shop->transform())->AddComponent<engine::Text>();
    navigator->ResetStackToScreen("Pond");
    navigator->PushImmediate("Shop");
    harness.Step();
    button->Press();
    EXPECT_EQ(navigator->activeScreen(), shop);  // not at the tap itself
    harness.StepUntil([&] { return navigator->activeScreen() != shop; }, 50);
    EXPECT_EQ(navigator->activeScreen(), pond);
    // The wait ends when the active screen changes, which happens at the start of the slide back,
    // so the transition is still running here.
    EXPECT_TRUE(navigator->IsInTransition());
}

// Registration happens once per navigator, on the first look-up.
class ScreenRegistrationTest : public ShellUiTest
{
};

TEST_F(ScreenRegistrationTest, ScreensNeedThePrefixAndAKeyAfterIt)
{
    auto* pond = AddScreen<ScreenPondClass>("Screen_Pond");
    // The three refused names fail in different ways: nothing after the prefix, a different
    // prefix, and a name shorter than the prefix. Each costs one logged error, and the valid pond
    // is registered all the same.
    auto* bare = AddScreen<ScreenPanelBaseClass>("Screen_");
    auto* stray = AddScreen<ScreenPanelBaseClass>("Panel_Shop");
    auto* shortName = AddScreen<ScreenPanelBaseClass>("Scr");
    navigator->ResetStackToScreen("Pond");
    EXPECT_EQ(navigator->activeScreen(), pond);
    EXPECT_EQ(SilentErrors().size(), 3u);
    // Refused screens are left as the scene made them.
    EXPECT_TRUE(bare->gameObject()->activeSelf());
    EXPECT_TRUE(stray->gameObject()->activeSelf());
    EXPECT_TRUE(shortName->gameObject()->activeSelf());
    // The bare prefix must not register under an empty key, or this look-up would find it.
    EXPECT_THROW(navigator->GetScreenReferenceByName(""), ScreenNavigatorError);
}

TEST_F(ScreenRegistrationTest, TwoScreensOfOneNameAreASceneError)
{
    AddScreen<ScreenPanelBaseClass>("Screen_Shop");
    AddScreen<ScreenPanelBaseClass>("Screen_Shop");
    // Adding the second screen raises no error. The clash appears at the first look-up, which
    // registers the screens.
    EXPECT_THROW(navigator->GetScreenReferenceByName("Shop"), ScreenNavigatorError);
}

}  // namespace
