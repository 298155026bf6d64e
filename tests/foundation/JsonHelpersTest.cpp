/*
 * Checks the conversions between JSON and plain containers, a dictionary that mirrors itself into
 * lists, and a record that converts itself to and from JSON. The JSON helpers are lenient about
 * single values, converting or skipping them, and a log capture records what they report. Broken
 * structure, such as a repeated key or lists of unequal length, throws instead.
 */
#include "LogCapture.h"
#include "foundation/BVJson.h"
#include "foundation/ModelClass.h"
#include "foundation/SerializableDictionary.h"

#include <gtest/gtest.h>

using lib::utils::BVJson;
using lib::utils::SerializableDictionary;
using lib::utils::SerializationError;
using Json = BVJson::Json;

namespace
{

TEST(BVJson, IntIntDictionarySkipsKeysThatAreNotNumbers)
{
    // The capture is created before the call so that the line it logs is caught.
    foundation_test::LogCapture log;
    std::map<int, int> dictionary;
    // Keys are text in JSON and are parsed as integers, negative ones included. Values are
    // converted as well, so "70" becomes 70. The bad key costs only its own entry and one log
    // line.
    BVJson::AsIntIntDictionary(Json::parse(R"({"3": 30, "x": 1, "7": "70", "-2": 5})"), dictionary);
    EXPECT_EQ(dictionary, (std::map<int, int>{{3, 30}, {7, 70}, {-2, 5}}));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, "Failed to parse int Key: x");
}

TEST(BVJson, IntIntDictionaryRoundTripsThroughAnObject)
{
    const Json object = BVJson::ToJsonObject({{1, 5}, {2, 9}});
    EXPECT_EQ(object.dump(), R"({"1":5,"2":9})");
    std::map<int, int> back;
    BVJson::AsIntIntDictionary(object, back);
    EXPECT_EQ(back, (std::map<int, int>{{1, 5}, {2, 9}}));
    // A key the dictionary already holds is an error.
    EXPECT_THROW(BVJson::AsIntIntDictionary(object, back), std::invalid_argument);
}

TEST(BVJson, ArraysToListsAndSets)
{
    const Json numbers = Json::parse(R"([4, "5", 6.9, "x", true])");
    // Values are converted one by one and none is dropped: 6.9 is cut to 6, text that is not a
    // number becomes 0 and true becomes 1.
    EXPECT_EQ(BVJson::AsIntArray(numbers), (std::vector<int>{4, 5, 6, 0, 1}));
    std::vector<int> list{1};
    BVJson::AsIntList(numbers, list);
    // The list is appended to, not replaced: 1 element before plus 5 from the array.
    EXPECT_EQ(list.size(), 6u);
    std::unordered_set<int> set;
    BVJson::AsIntHashSet(Json::parse("[1, 1, 2]"), set);
    EXPECT_EQ(set, (std::unordered_set<int>{1, 2}));

    const Json texts = Json::parse(R"(["a", "b", "a", 3])");
    EXPECT_EQ(BVJson::AsStringList(texts), (std::vector<std::string>{"a", "b", "a", "3"}));
    EXPECT_EQ(BVJson::AsStringArray(texts).size(), 4u);
    EXPECT_EQ(BVJson::AsStringHashSet(texts), (std::unordered_set<std::string>{"a", "b", "3"}));
    // An object in place of an array gives an empty result and no exception.
    EXPECT_TRUE(BVJson::AsIntArray(Json::parse(R"({"a": 1})")).empty());

    EXPECT_EQ(BVJson::ToJsonArray(std::vector<int>{3, 1}).dump(), "[3,1]");
    EXPECT_EQ(BVJson::ToJsonArray(std::vector<std::string>{"x", "y"}).dump(), R"(["x","y"])");
    // A single element, because the order of an unordered set is not fixed and a longer text could
    // not be compared.
    EXPECT_EQ(BVJson::ToJsonArray(std::unordered_set<int>{7}).dump(), "[7]");
}

TEST(BVJson, ContainsKeyExpectedLogsTheMissingKey)
{
    foundation_test::LogCapture log;
    const Json object = Json::parse(R"({"a": 1})");
    EXPECT_TRUE(BVJson::ContainsKeyExpected(object, "a"));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(BVJson::ContainsKeyExpected(object, "b"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, R"(Did not find expected key b in {"a":1})");
    EXPECT_EQ(log.lines[0].severity, engine::LogSeverity::Error);
}

TEST(SerializableDictionaryTest, MirrorsEntriesIntoListsAndBack)
{
    SerializableDictionary<std::string, int> dictionary;
    dictionary["a"] = 1;
    dictionary["b"] = 2;
    // The key and value lists are filled by this call, so it must come before they are read or
    // copied.
    dictionary.OnBeforeSerialize();
    ASSERT_EQ(dictionary.keys.size(), 2u);
    ASSERT_EQ(dictionary.values.size(), 2u);

    SerializableDictionary<std::string, int> copy;
    // An entry missing from the lists, to show that deserialising replaces the old content and
    // does not merge into it.
    copy["stale"] = 9;
    copy.keys = dictionary.keys;
    copy.values = dictionary.values;
    copy.OnAfterDeserialize();
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy.at("b"), 2);
    EXPECT_EQ(copy.count("stale"), 0u);
}

TEST(SerializableDictionaryTest, CountMismatchNamesBothCounts)
{
    SerializableDictionary<int, int> dictionary;
    dictionary.keys = {1, 2};
    // One value short of the keys, so the entries cannot be paired.
    dictionary.values = {5};
    try
    {
        dictionary.OnAfterDeserialize();
        FAIL() << "no error";
    }
    catch (const SerializationError& e)
    {
        EXPECT_STREQ(e.what(),
                     "there are 2 keys and 1 values after deserialization. Make sure that both key and value types are "
                     "serializable.");
    }
}

// A record of the kind the session record is: it writes and reads its own JSON.
class SampleRecord : public lib::utils::ModelClass<SampleRecord>
{
public:
    int value = 0;
    // Builds and returns a new record; the object it is called on is left unchanged.
    std::shared_ptr<SampleRecord> fromJSON(const std::string& s) override
    {
        auto record = std::make_shared<SampleRecord>();
        record->value = BVJson::AsInt(Json::parse(s)["value"]);
        return record;
    }
    std::string toJSON() override { return R"({"value":)" + std::to_string(value) + "}"; }
};

TEST(ModelClassTest, SubclassConvertsThroughTheBase)
{
    SampleRecord record;
    record.value = 12;
    // Calls go through the base reference, so they reach the record only by virtual dispatch: 12
    // is written as {"value":12} and read back as 12.
    lib::utils::ModelClass<SampleRecord>& base = record;
    EXPECT_EQ(base.fromJSON(base.toJSON())->value, 12);
}

}  // namespace
