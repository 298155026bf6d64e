/*
 * Stores form fields and reply pairs as an ordered list of keys, each with its list of texts. The
 * constructor splits a reply and feeds AddField, which gathers repeated keys into one entry. The
 * typed getters go through getSingleValue and the strict parsers, so a number is converted only
 * when it is asked for. For sending, wwwForm flattens the list again in its stored order. Lookups
 * scan the list from the front.
 */
#include "state/server/URLVariables.h"

#include <cctype>
#include <charconv>

namespace
{
std::string multipleValuesError(const std::string& key)
{
    return "URLVariables: Multiple values found in supposedly unique key (" + key + ")";
}

template <typename T>
std::optional<T> parseWhole(const std::string& text)
{
    // Only a text that is a number from end to end passes. Empty text, "12a", " 12" and values out
    // of range such as "4294967296" for 32 unsigned bits give nullopt, and so does "-1" for an
    // unsigned type.
    if (text.empty())
        return std::nullopt;
    T value{};
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes no leading "+"; the decimal texts of the server have none either.
    auto [ptr, ec] = std::from_chars(first, last, value, 10);
    if (ec != std::errc() || ptr != last)
        return std::nullopt;
    return value;
}

bool equalsNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    // The casts matter: std::tolower is undefined for negative values, which a plain char above
    // 127 can be.
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both texts must end together, so "tru" does not match "true".
    return i == a.size() && b[i] == '\0';
}
}  // namespace

URLVariables::URLVariables(const std::optional<std::string>& source)
{
    // No source gives an empty object, but an empty text counts as one pair without "=" and
    // throws, as does the end of "a=1&".
    if (!source)
        return;
    const std::string& text = *source;
    size_t start = 0;
    while (true)
    {
        size_t amp = text.find('&', start);
        std::string pair = text.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        // Only the first "=" separates, so "a=b=c" yields key "a" with value "b=c".
        size_t eq = pair.find('=');
        if (eq == std::string::npos)
            throw URLVariablesException("URLVariables: no \"=\" in the pair \"" + pair + "\"");
        AddField(pair.substr(0, eq), pair.substr(eq + 1));
        if (amp == std::string::npos)
            break;
        start = amp + 1;
    }
}

// The pointer leads into the vector and is valid only until an entry is added or erased.
URLVariables::Entry* URLVariables::find(const std::string& key)
{
    for (auto& e : data)
        if (e.first == key)
            return &e;
    return nullptr;
}

const URLVariables::Entry* URLVariables::find(const std::string& key) const
{
    for (const auto& e : data)
        if (e.first == key)
            return &e;
    return nullptr;
}

void URLVariables::AddField(const std::string& key, const std::string& value)
{
    Entry* e = find(key);
    if (!e)
    {
        // A new key may reallocate the vector, so the entry is taken from the back afterwards. A
        // key that exists gets one more value: "a=1&a=2" makes one entry with two values.
        data.emplace_back(key, Values{});
        e = &data.back();
    }
    e->second.push_back(value);
}

void URLVariables::setSingleValue(const std::string& key, const std::optional<std::string>& value)
{
    // Setting nullopt removes the key with all its values; a missing key is left alone.
    if (!value)
    {
        for (auto it = data.begin(); it != data.end(); ++it)
            if (it->first == key)
            {
                data.erase(it);
                // The erase invalidates the iterator, so the loop must not go on.
                return;
            }
        return;
    }
    Entry* e = find(key);
    if (!e)
        data.emplace_back(key, Values{*value});
    else if (e->second.empty())
        e->second.push_back(*value);
    else
        e->second.front() = *value;
}

std::optional<std::string> URLVariables::getSingleValue(const std::string& key,
                                                        bool inThrowExceptionIfMultipleValuesFound) const
{
    const Entry* e = find(key);
    if (!e || e->second.empty())
        return std::nullopt;
    // The flag decides what a repeated key means: an exception, or silently the first value.
    if (e->second.size() > 1 && inThrowExceptionIfMultipleValuesFound)
        throw URLVariablesException(multipleValuesError(key));
    return e->second.front();
}

bool URLVariables::tryGetSingleValue(const std::string& key, std::optional<std::string>& inResult) const
{
    // Cleared first, so no old value remains after a failure or an exception.
    inResult.reset();
    const Entry* e = find(key);
    if (!e || e->second.empty())
        return false;
    if (e->second.size() > 1)
        throw URLVariablesException(multipleValuesError(key));
    inResult = e->second.front();
    return true;
}

