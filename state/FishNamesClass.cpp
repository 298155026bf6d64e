/*
 * Builds a koi's default name from three indices, given as numbers or as one text that is split
 * and parsed into them. Both forms end in the pattern lookup, which reads a shared static copy of
 * the pattern names, so Initialize has to run first. A colour index outside its table throws,
 * while a bad pattern index or a text without three parts is reported and yields question marks.
 */
#include "state/FishNamesClass.h"

#include "shell/GameClass.h"

#include <array>

namespace
{
const std::array<const char*, 4> _baseColourNames = {"Shi", "Ki", "Aka", "Ku"};
const std::array<const char*, 8> _spotColourSuffix = {"shiro", "niro", "dai", "kuro", "mura", "hisui", "mido", "ao"};
}  // namespace

std::optional<JSONNode> FishNamesClass::_patternNames;

void FishNamesClass::Initialize(const JSONNode& inPatternNames)
{
    _patternNames = inPatternNames;
}

std::string FishNamesClass::Name(int32_t inPatternIndex, int32_t inColourBaseIndex, int32_t inColourSpotIndex)
{
    if (inColourBaseIndex < 0 || inColourBaseIndex >= static_cast<int32_t>(_baseColourNames.size()))
        throw RecordIndexError("Base colour index out of range: " + std::to_string(inColourBaseIndex));
    if (inColourSpotIndex < 0 || inColourSpotIndex >= static_cast<int32_t>(_spotColourSuffix.size()))
        throw RecordIndexError("Spot colour index out of range: " + std::to_string(inColourSpotIndex));
    // Pattern 0, base 1 and spot 2 take "Ki" and "dai" and give "Kidai " followed by the name of
    // pattern 0.
    return std::string(_baseColourNames[static_cast<size_t>(inColourBaseIndex)]) +
           _spotColourSuffix[static_cast<size_t>(inColourSpotIndex)] + " " + PatternName(inPatternIndex);
}

std::string FishNamesClass::Name(const std::string& inPatternString)
{
    if (inPatternString.find('~') != std::string::npos)
    {
        const std::vector<std::string> parts = RecordText::Split(inPatternString, '~');
        std::vector<int32_t> numbers;
        for (const auto& part : parts)
            numbers.push_back(RecordText::ParseInt32(part));
        // "5~1" parses to two numbers, so it falls through to the error below, as does a text
        // without a tilde.
        if (numbers.size() == 3)
            return Name(numbers[0], numbers[1], numbers[2]);
    }
    GameClass::HandleError("Invalid inPatternString(= " + inPatternString + ") supplied to PatternName()", true);
    return "???";
}

std::string FishNamesClass::PatternName(int32_t inPatternIndex)
{
    // Counts as 0 before Initialize, so each index then takes the error path.
    const size_t count = _patternNames ? RecordText::Count(&*_patternNames) : 0;
    if (inPatternIndex >= 0 && static_cast<size_t>(inPatternIndex) < count && _patternNames->is_array())
        return RecordText::AsText(&(*_patternNames)[static_cast<size_t>(inPatternIndex)]);
    GameClass::HandleError("Invalid inPatternIndex(= " + std::to_string(inPatternIndex) + ") supplied to PatternName()",
                           true);
    return "???";
}
