// The drawing of one frame by the software renderer, as the desktop window draws it: 2,000 sprites in the
// world and 300 UI widgets (240 images and 60 texts) on a canvas, at the phone's 540 x 960. Reports the time
// per frame, its share of a 60 Hz frame (16.7 ms) and the heap allocations of a frame.
#include "engine/Drawing.h"

#include "AllocationCounter.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Systems.h"
#include "platform/window/Offscreen.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace
{
constexpr int kWidth = 540, kHeight = 960;

std::shared_ptr<engine::Texture> Disc(int size)
{
    auto t = std::make_shared<engine::Texture>(engine::Texture{"disc", size, size, std::vector<std::uint8_t>{}});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float dx = x - size / 2.0f, dy = y - size / 2.0f;
            const bool inside = dx * dx + dy * dy < size * size / 4.0f;
            t->pixels->insert(t->pixels->end(), {255, 255, 255, static_cast<std::uint8_t>(inside ? 255 : 0)});
        }
    return t;
}

void DrawingFrame(benchmark::State& state)
{
    engine::Engine engine;
    engine.systems().screen.SetSize(kWidth, kHeight);
    engine::SceneObject::Create("Camera")->AddComponent<engine::Camera>()->orthographicSize = kHeight / 2.0f;

    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = Disc(32);
    sprite->rect = {0, 0, 32, 32};
    sprite->pixelsPerUnit = 1;
    for (int i = 0; i < 2000; ++i)
    {
        auto* o = engine::SceneObject::Create("sprite");
        o->transform()->position({float(i * 37 % kWidth - kWidth / 2), float(i * 53 % kHeight - kHeight / 2), 0});
        auto* r = o->AddComponent<engine::SpriteRenderer>();
        r->sprite = sprite;
        r->color = {float(i % 7) / 7, float(i % 5) / 5, 1, 1};
        r->sortingOrder = i % 10;
    }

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
    window::Offscreen target(kWidth, kHeight, fonts);
    engine.Step(0.02);
    target.scene().DrawFrame(engine, kWidth, kHeight);  // uploads and lays out once
    using Clock = std::chrono::steady_clock;
    Clock::duration total{};
    const long long allocationsBefore = bench::Allocations();
    for (auto _ : state)
    {
        const auto start = Clock::now();
        target.scene().DrawFrame(engine, kWidth, kHeight);
        benchmark::ClobberMemory();
        total += Clock::now() - start;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(bench::Allocations() - allocationsBefore) / static_cast<double>(state.iterations());
    state.counters["items_per_frame"] = target.scene().drawnItems();
    const double perFrame = std::chrono::duration<double>(total).count() / static_cast<double>(state.iterations());
    state.counters["share_of_16.7ms"] = perFrame / (1.0 / 60.0);
}
BENCHMARK(DrawingFrame)->Unit(benchmark::kMillisecond);
}  // namespace

KELPO_BENCHMARK_MAIN()
