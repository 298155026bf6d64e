#pragma once
// The listener list of a widget's event (a click, a changed value). Listeners run in the order they were
// added; one removed while the event runs is not called any more, one added while it runs waits for the
// next call. A listener added with a key can be removed by that key, so that code which must attach a
// handler once removes it first and adds it again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace engine
{

template <class... Args>
class UIEvent
{
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id AddListener(Listener listener, const void* key = nullptr)
    {
        const Id id = _nextId++;
        (_running > 0 ? _added : _entries).push_back(Entry{id, key, std::move(listener), false});
        return id;
    }
    void RemoveListener(Id id)
    {
        RemoveIf([id](const Entry& e) { return e.id == id; });
    }
    // Removes every listener added with this key.
    void RemoveListenerByKey(const void* key)
    {
        if (key)
            RemoveIf([key](const Entry& e) { return e.key == key; });
    }
    void RemoveAllListeners()
    {
        RemoveIf([](const Entry&) { return true; });
    }
    std::size_t listenerCount() const
    {
        return static_cast<std::size_t>(
                   std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.removed; })) +
               _added.size();
    }

    void Invoke(Args... args)
    {
        if (_entries.empty())
            return;
        Scope scope(*this);
        const std::size_t count = _entries.size();
        for (std::size_t i = 0; i < count; ++i)
            if (!_entries[i].removed && _entries[i].listener)
                _entries[i].listener(args...);
    }

private:
    struct Entry
    {
        Id id;
        const void* key;
        Listener listener;
        bool removed;
    };
    struct Scope
    {
        UIEvent& event;
        explicit Scope(UIEvent& e) : event(e) { ++event._running; }
        ~Scope()
        {
            if (--event._running == 0)
                event.Settle();
        }
    };

    template <class Pred>
    void RemoveIf(Pred pred)
    {
        std::erase_if(_added, pred);
        for (Entry& e : _entries)
            if (!e.removed && pred(e))
                e.removed = true;
        if (_running == 0)
            Settle();
    }
    void Settle()
    {
        std::erase_if(_entries, [](const Entry& e) { return e.removed; });
        if (!_added.empty())
        {
            _entries.insert(_entries.end(), std::make_move_iterator(_added.begin()),
                            std::make_move_iterator(_added.end()));
            _added.clear();
        }
    }

    std::vector<Entry> _entries;
    std::vector<Entry> _added;
    Id _nextId = 1;
    int _running = 0;
};

}  // namespace engine
