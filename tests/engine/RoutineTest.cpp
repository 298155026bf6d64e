/*
 * Checks when engine routines, which are coroutines owned by a behaviour, start, resume, wait and
 * end. Test routines write lines with the frame number into a Journal, and the tests step a
 * Harness frame by frame and compare the lines. Starting a routine runs it at once up to its first
 * wait; later steps come once per frame, between Update and LateUpdate. The Journal is declared
 * before the Harness, so it outlives the engine and the routines that refer to it.
 */
#include "Recorder.h"
#include "engine/Harness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

using namespace engine;
using Lines = std::vector<std::string>;

namespace
{
// Overrides nothing, so the journal lines in its tests come from routines alone.
struct Host : Behaviour
{
};

// The name is taken by value so that it lives in the coroutine frame; the journal is a reference
// and must outlive the routine. With 2 steps, started at frame 0 as "a", it writes a0@0, a1@1 and
// a end@2.
Routine Ticker(Journal& j, std::string name, int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        j.Add(name + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
    }
    j.Add(name + " end@" + std::to_string(Time::frameCount()));
}

// Waits before it writes anything, so an empty journal means that the wait is still on.
Routine WaitThen(Journal& j, float seconds, bool real)
{
    if (real)
        co_await WaitForSecondsRealtime(seconds);
    else
        co_await WaitForSeconds(seconds);
    j.Add("woke@" + std::to_string(Time::frameCount()));
}

// Needs a live Harness, which each test creates first.
Host* MakeHost(const char* name = "host")
{
    return SceneObject::Create(name)->AddComponent<Host>();
}
}  // namespace

TEST(Routine, FirstStepRunsInsideStartThenOncePerFrameInStartOrder)
{
    Journal j;
    Harness h;
    auto* host = MakeHost();
    host->StartRoutine(Ticker(j, "a", 2));
    host->StartRoutine(Ticker(j, "b", 1));
    // No frame has been stepped yet: both lines were written inside the StartRoutine calls.
    EXPECT_EQ(j.lines, (Lines{"a0@0", "b0@0"}));
    h.Steps(3);
    EXPECT_EQ(j.lines, (Lines{"a0@0", "b0@0", "a1@1", "b end@1", "a end@2"}));
    EXPECT_EQ(h.engine().liveRoutineCount(), 0u);
}

namespace
{
struct StartsInUpdate : Behaviour
{
    Journal* j = nullptr;
    bool started = false;
    void Update() override
    {
        // Update runs each frame, and the flag limits it to one start.
        if (!started)
            StartRoutine(Ticker(*j, "u", 2));
        started = true;
    }
};
}  // namespace

TEST(Routine, StartedDuringFrameDoesNotResumeAgainInThatFrame)
{
    Journal j;
    Harness h;
    auto* s = SceneObject::Create("s")->AddComponent<StartsInUpdate>();
    s->j = &j;
    // The routine phase follows Update in the same frame, so a routine started in Update could be
    // resumed right away and write u1@1. It has to wait for frame 2.
    h.Step();
    EXPECT_EQ(j.lines, (Lines{"u0@1"}));
    h.Step();
    EXPECT_EQ(j.lines, (Lines{"u0@1", "u1@2"}));
}

TEST(Routine, GameTimeWaitsOnExactTwentyMillisecondFrames)
{
    // With 0.02 s per frame, 0.03 s has not passed at frame 1 and has at frame 2. As a float, 0.1f
    // lies slightly above 0.1, yet it must end at frame 5 and not slip to 6.
    struct Case
    {
        float seconds;
        int wakeFrame;
    };
    // Started at frame 0 (time 0): a wait of s seconds ends on the first frame whose time reaches s.
    for (Case c : {Case{0.1f, 5}, Case{0.02f, 1}, Case{0.03f, 2}, Case{1.0f, 50}, Case{0.0f, 1}, Case{-1.0f, 1}})
    {
        Journal j;
        Harness h;
        MakeHost()->StartRoutine(WaitThen(j, c.seconds, false));
        EXPECT_TRUE(j.lines.empty()) << c.seconds;  // never at once, also for waits of 0 or less
        h.StepUntil([&] { return !j.lines.empty(); }, 100);
        EXPECT_EQ(j.lines, (Lines{"woke@" + std::to_string(c.wakeFrame)})) << c.seconds;
    }
}

// A wait longer than the clock can hold lasts for ever instead of wrapping round into the past.
TEST(Routine, EndlessAndHugeWaitsNeverFireEarly)
{
    for (float seconds : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(), 1e30f, 8.5e12f})
        for (bool real : {false, true})
        {
            Journal j;
            Harness h;
            h.Step(1e12);  // a clock far from zero, so that a wrapping sum shows
            h.AdvanceRealTime(1e12);
            MakeHost()->StartRoutine(WaitThen(j, seconds, real));
            // Three rounds move each clock by only 3e6 s, far less than the shortest wait of
            // 8.5e12 s, so a wake-up here can only be a wrong one.
            for (int i = 0; i < 3; ++i)
            {
                h.AdvanceRealTime(1e6);
                h.Step(1e6);
            }
            EXPECT_TRUE(j.lines.empty()) << seconds << (real ? " real" : " game");
        }
}

