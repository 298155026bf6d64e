#pragma once
// Default koi names: base colour word, spot suffix, a blank and the pattern's name.

#include "state/RecordText.h"

#include <cstdint>
#include <optional>
#include <string>

class FishNamesClass
{
public:
    // Takes the pond data's "patternNames" array.
    static void Initialize(const JSONNode& inPatternNames);
    // Base and spot outside their tables throw RecordIndexError.
    static std::string Name(int32_t inPatternIndex, int32_t inColourBaseIndex, int32_t inColourSpotIndex);
    // "pattern~base~spot".
    static std::string Name(const std::string& inPatternString);
    static std::string PatternName(int32_t inPatternIndex);

private:
    static std::optional<JSONNode> _patternNames;
};
