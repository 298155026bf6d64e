#include "engine/Harness.h"

namespace engine
{

Harness::Harness(std::uint64_t seed)
{
    _engine.clock().SetRealTime(0);
    _engine.random().Seed(seed);
}

void Harness::Step(double dt)
{
    if (!_script.empty())
    {
        for (const Scripted& s : _script.front())
        {
            if (s.up)
                input().FingerUp(s.fingerId);
            else
                input().FingerMove(s.fingerId, s.position);
        }
        _script.pop_front();
    }
    _engine.Step(dt);
}

void Harness::Steps(int frames, double dt)
{
    for (int i = 0; i < frames; ++i)
        Step(dt);
}

void Harness::Tap(Vector2 position, int fingerId)
{
    // A release reported in the frame of the press is held back a frame by the input.
    input().FingerDown(fingerId, position);
    input().FingerUp(fingerId);
}

void Harness::Drag(Vector2 from, Vector2 to, int frames, int fingerId)
{
    input().FingerDown(fingerId, from);
    frames = frames < 1 ? 1 : frames;
    // Entry 0 is the frame of the press; entry k moves k/frames of the way.
    const std::size_t needed = static_cast<std::size_t>(frames) + 2;
    if (_script.size() < needed)
        _script.resize(needed);
    for (int k = 1; k <= frames; ++k)
    {
        float f = float(k) / float(frames);
        _script[static_cast<std::size_t>(k)].push_back({false, fingerId, from + (to - from) * f});
    }
    _script[static_cast<std::size_t>(frames) + 1].push_back({true, fingerId, to});
}

bool Harness::StepUntil(const std::function<bool()>& condition, int maxFrames, double dt)
{
    for (int i = 0; i < maxFrames; ++i)
    {
        if (condition())
            return true;
        Step(dt);
    }
    return condition();
}

}  // namespace engine
