#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform
{

// Message digests through OpenSSL.
class Digest
{
public:
    using Sha1Value = std::array<std::uint8_t, 20>;
    using Md5Value = std::array<std::uint8_t, 16>;

    static Sha1Value Sha1(std::span<const std::uint8_t> inBytes);
    static Sha1Value Sha1(std::string_view inText);
    static Md5Value Md5(std::span<const std::uint8_t> inBytes);
    static Md5Value Md5(std::string_view inText);
    using Sha256Value = std::array<std::uint8_t, 32>;
    // The keyed digest of a text.
    static Sha256Value HmacSha256(std::string_view inKey, std::string_view inText);

    // Two lower-case hexadecimal digits per byte, no separator.
    static std::string ToHex(std::span<const std::uint8_t> inDigest);
};

}  // namespace platform
