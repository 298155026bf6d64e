/*
 * Checks the engine clock and the random source through the static Time and Random facades. The
 * harness or engine supplies the input, such as frame lengths, a separate real time, seeds or
 * scripted random values, and the facades are read afterwards. Time is compared in whole
 * microseconds where a sum has to be exact. The facades refer to whichever engine is current, so a
 * test reads the state of the engine it has just made or selected.
 */
#include "engine/Harness.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace engine;

TEST(Clock, TwentyMillisecondFramesStayExact)
{
    Harness h;
    for (int i = 0; i < 5000; ++i)
        h.Step(0.02);
    // 5000 frames of 20,000 microseconds. Adding 0.02 as a float would drift over so many frames,
    // while the integer count comes out exact.
    EXPECT_EQ(Time::timeMicros(), 100'000'000);
    EXPECT_EQ(Time::frameCount(), 5000);
    EXPECT_EQ(Time::deltaTimeMicros(), 20'000);
    EXPECT_EQ(Time::timeMicros() / 1000, 100'000);  // the game's millisecond clock
    EXPECT_FLOAT_EQ(Time::time(), 100.0f);
}

TEST(Clock, TimeScaleScalesGameTimeOnly)
{
    struct Case
    {
        float scale;
        std::int64_t delta;
    };
    // Game time is the frame length times the scale, for example 20,000 * 0.5 = 10,000 a frame,
    // and 100,000 after ten. Unscaled time stays at 10 * 20,000 in all cases.
    for (Case c : {Case{1.0f, 20000}, Case{0.0f, 0}, Case{0.5f, 10000}, Case{2.0f, 40000}})
    {
        Harness h;
        Time::timeScale(c.scale);
        h.Steps(10);
        EXPECT_EQ(Time::deltaTimeMicros(), c.delta) << c.scale;
        EXPECT_EQ(Time::timeMicros(), 10 * c.delta) << c.scale;
        EXPECT_EQ(Time::unscaledTimeMicros(), 200000) << c.scale;
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.02f) << c.scale;
    }
}

TEST(Clock, NegativeNanOrInfiniteTimeScaleIsRefused)
{
    for (float bad : {-1.0f, -1e-6f, std::nanf(""), std::numeric_limits<float>::infinity()})
    {
        Harness h;
        // A valid scale other than the default comes first, so that a refused value shows up as
        // 0.5 being kept and not as a reset to 1. Two frames then give 2 * 20,000 * 0.5 = 20,000.
        Time::timeScale(0.5f);
        Time::timeScale(bad);
        EXPECT_EQ(Time::timeScale(), 0.5f) << bad;
        EXPECT_TRUE(h.log().Contains(LogSeverity::Error, "time scale")) << bad;
        h.Steps(2);
        EXPECT_EQ(Time::timeMicros(), 20000) << bad;
    }
}

TEST(Clock, MaximumDeltaTimeIsSettableAndNotAppliedByTheClock)
{
    Harness h;
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 1.0f / 3.0f);
    // A full second is longer than the maximum of a third, yet it comes through whole.
    h.Step(1.0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f);
    Time::maximumDeltaTime(0.1f);
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 0.1f);
}

TEST(Clock, RealClockIsDrivenSeparately)
{
    Harness h;
    h.Steps(10);
    EXPECT_EQ(Time::realtimeSinceStartup(), 0.0f);
    h.AdvanceRealTime(1.5);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.5f);
    h.SetRealTime(0.25);
    EXPECT_EQ(Time::realtimeMicros(), 250000);
}

TEST(Clock, FacadeFollowsTheCurrentEngine)
{
    Engine first;
    first.Step(0.5);
    {
        // A new engine becomes current on construction, so the frame count reads 0 although first
        // has already stepped.
        Engine second;
        EXPECT_EQ(Time::frameCount(), 0);
        second.Step(0.1);
        EXPECT_EQ(Time::timeMicros(), 100000);
        first.MakeCurrent();
        EXPECT_EQ(Time::timeMicros(), 500000);
    }
    // The end of second, which was no longer current, leaves first in place.
    EXPECT_EQ(Engine::Current(), &first);
}

TEST(Random, RangesAndSeeding)
{
    Harness h(42);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i)
    {
        int v = Random::Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);  // maximum excluded
        sawMin |= v == 3;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_TRUE(sawMin);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range gives back its minimum.
    EXPECT_EQ(Random::Range(5, 2), 5);

    h.Seed(7);
    int a = Random::Range(0, 1000000);
    h.Seed(7);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

TEST(Random, ScriptedValuesMapOntoRanges)
{
    Harness h;
    // Each call below takes the next value in turn. An integer range maps 0.5 over 0 to 10 onto 5,
    // and the float range maps 1 onto 2 + 1 * (4 - 2) = 4.
    h.ScriptRandom({0.0f, 1.0f, 0.5f, 1.0f, 0.25f});
    EXPECT_EQ(Random::Range(0, 10), 0);
    EXPECT_EQ(Random::Range(0, 10), 9);  // 1 stays below the excluded maximum
    EXPECT_EQ(Random::Range(0, 10), 5);
    EXPECT_EQ(Random::Range(2.0f, 4.0f), 4.0f);  // both ends included
    EXPECT_EQ(Random::value(), 0.25f);
}
