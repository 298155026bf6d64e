#pragma once
// The MD5 digest of a text's UTF-8 bytes as 32 lower-case hexadecimal digits.
#include <string>
#include <string_view>

namespace lib::utils
{

class MD5
{
public:
    static std::string encrypt(std::string_view strToEncrypt);
};

}  // namespace lib::utils
