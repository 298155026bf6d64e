// The game's clock in the window follows real time within the engine's cap; otherwise it steps by the frame.
#include "app/FrameClock.h"

#include <gtest/gtest.h>

namespace
{
using std::chrono::milliseconds;

TEST(FrameClock, WindowFollowsRealTimeWithinTheCap)
{
    FrameClock clock(0.02, true);
    const FrameClock::TimePoint t0{};
    struct Case
    {
        int atMs;
        double step;
    };
    // The first frame takes the fixed step; a late frame is made up for; a stall gives the cap; a clock that
    // went back gives nothing.
    const Case cases[] = {{0, 0.02}, {20, 0.02}, {55, 0.035}, {1055, 1.0 / 3.0}, {1000, 0.0}, {1010, 0.01}};
    for (const Case& c : cases)
        EXPECT_NEAR(clock.Step(t0 + milliseconds(c.atMs), 1.0 / 3.0), c.step, 1e-9) << "at " << c.atMs << " ms";
}

TEST(FrameClock, FixedStepIgnoresRealTime)
{
    FrameClock clock(0.02, false);
    const FrameClock::TimePoint t0{};
    for (int ms : {0, 5, 500, 90000})
        EXPECT_DOUBLE_EQ(clock.Step(t0 + milliseconds(ms), 1.0 / 3.0), 0.02);
}
}  // namespace
