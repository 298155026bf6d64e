/*
 * Keeps game time and real time in whole microseconds and hands them out as seconds.
 * Clock::Advance moves the scaled and unscaled times on by one frame, while the real clock is
 * worked out at each read, either from the steady clock or from a value set by hand. The
 * conversions saturate, so an oversized time stops at the end of the range instead of wrapping.
 * The static Time functions look up the current engine's clock on each call and divide in double
 * before narrowing to float.
 */
#include "engine/Time.h"

#include "engine/Engine.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

namespace engine
{

namespace
{
std::int64_t SteadyMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SaturatedMicros(double micros)
{
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    // The largest int64 has no exact double and would round up to this number, so the test must be
    // >=: casting 2^63 itself is already undefined.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63, exact as a double
    micros = std::round(micros);
    // NaN fails both range tests below, so it has to be caught before the cast.
    if (std::isnan(micros))
        return 0;
    if (micros >= kLimit)
        return kMax;
    if (micros <= -kLimit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(micros);
}
}  // namespace

std::int64_t SecondsToMicros(double seconds)
{
    return SaturatedMicros(seconds * 1e6);
}

std::int64_t AddMicros(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    // The sum can only overflow upwards because b is not negative; that is why the largest value
    // is the right answer.
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
}

Clock::Clock() : _realStart(SteadyMicros())
{
}

void Clock::Advance(double dtSeconds)
{
    // A negative or NaN step fails the test and counts as 0: game time stands still, but the frame
    // is still counted.
    std::int64_t dt = dtSeconds > 0 ? SecondsToMicros(dtSeconds) : 0;
    _unscaledDelta = dt;
    _unscaledTime = AddMicros(_unscaledTime, dt);
    // Scale 1 skips the trip through floating point and keeps the step exact. At scale 0.5 a step
    // of 0.02 s is 20000 unscaled and 10000 scaled.
    _delta = _timeScale == 1.0f ? dt : SaturatedMicros(double(dt) * double(_timeScale));
    _time = AddMicros(_time, _delta);
    _deltaSeconds = static_cast<float>(double(_delta) / 1e6);
    ++_frameCount;
}

void Clock::timeScale(float value)
{
    // Written as a negated >= so that NaN is refused too.
    if (!(value >= 0) || std::isinf(value))
    {
        Log::Error("time scale " + std::to_string(value) + " refused: it must be a finite number of 0 or more");
        return;
    }
    _timeScale = value;
}

void Clock::UseManualRealClock(bool manual)
{
    // SetRealTime and AdvanceRealTime ask for manual mode on each call; without this return the
    // hand-set value would be overwritten from the system clock.
    if (manual == _manualReal)
        return;
    // Both switches keep the reading continuous. Leaving manual mode at 5000000 while the steady
    // clock shows 12000000 sets the start to 7000000, so reading resumes at 5000000.
    if (manual)
        _realManual = SteadyMicros() - _realStart;
    else
        _realStart = SteadyMicros() - _realManual;
    _manualReal = manual;
}

void Clock::SetRealTime(double seconds)
{
    UseManualRealClock(true);
    _realManual = SecondsToMicros(seconds);
}

void Clock::AdvanceRealTime(double seconds)
{
    UseManualRealClock(true);
    _realManual = AddMicros(_realManual, SecondsToMicros(seconds));
}

std::int64_t Clock::realtimeMicros() const
{
    return _manualReal ? _realManual : SteadyMicros() - _realStart;
}

namespace
{
Clock& C()
{
    return Engine::Required().clock();
}
}  // namespace

float Time::time()
{
    return static_cast<float>(double(C().timeMicros()) / 1e6);
}
void Time::ThrowNoClock()
{
    Engine::Required();
    // The function must not return, so this throw covers the case where Required comes back.
    throw EngineError("no current engine");
}
float Time::unscaledTime()
{
    return static_cast<float>(double(C().unscaledTimeMicros()) / 1e6);
}
float Time::unscaledDeltaTime()
{
    return static_cast<float>(double(C().unscaledDeltaTimeMicros()) / 1e6);
}
double Time::timeAsDouble()
{
    return double(C().timeMicros()) / 1e6;
}
std::int64_t Time::timeMicros()
{
    return C().timeMicros();
}
std::int64_t Time::deltaTimeMicros()
{
    return C().deltaTimeMicros();
}
std::int64_t Time::unscaledTimeMicros()
{
    return C().unscaledTimeMicros();
}
float Time::timeScale()
{
    return C().timeScale();
}
void Time::timeScale(float value)
{
    C().timeScale(value);
}
float Time::maximumDeltaTime()
{
    return C().maximumDeltaTime();
}
void Time::maximumDeltaTime(float value)
{
    C().maximumDeltaTime(value);
}
int Time::frameCount()
{
    return C().frameCount();
}
float Time::realtimeSinceStartup()
{
    return static_cast<float>(double(C().realtimeMicros()) / 1e6);
}
double Time::realtimeSinceStartupAsDouble()
{
    return double(C().realtimeMicros()) / 1e6;
}
std::int64_t Time::realtimeMicros()
{
    return C().realtimeMicros();
}

}  // namespace engine
