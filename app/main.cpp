// The game executable: the engine stepped at a fixed rate (by the real time between frames in the window,
// see FrameClock), the window when there is a display, and the game's start-up from the loading scene (see
// GameStartUp).

#include "app/DataFolder.h"
#include "app/FrameClock.h"
#include "app/FrameTimes.h"
#include "app/Frontend.h"
#include "app/GameStartUp.h"
#include "app/MemoryReport.h"
#include "app/RunOptions.h"
#include "app/ServerReach.h"
#include "engine/Engine.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/sdk/DesktopSdks.h"
#include "shell/GameClass.h"
#include "shell/ui/AlertManager.h"
#include "state/server/ServerInterfaceClass.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
volatile std::sig_atomic_t g_interrupted = 0;
void OnSignal(int)
{
    g_interrupted = 1;
}

// An alert waits for a button that nobody at a headless run can press.
bool AlertWaitsForAPress()
{
    for (AlertClass* alert : AlertManager::OpenAlerts())
        if (!alert->Buttons().empty())
            return true;
    return false;
}
}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
    {
        std::cerr << "kelpo: " << error << " (kelpo --help lists the options)\n";
        return 2;
    }
    if (options->help)
    {
        std::cout << RunOptionsUsage();
        return 0;
    }
    if (options->dataFolder)
        platform::Folders::OverridePersistentDataPath(*options->dataFolder);
    if (options->packageFolder)
        platform::Folders::OverridePackagePath(*options->packageFolder);
    if (const auto unwritable = PrepareDataFolder(platform::Folders::PersistentDataPath()))
    {
        std::cerr << "kelpo: " << *unwritable << "\n";
        return 1;
    }
    if (const auto damaged = LoadSettingsWarning())
        std::cerr << "kelpo: warning: " << *damaged << "\n";
    if (options->serverRoot)
        ServerInterfaceClass::SetServerRoot(*options->serverRoot);

    int status = 0;
    {
        engine::Engine engine;
        engine.targetFrameRate = options->frameRate;
        // The window, when there is a display; it draws each frame and feeds the input. It sets the
        // screen that the start-up reads the device's content scale from.
        Frontend frontend(engine, *options);
        if (frontend.Failed())
            return 1;
        // In a window the placeholder ads are seen and end by a tap or their time; headless they end by
        // themselves.
        if (auto* ads = dynamic_cast<platform::DesktopMobileAds*>(&platform::Services::Ads()))
            ads->SetDrawnByWindow(frontend.HasWindow());
        GameStartUp::Launch();
        ServerReach reach;

        using Clock = std::chrono::steady_clock;
        const auto frame = std::chrono::duration<double>(1.0 / options->frameRate);
        const auto start = Clock::now();
        const auto limit = options->TimeLimit(frontend.HasWindow());
        const auto end =
            limit ? start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*limit))
                  : Clock::time_point::max();
        auto next = start;
        std::optional<double> startedAfter;
        bool stopped = false;
        bool windowClosed = false;
        // An interrupt ends the run between two frames, so that the session is sent and the settings saved.
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        FrameClock gameClock(frame.count(), frontend.HasWindow() && !options->screenshot);
        // The window's frames once the game has started: how many kept to the frame's budget.
        const bool measureFrames = frontend.HasWindow() && !options->screenshot;
        FrameTimes frameTimes(frame.count());
        const bool logLateFrames = std::getenv("KELPO_LOG_LATE_FRAMES") != nullptr;
        // The frames after the quit only let the messages go: nothing is shown or taken any more.
        const auto runFrame = [&](bool inShown)
        {
            const auto frameStart = Clock::now();
            platform::Services::Http().Pump();
            platform::Services::PumpAnswers();
            if (inShown)
                frontend.BeforeFrame();
            engine.Step(gameClock.Step(Clock::now(), engine.clock().maximumDeltaTime()));
            const bool goOn = !inShown || frontend.AfterFrame();
            if (measureFrames && inShown && startedAfter)
            {
                const double work = std::chrono::duration<double>(Clock::now() - frameStart).count();
                const double draw = frontend.LastDrawSeconds();
                frameTimes.Add(work - draw, draw);
                if (logLateFrames && work > frame.count())
                    std::clog << "kelpo: frame " << engine.clock().frameCount() << " ran late: step "
                              << (work - draw) * 1000 << " ms, draw " << draw * 1000 << " ms of "
                              << frontend.LastDrawnItems() << " pieces\n";
            }
            next += std::chrono::duration_cast<Clock::duration>(frame);
            // A frame that ran late does not make the next ones come sooner.
            if (next < Clock::now())
                next = Clock::now();
            std::this_thread::sleep_until(next);
            return goOn;
        };
        // The start-up waits log: which step each frame of the start-up waits for.
        const bool logStartUpWaits = std::getenv("KELPO_LOG_START_UP_WAITS") != nullptr;
        int frameNumber = 0;
        while (engine.isRunning() && Clock::now() < end && !g_interrupted)
        {
            if (logStartUpWaits && !startedAfter)
                std::clog << "kelpo: start-up frame " << frameNumber << " waits for " << GameStartUp::WaitingFor()
                          << "\n";
            ++frameNumber;
            if (!runFrame(true))
                break;
            if (options->pressAlerts)
                GameStartUp::PressOpenAlerts();
            if (const auto told = reach.Poll())
                std::cerr << "kelpo: " << *told << "\n" << std::flush;
            if (!startedAfter && GameStartUp::Started())
            {
                startedAfter = std::chrono::duration<double>(Clock::now() - start).count();
                std::cout << "kelpo: started in " << *startedAfter << " s\n" << std::flush;
                if (options->untilStarted)
                    break;
            }
            if (!frontend.HasWindow() && GameStartUp::Stopped())
            {
                stopped = true;
                break;
            }
        }
        if (measureFrames && startedAfter)
            std::cout << "kelpo: frames since the start: " << frameTimes.Describe() << "\n";
        const bool quitByPlayer = engine.quitByApplication();
        windowClosed = frontend.HasWindow() && !engine.isRunning() && !quitByPlayer;

        // Quitting sends the open session, and waits a little for what is in flight to be taken.
        GameStartUp::BeginQuit();
        const auto flushEnd = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(GameStartUp::QUIT_FLUSH_SECONDS));
        next = Clock::now();
        while (GameStartUp::QuitFlushPending() && Clock::now() < flushEnd)
            runFrame(false);
        if (GameStartUp::QuitFlushPending())
            std::cerr << "kelpo: quit before the server answered the last message\n";
        std::cout << "kelpo: memory at the end of the run: " << memory::Describe(memory::Measure()) << "\n";

        if (frontend.ScreenshotTaken())
            status = frontend.Status();
        else if (options->screenshot)
        {
            std::cerr << "kelpo: no screenshot: the run ended at frame " << engine.clock().frameCount()
                      << " before frame " << std::max(1, options->frames) << ": " << GameStartUp::Describe() << "\n";
            status = 1;
        }
        else if (stopped)
        {
            std::cerr << "kelpo: stopped: " << GameStartUp::Describe() << "\n";
            status = 1;
        }
        else if (quitByPlayer)
            std::cout << "kelpo: the game was quit\n";
        else if (windowClosed)
            std::cout << "kelpo: window closed at " << GameStartUp::Describe() << "\n";
        else if (!startedAfter)
        {
            std::cerr << "kelpo: " << (g_interrupted ? "interrupted" : "stopped")
                      << " before the game started: " << GameStartUp::Describe();
            if (GameClass::CurrentCStep() < 4)
                std::cerr << "\n  " << reach.Describe();
            if (!frontend.HasWindow() && !options->pressAlerts && AlertWaitsForAPress())
                std::cerr << "\n  nobody can press an alert without a window: open one, or add --press-alerts to "
                             "press each alert's first button";
            std::cerr << "\n";
            status = g_interrupted ? 130 : 1;
        }
        else if (g_interrupted)
            status = 130;
        GameStartUp::ResetForNewRun();
    }
    if (const auto unsaved = SaveSettingsFailure())
    {
        std::cerr << "kelpo: " << *unsaved << "\n";
        if (status == 0)
            status = 1;
    }
    return status;
}
