#pragma once
// An object pool over one list split by a boundary: items below it are handed out (active), the others
// are free. Get and Release never allocate; the item released last is the next one handed out.
#include <algorithm>
#include <vector>

namespace lib::utils
{

template <class T>
class Pool
{
public:
    Pool() = default;

    // The next free item, now active; none when every item is active.
    T* Get()
    {
        if (_firstInactive >= static_cast<int>(_pool.size()))
            return nullptr;
        return _pool[static_cast<std::size_t>(_firstInactive++)];
    }
    // As Get; outIndex receives the boundary before the call.
    T* Get(int& outIndex)
    {
        outIndex = _firstInactive;
        return Get();
    }

    // Adds an item not yet pooled at the boundary; active when isActive.
    void Add(T* element, bool isActive)
    {
        if (element == nullptr || Find(element) >= 0)
            return;
        _pool.insert(_pool.begin() + _firstInactive, element);
        if (isActive)
            ++_firstInactive;
    }

    // Frees an active item. An item the pool does not hold joins it as free; a free item stays free.
    void Release(T* element)
    {
        if (element == nullptr)
            return;
        const int index = Find(element);
        if (index < 0)
        {
            _pool.insert(_pool.begin() + _firstInactive, element);
            return;
        }
        if (index >= _firstInactive)
            return;
        std::swap(_pool[static_cast<std::size_t>(index)], _pool[static_cast<std::size_t>(_firstInactive - 1)]);
        --_firstInactive;
    }

    int Count() const { return static_cast<int>(_pool.size()); }
    int ActiveCount() const { return _firstInactive; }
    const std::vector<T*>& Items() const { return _pool; }

private:
    int Find(const T* element) const
    {
        const auto found = std::find(_pool.begin(), _pool.end(), element);
        return found == _pool.end() ? -1 : static_cast<int>(found - _pool.begin());
    }

    std::vector<T*> _pool;
    int _firstInactive = 0;
};

}  // namespace lib::utils
