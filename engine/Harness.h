#pragma once
// Headless test world: an engine with a manual real clock, a seeded random source and a captured log.
// Tests step it; they never sleep.
#include "engine/Engine.h"
#include "engine/Log.h"

#include <functional>

namespace engine
{

class Harness
{
public:
    static constexpr double kFrame = 0.02;

    explicit Harness(std::uint64_t seed = 1);

    Engine& engine() { return _engine; }
    LogCapture& log() { return _log; }

    void Step(double dt = kFrame) { _engine.Step(dt); }
    void Steps(int frames, double dt = kFrame);
    // Steps until the condition holds (checked before each frame); false when maxFrames ran out.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames, double dt = kFrame);

    void SetRealTime(double seconds) { _engine.clock().SetRealTime(seconds); }
    void AdvanceRealTime(double seconds) { _engine.clock().AdvanceRealTime(seconds); }
    void Seed(std::uint64_t seed) { _engine.random().Seed(seed); }
    void ScriptRandom(std::initializer_list<float> values) { _engine.random().Script(values); }

private:
    LogCapture _log;  // first, so that the engine's teardown is captured too
    Engine _engine;
};

}  // namespace engine
