/*
 * Packs a symbol and a colour into one integer and takes them apart again by masking, so the two
 * codes can be joined or tested independently.
 */
#pragma once
// Gem ids: the symbol in bits 0-3, the colour in bits 4-7.

#include <cstdint>
#include <string>

class GemDataClass
{
public:
    static constexpr int32_t SYMBOL_NOTHING = 0;
    static constexpr int32_t SYMBOL_TRIANGLE = 1;
    static constexpr int32_t SYMBOL_SQUARE = 2;
    static constexpr int32_t SYMBOL_HEXAGON = 3;
    static constexpr int32_t SYMBOL_CIRCLE = 4;
    static constexpr int32_t SYMBOL_TEARDROP = 5;
    // Each double symbol is its single form plus 5, for example 1 becomes 6 and 5 becomes 10.
    static constexpr int32_t SYMBOL_DOUBLE_TRIANGLE = 6;
    static constexpr int32_t SYMBOL_DOUBLE_SQUARE = 7;
    static constexpr int32_t SYMBOL_DOUBLE_HEXAGON = 8;
    static constexpr int32_t SYMBOL_DOUBLE_CIRCLE = 9;
    static constexpr int32_t SYMBOL_DOUBLE_TEARDROP = 10;

    // The colours are already shifted into their bits, so they are multiples of 16 and combine
    // with a symbol without further shifting.
    static constexpr int32_t COLOUR_NOTHING = 0;
    static constexpr int32_t COLOUR_WHITE = 16;
    static constexpr int32_t COLOUR_RED = 32;
    static constexpr int32_t COLOUR_BLUE = 48;
    static constexpr int32_t COLOUR_YELLOW = 64;
    static constexpr int32_t COLOUR_PURPLE = 80;
    static constexpr int32_t COLOUR_ORANGE = 96;

    static int32_t GemSymbolFromID(int32_t inGemID) { return inGemID & 15; }
    static int32_t GemColourFromID(int32_t inGemID) { return inGemID & 240; }
    static bool GemHasNoColour(int32_t inGemID) { return (inGemID & 240) == 0; }
    // Nothing is masked here: the symbol must be at most 15 and the colour one of the shifted
    // codes. Symbol 3 with blue gives 3 | 48 = 51.
    static int32_t GemIDFromSymbolAndColour(int32_t inSymbol, int32_t inColour) { return inSymbol | inColour; }
    // Gives the colour as a small number, 0 to 6 for the colours above, instead of the shifted
    // code.
    static int32_t GemColourIndexFromID(int32_t inGemID) { return (inGemID >> 4) & 15; }
    static int32_t GemColourFromPreyID(int32_t inPreyID);
    static std::string GemSymbolTextureNameFromID(int32_t inGemID);
    static std::string GemColourTextureNameFromID(int32_t inGemID);
};
