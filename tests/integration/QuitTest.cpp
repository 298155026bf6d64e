// Quitting: the quit's few seconds deliver the queue and the quit's own session against the stand-in,
// also while the server counts as offline, with a tick in flight, or when the quit's tick fails once.
#include "StartUpFixture.h"
#include "shell/ui/ScreenNavigator.h"

TEST_F(StartUpGame, TheQuitDeliversItsSessionThroughServerFaults)
{
    // When the held reply of the tick in flight is let go, in game seconds of the wait.
    constexpr double RELEASE_AT = 2.2;
    struct Case
    {
        const char* name;
        // Before the quit: leaves the client in the state the case is about.
        std::function<void()> before;
        // Each frame of the quit's wait, with the game seconds since the quit.
        std::function<void(double)> during;
    };
    const Case cases[] = {
        {"the server counts as offline",
         [this]()
         {
             server->InjectFault("CommunicationsTick", standin::Fault::Result("ok_databaseOffline"));
             Tick("FRAMERATE|51");
             ASSERT_TRUE(RunUntil([&]() { return Server()->ServerIsOffline(); })) << Describe();
         },
         nullptr},
        {"a tick is in flight",
         [this]()
         {
             server->InjectFault("CommunicationsTick", standin::Fault::Hold());
             Tick("FRAMERATE|52");
             ASSERT_TRUE(RunUntil([&]() { return RequestsFor("CommunicationsTick").size() == 1; })) << Describe();
         },
         // Its reply comes late in the wait: a second's spacing after it would miss the end.
         [this](double inSeconds)
         {
             if (inSeconds >= RELEASE_AT)
                 server->Release();
         }},
        {"the quit's tick fails once",
         [this]() { server->InjectFault("CommunicationsTick", standin::Fault::FailedUnprocessed(500)); }, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartServer();
        Launch();
        ASSERT_TRUE(RunToStarted()) << Describe();
        RunFor(2);
        c.before();
        const std::string action = std::string("FRAMERATE|") + std::to_string(60 + (&c - cases));
        Data().CurrentSession()->AddAction(action);
        GameStartUp::BeginQuit();
        double waited = 0;
        // The quit's wait as the executable runs it: frames until nothing is pending or the time is up.
        while (GameStartUp::QuitFlushPending() && waited < GameStartUp::QUIT_FLUSH_SECONDS)
        {
            if (c.during)
                c.during(waited);
            Step();
            waited += FRAME;
            // The executable's frames take real time while loopback answers: here frames are instant, so a
            // loaded machine would let the wait's game time run out first. Only the held reply may stay out.
            const bool holding = c.during && waited < RELEASE_AT;
            for (int spin = 0; !holding && spin < 200 && http->ActiveCount() > 0; ++spin)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                http->Pump();
            }
        }
        EXPECT_FALSE(GameStartUp::QuitFlushPending()) << Describe();
        EXPECT_TRUE(ServerApplied(action)) << Describe();
        EXPECT_TRUE(Errors(false).empty()) << Describe();
        server->Release();
        EndRun();
        server->Stop();
        server.reset();
    }
}

TEST_F(StartUpGame, TheQuitAlertsYesQuitsTheGameAsTheGamesOwnEnd)
{
    StartServer();
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    RunFor(2);
    GameController::Obj->screenNavigator()->ShowQuitAlert();
    AlertClass* alert = OpenAlert(lib::locale::Loc::T("Quit Game?", "IDS_QUIT_GAME_TITLE"));
    ASSERT_NE(alert, nullptr);
    Data().CurrentSession()->AddAction("FRAMERATE|70");
    // Yes is the second button; No, the first, answers the back key.
    ASSERT_EQ(alert->GetButton(1)->Label(), lib::locale::Loc::T("Yes", "IDS_YES"));
    ASSERT_TRUE(engine->isRunning());
    alert->ButtonClicked(1);
    EXPECT_FALSE(engine->isRunning());
    EXPECT_TRUE(engine->quitByApplication());
    ASSERT_TRUE(RunUntil([&]() { return !GameStartUp::QuitFlushPending(); }, GameStartUp::QUIT_FLUSH_SECONDS))
        << Describe();
    EXPECT_TRUE(ServerApplied("FRAMERATE|70")) << Describe();

    // Closing the window is not the game's own end.
    Launch();
    ASSERT_TRUE(RunToStarted()) << Describe();
    engine->Quit();
    EXPECT_FALSE(engine->quitByApplication());
}
