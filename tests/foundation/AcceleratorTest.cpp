#include "engine/Harness.h"
#include "foundation/AcceleratorClass.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// The millisecond game clock is the engine's: samples step it to a time after the case's start.
struct AcceleratorTest : ::testing::Test
{
    engine::Harness h;
    double base = 0;  // seconds of game time at the case's start

    void Begin() { base = engine::Time::timeAsDouble(); }
    float At(AcceleratorClass& a, double seconds)
    {
        const double dt = base + seconds - engine::Time::timeAsDouble();
        if (dt > 0)
            h.Step(dt);
        return a.FrameUpdate();
    }
};

TEST_F(AcceleratorTest, PlansAccelerateThenBrakeToRestOnTheDestination)
{
    struct Sample
    {
        double t;
        float position;
        float speed;
    };
    struct Case
    {
        const char* name;
        float x1, x0, v0;
        float totalTime;
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        {"from rest", 100, 0, 0, 2.0f, {{0.5, 12.5f, 50}, {1.0, 50, 100}, {1.5, 87.5f, 50}, {2.0, 100, 0}}},
        // The switch times fall between milliseconds: sampled at the next one.
        {"moving away", 100, 0, -50, 2.6213203f, {{0.5, -12.5f, 0}, {1.561, 43.786f, 106.03f}, {2.622, 100, 0}}},
        {"moving toward", 100, 0, 50, 1.6213203f, {{0.561, 43.786f, 106.03f}, {1.622, 100, 0}}},
        {"too fast to stop", 100, 0, 200, 4.0f, {{2.0, 200, 0}, {3.0, 150, -100}, {4.0, 100, 0}}},
        {"downward from rest", -100, 0, 0, 2.0f, {{1.0, -50, -100}, {2.0, -100, 0}}},
    };
    for (const Case& c : cases)
    {
        Begin();
        AcceleratorClass a(1);
        a.Setup(c.x1, c.x0, c.v0, 100, 0);
        EXPECT_NEAR(a.TimeFromSetupToDestination(), c.totalTime, 1e-4f) << c.name;
        EXPECT_EQ(a.Destination(), c.x1) << c.name;
        for (const Sample& s : c.samples)
        {
            EXPECT_NEAR(At(a, s.t), s.position, 0.005f) << c.name << " at " << s.t;
            EXPECT_NEAR(a.Speed(), s.speed, 0.005f) << c.name << " at " << s.t;
        }
        EXPECT_EQ(a.LastValue(), c.x1) << c.name;  // the end is exact, not a float sum
        EXPECT_FALSE(a.arrived()) << c.name;       // arrival shows on the update after the end
        EXPECT_TRUE((At(a, 9), a.arrived())) << c.name;
    }
}

TEST_F(AcceleratorTest, WaitsOutItsDelay)
{
    h.Step(1.0);
    AcceleratorClass a(100);
    a.Setup(100, 0, 0, 100, 500);
    EXPECT_EQ(At(a, 1.4), 0.0f);
    EXPECT_FALSE(a.arrived());
    EXPECT_NEAR(At(a, 2.5), 50.0f, 0.01f);
    EXPECT_EQ(At(a, 3.5), 100.0f);
}

TEST_F(AcceleratorTest, ANewDestinationMidFlightContinuesWithoutAJump)
{
    AcceleratorClass a(100);
    a.Setup(100, 0, 0, 100, 0);
    const float x = At(a, 0.5);
    const float v = a.Speed();
    a.SetNewDestination(-100);
    EXPECT_NEAR(a.FrameUpdate(), x, 1e-4f);
    EXPECT_NEAR(a.Speed(), v, 1e-4f);
    EXPECT_GT(At(a, 0.6), x);  // still moving up while it brakes
    EXPECT_EQ(At(a, 20), -100.0f);
}

TEST_F(AcceleratorTest, JumpsAndLastValue)
{
    AcceleratorClass a(100);
    a.Setup(100, 0, 0, 100, 0);
    At(a, 0.5);
    a.JumpTo(7);
    for (double t : {0.5, 0.6, 3.0})
        EXPECT_EQ(At(a, t), 7.0f);
    EXPECT_TRUE(a.arrived());

    // Setting the value keeps the speed until the next update, which lands on the value at rest.
    a.Setup(100, 7, 0, 100, 0);
    At(a, 3.5);
    EXPECT_GT(a.Speed(), 0.0f);
    a.LastValue(20);
    EXPECT_EQ(a.LastValue(), 20.0f);
    EXPECT_EQ(At(a, 3.5), 20.0f);
    EXPECT_EQ(a.Speed(), 0.0f);

    a.RunTimeReset();
    EXPECT_EQ(a.LastValue(), 0.0f);
    EXPECT_EQ(a.DefaultAcceleration(), 100.0f);
}

TEST_F(AcceleratorTest, NoPositiveAccelerationJumpsToTheDestination)
{
    for (float acceleration : {0.0f, -5.0f, NAN})
    {
        AcceleratorClass a(acceleration);
        a.Setup(100, 0, 30, acceleration, 0);
        EXPECT_EQ(a.LastValue(), 100.0f);
        EXPECT_EQ(At(a, 0.1), 100.0f);
        EXPECT_EQ(a.Speed(), 0.0f);
        a.SetNewDestination(-3);
        EXPECT_TRUE(std::isfinite(At(a, 0.2)));
        EXPECT_EQ(a.FrameUpdate(), -3.0f);
    }
}

}  // namespace
