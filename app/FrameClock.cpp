#include "app/FrameClock.h"

#include <algorithm>

FrameClock::FrameClock(double inFixedStepSeconds, bool inRealTime)
    : _fixedStep(inFixedStepSeconds)
    , _realTime(inRealTime)
{
}

double FrameClock::Step(TimePoint inNow, double inMaximumStepSeconds)
{
    if (!_realTime)
        return _fixedStep;
    double step = _fixedStep;
    if (_previous)
        step = std::chrono::duration<double>(inNow - *_previous).count();
    _previous = inNow;
    // A clock that stepped back gives no time; a long stall (a debugger, a dragged window) gives the cap.
    return std::clamp(step, 0.0, std::max(inMaximumStepSeconds, 0.0));
}
