#pragma once
// Helpers shared by the harnesses: the input as text, and split into parts at a separator byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz
{

inline std::string Text(const std::uint8_t* inData, std::size_t inSize)
{
    return std::string(reinterpret_cast<const char*>(inData), inSize);
}

// The input cut at the first inCount - 1 separators; missing parts are empty.
inline std::vector<std::string> Parts(const std::uint8_t* inData, std::size_t inSize, std::size_t inCount,
                                      char inSeparator = '\n')
{
    std::string_view rest(reinterpret_cast<const char*>(inData), inSize);
    std::vector<std::string> parts;
    while (parts.size() + 1 < inCount)
    {
        const auto at = rest.find(inSeparator);
        if (at == std::string_view::npos)
            break;
        parts.emplace_back(rest.substr(0, at));
        rest.remove_prefix(at + 1);
    }
    parts.emplace_back(rest);
    parts.resize(inCount);
    return parts;
}

// Stops the run: a property that the parser broke.
[[noreturn]] inline void Fail()
{
    __builtin_trap();
}

}  // namespace fuzz
