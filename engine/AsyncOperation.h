#pragma once
// An operation that completes over frames (scene loads, archive loads): progress and a done flag.
#include <functional>

namespace engine
{

class AsyncOperation
{
public:
    virtual ~AsyncOperation() = default;

    float progress() const { return _progress; }
    bool isDone() const { return _done; }

    // Called by whoever drives the operation.
    void SetProgress(float value) { _progress = value; }
    void Complete()
    {
        if (_done)
            return;
        _progress = 1.0f;
        _done = true;
        if (completed)
            completed(*this);
    }

    // Raised once, when the operation completes.
    std::function<void(AsyncOperation&)> completed;

private:
    float _progress = 0;
    bool _done = false;
};

}  // namespace engine