TEST(Routine, TimeScaleZeroHoldsGameTimeWaitsButNotRealTimeWaits)
{
    // Separate journals, so each wait can be checked without regard to the other.
    Journal game, real;
    Harness h;
    auto* host = MakeHost();
    host->StartRoutine(WaitThen(game, 0.05f, false));
    host->StartRoutine(WaitThen(real, 0.05f, true));
    Time::timeScale(0);
    for (int i = 0; i < 10; ++i)
    {
        // The real clock moves before the step so that the frame sees the new time. It reads 0.02,
        // 0.04 and 0.06, which ends the 0.05 s wait at frame 3.
        h.AdvanceRealTime(0.02);
        h.Step();
    }
    EXPECT_TRUE(game.lines.empty());
    EXPECT_EQ(real.lines, (Lines{"woke@3"}));
    // Frames 1 to 10 added no game time, so the wait still needs all of its 0.05 s: three frames
    // more, ending at 13.
    Time::timeScale(1);
    h.Steps(3);
    EXPECT_EQ(game.lines, (Lines{"woke@13"}));
}

TEST(Routine, RealTimeWaitFollowsOnlyTheRealClock)
{
    Journal j;
    Harness h;
    MakeHost()->StartRoutine(WaitThen(j, 1.0f, true));
    // A hundred frames are 2 s of game time, twice the wait, while the real clock stands still.
    h.Steps(100);
    EXPECT_TRUE(j.lines.empty());
    h.AdvanceRealTime(1.0);
    h.Step();
    EXPECT_EQ(j.lines.size(), 1u);
}

TEST(Routine, StopFromOutsideFromInsideAndAfterEnd)
{
    Journal j;
    Harness h;
    auto* host = MakeHost();
    Routine r = host->StartRoutine(Ticker(j, "a", 5));
    h.Step();
    host->StopRoutine(r);
    EXPECT_TRUE(r.done());
    h.Steps(3);
    EXPECT_EQ(j.lines, (Lines{"a0@0", "a1@1"}));
    host->StopRoutine(r);  // already ended: ignored

    // Declared before the lambda that captures it and filled when StartRoutine returns. The first
    // step has run by then, so only code after the first wait may use it.
    Routine self;
    // A coroutine lambda reads its captures through the lambda object, so that object must stay
    // alive while the routine runs; hence the named variable.
    auto selfStop = [&]() -> Routine
    {
        j.Add("self");
        co_await NextFrame{};
        // Stopping itself does not cut the running step short. The routine goes on to its next
        // co_await and is not resumed from there.
        host->StopRoutine(self);
        j.Add("after stop");  // runs on until the next wait
        co_await NextFrame{};
        j.Add("never");
    };
    j.Clear();
    self = host->StartRoutine(selfStop());
    h.Steps(3);
    EXPECT_EQ(j.lines, (Lines{"self", "after stop"}));
    EXPECT_TRUE(self.done());
    host->StopRoutine(Routine{});  // an empty handle is ignored too
}

TEST(Routine, DiesWithHostDeactivationOrDestructionButNotWhenComponentDisabled)
{
    enum class Action
    {
        DisableComponent,
        DeactivateObject,
        DeactivateParent,
        DestroyObject,
        DestroyComponent
    };
    struct Case
    {
        Action action;
        bool survives;
    };
    for (Case c : {Case{Action::DisableComponent, true}, Case{Action::DeactivateObject, false},
                   Case{Action::DeactivateParent, false}, Case{Action::DestroyObject, false},
                   Case{Action::DestroyComponent, false}})
    {
        Journal j;
        Harness h;
        auto* parent = SceneObject::Create("parent");
        auto* o = SceneObject::Create("o", parent->transform());
        auto* host = o->AddComponent<Host>();
        // A hundred steps are far more than the frames run here, so the routine cannot end by
        // itself and blur the result.
        Routine r = host->StartRoutine(Ticker(j, "t", 100));
        h.Step();
        switch (c.action)
        {
        case Action::DisableComponent:
            host->enabled(false);
            break;
        case Action::DeactivateObject:
            o->SetActive(false);
            break;
        case Action::DeactivateParent:
            parent->SetActive(false);
            break;
        case Action::DestroyObject:
            Destroy(o);
            break;
        case Action::DestroyComponent:
            Destroy(host);
            break;
        }
        h.Steps(3);
        EXPECT_EQ(r.isRunning(), c.survives) << int(c.action);
        // Two lines, t0@0 and t1@1, exist before the action. A survivor adds three, making 5.
        // Deactivation ends the routine at once and leaves 2, while Destroy takes effect only
        // after the routine phase of the next frame, which lets one more line through.
        EXPECT_EQ(j.lines.size(),
                  c.survives ? 5u
                             : (c.action == Action::DestroyObject || c.action == Action::DestroyComponent ? 3u : 2u))
            << int(c.action);
        if (c.action == Action::DeactivateObject)
        {
            o->SetActive(true);  // reactivation does not bring it back
            h.Step();
            EXPECT_FALSE(r.isRunning());
        }
    }
}

