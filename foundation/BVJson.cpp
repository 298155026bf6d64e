/*
 * Converts between JSON nodes and plain containers in both directions. Array readers pass their
 * input through ArrayOrEmpty and their elements through AsInt or AsString, so a wrong shape or
 * type gives an empty result, 0 or text instead of an exception. Readers that take a container add
 * to what it already holds. AsIntIntDictionary is stricter and throws when a key is already there.
 */
#include "foundation/BVJson.h"

#include "engine/Log.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace lib::utils
{

namespace
{

// A decimal int with an optional sign and surrounding blanks, within int range.
bool ParseInt(const std::string& inText, int& outValue)
{
    const char* begin = inText.c_str();
    char* end = nullptr;
    // strtoll sets errno only on failure, so an old ERANGE left there would make a good number
    // look out of range.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    // strtoll has skipped the leading blanks itself; only trailing ones are left. "12 " passes,
    // "12a" fails.
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    outValue = static_cast<int>(value);
    return true;
}

// Casting a double outside int range is undefined behaviour, so the bounds are tested before the
// cast. NaN needs its own test because it fails both comparisons.
int ClampToInt(double inValue)
{
    if (std::isnan(inValue))
        return 0;
    if (inValue <= INT_MIN)
        return INT_MIN;
    if (inValue >= INT_MAX)
        return INT_MAX;
    return static_cast<int>(inValue);
}

const BVJson::Json& ArrayOrEmpty(const BVJson::Json& inArray)
{
    // A static, because the callers loop over the returned reference.
    static const BVJson::Json kEmpty = BVJson::Json::array();
    return inArray.is_array() ? inArray : kEmpty;
}

}  // namespace

int BVJson::AsInt(const Json& inNode)
{
    if (inNode.is_number_integer())
    {
        // Unsigned values are taken first, since one above the signed 64-bit range would turn
        // negative if read as signed. 3000000000 comes out as 2147483647.
        if (inNode.is_number_unsigned())
            return ClampToInt(static_cast<double>(inNode.get<std::uint64_t>()));
        const auto v = inNode.get<std::int64_t>();
        return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
    }
    if (inNode.is_number_float())
        return ClampToInt(inNode.get<double>());
    if (inNode.is_boolean())
        return inNode.get<bool>() ? 1 : 0;
    if (inNode.is_string())
    {
        int value = 0;
        return ParseInt(inNode.get_ref<const std::string&>(), value) ? value : 0;
    }
    return 0;
}

std::string BVJson::AsString(const Json& inNode)
{
    if (inNode.is_string())
        return inNode.get<std::string>();
    if (inNode.is_null())
        return {};
    // Other types come back as compact JSON: 5 gives "5", true gives "true".
    return inNode.dump();
}

bool BVJson::ContainsKeyExpected(const Json& inObject, const std::string& inKey)
{
    if (inObject.is_object() && inObject.contains(inKey))
        return true;
    engine::Log::Error("Did not find expected key " + inKey + " in " + inObject.dump());
    return false;
}

std::vector<int> BVJson::AsIntArray(const Json& inArray)
{
    std::vector<int> out;
    AsIntList(inArray, out);
    return out;
}

void BVJson::AsIntList(const Json& inArray, std::vector<int>& inList)
{
    for (const auto& element : ArrayOrEmpty(inArray))
        inList.push_back(AsInt(element));
}

void BVJson::AsIntHashSet(const Json& inArray, std::unordered_set<int>& inSet)
{
    for (const auto& element : ArrayOrEmpty(inArray))
        inSet.insert(AsInt(element));
}

std::vector<std::string> BVJson::AsStringArray(const Json& inArray)
{
    return AsStringList(inArray);
}

std::vector<std::string> BVJson::AsStringList(const Json& inArray)
{
    std::vector<std::string> out;
    for (const auto& element : ArrayOrEmpty(inArray))
        out.push_back(AsString(element));
    return out;
}

std::unordered_set<std::string> BVJson::AsStringHashSet(const Json& inArray)
{
    std::unordered_set<std::string> out;
    AsStringHashSet(inArray, out);
    return out;
}

void BVJson::AsStringHashSet(const Json& inArray, std::unordered_set<std::string>& inSet)
{
    for (const auto& element : ArrayOrEmpty(inArray))
        inSet.insert(AsString(element));
}

void BVJson::AsIntIntDictionary(const Json& inObject, std::map<int, int>& inDictionary)
{
    if (!inObject.is_object())
        return;
    for (const auto& [key, value] : inObject.items())
    {
        int intKey = 0;
        if (!ParseInt(key, intKey))
        {
            engine::Log::Error("Failed to parse int Key: " + key);
            continue;
        }
        // Keys are compared as numbers, so "7" and "07" clash and the second one throws. Entries
        // added before it stay in the dictionary.
        if (!inDictionary.emplace(intKey, AsInt(value)).second)
            throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
    }
}

BVJson::Json BVJson::ToJsonArray(const std::vector<int>& inList)
{
    Json out = Json::array();
    for (const int v : inList)
        out.push_back(v);
    return out;
}

// The elements come in the hash set's own order, which is unspecified, so results must not be
// compared as text.
BVJson::Json BVJson::ToJsonArray(const std::unordered_set<int>& inSet)
{
    Json out = Json::array();
    for (const int v : inSet)
        out.push_back(v);
    return out;
}

BVJson::Json BVJson::ToJsonArray(const std::vector<std::string>& inList)
{
    Json out = Json::array();
    for (const auto& v : inList)
        out.push_back(v);
    return out;
}

BVJson::Json BVJson::ToJsonArray(const std::unordered_set<std::string>& inSet)
{
    Json out = Json::array();
    for (const auto& v : inSet)
        out.push_back(v);
    return out;
}

BVJson::Json BVJson::ToJsonObject(const std::map<int, int>& inDictionary)
{
    Json out = Json::object();
    // The map yields its keys in ascending numeric order and ordered_json keeps insertion order,
    // so equal maps give equal text.
    for (const auto& [key, value] : inDictionary)
        out[std::to_string(key)] = value;
    return out;
}

}  // namespace lib::utils
