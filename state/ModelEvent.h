#pragma once
// A multicast event of the model with (sender, empty arguments) handlers.

#include <functional>
#include <utility>
#include <vector>

class ModelEvent
{
public:
    using Handler = std::function<void(void* inSender)>;

    // Returns a token for Remove.
    int Add(Handler inHandler)
    {
        _handlers.emplace_back(++_lastToken, std::move(inHandler));
        return _lastToken;
    }

    void Remove(int inToken)
    {
        for (auto it = _handlers.begin(); it != _handlers.end(); ++it)
        {
            if (it->first == inToken)
            {
                _handlers.erase(it);
                return;
            }
        }
    }

    // Handlers may add or remove handlers while the event runs; a copy is raised.
    void Invoke(void* inSender)
    {
        auto handlers = _handlers;
        for (auto& entry : handlers)
            entry.second(inSender);
    }

    size_t Count() const { return _handlers.size(); }

private:
    std::vector<std::pair<int, Handler>> _handlers;
    int _lastToken = 0;
};
