#pragma once
// A record of what happened that a long session must not grow without end: past the limit, the older
// half goes at once, so that the cost of an entry stays constant on average.

#include <cstddef>
#include <utility>
#include <vector>

namespace lib::utils
{
template <typename T>
void AppendBounded(std::vector<T>& ioRecord, T inEntry, std::size_t inLimit)
{
    if (inLimit > 0 && ioRecord.size() >= inLimit)
        ioRecord.erase(ioRecord.begin(), ioRecord.begin() + static_cast<std::ptrdiff_t>(inLimit / 2 + inLimit % 2));
    ioRecord.push_back(std::move(inEntry));
}
}  // namespace lib::utils
