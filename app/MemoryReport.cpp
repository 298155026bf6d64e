#include "app/MemoryReport.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <new>
#include <sstream>

namespace
{
std::atomic<std::size_t> gLive{0};
std::atomic<std::size_t> gPeak{0};

void* Counted(void* p)
{
    if (p)
    {
        const std::size_t live =
            gLive.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
        std::size_t peak = gPeak.load(std::memory_order_relaxed);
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
    gLive.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

void* Allocate(std::size_t size)
{
    if (void* p = Counted(std::malloc(size ? size : 1)))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align)
{
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc takes sizes that are multiples of the alignment.
    if (void* p = Counted(std::aligned_alloc(a, ((size ? size : 1) + a - 1) / a * a)))
        return p;
    throw std::bad_alloc();
}

// "VmRSS:    123456 kB" and the like, in bytes.
std::size_t StatusBytes(const std::string& status, const char* key)
{
    const auto at = status.find(key);
    if (at == std::string::npos)
        return 0;
    return std::strtoull(status.c_str() + at + std::char_traits<char>::length(key), nullptr, 10) * 1024;
}
}  // namespace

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
    f.heap = gLive.load(std::memory_order_relaxed);
    f.heapPeak = gPeak.load(std::memory_order_relaxed);
    return f;
}

std::string Describe(const Figures& f)
{
    const auto mib = [](std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
    char line[160];
    std::snprintf(line, sizeof line, "resident %.1f MiB (peak %.1f MiB), our heap %.1f MiB (peak %.1f MiB)",
                  mib(f.resident), mib(f.residentPeak), mib(f.heap), mib(f.heapPeak));
    return line;
}
}  // namespace memory
