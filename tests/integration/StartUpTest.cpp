// How the start-up meets a server that is not there yet, data that does not come, a cache to clean and a
// run that ends half-way; and the game executable's command line.
#include "StartUpFixture.h"
#include "app/RunOptions.h"
#include "state/content/BVGCache.h"
#include "state/content/WWWCacheLoader.h"
#include "state/server/URLLoader.h"

TEST_F(StartUpGame, ServerThatComesUpLaterIsReachedThroughTheRetryAlert)
{
    StartServer();
    server->RefuseConnections(true);
    Launch();
    RunFor(10);
    EXPECT_LT(GameClass::CurrentCStep(), 4);
    EXPECT_TRUE(Server()->ServerIsOffline());

    server->RefuseConnections(false);
    // Whether the version table's request is still trying or the Retry alert is up, the game gets there.
    ASSERT_TRUE(RunUntil(
        [&]()
        {
            if (AlertClass* alert = OpenAlert("Cannot connect to game server."))
                alert->ButtonClicked(0);
            if (AlertClass* alert = OpenAlert("This mobile app contains in-app purchases."))
                alert->ButtonClicked(0);
            return GameStartUp::Started();
        },
        90))
        << GameStartUp::Describe();
    EXPECT_FALSE(Server()->ServerIsOffline());
}

