// How the start-up meets a server that is not there yet, data that does not come, a cache to clean and a
// run that ends half-way; and the game executable's command line.
#include "StartUpFixture.h"
#include "app/DataFolder.h"
#include "app/RunOptions.h"
#include "app/ServerReach.h"
#include "state/content/BVGCache.h"
#include "state/content/WWWCacheLoader.h"
#include "state/server/URLLoader.h"

#include <fstream>

// Starts the game against a server that refuses, fails, delays or answers normally, and checks how
// far the start-up gets and what the player is told. These tests set the fault before Launch, run
// frames until an alert, request or state shows up, and then let the start-up finish or end the
// run. The later tests need no running game: they feed tables of arguments to ParseRunOptions, and
// try the data folder, the saving of settings and the hint for starting a local server. Those that
// replace the process-wide settings put them back themselves, having no fixture to do it.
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
        // Parts of the error text that must appear. "onnect" leaves out the first letter so that
        // both "Connect" and "connect" match.
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"nothing listening", true, {"onnect"}},
        {"version table not found", false, {"404"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case has its own server and run, both ended at the bottom of the loop, because the
        // fixture cleans up only once, after the last case.
        StartServer();
        if (c.refuse)
            server->RefuseConnections(true);
        else
            server->InjectFault("cache/VersionLookup.json", standin::Fault::HttpError(404).Times(0));
        Launch();
        const auto cause = [&]()
        {
            // Server() goes through GameClass::Obj, so that is checked first. Until the game root,
            // the loader and a first failed attempt exist, the cause is empty and the wait below
            // continues.
            const URLLoader* probe = GameClass::Obj ? Server()->ServerUpTestLoader() : nullptr;
            return probe ? probe->LastAttemptError() : std::string();
        };
        // The run says so as soon as it is known, and once: with the cause, how long it keeps trying and,
        // the server being on this machine, how to start the stand-in.
        ServerReach reach;
        std::vector<std::string> told;
        EXPECT_TRUE(RunUntil(
            [&]()
            {
                // Every line is collected rather than just the last, so that a message told twice
                // shows up in the count.
                if (auto line = reach.Poll())
                    told.push_back(*line);
                return !cause().empty();
            },
            30));
        // Another second of frames gives a repeated message the chance to appear before the last
        // poll.
        RunFor(1);
        if (auto line = reach.Poll())
            told.push_back(*line);
        EXPECT_LT(GameClass::CurrentCStep(), 4);
        for (const std::string& part : c.said)
            EXPECT_NE(cause().find(part), std::string::npos) << cause();
        // Exactly one line is required, and the assertion also guards the told[0] reads that
        // follow.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(": " + cause() + "; trying again for up to 45 s"), std::string::npos) << told[0];
        EXPECT_NE(told[0].find("kelpo-standin --port " + std::to_string(server->Port())), std::string::npos) << told[0];
        EXPECT_NE(reach.Describe().find("VersionLookup.json: " + cause()), std::string::npos) << reach.Describe();
        EndRun();
        server->Stop();
        server.reset();
    }
}

TEST_F(StartUpGame, DataFileThatCannotBeFetchedIsAskedForAgainFromTheAlert)
{
    StartServer();
    // Three failures use up the three attempts of the first round, so the request made from the
    // alert is the fourth and succeeds.
    server->InjectFault("ItemData.json", standin::Fault::HttpError(500).Times(3));
    Launch();
    ASSERT_TRUE(RunUntil([&]() { return OpenAlert("Some files are taking longer") != nullptr; }))
        << GameStartUp::Describe();
    // Three attempts, as the start-up allows a data file; the rest waited for it.
    EXPECT_EQ(RequestsFor("ItemData.json").size(), 3u);
    // The start-up waits at this step while the file is missing.
    EXPECT_EQ(GameClass::CurrentCStep(), 5);
    // No frame has run since the alert was found, so it is still open and the result can be used
    // without a null check.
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
    // With a limit of 7 days, the file dated 2020 below is long expired, while the one just
    // written is not.
    server->SetCacheExpiryInDays(7);
    ASSERT_TRUE(BVGCache::WriteIntoBVGCache("server_ihi_old.png", {1, 2, 3}));
    ASSERT_TRUE(BVGCache::WriteIntoBVGCache("server_ihi_recent.png", {4, 5}));
    // Set after the file is written, so that this old date is the one the start-up finds.
    settings->SetString(std::string(BVGCache::LAST_ACCESS_KEY_PREFIX) + "server_ihi_old.png", "2020-01-01 00:00:00Z");
    Launch();
    ASSERT_TRUE(RunToStarted()) << GameStartUp::Describe();
    EXPECT_FALSE(BVGCache::IsFileCached("server_ihi_old.png"));
    EXPECT_TRUE(BVGCache::IsFileCached("server_ihi_recent.png"));
    // The clean-up must also spare what this same start has downloaded.
    EXPECT_TRUE(BVGCache::IsFileCached("PondData.json"));
}

