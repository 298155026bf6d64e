/*
 * Drives the coroutine helper on simulated frames and counts callback runs to pin down when a
 * delayed call happens. A harness is built first, because the routines run on a host object inside
 * its engine. The tests then schedule calls, step frames and compare a local counter that the
 * callbacks capture by reference. The later tests disturb that path by stopping the routine,
 * changing the scene, pausing time, throwing, and destroying the host.
 */
#include "engine/Harness.h"
#include "foundation/CoroutineUtility.h"

#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

using engine::Harness;

namespace
{
// Never finishes by itself, so it runs until it is stopped. It holds a reference to the counter,
// which must outlive the routine.
engine::Routine CountFrames(int& steps)
{
    for (;;)
    {
        ++steps;
        co_await engine::NextFrame{};
    }
}
}  // namespace

// Delays in seconds and the frame (of 20 ms) on which the call must have happened, never earlier.
TEST(DelayCall, FiresOnceAfterTheDelayNeverInsideTheCall)
{
    struct Case
    {
        float delay;
        int framesBefore;  // frames stepped without the call
    };
    // At 20 ms a frame, 0.1 s takes 5 frames, so 4 pass quietly and the fifth calls; 1 s gives 49
    // and then the 50th. Zero and negative delays both wait for the first frame.
    for (Case c : {Case{0.0f, 0}, Case{-1.0f, 0}, Case{0.1f, 4}, Case{1.0f, 49}})
    {
        Harness h;
        int calls = 0;
        CoroutineUtility::DelayCall(c.delay, [&] { ++calls; });
        EXPECT_EQ(calls, 0) << c.delay;
        h.Steps(c.framesBefore);
        EXPECT_EQ(calls, 0) << c.delay;
        h.Step();
        EXPECT_EQ(calls, 1) << c.delay;
        h.Steps(100);
        EXPECT_EQ(calls, 1) << c.delay;
    }
}

TEST(DelayCall, EndlessOrHugeDelayNeverFires)
{
    for (float delay : {std::numeric_limits<float>::infinity(), 1e30f, 9.2e12f})
    {
        Harness h;
        h.Step(1e9);
        int calls = 0;
        CoroutineUtility::DelayCall(delay, [&] { ++calls; });
        // Three steps of 1e9 add up to 3e9, far below even the smallest delay, 9.2e12.
        h.Steps(3, 1e9);
        EXPECT_EQ(calls, 0) << delay;
    }
}

TEST(DelayCall, StoppedBeforeItFiresNeverCalls)
{
    Harness h;
    int calls = 0;
    engine::Routine r = CoroutineUtility::DelayCall(2.0f, [&] { ++calls; });
    CoroutineUtility::StopPreviousCoroutine(r);
    // 200 frames are 4 s, twice the delay, so a routine still alive would have fired.
    h.Steps(200);
    EXPECT_EQ(calls, 0);
    // Stopping again, or stopping what never ran on the host, is ignored.
    CoroutineUtility::StopPreviousCoroutine(r);
    CoroutineUtility::StopPreviousCoroutine(engine::Routine{});
}

TEST(DelayCall, TwoCallsWithOneCallbackCallItTwice)
{
    Harness h;
    int calls = 0;
    auto f = [&] { ++calls; };
    CoroutineUtility::DelayCall(0.5f, f);
    CoroutineUtility::DelayCall(0.5f, f);
    h.Steps(30);
    EXPECT_EQ(calls, 2);
}

TEST(DelayCall, SurvivesASceneChangeAndItsStarter)
{
    Harness h;
    engine::SceneManager::RegisterScene("Next", [](engine::Scene&) {});
    int calls = 0;
    engine::SceneObject* starter = engine::SceneObject::Create("starter");
    CoroutineUtility::DelayCall(0.2f, [&] { ++calls; });
    engine::Destroy(starter);
    engine::SceneManager::LoadSceneAsync("Next", engine::LoadSceneMode::Single);
    // These 3 frames let the load finish; with the 10 below, 0.26 s pass, more than the 0.2 s
    // delay.
    h.Steps(3);
    ASSERT_NE(engine::SceneManager::GetSceneByName("Next"), nullptr);
    EXPECT_EQ(engine::SceneManager::GetSceneByName("Main"), nullptr);
    h.Steps(10);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(CoroutineUtility::InternalHost()->gameObject()->scene()->isPersistent());
}

TEST(DelayCall, WaitsWhileGameTimeIsPaused)
{
    Harness h;
    int calls = 0;
    CoroutineUtility::DelayCall(0.1f, [&] { ++calls; });
    engine::Time::timeScale(0);
    // At scale 0 these 100 frames add no game time, so the whole 0.1 s is still to run afterwards
    // and 6 frames (0.12 s) cover it.
    h.Steps(100);
    EXPECT_EQ(calls, 0);
    engine::Time::timeScale(1);
    h.Steps(6);
    EXPECT_EQ(calls, 1);
}

TEST(DelayCall, AThrowingCallbackEndsOnlyItsOwnRoutine)
{
    Harness h;
    int calls = 0;
    // This one is due before the counting one, so the second call shows that the host kept running
    // after the exception.
    CoroutineUtility::DelayCall(0.1f, [] { throw std::runtime_error("boom"); });
    CoroutineUtility::DelayCall(0.2f, [&] { ++calls; });
    h.Steps(20);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(h.log().Contains(engine::LogSeverity::Error, "boom"));
}

TEST(CoroutineUtilityHost, IsMadeOnceAndAgainAfterItWasDestroyed)
{
    Harness h;
    CoroutineUtility* host = CoroutineUtility::InternalHost();
    EXPECT_EQ(host->gameObject()->name(), "CoroutineUtility");
    EXPECT_EQ(CoroutineUtility::InternalHost(), host);

    int steps = 0;
    engine::Routine r = CoroutineUtility::StartCoroutineImmediate(CountFrames(steps));
    EXPECT_EQ(steps, 1);  // first step inside the call
    h.Steps(2);
    EXPECT_EQ(steps, 3);
    CoroutineUtility::StopPreviousCoroutine(r);
    h.Steps(2);
    EXPECT_EQ(steps, 3);

    engine::Destroy(host->gameObject());
    int calls = 0;
    // Asked for in the frame of the destruction, the old host would lose the routine.
    CoroutineUtility::DelayCall(0.0f, [&] { ++calls; });
    h.Steps(2);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(CoroutineUtility::InternalHost()->gameObject(), nullptr);
}
