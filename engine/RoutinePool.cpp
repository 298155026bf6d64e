#include "engine/RoutinePool.h"

#include <array>
#include <new>

namespace engine::detail
{
namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;  // up to 2 kB; bigger frames are plain heap blocks

struct FreeBlock
{
    FreeBlock* next;
};

struct FreeLists
{
    std::array<FreeBlock*, kClasses> heads{};
    ~FreeLists()
    {
        for (FreeBlock*& head : heads)
            while (head)
            {
                FreeBlock* next = head->next;
                ::operator delete(head);
                head = next;
            }
    }
};

thread_local FreeLists gFree;

// The size class of a block, or kClasses when it is too big to keep.
std::size_t ClassOf(std::size_t inSize)
{
    return inSize == 0 ? 0 : (inSize - 1) / kGrain;
}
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
    return ::operator new((c + 1) * kGrain);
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
