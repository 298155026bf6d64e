#pragma once
// The code that a watched video's pearl claim carries to the server: 24 digits, 8 drawn at random and 16
// of a keyed digest of the offer, the pond session and the drawn digits. The server credits the pearls
// only for a code that fits the session it arrives in and that it has not seen before. The key is the
// same in every copy of the game, so it stops casual forgery, not a determined one.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace AdsRewardClaim
{
constexpr std::size_t CODE_DIGITS = 24;
constexpr std::size_t DRAWN_DIGITS = 8;
// The package file that holds the key, and its one field.
constexpr const char* KEY_FILE = "RewardClaim.json";
constexpr const char* KEY_FIELD = "rewardClaimKey";

// The key of a claim file; empty when the file is missing or holds no key text.
std::string ReadKey(const std::filesystem::path& inFile);
// The package's key, read once a run.
const std::string& Key();
void ForgetKey();

// The code for the offer inIncentiveId in the session inSessionId ("<client start>^<start>"), with
// inDraw's last eight decimal digits as its drawn part.
std::string Code(std::string_view inKey, std::string_view inIncentiveId, std::string_view inSessionId,
                 std::uint32_t inDraw);
// The same with a fresh random draw.
std::string Code(std::string_view inKey, std::string_view inIncentiveId, std::string_view inSessionId);
}  // namespace AdsRewardClaim
