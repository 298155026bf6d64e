// Frames of the screens in the started game against the stand-in on loopback: the koi details and the
// main menu with their koi swimming, the friends ranking of 21 rows, and the koi list, the boost shop (while a
// count pulses), the pattern choice, the pearl list, the inbox and the pattern collection dragged up and down
// every frame; an egg's details counting down and the dragon pages swiped. Reports the heap allocations per
// steady-state frame (which must be zero) and a frame's share of 16.7 ms. The timed frames stay well
// inside one tick interval, so no request goes out while they run.

#include "AllocationCounter.h"
#include "app/GameStartUp.h"
#include "engine/Engine.h"
#include "engine/Systems.h"
#include "engine/ui/Canvas.h"
#include "platform/CurlHttpTransport.h"
#include "platform/Device.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemDataCollectionClass.h"
#include "screens/ScreenRankingClass.h"
#include "screens/ScreenShopBoostsClass.h"
#include "shell/GameClass.h"
#include "shell/GameController.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/ScreenNavigator.h"
#include "standin/Rules.h"
#include "standin/Server.h"
#include "state/EggDataClass.h"
#include "state/GameDataClass.h"
#include "state/server/ServerInterfaceClass.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>

namespace
{
constexpr double FRAME = 1.0 / 60;

// The started game of a returning player with two koi and four slots.
struct StartedGame
{
    std::filesystem::path folder;
    std::unique_ptr<standin::Server> server;
    std::shared_ptr<platform::CurlHttpTransport> http;
    std::unique_ptr<engine::Engine> engine;
    bool started = false;

