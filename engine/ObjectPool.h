#pragma once
// Memory for scene objects and components. The engine walks its behaviours and their transforms every
// frame; blocks of one size class are carved from shared slabs so that objects of one kind made one after
// another lie side by side instead of scattered among every other heap block. Freed blocks are kept for the
// next object of that class. Under AddressSanitizer every block is a plain heap block, so that a use after
// destruction is still caught.
#include <cstddef>

namespace engine::detail
{

void* AllocateObjectBlock(std::size_t inSize);
void FreeObjectBlock(void* inBlock, std::size_t inSize) noexcept;

}  // namespace engine::detail
