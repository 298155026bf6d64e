// The news screen from a real start-up against the stand-in, entered from the main menu's footer: the
// posts of the server's page, a failed download with and without the screen shown, and a revisit.
#include "StartUpFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemNewsItemClass.h"
#include "screens/ScreenMainMenuClass.h"
#include "screens/ScreenNewsClass.h"
#include "shell/ui/AlertManager.h"

#include <cstdlib>

namespace
{
class NewsPlay : public StartUpGame
{
protected:
    // The posts' banners are on outside hosts: their requests go to a closed local port instead.
    NewsPlay() { setenv("https_proxy", "http://127.0.0.1:19259", 1); }
    ~NewsPlay() override { unsetenv("https_proxy"); }

    ScreenMainMenuClass* ToMenu()
    {
        RunFor(1.5);
        engine->systems().input.BackPressed();
        RunFor(1);
        return dynamic_cast<ScreenMainMenuClass*>(Top());
    }
    ScreenNewsClass* OpenNews(ScreenMainMenuClass* inMenu)
    {
        TapOn(inMenu->_footerNewsText.get());
        RunFor(1.5);
        return dynamic_cast<ScreenNewsClass*>(Top());
    }
    static std::vector<std::string> Headings(ScreenNewsClass* inScreen)
    {
        std::vector<std::string> out;
        ListCollectionBaseClass* list = inScreen->ListCollection();
        for (int i = 0; list && i < list->Count(); ++i)
            if (auto* cell = dynamic_cast<ListItemNewsItemClass*>(list->GetItem(i)))
                out.push_back(cell->_newsHeadingLabel->text());
        return out;
    }
    // From a real start to the news screen through the menu's footer; none when a step fails.
    ScreenNewsClass* StartAtTheNews()
    {
        StartServer();
        Launch();
        if (!RunToStarted())
            return nullptr;
        menu = ToMenu();
        return menu ? OpenNews(menu) : nullptr;
    }
    int NewsRequests() const
    {
        int n = 0;
        for (const auto& r : server->Requests())
            n += r.target == "News";
        return n;
    }

    ScreenMainMenuClass* menu = nullptr;
};
}  // namespace

TEST_F(NewsPlay, ShowsThePostsOfThePageAndDownloadsItAgainOnEachVisit)
{
    ScreenNewsClass* news = StartAtTheNews();
    ASSERT_NE(news, nullptr) << Describe();
    EXPECT_TRUE(news->Url().ends_with("/Kelpo/news/News_en.php")) << news->Url();
    ASSERT_TRUE(RunUntil([&] { return Headings(news).size() == 3; }, 10)) << Describe();
    EXPECT_EQ(Headings(news), (std::vector<std::string>{"The winter pond is open", "Twelve new collector's patterns",
                                                        "Gift koi to your friends"}));
    EXPECT_EQ(news->DataList().size(), 3u);
    EXPECT_EQ(NewsRequests(), 1);

    engine->systems().input.BackPressed();
    RunFor(1);
    EXPECT_EQ(news->ListCollection()->Count(), 0) << "leaving destroys the cells";
    ASSERT_EQ(OpenNews(menu), news);
    ASSERT_TRUE(RunUntil([&] { return Headings(news).size() == 3; }, 10)) << Describe();
    EXPECT_EQ(NewsRequests(), 2);
}

TEST_F(NewsPlay, AFailedDownloadAlertsOnlyWhileTheScreenIsShown)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    ScreenMainMenuClass* menu = ToMenu();
    ASSERT_NE(menu, nullptr) << Describe();

    // Shown: the alert, and its Ok goes back to the menu.
    server->InjectFault("News", standin::Fault::HttpError(404).Times(0));
    ScreenNewsClass* news = OpenNews(menu);
    ASSERT_NE(news, nullptr) << Describe();
    ASSERT_TRUE(RunUntil([&] { return OpenAlert("There is no connection") != nullptr; }, 20)) << Describe();
    EXPECT_EQ(OpenAlert("There is no connection")->Title(), "Connection failed");
    OpenAlert("There is no connection")->ButtonClicked(0);
    RunFor(1.5);
    EXPECT_EQ(Top(), menu);
    EXPECT_TRUE(Headings(news).empty());

    // Left before the download gave up: no alert.
    OpenNews(menu);
    engine->systems().input.BackPressed();
    RunFor(20);
    EXPECT_EQ(Top(), menu);
    EXPECT_EQ(OpenAlert("There is no connection"), nullptr);
    EXPECT_FALSE(news->IsLoadingURL());
}

TEST_F(NewsPlay, ATraditionalChineseDeviceAsksForItsOwnPageAndIsServedTheEnglishOneWithoutAPage)
{
    device->defaultLocale = "zh_TW";
    ScreenNewsClass* news = StartAtTheNews();
    ASSERT_NE(news, nullptr) << Describe();
    EXPECT_TRUE(news->Url().ends_with("/Kelpo/news/News_zh-Hant.php")) << news->Url();
    EXPECT_TRUE(RunUntil([&] { return Headings(news).size() == 3; }, 10)) << Describe();
}