TEST(Routine, NotStartedOnInactiveObjectWarns)
{
    Journal j;
    Harness h;
    auto* host = MakeHost();
    host->gameObject()->SetActive(false);
    // The start is refused with a warning, the body never runs and the handle is not running.
    // Activating the object later does not make up for the start.
    Routine r = host->StartRoutine(Ticker(j, "t", 3));
    EXPECT_TRUE(j.lines.empty());
    EXPECT_FALSE(r.isRunning());
    EXPECT_EQ(h.log().Count(LogSeverity::Warning), 1);
    host->gameObject()->SetActive(true);
    h.Steps(2);
    EXPECT_TRUE(j.lines.empty());
}

TEST(Routine, ExceptionEndsOnlyItsRoutineAndIsLogged)
{
    Journal j;
    Harness h;
    auto* host = MakeHost();
    // The flag chooses where the exception arises: inside the StartRoutine call, or in a later
    // frame while the engine resumes the routine. Neither may reach the test or stop the ticker
    // beside it.
    auto failing = [&](bool atOnce) -> Routine
    {
        if (atOnce)
            throw std::runtime_error("first step failed");
        co_await NextFrame{};
        throw std::runtime_error("later step failed");
    };
    Routine a = host->StartRoutine(failing(true));
    Routine b = host->StartRoutine(failing(false));
    Routine c = host->StartRoutine(Ticker(j, "t", 3));
    EXPECT_TRUE(a.done());
    h.Steps(4);
    EXPECT_TRUE(b.done());
    EXPECT_TRUE(c.done());
    EXPECT_EQ(j.lines.back(), "t end@3");
    EXPECT_TRUE(h.log().Contains(LogSeverity::Error, "first step failed"));
    EXPECT_TRUE(h.log().Contains(LogSeverity::Error, "later step failed"));
}

TEST(Routine, WaitUntilWhileRoutineAndOperation)
{
    Journal j;
    Harness h;
    auto* host = MakeHost();
    int counter = 0;
    auto op = std::make_shared<AsyncOperation>();
    auto waiter = [&]() -> Routine
    {
        // The predicates capture by reference and are asked again in later frames, so changes the
        // test makes to the counter between steps are seen.
        co_await WaitUntil([&] { return counter >= 2; });
        j.Add("until@" + std::to_string(Time::frameCount()));
        co_await WaitWhile([&] { return counter < 4; });
        j.Add("while@" + std::to_string(Time::frameCount()));
        co_await Ticker(j, "inner", 1);  // not started yet: starts here, on the same host
        j.Add("inner done@" + std::to_string(Time::frameCount()));
        co_await op;
        j.Add("op done@" + std::to_string(Time::frameCount()));
    };
    counter = 2;  // already true: still waits one frame
    host->StartRoutine(waiter());
    h.Step();
    EXPECT_EQ(j.lines, (Lines{"until@1"}));
    counter = 4;
    h.Step();
    EXPECT_EQ(j.lines, (Lines{"until@1", "while@2", "inner0@2"}));
    // Inner ends at frame 3 and the waiter goes on at frame 4, one frame later. Frame 5 passes
    // waiting for op, which is completed before frame 6.
    h.Steps(3);
    EXPECT_EQ(j.lines.back(), "inner done@4");
    op->Complete();
    h.Step();
    EXPECT_EQ(j.lines.back(), "op done@6");
}

TEST(Routine, UnstartedRoutineIsReleasedWithoutRunning)
{
    Journal j;
    {
        Harness h;
        // Calling the coroutine only creates it suspended. The inner block releases it together
        // with the engine before the journal is checked, so a body run during cleanup would show
        // too.
        Routine r = Ticker(j, "never", 1);
        EXPECT_FALSE(r.started());
    }
    EXPECT_TRUE(j.lines.empty());
}

