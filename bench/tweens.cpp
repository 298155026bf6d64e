// One engine frame with 1,000 running tweens on 1,000 display elements (position, scale, alpha and fill,
// all easing kinds, repeating back and forth, some with repeat delays and update handlers); reports the
// time per frame and the heap allocations per steady-state frame (which must be zero).
#include "AllocationCounter.h"
#include "engine/Engine.h"
#include "foundation/EasyBehaviour.h"
#include "foundation/Tween.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{

using lib::utils::Common;

void TweenFrame(benchmark::State& state)
{
    constexpr int kTweens = 1000;
    engine::Engine engine;
    auto* root = engine::SceneObject::CreateUI("root");
    std::vector<std::unique_ptr<Tween>> tweens;
    long long updates = 0;
    for (int i = 0; i < kTweens; ++i)
    {
        auto* o = engine::SceneObject::CreateUI("element", root->transform());
        o->AddComponent<engine::Image>();
        if (i % 4 == 0)
            o->AddComponent<engine::CanvasGroup>();
        auto* e = o->AddComponent<EasyBehaviour>();
        auto kind = static_cast<Common::Transitions>(i % 7);
        auto t = std::make_unique<Tween>(e, 0.5f + 0.01f * static_cast<float>(i % 50), kind, i % 2 == 0);
        t->moveTo(100.0f, -50.0f);
        t->scaleTo(1.5f);
        t->fadeTo(0.2f);
        if (i % 3 == 0)
            t->maskfillTo(0.0f);
        t->repeatCount(0);
        t->reverse(true);
        if (i % 5 == 0)
            t->repeatDelay(0.1f);
        if (i % 10 == 0)
            t->OnUpdate += [&updates](Tween*, const TweenEventArgs&) { ++updates; };
        t->Activate();
        tweens.push_back(std::move(t));
    }
    for (int i = 0; i < 100; ++i)
        engine.Step(0.02);  // every tween has started and repeated

    bench::TimeFramesWithoutAllocation(state, [&engine] { engine.Step(0.02); });
    std::size_t running = 0;
    for (const auto& t : tweens)
        running += t->isRunning();
    state.counters["running_tweens"] = double(running);
    benchmark::DoNotOptimize(updates);
    if (running != kTweens)
        bench::Fail(state, "a tween stopped running");
}
BENCHMARK(TweenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

KELPO_BENCHMARK_MAIN()
