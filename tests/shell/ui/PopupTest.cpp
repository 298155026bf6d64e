/*
 * Shows and hides popups over a small set of screens and checks three things that change together:
 * the popup's alpha and active flag, the pond's pause and the global input lock. A fade locks
 * input when it starts and unlocks it when it ends, which is how the tests know when to go on. The
 * first fixture registers its popups and puts the pond on screen before a test begins. The
 * registry tests leave registration to a look-up or an explicit Initialise, because names, classes
 * and holder order are what they examine.
 */
#include "ShellUiFixture.h"
#include "engine/ui/Text.h"
#include "foundation/EasyBehaviour.h"
#include "screens/ScreenPondClass.h"

namespace
{

// Counts two hooks and still calls the base in both, so the popup behaves as it would without the
// counters.
class GemPopup : public PopupBaseClass
{
public:
    int fadeIns = 0;
    int pauseChecks = 0;

protected:
    void OnFadeInComplete() override
    {
        PopupBaseClass::OnFadeInComplete();
        ++fadeIns;
    }
    void PopupWillPauseGame() override
    {
        ++pauseChecks;
        PopupBaseClass::PopupWillPauseGame();
    }
};
// Adds no behaviour. It exists because popups are looked up by exact class, so a second popup
// needs a type of its own.
class RewardsPopup : public PopupBaseClass
{
};

class PopupTest : public shell_ui_fixture::ShellUiTest
{
public:
    PopupTest()
    {
        AddScreen<ScreenPondClass>("Screen_Pond");
        AddScreen<ScreenPanelBaseClass>("Screen_FishList");
        gem = AddPopup<GemPopup>("Popup_Gem");
        rewards = AddPopup<RewardsPopup>("Popup_Rewards");
        // Popups have to be in the scene before this call registers them. The pond then becomes
        // the active screen, which decides whether a popup pauses it.
        popups->Initialise();
        navigator->ResetStackToScreen("Pond");
    }
    // Steps until the popup's fade has ended (input unlocked again).
    void FinishFades()
    {
        // Waits on the global lock, not on one popup, so it returns at once if no fade has begun.
        // Call it only after a Show or StartHide with a duration; 100 frames of 0.02 s allow 2 s.
        harness.StepUntil([] { return AndroidBackButtonHandler::IsInputEnabled; }, 100);
    }

