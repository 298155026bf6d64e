/*
 * Translates gem and prey ids into colour codes and texture names. An id outside the tables yields
 * COLOUR_NOTHING or an empty string rather than an error.
 */
#include "state/GemDataClass.h"

int32_t GemDataClass::GemColourFromPreyID(int32_t inPreyID)
{
    switch (inPreyID)
    {
    case 1:
        return COLOUR_RED;
    case 3:
        return COLOUR_BLUE;
    case 4:
        return COLOUR_YELLOW;
    case 6:
        return COLOUR_PURPLE;
    case 7:
        return COLOUR_ORANGE;
    default:
        // Prey ids not listed, 2 and 5 among them, give no colour, which the gem progress code
        // takes as a cue to look at the other ingredient.
        return COLOUR_NOTHING;
    }
}

std::string GemDataClass::GemSymbolTextureNameFromID(int32_t inGemID)
{
    static const char* const names[] = {"symbol5",  "symbol1",  "symbol3",  "symbol2",  "symbol4",
                                        "symbol55", "symbol11", "symbol33", "symbol22", "symbol44"};
    int32_t symbol = GemSymbolFromID(inGemID);
    // The four symbol bits can hold 0 to 15, but only 1 to 10 have a name. Id 38 is 32 + 6, so
    // symbol 6 reads names[5], "symbol55".
    if (symbol < 1 || symbol > 10)
        return "";
    return names[symbol - 1];
}

std::string GemDataClass::GemColourTextureNameFromID(int32_t inGemID)
{
    switch (GemColourFromID(inGemID))
    {
    case COLOUR_WHITE:
        return "gemBase3";
    case COLOUR_RED:
        return "gemBase2";
    case COLOUR_BLUE:
        return "gemBase1";
    case COLOUR_YELLOW:
        return "gemBase4";
    case COLOUR_PURPLE:
        return "gemBase5";
    case COLOUR_ORANGE:
        return "gemBase6";
    default:
        return "";
    }
}
