/*
 * Splits colour indices into base and spot, builds them from grid cells and tints images with the
 * result. Both directions rely on eight index values per base colour.
 */
#include "popups/lists/CollectionColours.h"

#include "engine/ui/Graphic.h"
#include "shell/GameClass.h"
#include "state/GeneticsClass.h"

#include <string>

namespace CollectionColours
{
std::optional<Pair> FromIndex(int32_t inColourIndex, std::string_view inWho)
{
    // Index 19 gives base 2 and spot 3.
    const int32_t base = inColourIndex / 8;
    const int32_t spot = inColourIndex % 8;
    // The sign needs its own test: -3 gives base 0 and spot -3, which the upper limits would let
    // through.
    if (inColourIndex < 0 || base >= static_cast<int32_t>(GeneticsClass::BASE_COLOURS.size()) ||
        spot >= static_cast<int32_t>(GeneticsClass::SPOT_COLOURS.size()))
    {
        GameClass::HandleError(std::string(inWho) + ": colour index " + std::to_string(inColourIndex) +
                                   " is outside the colour tables.",
                               true);
        return std::nullopt;
    }
    return Pair{base, spot};
}

int32_t GridColourIndex(int32_t inCell, bool inRare)
{
    const int32_t bases = static_cast<int32_t>(GeneticsClass::BASE_COLOURS.size());
    // With four base colours, common cell 6 is 2 + 1 * 8 = 10.
    return inCell % bases + inCell / bases * 8 + (inRare ? GeneticsClass::NUMBER_COMMON_SPOT_COLOURS : 0);
}

void Paint(const std::optional<Pair>& inPair, engine::Image* inBase, engine::Image* inSpot)
{
    if (!inPair)
        return;
    // The tables are indexed unchecked, relying on the range test in FromIndex.
    if (inBase)
        inBase->color = GeneticsClass::BASE_COLOURS[static_cast<size_t>(inPair->base)];
    if (inSpot)
        inSpot->color = GeneticsClass::SPOT_COLOURS[static_cast<size_t>(inPair->spot)];
}
}  // namespace CollectionColours