TEST_F(StartUpGame, ConnectionProblemIsKnownWithinSeconds)
{
    // Nothing listening, and a server root where the version table is not found: either is known at
    // the request's first failed attempt, long before it gives up after 45 s.
    struct Case
    {
        const char* name;
        bool refuse;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"nothing listening", true, {"onnect"}},
        {"version table not found", false, {"404"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartServer();
        if (c.refuse)
            server->RefuseConnections(true);
        else
            server->InjectFault("cache/VersionLookup.json", standin::Fault::HttpError(404).Times(0));
        Launch();
        const auto cause = [&]()
        {
            const URLLoader* probe = GameClass::Obj ? Server()->ServerUpTestLoader() : nullptr;
            return probe ? probe->LastAttemptError() : std::string();
        };
        EXPECT_TRUE(RunUntil([&]() { return !cause().empty(); }, 30));
        EXPECT_LT(GameClass::CurrentCStep(), 4);
        for (const std::string& part : c.said)
            EXPECT_NE(cause().find(part), std::string::npos) << cause();
        EndRun();
        server->Stop();
        server.reset();
    }
}

TEST_F(StartUpGame, DataFileThatCannotBeFetchedIsAskedForAgainFromTheAlert)
{
    StartServer();
    server->InjectFault("ItemData.json", standin::Fault::HttpError(500).Times(3));
    Launch();
    ASSERT_TRUE(RunUntil([&]() { return OpenAlert("Some files are taking longer") != nullptr; }))
        << GameStartUp::Describe();
    // Three attempts, as the start-up allows a data file; the rest waited for it.
    EXPECT_EQ(RequestsFor("ItemData.json").size(), 3u);
    EXPECT_EQ(GameClass::CurrentCStep(), 5);
    OpenAlert("Some files are taking longer")->ButtonClicked(0);
    ASSERT_TRUE(RunToStarted()) << GameStartUp::Describe();
    EXPECT_EQ(RequestsFor("ItemData.json").size(), 4u);
    // Only the missing file was asked for again.
    EXPECT_EQ(RequestsFor("PondData.json").size(), 1u);
    EXPECT_EQ(RequestsFor("GetGameStartData").size(), 1u);
    EXPECT_TRUE(Errors(false).empty()) << GameStartUp::Describe();
}

TEST_F(StartUpGame, StartRemovesCachedFilesPastTheirExpiry)
{
    StartServer();
    server->SetCacheExpiryInDays(7);
    ASSERT_TRUE(BVGCache::WriteIntoBVGCache("server_ihi_old.png", {1, 2, 3}));
    ASSERT_TRUE(BVGCache::WriteIntoBVGCache("server_ihi_recent.png", {4, 5}));
    settings->SetString(std::string(BVGCache::LAST_ACCESS_KEY_PREFIX) + "server_ihi_old.png", "2020-01-01 00:00:00Z");
    Launch();
    ASSERT_TRUE(RunToStarted()) << GameStartUp::Describe();
    EXPECT_FALSE(BVGCache::IsFileCached("server_ihi_old.png"));
    EXPECT_TRUE(BVGCache::IsFileCached("server_ihi_recent.png"));
    EXPECT_TRUE(BVGCache::IsFileCached("PondData.json"));
}

TEST_F(StartUpGame, RunEndedDuringItsDownloadsLeavesTheNextRunIntact)
{
    StartServer();
    server->InjectFault("PondData.json", standin::Fault::Delay(std::chrono::milliseconds(100)));
    Launch();
    ASSERT_TRUE(RunUntil([&]() { return !RequestsFor("PondData.json").empty(); })) << GameStartUp::Describe();
    EndRun();
    // The late answer arrives for a run that has gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    http->Pump();

    Launch();
    ASSERT_TRUE(RunToStarted()) << GameStartUp::Describe();
    EXPECT_TRUE(GameClass::Obj->AllDataFilesComplete());
    EXPECT_TRUE(Errors(false).empty()) << GameStartUp::Describe();
}

TEST(RunOptions, WindowScreenshotAndFrameOptions)
{
    struct Case
    {
        std::vector<std::string> args;
        bool ok;
        int width, height;
        bool headless;
        std::string screenshot;
        int frames;
    };
    const Case cases[] = {
        {{}, true, 540, 960, false, "", 0},
        {{"--window", "720x1280", "--headless"}, true, 720, 1280, true, "", 0},
        {{"--screenshot", "shot.png", "--frames", "30"}, true, 540, 960, false, "shot.png", 30},
        {{"--headless", "--until-started"}, true, 540, 960, true, "", 0},
        {{"--window", "720"}, false, 0, 0, false, "", 0},
        {{"--window", "10x10"}, false, 0, 0, false, "", 0},
        {{"--window", "540x960x2"}, false, 0, 0, false, "", 0},
        {{"--frames", "0"}, false, 0, 0, false, "", 0},
        {{"--screenshot"}, false, 0, 0, false, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        std::string error;
        const auto options = ParseRunOptions(c.args, error);
        ASSERT_EQ(options.has_value(), c.ok) << error;
        if (!c.ok)
            continue;
        EXPECT_EQ(options->windowWidth, c.width);
        EXPECT_EQ(options->windowHeight, c.height);
        EXPECT_EQ(options->headless, c.headless);
        EXPECT_EQ(options->screenshot.value_or(""), c.screenshot);
        EXPECT_EQ(options->frames, c.frames);
        EXPECT_FALSE(options->secondsGiven);
    }
}

TEST(RunOptions, ParsesTheCommandLine)
{
    struct Case
    {
        std::vector<std::string> args;
        bool ok;
        std::string serverRoot;
        double seconds;
        bool untilStarted;
        bool pressAlerts;
    };
    const Case cases[] = {
        {{}, true, "", 60, false, false},
        {{"--server-root", "http://127.0.0.1:9000"}, true, "http://127.0.0.1:9000/", 60, false, false},
        {{"--server-root", "https://example.test/"}, true, "https://example.test/", 60, false, false},
        {{"--seconds", "2.5", "--until-started", "--press-alerts"}, true, "", 2.5, true, true},
        {{"--server-root", "ftp://x/"}, false, "", 0, false, false},
        {{"--seconds", "0"}, false, "", 0, false, false},
        {{"--seconds", "3s"}, false, "", 0, false, false},
        {{"--ticks", "1"}, false, "", 0, false, false},
        {{"--fps", "0"}, false, "", 0, false, false},
        {{"--data"}, false, "", 0, false, false},
        {{"--colour", "red"}, false, "", 0, false, false},
    };
    for (const Case& c : cases)
    {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        std::string error;
        const auto options = ParseRunOptions(c.args, error);
        ASSERT_EQ(options.has_value(), c.ok) << error;
        if (!c.ok)
        {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options->serverRoot.value_or(""), c.serverRoot);
        EXPECT_EQ(options->seconds, c.seconds);
        EXPECT_EQ(options->untilStarted, c.untilStarted);
        EXPECT_EQ(options->pressAlerts, c.pressAlerts);
    }
}
