// The pond floor around a swimming koi: the decorations of the 3 x 3 block (shifting, refilling one place a
// frame, swaying plants), the symbols, the bubbles, the floor and the caustics, with an engine frame each.
// Reports the time per frame, its share of a 60 Hz frame (16.7 ms, in per cent) and the heap allocations per frame
// once the pools are warm (which must be zero).
#include "AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "foundation/Vec2.h"
#include "pond/DecoratorManagerClass.h"
#include "pond/FloorTexturedClass.h"
#include "pond/PondFloorContext.h"
#include "pond/WaterCausticClass.h"
#include "scenes/PondFloorTemplates.h"
#include "shell/ui/TemplateInstantiator.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <map>

namespace
{

class BenchPond : public PondFloorContext
{
public:
    BenchPond()
    {
        using H = eHolder;
        for (H key : {H::Symbol, H::Rock, H::Plant, H::Flower, H::Treasure, H::Bubble, H::MiddlePlant, H::TopPlant})
            holders[key] = engine::SceneObject::Create("Holder")->transform();
    }
    std::optional<int32_t> PlayerFishId() const override { return 4242; }
    std::optional<engine::Vector2> PlayerFishPosition() const override { return fish; }
    int32_t PondSizeIndex() const override { return 7; }
    int32_t WorldMoveLimit() const override { return WORLD_RADII[7]; }
    bool IsExpanding() const override { return false; }
    float Width() const override { return 540; }
    float Height() const override { return 960; }
    engine::Vector2 CameraPosition() const override { return fish; }
    engine::Transform* GetHolder(eHolder inKey) const override
    {
        auto found = holders.find(inKey);
        return found == holders.end() ? nullptr : found->second;
    }

    engine::Vector2 fish{0, 0};
    std::map<eHolder, engine::Transform*> holders;
};

class BenchPrefabs : public TemplateInstantiator
{
public:
    BenchPrefabs() { Obj = this; }
    ~BenchPrefabs() override { Obj = nullptr; }
    engine::SceneObject* MakeInfoPanel() override { return nullptr; }
};

void PondFloorFrame(benchmark::State& state)
{
    engine::Engine engine;
    scenes::RegisterPondFloorTemplates();
    BenchPond pond;
    BenchPrefabs prefabs;
    engine::Instantiate("PondBubbles", pond.GetHolder(PondFloorContext::eHolder::Bubble));
    DecoratorManagerClass manager;
    manager.InitialisePools();
    manager.PondStart();
    auto* floor = engine::Instantiate("PondFloor")->GetComponent<FloorTexturedClass>();
    auto* caustics = engine::Instantiate("WaterCaustics")->GetComponent<WaterCausticClass>();

    // The koi swims a circle of radius 1800 at 300 units a second, through a dozen cells a lap.
    int frame = 0;
    auto step = [&]
    {
        const float angle = static_cast<float>(frame) * 0.02f * 300.0f / 1800.0f;
        pond.fish = {1800.0f * std::cos(angle), 1800.0f * std::sin(angle)};
        const int32_t ticks = frame * 20;
        engine.Step(0.02);
        floor->FrameUpdate(0.02f, ticks);
        caustics->FrameUpdate(0.02f, ticks);
        manager.PondUpdate(0.02f, ticks, lib::utils::Vec2(pond.fish.x, pond.fish.y));
        ++frame;
    };
    // Two laps warm the pools up to the most decorations of a kind the circle shows at once.
    const int lap = static_cast<int>(2.0f * 3.1415927f * 1800.0f / 300.0f / 0.02f) + 1;
    for (int i = 0; i < 2 * lap; ++i)
        step();

    const auto start = std::chrono::steady_clock::now();
    bench::TimeFramesWithoutAllocation(state, step);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Wall time per frame over the 16.7 ms of a 60 Hz frame, in per cent.
    if (state.iterations() > 0)
        state.counters["percent_of_16_7ms"] =
            100.0 * elapsed.count() / static_cast<double>(state.iterations()) / (1.0 / 60.0);
    state.counters["decorations"] = static_cast<double>(manager.DecorationList().size());
}
BENCHMARK(PondFloorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

KELPO_BENCHMARK_MAIN()
