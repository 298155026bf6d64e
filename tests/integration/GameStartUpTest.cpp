// The real start-up, from the loading scene to the pond, against the stand-in server.
#include "StartUpFixture.h"
#include "screens/ScreenPondClass.h"
#include "shell/locale/Loc.h"
#include "state/GeneticsClass.h"
#include "state/content/AssetBundleManager.h"

TEST_F(StartUpGame, ReachesThePondOnEachDeviceKind)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        const char* locale;
        const char* variant;
        const char* language;
    };
    const Case cases[] = {{"1x English", 720, 1280, "en_US", "1x", "en"},
                          {"2x French", 1536, 2048, "fr_FR", "2x", "fr"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartServer();
        device->defaultLocale = c.locale;
        Launch(c.width, c.height);
        ASSERT_TRUE(RunToStarted()) << GameStartUp::Describe();

        EXPECT_EQ(GameClass::CurrentCStep(), 9);
        EXPECT_TRUE(Errors(true).empty() && Errors(false).empty()) << GameStartUp::Describe();
        EXPECT_EQ(lib::locale::Loc::Language(), c.language);
        EXPECT_EQ(AssetBundles::AssetBundleManager::ActiveVariant().value_or(""), c.variant);
        for (const char* archive : {"qxassets", "qxpond", "server_qxshop", "server_qxskins"})
            EXPECT_TRUE(AssetBundles::AssetBundleManager::IsAssetBundleLoaded(std::string(archive) + "." + c.variant))
                << archive;
        // The stack is MainMenu under Pond, the pond runs the current koi.
        ScreenNavigator& navigator = GameController::Obj->Navigator();
        ASSERT_NE(navigator.activeScreen(), nullptr);
        EXPECT_EQ(navigator.activeScreen()->ScreenName(), "Pond");
        ASSERT_NE(PondClass::Obj, nullptr);
        ASSERT_NE(PondClass::Obj->Fish(), nullptr);
        ASSERT_NE(Data().CurrentPondFish(), nullptr);
        EXPECT_FALSE(PondClass::Paused());
        // The loading scene is gone.
        EXPECT_EQ(engine::SceneManager::GetSceneByName("loadingScreen"), nullptr);
        if (std::string(c.language) == "fr")
        {
            EXPECT_EQ(RequestsFor("Kelpo_fr.xml").size(), 1u);
            EXPECT_EQ(lib::locale::Loc::T("Populating the pond...", "IDS_LOADING_MESSAGE"), "Peuplement de l'étang...");
        }
        else
            EXPECT_TRUE(RequestsFor("Kelpo_fr.xml").empty());
        EndRun();
        server->Stop();
        server.reset();
    }
}
