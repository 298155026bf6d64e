#include "engine/Harness.h"

namespace engine
{

Harness::Harness(std::uint64_t seed)
{
    _engine.clock().SetRealTime(0);
    _engine.random().Seed(seed);
}

void Harness::Steps(int frames, double dt)
{
    for (int i = 0; i < frames; ++i)
        _engine.Step(dt);
}

bool Harness::StepUntil(const std::function<bool()>& condition, int maxFrames, double dt)
{
    for (int i = 0; i < maxFrames; ++i)
    {
        if (condition())
            return true;
        _engine.Step(dt);
    }
    return condition();
}

}  // namespace engine
