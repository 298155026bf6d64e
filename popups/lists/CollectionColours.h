#pragma once
// A colour index of the collections (base colour x 8 + spot colour) taken apart, checked against the
// colour tables; and the grid's mapping from a cell to its colour index.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine
{
class Image;
}

namespace CollectionColours
{
struct Pair
{
    int32_t base = 0;
    int32_t spot = 0;
};

// None, with a silent error naming inWho, for an index outside the tables.
std::optional<Pair> FromIndex(int32_t inColourIndex, std::string_view inWho);
// Cell n of a half's grid: row n div 4 the base colour, column n mod 4 the spot within the half.
int32_t GridColourIndex(int32_t inCell, bool inRare);
// The indicators take the pair's colours; without a pair they keep theirs.
void Paint(const std::optional<Pair>& inPair, engine::Image* inBase, engine::Image* inSpot);
}  // namespace CollectionColours
