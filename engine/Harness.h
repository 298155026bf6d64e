#pragma once
// Headless test world: an engine with a manual real clock, a seeded random source and a captured log.
// Tests step it; they never sleep.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Systems.h"

#include <deque>
#include <functional>
#include <vector>

namespace engine
{

class Harness
{
public:
    static constexpr double kFrame = 0.02;

    explicit Harness(std::uint64_t seed = 1);

    Engine& engine() { return _engine; }
    LogCapture& log() { return _log; }

    void Step(double dt = kFrame);
    void Steps(int frames, double dt = kFrame);
    // Steps until the condition holds (checked before each frame); false when maxFrames ran out.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames, double dt = kFrame);

    void SetRealTime(double seconds) { _engine.clock().SetRealTime(seconds); }
    void AdvanceRealTime(double seconds) { _engine.clock().AdvanceRealTime(seconds); }
    void Seed(std::uint64_t seed) { _engine.random().Seed(seed); }
    void ScriptRandom(std::initializer_list<float> values) { _engine.random().Script(values); }

    // Input, acting from the next Step on. Positions are screen pixels.
    InputState& input() { return _engine.systems().input; }
    ScreenState& screen() { return _engine.systems().screen; }
    // Puts the finger down at the position, or moves it there; it stays down until Release.
    void Touch(Vector2 position, int fingerId = 0) { input().FingerDown(fingerId, position); }
    void Release(int fingerId = 0) { input().FingerUp(fingerId); }
    // Down on the next Step, up on the one after.
    void Tap(Vector2 position, int fingerId = 0);
    // Down at `from` on the next Step, then `frames` Steps moving evenly to `to`, then up on the Step after.
    void Drag(Vector2 from, Vector2 to, int frames = 5, int fingerId = 0);
    // The back key, pressed on the next Step.
    void PressBack() { input().BackPressed(); }

private:
    struct Scripted
    {
        bool up;
        int fingerId;
        Vector2 position;
    };
    std::deque<std::vector<Scripted>> _script;  // one entry per coming frame

    LogCapture _log;  // first, so that the engine's teardown is captured too
    Engine _engine;
};

}  // namespace engine
