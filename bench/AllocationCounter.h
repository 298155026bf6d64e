#pragma once
// Counts heap allocations so that a benchmark can show a frame that allocates nothing. Include it in
// exactly one source file of a benchmark program: it replaces the global allocation operators.

// The replaced operators pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>

namespace bench
{
inline std::atomic<long long> gAllocations{0};

inline long long Allocations()
{
    return gAllocations.load(std::memory_order_relaxed);
}

// The timed loop over steady-state frames, one call of inFrame an iteration: reports allocs_per_frame
// and fails the benchmark when any frame allocated.
template <class Frame>
void TimeFramesWithoutAllocation(benchmark::State& state, Frame inFrame)
{
    const long long before = Allocations();
    long long frames = 0;
    for (auto _ : state)
    {
        inFrame();
        ++frames;
    }
    const long long allocations = Allocations() - before;
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
    if (allocations != 0)
        state.SkipWithError("the steady-state frame allocated");
}
}  // namespace bench

void* operator new(std::size_t size)
{
    bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept
{
    return operator new(size, t);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
