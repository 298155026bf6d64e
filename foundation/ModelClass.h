#pragma once
// The base of records that convert themselves to and from JSON text.
#include <memory>
#include <string>

namespace lib::utils
{

template <class T>
class ModelClass
{
public:
    virtual ~ModelClass() = default;
    // A new record filled from JSON text.
    virtual std::shared_ptr<T> fromJSON(const std::string& s) = 0;
    virtual std::string toJSON() = 0;
};

}  // namespace lib::utils