TEST_F(StartUpGame, RunEndedDuringItsDownloadsLeavesTheNextRunIntact)
{
    StartServer();
    // The delay leaves time to end the run between the arrival of the request and its answer.
    server->InjectFault("PondData.json", standin::Fault::Delay(std::chrono::milliseconds(100)));
    Launch();
    ASSERT_TRUE(RunUntil([&]() { return !RequestsFor("PondData.json").empty(); })) << GameStartUp::Describe();
    EndRun();
    // The late answer arrives for a run that has gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // The transport outlives the run, and 150 ms outlasts the 100 ms delay, so the answer is
    // handled here while no engine or game root exists. Launching at once would not test that
    // moment.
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
        // The run's time limit without a window and with one; -1: none.
        double limit = 60, windowLimit = -1;
    };
    // With no options a run stops after 60 s without a window and has no limit with one. A frame
    // count removes both limits, as in the row with 30 frames, and --seconds 5 sets both to 5. The
    // refused rows have a size without a height, one that is too small, one with a third part, a
    // count of zero and a missing value.
    const Case cases[] = {
        {{}, true, 540, 960, false, "", 0},
        {{"--window", "720x1280", "--headless"}, true, 720, 1280, true, "", 0},
        {{"--screenshot", "shot.png", "--frames", "30"}, true, 540, 960, false, "shot.png", 30, -1, -1},
        {{"--frames", "9000"}, true, 540, 960, false, "", 9000, -1, -1},
        {{"--screenshot", "shot.png", "--seconds", "5"}, true, 540, 960, false, "shot.png", 0, 5, 5},
        {{"--headless", "--until-started"}, true, 540, 960, true, "", 0},
        {{"--window", "720"}, false, 0, 0, false, "", 0},
        {{"--window", "10x10"}, false, 0, 0, false, "", 0},
        {{"--window", "540x960x2"}, false, 0, 0, false, "", 0},
        {{"--frames", "0"}, false, 0, 0, false, "", 0},
        {{"--screenshot"}, false, 0, 0, false, "", 0},
    };
    for (const Case& c : cases)
    {
        // The first two arguments label the row, so that a failure tells which one it was.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        std::string error;
        const auto options = ParseRunOptions(c.args, error);
        ASSERT_EQ(options.has_value(), c.ok) << error;
        // A refused command line yields no options to read, so the zeros in its row are
        // placeholders that are not compared.
        if (!c.ok)
            continue;
        EXPECT_EQ(options->windowWidth, c.width);
        EXPECT_EQ(options->windowHeight, c.height);
        EXPECT_EQ(options->headless, c.headless);
        EXPECT_EQ(options->screenshot.value_or(""), c.screenshot);
        EXPECT_EQ(options->frames, c.frames);
        // No limit is an empty optional, turned into the -1 that the table uses for it.
        EXPECT_EQ(options->TimeLimit(false).value_or(-1), c.limit);
        EXPECT_EQ(options->TimeLimit(true).value_or(-1), c.windowLimit);
        // The expectation is taken from the arguments, which works because rows with --window have
        // it first. The default 540 by 960 must not count as given.
        EXPECT_EQ(options->windowGiven, c.args.size() > 0 && c.args[0] == "--window");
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
        // Part of the reason a refused command line gives.
        std::string said = "";
    };
    // A server root without a final slash gets one, and one that has it stays unchanged. Seconds
    // must be a finite number above zero with nothing after it: "3s" has a trailing letter, "inf"
    // and "nan" are no usable durations, and 1e400 is beyond the range of a double.
    const Case cases[] = {
        {{}, true, "", 60, false, false},
        {{"--server-root", "http://127.0.0.1:9000"}, true, "http://127.0.0.1:9000/", 60, false, false},
        {{"--server-root", "https://example.test/"}, true, "https://example.test/", 60, false, false},
        {{"--seconds", "2.5", "--until-started", "--press-alerts"}, true, "", 2.5, true, true},
        {{"--server-root", "ftp://x/"}, false, "", 0, false, false, "http://"},
        {{"--seconds", "0"}, false, "", 0, false, false, "--seconds"},
        {{"--seconds", "3s"}, false, "", 0, false, false, "--seconds"},
        {{"--seconds", "inf"}, false, "", 0, false, false, "finite"},
        {{"--seconds", "nan"}, false, "", 0, false, false, "--seconds"},
        {{"--seconds", "1e400"}, false, "", 0, false, false, "--seconds"},
        {{"--ticks", "1"}, false, "", 0, false, false, "unknown option --ticks"},
        {{"--bogus"}, false, "", 0, false, false, "unknown option --bogus"},
        {{"pond"}, false, "", 0, false, false, "unexpected argument pond"},
        {{"--fps", "0"}, false, "", 0, false, false, "--fps"},
        {{"--data"}, false, "", 0, false, false, "missing value after --data"},
        {{"--colour", "red"}, false, "", 0, false, false, "unknown option --colour"},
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
            // Only a part of the message is compared, enough to show that the refusal names the
            // right option or reason.
            EXPECT_NE(error.find(c.said), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(options->serverRoot.value_or(""), c.serverRoot);
        EXPECT_EQ(options->seconds, c.seconds);
        EXPECT_EQ(options->untilStarted, c.untilStarted);
        EXPECT_EQ(options->pressAlerts, c.pressAlerts);
    }
}

