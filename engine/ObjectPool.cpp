#include "engine/ObjectPool.h"

#include <array>
#include <mutex>
#include <new>

namespace engine::detail
{
namespace
{
constexpr std::size_t kClasses = 8;  // up to 512 bytes; bigger objects are plain heap blocks
constexpr std::size_t kSlabBytes = 16 * 1024;

struct SizeClass
{
    FreeBlock* free = nullptr;
    char* next = nullptr;  // the rest of the newest slab
    char* end = nullptr;
};

// Objects may be made and destroyed on any thread, and some outlive every other static (they are freed
// at the end of the process), so the pool is never torn down.
struct Pool
{
    std::mutex mutex;
    std::array<SizeClass, kClasses> classes;
};

Pool& ThePool()
{
    static Pool* pool = new Pool;
    return *pool;
}
}  // namespace

void* AllocateObjectBlock(std::size_t inSize)
{
    const std::size_t c = ClassOf(inSize);
    if (!kPooled || c >= kClasses)
        return ::operator new(inSize);
    Pool& pool = ThePool();
    const std::size_t blockBytes = (c + 1) * kGrain;
    std::lock_guard lock(pool.mutex);
    SizeClass& sc = pool.classes[c];
    if (FreeBlock* block = sc.free)
    {
        sc.free = block->next;
        return block;
    }
    if (static_cast<std::size_t>(sc.end - sc.next) < blockBytes)
    {
        // The tail of the old slab too small for a block stays unused.
        sc.next = static_cast<char*>(::operator new (kSlabBytes, std::align_val_t{kGrain}));
        sc.end = sc.next + kSlabBytes;
    }
    void* block = sc.next;
    sc.next += blockBytes;
    return block;
}

void FreeObjectBlock(void* inBlock, std::size_t inSize) noexcept
{
    if (!inBlock)
        return;
    const std::size_t c = ClassOf(inSize);
    if (!kPooled || c >= kClasses)
    {
        ::operator delete(inBlock);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    auto* block = static_cast<FreeBlock*>(inBlock);
    block->next = pool.classes[c].free;
    pool.classes[c].free = block;
}

}  // namespace engine::detail
