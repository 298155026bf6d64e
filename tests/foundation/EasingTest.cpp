/*
 * Checks the easing functions against fixed numbers, in three calling forms. TransitionRaw maps a
 * progress value and a kind to an eased fraction, and Transition wraps it with elapsed time,
 * start, end and duration. The named curves take either a normalised time alone or elapsed time,
 * start, change and duration. Note the difference: Transition is given the end value, while the
 * four-argument curves are given the change. The functions are called without any set-up, so the
 * tests do not depend on each other or on their order.
 */
#include "foundation/Common.h"

#include <cmath>
#include <gtest/gtest.h>

using lib::utils::Common;
using T = Common::Transitions;

namespace
{

TEST(Easing, TransitionRawCurves)
{
    struct Case
    {
        float t;
        T kind;
        float expected;
    };
    // Progress is limited to 0..1 first, so 1.5 reads as 1 and -1 as 0. At 0.5 easing in gives 0.5
    // * 0.5 = 0.25 and easing out 1 - 0.25 = 0.75. The in-out value at 0.25 is 3 * 0.0625 - 2 *
    // 0.015625 = 0.15625.
    const Case cases[] = {
        {1.5f, T::EASE_IN, 1.0f},       {-1.0f, T::EASE_OUT, 0.0f},
        {0.5f, T::EASE_IN, 0.25f},      {0.5f, T::EASE_OUT, 0.75f},
        {0.5f, T::EASE_IN_OUT, 0.5f},   {0.25f, T::EASE_IN_OUT, 0.15625f},
        {0.3f, T::LINEAR, 0.3f},        {0.5f, T::EASE_OUT_BOUNCE, 0.765625f},
        {1.0f, T::EASE_OUT_BACK, 1.0f}, {0.0f, T::EASE_IN_BACK, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Common::TransitionRaw(c.t, c.kind), c.expected) << c.t << " kind " << static_cast<int>(c.kind);
}

TEST(Easing, BackCurvesOvershootOnlyInTheRawForm)
{
    EXPECT_NEAR(Common::TransitionRaw(0.9f, T::EASE_OUT_BACK), 1.0143f, 1e-4f);
    EXPECT_NEAR(Common::TransitionRaw(0.2f, T::EASE_IN_BACK), -0.0465f, 1e-4f);
    // The raw fraction of 1.0143 would give 10.143, but Transition holds the result at the end
    // value, 10.
    EXPECT_EQ(Common::Transition(0.9f, 0.0f, 10.0f, 1.0f, T::EASE_OUT_BACK), 10.0f);
    // Likewise at the low side: 5 + 5 * -0.0465 would be about 4.77, and the result stays at the
    // start, 5.
    EXPECT_EQ(Common::Transition(0.2f, 5.0f, 10.0f, 1.0f, T::EASE_IN_BACK), 5.0f);
}

TEST(Easing, TransitionScalesTimeAndValue)
{
    // Half of the duration has passed, which eases out to 0.75, and 10 + 0.75 * (20 - 10) is 17.5.
    EXPECT_FLOAT_EQ(Common::Transition(1.0f, 10.0f, 20.0f, 2.0f, T::EASE_OUT), 17.5f);
    EXPECT_EQ(Common::Transition(3.0f, 10.0f, 20.0f, 2.0f, T::LINEAR), 20.0f);
    // With no duration, a positive elapsed time divides to infinity, which is limited to 1 and so
    // gives the end value.
    EXPECT_EQ(Common::Transition(1.0f, 10.0f, 20.0f, 0.0f, T::LINEAR), 20.0f);
    // Zero elapsed over zero duration is 0/0. The NaN passes through to the caller, so code that
    // starts a transition with no duration must expect it.
    EXPECT_TRUE(std::isnan(Common::Transition(0.0f, 10.0f, 20.0f, 0.0f, T::LINEAR)));
    // A kind outside the enumeration eases nothing.
    EXPECT_EQ(Common::TransitionRaw(0.5f, static_cast<T>(7)), 0.0f);
    // An eased fraction of 0 leaves the start value, 3.
    EXPECT_EQ(Common::Transition(0.5f, 3.0f, 9.0f, 1.0f, static_cast<T>(7)), 3.0f);
}

TEST(Easing, BounceAndBackNamedCurves)
{
    EXPECT_EQ(Common::Bounce_easeOut(0.0f), 0.0f);
    EXPECT_NEAR(Common::Bounce_easeOut(1.0f), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Common::Bounce_easeOut(0.5f), 0.765625f);
    // 0.8 lies on the third arc: 7.5625 * (0.8 - 2.25/2.75)^2 + 0.9375 = 0.0025 + 0.9375 = 0.94.
    EXPECT_NEAR(Common::Bounce_easeOut(0.8f), 0.94f, 1e-5f);
    EXPECT_NEAR(Common::Bounce_easeOut(0.6f), 0.7725f, 1e-5f);
    EXPECT_NEAR(Common::Bounce_easeIn(0.0f), 0.0f, 1e-6f);
    // The three trailing zeros do not scale the result: half time still gives 0.5.
    EXPECT_NEAR(Common::Bounce_easeInOut(0.5f, 0, 0, 0), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(Common::Back_easeInOut(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Common::Back_easeInOut(1.0f), 1.0f);
    // The pull-back at the beginning takes the value below its start.
    EXPECT_LT(Common::Back_easeInOut(0.1f), 0.0f);
    EXPECT_FLOAT_EQ(Common::Quad_easeInOut(0.5f), 0.5f);
}

TEST(Easing, FourArgumentCurvesMeetTheirEnds)
{
    using Fn = float (*)(float, float, float, float);
    // One shared signature lets a single loop check the whole in, out and in-out family. A failure
    // prints the index in this array, so the order here is what identifies the curve.
    const Fn curves[] = {Common::Sine_easeIn,    Common::Sine_easeOut,    Common::Sine_easeInOut,
                         Common::Cubic_easeIn,   Common::Cubic_easeOut,   Common::Cubic_easeInOut,
                         Common::Quart_easeIn,   Common::Quart_easeOut,   Common::Quart_easeInOut,
                         Common::Quint_easeIn,   Common::Quint_easeOut,   Common::Quint_easeInOut,
                         Common::Circ_easeIn,    Common::Circ_easeOut,    Common::Circ_easeInOut,
                         Common::Expo_easeIn,    Common::Expo_easeOut,    Common::Expo_easeInOut,
                         Common::Elastic_easeIn, Common::Elastic_easeOut, Common::Elastic_easeInOut};
    for (std::size_t i = 0; i < std::size(curves); ++i)
    {
        // The start has a wider tolerance than the end. An exponential term of 2^-10 on a change
        // of 6 is about 0.006, which fits within 1e-2 but not within 1e-4.
        EXPECT_NEAR(curves[i](0.0f, 2.0f, 6.0f, 4.0f), 2.0f, 1e-2f) << i;
        // The third argument is a change and not a target, so the end is 2 + 6 = 8.
        EXPECT_NEAR(curves[i](4.0f, 2.0f, 6.0f, 4.0f), 8.0f, 1e-4f) << i;
    }
    // The exact ends that the exponential and elastic forms promise.
    EXPECT_EQ(Common::Expo_easeIn(0.0f, 2.0f, 6.0f, 4.0f), 2.0f);
    EXPECT_EQ(Common::Expo_easeOut(4.0f, 2.0f, 6.0f, 4.0f), 8.0f);
    EXPECT_EQ(Common::Expo_easeInOut(0.0f, 2.0f, 6.0f, 4.0f), 2.0f);
    EXPECT_EQ(Common::Expo_easeInOut(4.0f, 2.0f, 6.0f, 4.0f), 8.0f);
    EXPECT_EQ(Common::Elastic_easeIn(4.0f, 2.0f, 6.0f, 4.0f), 8.0f);
    EXPECT_EQ(Common::Elastic_easeOut(0.0f, 2.0f, 6.0f, 4.0f), 2.0f);
    EXPECT_EQ(Common::Elastic_easeInOut(4.0f, 2.0f, 6.0f, 4.0f), 8.0f);
    // Midpoints of the symmetric in-out forms.
    EXPECT_NEAR(Common::Cubic_easeInOut(2.0f, 0.0f, 1.0f, 4.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(Common::Sine_easeInOut(2.0f, 0.0f, 1.0f, 4.0f), 0.5f, 1e-6f);
    // An uneven curve at half time, where a swapped in and out form would show: (2/4)^3 = 0.125,
    // while easing out would give 0.875.
    EXPECT_NEAR(Common::Cubic_easeIn(2.0f, 0.0f, 1.0f, 4.0f), 0.125f, 1e-6f);
}

// Values inside each curve, worked out by hand from the curves' formulas (the published equations, with
// the choices the game makes), so that a wrong term or constant shows. Start 2, change 6, duration 4.
TEST(Easing, FourArgumentCurvesInTheirMiddle)
{
    using Fn = float (*)(float, float, float, float);
    struct Case
    {
        const char* name;
        Fn curve;
        float at[3];  // at t = 1, 1.7 and 3
    };
    // Cubic_easeIn at t = 1 is 2 + 6 * (1/4)^3 = 2.09375. Times 1 and 3 mirror each other about
    // the middle, so an in value at 1 and the out value at 3 add up to 2 + 8 = 10, as 2.09375 and
    // 7.90625 do. The same holds within each in-out row, which is a quick check when a row is
    // changed. The elastic rows may leave the range 2..8.
    const Case cases[] = {
        {"Sine_easeIn", Common::Sine_easeIn, {2.45672f, 3.28810f, 5.70390f}},
        {"Sine_easeOut", Common::Sine_easeOut, {4.29610f, 5.71456f, 7.54328f}},
        {"Sine_easeInOut", Common::Sine_easeInOut, {2.87868f, 4.29966f, 7.12132f}},
        {"Cubic_easeIn", Common::Cubic_easeIn, {2.09375f, 2.46059f, 4.53125f}},
        {"Cubic_easeOut", Common::Cubic_easeOut, {5.46875f, 6.85934f, 7.90625f}},
        {"Cubic_easeInOut", Common::Cubic_easeInOut, {2.37500f, 3.84237f, 7.62500f}},
        {"Quart_easeIn", Common::Quart_easeIn, {2.02344f, 2.19575f, 3.89844f}},
        {"Quart_easeOut", Common::Quart_easeOut, {6.10156f, 7.34412f, 7.97656f}},
        {"Quart_easeInOut", Common::Quart_easeInOut, {2.18750f, 3.56602f, 7.81250f}},
        {"Quint_easeIn", Common::Quint_easeIn, {2.00586f, 2.08319f, 3.42383f}},
        {"Quint_easeOut", Common::Quint_easeOut, {6.57617f, 7.62287f, 7.99414f}},
        {"Quint_easeInOut", Common::Quint_easeInOut, {2.09375f, 3.33112f, 7.90625f}},
        {"Circ_easeIn", Common::Circ_easeIn, {2.19052f, 2.56884f, 4.03137f}},
        {"Circ_easeOut", Common::Circ_easeOut, {5.96863f, 6.90892f, 7.80948f}},
        {"Circ_easeInOut", Common::Circ_easeInOut, {2.40192f, 3.41965f, 7.59808f}},
        {"Expo_easeIn", Common::Expo_easeIn, {2.03315f, 2.11149f, 3.06066f}},
        {"Expo_easeOut", Common::Expo_easeOut, {6.93934f, 7.68466f, 7.96685f}},
        {"Expo_easeInOut", Common::Expo_easeInOut, {2.09375f, 3.06066f, 7.90625f}},
        {"Elastic_easeIn", Common::Elastic_easeIn, {1.96685f, 2.09655f, 2.53033f}},
        {"Elastic_easeOut", Common::Elastic_easeOut, {7.46967f, 8.27309f, 8.03315f}},
        {"Elastic_easeInOut", Common::Elastic_easeInOut, {2.07182f, 1.46967f, 7.92818f}},
    };
    // The order must match the columns of the table. 1.7 of 4 is 0.425, a point in the first half
    // with no mirrored partner among the other two.
    const float times[3] = {1.0f, 1.7f, 3.0f};
    for (const auto& c : cases)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.curve(times[i], 2.0f, 6.0f, 4.0f), c.at[i], 1e-4f) << c.name << " at " << times[i];
}

// The normalised curves and the seven kinds inside [0, 1], from the same formulas.
TEST(Easing, NormalisedCurvesInTheirMiddle)
{
    struct Case
    {
        const char* name;
        float (*curve)(float);
        float t;
        float expected;
    };
    // The bounce samples are spread so that each of the four arcs is hit; the arcs meet at 1/2.75,
    // 2/2.75 and 2.5/2.75, about 0.364, 0.727 and 0.909. Bounce_easeIn is the mirror of the out
    // form: at 0.25 it is 1 - 0.972656 = 0.027344.
    const Case cases[] = {
        {"Linear_easeNone", Common::Linear_easeNone, 0.3f, 0.3f},
        {"Quad_easeIn", Common::Quad_easeIn, 0.75f, 0.5625f},
        {"Quad_easeOut", Common::Quad_easeOut, 0.25f, 0.4375f},
        {"Quad_easeInOut", Common::Quad_easeInOut, 0.25f, 0.15625f},
        {"Back_easeIn", Common::Back_easeIn, 0.25f, -0.064137f},
        {"Back_easeIn", Common::Back_easeIn, 0.75f, 0.182590f},
        {"Back_easeOut", Common::Back_easeOut, 0.25f, 0.817410f},
        {"Back_easeOut", Common::Back_easeOut, 0.75f, 1.064137f},
        {"Back_easeInOut", Common::Back_easeInOut, 0.25f, -0.099682f},
        {"Back_easeInOut", Common::Back_easeInOut, 0.75f, 1.099682f},
        {"Bounce_easeOut", Common::Bounce_easeOut, 0.2f, 0.3025f},     // first arc
        {"Bounce_easeOut", Common::Bounce_easeOut, 0.6f, 0.7725f},     // second
        {"Bounce_easeOut", Common::Bounce_easeOut, 0.8f, 0.94f},       // third
        {"Bounce_easeOut", Common::Bounce_easeOut, 0.95f, 0.984531f},  // last
        {"Bounce_easeIn", Common::Bounce_easeIn, 0.25f, 0.027344f},
        {"Bounce_easeIn", Common::Bounce_easeIn, 0.75f, 0.527344f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.curve(c.t), c.expected, 1e-5f) << c.name << " at " << c.t;
    // The first half is a half-size bounce in: at 0.25 it is (1 - 0.765625) / 2 = 0.117188. The
    // second half is a half-size bounce out moved up by 0.5, which gives 0.882812 at 0.75.
    EXPECT_NEAR(Common::Bounce_easeInOut(0.25f, 0, 0, 0), 0.117188f, 1e-5f);
    EXPECT_NEAR(Common::Bounce_easeInOut(0.75f, 0, 0, 0), 0.882812f, 1e-5f);

    struct Kind
    {
        T kind;
        float at[2];  // at t = 0.25 and 0.75
    };
    // The back kinds must give the same numbers as Back_easeOut and Back_easeIn above, including
    // the values beyond 0 and 1, since TransitionRaw limits its input but not its result.
    const Kind kinds[] = {
        {T::EASE_IN, {0.0625f, 0.5625f}},
        {T::EASE_OUT, {0.4375f, 0.9375f}},
        {T::EASE_IN_OUT, {0.15625f, 0.84375f}},
        {T::LINEAR, {0.25f, 0.75f}},
        {T::EASE_OUT_BOUNCE, {0.472656f, 0.972656f}},
        {T::EASE_OUT_BACK, {0.817410f, 1.064137f}},
        {T::EASE_IN_BACK, {-0.064137f, 0.182590f}},
    };
    for (const auto& k : kinds)
    {
        EXPECT_NEAR(Common::TransitionRaw(0.25f, k.kind), k.at[0], 1e-5f) << static_cast<int>(k.kind);
        EXPECT_NEAR(Common::TransitionRaw(0.75f, k.kind), k.at[1], 1e-5f) << static_cast<int>(k.kind);
    }
}

}  // namespace
