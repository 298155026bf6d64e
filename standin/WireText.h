#pragma once
// The stand-in's own reading and writing of every text that travels between the client and the
// game or content server. Written independently of the client's code on purpose, so that a fault
// on one side is not mirrored on the other.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin
{

// Thrown for wire texts the stand-in cannot read or write.
class WireError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Ordered key/value pairs; keys may repeat (a form may carry "offline[]" twice, a reply two "MATE").
using Pairs = std::vector<std::pair<std::string, std::string>>;

// First value of a key, or none.
std::optional<std::string> Find(const Pairs& inPairs, std::string_view inKey);

// Whole UTF-8 text: no stray, overlong or surrogate byte sequence.
bool IsValidUtf8(std::string_view inText);
// UTF-8 without control characters.
bool IsPlainText(std::string_view inText);
// Letters, digits, "-", "_" and "=" only: the client's URL-safe Base64 texts (koi names, support texts).
bool IsUrlSafeBase64(std::string_view inText);

// A player, koi or social id: letters, digits, ".", ":" and "-", nothing that any wire text uses as a
// separator.
bool IsIdText(std::string_view inText);

// Reply text: "result=" + result, then "&key=value" for each pair; nothing URL-encoded. A key holding
// "=" or "&", or a value holding "&", cannot be read back by the client and is refused.
std::string FormatReply(std::string_view inResult, const Pairs& inPairs);

// The client's way of reading a reply, for tests: from the first "result=" on, split at every "&",
// each part at its first "="; a part without "=" is an error. Nothing is URL-decoded.
Pairs ParseReply(std::string_view inText);

// An application/x-www-form-urlencoded body ("+" is a blank, %XX an escaped byte), fields in order.
Pairs ParseForm(std::string_view inBody);
std::string UrlDecode(std::string_view inText);
std::string UrlEncode(std::string_view inText);

// SHA-1 digest as upper-case hex pairs joined by "-".
std::string DigestText(std::string_view inBytes);

// Decimal parse of a whole text; none for anything else (blanks, signs where not allowed, overflow).
std::optional<std::int64_t> ParseInt(std::string_view inText);
std::optional<std::uint32_t> ParseUint32(std::string_view inText);

std::vector<std::string> Split(std::string_view inText, char inSeparator);
std::string Join(const std::vector<std::string>& inParts, std::string_view inSeparator);

// Attribute text "base^cap^value".
struct AttributeText
{
    int base = 0;
    int cap = 10;
    int value = 0;
    std::string ToText() const;
    static AttributeText FromText(std::string_view inText);
};

// One koi as the server keeps it and writes it.
struct Koi
{
    std::int32_t fid = 0;
    int pattern = 0;
    int base = 0;
    int spot = 0;
    AttributeText speed;
    AttributeText agility;
    AttributeText intelligence;
    std::uint32_t agilitySeconds = 0;
    std::uint32_t speedSeconds = 0;
    std::int32_t xp = 0;
    std::uint32_t giftCount = 0;
    std::uint32_t lastUpdate = 0;
    std::string gems = "1-0^0-0^0-0^0-0";
    bool ascended = false;
    std::string altName;  // in its wire form (URL-safe Base64), as the client sent it

    // 14 fields joined by "~": fid first, ascended last.
    std::string FullText() const;
    // 12 fields: the full text without fid and ascended.
    std::string ShortText() const;
    // Reads 14 or 12 fields; anything else is a WireError.
    static Koi FromText(std::string_view inText);
    // The object of a game start data "fishList" entry, as JSON text.
    std::string ToJsonText() const;
};

// Inbox item text: sender uid, sender social id, short koi text, sent time, joined by "_".
struct InboxItem
{
    std::string senderUid;
    std::string senderFbid;
    Koi koi;
    std::int64_t sentTime = 0;
    std::string ToText() const;
    static InboxItem FromText(std::string_view inText);
};

// An egg object of the game start data.
std::string EggJsonText(std::int32_t inEgid, const std::string& inTriggerFullText, const std::string& inPartnerFullText,
                        std::int64_t inCreated);

// The sessions of a communications tick, read from its JSON text.
struct SessionFood
{
    int type = 0;
    int count = 0;
};
struct TickSession
{
    std::int64_t clientStart = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::vector<SessionFood> food;
    std::vector<std::string> actions;
    std::string fish;  // full koi text at the session's start; empty for a koi-less session
    bool countTowardsPortal = false;
    std::uint32_t aBoost = 0;
    std::uint32_t sBoost = 0;
    std::string record;  // the session object as read, which tells a resend from another session of its id
    // "<clientStart>^<start>"
    std::string Id() const;
};
// Throws WireError for anything but the client's form: an array of {"class PondSessionClass": {...}}
// objects with their fields in order, no blank outside a text, and numbers that fit their types.
std::vector<TickSession> ParseTickSessions(std::string_view inJson);

// Compares dotted version texts numerically: negative, 0 or positive.
int CompareVersions(std::string_view inA, std::string_view inB);

}  // namespace standin
