/*
 * Drives an InfoPanelControllerClass through its life on a manual clock: notices that appear and
 * slide away while the list is closed, and a button that opens and closes the list. Panels move in
 * chains, where one panel's progress lets the next one start. InfoPanelClass::IsProcessing() is
 * true while a chain runs, and the tests wait for its end with Settle(). Part of this state is
 * static, so the fixture resets it before and after each test.
 */
#include "ShellUiFixture.h"
#include "engine/ui/Widgets.h"
#include "popups/infopanels/InfoPanelEggReadyClass.h"
#include "screens/ScreenEggDetailsClass.h"
#include "shell/audio/AudioClass.h"
#include "shell/ui/InfoPanelControllerClass.h"
#include "state/EggDataClass.h"
#include "state/GameDataClass.h"

#include <cmath>
#include <memory>

namespace
{
using State = InfoPanelClass::TransitionState;
using Button = InfoPanelControllerClass::PanelControllerState;

// The controller keeps one panel per class and returns the existing one when asked again, so a
// list of three needs three distinct types.
class PanelA : public InfoPanelClass
{
};
class PanelB : public InfoPanelClass
{
};
class PanelC : public InfoPanelClass
{
};
class KoiPanel : public InfoPanelClass
{
public:
    // Marks the panel as belonging to the current koi, which is what
    // ResetAndClearFishSpecificPanels(true) goes by when it destroys panels.
    bool IsFishSpecific() override { return true; }
};
// Its base makes the panel fade out and leave the list, where the other panels slide away and stay
// listed.
class PassingPanel : public InfoPanelNonPersistentClass
{
};

class InfoPanelTest : public shell_ui_fixture::ShellUiTest
{
public:
    // The static panel state and the list of played sounds are cleared first, since an earlier
    // test may have left something in them. The holder is handed over before Initialise(); new
    // panels become its children.
    InfoPanelTest()
    {
        InfoPanelClass::ResetShared();
        AudioClass::ClearPlayed();
        auto* header = engine::SceneObject::CreateUI("Header");
        infoButton = engine::SceneObject::CreateUI("InfoButton", header->transform())->AddComponent<engine::Button>();
        holder = engine::SceneObject::CreateUI("InfoPanelHolder", header->transform());
        AddScreen<ScreenPanelBaseClass>("Screen_Pond");
        AddScreen<ScreenEggDetailsClass>("Screen_EggDetails");
        navigator->ResetStackToScreen("Pond");
        panels = infoButton->gameObject()->AddComponent<InfoPanelControllerClass>();
        panels->_infoPanelHolder = holder;
        panels->Initialise();
    }
    ~InfoPanelTest() override
    {
        EXPECT_EQ(SilentErrors(), std::vector<std::string>{});  // no panel ever lost its list
        InfoPanelClass::ResetShared();
    }

    // Rounds to whole steps, so that 0.16 s stays 8 steps even when the float quotient comes out
    // slightly below 8.
    void Run(float inSeconds) { harness.Steps(static_cast<int>(std::lround(inSeconds / 0.02f))); }
    // Runs until every chain has ended; false when one never does.
    bool Settle()
    {
        // 2000 steps are 40 s of clock time, well beyond the roughly 15 s that three notices need
        // one after another.
        return harness.StepUntil([] { return !InfoPanelClass::IsProcessing(); }, 2000);
    }
    // Three panels, shown and slid away one after another while the list is closed.
    void ThreeMinimised()
    {
        a = panels->InitialiseUniqueInfoPanel<PanelA>(3.0f);
        b = panels->InitialiseUniqueInfoPanel<PanelB>(3.0f);
        c = panels->InitialiseUniqueInfoPanel<PanelC>(3.0f);
        ASSERT_TRUE(Settle());
    }
    void ThreeExtended()
    {
        ThreeMinimised();
        infoButton->Press();
        ASSERT_TRUE(Settle());
        ASSERT_EQ(panels->ButtonState(), Button::Extended);
    }
    float ButtonScale() const { return infoButton->transform()->localScale().x; }

