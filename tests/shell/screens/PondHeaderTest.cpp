// The pond screen's header as the scene builds it: where it rests shown and hidden, the input lock of its
// slides, and its buttons and the back key following it.
#include "engine/Camera.h"
#include "engine/ui/Widgets.h"
#include "scenes/PondScreenScene.h"
#include "screens/ScreenPondClass.h"
#include "shell/device/DeviceCanvasScaler.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/ShellUiFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
class PondHeaderTest : public shell_ui_fixture::ShellUiTest
{
protected:
    PondHeaderTest()
    {
        DeviceCanvasScaler::Reset();
        harness.screen().SetSize(720, 1280);
        engine::SceneObject* cameraObject = engine::SceneObject::Create("Main Camera");
        cameraObject->AddComponent<engine::Camera>()->orthographicSize = 380.0f;
        cameraObject->transform()->localPosition({0, 0, -10});
        engine::SceneObject::Create("BackKey")->AddComponent<AndroidBackButtonHandler>();
        AddScreen<ScreenPanelBaseClass>("Screen_MainMenu");
        AddScreen<ScreenPanelBaseClass>("Screen_FishDetails");
        screen = scenes::BuildPondScreen(screenCanvas->transform());
        navigator->Initialise();
        navigator->ResetStackToScreen("Pond");
        navigator->RewriteStack({"MainMenu", "Pond"});
        header = screen->header();
    }

    // Steps until input comes back; the seconds that took, or -1 after inLimit seconds.
    double SecondsUntilInputBack(double inLimit = 2.0)
    {
        double t = 0.0;
        while (!controller.InputEnabled())
        {
            if (t > inLimit)
                return -1.0;
            harness.Step();
            t += engine::Harness::kFrame;
        }
        return t;
    }

    ScreenPondClass* screen = nullptr;
    ScreenPondHeaderClass* header = nullptr;
};

TEST_F(PondHeaderTest, ScreenFindsItsHeaderAndRingGauge)
{
    ASSERT_NE(header, nullptr);
    ASSERT_NE(header->LevelGauge(), nullptr);
    ASSERT_NE(screen->FullScreenCircularGauge(), nullptr);
    EXPECT_FALSE(screen->FullScreenCircularGauge()->gameObject()->activeSelf()) << "the ring waits hidden";
    EXPECT_EQ(header->_headerButtons.size(), 2u);
}

TEST_F(PondHeaderTest, RestingHeightsFollowTheSafeArea)
{
    constexpr float half = 68.0f;  // half the scene's header height (two rows)
    struct Case
    {
        const char* name;
        int width, height;
        float safeHeight;  // centred vertically; 0 for the whole screen
        float shownTop;    // canvas units above the centre
    };
    const Case cases[] = {
        {"whole screen", 720, 1280, 0, 380.0f},
        // The notch leaves 1180 of 1280 pixels: the top of the safe area.
        {"notched", 720, 1280, 1180, 590.0f * 760.0f / 1280.0f},
        // Half of an odd height is taken in whole pixels, half a pixel below the middle.
        {"odd height", 720, 1281, 0, (640.5f + 640.0f - 640.5f) * 760.0f / 1281.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        harness.screen().SetSize(c.width, c.height);
        if (c.safeHeight > 0)
            harness.screen().SetSafeArea(
                {0, (static_cast<float>(c.height) - c.safeHeight) / 2, static_cast<float>(c.width), c.safeHeight});
        else
            harness.screen().ClearSafeArea();
        EXPECT_NEAR(header->ShownHeight(), c.shownTop - half, 0.05f);
        EXPECT_NEAR(header->HiddenHeight(), 380.0f + half, 0.05f);
    }
}

TEST_F(PondHeaderTest, ShowGivesInputBackEarlyAndHideAtItsEnd)
{
    header->Hide(true);
    ASSERT_TRUE(controller.InputEnabled()) << "an instant move locks nothing";
    EXPECT_FLOAT_EQ(header->y(), header->HiddenHeight());

    header->Show(false);
    EXPECT_FALSE(controller.InputEnabled());
    // The eased progress 2t - t^2 passes 0.7 at t = 1 - sqrt(0.3), about 0.45 s into the second.
    const double shown = SecondsUntilInputBack();
    EXPECT_NEAR(shown, 1.0 - std::sqrt(0.3), 0.03);
    harness.Steps(40);
    EXPECT_NEAR(header->y(), header->ShownHeight(), 0.01f);

    header->Hide(false);
    EXPECT_NEAR(SecondsUntilInputBack(), 1.0, 0.03);
    EXPECT_NEAR(header->y(), header->HiddenHeight(), 0.01f);
}

TEST_F(PondHeaderTest, HideReplacingAShowKeepsInputLockedUntilTheHideEnds)
{
    header->Hide(true);
    header->Show(false);
    harness.Steps(10);  // 0.2 s, before the show would give input back
    header->Hide(false);
    EXPECT_NEAR(SecondsUntilInputBack(), 1.0, 0.03) << "the replaced show's unlock is gone";
}

TEST_F(PondHeaderTest, HiddenHeaderIgnoresItsButtonsAndTheBackKey)
{
    header->Hide(true);
    EXPECT_FALSE(AndroidBackButtonHandler::IsBackButtonEnabled);
    for (const auto& button : header->_headerButtons)
        EXPECT_FALSE(button->interactable());
    harness.PressBack();
    harness.Steps(30);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Screen_MainMenu", "Screen_Pond"})) << "the key did nothing";

    header->Show(true);
    EXPECT_TRUE(AndroidBackButtonHandler::IsBackButtonEnabled);
    for (const auto& button : header->_headerButtons)
        EXPECT_TRUE(button->interactable());
    harness.PressBack();
    harness.Steps(30);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Screen_MainMenu"}));
}

TEST_F(PondHeaderTest, TappingTheLevelGaugeOpensTheKoiDetails)
{
    header->Show(true);
    header->_headerButtons.front()->Press();
    harness.Steps(30);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Screen_MainMenu", "Screen_Pond", "Screen_FishDetails"}));
}

TEST_F(PondHeaderTest, HidingOnAnInactiveScreenPlacesTheHeaderAtOnce)
{
    header->Show(true);
    screen->gameObject()->SetActive(false);
    header->Hide(false);
    EXPECT_TRUE(controller.InputEnabled());
    EXPECT_FLOAT_EQ(header->y(), header->HiddenHeight());
}

}  // namespace
