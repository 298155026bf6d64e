/*
 * Replays short link strings through StackProcessor and checks which screens end up on the
 * navigator's stack and which popup is visible. ScreenStack(text) leaves one link waiting,
 * TryProcessScreenStack() uses it up, and ScreenStack() without an argument tells whether one
 * still waits. The waiting link is not tied to a test object, so the fixture has to drain it. The
 * parameterised tests run with and without a live ScreenLoadingClass and expect the same results.
 */
#include "ShellUiFixture.h"
#include "popups/PopupGetPearlsClass.h"
#include "screens/ScreenPondClass.h"
#include "shell/ScreenLoadingClass.h"
#include "shell/ui/DeepLinkStackProcessor.h"

#include <memory>

namespace
{
class SupportPopup : public PopupBaseClass
{
};
class RewardsPopup : public PopupBaseClass
{
};

struct Case
{
    const char* link;
    std::vector<std::string> stack;  // after the replay; the first line's stack is MainMenu, Pond
    const char* shown;               // the popup shown, none when empty
    int silentErrors;
};

class DeepLinkTest : public shell_ui_fixture::ShellUiTest, public ::testing::WithParamInterface<bool>
{
public:
    DeepLinkTest()
    {
        AddScreen<ScreenPanelBaseClass>("Screen_MainMenu");
        AddScreen<ScreenPondClass>("Screen_Pond");
        AddScreen<ScreenPanelBaseClass>("Screen_ShopGetPearls");
        pearls = AddPopup<PopupGetPearlsClass>("Popup_GetPearls");
        support = AddPopup<SupportPopup>("Popup_Support");
        rewards = AddPopup<RewardsPopup>("Popup_Rewards");
        popups->Initialise();
        navigator->ResetStackToScreen("Pond");
        navigator->RewriteStack({"MainMenu", "Pond"});
        if (GetParam())
            loading = std::make_unique<ScreenLoadingClass>();
    }
    // Uses up a link that a failed or shortened test left waiting. Otherwise the next test's first
    // link would be dropped, because only one can wait.
    ~DeepLinkTest() override { StackProcessor::TryProcessScreenStack(); }

    PopupBaseClass* pearls;
    PopupBaseClass* support;
    PopupBaseClass* rewards;
    // Stays null in the runs whose parameter is false.
    std::unique_ptr<ScreenLoadingClass> loading;
};

// Links are read as two-letter codes: "mmspPP" is mm, sp, PP. Screen codes replace the whole
// stack, while popup codes alone leave it as it was. One unknown code cancels the entire link:
// "mmzz" keeps Pond on the stack, though mm by itself would leave only MainMenu. A single trailing
// letter, as in "mms", is ignored without an error. With two popups, as in "poPSPP", the last one
// is shown.
const Case kLinks[] = {
    {"mmpo", {"Screen_MainMenu", "Screen_Pond"}, "", 0},
    {"mmspPP", {"Screen_MainMenu", "Screen_ShopGetPearls"}, "Popup_GetPearls", 0},
    {"PS", {"Screen_MainMenu", "Screen_Pond"}, "Popup_Support", 0},
    {"mmzz", {"Screen_MainMenu", "Screen_Pond"}, "", 1},
    {"mms", {"Screen_MainMenu"}, "", 0},
    {"poPSPP", {"Screen_Pond"}, "Popup_GetPearls", 0},
    {"PPQQ", {"Screen_MainMenu", "Screen_Pond"}, "", 1},
    {"sh", {"Screen_MainMenu", "Screen_Pond"}, "", 1},  // in the table, but this scene has no shop
    {"", {"Screen_MainMenu", "Screen_Pond"}, "", 0},
};

TEST_P(DeepLinkTest, TheTableReplaysIntoScreensAndOnePopup)
{
    for (const Case& c : kLinks)
    {
        SCOPED_TRACE(c.link);
        navigator->ResetStackToScreen("Pond");
        navigator->RewriteStack({"MainMenu", "Pond"});
        rewards->Show(0.0f);  // open before the replay: every replay closes it
        // The error list keeps growing from row to row, so each row is judged by the difference.
        const size_t errorsBefore = SilentErrors().size();

        StackProcessor::ScreenStack(c.link);
        StackProcessor::TryProcessScreenStack();
        EXPECT_EQ(StackNames(), c.stack);
        EXPECT_TRUE(navigator->activeScreen()->gameObject()->activeSelf());
        EXPECT_FALSE(navigator->IsInTransition());
        EXPECT_FALSE(rewards->gameObject()->activeSelf());
        PopupBaseClass* visible = popups->FirstVisiblePopup();
        EXPECT_EQ(visible ? visible->gameObject()->name() : std::string(), c.shown);
        if (visible)
        {
            EXPECT_FALSE(AndroidBackButtonHandler::IsInputEnabled);  // shown with its fade
        }
        EXPECT_EQ(SilentErrors().size() - errorsBefore, static_cast<size_t>(c.silentErrors));
        EXPECT_FALSE(StackProcessor::ScreenStack());
        // Closes without a fade, so that this row's popup cannot be taken for the next row's.
        popups->CloseAllPopupsImmediate();
    }
}

TEST_P(DeepLinkTest, OneLinkWaitsAndIsReplayedOnce)
{
    StackProcessor::ScreenStack("PS");
    StackProcessor::ScreenStack("PP");  // dropped: another waits
    StackProcessor::TryProcessScreenStack();
    EXPECT_EQ(popups->FirstVisiblePopup(), support);
    support->HideImmediate();
    // Shows nothing, which proves two things: "PS" was used up by the first replay, and "PP" was
    // not queued behind it.
    StackProcessor::TryProcessScreenStack();
    EXPECT_EQ(popups->NumActivePopups(), 0);
    StackProcessor::ScreenStack("PP");
    StackProcessor::TryProcessScreenStack();
    EXPECT_EQ(popups->FirstVisiblePopup(), pearls);
}

TEST_P(DeepLinkTest, ALinkWithoutAPopupManagerIsClearedWithoutEffect)
{
    PopupManagerClass::Obj = nullptr;
    // The same link opens the shop and a popup in kLinks, so the unchanged stack below shows that
    // the screens are skipped too.
    StackProcessor::ScreenStack("mmspPP");
    StackProcessor::TryProcessScreenStack();
    EXPECT_FALSE(StackProcessor::ScreenStack());
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Screen_MainMenu", "Screen_Pond"}));
    EXPECT_FALSE(pearls->gameObject()->activeSelf());
    popups->Initialise();
}

// The lookup is case-sensitive and takes codes only: a full screen name gives nullopt, just like
// an unknown code.
TEST(DeepLinkCodes, OnlyTheTableNamesScreensAndPopups)
{
    EXPECT_EQ(StackProcessor::ProcessAcronym("ab"), "Pebblerun");
    EXPECT_EQ(StackProcessor::ProcessAcronym("PS"), "Support");
    EXPECT_EQ(StackProcessor::ProcessAcronym("ps"), std::nullopt);
    EXPECT_EQ(StackProcessor::ProcessAcronym("MainMenu"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(LoadingScreen, DeepLinkTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? std::string("Up") : std::string("Gone"); });

}  // namespace
