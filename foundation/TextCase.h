#pragma once
// Case folding for comparing names and keys: ASCII letters only, whatever the process's locale, so that a
// typed search or a server key compares the same on every device.

#include <algorithm>
#include <string>

namespace lib::utils
{

inline std::string LowerAscii(std::string inText)
{
    std::transform(inText.begin(), inText.end(), inText.begin(),
                   [](unsigned char c)
                   { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c); });
    return inText;
}

}  // namespace lib::utils