TEST(DataFolder, FolderThatCannotBeWrittenIsNamedAndSettingsThatCannotBeSavedAreTold)
{
    const auto folder = std::filesystem::temp_directory_path() / ("kelpo-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // A regular file stands where a parent folder is needed, so nothing can be created below it.
    // Unlike removed permissions, this also holds when the tests run as root.
    std::ofstream(folder / "a-file") << "x";

    // An empty result means success; otherwise it holds the reason. The call also creates the
    // folder, and must leave nothing behind in it.
    EXPECT_FALSE(PrepareDataFolder(folder / "data"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "data"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "data"));
    const auto refused = PrepareDataFolder(folder / "a-file" / "data");
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("the data folder " + (folder / "a-file" / "data").string() + " cannot be written ("),
              std::string::npos)
        << *refused;

    for (const bool writable : {true, false})
    {
        // The second path lies below the regular file, so saving there has to fail.
        const auto file = writable ? folder / "data" / "settings.txt" : folder / "a-file" / "settings.txt";
        platform::Services::UseSettings(std::make_shared<platform::SettingsStore>(file));
        platform::Services::Settings().SetString("lastResortIdKey", "abc");
        const auto failure = SaveSettingsFailure();
        EXPECT_EQ(failure.has_value(), !writable);
        // When saving worked there is no message, and the expected text stands in for it so that
        // the check passes. Only the unwritable case really tests the wording and the path.
        EXPECT_NE(
            failure.value_or("could not be saved to " + file.string()).find("could not be saved to " + file.string()),
            std::string::npos)
            << failure.value_or("");
    }
    // The settings are shared by the whole process, so later tests would otherwise keep a store
    // whose file lies in the folder removed next.
    platform::Services::Reset();
    std::filesystem::remove_all(folder);
}

TEST(ServerReach, StandinHintOnlyForThisMachine)
{
    // The port is taken from the address, with the path after it left out. The space at the end of
    // the expected text makes sure that the number stops there.
    EXPECT_NE(StandinHint("http://127.0.0.1:18500/Kelpo/CDN/x").find("--port 18500 "), std::string::npos);
    EXPECT_NE(StandinHint("http://localhost:8471/").find("--port 8471 "), std::string::npos);
    EXPECT_EQ(StandinHint("https://game.example.test/Kelpo/"), "");
    // This host name begins with the loopback address but belongs to another machine, so comparing
    // only the beginning would wrongly give a hint.
    EXPECT_EQ(StandinHint("http://127.0.0.10.example.test/"), "");
}
