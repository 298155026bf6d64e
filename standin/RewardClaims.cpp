/*
 * Reads the claim key from a JSON file and checks claim codes with it: the last 16 digits of a
 * code must match digits worked out by HMAC-SHA256 from the offer, the session and the code's
 * first 8 digits.
 */
#include "standin/RewardClaims.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sstream>

namespace standin
{
namespace
{
constexpr std::size_t kCodeDigits = 24;
constexpr std::size_t kDrawnDigits = 8;
}  // namespace

std::string ReadClaimKey(const std::filesystem::path& inFile)
{
    std::ifstream in(inFile, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions off, bad JSON gives a discarded value, which is_object() refuses.
    const auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (!parsed.is_object() || !parsed.contains("rewardClaimKey") || !parsed["rewardClaimKey"].is_string())
        return {};
    return parsed["rewardClaimKey"].get<std::string>();
}

bool ClaimCodeFits(std::string_view inKey, std::string_view inIncentiveId, std::string_view inSessionId,
                   std::string_view inCode)
{
    if (inKey.empty() || inCode.size() != kCodeDigits ||
        !std::all_of(inCode.begin(), inCode.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::string text(inIncentiveId);
    text.append("|").append(inSessionId).append("|").append(inCode.substr(0, kDrawnDigits));
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), inKey.data(), static_cast<int>(inKey.size()),
              reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac.data(), &length) ||
        length < 8)
        return false;
    // The first 8 bytes of the digest, highest byte first, make one 64-bit number.
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i)
        value = (value << 8) | mac[i];
    // Filled from the right with the number's low 16 decimal digits; a short number keeps leading
    // zeros, so 1234 ends as 0000000000001234.
    std::string expected(kCodeDigits - kDrawnDigits, '0');
    for (std::size_t i = expected.size(); i-- > 0; value /= 10)
        expected[i] = static_cast<char>('0' + value % 10);
    const std::string_view given = inCode.substr(kDrawnDigits);
    // Both sides are 16 bytes here, and the comparison takes the same time wherever they differ.
    return CRYPTO_memcmp(expected.data(), given.data(), expected.size()) == 0;
}
}  // namespace standin
