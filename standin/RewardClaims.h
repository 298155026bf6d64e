#pragma once
// The server's check of a watched video's pearl claim: the code is 24 digits, 8 drawn by the client and
// 16 of the keyed digest of the offer, the pond session the claim arrives in and the drawn digits.

#include <filesystem>
#include <string>
#include <string_view>

namespace standin
{
// The key of the claim file the client is built with; empty when it is missing or holds no key text.
std::string ReadClaimKey(const std::filesystem::path& inFile);

// True when inCode is the client's code for the offer in the session "<client start>^<start>". An
// empty key fits nothing.
bool ClaimCodeFits(std::string_view inKey, std::string_view inIncentiveId, std::string_view inSessionId,
                   std::string_view inCode);
}  // namespace standin