    // inEdit changes the stand-in's players before the start; inBeforeStop runs while the stand-in still
    // answers.
    explicit StartedGame(const std::function<void(standin::Server&, const std::string&)>& inEdit = nullptr,
                         const std::function<void(StartedGame&)>& inBeforeStop = nullptr)
    {
        folder = std::filesystem::temp_directory_path() / ("kelpo-bench-screens-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        platform::Folders::OverridePackagePath(std::filesystem::path(KELPO_BINARY_DIR) / "package");
        platform::Folders::OverridePersistentDataPath(folder / "data");
        std::filesystem::create_directories(folder / "data");
        platform::Services::UseSettings(std::make_shared<platform::SettingsStore>());
        standin::Options options;
        options.contentFolder = std::filesystem::path(KELPO_BINARY_DIR) / "standin-content";
        options.mode = standin::Mode::Rules;
        server = std::make_unique<standin::Server>(options);
        server->Start();
        ServerInterfaceClass::SetServerRoot("http://127.0.0.1:" + std::to_string(server->Port()) + "/");
        auto device = std::make_shared<platform::FakeDevice>();
        device->deviceId = "benchscreens";
        platform::Services::UseDevice(device);
        server->EditPlayer(device->deviceId,
                           [](standin::PlayerState& ioPlayer)
                           {
                               ioPlayer.fishSlots = 4;
                               ioPlayer.fish.front().xp = 400;
                               standin::Koi second = ioPlayer.fish.front();
                               second.fid = 2;
                               ioPlayer.fish.push_back(second);
                               // Enough collected patterns for the pattern choice and the collection to scroll.
                               for (int pattern = 0; pattern < 12; ++pattern)
                                   ioPlayer.collection[pattern] = 0x1u << pattern;
                               const std::string koi = second.FullText();
                               ioPlayer.eggs.push_back({ioPlayer.nextEgid++, koi, koi, std::time(nullptr)});
                               ioPlayer.dragons[5] = 0xF0F0F0F0u;
                           });
        if (inEdit)
            inEdit(*server, device->deviceId);
        http = std::make_shared<platform::CurlHttpTransport>();
        platform::Services::UseHttp(http);
        GameStartUp::ResetForNewRun();
        engine = std::make_unique<engine::Engine>();
        engine->clock().UseManualRealClock(true);
        engine->systems().screen.SetSize(720, 1280);
        GameStartUp::Launch();
        for (double t = 0; t < 300 && !started; t += 0.02)
        {
            // A request on loopback is answered in real time: the frame waits for it a little.
            for (int spin = 0; spin < 400 && http->ActiveCount() > 0; ++spin)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                http->Pump();
            }
            Step(0.02);
            std::this_thread::yield();
            for (AlertClass* alert : AlertManager::OpenAlerts())
                if (!alert->Buttons().empty())
                    alert->ButtonClicked(0);
            started = GameStartUp::Started();
        }
        // Until the start-up's own ticks are answered.
        for (int i = 0; i < 300; ++i)
        {
            Step(0.02);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (inBeforeStop && started)
            inBeforeStop(*this);
        // The stand-in runs in this process: its threads would count in the frames' allocations. The timed
        // frames send nothing, so it can go.
        server->Stop();
    }
    ~StartedGame()
    {
        GameStartUp::ResetForNewRun();
        engine.reset();
        http.reset();
        platform::Services::Reset();
        ServerInterfaceClass::UseServerRootSetting();
        platform::Folders::ClearOverrides();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void Step(double inSeconds = FRAME)
    {
        engine->clock().AdvanceRealTime(inSeconds);
        http->Pump();
        engine->Step(inSeconds);
    }
    // A frame that lets a loopback answer arrive first.
    void StepWaitingForLoopback()
    {
        for (int spin = 0; spin < 400 && http->ActiveCount() > 0; ++spin)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            http->Pump();
        }
        Step();
    }
    ScreenNavigator& Navigator() { return *GameController::Obj->screenNavigator(); }

    // A finger that keeps dragging from the middle of the screen back and forth by 200 pixels, along y or x.
    std::function<void()> Dragging(bool inAlongX)
    {
        return [this, inAlongX, frame = 0]() mutable
        {
            engine::InputState& input = engine->systems().input;
            const float middleX = static_cast<float>(engine->systems().screen.width) / 2.0f;
            const int phase = frame % 80;
            const float offset = 5.0f * static_cast<float>(phase < 40 ? phase : 80 - phase);
            const engine::Vector2 at = inAlongX ? engine::Vector2{middleX - 100.0f + offset, 700.0f}
                                                : engine::Vector2{middleX, 600.0f + offset};
            if (frame == 0)
                input.FingerDown(0, at);
            else
                input.FingerMove(0, at);
            Step();
            ++frame;
        };
    }
};

void KoiDetailsFrame(benchmark::State& state)
{
    StartedGame game;
    if (!game.started)
    {
        state.SkipWithError(("the game did not start: " + GameStartUp::Describe()).c_str());
        return;
    }
    GameDataClass& data = *GameClass::Obj->GameData();
    data.Context = data.CurrentPondFish();
    game.Navigator().Push("FishDetails");
    for (int i = 0; i < 120; ++i)
        game.Step();
    bench::TimeFramesWithoutAllocation(state, [&]() { game.Step(); });
}
BENCHMARK(KoiDetailsFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

void MainMenuFrame(benchmark::State& state)
{
    StartedGame game;
    if (!game.started)
    {
        state.SkipWithError(("the game did not start: " + GameStartUp::Describe()).c_str());
        return;
    }
    // Back from the pond: the menu with its koi swimming.
    game.Navigator().Pop(false);
    for (int i = 0; i < 120; ++i)
        game.Step();
    bench::TimeFramesWithoutAllocation(state, [&]() { game.Step(); });
}
BENCHMARK(MainMenuFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

// A finger that keeps dragging the shown list up and down by 200 pixels, one step a frame, with an
// action of its own before each frame.
void DragFrames(benchmark::State& state, StartedGame& game, const std::function<void(int)>& inEachFrame)
{
    engine::InputState& input = game.engine->systems().input;
    const float x = static_cast<float>(game.engine->systems().screen.width) / 2.0f;
    int frame = 0;
    const auto drag = [&]()
    {
        const int phase = frame % 80;
        const float y = 600.0f + 5.0f * static_cast<float>(phase < 40 ? phase : 80 - phase);
        if (frame == 0)
            input.FingerDown(0, {x, y});
        else
            input.FingerMove(0, {x, y});
        if (inEachFrame)
            inEachFrame(frame);
        game.Step();
        ++frame;
    };
    for (int i = 0; i < 160; ++i)
        drag();
    bench::TimeFramesWithoutAllocation(state, drag);
}

// The screen's rows filled after its slide.
bool OpenList(StartedGame& game, const char* inName, int inRows = 6)
{
    game.Navigator().Push(inName);
    for (int i = 0; i < 240; ++i)
        game.Step();
    auto* screen = dynamic_cast<ScreenPanelListClass*>(game.Navigator().activeScreen());
    return screen && !screen->ListCoroutineRunning() && screen->ListCollection()->Count() >= inRows;
}

void KoiListDragFrame(benchmark::State& state)
{
    StartedGame game;
    if (!game.started)
    {
        state.SkipWithError(("the game did not start: " + GameStartUp::Describe()).c_str());
        return;
    }
    game.Navigator().Push("FishList");
    for (int i = 0; i < 120; ++i)
        game.Step();
    DragFrames(state, game, nullptr);
}
BENCHMARK(KoiListDragFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BoostShopDragWhileACountPulsesFrame(benchmark::State& state)
{
    StartedGame game;
    if (!game.started)
    {
        state.SkipWithError(("the game did not start: " + GameStartUp::Describe()).c_str());
        return;
    }
    if (!OpenList(game, "ShopBoosts"))
    {
        state.SkipWithError("the boost shop did not fill its rows");
        return;
    }
    auto& screen = dynamic_cast<ScreenShopBoostsClass&>(*game.Navigator().activeScreen());
    // A new pulse of one kind or the other as the last one ends.
    DragFrames(state, game,
               [&](int inFrame)
               {
                   if (inFrame % 30 == 0)
                       screen.PulseBoughtKind(inFrame % 60 == 0 ? "BS1" : "BA1");
               });
}
BENCHMARK(BoostShopDragWhileACountPulsesFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

void PatternChoiceDragFrame(benchmark::State& state)
{
    StartedGame game;
    if (!game.started)
    {
        state.SkipWithError(("the game did not start: " + GameStartUp::Describe()).c_str());
        return;
    }
    if (!OpenList(game, "ShopChooseNormalPattern"))
    {
        state.SkipWithError("the pattern choice did not fill its rows");
        return;
    }
    DragFrames(state, game, nullptr);
}
BENCHMARK(PatternChoiceDragFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

void PearlScreenDragFrame(benchmark::State& state)
{
    StartedGame game;
    if (!game.started)
    {
        state.SkipWithError(("the game did not start: " + GameStartUp::Describe()).c_str());
        return;
    }
    game.Navigator().Push("Shop");
    for (int i = 0; i < 60; ++i)
        game.Step();
    if (!OpenList(game, "ShopGetPearls", 3))
    {
        state.SkipWithError("the pearl list did not fill its cells");
        return;
    }
    DragFrames(state, game, nullptr);
}
BENCHMARK(PearlScreenDragFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

void RankingFrame(benchmark::State& state)
{
    // Twenty friends on the stand-in: with the player, 21 rows and no add row.
    const auto friends = [](standin::Server& ioServer, const std::string& inDevice)
    {
        std::vector<std::string> uids;
        for (int i = 0; i < ScreenRankingClass::MAX_RANKED_FRIENDS; ++i)
        {
            const std::string device = "benchfriend" + std::to_string(i);
            ioServer.EditPlayer(device,
                                [i](standin::PlayerState& ioPlayer)
                                {
                                    ioPlayer.facebookUid = std::to_string(700 + i);
                                    ioPlayer.dragonPoints = 10 * i;
                                });
            uids.push_back(ioServer.Player(device)->publicUid);
        }
        ioServer.EditPlayer(inDevice, [&](standin::PlayerState& ioPlayer) { ioPlayer.friends = uids; });
    };
    bool filled = false;
    StartedGame game(
        friends,
        [&](StartedGame& ioGame)
        {
            ioGame.Navigator().Push("Ranking");
            ListCollectionBaseClass* list =
                ioGame.Navigator().GetScreenReferenceByName("Ranking")->GetComponentInChildren<ListCollectionBaseClass>(
                    true);
            for (int i = 0; i < 1200 && !filled; ++i)
            {
                ioGame.StepWaitingForLoopback();
                filled = list && list->Count() == ScreenRankingClass::MAX_RANKED_FRIENDS + 1;
            }
        });
    if (!game.started || !filled)
    {
        state.SkipWithError(("the ranking did not fill: " + GameStartUp::Describe()).c_str());
        return;
    }
    for (int i = 0; i < 120; ++i)
        game.Step();
    bench::TimeFramesWithoutAllocation(state, [&]() { game.Step(); });
}
BENCHMARK(RankingFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

void InboxDragFrame(benchmark::State& state)
{
    // Seven koi waiting: bought ones and prizes.
    const auto inbox = [](standin::Server& ioServer, const std::string& inDevice)
    {
        ioServer.EditPlayer(inDevice,
                            [](standin::PlayerState& ioPlayer)
                            {
                                for (int i = 0; i < 7; ++i)
                                {
                                    standin::InboxItem item;
                                    item.senderUid = i % 2 ? "BVG" : "";
                                    item.koi = ioPlayer.fish.front();
                                    item.koi.fid = 100 + i;
                                    item.sentTime = 1000 + i;
                                    ioPlayer.inbox.push_back(item.ToText());
                                }
                            });
    };
    StartedGame game(inbox);
    if (!game.started)
    {
        state.SkipWithError(("the game did not start: " + GameStartUp::Describe()).c_str());
        return;
    }
    game.Navigator().Push("Inbox");
    for (int i = 0; i < 120; ++i)
        game.Step();
    DragFrames(state, game, nullptr);
}
BENCHMARK(InboxDragFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

void EggDetailsCountdownFrame(benchmark::State& state)
{
    StartedGame game;
    if (!game.started)
    {
        state.SkipWithError(("the game did not start: " + GameStartUp::Describe()).c_str());
        return;
    }
    GameDataClass& data = *GameClass::Obj->GameData();
    if (!data.EggList() || data.EggList()->empty())
    {
        state.SkipWithError("the player has no egg");
        return;
    }
    data.Context = data.EggList()->front();
    game.Navigator().Push("EggDetails");
    for (int i = 0; i < 120; ++i)
        game.Step();
    // The countdown and price texts are rewritten when the second changes, and only then. The timed
    // frames are those between two changes: they start right after one and last under a second.
    const EggDataClass& egg = *data.EggList()->front();
    const int32_t second = egg.ClientSecondsRemainingUntilHatch();
    for (int i = 0; i < 120 && egg.ClientSecondsRemainingUntilHatch() == second; ++i)
        game.Step();
    game.Step();
    bench::TimeFramesWithoutAllocation(state, [&]() { game.Step(); });
}
BENCHMARK(EggDetailsCountdownFrame)->Unit(benchmark::kMicrosecond)->Iterations(50);

void CollectionListDragFrame(benchmark::State& state)
{
    StartedGame game;
    if (!game.started)
    {
        state.SkipWithError(("the game did not start: " + GameStartUp::Describe()).c_str());
        return;
    }
    game.Navigator().Push("CollectionPatterns");
    // The rows fill one every 0.1 s.
    for (int i = 0; i < 300; ++i)
        game.Step();
    const auto drag = game.Dragging(false);
    for (int i = 0; i < 160; ++i)
        drag();
    bench::TimeFramesWithoutAllocation(state, drag);
}
BENCHMARK(CollectionListDragFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

void DragonPagesSwipeFrame(benchmark::State& state)
{
    StartedGame game;
    if (!game.started)
    {
        state.SkipWithError(("the game did not start: " + GameStartUp::Describe()).c_str());
        return;
    }
    GameDataClass& data = *GameClass::Obj->GameData();
    data.Context = std::make_shared<ListItemDataPatternClass>(5, 0xF0F0F0F0u, true, false);
    game.Navigator().Push("DragonsColours");
    for (int i = 0; i < 120; ++i)
        game.Step();
    const auto swipe = game.Dragging(true);
    for (int i = 0; i < 160; ++i)
        swipe();
    bench::TimeFramesWithoutAllocation(state, swipe);
}
BENCHMARK(DragonPagesSwipeFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);
}  // namespace

BENCHMARK_MAIN();
