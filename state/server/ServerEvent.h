#pragma once
// A multicast event of the server client: (sender, arguments) handlers, removable by token.

#include <functional>
#include <utility>
#include <vector>

template <typename Sender, typename Args> class ServerEvent
{
public:
    using Handler = std::function<void(Sender* inSender, const Args& inArgs)>;

    // Returns a token for Remove.
    int Add(Handler inHandler)
    {
        _handlers.emplace_back(++_lastToken, std::move(inHandler));
        return _lastToken;
    }

    void Remove(int inToken)
    {
        for (auto it = _handlers.begin(); it != _handlers.end(); ++it)
            if (it->first == inToken)
            {
                _handlers.erase(it);
                return;
            }
    }

    // Handlers may add or remove handlers while the event runs (one-shot handlers remove themselves);
    // a handler removed during the run is not called any more.
    void Invoke(Sender* inSender, const Args& inArgs)
    {
        const auto tokens = TokensNow();
        for (int token : tokens)
        {
            Handler handler;
            for (auto& entry : _handlers)
                if (entry.first == token)
                {
                    handler = entry.second;
                    break;
                }
            if (handler)
                handler(inSender, inArgs);
        }
    }

    bool HasListeners() const { return !_handlers.empty(); }
    size_t Count() const { return _handlers.size(); }
    void Clear() { _handlers.clear(); }

private:
    std::vector<int> TokensNow() const
    {
        std::vector<int> tokens;
        tokens.reserve(_handlers.size());
        for (const auto& entry : _handlers)
            tokens.push_back(entry.first);
        return tokens;
    }

    std::vector<std::pair<int, Handler>> _handlers;
    int _lastToken = 0;
};

// The empty argument record of events that carry nothing.
struct EmptyEventArgs
{
};
