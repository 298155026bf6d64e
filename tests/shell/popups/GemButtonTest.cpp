// The gem button's pulse and visibility, and the crafting sounds by gem colour.
#include "../ui/ShellUiFixture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "foundation/Tween.h"
#include "popups/GemCraftingButtonControllerClass.h"
#include "popups/PopupLevelUnlockClass.h"
#include "shell/GameClass.h"
#include "state/GemDataClass.h"

#include <cmath>

namespace
{
class GemButtonTest : public shell_ui_fixture::ShellUiTest
{
public:
    // The image and button are added before the controller, so they are there when it is
    // initialised.
    GemButtonTest()
    {
        engine::SceneObject* object = engine::SceneObject::CreateUI("GemButton", screenCanvas->transform());
        object->AddComponent<engine::Image>();
        object->AddComponent<engine::Button>();
        gem = object->AddComponent<GemCraftingButtonControllerClass>();
        gem->Initialise(nullptr);
    }
    // Turns seconds into frames of 0.02 s. Rounding matters, since a quotient just under a whole
    // number would lose a frame if cut: 0.2 s has to be 10 steps.
    void Run(float inSeconds) { harness.Steps(static_cast<int>(std::lround(inSeconds / 0.02f))); }
    float Scale() const { return gem->transform()->localScale().x; }

    GemCraftingButtonControllerClass* gem;
};
}  // namespace

TEST_F(GemButtonTest, EndingAnEndlessPulseLetsARunningPulseFinishAndStopsAWaitingOneAtOnce)
{
    gem->GemsNeedToBeCrafted(true);
    Run(0.2f);
    // The tween's time tells the two states apart: above zero a pulse is running, at or below zero
    // it is still waiting for the next one.
    ASSERT_GT(gem->PulseTween()->currentTime(), 0.0f);
    gem->ResetButtonPulsing();
    EXPECT_GT(Scale(), 1.0f) << "the pulse in progress goes on";
    Run(0.4f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    Run(3.0f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "no further pulse";

    // A count of 0 asks for pulses without end. After 1 s the first is over and the next has not
    // begun, so the reset can drop the tween at once with the scale already at 1.
    gem->PulsateGemCraftingButton(0);
    Run(1.0f);  // between two pulses
    ASSERT_LE(gem->PulseTween()->currentTime(), 0.0f);
    gem->ResetButtonPulsing();
    EXPECT_EQ(gem->PulseTween(), nullptr);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    Run(3.0f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(GemButtonTest, TheImageShowsOnlyWhenBothWishesHoldAndGameplayHidesTheOfflineSymbol)
{
    struct Case
    {
        bool gameplay;
        bool ui;
        bool shown;
    };
    for (const Case& c :
         {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}, Case{false, false, false}})
    {
        gem->GameplayVisible(c.gameplay);
        gem->UiVisible(c.ui);
        EXPECT_EQ(gem->ButtonImageShown(), c.shown) << c.gameplay << c.ui;
    }
    gem->ShowingOfflineSymbol(true);
    ASSERT_NE(gem->OfflineSymbol(), nullptr);
    EXPECT_TRUE(gem->OfflineSymbol()->activeSelf());
    // The rows above end with both wishes false, so gameplay visibility alone clears the offline
    // symbol here, even while the UI wish still hides the image.
    gem->GameplayVisible(true);
    EXPECT_FALSE(gem->ShowingOfflineSymbol());
    EXPECT_FALSE(gem->OfflineSymbol()->activeSelf());
}

TEST(CraftingSound, EachOfTheSixColoursHasItsSoundAndAnyOtherPlaysTheFirst)
{
    struct Case
    {
        int32_t colourIndex;
        size_t sound;
    };
    // The colour sits in the bits from the fourth up: index 2 adds 2 << 4 = 32 to the symbol.
    // Indices 1 to 6 play sound index - 1, while 0, 7 and 15 lie outside that range and fall back
    // to sound 0.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{6, 5}, Case{7, 0}, Case{15, 0}})
        EXPECT_EQ(PopupLevelUnlockClass::CraftingSoundFor(GemDataClass::SYMBOL_SQUARE | (c.colourIndex << 4)),
                  GameClass::CraftingSounds[c.sound])
            << c.colourIndex;
}
