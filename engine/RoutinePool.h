#pragma once
// Recycled memory for routines: a routine's coroutine frame and its shared state go back to a free list
// when it ends, so a routine started again and again (a hint's timer, a blink) allocates only the first
// time. Blocks are kept by size class, per thread. Under AddressSanitizer every block is a plain heap
// block, so that a use after the end is still caught.
#include <cstddef>
#include <memory>
#include <new>

namespace engine::detail
{

void* AllocateRoutineBlock(std::size_t inSize);
void FreeRoutineBlock(void* inBlock, std::size_t inSize) noexcept;

// An allocator over those blocks, for the shared state's allocate_shared.
template <class T>
struct RoutineBlockAllocator
{
    using value_type = T;
    RoutineBlockAllocator() = default;
    template <class U>
    RoutineBlockAllocator(const RoutineBlockAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateRoutineBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeRoutineBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const RoutineBlockAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace engine::detail
