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
    EXPECT_EQ(Common::Transition(0.9f, 0.0f, 10.0f, 1.0f, T::EASE_OUT_BACK), 10.0f);
    EXPECT_EQ(Common::Transition(0.2f, 5.0f, 10.0f, 1.0f, T::EASE_IN_BACK), 5.0f);
}

TEST(Easing, TransitionScalesTimeAndValue)
{
    EXPECT_FLOAT_EQ(Common::Transition(1.0f, 10.0f, 20.0f, 2.0f, T::EASE_OUT), 17.5f);
    EXPECT_EQ(Common::Transition(3.0f, 10.0f, 20.0f, 2.0f, T::LINEAR), 20.0f);
    EXPECT_EQ(Common::Transition(1.0f, 10.0f, 20.0f, 0.0f, T::LINEAR), 20.0f);
    EXPECT_TRUE(std::isnan(Common::Transition(0.0f, 10.0f, 20.0f, 0.0f, T::LINEAR)));
    // A kind outside the enumeration eases nothing.
    EXPECT_EQ(Common::TransitionRaw(0.5f, static_cast<T>(7)), 0.0f);
    EXPECT_EQ(Common::Transition(0.5f, 3.0f, 9.0f, 1.0f, static_cast<T>(7)), 3.0f);
}

TEST(Easing, BounceAndBackNamedCurves)
{
    EXPECT_EQ(Common::Bounce_easeOut(0.0f), 0.0f);
    EXPECT_NEAR(Common::Bounce_easeOut(1.0f), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Common::Bounce_easeOut(0.5f), 0.765625f);
    EXPECT_NEAR(Common::Bounce_easeOut(0.8f), 0.94f, 1e-5f);
    EXPECT_NEAR(Common::Bounce_easeOut(0.6f), 0.7725f, 1e-5f);
    EXPECT_NEAR(Common::Bounce_easeIn(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Common::Bounce_easeInOut(0.5f, 0, 0, 0), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(Common::Back_easeInOut(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Common::Back_easeInOut(1.0f), 1.0f);
    EXPECT_LT(Common::Back_easeInOut(0.1f), 0.0f);
    EXPECT_FLOAT_EQ(Common::Quad_easeInOut(0.5f), 0.5f);
}

TEST(Easing, FourArgumentCurvesMeetTheirEnds)
{
    using Fn = float (*)(float, float, float, float);
    const Fn curves[] = {Common::Sine_easeIn,    Common::Sine_easeOut,    Common::Sine_easeInOut,
                         Common::Cubic_easeIn,   Common::Cubic_easeOut,   Common::Cubic_easeInOut,
                         Common::Quart_easeIn,   Common::Quart_easeOut,   Common::Quart_easeInOut,
                         Common::Quint_easeIn,   Common::Quint_easeOut,   Common::Quint_easeInOut,
                         Common::Circ_easeIn,    Common::Circ_easeOut,    Common::Circ_easeInOut,
                         Common::Expo_easeIn,    Common::Expo_easeOut,    Common::Expo_easeInOut,
                         Common::Elastic_easeIn, Common::Elastic_easeOut, Common::Elastic_easeInOut};
    for (std::size_t i = 0; i < std::size(curves); ++i)
    {
        EXPECT_NEAR(curves[i](0.0f, 2.0f, 6.0f, 4.0f), 2.0f, 1e-2f) << i;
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
    EXPECT_NEAR(Common::Cubic_easeIn(2.0f, 0.0f, 1.0f, 4.0f), 0.125f, 1e-6f);
}

}  // namespace
