#include "engine/RoutinePool.h"

#include "engine/ObjectPool.h"

#include <array>
#include <new>

namespace engine::detail
{
namespace
{
constexpr std::size_t kClasses = 32;  // up to 2 kB; bigger frames are plain heap blocks

// Blocks new to the pool come from the objects' slabs, so that the routines started one after another (with
// their states) lie side by side as the frame's walk reads them.
void* FreshBlock(std::size_t inSize)
{
    return ::engine::detail::AllocateObjectBlock(inSize);
}
void FreeFreshBlock(void* inBlock, std::size_t inSize)
{
    ::engine::detail::FreeObjectBlock(inBlock, inSize);
}

struct FreeLists
{
    std::array<FreeBlock*, kClasses> heads{};
    ~FreeLists()
    {
        for (FreeBlock*& head : heads)
        {
            const std::size_t size = std::size_t(&head - heads.data() + 1) * kGrain;
            while (head)
            {
                FreeBlock* next = head->next;
                FreeFreshBlock(head, size);
                head = next;
            }
        }
    }
};

thread_local FreeLists gFree;

}  // namespace

void* AllocateRoutineBlock(std::size_t inSize)
{
    const std::size_t c = ClassOf(inSize);
    if (!kPooled || c >= kClasses)
        return ::operator new(inSize);
    if (FreeBlock* block = gFree.heads[c])
    {
        gFree.heads[c] = block->next;
        return block;
    }
    return FreshBlock((c + 1) * kGrain);
}

void FreeRoutineBlock(void* inBlock, std::size_t inSize) noexcept
{
    if (!inBlock)
        return;
    const std::size_t c = ClassOf(inSize);
    if (!kPooled || c >= kClasses)
    {
        ::operator delete(inBlock);
        return;
    }
    auto* block = static_cast<FreeBlock*>(inBlock);
    block->next = gFree.heads[c];
    gFree.heads[c] = block;
}

}  // namespace engine::detail
