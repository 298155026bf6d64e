#pragma once
// The pattern half a colour screen shows, read from the row handed over in the game's context. Opening a
// half that was just completed clears its mark and the pond's collection alerts of that half.

#include <cstdint>
#include <string>
#include <vector>

class GameDataClass;

struct PatternColoursContext
{
    int32_t patternIndex = -1;
    uint32_t patternMask = 0;
    bool rare = false;
    std::string title;
    int32_t maxColourCombos = 16;

    // Reads the context; without a row the pattern is -1, the mask 0 and the title empty, and rare keeps
    // inRare.
    static PatternColoursContext Read(GameDataClass* inData, std::vector<int32_t>* inRecentlyCompleted, bool inRare);
    // The pairs of one half: base colours x 4 spots.
    static int32_t MaxColourCombos(bool inRare);
};
