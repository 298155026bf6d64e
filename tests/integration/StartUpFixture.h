#pragma once
// The stand-in server in this process on 127.0.0.1, reached over the real libcurl transport, and the
// game's real start-up against it: the loading scene opens, the sequencer, the game root and the main
// scene's root run as in the executable.
// Game time and the real clock move together by hand, frame by frame; the loopback I/O gets a short
// real wait each frame. Every loop is bounded in game time and in wall time.

#include "app/GameStartUp.h"
#include "engine/Engine.h"
#include "engine/Systems.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "platform/CurlHttpTransport.h"
#include "platform/Device.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "pond/PondClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/ScreenNavigator.h"
#include "standin/Server.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/PondSessionClass.h"
#include "state/server/ServerInterfaceClass.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

class StartUpGame : public ::testing::Test
{
protected:
    static constexpr double FRAME = 0.05;

    StartUpGame()
    {
        static std::atomic<int> counter{0};
        _folder = std::filesystem::temp_directory_path() /
                  ("kelpo-startup-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder / "data");
        platform::Folders::OverridePersistentDataPath(_folder / "data");
        platform::Folders::OverrideTemporaryCachePath(_folder / "cache");
        platform::Folders::OverridePackagePath(std::filesystem::path(KELPO_BINARY_DIR) / "package");
        settings = std::make_shared<platform::SettingsStore>();
        platform::Services::UseSettings(settings);
        device = std::make_shared<platform::FakeDevice>();
        device->deviceId = "startup1";
        platform::Services::UseDevice(device);
        http = std::make_shared<platform::CurlHttpTransport>();
        platform::Services::UseHttp(http);
        GameStartUp::ResetForNewRun();
        // Frames can be stepped before any launch (a fixture that talks to the server itself).
        MakeEngine(720, 1280);
    }

    ~StartUpGame() override
    {
        EndRun();
        http.reset();
        platform::Services::Reset();
        if (server)
            server->Stop();
        server.reset();
        ServerInterfaceClass::UseServerRootSetting();
        platform::Folders::ClearOverrides();
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }

    // The first koi at level 3 and a second like it in another base colour, the first swimming: a koi to
    // give away.
    static void GiveASecondKoi(standin::PlayerState& ioPlayer)
    {
        standin::Koi& first = ioPlayer.fish.front();
        first.xp = GeneticsClass::MinXpFromLevel(3) + 1;
        standin::Koi second = first;
        second.fid = 2;
        second.base = 2;
        ioPlayer.fish.push_back(second);
        ioPlayer.nextFid = 3;
        ioPlayer.currentFid = 1;
    }

    // The stand-in in its rules mode; its player is a returning one unless asked otherwise.
    // Its daily login rewards only where a test asks for them, so that no daily popup stands in the way.
    standin::Server& StartServer(bool inReturningPlayer = true, standin::Mode inMode = standin::Mode::Rules,
                                 bool inDailyLogin = false)
    {
        standin::Options options;
        options.contentFolder = std::filesystem::path(KELPO_BINARY_DIR) / "standin-content";
        options.claimKeyFile = std::filesystem::path(KELPO_BINARY_DIR) / "package" / "RewardClaim.json";
        options.mode = inMode;
        options.dailyLogin = inDailyLogin;
        server = std::make_unique<standin::Server>(options);
        server->Start();
        _serverEpoch =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        server->SetNow(_serverEpoch);
        ServerInterfaceClass::SetServerRoot("http://127.0.0.1:" + std::to_string(server->Port()) + "/");
        if (inReturningPlayer)
            ReturningPlayer();
        return *server;
    }

    // The player of this device has played before: its first koi has left the breeding introduction. Its
    // speed and agility are fixed, so that a chase does not hang on the stand-in's draw; no point is spent.
    void ReturningPlayer(int32_t inXp = 40)
    {
        server->EditPlayer(device->deviceId,
                           [inXp](standin::PlayerState& ioPlayer)
                           {
                               standin::Koi& koi = ioPlayer.fish.front();
                               koi.xp = inXp;
                               koi.speed = {6, 10, 6};
                               koi.agility = {6, 10, 6};
                           });
    }

    // A new run of the application: a new engine with the screen of this device; the settings, the
    // data folder and the device stay, as between two starts of the application.
    void Launch(int inScreenWidth = 720, int inScreenHeight = 1280)
    {
        EndRun();
        MakeEngine(inScreenWidth, inScreenHeight);
        GameStartUp::Launch();
    }
    void MakeEngine(int inScreenWidth, int inScreenHeight)
    {
        engine = std::make_unique<engine::Engine>();
        engine->clock().UseManualRealClock(true);
        engine->systems().screen.SetSize(inScreenWidth, inScreenHeight);
    }
    void EndRun()
    {
        if (!engine)
            return;
        // The game root goes while its engine is still there, as at the end of the executable.
        GameStartUp::ResetForNewRun();
        engine.reset();
    }

    // One frame: both clocks move, the transport and the vendor services' answers are pumped, then a short real wait
    // lets loopback I/O happen.
    void Step(double inSeconds = FRAME)
    {
        engine->clock().AdvanceRealTime(inSeconds);
        http->Pump();
        platform::Services::PumpAnswers();
        engine->Step(inSeconds);
        if (server)
            server->SetNow(_serverEpoch + static_cast<int64_t>(engine::Time::realtimeSinceStartupAsDouble()));
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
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
    void RunFor(double inGameSeconds)
    {
        for (double t = 0; t < inGameSeconds; t += FRAME)
            Step();
    }
    // A tap on the middle of a UI part: down in one frame, up in the next.
    void TapOn(const engine::Component* inPart)
    {
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector2 at =
            engine::WorldRect(static_cast<const engine::RectTransform*>(inPart->transform())).center();
        engine->systems().input.FingerDown(0, at);
        Step();
        engine->systems().input.FingerUp(0);
        Step();
    }
    // Presses the button of the newest alert (0 "No" or "Ok", 1 "Yes"), then runs on; its message.
    std::string Answer(size_t inButton, double inThen = 0.5)
    {
        AlertClass* alert = AlertManager::TopAlert();
        if (!alert)
            return "(no alert)";
        const std::string text = alert->Message();
        alert->ButtonClicked(inButton);
        RunFor(inThen);
        return text;
    }
    // The screen on top of the navigator's stack, or none.
    static ScreenPanelBaseClass* Top()
    {
        return ScreenNavigator::Stack().empty() ? nullptr : ScreenNavigator::Stack().back();
    }
    // Runs to the started game, pressing the first-time player's information alert when it shows. Game
    // time runs ahead of the loopback's answers on a loaded machine: the bound is generous.
    bool RunToStarted(double inMaxGameSeconds = 90)
    {
        return RunUntil(
                   [&]()
                   {
                       if (AlertClass* alert =
                               OpenAlert(lib::locale::Loc::T("In-App Purchases", "IDS_IAP_WARNING_TITLE")))
                           alert->ButtonClicked(0);
                       return GameStartUp::Started() || GameStartUp::Stopped();
                   },
                   inMaxGameSeconds) &&
               GameStartUp::Started();
    }
    // The open alert whose title or text starts with inStart.
    static AlertClass* OpenAlert(const std::string& inStart)
    {
        for (AlertClass* alert : AlertManager::OpenAlerts())
            if (alert->Message().rfind(inStart, 0) == 0 || alert->Title().rfind(inStart, 0) == 0)
                return alert;
        return nullptr;
    }

    // A communications tick with one recorded action, as play makes them.
    void Tick(const std::string& inAction)
    {
        if (!inAction.empty())
            Data().CurrentSession()->AddAction(inAction);
        GameClass::Obj->CommunicationsTickHandler();
    }
    // Every session sent has been acknowledged and nothing waits in the delivery queue.
    bool Acknowledged() const
    {
        const auto* sent = GameClass::Obj->GameData()->SentSessionQueue();
        return (!sent || sent->empty()) && Server()->QueuedMessagesCount() == 0;
    }
    ServerInterfaceClass* Server() const { return GameClass::Obj->ServerPhp(); }
    static std::string Describe() { return GameStartUp::Describe(); }

    std::vector<standin::RequestRecord> RequestsFor(const std::string& inTarget, size_t inFrom = 0) const
    {
        std::vector<standin::RequestRecord> out;
        for (const auto& r : server->Requests(inFrom))
            if (r.target == inTarget || (r.content && std::filesystem::path(r.target).filename() == inTarget))
                out.push_back(r);
        return out;
    }
    // The stand-in applied a session holding that action.
    bool ServerApplied(const std::string& inAction) const
    {
        for (const auto& applied : server->Sessions())
            for (const auto& action : applied.session.actions)
                if (action == inAction)
                    return true;
        return false;
    }
    GameDataClass& Data() const { return *GameClass::Obj->GameData(); }
    std::vector<GameClass::ReportedError> Errors(bool inSilent) const
    {
        std::vector<GameClass::ReportedError> out;
        if (GameClass::Obj)
            for (const auto& e : GameClass::Obj->ReportedErrors())
                if (e.silent == inSilent)
                    out.push_back(e);
        return out;
    }

    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<platform::SettingsStore> settings;
    std::shared_ptr<platform::FakeDevice> device;
    std::shared_ptr<platform::CurlHttpTransport> http;
    std::unique_ptr<standin::Server> server;

private:
    std::filesystem::path _folder;
    int64_t _serverEpoch = 0;
};