// On false, for a missing key or a text that is no whole int32, inResult keeps its old value, so
// the caller can preset a default. A repeated key throws.
bool URLVariables::tryGetSingleIntValue(const std::string& key, int32_t& inResult) const
{
    auto text = getSingleValue(key, true);
    if (!text)
        return false;
    auto v = ParseInt32(*text);
    if (!v)
        return false;
    inResult = *v;
    return true;
}

bool URLVariables::tryGetSingleBoolValue(const std::string& key, bool& inResult) const
{
    auto text = getSingleValue(key, true);
    if (!text)
        return false;
    // Any letter case of the two words is accepted, so "TRUE" works; "1" and "0" are refused and
    // leave inResult as it was.
    if (equalsNoCase(*text, "true"))
        inResult = true;
    else if (equalsNoCase(*text, "false"))
        inResult = false;
    else
        return false;
    return true;
}

std::optional<uint32_t> URLVariables::getSingleUintValue(const std::string& key,
                                                         bool inThrowExceptionIfMultipleValuesFound) const
{
    auto text = getSingleValue(key, inThrowExceptionIfMultipleValuesFound);
    // A missing key and a text that does not parse both give nullopt, so the caller cannot tell
    // them apart.
    return text ? ParseUint32(*text) : std::nullopt;
}

std::optional<int32_t> URLVariables::getSingleIntValue(const std::string& key,
                                                       bool inThrowExceptionIfMultipleValuesFound) const
{
    auto text = getSingleValue(key, inThrowExceptionIfMultipleValuesFound);
    return text ? ParseInt32(*text) : std::nullopt;
}

// The flag has no name here and no effect; nullopt removes the key.
void URLVariables::setSingleUintValue(const std::string& key, std::optional<uint32_t> value, bool)
{
    setSingleValue(key, value ? std::optional<std::string>(std::to_string(*value)) : std::nullopt);
}

// Null means the key is missing. The list is not copied, so the pointer must not be kept across
// changes to the object.
const URLVariables::Values* URLVariables::getValues(const std::string& key, bool) const
{
    const Entry* e = find(key);
    return e ? &e->second : nullptr;
}

void URLVariables::setValues(const std::string& key, const Values& values)
{
    Entry* e = find(key);
    if (e)
        e->second = values;
    else
        data.emplace_back(key, values);
}

std::optional<uint32_t> URLVariables::seq() const
{
    return getSingleUintValue("seq", true);
}
void URLVariables::seq(std::optional<uint32_t> value)
{
    setSingleUintValue("seq", value, true);
}
std::optional<uint32_t> URLVariables::checkSeq() const
{
    return getSingleUintValue("checkSeq", true);
}
// The message queue writes its numbers through this setter; a second call replaces the number
// instead of adding another value.
void URLVariables::checkSeq(std::optional<uint32_t> value)
{
    setSingleUintValue("checkSeq", value, true);
}

platform::Form URLVariables::wwwForm() const
{
    platform::Form form;
    for (const auto& [key, values] : data)
    {
        // PHP collects fields named with "[]" into an array: key "a" with values 1 and 2 is sent
        // as two "a[]" fields. An entry without values adds nothing.
        if (values.size() == 1)
            form.push_back({key, values.front()});
        else
            for (const auto& v : values)
                form.push_back({key + "[]", v});
    }
    return form;
}

std::string URLVariables::ToString() const
{
    std::string out;
    for (const auto& [key, values] : data)
    {
        if (values.size() == 1)
            out += key + " => " + values.front() + "\r\n";
        else
            for (const auto& v : values)
                out += key + "[] => " + v + "\r\n";
    }
    return out;
}

std::string URLVariables::UrlDecode(const std::string& text)
{
    // Returns -1 for a character that is no hex digit, which marks the escape as malformed.
    auto hexValue = [](char c) -> int
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        // A malformed or cut-off escape is kept as it stands: "%41+b" becomes "A b", while "50%"
        // stays "50%". The length test comes first and keeps the two digit reads inside the text.
        if (c == '+')
            out += ' ';
        else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0)
        {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        }
        else
            out += c;
    }
    return out;
}

std::optional<uint32_t> URLVariables::ParseUint32(const std::string& text)
{
    return parseWhole<uint32_t>(text);
}
std::optional<int32_t> URLVariables::ParseInt32(const std::string& text)
{
    return parseWhole<int32_t>(text);
}
