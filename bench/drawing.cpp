// The drawing of one frame by the software target, as the desktop window draws it: 2,000 sprites in the
// world and 300 UI widgets (240 images and 60 texts) on a canvas, at the phone's 540 x 960, upright with one
// texture, and turned by 10 degrees among four textures; and a real pond frame (the koi, its babies, prey,
// floor, caustics, decorations and bubbles) at a 2x phone's 1080 x 1920. Reports the time per frame, its
// share of a 60 Hz frame (16.7 ms) and the heap allocations of a frame.
#include "engine/Drawing.h"

#include "AllocationCounter.h"
#include "PondSetUp.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Systems.h"
#include "foundation/CoroutineUtility.h"
#include "platform/Folders.h"
#include "platform/window/Offscreen.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/PreyManagerClass.h"
#include "scenes/PondFloorTemplates.h"
#include "scenes/PondScene.h"
#include "scenes/PreyTemplates.h"
#include "screens/ScreenPondClass.h"
#include "shell/GameClass.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/GameDataClass.h"
#include "state/GeneticsClass.h"
#include "state/content/AssetBundleManager.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <thread>

namespace
{
constexpr int kWidth = 540, kHeight = 960;

std::shared_ptr<engine::Texture> Disc(int size, std::uint8_t shade = 255)
{
    auto t = std::make_shared<engine::Texture>(engine::Texture{"disc", size, size, std::vector<std::uint8_t>{}});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float dx = x - size / 2.0f, dy = y - size / 2.0f;
            const bool inside = dx * dx + dy * dy < size * size / 4.0f;
            t->pixels->insert(t->pixels->end(), {shade, 255, shade, static_cast<std::uint8_t>(inside ? 255 : 0)});
        }
    return t;
}

std::shared_ptr<engine::Sprite> SpriteOf(std::shared_ptr<engine::Texture> texture)
{
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->rect = {0, 0, float(texture->width), float(texture->height)};
    sprite->texture = std::move(texture);
    sprite->pixelsPerUnit = 1;
    return sprite;
}

