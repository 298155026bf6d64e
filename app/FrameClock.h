#pragma once
// How far the game's clock moves each frame. In the window it follows real time, so that a frame that ran
// late is made up for instead of slowing the game, capped by the engine's maximum step; headless runs and
// screenshots step by the fixed frame time so that they repeat exactly.

#include <chrono>
#include <optional>

class FrameClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    FrameClock(double inFixedStepSeconds, bool inRealTime);

    // The step of the frame that starts at inNow: the time since the previous frame started (the fixed step
    // for the first frame), at most inMaximumStepSeconds; always the fixed step when not in real time.
    double Step(TimePoint inNow, double inMaximumStepSeconds);

private:
    double _fixedStep;
    bool _realTime;
    std::optional<TimePoint> _previous;
};
