#pragma once
// Game time in whole microseconds so that fixed frames (such as 20 ms) stay exact, and a real clock
// that is read live (the system's steady clock in play, driven by hand in tests).
#include <cstdint>

namespace engine
{

// Seconds as whole microseconds, saturating: infinity and times beyond the range give the largest
// value (a moment that never comes), never a wrapped one.
std::int64_t SecondsToMicros(double seconds);
// a + b for b >= 0, saturating at the largest value.
std::int64_t AddMicros(std::int64_t a, std::int64_t b);

class Clock
{
public:
    Clock();

    // Advances game time by one frame of dt seconds (scaled by the time scale).
    void Advance(double dtSeconds);

    std::int64_t timeMicros() const { return _time; }
    std::int64_t deltaTimeMicros() const { return _delta; }
    // The frame's scaled step in seconds, worked out once a frame since every mover reads it.
    float deltaSeconds() const { return _deltaSeconds; }
    std::int64_t unscaledTimeMicros() const { return _unscaledTime; }
    std::int64_t unscaledDeltaTimeMicros() const { return _unscaledDelta; }
    int frameCount() const { return _frameCount; }

    float timeScale() const { return _timeScale; }
    // A negative, NaN or infinite scale is refused (logged; the scale stays as it was).
    void timeScale(float value);
    float maximumDeltaTime() const { return _maximumDeltaTime; }
    void maximumDeltaTime(float value) { _maximumDeltaTime = value; }

    // Real clock. Manual mode stops following the system clock; the value is then set by hand.
    void UseManualRealClock(bool manual);
    bool manualRealClock() const { return _manualReal; }
    void SetRealTime(double seconds);
    void AdvanceRealTime(double seconds);
    std::int64_t realtimeMicros() const;

private:
    std::int64_t _time = 0, _delta = 0, _unscaledTime = 0, _unscaledDelta = 0;
    int _frameCount = 0;
    float _deltaSeconds = 0;
    float _timeScale = 1.0f;
    float _maximumDeltaTime = 1.0f / 3.0f;
    bool _manualReal = false;
    std::int64_t _realManual = 0;
    std::int64_t _realStart = 0;
};

// Static facade over the current engine's clock. Seconds as float like the game reads them, and the
// exact microsecond values beside them.
class Time
{
public:
    static float time();
    // Read by every mover every frame, so it reaches the clock without a call.
    static float deltaTime() { return CurrentClock().deltaSeconds(); }
    static float unscaledTime();
    static float unscaledDeltaTime();
    static double timeAsDouble();
    static std::int64_t timeMicros();
    static std::int64_t deltaTimeMicros();
    static std::int64_t unscaledTimeMicros();
    static float timeScale();
    static void timeScale(float value);
    static float maximumDeltaTime();
    static void maximumDeltaTime(float value);
    static int frameCount();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static std::int64_t realtimeMicros();

private:
    friend class Engine;
    static const Clock& CurrentClock()
    {
        if (!sClock) [[unlikely]]
            ThrowNoClock();
        return *sClock;
    }
    [[noreturn]] static void ThrowNoClock();
    inline static const Clock* sClock = nullptr;  // the current engine's, set with it
};

}  // namespace engine
