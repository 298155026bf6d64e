#pragma once
// A dictionary that a serialiser of plain lists can store: its entries are mirrored into two parallel
// lists before serialisation and read back from them after deserialisation.
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace lib::utils
{

class SerializationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

template <class TKey, class TValue>
class SerializableDictionary : public std::unordered_map<TKey, TValue>
{
public:
    std::vector<TKey> keys;
    std::vector<TValue> values;

    void OnBeforeSerialize()
    {
        keys.clear();
        values.clear();
        for (const auto& [key, value] : *this)
        {
            keys.push_back(key);
            values.push_back(value);
        }
    }

    void OnAfterDeserialize()
    {
        this->clear();
        if (keys.size() != values.size())
            throw SerializationError("there are " + std::to_string(keys.size()) + " keys and " +
                                     std::to_string(values.size()) +
                                     " values after deserialization. Make sure that both key and value types are "
                                     "serializable.");
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (!this->emplace(keys[i], values[i]).second)
                throw SerializationError("An item with the same key has already been added.");
    }
};

}  // namespace lib::utils
