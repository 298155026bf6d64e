// Per-frame costs of the foundation library: a log call on a silent channel, cached vector lengths,
// pool hand-outs, the seeded generator and the easing curves.
#include "BenchMain.h"
#include "foundation/Common.h"
#include "foundation/Pool.h"
#include "foundation/RandomClass.h"
#include "foundation/Vec2.h"

#include <benchmark/benchmark.h>
#include <vector>

using lib::utils::Common;

static void BM_LogOnSilentChannel(benchmark::State& state)
{
    for (auto _ : state)
        Common::OutputAppendText("prey spawned", Common::LOG_GAME_PREY);
}
BENCHMARK(BM_LogOnSilentChannel);

static void BM_Vec2CachedLength(benchmark::State& state)
{
    // The vector is made once, outside the loop, and has length 5. It does not change, so there is
    // no reason to work the length out again after the first call.
    lib::utils::Vec2 v(3.0f, 4.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(v.length());
}
BENCHMARK(BM_Vec2CachedLength);

static void BM_PoolGetRelease(benchmark::State& state)
{
    struct Item
    {
        int id;
    };
    // The pool is given pointers into this vector, so the vector must not be resized while the
    // pool is in use.
    std::vector<Item> items(64);
    lib::utils::Pool<Item> pool;
    for (auto& item : items)
        pool.Add(&item, false);
    for (auto _ : state)
    {
        Item* item = pool.Get();
        benchmark::DoNotOptimize(item);
        // Each item goes back before the next is taken, so the 64 items last for any number of
        // iterations.
        pool.Release(item);
    }
}
BENCHMARK(BM_PoolGetRelease);

static void BM_RandomIntegerRange(benchmark::State& state)
{
    lib::utils::RandomClass random;
    // A fixed seed makes every run draw the same numbers.
    random.SetSeed(42);
    for (auto _ : state)
        benchmark::DoNotOptimize(random.GetIntegerRange(0, 99));
}
BENCHMARK(BM_RandomIntegerRange);

static void BM_TransitionBounce(benchmark::State& state)
{
    float t = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Common::Transition(t, 0.0f, 100.0f, 1.0f, Common::Transitions::EASE_OUT_BOUNCE));
        // Sweeps t from 0 to just past 1 in about 1,000 steps, so the average covers the whole
        // curve rather than one part of it.
        t = t > 1.0f ? 0.0f : t + 0.001f;
    }
}
BENCHMARK(BM_TransitionBounce);

KELPO_BENCHMARK_MAIN()
