/*
 * Converts between the game's text formats and typed values: replies of "key=value" pairs,
 * URL-encoded forms, koi and inbox texts, and JSON tick sessions. The formats nest by separator:
 * '_' splits an inbox item, '~' splits the koi inside it, and '^' splits an attribute inside the
 * koi, so a field must not hold a separator of its own level or an outer one. Split and the two
 * number parsers lie under the structured readers. The number parsers report bad input as an empty
 * optional, while the structured readers throw WireError and so hand back no half-read object. The
 * functions keep no state between calls.
 */
#include "standin/WireText.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <openssl/sha.h>

namespace standin
{

// Scans in order, so the first of several pairs with the same key wins. A key that is present with
// an empty value gives an empty string, which differs from the nullopt of a missing key.
std::optional<std::string> Find(const Pairs& inPairs, std::string_view inKey)
{
    for (const auto& [key, value] : inPairs)
    {
        if (key == inKey)
            return value;
    }
    return std::nullopt;
}

// Decodes each character to its code point as well as checking its shape, because the bit patterns
// alone would let overlong forms and surrogates through. Empty text is valid.
bool IsValidUtf8(std::string_view inText)
{
    std::size_t i = 0;
    while (i < inText.size())
    {
        const auto c = static_cast<unsigned char>(inText[i]);
        std::size_t more = 0;
        std::uint32_t code = 0;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        // The lead byte's high bits tell how many continuation bytes follow, and its low bits
        // start the code point. For E2 82 AC, more is 2 and code goes from 0x2 to 0x82 to 0x20AC.
        if ((c & 0xE0) == 0xC0)
        {
            more = 1;
            code = c & 0x1F;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            more = 2;
            code = c & 0x0F;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            more = 3;
            code = c & 0x07;
        }
        else
        {
            return false;
        }
        // The last continuation byte sits at i + more, so a sequence cut off by the end of the
        // text is refused before the loop reads past it.
        if (i + more >= inText.size())
            return false;
        for (std::size_t k = 1; k <= more; ++k)
        {
            const auto next = static_cast<unsigned char>(inText[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and numbers past the last code point are not UTF-8.
        static const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        // The table is indexed by the number of continuation bytes and gives the smallest code
        // that needs that many. C0 80 decodes to 0, which is below 0x80, so it is refused. Entry 0
        // is a filler, since ASCII bytes have already been skipped.
        if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

bool IsPlainText(std::string_view inText)
{
    if (!IsValidUtf8(inText))
        return false;
    // The unsigned char matters: with a signed char, the bytes of multi-byte characters would be
    // negative and fall under the 0x20 test. Tabs and line breaks count as control characters here
    // and are refused.
    for (const unsigned char c : inText)
    {
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

// Checks the alphabet alone: neither the length nor the place of '=' is looked at, and empty text
// passes.
bool IsUrlSafeBase64(std::string_view inText)
{
    for (const char c : inText)
    {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '=';
        if (!ok)
            return false;
    }
    return true;
}

bool IsIdText(std::string_view inText)
{
    for (const char c : inText)
    {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == ':' || c == '-';
        if (!ok)
            return false;
    }
    // Empty text passes the loop untouched, so it is refused here; an id needs at least one
    // character.
    return !inText.empty();
}

// Writes values as they are, with no escaping, so anything that would shift the pair boundaries
// has to be refused. A value may still hold '=', because ParseReply cuts each pair at its first
// '='; a key may not.
std::string FormatReply(std::string_view inResult, const Pairs& inPairs)
{
    if (inResult.find('&') != std::string_view::npos)
        throw WireError("reply result holds '&'");
    std::string out = "result=";
    out += inResult;
    for (const auto& [key, value] : inPairs)
    {
        if (key.empty() || key.find_first_of("=&") != std::string::npos)
            throw WireError("reply key cannot be sent: " + key);
        if (value.find('&') != std::string::npos)
            throw WireError("reply value of " + key + " holds '&'");
        out += '&';
        out += key;
        out += '=';
        out += value;
    }
    return out;
}

Pairs ParseReply(std::string_view inText)
{
    // Text ahead of the first "result=" is skipped, so "xxresult=ok&t=5" yields the pairs
    // result/ok and t/5, with the result as the first pair.
    const auto at = inText.find("result=");
    if (at == std::string_view::npos)
        throw WireError("reply without result=");
    Pairs out;
    for (const auto& pair : Split(inText.substr(at), '&'))
    {
        // A trailing or doubled '&' produces an empty piece, which has no '=' and makes the whole
        // reply fail. ParseForm is more lenient and skips such pieces.
        const auto eq = pair.find('=');
        if (eq == std::string::npos)
            throw WireError("reply pair without '=': " + pair);
        out.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
    }
    return out;
}

// Accepts both letter cases; -1 marks a character that is no hex digit, which UrlDecode tests
// before it combines two digits.
static int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes form text in one pass, so a '%' that comes out of "%25" is not decoded again. The result
// can hold any byte, including zero and invalid UTF-8; callers that need text must check it
// afterwards.
std::string UrlDecode(std::string_view inText)
{
    std::string out;
    out.reserve(inText.size());
    for (std::size_t i = 0; i < inText.size(); ++i)
    {
        const char c = inText[i];
        if (c == '+')
        {
            out += ' ';
        }
        else if (c == '%' && i + 2 < inText.size() && HexValue(inText[i + 1]) >= 0 && HexValue(inText[i + 2]) >= 0)
        {
            // Two digits make one byte: "%41" gives 4 * 16 + 1 = 65, the letter 'A'. The extra
            // step of 2 moves past the digits, and the loop's own increment moves past the '%'.
            out += static_cast<char>(HexValue(inText[i + 1]) * 16 + HexValue(inText[i + 2]));
            i += 2;
        }
        else
        {
            out += c;  // a stray "%" stays as it came
        }
    }
    return out;
}

// Leaves the unreserved URL characters alone and writes each other byte as '%' and two uppercase
// digits. A blank becomes "%20" rather than '+', and UrlDecode reads both.
std::string UrlEncode(std::string_view inText)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : inText)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~')
        {
            out += static_cast<char>(c);
        }
        else
        {
            // Since c is unsigned, c >> 4 stays within 0 to 15 and is a valid index into the digit
            // table; a negative char would index in front of it.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

Pairs ParseForm(std::string_view inBody)
{
    Pairs out;
    if (inBody.empty())
        return out;
    // Splitting has to come before decoding: an encoded "%26" or "%3D" inside a value would
    // otherwise turn into a separator.
    for (const auto& field : Split(inBody, '&'))
    {
        if (field.empty())
            continue;
        const auto eq = field.find('=');
        if (eq == std::string::npos)
        {
            // A field without '=' is kept as a key with an empty value, so Find still sees it.
            // Repeated keys are kept too, in the order they arrived.
            out.emplace_back(UrlDecode(field), "");
        }
        else
        {
            out.emplace_back(UrlDecode(std::string_view(field).substr(0, eq)),
                             UrlDecode(std::string_view(field).substr(eq + 1)));
        }
    }
    return out;
}

// Gives the SHA-1 of the bytes as uppercase hex pairs joined by '-'. The 20 digest bytes make 59
// characters: 40 digits and 19 dashes. Code that compares such texts directly must keep the same
// case and dashes.
std::string DigestText(std::string_view inBytes)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(inBytes.data()), inBytes.size(), digest);
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < SHA_DIGEST_LENGTH; ++i)
    {
        if (i > 0)
            out += '-';
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// Takes the whole text or nothing: blanks, a leading '+', trailing characters and numbers beyond
// 64 bits all give nullopt. "12" gives 12, while "12a" fails because from_chars stops before the
// end of the text.
std::optional<std::int64_t> ParseInt(std::string_view inText)
{
    if (inText.empty())
        return std::nullopt;
    std::int64_t value = 0;
    const char* first = inText.data();
    const char* last = first + inText.size();
    if (*first == '+')
        return std::nullopt;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last)
        return std::nullopt;
    return value;
}

// Has the same whole-text rule as ParseInt, but limited to 0 through 4294967295. A larger number
// gives nullopt and does not wrap.
std::optional<std::uint32_t> ParseUint32(std::string_view inText)
{
    if (inText.empty() || inText.front() == '-' || inText.front() == '+')
        return std::nullopt;
    std::uint32_t value = 0;
    const char* first = inText.data();
    const char* last = first + inText.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last)
        return std::nullopt;
    return value;
}

// Returns at least one part and keeps empty ones: "a&&b" gives "a", "" and "b", and empty text
// gives a single empty part. The exact part counts that the readers below demand rely on this.
std::vector<std::string> Split(std::string_view inText, char inSeparator)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    while (true)
    {
        const auto at = inText.find(inSeparator, from);
        if (at == std::string_view::npos)
        {
            out.emplace_back(inText.substr(from));
            return out;
        }
        out.emplace_back(inText.substr(from, at - from));
        from = at + 1;
    }
}

std::string Join(const std::vector<std::string>& inParts, std::string_view inSeparator)
{
    std::string out;
    for (std::size_t i = 0; i < inParts.size(); ++i)
    {
        if (i > 0)
            out += inSeparator;
        out += inParts[i];
    }
    return out;
}

static int ToInt(std::string_view inText, const char* inWhat)
{
    const auto v = ParseInt(inText);
    // Checks the range while the value is still 64 bits wide, so the cast below cannot change it.
    // 2147483648 is refused, not turned into a negative number.
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        throw WireError(std::string("not a whole number for ") + inWhat + ": " + std::string(inText));
    return static_cast<int>(*v);
}

static std::uint32_t ToUint(std::string_view inText, const char* inWhat)
{
    const auto v = ParseUint32(inText);
    if (!v)
        throw WireError(std::string("not an unsigned number for ") + inWhat + ": " + std::string(inText));
    return *v;
}

std::string AttributeText::ToText() const
{
    return std::to_string(base) + "^" + std::to_string(cap) + "^" + std::to_string(value);
}

AttributeText AttributeText::FromText(std::string_view inText)
{
    const auto parts = Split(inText, '^');
    if (parts.size() != 3)
        throw WireError("attribute text needs three parts: " + std::string(inText));
    // The order on the wire is base, cap, value, matching ToText: "2^10^5" means base 2, cap 10
    // and value 5.
    return {ToInt(parts[0], "attribute base"), ToInt(parts[1], "attribute cap"), ToInt(parts[2], "attribute value")};
}

// Builds the 12 fields shared by both koi texts. Koi::FromText reads them back by position, so
// adding, removing or moving one here means changing the indexes and the count check there.
static std::vector<std::string> KoiFields(const Koi& inKoi)
{
    return {std::to_string(inKoi.pattern),
            std::to_string(inKoi.base),
            std::to_string(inKoi.spot),
            inKoi.speed.ToText(),
            inKoi.agility.ToText(),
            std::to_string(inKoi.agilitySeconds) + "^0^" + std::to_string(inKoi.speedSeconds),
            inKoi.intelligence.ToText(),
            std::to_string(inKoi.xp),
            "100",
            std::to_string(inKoi.giftCount),
            std::to_string(inKoi.lastUpdate),
            inKoi.gems.empty() ? std::string("1-0^0-0^0-0^0-0") : inKoi.gems};
}

// Puts the fid in front and the ascended flag behind the shared fields, which makes 14. The short
// form lacks both, so a koi sent that way loses them, and neither form carries altName.
std::string Koi::FullText() const
{
    auto fields = KoiFields(*this);
    fields.insert(fields.begin(), std::to_string(fid));
    fields.push_back(ascended ? "1" : "0");
    return Join(fields, "~");
}

std::string Koi::ShortText() const
{
    return Join(KoiFields(*this), "~");
}

Koi Koi::FromText(std::string_view inText)
{
    const auto parts = Split(inText, '~');
    if (parts.size() != 14 && parts.size() != 12)
        throw WireError("koi text needs 12 or 14 fields: " + std::string(inText));
    // The field count tells the two forms apart. The offset skips the leading fid of the full
    // form, so the pattern is read from parts[1] there and from parts[0] in the short form.
    const std::size_t o = parts.size() == 14 ? 1 : 0;
    Koi koi;
    if (o == 1)
        koi.fid = ToInt(parts[0], "fid");
    koi.pattern = ToInt(parts[o + 0], "pattern");
    koi.base = ToInt(parts[o + 1], "base colour");
    koi.spot = ToInt(parts[o + 2], "spot colour");
    koi.speed = AttributeText::FromText(parts[o + 3]);
    koi.agility = AttributeText::FromText(parts[o + 4]);
    const auto boosts = Split(parts[o + 5], '^');
    if (boosts.size() != 3)
        throw WireError("koi boosts need three parts: " + parts[o + 5]);
    koi.agilitySeconds = ToUint(boosts[0], "agility seconds");
    koi.speedSeconds = ToUint(boosts[2], "speed seconds");
    koi.intelligence = AttributeText::FromText(parts[o + 6]);
    koi.xp = ToInt(parts[o + 7], "xp");
    // Jumps from offset 7 to 9: the field between, which KoiFields writes as "100", is not read,
    // so its content has no effect.
    koi.giftCount = ToUint(parts[o + 9], "gift count");
    koi.lastUpdate = ToUint(parts[o + 10], "last update");
    koi.gems = parts[o + 11];
    // The allowed characters leave out '~' and '_', so a gem text that was accepted here can be
    // written back into a koi or inbox text without adding a separator.
    if (koi.gems.empty() || koi.gems.find_first_not_of("0123456789-^") != std::string::npos)
        throw WireError("koi gem progress is not a progress text: " + koi.gems);
    // Stays at the default for the short form. Any text other than "0" counts as ascended.
    if (o == 1)
        koi.ascended = parts[13] != "0";
    return koi;
}

std::string Koi::ToJsonText() const
{
    // An ordered_json keeps the keys in the order they are assigned, where the plain json type
    // would sort them. The order of these lines is therefore the order in the output.
    nlohmann::ordered_json j;
    j["fid"] = fid;
    j["colour"] = base;
    j["spot"] = spot;
    j["skin"] = pattern;
    j["maxVelocity"] = speed.ToText();
    j["agilityBonus"] = agility.ToText();
    j["boosts"] = std::to_string(agilitySeconds) + "^0^" + std::to_string(speedSeconds);
    j["intelligence"] = intelligence.ToText();
    j["xp"] = xp;
    j["alt_name"] = altName;
    j["ascended"] = ascended ? 1 : 0;
    j["giftCount"] = giftCount;
    j["lastUpdate"] = lastUpdate;
    j["gems"] = gems.empty() ? std::string("1-0^0-0^0-0^0-0") : gems;
    return j.dump();
}

// Uses the short koi text, so the fid and the ascended flag do not travel with a gift. Neither
// sender id may hold '_', because FromText would then count more than four parts.
std::string InboxItem::ToText() const
{
    return senderUid + "_" + senderFbid + "_" + koi.ShortText() + "_" + std::to_string(sentTime);
}

InboxItem InboxItem::FromText(std::string_view inText)
{
    const auto parts = Split(inText, '_');
    if (parts.size() != 4)
        throw WireError("inbox item needs four parts: " + std::string(inText));
    InboxItem item;
    item.senderUid = parts[0];
    item.senderFbid = parts[1];
    // Koi::FromText tells the forms apart by itself, so a full 14-field koi is accepted here as
    // well, although ToText writes the short one.
    item.koi = Koi::FromText(parts[2]);
    const auto sent = ParseInt(parts[3]);
    if (!sent)
        throw WireError("inbox item sent time: " + parts[3]);
    item.sentTime = *sent;
    return item;
}

// The two fish texts go in as JSON strings, not as nested objects, and dump escapes them where
// needed. Keys come out in the order assigned.
std::string EggJsonText(std::int32_t inEgid, const std::string& inTriggerFullText, const std::string& inPartnerFullText,
                        std::int64_t inCreated)
{
    nlohmann::ordered_json j;
    j["egid"] = inEgid;
    j["triggerFishData"] = inTriggerFullText;
    j["partnerData"] = inPartnerFullText;
    j["created"] = inCreated;
    return j.dump();
}

// Joins both start times, so sessions that share one of them still get different ids: 100 and 160
// give "100^160".
std::string TickSession::Id() const
{
    return std::to_string(clientStart) + "^" + std::to_string(start);
}

namespace
{

// The client writes its sessions as plain text without a blank; a blank outside a text is a fault.
void RefuseBlanks(std::string_view inJson)
{
    // Tracks whether the position is inside a quoted text, where blanks are allowed. A backslash
    // skips the character after it, so an escaped quote does not end the text. This runs on the
    // raw input because the JSON parser would drop blanks between tokens unnoticed.
    bool inText = false;
    for (std::size_t i = 0; i < inJson.size(); ++i)
    {
        const char c = inJson[i];
        if (inText)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        }
        else if (c == '"')
        {
            inText = true;
        }
        else if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        {
            throw WireError("tick sessions hold a blank at " + std::to_string(i));
        }
    }
}

// The keys of an object, exactly these and in this order.
void RequireKeys(const nlohmann::ordered_json& inObject, std::initializer_list<const char*> inKeys, const char* inWhat)
{
    // Comparing the sizes first keeps the iterator below from running past the end. The order
    // check works because ordered_json keeps the keys as they were read.
    if (!inObject.is_object() || inObject.size() != inKeys.size())
        throw WireError(std::string(inWhat) + " does not have its fields");
    auto it = inObject.begin();
    for (const char* key : inKeys)
    {
        if (it.key() != key)
            throw WireError(std::string(inWhat) + " has " + it.key() + " where " + key + " belongs");
        ++it;
    }
}

// A whole JSON number within [inLow, inHigh]; a fraction, an exponent form or a number out of range is
// refused rather than converted.
std::int64_t WholeNumber(const nlohmann::ordered_json& inNode, std::int64_t inLow, std::int64_t inHigh,
                         const char* inWhat)
{
    // The unsigned case must come first, since is_number_integer is true for unsigned numbers too.
    // The parser stores numbers without a minus sign as unsigned.
    if (inNode.is_number_unsigned())
    {
        const auto v = inNode.get<std::uint64_t>();
        // Compares with the upper bound as unsigned before casting, so a value above the signed
        // 64-bit range is rejected, not wrapped to a negative one. This needs inHigh to be zero or
        // more.
        if (v <= static_cast<std::uint64_t>(inHigh) && static_cast<std::int64_t>(v) >= inLow)
            return static_cast<std::int64_t>(v);
    }
    else if (inNode.is_number_integer())
    {
        const auto v = inNode.get<std::int64_t>();
        if (v >= inLow && v <= inHigh)
            return v;
    }
    throw WireError(std::string("tick session ") + inWhat + " is not a whole number in range: " + inNode.dump());
}

// Held as 64-bit values so that the unsigned 32-bit maximum fits the same signed bounds that
// WholeNumber takes.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kUint32Max = std::numeric_limits<std::uint32_t>::max();

}  // namespace

// Checks in stages, from encoding and blanks through JSON syntax to the shape of each session. One
// bad session throws and discards those read before it, so a caller gets the complete list or none
// of it; an empty array gives an empty list.
std::vector<TickSession> ParseTickSessions(std::string_view inJson)
{
    if (!IsValidUtf8(inJson))
        throw WireError("tick sessions are not UTF-8");
    RefuseBlanks(inJson);
    nlohmann::ordered_json doc;
    try
    {
        doc = nlohmann::ordered_json::parse(inJson);
    }
    catch (const nlohmann::json::exception& e)
    {
        throw WireError(std::string("tick sessions are not JSON: ") + e.what());
    }
    if (!doc.is_array())
        throw WireError("tick sessions are not a JSON array");
    std::vector<TickSession> out;
    try
    {
        for (const auto& wrapper : doc)
        {
            if (!wrapper.is_object() || wrapper.size() != 1 || !wrapper.contains("class PondSessionClass"))
                throw WireError("tick session is not a session object");
            const auto& s = wrapper.at("class PondSessionClass");
            // The keys must come in exactly this order; a reordered, missing or extra field makes
            // the whole text fail.
            RequireKeys(
                s, {"clientStart", "start", "end", "food", "actions", "fish", "countTowardsPortal", "aBoost", "sBoost"},
                "tick session");
            TickSession session;
            session.clientStart = WholeNumber(s.at("clientStart"), kInt32Min, kInt32Max, "clientStart");
            session.start = WholeNumber(s.at("start"), kInt32Min, kInt32Max, "start");
            session.end = WholeNumber(s.at("end"), kInt32Min, kInt32Max, "end");
            if (!s.at("food").is_array() || !s.at("actions").is_array())
                throw WireError("tick session food and actions are lists");
            for (const auto& f : s.at("food"))
            {
                RequireKeys(f, {"Count", "Type"}, "tick session food");
                // The wire has Count before Type, but the stored entry takes the type first. A
                // count may not be negative, while a type may be.
                session.food.push_back({static_cast<int>(WholeNumber(f.at("Type"), kInt32Min, kInt32Max, "food Type")),
                                        static_cast<int>(WholeNumber(f.at("Count"), 0, kInt32Max, "food Count"))});
            }
            for (const auto& a : s.at("actions"))
            {
                session.actions.push_back(a.get<std::string>());
                // Has to be checked after parsing: an escape such as \n is harmless-looking ASCII
                // in the raw JSON and turns into a control character only once decoded.
                if (!IsPlainText(session.actions.back()))
                    throw WireError("tick session action holds a control character");
            }
            session.fish = s.at("fish").get<std::string>();
            session.countTowardsPortal = s.at("countTowardsPortal").get<bool>();
            session.aBoost = static_cast<std::uint32_t>(WholeNumber(s.at("aBoost"), 0, kUint32Max, "aBoost"));
            session.sBoost = static_cast<std::uint32_t>(WholeNumber(s.at("sBoost"), 0, kUint32Max, "sBoost"));
            // Keeps the inner object as compact JSON, without the wrapper around it and with its
            // keys in the order received.
            session.record = s.dump();
            out.push_back(std::move(session));
        }
    }
    catch (const nlohmann::json::exception& e)
    {
        throw WireError(std::string("tick session malformed: ") + e.what());
    }
    return out;
}

// Compares part by part as numbers, so "1.10" is newer than "1.9", which a text comparison would
// reverse. Returns -1, 0 or 1.
int CompareVersions(std::string_view inA, std::string_view inB)
{
    const auto a = Split(inA, '.');
    const auto b = Split(inB, '.');
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    {
        // A missing part counts as 0, which makes "1.2" equal to "1.2.0". A part that is not a
        // number also counts as 0, so this does not throw on odd version texts.
        const std::int64_t x = i < a.size() ? ParseInt(a[i]).value_or(0) : 0;
        const std::int64_t y = i < b.size() ? ParseInt(b[i]).value_or(0) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace standin