    engine::Button* infoButton;
    engine::SceneObject* holder;
    InfoPanelControllerClass* panels = nullptr;
    // Plain pointers to listed panels, set by ThreeMinimised() or by the test itself. Once a panel
    // has been removed, as b is after its tap, its pointer must no longer be used.
    InfoPanelClass* a = nullptr;
    InfoPanelClass* b = nullptr;
    InfoPanelClass* c = nullptr;
};

// Each notice takes 1.5 s to fade in, stays 3 s, then slides out, and the next one starts only
// when it has gone. The checks fall at 1.0, 2.0, 4.55, 4.9 and 9.7 s, between those changes, so a
// change to one duration shifts the states expected at all later checks.
TEST_F(InfoPanelTest, NoticesWhileClosedFadeInAndSlideOutOneAfterAnother)
{
    a = panels->InitialiseUniqueInfoPanel<PanelA>(3.0f);
    b = panels->InitialiseUniqueInfoPanel<PanelB>(3.0f);
    c = panels->InitialiseUniqueInfoPanel<PanelC>(3.0f);
    EXPECT_EQ(a->transform()->parent(), holder->transform());
    EXPECT_TRUE(InfoPanelClass::IsProcessing());
    // The button stays locked while a chain runs, so a press cannot open the list in the middle of
    // a notice.
    EXPECT_FALSE(panels->InfoButtonInteractable());
    EXPECT_EQ(a->CurrentTransitionState(), State::FadingIn);
    EXPECT_EQ(b->CurrentTransitionState(), State::WaitingToFadeIn);
    EXPECT_EQ(c->CurrentTransitionState(), State::WaitingToFadeIn);
    EXPECT_FLOAT_EQ(a->x(), 0.0f);
    EXPECT_FLOAT_EQ(a->y(), 0.0f);

    Run(1.0f);  // 1.5 s of fade in
    EXPECT_GT(a->alpha(), 0.0f);
    EXPECT_LT(a->alpha(), 1.0f);
    Run(1.0f);  // then 3 s in its row
    EXPECT_EQ(a->CurrentTransitionState(), State::Extended);
    EXPECT_FLOAT_EQ(a->alpha(), 1.0f);
    Run(2.55f);  // 4.55 s: sliding out
    EXPECT_EQ(a->CurrentTransitionState(), State::Minimising);
    EXPECT_NE(a->x(), 0.0f);
    EXPECT_EQ(b->CurrentTransitionState(), State::WaitingToFadeIn);
    Run(0.35f);  // 4.9 s
    EXPECT_EQ(a->CurrentTransitionState(), State::Minimised);
    EXPECT_FLOAT_EQ(a->x(), InfoPanelClass::HIDE_X_POSITION);
    EXPECT_EQ(b->CurrentTransitionState(), State::FadingIn);
    EXPECT_FLOAT_EQ(b->y(), 0.0f);  // the same top row
    // Pulsing begins as soon as the first notice has slid away, while others are still to come.
    EXPECT_TRUE(panels->Pulsing());

    Run(4.8f);  // b has gone, c is fading in
    EXPECT_EQ(b->CurrentTransitionState(), State::Minimised);
    EXPECT_EQ(c->CurrentTransitionState(), State::FadingIn);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(c->CurrentTransitionState(), State::Minimised);
    EXPECT_TRUE(panels->InfoButtonInteractable());
    EXPECT_EQ(panels->ButtonState(), Button::Minimised);

    // The button keeps pulsing: 0.5 s up from 1.25 to 1, then 2 s at rest.
    bool sawPulse = false;
    bool sawRest = false;
    // 125 frames are 2.5 s, one full cycle of 0.5 s pulse and 2 s rest, so both must turn up
    // wherever in the cycle the loop begins.
    for (int frame = 0; frame < 125; ++frame)
    {
        harness.Step();
        sawPulse |= ButtonScale() > 1.01f;
        sawRest |= ButtonScale() == 1.0f;
    }
    EXPECT_TRUE(sawPulse && sawRest);
    EXPECT_TRUE(panels->Pulsing());
}

TEST_F(InfoPanelTest, TheButtonOpensTheListTopDownAndClosesItBottomUp)
{
    ThreeMinimised();
    infoButton->Press();
    EXPECT_EQ(panels->ButtonState(), Button::Extending);
    EXPECT_EQ(AudioClass::Played().back(), "Ondu_UI_WhatsUp");
    EXPECT_EQ(a->CurrentTransitionState(), State::Extending);
    EXPECT_LT(a->x(), 0.0f);
    EXPECT_GE(a->x(), InfoPanelClass::EXTEND_START_X);
    EXPECT_EQ(b->CurrentTransitionState(), State::Minimised);
    // The panels start one after another: by 0.16 s the second is moving and the third is not, and
    // by 0.32 s the third has joined.
    Run(0.16f);
    EXPECT_EQ(b->CurrentTransitionState(), State::Extending);
    EXPECT_EQ(c->CurrentTransitionState(), State::Minimised);
    Run(0.16f);
    EXPECT_EQ(c->CurrentTransitionState(), State::Extending);
    EXPECT_FALSE(panels->InfoButtonInteractable());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(panels->ButtonState(), Button::Extended);
    // Rows lie 65 units apart, in the order in which the panels were listed.
    for (auto [panel, row] : {std::pair{a, 0.0f}, {b, 65.0f}, {c, 130.0f}})
    {
        EXPECT_EQ(panel->CurrentTransitionState(), State::Extended);
        EXPECT_FLOAT_EQ(panel->x(), 0.0f);
        EXPECT_FLOAT_EQ(panel->y(), row);
        EXPECT_TRUE(panel->Interactable());
    }
    EXPECT_FALSE(panels->HasNewInfoPanels() && panels->Pulsing());

    infoButton->Press();
    EXPECT_EQ(panels->ButtonState(), Button::Minimising);
    // Taps are refused from the moment of the press, although a itself remains Extended until the
    // closing chain gets to it.
    EXPECT_FALSE(a->Interactable());
    // After 0.2 s the chain has passed c and b but has not reached a, which shows that it runs
    // from the bottom up.
    Run(0.2f);
    EXPECT_EQ(c->CurrentTransitionState(), State::Minimising);
    EXPECT_EQ(b->CurrentTransitionState(), State::Minimising);
    EXPECT_EQ(a->CurrentTransitionState(), State::Extended);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(panels->ButtonState(), Button::Minimised);
    for (InfoPanelClass* panel : {a, b, c})
        EXPECT_FLOAT_EQ(panel->x(), InfoPanelClass::HIDE_X_POSITION);
    // Opening and closing the list once makes its panels count as seen.
    EXPECT_FALSE(panels->HasNewInfoPanels());
}

TEST_F(InfoPanelTest, TappingTheMiddlePanelLetsTheOneBelowMoveUp)
{
    ThreeExtended();
    b->TouchTriggeredHandler();
    EXPECT_TRUE(InfoPanelClass::IsProcessing());
    // IsCollapsing covers the whole removal: b fades out, then c moves up from 130 to 65. It must
    // be off again at the end, because the flag is shared by all panels.
    EXPECT_TRUE(InfoPanelClass::IsCollapsing);
    Run(0.1f);
    EXPECT_EQ(b->CurrentTransitionState(), State::FadingOut);
    // c cannot be tapped while the gap above it closes, though b is the one fading.
    EXPECT_FALSE(c->Interactable());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(panels->Count(), 2u);
    EXPECT_EQ(panels->Panels().back(), c);
    EXPECT_FLOAT_EQ(c->y(), 65.0f);
    EXPECT_FLOAT_EQ(a->y(), 0.0f);
    EXPECT_FALSE(InfoPanelClass::IsCollapsing);
    EXPECT_TRUE(c->Interactable());
    // The list has already dropped b; its object gets one more frame to leave the holder.
    harness.Step();
    EXPECT_EQ(holder->transform()->childCount(), 2);
    // A minimised panel does not react to a tap.
    infoButton->Press();
    ASSERT_TRUE(Settle());
    a->TouchTriggeredHandler();
    EXPECT_FALSE(InfoPanelClass::IsProcessing());
}

TEST_F(InfoPanelTest, AskingAgainForAListedClassRefreshesTheExistingPanel)
{
    ThreeMinimised();
    // The same pointer comes back and the count stays at 3, but the order is now b, c, a.
    EXPECT_EQ(panels->InitialiseUniqueInfoPanel<PanelA>(3.0f), a);
    EXPECT_EQ(panels->Count(), 3u);
    EXPECT_EQ(panels->Panels().back(), a);  // to the end, fading in as new
    EXPECT_EQ(a->CurrentTransitionState(), State::FadingIn);
    ASSERT_TRUE(Settle());

    infoButton->Press();
    ASSERT_TRUE(Settle());
    // While the list is open, a new panel extends into the next row.
    InfoPanelClass* k = panels->InitialiseUniqueInfoPanel<KoiPanel>(3.0f);
    EXPECT_EQ(k->CurrentTransitionState(), State::Extending);
    ASSERT_TRUE(Settle());
    // The fourth row: 3 x 65 = 195.
    EXPECT_FLOAT_EQ(k->y(), 195.0f);
    EXPECT_EQ(panels->GetAllInfoPanelsOfType<KoiPanel>().size(), 1u);
}

// Runs both settings on one fixture. With false the koi panel is kept and restarts; with true it
// is destroyed. The other three must come through minimised either way.
TEST_F(InfoPanelTest, ResettingForANewKoiDestroysExactlyTheKoiPanels)
{
    for (bool clear : {false, true})
    {
        SCOPED_TRACE(clear);
        ThreeMinimised();
        InfoPanelClass* k = panels->InitialiseUniqueInfoPanel<KoiPanel>(3.0f);
        // 0.5 s into a fade of 1.5 s, so the reset interrupts a running chain.
        Run(0.5f);  // k is fading in
        panels->ResetAndClearFishSpecificPanels(clear);
        EXPECT_EQ(panels->Count(), clear ? 3u : 4u);
        EXPECT_EQ(panels->GetFirstInfoPanelOfType<KoiPanel>() != nullptr, !clear);
        for (InfoPanelClass* panel : {a, b, c})
        {
            EXPECT_EQ(panel->CurrentTransitionState(), State::Minimised);
            EXPECT_FLOAT_EQ(panel->x(), InfoPanelClass::HIDE_X_POSITION);
        }
        // Kept while fading in: back to waiting, and fading in again at once.
        if (!clear)
        {
            EXPECT_EQ(k->CurrentTransitionState(), State::FadingIn);
        }
        // Only the kept panel still has a fade to run; with it destroyed, nothing is left in
        // motion.
        EXPECT_EQ(InfoPanelClass::IsProcessing(), !clear);
        ASSERT_TRUE(Settle());
        // Walks over a copy, because RemoveInfoPanel() changes the list that Panels() refers to.
        for (InfoPanelClass* panel : std::vector<InfoPanelClass*>(panels->Panels().begin(), panels->Panels().end()))
            panels->RemoveInfoPanel(panel);
        EXPECT_EQ(panels->Count(), 0u);
        EXPECT_FALSE(panels->InfoButtonInteractable());
        // Gives the removed panels a frame to go before the next round creates the same classes
        // again.
        harness.Step();
    }
}

TEST_F(InfoPanelTest, AnEggReadyOnItsOwnDetailsScreenShowsNoPanel)
{
    GameDataClass& data = *game.GameData();
    // Read before the event is invoked, so that both parts of the test refer to the same egg.
    const int32_t ready = data.NextEggIdToBeReady();
    // The details show the egg's hatch-now price.
    game.SetItemData(JSONNode::parse(R"({"Hatch_intervalSeconds": 600, "Hatch_costPerInterval": 1})"));
    data.Context = std::make_shared<EggDataClass>(ready, std::nullopt, std::nullopt, 0);
    navigator->PushImmediate("EggDetails");
    data.EVENT_EGG_READY.Invoke(&data);
    EXPECT_EQ(panels->Count(), 0u);
    EXPECT_TRUE(AudioClass::Played().empty());

    // Same event, same open screen; only the egg in Context differs. The panel that now appears is
    // for the ready egg, not the one on display, so it is the egg's id that decides.
    data.Context = std::make_shared<EggDataClass>(ready + 1, std::nullopt, std::nullopt, 0);
    data.EVENT_EGG_READY.Invoke(&data);
    auto* panel = panels->GetFirstInfoPanelOfType<InfoPanelEggReadyClass>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ReadyEggId(), ready);
    EXPECT_EQ(AudioClass::Played().back(), "Ondu_UI_NewEgg");
}

// The fade in ends at 1.5 s and the stay at 6.5 s. The checks at 6.4 and 6.6 s enclose that
// moment. The 3.0f passed in does not set this stay, as it does for the persistent panels.
TEST_F(InfoPanelTest, APassingPanelFadesOutFiveSecondsAfterItsFadeIn)
{
    InfoPanelClass* passing = panels->InitialiseUniqueInfoPanel<PassingPanel>(3.0f);
    Run(1.6f);
    EXPECT_EQ(passing->CurrentTransitionState(), State::Extended);
    Run(4.8f);
    EXPECT_EQ(passing->CurrentTransitionState(), State::Extended);
    Run(0.2f);
    EXPECT_EQ(passing->CurrentTransitionState(), State::FadingOut);
    EXPECT_FLOAT_EQ(passing->x(), 0.0f);  // it never slides away
    ASSERT_TRUE(Settle());
    // The panel is gone from the list instead of minimised in it, so there is nothing left for the
    // button to open.
    EXPECT_EQ(panels->Count(), 0u);
    EXPECT_EQ(panels->ButtonState(), Button::Minimised);
    harness.Step();
    EXPECT_EQ(holder->transform()->childCount(), 0);
}

}  // namespace
