/*
 * Turns the package's claim key and an offer, session and draw into the code text. Key() loads the
 * key file on first use and holds the result in one static slot that ForgetKey() empties. Code()
 * takes the key as an argument, so it touches neither the slot nor the file.
 */
#include "services/AdsRewardClaim.h"

#include "foundation/Common.h"
#include "platform/Digest.h"
#include "platform/Folders.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <random>

namespace AdsRewardClaim
{
namespace
{
std::optional<std::string>& CachedKey()
{
    static std::optional<std::string> key;
    return key;
}

std::string Digits(std::uint64_t inValue, std::size_t inCount)
{
    // Fills from the right, so short values get leading zeros and long ones lose their high
    // digits: with a count of 8, 42 gives "00000042" and 1234567890 gives "34567890".
    std::string out(inCount, '0');
    for (std::size_t i = inCount; i-- > 0; inValue /= 10)
        out[i] = static_cast<char>('0' + inValue % 10);
    return out;
}
}  // namespace

std::string ReadKey(const std::filesystem::path& inFile)
{
    const std::optional<std::string> text = platform::Files::ReadText(inFile);
    if (!text)
        return {};
    // With exceptions off, broken JSON yields a discarded value, which fails the object test
    // below.
    const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_object() || !parsed.contains(KEY_FIELD) || !parsed[KEY_FIELD].is_string())
        return {};
    return parsed[KEY_FIELD].get<std::string>();
}

const std::string& Key()
{
    std::optional<std::string>& key = CachedKey();
    if (!key)
    {
        // An empty key is stored too, so a failed read is neither repeated nor logged again until
        // ForgetKey().
        key = ReadKey(platform::Folders::PackagePath() / KEY_FILE);
        // Said without the key: the server will refuse every claim of this run.
        if (key->empty())
            lib::utils::Common::OutputAppendText("\n AdsRewardClaim: the package holds no claim key",
                                                 lib::utils::Common::LOG_GAME_ERROR);
    }
    return *key;
}

void ForgetKey()
{
    CachedKey().reset();
}

std::string Code(std::string_view inKey, std::string_view inIncentiveId, std::string_view inSessionId,
                 std::uint32_t inDraw)
{
    std::string code = Digits(inDraw, DRAWN_DIGITS);
    std::string text(inIncentiveId);
    text.append("|").append(inSessionId).append("|").append(code);
    const auto mac = platform::Digest::HmacSha256(inKey, text);
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i)
        value = (value << 8) | mac[i];
    code += Digits(value, CODE_DIGITS - DRAWN_DIGITS);
    return code;
}

std::string Code(std::string_view inKey, std::string_view inIncentiveId, std::string_view inSessionId)
{
    static std::random_device device;
    return Code(inKey, inIncentiveId, inSessionId, device());
}
}  // namespace AdsRewardClaim
