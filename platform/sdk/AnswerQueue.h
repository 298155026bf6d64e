#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace platform
{

// The answers of the vendor services, delivered on the main thread when the frame pumps the platform.
// A service never calls back inside the call that asked: it posts the answer here, from any thread, and
// the answer runs in a later Pump().
class AnswerQueue
{
public:
    // The answer runs in the inPumps-th Pump() from now (1: the next one).
    void Post(std::function<void()> inAnswer, int inPumps = 1);
    // Main thread, once a frame: runs the answers that are due, oldest first. Answers posted while they
    // run wait for a later pump. An idle pump allocates nothing.
    void Pump();
    std::size_t Pending() const;
    // Drops every waiting answer unrun.
    void Clear();

private:
    struct Entry
    {
        std::function<void()> answer;
        int pumpsLeft;
    };
    mutable std::mutex _mutex;
    std::vector<Entry> _waiting;
    std::vector<std::function<void()>> _due;
};

}  // namespace platform
