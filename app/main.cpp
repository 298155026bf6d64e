// The game executable. Until the shell's start-up and scenes exist it runs headless on the engine,
// stepping frames in real time at a fixed rate, and drives the start-up of the game state against
// the game server (see HeadlessGame).

#include "app/Frontend.h"
#include "app/HeadlessGame.h"
#include "app/RunOptions.h"
#include "engine/Engine.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "state/server/ServerInterfaceClass.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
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
}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
    {
        std::cerr << "kelpo: " << error << "\n" << RunOptionsUsage();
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
    std::error_code ec;
    std::filesystem::create_directories(platform::Folders::PersistentDataPath(), ec);
    if (ec)
    {
        std::cerr << "kelpo: cannot make the data folder " << platform::Folders::PersistentDataPath() << ": "
                  << ec.message() << "\n";
        return 1;
    }
    if (options->serverRoot)
        ServerInterfaceClass::SetServerRoot(*options->serverRoot);

    int status = 0;
    {
        engine::Engine engine;
        engine.targetFrameRate = options->frameRate;
        auto* host = engine::SceneObject::Create("HeadlessGame");
        auto* game = host->AddComponent<HeadlessGame>();
        HeadlessGame::Config config;
        config.ticks = options->ticks;
        game->Begin(config);
        // The device id that identifies the player was just made: keep it even if the run breaks off.
        platform::Services::Settings().Save();
        // The window, when there is a display; it draws each frame and feeds the input.
        Frontend frontend(engine, *options);

        using Clock = std::chrono::steady_clock;
        const auto frame = std::chrono::duration<double>(1.0 / options->frameRate);
        const auto start = Clock::now();
        // A window stays until it is closed, unless a time was asked for.
        const auto end =
            frontend.HasWindow() && !options->secondsGiven
                ? Clock::time_point::max()
                : start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options->seconds));
        auto next = start;
        // An interrupt ends the run between two frames, so that the settings are still saved.
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        while ((!game->Finished() || frontend.HasWindow()) && engine.isRunning() && Clock::now() < end &&
               !g_interrupted)
        {
            frontend.BeforeFrame();
            engine.Step(frame.count());
            if (!frontend.AfterFrame())
                break;
            next += std::chrono::duration_cast<Clock::duration>(frame);
            // A frame that ran late is not made up for.
            if (next < Clock::now())
                next = Clock::now();
            std::this_thread::sleep_until(next);
        }

        if (frontend.ScreenshotTaken())
            status = frontend.Status();
        else if (frontend.HasWindow() && !engine.isRunning())
            std::cout << "kelpo: window closed while " << HeadlessGame::PhaseName(game->CurrentPhase()) << "\n";
        else if (g_interrupted && !game->Finished())
        {
            std::cerr << "kelpo: interrupted while " << HeadlessGame::PhaseName(game->CurrentPhase()) << "\n";
            status = 130;
        }
        else if (game->CurrentPhase() == HeadlessGame::Phase::Done)
            std::cout << "kelpo: connected, loaded the player and ran " << game->TicksAcknowledged()
                      << " acknowledged tick(s)";
        else if (game->CurrentPhase() == HeadlessGame::Phase::Failed)
        {
            std::cerr << "kelpo: failed: " << game->FailureMessage() << "\n";
            status = 1;
        }
        else
        {
            std::cerr << "kelpo: stopped after " << options->seconds << " s while "
                      << HeadlessGame::PhaseName(game->CurrentPhase());
            if (game->CurrentPhase() == HeadlessGame::Phase::Probing)
                std::cerr << " ("
                          << (game->LastProbeCause().empty() ? "no answer from " + ServerInterfaceClass::RootCDN_URL()
                                                             : "last cause: " + game->LastProbeCause())
                          << ")";
            std::cerr << "\n";
            status = 1;
        }
        if (status == 0 && !frontend.ScreenshotTaken() && !(frontend.HasWindow() && !engine.isRunning()))
            std::cout << (game->LoudErrors() ? " after " + std::to_string(game->LoudErrors()) + " reset(s)" : "")
                      << "\n";
        host = nullptr;
    }
    platform::Services::Settings().Save();
    return status;
}
