#pragma once
// Base64 in the standard alphabet or in the game's own URL-safe one ("-" and "." for 62 and 63, still
// padded with "="); the game server keeps texts in the URL-safe form unchanged.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lib::utils
{

class Base64
{
public:
    static constexpr std::string_view BASE64_CHARS =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    static constexpr std::string_view BASE64URL_CHARS =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-.=";
    static constexpr std::string_view version = "1.1.0";

    // A static container: making one is a programming error.
    Base64();

    static std::string encodeByteArray(const std::vector<std::uint8_t>& data, bool URLSafe);
    static std::string encode(std::string_view data, bool URLSafe);
    // Lenient: characters outside the alphabet give wrong bytes, never an error.
    static std::vector<std::uint8_t> decodeToByteArray(std::string_view data, bool URLSafe);
    // The decoded bytes read as UTF-8; ill-formed sequences become U+FFFD.
    static std::string decode(std::string_view data, bool URLSafe);
};

}  // namespace lib::utils
