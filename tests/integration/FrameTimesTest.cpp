// The window's frame summary: late frames against the budget and nearest-rank percentiles of each part.
#include "app/FrameTimes.h"

#include <gtest/gtest.h>

namespace
{
TEST(FrameTimes, CountsLateFramesAndTakesNearestRankPercentiles)
{
    FrameTimes times(0.016);
    // 100 frames: step i/10 ms, draw 1 ms, so frames of 1.1 to 11 ms; then three that run over the budget:
    // one by its step, one by its draw, one by the two together; one exactly on the budget is not late.
    for (int i = 1; i <= 100; ++i)
        times.Add(i * 0.0001, 0.001);
    times.Add(0.020, 0.001);
    times.Add(0.001, 0.030);
    times.Add(0.009, 0.009);
    times.Add(0.008, 0.008);
    const FrameTimes::Summary s = times.Summarise();
    EXPECT_EQ(s.frames, 104u);
    EXPECT_EQ(s.late, 3u);
    // Rank 52 of 104 and rank 103 (ceil of 102.96).
    EXPECT_NEAR(s.step.p50, 0.0051, 1e-12);
    EXPECT_NEAR(s.step.p99, 0.0100, 1e-12);
    EXPECT_NEAR(s.draw.p50, 0.001, 1e-12);
    EXPECT_NEAR(s.draw.p99, 0.009, 1e-12);
    EXPECT_NEAR(s.frame.p50, 0.0062, 1e-12);
    EXPECT_NEAR(s.frame.p99, 0.021, 1e-12);
}

TEST(FrameTimes, EmptyAndSingleRuns)
{
    FrameTimes times(1.0 / 60);
    EXPECT_EQ(times.Summarise().frames, 0u);
    EXPECT_EQ(times.Summarise().frame.p99, 0.0);
    EXPECT_EQ(times.Describe(),
              "0 frames, 0 late (over 16.7 ms); frame p50 0.0 ms, p99 0.0 ms; step p50 0.0 ms, p99 0.0 ms; draw p50 "
              "0.0 ms, p99 0.0 ms");
    // A clock that went back gives no negative time.
    times.Add(-0.001, 0.0175);
    const FrameTimes::Summary s = times.Summarise();
    EXPECT_EQ(s.late, 1u);
    EXPECT_EQ(s.step.p50, 0.0);
    EXPECT_EQ(s.frame.p99, 0.0175);
    EXPECT_EQ(times.Describe(),
              "1 frames, 1 late (over 16.7 ms); frame p50 17.5 ms, p99 17.5 ms; step p50 0.0 ms, p99 0.0 ms; draw "
              "p50 17.5 ms, p99 17.5 ms");
}
}  // namespace
