// The easing curves: the seven kinds of Common::Transitions and the named curves beside them.
#include "foundation/Common.h"

#include <cmath>

namespace lib::utils
{

namespace
{
constexpr float kPi = 3.1415927f;
// The two overshoot constants must differ by exactly 1, because Back_easeIn at t = 1 returns their
// difference and has to land on 1.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackOvershootPlusOne = 2.70158f;

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
}  // namespace

float Common::TransitionRaw(float t, Transitions transition)
{
    t = Clamp01(t);
    switch (transition)
    {
    case Transitions::EASE_IN:
        return t * t;
    case Transitions::EASE_OUT:
        return t * (2.0f - t);
    case Transitions::EASE_IN_OUT:
        return t * t * (3.0f - 2.0f * t);
    case Transitions::LINEAR:
        return t;
    case Transitions::EASE_OUT_BOUNCE:
        return Bounce_easeOut(t);
    case Transitions::EASE_OUT_BACK:
        return Back_easeOut(t);
    case Transitions::EASE_IN_BACK:
        return Back_easeIn(t);
    }
    return 0.0f;
}

float Common::Transition(float t, float source, float target, float duration, Transitions transition)
{
    // The second clamp acts on the eased value, so the back curves lose their overshoot here while
    // TransitionRaw keeps it. EASE_IN_BACK at half time gives 0.25 * (1.35079 - 1.70158) = -0.088,
    // which is raised to 0 and returns source.
    return source + (target - source) * Clamp01(TransitionRaw(t / duration, transition));
}

float Common::Linear_easeNone(float t)
{
    return t;
}
float Common::Quad_easeIn(float t)
{
    return t * t;
}
float Common::Quad_easeOut(float t)
{
    return t * (2.0f - t);
}
float Common::Quad_easeInOut(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

float Common::Back_easeIn(float t)
{
    return t * t * (kBackOvershootPlusOne * t - kBackOvershoot);
}

float Common::Back_easeOut(float t)
{
    // Working from u = t - 1 mirrors Back_easeIn: t = 0.5 gives 0.25 * 0.35079 + 1 = 1.088, past
    // the target before it settles on 1.
    const float u = t - 1.0f;
    return u * u * (kBackOvershootPlusOne * u + kBackOvershoot) + 1.0f;
}

float Common::Back_easeInOut(float t)
{
    // Both halves use the same enlarged s, about 2.595, and both formulas give 0.5 at u = 1, so
    // they join without a jump.
    const float s = kBackOvershoot * 1.525f;
    const float u = t * 2.0f;
    if (u < 1.0f)
        return 0.5f * (u * u * ((s + 1.0f) * u - s));
    const float v = u - 2.0f;
    return 0.5f * (v * v * ((s + 1.0f) * v + s) + 2.0f);
}

float Common::Bounce_easeOut(float t)
{
    // The four parabolas share the factor 7.5625 = 2.75 * 2.75. Each later arc starts again at 1
    // and dips to its added constant: at t = 2 / 2.75, u is -0.25 / 2.75 and the third arc gives
    // 0.0625 + 0.9375 = 1. An offset changed without its constant breaks the join.
    if (t < 1.0f / 2.75f)
        return 7.5625f * t * t;
    if (t < 2.0f / 2.75f)
    {
        const float u = t - 1.5f / 2.75f;
        return 7.5625f * u * u + 0.75f;
    }
    if (static_cast<double>(t) < 2.5 / 2.75)
    {
        const float u = t - 2.25f / 2.75f;
        return 7.5625f * u * u + 0.9375f;
    }
    const float u = t - 2.625f / 2.75f;
    return 7.5625f * u * u + 0.984375f;
}

float Common::Bounce_easeIn(float t)
{
    return 1.0f - Bounce_easeOut(1.0f - t);
}

// Takes t as a fraction from 0 to 1 and returns a fraction too; b, c and d have no effect on the
// result.
float Common::Bounce_easeInOut(float t, float b, float c, float d)
{
    (void)b;
    (void)c;
    (void)d;
    if (t < 0.5f)
        return 0.5f * Bounce_easeIn(t * 2.0f);
    return 0.5f * Bounce_easeOut(t * 2.0f - 1.0f) + 0.5f;
}

// In this and the curves below, t is elapsed time, b the start, c the change (not the end value)
// and d the duration, which must not be zero. Time is not clamped. With b = 10, c = 20, d = 2 and
// t = 1 this gives 30 - 14.14 = 15.86.
float Common::Sine_easeIn(float t, float b, float c, float d)
{
    return -c * std::cos(t / d * (kPi / 2.0f)) + c + b;
}
float Common::Sine_easeOut(float t, float b, float c, float d)
{
    return c * std::sin(t / d * (kPi / 2.0f)) + b;
}
float Common::Sine_easeInOut(float t, float b, float c, float d)
{
    return -c / 2.0f * (std::cos(kPi * t / d) - 1.0f) + b;
}

float Common::Cubic_easeIn(float t, float b, float c, float d)
{
    t /= d;
    return c * t * t * t + b;
}
float Common::Cubic_easeOut(float t, float b, float c, float d)
{
    t = t / d - 1.0f;
    return c * (t * t * t + 1.0f) + b;
}
float Common::Cubic_easeInOut(float t, float b, float c, float d)
{
    // Halving the divisor makes t run from 0 to 2, one unit for each half. At t = 1 both formulas
    // give c / 2 + b, so the halves meet.
    t /= d / 2.0f;
    if (t < 1.0f)
        return c / 2.0f * t * t * t + b;
    t -= 2.0f;
    return c / 2.0f * (t * t * t + 2.0f) + b;
}

float Common::Quart_easeIn(float t, float b, float c, float d)
{
    t /= d;
    return c * t * t * t * t + b;
}
float Common::Quart_easeOut(float t, float b, float c, float d)
{
    t = t / d - 1.0f;
    // An even power drops the sign of the shifted t, so c is negated here, unlike in the cubic and
    // quintic forms.
    return -c * (t * t * t * t - 1.0f) + b;
}
float Common::Quart_easeInOut(float t, float b, float c, float d)
{
    t /= d / 2.0f;
    if (t < 1.0f)
        return c / 2.0f * t * t * t * t + b;
    t -= 2.0f;
    return -c / 2.0f * (t * t * t * t - 2.0f) + b;
}

float Common::Quint_easeIn(float t, float b, float c, float d)
{
    t /= d;
    return c * t * t * t * t * t + b;
}
float Common::Quint_easeOut(float t, float b, float c, float d)
{
    t = t / d - 1.0f;
    return c * (t * t * t * t * t + 1.0f) + b;
}
float Common::Quint_easeInOut(float t, float b, float c, float d)
{
    t /= d / 2.0f;
    if (t < 1.0f)
        return c / 2.0f * t * t * t * t * t + b;
    t -= 2.0f;
    return c / 2.0f * (t * t * t * t * t + 2.0f) + b;
}

float Common::Circ_easeIn(float t, float b, float c, float d)
{
    t /= d;
    // An elapsed time past d makes the root's argument negative and the result NaN.
    return -c * (std::sqrt(1.0f - t * t) - 1.0f) + b;
}
float Common::Circ_easeOut(float t, float b, float c, float d)
{
    t = t / d - 1.0f;
    return c * std::sqrt(1.0f - t * t) + b;
}
float Common::Circ_easeInOut(float t, float b, float c, float d)
{
    t /= d / 2.0f;
    if (t < 1.0f)
        return -c / 2.0f * (std::sqrt(1.0f - t * t) - 1.0f) + b;
    t -= 2.0f;
    return c / 2.0f * (std::sqrt(1.0f - t * t) + 1.0f) + b;
}

float Common::Expo_easeIn(float t, float b, float c, float d)
{
    // The power is 1/1024 at the start, not 0, so without this test the curve would begin at b + c
    // / 1024.
    if (t == 0.0f)
        return b;
    return c * std::pow(2.0f, 10.0f * (t / d - 1.0f)) + b;
}
float Common::Expo_easeOut(float t, float b, float c, float d)
{
    if (t == d)
        return b + c;
    return c * (-std::pow(2.0f, -10.0f * t / d) + 1.0f) + b;
}
float Common::Expo_easeInOut(float t, float b, float c, float d)
{
    // Both end tests compare the unscaled t, so they must stay ahead of the division below.
    if (t == 0.0f)
        return b;
    if (t == d)
        return b + c;
    t /= d / 2.0f;
    if (t < 1.0f)
        return c / 2.0f * std::pow(2.0f, 10.0f * (t - 1.0f)) + b;
    t -= 1.0f;
    return c / 2.0f * (-std::pow(2.0f, -10.0f * t) + 2.0f) + b;
}

float Common::Elastic_easeIn(float t, float b, float c, float d)
{
    if (t == 0.0f)
        return b;
    t /= d;
    if (t == 1.0f)
        return b + c;
    // The wave's period is 0.3 of the duration, and s shifts it by a quarter period so that the
    // sine is -1 when t reaches 0, which makes the curve arrive at b + c.
    const float p = d * 0.3f;
    const float s = p / 4.0f;
    t -= 1.0f;
    return -(c * std::pow(2.0f, 10.0f * t) * std::sin((t * d - s) * (2.0f * kPi) / p)) + b;
}
float Common::Elastic_easeOut(float t, float b, float c, float d)
{
    if (t == 0.0f)
        return b;
    t /= d;
    if (t == 1.0f)
        return b + c;
    const float p = d * 0.3f;
    const float s = p / 4.0f;
    return c * std::pow(2.0f, -10.0f * t) * std::sin((t * d - s) * (2.0f * kPi) / p) + c + b;
}
float Common::Elastic_easeInOut(float t, float b, float c, float d)
{
    if (t == 0.0f)
        return b;
    t /= d / 2.0f;
    if (t == 2.0f)
        return b + c;
    // The longer period, 0.45 of the duration, spans both halves; at the shifted t = 0 each
    // formula gives c / 2 + b.
    const float p = d * (0.3f * 1.5f);
    const float s = p / 4.0f;
    t -= 1.0f;
    if (t < 0.0f)
        return -0.5f * (c * std::pow(2.0f, 10.0f * t) * std::sin((t * d - s) * (2.0f * kPi) / p)) + b;
    return c * std::pow(2.0f, -10.0f * t) * std::sin((t * d - s) * (2.0f * kPi) / p) * 0.5f + c + b;
}

}  // namespace lib::utils
