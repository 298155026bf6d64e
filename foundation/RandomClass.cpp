/*
 * Advances two carry words per draw and scales the joined result into floats and ranges. Each
 * range takes one draw, so the order of calls decides which value a caller gets.
 */
#include "foundation/RandomClass.h"

#include "engine/Random.h"

#include <cmath>

namespace lib::utils
{

void RandomClass::SetSeed(std::uint32_t seed)
{
    _z = (seed << 1) ^ 0x2AAAAAAAu;
    _w = seed;
    // A zero word would stay zero for good; seed 0x15555555, for one, makes this word zero.
    if (_z == 0)
        _z = 938455;
    if (_w == 0)
        _w = 3297596;
}

std::uint32_t RandomClass::GetInteger()
{
    _z = 36969u * (_z & 0xFFFFu) + (_z >> 16);
    _w = 18000u * (_w & 0xFFFFu) + (_w >> 16);
    return ((_z << 16) + _w) & 0x7FFFFFFFu;
}

float RandomClass::GetFloat()
{
    const float raw = static_cast<float>(static_cast<double>(GetInteger()));
    return raw * (1.0f / 2147483648.0f);
}

float RandomClass::GetFloatRange(float min, float max)
{
    return (max - min) * GetFloat() + min;
}

int RandomClass::GetIntegerRange(int min, int max)
{
    // The span in 64 bits so that wide ranges do not overflow.
    const float span = static_cast<float>(std::int64_t{max} - std::int64_t{min} + 1);
    const float f = GetFloat() * span + static_cast<float>(min);
    const double whole = std::floor(static_cast<double>(f));
    // A draw of exactly 1 lands past the end: for 1 to 6 it gives 1 * 6 + 1 = 7, cut to 6.
    if (whole >= max)
        return max;
    if (whole <= min)
        return min;
    return static_cast<int>(whole);
}

RandomClass& RandomClass::Obj()
{
    static RandomClass shared;
    return shared;
}

float RandomClass::xRandom(float min, float max)
{
    if (NOTHING_LEFT_TO_CHANCE)
        return Obj().GetFloatRange(min, max);
    return engine::Random::Range(min, max);
}

}  // namespace lib::utils
