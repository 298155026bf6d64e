#pragma once
// A multicast event: handlers of (sender, arguments), or of the sender alone when Args is void, removed
// by the id that Add returned. A raise calls the handlers present when it began, in the order they were
// added; one removed during the raise (a one-shot handler taking itself off) is not called any more, and
// one added during the raise waits for the next raise. A raise allocates nothing: removed entries are
// only marked while it runs, and added ones wait in a side list, so a running handler never moves.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace lib::utils
{

// The argument record of events that carry nothing.
struct EmptyEventArgs
{
};

namespace detail
{
template <typename Sender, typename Args>
struct EventHandler
{
    using type = std::function<void(Sender* inSender, const Args& inArgs)>;
};
template <typename Sender>
struct EventHandler<Sender, void>
{
    using type = std::function<void(Sender* inSender)>;
};
}  // namespace detail

template <typename Sender, typename Args = void>
class Event
{
public:
    using Handler = typename detail::EventHandler<Sender, Args>::type;
    using Id = std::uint64_t;

    Id Add(Handler inHandler)
    {
        const Id id = _nextId++;
        (_raising > 0 ? _added : _entries).push_back(Entry{id, std::move(inHandler), false});
        return id;
    }

    void Remove(Id inId)
    {
        for (auto it = _added.begin(); it != _added.end(); ++it)
            if (it->id == inId)
            {
                _added.erase(it);
                return;
            }
        for (auto it = _entries.begin(); it != _entries.end(); ++it)
        {
            if (it->id != inId || it->removed)
                continue;
            if (_raising > 0)
            {
                // The handler may be the one running: keep it alive until the raise ends.
                it->removed = true;
                ++_removed;
            }
            else
            {
                _entries.erase(it);
            }
            return;
        }
    }

    void Clear()
    {
        _added.clear();
        if (_raising > 0)
        {
            for (Entry& e : _entries)
                if (!e.removed)
                {
                    e.removed = true;
                    ++_removed;
                }
        }
        else
        {
            _entries.clear();
        }
    }

    std::size_t Count() const { return _entries.size() - _removed + _added.size(); }
    bool HasListeners() const { return Count() > 0; }

    void Invoke(Sender* inSender) requires std::is_void_v<Args>
    {
        Raise([&](const Handler& h) { h(inSender); });
    }
    void
    Invoke(Sender* inSender,
           const std::conditional_t<std::is_void_v<Args>, EmptyEventArgs, Args>& inArgs) requires(!std::is_void_v<Args>)
    {
        Raise([&](const Handler& h) { h(inSender, inArgs); });
    }

    // Subscribe and unsubscribe in the event style.
    Id operator+=(Handler inHandler) { return Add(std::move(inHandler)); }
    void operator-=(Id inId) { Remove(inId); }

private:
    struct Entry
    {
        Id id;
        Handler handler;
        bool removed;
    };

    // Ends the raise also when a handler throws, so the event stays usable.
    struct RaiseScope
    {
        Event& event;
        explicit RaiseScope(Event& inEvent) : event(inEvent) { ++event._raising; }
        ~RaiseScope()
        {
            if (--event._raising == 0)
                event.Settle();
        }
    };

    template <typename Call>
    void Raise(const Call& inCall)
    {
        if (_entries.empty())
            return;
        RaiseScope scope(*this);
        // Entries do not move during the raise: additions go to _added, removals only mark.
        const std::size_t count = _entries.size();
        for (std::size_t i = 0; i < count; ++i)
        {
            const Entry& e = _entries[i];
            if (!e.removed && e.handler)
                inCall(e.handler);
        }
    }

    // After the outermost raise: drops the marked entries and takes in the ones added meanwhile.
    void Settle()
    {
        if (_removed > 0)
        {
            std::erase_if(_entries, [](const Entry& e) { return e.removed; });
            _removed = 0;
        }
        if (!_added.empty())
        {
            _entries.insert(_entries.end(), std::make_move_iterator(_added.begin()),
                            std::make_move_iterator(_added.end()));
            _added.clear();
        }
    }

    std::vector<Entry> _entries;
    std::vector<Entry> _added;
    std::size_t _removed = 0;
    Id _nextId = 1;
    int _raising = 0;
};

}  // namespace lib::utils
