#pragma once
// The stand-in server in this process on 127.0.0.1, reached over the real libcurl transport. Game time and the game's
// real clock move together by hand, frame by frame, so that watchdogs and time-outs of many seconds pass in a few
// frames; the loopback I/O gets a short real wait each frame. Every loop is bounded both in game time and in wall time.

#include "engine/Engine.h"
#include "engine/Time.h"
#include "platform/CurlHttpTransport.h"
#include "platform/Device.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "shell/GameClass.h"
#include "standin/Server.h"
#include "state/GameDataClass.h"
#include "state/content/AssetBundleManager.h"
#include "state/content/WWWCacheLoader.h"
#include "state/server/ServerInterfaceClass.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

class LoopbackGame : public ::testing::Test
{
protected:
    static constexpr double FRAME = 0.05;

    LoopbackGame()
    {
        static std::atomic<int> counter{0};
        _folder = std::filesystem::temp_directory_path() /
                  ("kelpo-integration-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder / "data");
        platform::Folders::OverridePersistentDataPath(_folder / "data");
        settings = std::make_shared<platform::SettingsStore>();
        platform::Services::UseSettings(settings);
        device = std::make_shared<platform::FakeDevice>();
        device->deviceId = "loopback1";
        platform::Services::UseDevice(device);
        http = std::make_shared<platform::CurlHttpTransport>();
        platform::Services::UseHttp(http);
        engine.clock().UseManualRealClock(true);
    }

    ~LoopbackGame() override
    {
        http.reset();
        platform::Services::Reset();
        if (server)
            server->Stop();
        server.reset();
        WWWCacheLoader::ClearCacheTable();
        ServerInterfaceClass::UseServerRootSetting();
        platform::Folders::ClearOverrides();
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }

    // The stand-in serving the build's content folder; the player records stay in memory.
    standin::Server& StartServer(standin::Mode inMode = standin::Mode::Scripted)
    {
        standin::Options options;
        options.contentFolder = std::filesystem::path(KELPO_BINARY_DIR) / "standin-content";
        options.mode = inMode;
        server = std::make_unique<standin::Server>(options);
        server->Start();
        _serverEpoch =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        server->SetNow(_serverEpoch);
        ServerInterfaceClass::SetServerRoot("http://127.0.0.1:" + std::to_string(server->Port()) + "/");
        return *server;
    }

    // One frame: both clocks move, then a short real wait lets loopback I/O happen.
    void Step(double inSeconds = FRAME)
    {
        engine.clock().AdvanceRealTime(inSeconds);
        engine.Step(inSeconds);
        // The server's clock follows the game's real clock.
        if (server)
            server->SetNow(_serverEpoch + static_cast<int64_t>(engine::Time::realtimeSinceStartupAsDouble()));
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Frames until the condition holds; false when it did not within the game seconds or 20 s of
    // wall time (a guard for a loaded machine; a passing run takes a fraction of that).
    bool RunUntil(const std::function<bool()>& inCondition, double inMaxGameSeconds = 30)
    {
        const auto wallEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (double t = 0; !inCondition(); t += FRAME)
        {
            if (t > inMaxGameSeconds || std::chrono::steady_clock::now() > wallEnd)
                return inCondition();
            Step();
        }
        return true;
    }
    // Frames for that much game time.
    void RunFor(double inGameSeconds)
    {
        for (double t = 0; t < inGameSeconds; t += FRAME)
            Step();
    }
    // Requests the stand-in logged for a target (a command or a content path), from an index on.
    std::vector<standin::RequestRecord> RequestsFor(const std::string& inTarget, size_t inFrom = 0) const
    {
        std::vector<standin::RequestRecord> out;
        for (const auto& r : server->Requests(inFrom))
            if (r.target == inTarget || (r.content && std::filesystem::path(r.target).filename() == inTarget))
                out.push_back(r);
        return out;
    }
    engine::Engine engine;
    std::shared_ptr<platform::SettingsStore> settings;
    std::shared_ptr<platform::FakeDevice> device;
    std::shared_ptr<platform::CurlHttpTransport> http;
    std::unique_ptr<standin::Server> server;

private:
    std::filesystem::path _folder;
    int64_t _serverEpoch = 0;
};
