// The start-up from the loading scene to the started game against the stand-in server on loopback:
// cold (an empty data folder: every data file and server archive downloaded) and warm (everything
// cached: only the version table, the start data and the checks go out). Game time runs as fast as the
// frames can be made, so the fixed waits of the start-up (the bar's last stretch, the frames before the
// loading scene goes, the delivery queue's spacing) cost only their frames; the time measured is the
// rest: loading, downloads, round trips and the frames' own work.

#include "BenchMain.h"
#include "app/GameStartUp.h"
#include "engine/Engine.h"
#include "engine/Systems.h"
#include "platform/CurlHttpTransport.h"
#include "platform/Device.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "shell/GameClass.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "standin/Server.h"
#include "state/server/ServerInterfaceClass.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

namespace
{
constexpr double FRAME = 0.02;

struct Loopback
{
    std::filesystem::path folder;
    std::unique_ptr<standin::Server> server;
    std::shared_ptr<platform::CurlHttpTransport> http;

    Loopback()
    {
        folder = std::filesystem::temp_directory_path() / ("kelpo-bench-startup-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        platform::Folders::OverridePackagePath(std::filesystem::path(KELPO_BINARY_DIR) / "package");
        standin::Options options;
        options.contentFolder = std::filesystem::path(KELPO_BINARY_DIR) / "standin-content";
        options.mode = standin::Mode::Rules;
        server = std::make_unique<standin::Server>(options);
        server->Start();
        ServerInterfaceClass::SetServerRoot("http://127.0.0.1:" + std::to_string(server->Port()) + "/");
        auto device = std::make_shared<platform::FakeDevice>();
        device->deviceId = "bench1";
        platform::Services::UseDevice(device);
        // A returning player: the pond starts with its koi.
        server->EditPlayer(device->deviceId, [](standin::PlayerState& ioPlayer) { ioPlayer.fish.front().xp = 40; });
        http = std::make_shared<platform::CurlHttpTransport>();
        platform::Services::UseHttp(http);
    }
    ~Loopback()
    {
        http.reset();
        platform::Services::Reset();
        server->Stop();
        platform::Folders::ClearOverrides();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // One launch to the started game; false when it did not get there within a minute of real time. Game
    // time is no bound: it runs ahead while archives load on worker threads, the more so under load.
    bool Run(const std::filesystem::path& inData)
    {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        platform::Folders::OverridePersistentDataPath(inData);
        std::filesystem::create_directories(inData);
        platform::Services::UseSettings(std::make_shared<platform::SettingsStore>());
        bool started = false;
        {
            engine::Engine engine;
            engine.clock().UseManualRealClock(true);
            engine.systems().screen.SetSize(720, 1280);
            GameStartUp::Launch();
            lastFrames = 0;
            while (!started && Clock::now() < deadline)
            {
                ++lastFrames;
                engine.clock().AdvanceRealTime(FRAME);
                http->Pump();
                // A request on loopback is answered in real time: the frame waits for it (a little) rather
                // than let game time run into the request's time-out, which a fast loop of frames would.
                for (int spin = 0; spin < 400 && http->ActiveCount() > 0; ++spin)
                {
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                    http->Pump();
                }
                engine.Step(FRAME);
                for (AlertClass* alert : AlertManager::OpenAlerts())
                    if (!alert->Buttons().empty())
                        alert->ButtonClicked(0);
                started = GameStartUp::Started();
                std::this_thread::yield();
            }
            if (!started)
                lastFailure = GameStartUp::Describe();
            GameStartUp::ResetForNewRun();
        }
        return started;
    }
    std::string lastFailure;
    // The frames of the last launch: at 50 frames a second, each is 20 ms of the player's wait.
    int lastFrames = 0;
};

void StartUp(benchmark::State& state, bool inWarm)
{
    Loopback loopback;
    const auto data = loopback.folder / "data";
    // A failure is not a skip: the library's statistics crash when only some repetitions are skipped.
    bool failed = inWarm && !loopback.Run(data);
    if (failed)
        bench::Fail(state, "the warming run did not start the game: " + loopback.lastFailure);
    size_t requests = 0;
    int runs = 0, frames = 0;
    for (auto _ : state)
    {
        if (failed)
            continue;
        state.PauseTiming();
        if (!inWarm)
            std::filesystem::remove_all(data);
        const size_t before = loopback.server->Requests().size();
        state.ResumeTiming();
        if (!loopback.Run(data))
        {
            bench::Fail(state, "the game did not start: " + loopback.lastFailure);
            failed = true;
            continue;
        }
        requests += loopback.server->Requests().size() - before;
        frames += loopback.lastFrames;
        ++runs;
    }
    // Game time is no measure here: it runs ahead of the loopback's answers frame by frame.
    state.counters["round_trips"] = runs ? static_cast<double>(requests) / runs : 0.0;
    state.counters["frames"] = runs ? static_cast<double>(frames) / runs : 0.0;
}

void ColdStartUp(benchmark::State& state)
{
    StartUp(state, false);
}
void WarmStartUp(benchmark::State& state)
{
    StartUp(state, true);
}
BENCHMARK(ColdStartUp)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WarmStartUp)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

KELPO_BENCHMARK_MAIN()
