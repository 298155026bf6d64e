#include "foundation/Base64.h"

#include <stdexcept>
#include <unicode/unistr.h>

namespace lib::utils
{

Base64::Base64()
{
    throw std::runtime_error("Base64 class is static container only");
}

std::string Base64::encodeByteArray(const std::vector<std::uint8_t>& data, bool URLSafe)
{
    const std::string_view chars = URLSafe ? BASE64URL_CHARS : BASE64_CHARS;
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3)
    {
        const std::size_t left = data.size() - i;
        const std::uint32_t b0 = data[i];
        const std::uint32_t b1 = left > 1 ? data[i + 1] : 0;
        const std::uint32_t b2 = left > 2 ? data[i + 2] : 0;
        out += chars[b0 >> 2];
        out += chars[((b0 & 3) << 4) | (b1 >> 4)];
        out += left > 1 ? chars[((b1 & 15) << 2) | (b2 >> 6)] : chars[64];
        out += left > 2 ? chars[b2 & 63] : chars[64];
    }
    return out;
}

std::string Base64::encode(std::string_view data, bool URLSafe)
{
    return encodeByteArray(std::vector<std::uint8_t>(data.begin(), data.end()), URLSafe);
}

std::vector<std::uint8_t> Base64::decodeToByteArray(std::string_view data, bool URLSafe)
{
    const std::string_view chars = URLSafe ? BASE64URL_CHARS : BASE64_CHARS;
    constexpr std::uint32_t kPad = 64;
    const std::size_t length = data.size();

    // Three bytes per four characters, one fewer for each pad among the last three characters.
    std::size_t outLength = length * 3 / 4;
    for (std::size_t k = length >= 3 ? length - 3 : 0; k < length; ++k)
        if (data[k] == '=' && outLength > 0)
            --outLength;

    // A character's value is its index; one outside the alphabet counts as -1 (all bits set), and the
    // missing characters of a short last group count as the pad.
    auto valueAt = [&](std::size_t k) -> std::uint32_t
    {
        if (k >= length)
            return kPad;
        const auto found = chars.find(data[k]);
        return found == std::string_view::npos ? 0xFFFFFFFFu : static_cast<std::uint32_t>(found);
    };

    // The output has its computed length from the start; a pad ends its group, so where pads stand
    // inside the text the bytes after the last one written stay zero.
    std::vector<std::uint8_t> out(outLength, 0);
    std::size_t written = 0;
    for (std::size_t i = 0; i < length && written < outLength; i += 4)
    {
        const std::uint32_t a = valueAt(i);
        const std::uint32_t b = valueAt(i + 1);
        const std::uint32_t c = valueAt(i + 2);
        const std::uint32_t d = valueAt(i + 3);
        const std::uint8_t bytes[3] = {
            static_cast<std::uint8_t>((a << 2) | ((b >> 4) & 3)),
            static_cast<std::uint8_t>((b << 4) | ((c >> 2) & 15)),
            static_cast<std::uint8_t>((c << 6) + d),
        };
        const std::uint32_t next[3] = {b, c, d};
        for (int k = 0; k < 3 && next[k] != kPad && written < outLength; ++k)
            out[written++] = bytes[k];
    }
    return out;
}

std::string Base64::decode(std::string_view data, bool URLSafe)
{
    const std::vector<std::uint8_t> bytes = decodeToByteArray(data, URLSafe);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size())));
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace lib::utils
