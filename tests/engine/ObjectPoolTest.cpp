#include "engine/ObjectPool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace engine::detail;

namespace
{
struct Block
{
    unsigned char* bytes;
    std::size_t size;
    unsigned char mark;
};

Block Take(std::size_t size, unsigned char mark)
{
    auto* bytes = static_cast<unsigned char*>(AllocateObjectBlock(size));
    std::memset(bytes, mark, size);
    return {bytes, size, mark};
}

bool Whole(const Block& b)
{
    return std::all_of(b.bytes, b.bytes + b.size, [&](unsigned char c) { return c == b.mark; });
}
}  // namespace

// Sizes inside and beyond the pooled classes, interleaved and partly given back and taken again: every block
// is aligned for any type, and none overlaps another live one (each keeps the bytes written into it).
TEST(ObjectPool, MixedSizesStayApartThroughReuse)
{
    const std::size_t sizes[] = {1, 8, 63, 64, 65, 120, 128, 129, 200, 511, 512, 513, 2048};
    std::vector<Block> live;
    unsigned char mark = 1;
    for (int round = 0; round < 200; ++round)
        for (std::size_t size : sizes)
            live.push_back(Take(size, mark++ | 1));
    for (std::size_t i = 0; i < live.size(); i += 2)
        FreeObjectBlock(live[i].bytes, live[i].size);
    for (std::size_t i = 0; i < live.size(); i += 2)
        live[i] = Take(live[i].size, static_cast<unsigned char>(live[i].mark + 1));
    for (const Block& b : live)
    {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.bytes) % alignof(std::max_align_t), 0u) << b.size;
        EXPECT_TRUE(Whole(b)) << "a block of " << b.size << " bytes was overwritten";
    }
    for (const Block& b : live)
        FreeObjectBlock(b.bytes, b.size);
}
