// One engine frame over 2,000 objects with an updating behaviour each and 500 live routines; reports the
// time per frame and the heap allocations per steady-state frame (which must be zero).
#include "AllocationCounter.h"
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

namespace
{

struct Mover : engine::Behaviour
{
    float speed = 1.0f;
    void Update() override
    {
        engine::Vector3 p = transform()->localPosition();
        p.x += speed * engine::Time::deltaTime();
        if (p.x > 10)
            p.x = 0;
        transform()->localPosition(p);
    }
};

engine::Routine Pulse(engine::Transform* t, int kind)
{
    for (;;)
    {
        engine::Vector3 s = t->localScale();
        s.y = s.y > 1.5f ? 1.0f : s.y + 0.01f;
        t->localScale(s);
        switch (kind % 3)
        {
        case 0:
            co_await engine::NextFrame{};
            break;
        case 1:
            co_await engine::WaitForSeconds(0.05f);
            break;
        default:
            co_await engine::WaitUntil([t] { return t->localPosition().x >= 0; });
            break;
        }
    }
}

void EngineFrame(benchmark::State& state)
{
    engine::Engine engine;
    auto* root = engine::SceneObject::Create("root");
    std::vector<Mover*> movers;
    for (int i = 0; i < 2000; ++i)
    {
        auto* o = engine::SceneObject::Create("o", root->transform());
        movers.push_back(o->AddComponent<Mover>());
    }
    for (int i = 0; i < 500; ++i)
        movers[static_cast<std::size_t>(i)]->StartRoutine(Pulse(movers[static_cast<std::size_t>(i)]->transform(), i));
    for (int i = 0; i < 10; ++i)
        engine.Step(0.02);  // reach the steady state

    bench::TimeFramesWithoutAllocation(state, [&engine] { engine.Step(0.02); });
    state.counters["live_routines"] = double(engine.liveRoutineCount());
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
