#pragma once
// Conversions between JSON arrays or objects and lists, sets and integer dictionaries.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>
#include <vector>

namespace lib::utils
{

class BVJson
{
public:
    using Json = nlohmann::ordered_json;

    // Error logs go to the engine log directly, not through the channel log.

    // Whether the object has the key; logs an error naming the key and the object when it has not.
    static bool ContainsKeyExpected(const Json& inObject, const std::string& inKey);

    static std::vector<int> AsIntArray(const Json& inArray);
    static void AsIntList(const Json& inArray, std::vector<int>& inList);
    static void AsIntHashSet(const Json& inArray, std::unordered_set<int>& inSet);
    static std::vector<std::string> AsStringArray(const Json& inArray);
    static std::vector<std::string> AsStringList(const Json& inArray);
    static std::unordered_set<std::string> AsStringHashSet(const Json& inArray);
    static void AsStringHashSet(const Json& inArray, std::unordered_set<std::string>& inSet);
    // Adds each member whose name reads as a decimal int; logs and skips the others. A key that the
    // dictionary already holds is an error (std::invalid_argument).
    static void AsIntIntDictionary(const Json& inObject, std::map<int, int>& inDictionary);

    static Json ToJsonArray(const std::vector<int>& inList);
    static Json ToJsonArray(const std::unordered_set<int>& inSet);
    static Json ToJsonArray(const std::vector<std::string>& inList);
    static Json ToJsonArray(const std::unordered_set<std::string>& inSet);
    static Json ToJsonObject(const std::map<int, int>& inDictionary);

    // The integer and text views of a value node: a number, or a text that reads as one; 0 otherwise.
    static int AsInt(const Json& inNode);
    static std::string AsString(const Json& inNode);
};

}  // namespace lib::utils
