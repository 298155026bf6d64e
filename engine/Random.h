#pragma once
// The engine's random source (not the game's own seeded generator). Unseeded in play; tests seed it
// or script the values it gives.
#include <cstdint>
#include <deque>

namespace engine
{

class RandomSource
{
public:
    RandomSource();  // seeded from the system
    explicit RandomSource(std::uint64_t seed) { Seed(seed); }

    void Seed(std::uint64_t seed);
    // Values in 0..1 handed out, in order, before the generator is used again.
    void Script(std::initializer_list<float> values);
    void ClearScript() { _script.clear(); }

    float value();                      // 0..1, both ends included
    int Range(int min, int max);        // min..max-1; min when max <= min
    float Range(float min, float max);  // min..max, both ends included

private:
    std::uint64_t Next();
    std::uint64_t _state = 0;
    std::deque<float> _script;
};

// Static facade over the current engine's random source.
class Random
{
public:
    static float value();
    static int Range(int min, int max);
    static float Range(float min, float max);
    static void InitState(std::uint64_t seed);
    static RandomSource& source();
};

}  // namespace engine
