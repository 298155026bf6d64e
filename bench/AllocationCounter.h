#pragma once
// Counts heap allocations so that a benchmark can show a frame that allocates nothing. Include it in
// exactly one source file of a program: it replaces the global allocation functions.
//
// Every kind is counted: all forms of operator new (plain, array, aligned, nothrow) and malloc, calloc,
// realloc, posix_memalign, aligned_alloc, memalign, valloc and pvalloc. In a plain build the C functions
// are replaced and forward to the C library's own allocator; under AddressSanitizer, which owns the heap,
// nothing is replaced and its allocation hook counts instead.

// The replaced operators pair the C allocator with delete on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "BenchMain.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KELPO_COUNT_WITH_SANITIZER_HOOK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELPO_COUNT_WITH_SANITIZER_HOOK 1
#endif
#endif

namespace bench
{
inline std::atomic<long long> gAllocations{0};

inline long long Allocations()
{
    return gAllocations.load(std::memory_order_relaxed);
}

inline void CountAllocation()
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
}

// The timed loop over steady-state frames, one call of inFrame an iteration: reports allocs_per_frame and
// a frame's share of 16.7 ms, and fails the benchmark when any frame allocated (without skipping: see Fail).
template <class Frame>
void TimeFramesWithoutAllocation(benchmark::State& state, Frame inFrame)
{
    const long long before = Allocations();
    const auto start = std::chrono::steady_clock::now();
    long long frames = 0;
    for (auto _ : state)
    {
        inFrame();
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long long allocations = Allocations() - before;
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
    state.counters["share_of_16_7ms"] = frames ? seconds / double(frames) / 0.0167 : 0.0;
    if (allocations != 0)
        Fail(state, "the steady-state frame allocated");
}

// The timed loop over frames of which some hold an event (a bite, say): a frame whose inMark() differs after it
// from before it is an event frame. Reports the event frames' allocations apart (events, allocs_per_event), and
// fails the benchmark when any other frame allocated.
template <class Frame, class Mark>
void TimeFramesWithEventsApart(benchmark::State& state, Frame inFrame, Mark inMark)
{
    long long steadyAllocations = 0, eventAllocations = 0, events = 0, frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        const auto markBefore = inMark();
        const long long before = Allocations();
        inFrame();
        const long long allocated = Allocations() - before;
        if (inMark() != markBefore)
        {
            ++events;
            eventAllocations += allocated;
        }
        else
            steadyAllocations += allocated;
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long long steadyFrames = frames - events;
    state.counters["allocs_per_frame"] = steadyFrames ? double(steadyAllocations) / double(steadyFrames) : 0.0;
    state.counters["events"] = double(events);
    state.counters["allocs_per_event"] = events ? double(eventAllocations) / double(events) : 0.0;
    state.counters["share_of_16_7ms"] = frames ? seconds / double(frames) / 0.0167 : 0.0;
    if (steadyAllocations != 0)
        Fail(state, "the steady-state frame allocated");
}
}  // namespace bench

#ifdef KELPO_COUNT_WITH_SANITIZER_HOOK

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace bench
{
inline void CountingMallocHook(const volatile void*, std::size_t)
{
    CountAllocation();
}
inline void IgnoredFreeHook(const volatile void*)
{
}
// Both hooks are required. Not inline: an unused inline variable would never be initialised.
[[maybe_unused]] static const int gHookInstalled =
    __sanitizer_install_malloc_and_free_hooks(CountingMallocHook, IgnoredFreeHook);
}  // namespace bench

#else

// The C library's allocator under its internal names (the replacements below forward to it).
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* __libc_memalign(std::size_t, std::size_t);
extern "C" void __libc_free(void*);

namespace bench
{
inline bool IsPowerOfTwo(std::size_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}
inline void* CountedAligned(std::size_t alignment, std::size_t size)
{
    CountAllocation();
    return __libc_memalign(alignment, size);
}
}  // namespace bench

extern "C"
{
    void* malloc(std::size_t size) noexcept
    {
        bench::CountAllocation();
        return __libc_malloc(size);
    }
    void* calloc(std::size_t count, std::size_t size) noexcept
    {
        bench::CountAllocation();
        return __libc_calloc(count, size);
    }
    void* realloc(void* p, std::size_t size) noexcept
    {
        bench::CountAllocation();
        return __libc_realloc(p, size);
    }
    void free(void* p) noexcept
    {
        __libc_free(p);
    }
    int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept
    {
        if (!bench::IsPowerOfTwo(alignment) || alignment % sizeof(void*) != 0)
            return EINVAL;
        void* p = bench::CountedAligned(alignment, size);
        if (!p)
            return ENOMEM;
        *out = p;
        return 0;
    }
    void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
    {
        return bench::CountedAligned(alignment, size);
    }
    void* memalign(std::size_t alignment, std::size_t size) noexcept
    {
        return bench::CountedAligned(alignment, size);
    }
    void* valloc(std::size_t size) noexcept
    {
        return bench::CountedAligned(4096, size);
    }
    void* pvalloc(std::size_t size) noexcept
    {
        return bench::CountedAligned(4096, (size + 4095) & ~std::size_t(4095));
    }
}

// operator new goes through the counted malloc; the replacements only keep the C++ rules (a size of 0
// still gives a unique pointer, failure throws or returns null, alignment is honoured).
namespace bench
{
inline void* NewOrNull(std::size_t size)
{
    return std::malloc(size ? size : 1);
}
inline void* AlignedNewOrNull(std::size_t size, std::align_val_t alignment)
{
    auto a = static_cast<std::size_t>(alignment);
    return aligned_alloc(a < sizeof(void*) ? sizeof(void*) : a, size ? size : 1);
}
}  // namespace bench

void* operator new(std::size_t size)
{
    if (void* p = bench::NewOrNull(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return bench::NewOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return bench::NewOrNull(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    if (void* p = bench::AlignedNewOrNull(size, alignment))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return bench::AlignedNewOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return bench::AlignedNewOrNull(size, alignment);
}

// Every delete form frees through the C library (all the blocks above come from it).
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
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}

#endif
