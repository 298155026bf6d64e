#pragma once
// Memory for scene objects and components. The engine walks its behaviours and their transforms every
// frame; blocks of one size class are carved from shared slabs so that objects of one kind made one after
// another lie side by side instead of scattered among every other heap block. Freed blocks are kept for the
// next object of that class. Under AddressSanitizer every block is a plain heap block, so that a use after
// destruction is still caught.
#include <cstddef>

namespace engine::detail
{

// What the object and routine pools share. Under AddressSanitizer nothing is pooled.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPooled = false;
#else
inline constexpr bool kPooled = true;
#endif
#else
inline constexpr bool kPooled = true;
#endif

// A cache line: blocks come in whole lines, so that a small object takes whole lines.
inline constexpr std::size_t kGrain = 64;

// A kept block, linked through its own first bytes.
struct FreeBlock
{
    FreeBlock* next;
};

// The size class of a block of inSize bytes: class c holds blocks of (c + 1) * kGrain bytes.
constexpr std::size_t ClassOf(std::size_t inSize)
{
    return inSize == 0 ? 0 : (inSize - 1) / kGrain;
}

void* AllocateObjectBlock(std::size_t inSize);
void FreeObjectBlock(void* inBlock, std::size_t inSize) noexcept;

}  // namespace engine::detail