TEST(Routine, ResumesBetweenUpdateAndLateUpdate)
{
    Journal j;
    Harness h;
    auto* r = AddRecorder(SceneObject::Create("r"), j, "r");
    // Lets the recorder get through its Start first, so that the measured frame holds only the
    // per-frame calls.
    h.Step();
    auto steps = [&]() -> Routine
    {
        for (;;)
        {
            co_await NextFrame{};
            j.Add("routine");
        }
    };
    // The first step only reaches the first wait and writes nothing; the Clear below drops the
    // recorder's earlier lines.
    r->StartRoutine(steps());
    j.Clear();
    h.Step();
    EXPECT_EQ(j.lines, (Lines{"r.Update", "routine", "r.LateUpdate"}));
}

TEST(Routine, StopAllRoutinesEndsOnlyThatHostsRoutines)
{
    Journal j;
    Harness h;
    auto* a = MakeHost("a");
    auto* b = MakeHost("b");
    // Ten steps each, so after a single frame a routine that is done was stopped and did not run
    // out.
    Routine ra1 = a->StartRoutine(Ticker(j, "a", 10));
    Routine ra2 = a->StartRoutine(Ticker(j, "a", 10));
    Routine rb = b->StartRoutine(Ticker(j, "b", 10));
    a->StopAllRoutines();
    b->StopRoutine(ra1);  // not its routine: ignored
    h.Step();
    EXPECT_TRUE(ra1.done());
    EXPECT_TRUE(ra2.done());
    EXPECT_TRUE(rb.isRunning());
}

TEST(Routine, AWaitThatEndedLetsGoOfWhatItAwaited)
{
    Journal j;
    Harness h;
    auto* host = MakeHost();
    auto op = std::make_shared<AsyncOperation>();
    // The shared pointer is moved into the routine below, so the test keeps a raw pointer to
    // complete the operation and weak pointers that watch without owning.
    AsyncOperation* opRaw = op.get();
    const std::weak_ptr<AsyncOperation> opSeen = op;
    Routine inner = Ticker(j, "inner", 1);
    const std::weak_ptr<detail::RoutineState> innerSeen = inner.state();
    // The routine's own references end with their blocks: what is left afterwards is the engine's.
    auto waiter = [](std::shared_ptr<AsyncOperation>* opSlot, Routine* innerSlot) -> Routine
    {
        {
            auto awaited = std::move(*opSlot);
            co_await awaited;
        }
        {
            Routine awaited = std::move(*innerSlot);
            co_await awaited;
        }
        for (;;)
            co_await NextFrame{};
    };
    Routine r = host->StartRoutine(waiter(&op, &inner));
    h.Step();
    EXPECT_FALSE(opSeen.expired());
    // Frame 2 ends the wait for op, whose last reference must go with it, and starts inner in the
    // same step. Inner is therefore still alive at the check below.
    opRaw->Complete();
    h.Step();
    EXPECT_TRUE(opSeen.expired());
    EXPECT_FALSE(innerSeen.expired());
    h.Steps(3);
    EXPECT_EQ(j.lines, (Lines{"inner0@2", "inner end@3"}));
    EXPECT_TRUE(innerSeen.expired());
    // The endless loop keeps the waiter running, which shows that the references went when the
    // waits ended and not because the routine was destroyed.
    EXPECT_TRUE(r.isRunning());
}

// The first routine of a frame stops routines later in the walk and starts so many that the walk's list
// moves in memory while it is walked.
TEST(Routine, StopsAndStartsAheadInTheWalkHoldInThatFrame)
{
    Journal j;
    Harness h;
    auto* host = MakeHost();
    std::vector<Routine> later;
    auto meddler = [&]() -> Routine
    {
        co_await NextFrame{};
        host->StopRoutine(later[2]);
        host->StopRoutine(later[15]);
        for (int i = 0; i < 100; ++i)
            host->StartRoutine(Ticker(j, "new", 1));
        for (;;)
            co_await NextFrame{};
    };
    // Must be started before the others: routines resume in start order, and the meddler has to
    // act while the later ones are still ahead in the walk.
    host->StartRoutine(meddler());
    for (int i = 0; i < 20; ++i)
        later.push_back(host->StartRoutine(Ticker(j, "t" + std::to_string(i) + "-", 3)));
    j.Clear();
    h.Step();
    // Each new ticker writes its first line inside StartRoutine, so all 100 come before the older
    // routines' lines. They are not resumed in this frame, and the stopped 2 and 15 write nothing.
    Lines want(100, "new0@1");
    for (int i = 0; i < 20; ++i)
        if (i != 2 && i != 15)
            want.push_back("t" + std::to_string(i) + "-1@1");
    EXPECT_EQ(j.lines, want);
    EXPECT_TRUE(later[2].done());
    EXPECT_TRUE(later[15].done());
    j.Clear();
    h.Step();
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "new end@2"), 100);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "t0-2@2"), 1);
    // 100 ends of the new tickers plus one line from each of the 18 older ones left.
    EXPECT_EQ(j.lines.size(), 118u);
}
