#include "platform/sdk/AnswerQueue.h"

#include <utility>

namespace platform
{

void AnswerQueue::Post(std::function<void()> inAnswer, int inPumps)
{
    if (!inAnswer)
        return;
    std::lock_guard lock(_mutex);
    _waiting.push_back({std::move(inAnswer), inPumps < 1 ? 1 : inPumps});
}

void AnswerQueue::Pump()
{
    {
        std::lock_guard lock(_mutex);
        if (_waiting.empty())
            return;
        std::size_t kept = 0;
        for (auto& entry : _waiting)
        {
            if (--entry.pumpsLeft <= 0)
                _due.push_back(std::move(entry.answer));
            else
                _waiting[kept++] = std::move(entry);
        }
        _waiting.resize(kept);
    }
    // Run outside the lock: an answer may post the next one. The list is swapped out first so that an
    // answer that pumps again (a nested frame in a test) finds nothing half-run.
    std::vector<std::function<void()>> running;
    running.swap(_due);
    for (auto& answer : running)
        answer();
}

std::size_t AnswerQueue::Pending() const
{
    std::lock_guard lock(_mutex);
    return _waiting.size();
}

void AnswerQueue::Clear()
{
    std::lock_guard lock(_mutex);
    _waiting.clear();
}

}  // namespace platform