// Times the frame's drawing alone, the engine stepped once before.
void TimeDrawing(benchmark::State& state, engine::Engine& engine, window::Offscreen& target)
{
    target.scene().DrawFrame(engine, target.width(), target.height());  // uploads and lays out once
    using Clock = std::chrono::steady_clock;
    Clock::duration total{};
    const long long allocationsBefore = bench::Allocations();
    for (auto _ : state)
    {
        const auto start = Clock::now();
        target.scene().DrawFrame(engine, target.width(), target.height());
        benchmark::ClobberMemory();
        total += Clock::now() - start;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(bench::Allocations() - allocationsBefore) / static_cast<double>(state.iterations());
    state.counters["items_per_frame"] = target.scene().drawnItems();
    const double perFrame = std::chrono::duration<double>(total).count() / static_cast<double>(state.iterations());
    state.counters["share_of_16.7ms"] = perFrame / (1.0 / 60.0);
}

void DrawingFrame(benchmark::State& state, bool turned)
{
    engine::Engine engine;
    engine.systems().screen.SetSize(kWidth, kHeight);
    engine::SceneObject::Create("Camera")->AddComponent<engine::Camera>()->orthographicSize = kHeight / 2.0f;

    // Upright: one texture for all. Turned: four textures of their own sizes and shades, in turn.
    std::vector<std::shared_ptr<engine::Sprite>> sprites{SpriteOf(Disc(32))};
    if (turned)
        sprites = {SpriteOf(Disc(32)), SpriteOf(Disc(28, 160)), SpriteOf(Disc(36, 90)), SpriteOf(Disc(32, 200))};
    const engine::Quaternion tilt = engine::Quaternion::Euler(0, 0, turned ? 10.0f : 0.0f);
    for (int i = 0; i < 2000; ++i)
    {
        auto* o = engine::SceneObject::Create("sprite");
        o->transform()->position({float(i * 37 % kWidth - kWidth / 2), float(i * 53 % kHeight - kHeight / 2), 0});
        if (turned)
            o->transform()->rotation(tilt);
        auto* r = o->AddComponent<engine::SpriteRenderer>();
        r->sprite = sprites[static_cast<std::size_t>(i) % sprites.size()];
        r->color = {float(i % 7) / 7, float(i % 5) / 5, 1, 1};
        r->sortingOrder = i % 10;
    }
    const auto sprite = sprites.front();

    auto* canvas = engine::SceneObject::CreateUI("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* root = static_cast<engine::RectTransform*>(canvas->transform());
    root->sizeDelta({kWidth, kHeight});
    root->localPosition({kWidth / 2.0f, kHeight / 2.0f, 0});
    for (int i = 0; i < 300; ++i)
    {
        auto* o = engine::SceneObject::CreateUI("widget", root);
        auto* rt = static_cast<engine::RectTransform*>(o->transform());
        rt->sizeDelta({120, 36});
        rt->anchoredPosition({float(i % 4 * 130 - 195), float(i / 4 % 25 * 38 - 456)});
        if (i % 5 == 4)
        {
            auto* text = o->AddComponent<engine::Text>();
            text->text("Level " + std::to_string(i));
            text->fontSize(18);
        }
        else
        {
            auto* image = o->AddComponent<engine::Image>();
            image->sprite = sprite;
            image->color = {1, 1, 1, 0.5f};
        }
    }

    window::Fonts fonts;
    window::UseFontsMetrics metrics(fonts);
    window::Offscreen target(kWidth, kHeight, fonts);
    engine.Step(0.02);
    TimeDrawing(state, engine, target);
}
BENCHMARK_CAPTURE(DrawingFrame, upright, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawingFrame, turned_10_degrees_4_textures, true)->Unit(benchmark::kMillisecond);

// A real pond of a 2x phone with the package's pictures: the koi swimming under taps among prey (the pond's
// second size), three baby koi behind it, the floor with its decorations and symbols, caustics, bubbles and
// the rim, drawn at 1080 x 1920 as the window draws it.
void PondDrawingFrame(benchmark::State& state)
{
    constexpr int kPondWidth = 1080, kPondHeight = 1920;
    engine::Engine engine;
    engine.systems().screen.SetSize(kPondWidth, kPondHeight);
    window::Fonts fonts;
    window::OffscreenGraphics graphics(engine, fonts);
    engine::Graphics::backend(&graphics);
    platform::Folders::OverridePackagePath(std::filesystem::path(KELPO_BINARY_DIR) / "package");
    using AssetBundles::AssetBundleManager;
    AssetBundleManager::Reset();
    CoroutineUtility::StartCoroutineImmediate(AssetBundleManager::Initialise("2x", nullptr));
    for (int i = 0; i < 100; ++i)
        engine.Step(0.02);
    // The packaged archives are read on worker threads: frames go on (bounded in real time) until they are in.
    CoroutineUtility::StartCoroutineImmediate(
        AssetBundleManager::LoadMultipleAssetBundles({"qxassets.2x", "qxcaustics.2x", "qxpond.2x"}));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!AssetBundleManager::IsAssetBundleLoaded("qxpond.2x") ||
           !AssetBundleManager::IsAssetBundleLoaded("qxcaustics.2x"))
    {
        if (std::chrono::steady_clock::now() > giveUp)
        {
            state.SkipWithError("the packaged archives did not load");
            return;
        }
        engine.Step(0.02);
        std::this_thread::yield();
    }
    auto game = std::make_unique<GameClass>();
    bench::UseFourPreyKinds(*game, false);
    PondClass* pond = bench::BuildPondWithPools(engine);
    const auto koi = [](int pattern, int base)
    {
        auto genes = std::make_shared<GeneticsClass>();
        genes->InitialiseFromSkin(pattern, base, 1, 0);
        return genes;
    };
    auto player = std::make_shared<GeneticsClass>();
    player->InitialiseFromSkin(3, 1, 2, 5000);
    player->SpeedAttribute() = Attribute(0, 10, 7);
    player->AgilityAttribute() = Attribute(0, 10, 6);
    game->GameData()->CurrentPondFish(player);
    game->ScreenPond(pond);
    pond->StartGame();
    pond->SetPondActive(true);
    pond->PondSizeIndex(1);
    pond->PreyManager()->UpdateAvailablePrey(2);
    for (int i = 0; i < 3; ++i)
        pond->HatchInstantly(koi(4, 1 + i));
    // The pond fills with prey while the koi swims between taps.
    engine::InputState& input = engine.systems().input;
    for (int frame = 0; frame < 20000; ++frame)
    {
        if (frame % 50 == 0)
        {
            // Taps around the pond's centre, well inside its swim radius.
            static constexpr float kTaps[6][2] = {{0, 400},    {350, -200}, {-400, -250},
                                                  {-100, 420}, {400, 250},  {-350, 0}};
            const float* tap = kTaps[frame / 50 % 6];
            const engine::Vector3 screen = pond->MainCamera()->WorldToScreenPoint({tap[0], tap[1], 0.0f});
            input.FingerDown(0, {screen.x, screen.y});
        }
        else if (frame % 50 == 1)
            input.FingerUp(0);
        engine.Step(0.02);
        pond->FrameUpdate();
    }
    {
        window::Offscreen target(kPondWidth, kPondHeight, fonts);
        TimeDrawing(state, engine, target);
    }
    state.counters["prey"] =
        pond->PreyManager()->InUsePreys() ? static_cast<double>(pond->PreyManager()->InUsePreys()->size()) : 0.0;
    game->ScreenPond(nullptr);
    engine::Destroy(pond->PondObject()->gameObject());
    PreyManagerClass::DestroyPools();
    engine.Step(0.02);
    engine::Graphics::backend(nullptr);
    AssetBundleManager::Reset();
}
BENCHMARK(PondDrawingFrame)->Unit(benchmark::kMillisecond);
}  // namespace

KELPO_BENCHMARK_MAIN()
