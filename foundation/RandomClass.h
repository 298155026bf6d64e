#pragma once
// A seedable generator: the same seed always gives the same sequence, bit for bit, which keeps
// decoration layouts, pond symbols and attribute rolls reproducible. Two multiply-with-carry words.
#include <cstdint>

namespace lib::utils
{

class RandomClass
{
public:
    static inline bool NOTHING_LEFT_TO_CHANCE = false;

    RandomClass() = default;

    void SetSeed(std::uint32_t seed);
    // Below 2^31.
    std::uint32_t GetInteger();
    // In [0, 1]; the highest 64 raw values give exactly 1.
    float GetFloat();
    float GetFloatRange(float min, float max);
    // In [min, max], both included.
    int GetIntegerRange(int min, int max);

    // The shared generator of xRandom, made on first use.
    static RandomClass& Obj();
    // The engine's random float in [min, max] unless NOTHING_LEFT_TO_CHANCE, then the shared generator.
    static float xRandom(float min, float max);

    std::uint32_t Z() const { return _z; }
    std::uint32_t W() const { return _w; }

private:
    std::uint32_t _z = 1;
    std::uint32_t _w = 1038;
};

}  // namespace lib::utils
