#pragma once
// The records of the collection and dragon cells: a pattern's half, and one colour pair of it.

#include "popups/lists/ListItemDataBaseClass.h"

#include <cstdint>

class ListItemDataPatternClass : public ListItemDataBaseClass
{
public:
    ListItemDataPatternClass(int32_t inIndex, uint32_t inPatternMask, bool inRare, bool inJustCompleted)
        : Index(inIndex)
        , PatternMask(inPatternMask)
        , Rare(inRare)
        , JustCompleted(inJustCompleted)
    {
    }

    int32_t Index;
    // The whole pattern's collection mask: bit base colour x 8 + spot colour.
    uint32_t PatternMask;
    bool Rare;
    bool JustCompleted;
};

class ListItemDataColourClass : public ListItemDataBaseClass
{
public:
    ListItemDataColourClass(int32_t inPatternIndex, int32_t inColourIndex, bool inCollected)
        : PatternIndex(inPatternIndex)
        , ColourIndex(inColourIndex)
        , Collected(inCollected)
    {
    }

    int32_t PatternIndex;
    // Base colour x 8 + spot colour.
    int32_t ColourIndex;
    bool Collected;
};
