/*
 * Replaces the global operators new and delete so that the bytes the C++ code holds can be
 * counted, and reports them beside the process's resident memory. Allocation goes through Counted,
 * which raises a live total and its peak, and release goes through Release, which lowers the
 * total. Both totals are atomics, so threads may allocate while Measure reads them. Measure joins
 * them with figures from /proc/self/status, and Describe turns the result into one line.
 */
#include "app/MemoryReport.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <new>
#include <sstream>

// Under AddressSanitizer, which owns the heap, nothing is replaced and the heap is not counted.
#if defined(__SANITIZE_ADDRESS__)
#define KELPO_HEAP_UNCOUNTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELPO_HEAP_UNCOUNTED 1
#endif
#endif

namespace
{
#ifndef KELPO_HEAP_UNCOUNTED
// Constant-initialised, so allocations made by other files' static initialisers are already
// counted correctly.
std::atomic<std::size_t> gLive{0};
std::atomic<std::size_t> gPeak{0};

// Adds the block's usable size, which may exceed the size asked for, because Release can read that
// same number back from the pointer alone. Null passes through uncounted, leaving the failure to
// the caller.
void* Counted(void* p)
{
    if (p)
    {
        const std::size_t size = malloc_usable_size(p);
        const std::size_t live = gLive.fetch_add(size, std::memory_order_relaxed) + size;
        std::size_t peak = gPeak.load(std::memory_order_relaxed);
        // A failed exchange reloads peak, so the loop ends once this thread has stored its total
        // or another has stored a higher one.
        while (live > peak && !gPeak.compare_exchange_weak(peak, live, std::memory_order_relaxed))
        {
        }
    }
    return p;
}

void Release(void* p) noexcept
{
    if (!p)
        return;
    // The size must be read before free, while the block is still valid.
    gLive.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

void* Allocate(std::size_t size)
{
    // malloc(0) may return null, which would look like exhaustion here, so an empty request takes
    // one byte.
    if (void* p = Counted(std::malloc(size ? size : 1)))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align)
{
    // With alignment 64, a size of 100 becomes (100 + 63) / 64 * 64 = 128, and a size of 0 becomes
    // 64.
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc takes sizes that are multiples of the alignment.
    if (void* p = Counted(std::aligned_alloc(a, ((size ? size : 1) + a - 1) / a * a)))
        return p;
    throw std::bad_alloc();
}

#endif

// "VmRSS:    123456 kB" and the like, in bytes.
std::size_t StatusBytes(const std::string& status, const char* key)
{
    const auto at = status.find(key);
    if (at == std::string::npos)
        return 0;
    // strtoull skips the padding and stops at " kB"; 123456 kB gives 126418944 bytes. A missing
    // key, or a status file that could not be read, gives 0 above.
    return std::strtoull(status.c_str() + at + std::char_traits<char>::length(key), nullptr, 10) * 1024;
}
}  // namespace

#ifndef KELPO_HEAP_UNCOUNTED
void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Counted(std::malloc(size ? size : 1));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Counted(std::malloc(size ? size : 1));
}
void* operator new(std::size_t size, std::align_val_t align)
{
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align)
{
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept
{
    Release(p);
}
void operator delete[](void* p) noexcept
{
    Release(p);
}
// The size passed in is ignored: subtracting the requested size instead of the usable one would
// let the live total drift.
void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    Release(p);
}
#endif

namespace memory
{
Figures Measure()
{
    Figures f;
    std::ifstream in("/proc/self/status");
    std::stringstream status;
    status << in.rdbuf();
    f.resident = StatusBytes(status.str(), "VmRSS:");
    f.residentPeak = StatusBytes(status.str(), "VmHWM:");
#ifndef KELPO_HEAP_UNCOUNTED
    f.heapCounted = true;
    f.heap = gLive.load(std::memory_order_relaxed);
    f.heapPeak = gPeak.load(std::memory_order_relaxed);
#endif
    return f;
}

std::string Describe(const Figures& f)
{
    const auto mib = [](std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
    char line[160];
    std::snprintf(line, sizeof line, "resident %.1f MiB (peak %.1f MiB), ", mib(f.resident), mib(f.residentPeak));
    std::string out = line;
    if (!f.heapCounted)
        return out + "our heap not counted";
    std::snprintf(line, sizeof line, "our heap %.1f MiB (peak %.1f MiB)", mib(f.heap), mib(f.heapPeak));
    return out + line;
}
}  // namespace memory