    GemPopup* gem;
    RewardsPopup* rewards;
};

TEST_F(PopupTest, AFadeOverThePondPausesItUntilTheLastPopupHasGone)
{
    gem->Show(PopupBaseClass::DEFAULT_FADE_IN_TIME);
    EXPECT_TRUE(PondClass::Paused());
    EXPECT_FALSE(AndroidBackButtonHandler::IsInputEnabled);
    EXPECT_NEAR(controller.InputDisabledExpectedDuration(), 0.401f, 1e-6f);
    // Ten frames are 0.2 s, about half of the 0.401 s announced, so the alpha must lie strictly
    // between its two ends.
    harness.Steps(10);
    EXPECT_GT(gem->Alpha(), 0.0f);
    EXPECT_LT(gem->Alpha(), 1.0f);
    FinishFades();
    EXPECT_FLOAT_EQ(gem->Alpha(), 1.0f);
    EXPECT_EQ(gem->fadeIns, 1);

    rewards->Show(PopupBaseClass::DEFAULT_FADE_IN_TIME);
    FinishFades();
    EXPECT_EQ(popups->NumActivePopups(), 2);
    // Rewards is the later of the two in registration order, and here also the later one shown.
    // The registry test below separates these two causes.
    EXPECT_EQ(popups->FirstVisiblePopup(), rewards);

    // Closing the first of two stacked popups keeps the pond paused; closing the last resumes it.
    gem->StartHide(PopupBaseClass::BACKGROUND_FADE_OUT_TIME);
    FinishFades();
    EXPECT_FALSE(gem->gameObject()->activeSelf());
    EXPECT_TRUE(PondClass::Paused());
    rewards->StartHide(PopupBaseClass::BACKGROUND_FADE_OUT_TIME);
    harness.Steps(5);
    EXPECT_TRUE(rewards->gameObject()->activeSelf());  // counts until its fade out ends
    FinishFades();
    EXPECT_EQ(popups->NumActivePopups(), 0);
    // The pond resumes only when the fade out has ended and no popup is active. Five frames into
    // it, rewards still counted as active.
    EXPECT_FALSE(PondClass::Paused());
    EXPECT_FLOAT_EQ(rewards->Alpha(), 0.0f);
}

TEST_F(PopupTest, APopupOverAnotherScreenLeavesThePondAlone)
{
    navigator->PushImmediate("FishList");
    // The pause here does not belong to the popup, so closing the popup must not lift it. The
    // second half checks the reverse: with the pond running, a popup over the fish list does not
    // pause it.
    PondClass::Paused(true);  // paused by someone else
    gem->Show(PopupBaseClass::DEFAULT_FADE_IN_TIME);
    FinishFades();
    gem->StartHide(PopupBaseClass::BACKGROUND_FADE_OUT_TIME);
    FinishFades();
    EXPECT_TRUE(PondClass::Paused());
    PondClass::Paused(false);
    gem->Show(0.0f);
    EXPECT_FALSE(PondClass::Paused());
}

TEST_F(PopupTest, TheImmediatePathsCutAFadeShortAndGiveInputBack)
{
    gem->Show(PopupBaseClass::DEFAULT_FADE_IN_TIME);
    harness.Steps(5);
    // A duration of zero acts within the call: no frame is stepped before the checks. It has to
    // undo all that the running fade had set, including the input lock and the progress timer, or
    // the next fade would start part way.
    gem->StartHide(0.0f);
    EXPECT_FALSE(gem->gameObject()->activeSelf());
    EXPECT_FALSE(PondClass::Paused());
    EXPECT_TRUE(AndroidBackButtonHandler::IsInputEnabled);
    EXPECT_FLOAT_EQ(gem->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(gem->TimeProgressed(), 0.0f);

    gem->Show(0.0f);
    EXPECT_FLOAT_EQ(gem->Alpha(), 1.0f);
    EXPECT_TRUE(PondClass::Paused());
    gem->StartHide(PopupBaseClass::BACKGROUND_FADE_OUT_TIME);
    harness.Steps(5);
    EXPECT_FALSE(AndroidBackButtonHandler::IsInputEnabled);
    gem->Show(0.0f);
    EXPECT_TRUE(AndroidBackButtonHandler::IsInputEnabled);
    EXPECT_FLOAT_EQ(gem->Alpha(), 1.0f);
    // The fade in that was cut short did not count as complete, while each of the two immediate
    // shows did. An immediate show thus runs the same completion hook as a full fade.
    EXPECT_EQ(gem->fadeIns, 2);
    // Thirty frames are 0.6 s, longer than the whole 0.402 s fade out, so a fade still running in
    // the background would have hidden the popup by now.
    harness.Steps(30);
    EXPECT_TRUE(gem->gameObject()->activeSelf());  // the stopped fade out does not come back
}

TEST_F(PopupTest, AHideDuringAFadeInStartsAsFarIntoItsCurve)
{
    gem->Show(PopupBaseClass::DEFAULT_FADE_IN_TIME);
    harness.Steps(5);  // 0.1 s into the fade in
    // Read before StartHide, because the hide takes this progress over as its own starting point.
    const float progressed = gem->TimeProgressed();
    EXPECT_NEAR(progressed, 0.1f, 1e-4f);
    gem->StartHide(PopupBaseClass::BACKGROUND_FADE_OUT_TIME);
    // The remaining lock is announced: the fade out skips what the fade in had got.
    EXPECT_NEAR(controller.InputDisabledExpectedDuration(), 0.402f - progressed, 1e-4f);
    harness.Step();
    // One more frame puts the fade at about 0.12 s of 0.402, where a linear fall from 1 stands
    // near 0.70.
    EXPECT_GT(gem->Alpha(), 0.5f);  // near the start of a linear fade from 1
    int frames = 0;
    while (!AndroidBackButtonHandler::IsInputEnabled && frames < 100)
    {
        harness.Step();
        ++frames;
    }
    // The remaining 0.302 s needs 16 frames of 0.02 s, and one was stepped before the loop, which
    // leaves about 15. A fade out run from its beginning would need about 20 and fail here.
    EXPECT_LT(frames, 17);  // about 0.3 s left of 0.402
    EXPECT_FALSE(gem->gameObject()->activeSelf());
}

TEST_F(PopupTest, ShowingAShownPopupChangesNothingButItsChecks)
{
    gem->Show(PopupBaseClass::DEFAULT_FADE_IN_TIME);
    FinishFades();
    // Taken after the first show has finished, so that the difference measures the second show
    // alone.
    const size_t logged = test_support::FakeAnalyticsInPlace().events.size();
    gem->Show(PopupBaseClass::DEFAULT_FADE_IN_TIME);
    // The pause check and the analytics event run again on a repeated show, but no new fade
    // begins: input is still enabled right after the call and the completion hook stays at 1.
    EXPECT_EQ(gem->pauseChecks, 2);
    EXPECT_EQ(test_support::FakeAnalyticsInPlace().events.size(), logged + 1);
    EXPECT_EQ(test_support::Flat(test_support::FakeAnalyticsInPlace().events.back())[1], "Popup_Gem");
    EXPECT_TRUE(AndroidBackButtonHandler::IsInputEnabled);
    EXPECT_EQ(gem->fadeIns, 1);
}

TEST_F(PopupTest, ButtonsSlideFromAlternateSidesAndTheTitleDrops)
{
    // Title and buttons are attached before Show, since Show moves them to their starting places.
    // It also gives the title the easing component looked up below.
    auto* title = engine::SceneObject::CreateUI("Title", gem->transform());
    gem->_title = title->AddComponent<engine::Text>();
    for (int i = 0; i < 2; ++i)
        gem->_buttonList.push_back(engine::SceneObject::CreateUI("Button", gem->transform()));
    auto x = [&](int i) { return gem->_buttonList[static_cast<size_t>(i)]->transform()->localPosition().x; };

    gem->Show(PopupBaseClass::DEFAULT_FADE_IN_TIME);
    const float width = 570.0f;
    // Even indexes start on the left and odd ones on the right, both 570 away from their resting
    // place at 0.
    EXPECT_FLOAT_EQ(x(0), -width);
    EXPECT_FLOAT_EQ(x(1), width);
    auto* titleEasy = title->GetComponent<EasyBehaviour>();
    ASSERT_NE(titleEasy, nullptr);
    EXPECT_NEAR(titleEasy->y(), 760.0f * 0.041667f, 1e-3f);
    harness.Steps(11);  // 0.22 s: button 0 has started, button 1 (0.27 s) has not
    EXPECT_GT(x(0), -width);
    EXPECT_FLOAT_EQ(x(1), width);
    // Fifteen frames in total make 0.30 s, just past the 0.27 s at which button 1 starts.
    harness.Steps(4);
    EXPECT_LT(x(1), width);
    harness.Steps(40);
    EXPECT_FLOAT_EQ(x(0), 0.0f);
    EXPECT_FLOAT_EQ(x(1), 0.0f);
    EXPECT_NEAR(titleEasy->y(), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(titleEasy->alpha(), 1.0f);

    gem->StartHide(PopupBaseClass::BACKGROUND_FADE_OUT_TIME);
    harness.Steps(3);  // 0.06 s: button 0 (0.0333 s) leaves, button 1 (0.1333 s) waits
    EXPECT_LT(x(0), 0.0f);
    EXPECT_FLOAT_EQ(x(1), 0.0f);
    // Nine frames make 0.18 s, past button 1's 0.1333 s. Each button leaves towards the side it
    // came from.
    harness.Steps(6);
    EXPECT_GT(x(1), 0.0f);
}

class PopupRegistryTest : public shell_ui_fixture::ShellUiTest
{
};

TEST_F(PopupRegistryTest, PopupsRegisterByKeyAndExactClassInHolderOrder)
{
    // The holder is set before the first look-up, because that look-up registers the popups and
    // would otherwise miss the ones under it.
    popups->_fishPopupsHolder = engine::SceneObject::CreateUI("FishPopups", popupCanvas->transform());
    auto* rewards = AddPopup<RewardsPopup>("Popup_Rewards");
    auto* gem =
        engine::SceneObject::CreateUI("Popup_Gem", popups->_fishPopupsHolder->transform())->AddComponent<GemPopup>();
    // The first name has nothing after the prefix and the second is shorter than the prefix, so
    // both are refused. That is also why looking up PopupBaseClass finds nothing below, although
    // two objects of exactly that class exist.
    AddPopup<PopupBaseClass>("Popup_");
    AddPopup<PopupBaseClass>("Pop");
    EXPECT_EQ(popups->GetPopup("Rewards"), rewards);  // registers on demand
    EXPECT_EQ(PopupManagerClass::Obj, popups);
    EXPECT_EQ(popups->GetPopup("Gem"), gem);
    EXPECT_EQ(PopupManagerClass::GetPopup<GemPopup>(), gem);
    EXPECT_EQ(PopupManagerClass::GetPopup<PopupBaseClass>(), nullptr);  // exact class only
    // The key is the name without its prefix; the full object name finds nothing.
    EXPECT_EQ(popups->GetPopup("Popup_Gem"), nullptr);
    EXPECT_EQ(SilentErrors().size(), 2u);
    EXPECT_FALSE(gem->gameObject()->activeSelf());

    // The topmost visible popup is the one registered last.
    rewards->Show(0.0f);
    gem->Show(0.0f);
    // Rewards was both created and shown before gem, and still counts as topmost. The order
    // therefore comes from the holders, with the fish popups registered ahead of the others, and
    // not from the time of creation or showing.
    EXPECT_EQ(popups->FirstVisiblePopup(), rewards);
    popups->HideAllPopups();
    EXPECT_TRUE(gem->gameObject()->activeSelf());  // fading out
    // Cuts the running fades short, so it must also release the input lock they took.
    popups->CloseAllPopupsImmediate();
    EXPECT_EQ(popups->NumActivePopups(), 0);
    EXPECT_TRUE(AndroidBackButtonHandler::IsInputEnabled);
}

TEST_F(PopupRegistryTest, TwoPopupsOfOneNameAreASceneError)
{
    AddPopup<GemPopup>("Popup_Gem");
    // The classes differ and only the name is shared, which is enough: a key may stand for one
    // popup only.
    AddPopup<RewardsPopup>("Popup_Gem");
    EXPECT_THROW(popups->Initialise(), PopupRegistryError);
}

}  // namespace
