#pragma once
// One row of a shop list: a catalogue item (boost packs) or a skin pattern offered for a random koi.

#include "popups/lists/ListItemDataBaseClass.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine
{
struct Sprite;
}

class ListItemDataShopItemClass : public ListItemDataBaseClass
{
public:
    std::string Id;
    std::string Label;
    int32_t Price = 0;
    int32_t Duration = 0;
    int32_t Increase = 0;
    int32_t PatternIndex = 0;
    // The player's collection mask of the pattern: bit base colour × 8 + spot colour.
    uint32_t PatternData = 0;
    float PriceLabel = 0.0f;
    bool IsCollectorsPattern = false;
    // Written by the collector's cell when it shows the row.
    bool IsUnlocked = false;
    // None keeps the cell template's icon.
    std::shared_ptr<engine::Sprite> Icon;
};
