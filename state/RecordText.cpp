/*
 * Turns wire strings and JSON nodes into numbers and texts, in two manners. The Parse functions
 * are strict: ParseInt64 checks the syntax, the narrower ones check its result, and failures throw
 * RecordParseError. The As functions are lenient and accept a null node, so the results of Child
 * and At can be handed to them untested. WholeAt lies between the two: a missing field reads as 0,
 * a bad one throws.
 */
#include "state/RecordText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace RecordText
{
std::vector<std::string> Split(const std::string& inText, char inSeparator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        size_t at = inText.find(inSeparator, start);
        if (at == std::string::npos)
        {
            // After a trailing separator start equals the size, where substr still gives an empty
            // part: "a,,b," splits into "a", "", "b" and "".
            parts.push_back(inText.substr(start));
            return parts;
        }
        parts.push_back(inText.substr(start, at - start));
        start = at + 1;
    }
}

int64_t ParseInt64(const std::string& inText)
{
    size_t i = 0;
    bool negative = false;
    if (i < inText.size() && (inText[i] == '-' || inText[i] == '+'))
    {
        negative = inText[i] == '-';
        ++i;
    }
    // An empty text or a lone sign stops here; the digit loop would not run and would let it read
    // as 0.
    if (i >= inText.size())
        throw RecordParseError("Input string was not in a correct format: '" + inText + "'");
    uint64_t value = 0;
    for (; i < inText.size(); ++i)
    {
        char c = inText[i];
        if (c < '0' || c > '9')
            throw RecordParseError("Input string was not in a correct format: '" + inText + "'");
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > (uint64_t{1} << 62))
            throw RecordParseError("Value was either too large or too small: '" + inText + "'");
    }
    // The loop leaves value at 2^62 or below, so both the cast and the negation fit int64_t.
    return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

int32_t ParseInt32(const std::string& inText)
{
    int64_t v = ParseInt64(inText);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw RecordParseError("Value was either too large or too small for an Int32: '" + inText + "'");
    return static_cast<int32_t>(v);
}

uint32_t ParseUInt32(const std::string& inText)
{
    int64_t v = ParseInt64(inText);
    if (v < 0 || v > std::numeric_limits<uint32_t>::max())
        throw RecordParseError("Value was either too large or too small for a UInt32: '" + inText + "'");
    return static_cast<uint32_t>(v);
}

bool TryParseInt32(const std::string& inText, int32_t& outValue)
{
    try
    {
        outValue = ParseInt32(inText);
        return true;
    }
    catch (const RecordParseError&)
    {
        // A failed read overwrites what the caller had stored, so a default must be set after the
        // call, not before.
        outValue = 0;
        return false;
    }
}

int32_t SaturatingToInt32(double inValue)
{
    // NaN fails both comparisons below, and casting it to an integer is undefined, so it needs its
    // own test.
    if (std::isnan(inValue))
        return 0;
    // The cast is undefined outside the int32_t range, so infinities and large values are pinned
    // first. The rest loses its fraction: -2.7 gives -2.
    if (inValue >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (inValue <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(inValue);
}

int32_t SaturatingToInt32(float inValue)
{
    return SaturatingToInt32(static_cast<double>(inValue));
}

int32_t ClampToInt32(int64_t inValue)
{
    if (inValue > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (inValue < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(inValue);
}

bool Has(const JSONNode* inNode, const std::string& inKey)
{
    return inNode && inNode->is_object() && inNode->contains(inKey);
}

const JSONNode* Child(const JSONNode* inNode, const std::string& inKey)
{
    if (!Has(inNode, inKey))
        return nullptr;
    // The const operator[] must not be given a missing key, hence the Has test. The pointer leads
    // into the caller's tree and is valid while that tree is neither changed nor destroyed.
    return &(*inNode)[inKey];
}

const JSONNode* At(const JSONNode* inNode, size_t inIndex)
{
    if (!inNode || !inNode->is_array() || inIndex >= inNode->size())
        return nullptr;
    return &(*inNode)[inIndex];
}

int32_t AsInt(const JSONNode* inNode)
{
    if (!inNode)
        return 0;
    if (inNode->is_number_integer())
        return ClampToInt32(inNode->get<int64_t>());
    if (inNode->is_number_unsigned())
        return ClampToInt32(static_cast<int64_t>(std::min<uint64_t>(inNode->get<uint64_t>(), INT64_MAX)));
    if (inNode->is_number_float())
        return SaturatingToInt32(inNode->get<double>());
    if (inNode->is_boolean())
        return inNode->get<bool>() ? 1 : 0;
    if (inNode->is_string())
    {
        int32_t v = 0;
        TryParseInt32(inNode->get<std::string>(), v);
        return v;
    }
    return 0;
}

float AsFloat(const JSONNode* inNode)
{
    if (!inNode)
        return 0.0f;
    if (inNode->is_number())
        return static_cast<float>(inNode->get<double>());
    if (inNode->is_string())
    {
        const std::string& s = inNode->get_ref<const std::string&>();
        try
        {
            size_t used = 0;
            float v = std::stof(s, &used);
            // stof stops at the first character it cannot use, so "1.5x" would otherwise read as
            // 1.5.
            return used == s.size() ? v : 0.0f;
        }
        catch (const std::exception&)
        {
            return 0.0f;
        }
    }
    return 0.0f;
}

std::string AsText(const JSONNode* inNode)
{
    if (!inNode || inNode->is_null())
        return "";
    if (inNode->is_string())
        return inNode->get<std::string>();
    return inNode->dump();
}

int32_t IntAt(const JSONNode* inNode, const std::string& inKey)
{
    return AsInt(Child(inNode, inKey));
}

int64_t WholeAt(const JSONNode* inNode, const std::string& inKey, int64_t inLow, int64_t inHigh)
{
    const JSONNode* node = Child(inNode, inKey);
    // This 0 is returned before the range check: with inLow 1 a caller still gets 0 for a missing
    // or null field.
    if (!node || node->is_null())
        return 0;
    std::optional<int64_t> value;
    // is_number_integer() is also true for unsigned numbers, so this test comes first; a value
    // above INT64_MAX leaves value empty and throws below.
    if (node->is_number_unsigned())
    {
        if (node->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX))
            value = static_cast<int64_t>(node->get<uint64_t>());
    }
    else if (node->is_number_integer())
    {
        value = node->get<int64_t>();
    }
    else if (node->is_number_float())
    {
        const double d = node->get<double>();
        // The bound lies under 2^53, below which a double holds whole numbers exactly. 3.0 passes
        // as 3, while 3.5, NaN and infinities leave value empty.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            value = static_cast<int64_t>(d);
    }
    else if (node->is_boolean())
    {
        value = node->get<bool>() ? 1 : 0;
    }
    else if (node->is_string())
    {
        try
        {
            value = ParseInt64(node->get<std::string>());
        }
        catch (const RecordParseError&)
        {
        }
    }
    if (!value || *value < inLow || *value > inHigh)
        throw RecordParseError("Field " + inKey + " is not a whole number from " + std::to_string(inLow) + " to " +
                               std::to_string(inHigh) + ": " + node->dump());
    return *value;
}

std::string TextAt(const JSONNode* inNode, const std::string& inKey)
{
    return AsText(Child(inNode, inKey));
}

size_t Count(const JSONNode* inNode)
{
    // The type test matters because size() of a plain number or string node is 1, not 0.
    if (!inNode || !(inNode->is_array() || inNode->is_object()))
        return 0;
    return inNode->size();
}
}  // namespace RecordText
