#pragma once
// Small readers shared by the game's record classes: splitting wire texts, strict decimal
// parsing, and the lenient JSON reads of the server's data (a missing key reads as 0 or "").

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

using JSONNode = nlohmann::ordered_json;

// Broken text or data from the server; reaches the frame boundary of whoever asked for the read.
class RecordParseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An index from outside data that lies outside its table.
class RecordIndexError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace RecordText
{
// Splits at every separator; empty parts count ("" gives one empty part).
std::vector<std::string> Split(const std::string& inText, char inSeparator);

// Whole decimal text with an optional sign, nothing else; throws RecordParseError otherwise.
int64_t ParseInt64(const std::string& inText);
int32_t ParseInt32(const std::string& inText);
uint32_t ParseUInt32(const std::string& inText);
bool TryParseInt32(const std::string& inText, int32_t& outValue);

// Float to int truncated toward zero, saturating at the int range; NaN gives 0.
int32_t SaturatingToInt32(float inValue);
int32_t SaturatingToInt32(double inValue);
int32_t ClampToInt32(int64_t inValue);

// JSON reads in the manner of the server's data: a missing key or node reads as 0 or "",
// a text that holds a number reads as that number.
bool Has(const JSONNode* inNode, const std::string& inKey);
const JSONNode* Child(const JSONNode* inNode, const std::string& inKey);
const JSONNode* At(const JSONNode* inNode, size_t inIndex);
int32_t AsInt(const JSONNode* inNode);
float AsFloat(const JSONNode* inNode);
std::string AsText(const JSONNode* inNode);
int32_t IntAt(const JSONNode* inNode, const std::string& inKey);
// The number of a server record's field within [inLow, inHigh]: 0 when missing, as AsInt; a number, or
// a text of one, that is not whole or does not fit throws RecordParseError instead of being clamped.
int64_t WholeAt(const JSONNode* inNode, const std::string& inKey, int64_t inLow, int64_t inHigh);
std::string TextAt(const JSONNode* inNode, const std::string& inKey);
size_t Count(const JSONNode* inNode);
}  // namespace RecordText
