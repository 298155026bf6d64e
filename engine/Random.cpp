/*
 * Draws numbers from a 64-bit state that each generator step advances, unless scripted values are
 * queued, in which case those are used up first. Seeding replaces the state and empties the queue,
 * so a script has to be given after the seed. The static functions forward to the current engine's
 * source, or to one shared fallback source when there is no current engine.
 */
#include "engine/Random.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine
{

RandomSource::RandomSource()
{
    std::random_device rd;
    Seed((std::uint64_t(rd()) << 32) ^ rd());
}

void RandomSource::Seed(std::uint64_t seed)
{
    _state = seed;
    _script.clear();
}

void RandomSource::Script(std::initializer_list<float> values)
{
    _script.insert(_script.end(), values);
}

std::uint64_t RandomSource::Next()
{
    // splitmix64
    std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float RandomSource::value()
{
    if (!_script.empty())
    {
        float v = _script.front();
        _script.pop_front();
        return std::clamp(v, 0.0f, 1.0f);
    }
    // 24 bits over 2^24 - 1 steps so that both 0 and 1 occur.
    return static_cast<float>(Next() >> 40) / 16777215.0f;
}

int RandomSource::Range(int min, int max)
{
    if (max <= min)
        return min;
    // Widened first, because max - min can exceed the range of int.
    std::int64_t span = std::int64_t(max) - min;
    std::int64_t offset;
    if (!_script.empty())
    {
        offset = static_cast<std::int64_t>(std::floor(double(value()) * double(span)));
        // A scripted 1 gives the span itself: Range(0, 6) computes 6, cut to 5, while 0.5 gives 3.
        offset = std::min(offset, span - 1);
    }
    else
    {
        offset = static_cast<std::int64_t>(Next() % std::uint64_t(span));
    }
    return static_cast<int>(min + offset);
}

float RandomSource::Range(float min, float max)
{
    float v = value();
    // At 1 max is returned as it is, since min + (max - min) can round to a neighbouring float.
    return v >= 1.0f ? max : min + (max - min) * v;
}

namespace
{
RandomSource& FallbackSource()
{
    static RandomSource source;
    return source;
}
}  // namespace

RandomSource& Random::source()
{
    Engine* e = Engine::Current();
    return e ? e->random() : FallbackSource();
}

float Random::value()
{
    return source().value();
}
int Random::Range(int min, int max)
{
    return source().Range(min, max);
}
float Random::Range(float min, float max)
{
    return source().Range(min, max);
}
void Random::InitState(std::uint64_t seed)
{
    source().Seed(seed);
}

}  // namespace engine
