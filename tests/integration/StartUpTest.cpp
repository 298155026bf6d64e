// How the start-up meets a server that is not there yet or refuses this client, and the game
// executable's command line.
#include "LoopbackGame.h"
#include "app/RunOptions.h"
#include "state/content/BVGCache.h"

TEST_F(LoopbackGame, ProbeWaitsForTheServerToComeUp)
{
    StartServer();
    server->RefuseConnections(true);
    StartGame({.ticks = 1});
    RunFor(10);
    EXPECT_EQ(game->CurrentPhase(), HeadlessGame::Phase::Probing);
    EXPECT_TRUE(game->Server()->ServerIsOffline());

    server->RefuseConnections(false);
    ASSERT_TRUE(RunToPhase(HeadlessGame::Phase::Done)) << Describe();
    EXPECT_FALSE(game->Server()->ServerIsOffline());
    EXPECT_EQ(game->TicksAcknowledged(), 1);
}

TEST_F(LoopbackGame, OlderClientThanTheServersMinimumStops)
{
    StartServer();
    server->SetMinClientVersion("1.15.0");
    StartGame();
    ASSERT_TRUE(RunUntil([&]() { return game->Finished(); })) << Describe();
    EXPECT_EQ(game->CurrentPhase(), HeadlessGame::Phase::Failed);
    EXPECT_NE(game->FailureMessage().find("1.15.0"), std::string::npos) << game->FailureMessage();
    // Nothing was fetched past the version table.
    EXPECT_TRUE(RequestsFor("PondData.json").empty());
    EXPECT_TRUE(RequestsFor("GetGameStartData").empty());
}

TEST_F(LoopbackGame, DataFileThatCannotBeFetchedStopsTheStartUp)
{
    StartServer();
    server->InjectFault("ItemData.json", standin::Fault::HttpError(500).Times(0));
    StartGame();
    ASSERT_TRUE(RunUntil([&]() { return game->Finished(); })) << Describe();
    EXPECT_EQ(game->CurrentPhase(), HeadlessGame::Phase::Failed);
    EXPECT_NE(game->FailureMessage().find("ItemData.json"), std::string::npos) << game->FailureMessage();
    // Three attempts, as the start-up allows a data file.
    EXPECT_EQ(RequestsFor("ItemData.json").size(), 3u);
    EXPECT_TRUE(RequestsFor("GetGameStartData").empty());
}

TEST_F(LoopbackGame, StartRemovesCachedFilesPastTheirExpiry)
{
    StartServer();
    server->SetCacheExpiryInDays(7);
    ASSERT_TRUE(BVGCache::WriteIntoBVGCache("server_ihi_old.png", {1, 2, 3}));
    ASSERT_TRUE(BVGCache::WriteIntoBVGCache("server_ihi_recent.png", {4, 5}));
    settings->SetString(std::string(BVGCache::LAST_ACCESS_KEY_PREFIX) + "server_ihi_old.png", "2020-01-01 00:00:00Z");
    StartGame({.ticks = 0});
    ASSERT_TRUE(RunToPhase(HeadlessGame::Phase::Done)) << Describe();
    EXPECT_FALSE(BVGCache::IsFileCached("server_ihi_old.png"));
    EXPECT_TRUE(BVGCache::IsFileCached("server_ihi_recent.png"));
    EXPECT_TRUE(BVGCache::IsFileCached("PondData.json"));
}

TEST_F(LoopbackGame, RunEndedDuringItsDownloadsLeavesTheNextRunIntact)
{
    StartServer();
    server->InjectFault("PondData.json", standin::Fault::Delay(std::chrono::milliseconds(100)));
    StartGame();
    ASSERT_TRUE(RunToPhase(HeadlessGame::Phase::LoadingData)) << Describe();
    EndGame();
    // The late answer arrives for a run that has gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    RunFor(0.5);

    StartGame({.ticks = 1});
    ASSERT_TRUE(RunToPhase(HeadlessGame::Phase::Done)) << Describe();
    EXPECT_EQ(game->DataFilesLoaded(), 4);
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

TEST_F(LoopbackGame, ProbeSaysWithinSecondsWhatIsWrong)
{
    // Nothing listening, and a server root where the version table is not found: either is told at
    // the probe's first failed attempt, long before the probe gives up.
    struct Case
    {
        const char* name;
        bool refuse;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"nothing listening", true, {"cache/VersionLookup.json: ", "onnect"}},
        {"version table not found", false, {"cache/VersionLookup.json: HTTP 404"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartServer();
        if (c.refuse)
            server->RefuseConnections(true);
        else
            server->InjectFault("cache/VersionLookup.json", standin::Fault::HttpError(404).Times(0));
        StartGame({.ticks = 1});
        // The probe gives up only after 45 s; the cause is known well before.
        EXPECT_TRUE(RunUntil([&]() { return !game->LastProbeCause().empty(); }, 10));
        EXPECT_EQ(game->CurrentPhase(), HeadlessGame::Phase::Probing);
        for (const std::string& part : c.said)
            EXPECT_NE(game->LastProbeCause().find(part), std::string::npos) << game->LastProbeCause();
        EndGame();
        server->Stop();
        server.reset();
    }
}
