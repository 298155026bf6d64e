/*
 * Runs tweens on a test engine and checks their values, events and lifetime. A tween is stepped by
 * hand through advanceTime, or by a routine on its target once Activate has been called and frames
 * are stepped. With the last constructor argument true it is also listed in a TweenComponent on
 * the target's object, which restarts it when the object is enabled again. Later tests reset,
 * remove or destroy tweens in the middle of a run and check that neither a routine nor a list
 * entry is left behind.
 */
#include "engine/Harness.h"
#include "foundation/EasyBehaviour.h"
#include "foundation/Tween.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using engine::Harness;
using engine::SceneObject;
using lib::utils::Common;
using T = Common::Transitions;

namespace
{

struct TweenTest : ::testing::Test
{
    // Tweens are locals of the tests, so they are destroyed before the engine and the event list
    // they refer to.
    Harness h;
    std::vector<std::string> events;

    EasyBehaviour* Element(const char* name = "element")
    {
        return SceneObject::Create(name)->AddComponent<EasyBehaviour>();
    }
    // Records every event of the tween as "<name>" (the sender checked).
    void Record(Tween& t)
    {
        auto add = [this, &t](const char* name)
        {
            // The handler keeps its own copy of the name but refers to the tween itself, so the
            // recorded tween must stay at its address while its handlers can run.
            return [this, &t, name](Tween* sender, const TweenEventArgs&)
            {
                EXPECT_EQ(sender, &t);
                events.emplace_back(name);
            };
        };
        t.OnStart += add("start");
        t.OnUpdate += add("update");
        t.OnRepeat += add("repeat");
        t.OnComplete += add("complete");
        t.OnDeactivate += add("deactivate");
    }
    // A frame that float arithmetic represents exactly, so that cycle ends land on frames.
    static constexpr double kFrame = 0.03125;
};

using Events = std::vector<std::string>;

TEST_F(TweenTest, ZeroTimeCompletesOnTheFirstStepWithItsEventsInOrder)
{
    EasyBehaviour* e = Element();
    Tween t(e, 0.0f, T::LINEAR, false);
    t.moveX(5);
    Record(t);
    // The result tells the caller that the tween is finished; a duration of 0 reaches the end
    // value in a single step without a division problem.
    EXPECT_TRUE(t.advanceTime(0.02f));
    EXPECT_EQ(events, (Events{"start", "update", "complete"}));
    EXPECT_EQ(e->x(), 5.0f);
    EXPECT_TRUE(t.isComplete());
    // A completed tween ends at once without changing anything.
    e->x(1);
    EXPECT_TRUE(t.advanceTime(0.02f));
    EXPECT_EQ(e->x(), 1.0f);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(TweenTest, RunsOnTheTargetOncePerFrameFromTheValueAtTheFirstStep)
{
    EasyBehaviour* e = Element();
    Tween t(e, 0.125f, T::LINEAR, false);
    t.moveTo(10, 20);
    t.fadeTo(0.5f);   // no drawing part: the alpha reads 0 and ignores writes
    e->SetXY(0, 10);  // after building: the start is read when the tween first steps
    Record(t);
    t.Activate();
    EXPECT_TRUE(t.isRunning());
    EXPECT_EQ(e->x(), 0.0f);  // no frame has passed yet: a step of 0 changes nothing
    h.Step(kFrame);
    // The tween lasts four frames, so one frame is a quarter of the way: x goes from 0 to 2.5 and
    // y from 10 to 12.5. A y start read while building, before SetXY, would give another value.
    EXPECT_FLOAT_EQ(e->x(), 2.5f);
    EXPECT_FLOAT_EQ(e->y(), 12.5f);
    h.Steps(2, kFrame);
    EXPECT_TRUE(t.isRunning());
    h.Step(kFrame);
    EXPECT_EQ(e->x(), 10.0f);
    EXPECT_EQ(e->y(), 20.0f);
    EXPECT_FALSE(t.isRunning());
    EXPECT_EQ(events.front(), "start");
    EXPECT_EQ(events.back(), "complete");
    // The routine must end with the tween, or finished tweens would go on costing time each frame.
    EXPECT_EQ(h.engine().liveRoutineCount(), 0u);
}

TEST_F(TweenTest, StartDelayCountsCappedFrameTimesAndDropsTheOvershoot)
{
    // Raised so that frames of 0.4 s count in full; the default limit would cut them and change
    // the sums below.
    engine::Time::maximumDeltaTime(1.0f);
    h.Step(0.4);  // the frame time seen at activation
    EasyBehaviour* e = Element();
    Tween t(e, 2.0f, T::LINEAR, false);
    t.delay(1.0f);
    t.moveX(10);
    t.Activate();  // 0.4 of the delay
    h.Step(0.4);   // 0.8
    h.Step(0.4);   // 1.2: the delay is over, nothing moved yet
    EXPECT_EQ(e->x(), 0.0f);
    h.Step(0.4);
    // The 0.2 s by which the delay was exceeded are not credited. The first moving step is a full
    // frame: 0.4 of 2 s over a distance of 10 gives 2.
    EXPECT_FLOAT_EQ(e->x(), 2.0f);
    // Activating again after the delay has passed starts at once.
    t.Activate();
    // Activate makes a step at once with the last frame time, another 0.4 s, which brings x from 2
    // to 4.
    EXPECT_FLOAT_EQ(e->x(), 4.0f);
}

TEST_F(TweenTest, AFrameAboveTheMaximumAdvancesOnlyByTheMaximum)
{
    EasyBehaviour* e = Element();
    Tween t(e, 10.0f, T::LINEAR, false);
    t.moveX(10);
    t.Activate();
    h.Step(1.0);
    // A distance of 10 in 10 s makes x equal to the elapsed seconds, so after a frame of 1 s it
    // shows the time that was really counted.
    EXPECT_NEAR(e->x(), engine::Time::maximumDeltaTime(), 1e-5f);
}

TEST_F(TweenTest, RepeatsBackAndForthWithTheirEvents)
{
    EasyBehaviour* e = Element();
    Tween t(e, 1.0f, T::LINEAR, false);
    // The count is the number of runs, not of extra runs: three runs give two repeat events and
    // one complete event.
    t.repeatCount(3);
    t.reverse(true);
    t.moveX(10);
    int repeats = 0, completes = 0;
    t.OnRepeat += [&](Tween*, const TweenEventArgs&) { ++repeats; };
    t.OnComplete += [&](Tween*, const TweenEventArgs&) { ++completes; };
    std::vector<float> xs;
    for (int i = 0; i < 6; ++i)
    {
        const bool done = t.advanceTime(0.5f);
        xs.push_back(e->x());
        EXPECT_EQ(done, i == 5) << i;
    }
    // Two steps make one run. The second run goes back from 10 to 0, the third forward again, so
    // with an odd count the tween ends at its target value.
    EXPECT_EQ(xs, (std::vector<float>{5, 10, 5, 0, 5, 10}));
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, CrossingACycleEndCarriesTheSurplusIntoTheRepeatDelay)
{
    struct Case
    {
        int repeatCount;
        float repeatDelay;
        float steps[3];
        float currentTime;
    };
    // In the first case 0.8 + 0.4 passes the end at 1 by 0.2, and less the delay of 0.5 that
    // leaves -0.3; a negative time is delay still to wait. Another 0.4 gives 0.1. The last case
    // crosses two ends in one step, 2.5 - 2 = 0.5, and shows that a count of 0 does not finish the
    // tween there.
    for (Case c : {Case{0, 0.5f, {0.8f, 0.4f, 0}, -0.3f}, Case{0, 0.5f, {0.8f, 0.4f, 0.4f}, 0.1f},
                   Case{2, 0.0f, {0.8f, 0.4f, 0}, 0.2f}, Case{0, 0.0f, {2.5f, 0, 0}, 0.5f}})
    {
        EasyBehaviour* e = Element();
        Tween t(e, 1.0f, T::LINEAR, false);
        t.repeatCount(c.repeatCount);
        t.repeatDelay(c.repeatDelay);
        t.moveX(10);
        for (float s : c.steps)
            if (s > 0)
            {
                EXPECT_FALSE(t.advanceTime(s));
            }
        EXPECT_NEAR(t.currentTime(), c.currentTime, 1e-5f) << c.repeatCount << " " << c.repeatDelay;
    }
}

TEST_F(TweenTest, BackKindsOvershootInTweens)
{
    EasyBehaviour* e = Element();
    Tween t(e, 1.0f, T::EASE_OUT_BACK, false);
    t.moveX(10);
    t.advanceTime(0.9f);
    // Progress may exceed 1 for this kind, so code that uses it must not assume a value between 0
    // and 1.
    EXPECT_GT(e->x(), 10.0f);
    EXPECT_GT(t.progress(), 1.0f);
}

TEST_F(TweenTest, PropertyNamesReachTheirTargetProperties)
{
    struct Case
    {
        const char* property;
        float (*read)(EasyBehaviour*);
    };
    const Case cases[] = {
        {"x", [](EasyBehaviour* e) { return e->x(); }},
        {"y", [](EasyBehaviour* e) { return e->y(); }},
        {"scale", [](EasyBehaviour* e) { return e->scaleY(); }},  // written to both axes
        {"scaleX", [](EasyBehaviour* e) { return e->scaleX(); }},
        {"scaleY", [](EasyBehaviour* e) { return e->scaleY(); }},
        {"alpha", [](EasyBehaviour* e) { return e->alpha(); }},
        {"maskfill", [](EasyBehaviour* e) { return e->maskfill(); }},
    };
    for (const Case& c : cases)
    {
        SceneObject* o = SceneObject::Create(c.property);
        // The image gives alpha and maskfill something to act on; without a drawing part alpha
        // would read 0 and ignore writes.
        auto* image = o->AddComponent<engine::Image>();
        image->fillAmount(0.0f);
        image->color.a = 0.0f;
        auto* e = o->AddComponent<EasyBehaviour>();
        Tween t(e, 1.0f, T::LINEAR, false);
        t.animate(c.property, 0.5f);
        t.advanceTime(0.5f);
        // Scales start at 1, the other properties at 0. Halfway to 0.5 a scale is therefore 0.75
        // and the others are 0.25.
        const float start = std::string(c.property).rfind("scale", 0) == 0 ? 1.0f : 0.0f;
        EXPECT_FLOAT_EQ(c.read(e), start + (0.5f - start) * 0.5f) << c.property;
    }
}

TEST_F(TweenTest, AnUnknownPropertyChangesNothingAndStillCompletes)
{
    EasyBehaviour* e = Element();
    e->transform()->localPosition({1, 2, 3});
    Tween t(e, 0.5f, T::LINEAR, false);
    // The name is not rejected when it is added; it has no effect while the tween runs, and the
    // events come as usual.
    t.animate("rotation", 90);
    Record(t);
    EXPECT_TRUE(t.advanceTime(1.0f));
    EXPECT_EQ(e->transform()->localPosition(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(e->rotationDegrees(), 0.0f);
    EXPECT_EQ(events, (Events{"start", "update", "complete"}));
}

TEST_F(TweenTest, NothingIsAnimatedWithoutATarget)
{
    Tween t(nullptr, 1.0f, T::LINEAR, true);
    t.moveX(3);
    t.Activate();
    EXPECT_FALSE(t.isRunning());
    // Without a target the tween reports itself finished, so a caller that steps it until it is
    // done does not wait for ever.
    EXPECT_TRUE(t.advanceTime(2.0f));
}

TEST_F(TweenTest, RunTimeResetKeepsOnlyDeactivateHandlersAndEmptiesTheProperties)
{
    EasyBehaviour* e = Element();
    Tween t(e, 1.0f, T::LINEAR, false);
    t.moveX(10);
    t.delay(2);
    t.repeatCount(4);
    Record(t);
    // The delay of 2 s holds the tween back, so no start event has been recorded when the reset
    // comes.
    t.Activate();
    // The reset stops the routine, puts delay and repeat count back to 0 and 1, and drops the
    // properties and the other handlers. Whoever reuses a tween must add these again before
    // activating it.
    t.RunTimeReset(e, 0.5f, T::EASE_IN);
    EXPECT_FALSE(t.isRunning());
    EXPECT_EQ(t.delay(), 0.0f);
    EXPECT_EQ(t.repeatCount(), 1);
    EXPECT_TRUE(t.advanceTime(1.0f));
    EXPECT_EQ(e->x(), 0.0f);  // the old property is gone
    t.Deactivate();
    // The completed run after the reset left no event, because the start, update and complete
    // handlers were gone.
    EXPECT_EQ(events, (Events{"deactivate"}));
}

TEST_F(TweenTest, DeactivateStopsInPlace)
{
    EasyBehaviour* e = Element();
    Tween t(e, 1.0f, T::LINEAR, false);
    t.moveX(10);
    Record(t);
    t.Activate();
    h.Steps(8, kFrame);
    t.Deactivate();
    const float x = e->x();
    // Eight frames are 0.25 s, a quarter of the way to 10. Deactivating neither jumps to the end
    // nor returns to the start.
    EXPECT_FLOAT_EQ(x, 2.5f);
    h.Steps(10, kFrame);
    EXPECT_EQ(e->x(), x);
    EXPECT_EQ(events.back(), "deactivate");
}

// With resumeOnEnable the tween goes on where it stopped when its object is enabled again.
TEST_F(TweenTest, ResumesAfterTheObjectIsEnabledAgainOnlyWhenAskedTo)
{
    for (bool resume : {true, false})
    {
        EasyBehaviour* e = Element();
        Tween t(e, 1.0f, T::LINEAR, resume);
        t.moveX(10);
        t.Activate();
        h.Steps(8, kFrame);
        e->gameObject()->SetActive(false);
        // Disabling the object stops the routine in both cases; the flag matters when the object
        // is enabled again.
        EXPECT_FALSE(t.isRunning());
        const float before = e->x();
        EXPECT_GT(before, 0.0f);
        h.Steps(8, kFrame);
        EXPECT_EQ(e->x(), before) << resume;
        e->gameObject()->SetActive(true);
        EXPECT_EQ(t.isRunning(), resume);
        h.Steps(8, kFrame);
        // On enabling, the first step runs at once with the last frame's time.
        EXPECT_FLOAT_EQ(e->x(), before + (resume ? 9 * 0.3125f : 0.0f)) << resume;
    }
}

TEST_F(TweenTest, RegisteredTweensLeaveTheComponentWhenTheyCompleteOrAreDeactivated)
{
    EasyBehaviour* e = Element();
    Tween a(e, 0.1f, T::LINEAR, true);
    Tween b(e, 1.0f, T::LINEAR, true);
    auto* component = e->GetComponent<TweenComponent>();
    ASSERT_NE(component, nullptr);
    // Constructing with the flag is enough to be listed, in order of construction; Activate is not
    // needed for it.
    EXPECT_EQ(component->tweens(), (std::vector<Tween*>{&a, &b}));
    a.moveX(1);
    a.Activate();
    // Well beyond the 0.1 s of the first tween but short of the 1 s of the second.
    h.Steps(10, kFrame);
    EXPECT_EQ(component->tweens(), (std::vector<Tween*>{&b}));
    b.Deactivate();
    EXPECT_TRUE(component->tweens().empty());
    // A tween registered but never activated by its owner starts when the object is enabled.
    Tween c(e, 1.0f, T::LINEAR, true);
    e->gameObject()->SetActive(false);
    e->gameObject()->SetActive(true);
    EXPECT_TRUE(c.isRunning());
    // It was taken off the list by Deactivate, so enabling the object does not start it.
    EXPECT_FALSE(b.isRunning());
}

TEST_F(TweenTest, AfterAResetTheComponentNoLongerHearsTheCompletion)
{
    EasyBehaviour* e = Element();
    Tween t(e, 0.1f, T::LINEAR, true);
    t.RunTimeReset(e, 0.1f, T::LINEAR);
    t.Activate();
    h.Steps(10, kFrame);
    // The component learns of a completion through a complete handler, which the reset removes
    // with the others. The finished tween therefore stays listed until Deactivate, whose handlers
    // survive a reset.
    EXPECT_EQ(e->GetComponent<TweenComponent>()->tweens().size(), 1u);
    t.Deactivate();
    EXPECT_TRUE(e->GetComponent<TweenComponent>()->tweens().empty());
}

TEST_F(TweenTest, ResetAndRestartInsideItsOwnCompletionKeepsExactlyOneRoutine)
{
    EasyBehaviour* e = Element();
    Tween t(e, 0.125f, T::LINEAR, false);
    int runs = 0;
    // A std::function, since the complete handler has to call the same function again. The handler
    // is added anew in each run because the reset before it drops the old one.
    std::function<void()> start = [&]
    {
        t.RunTimeReset(e, 0.125f, T::LINEAR);
        t.moveX(runs % 2 == 0 ? 10.0f : 0.0f);
        t.OnComplete += [&](Tween*, const TweenEventArgs&)
        {
            if (++runs < 3)
                start();
        };
        t.Activate();
    };
    // Each restart runs its first step at once, inside the completion: the runs end on frames 4, 7, 10.
    start();
    h.Steps(4, kFrame);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(t.isRunning());
    EXPECT_EQ(h.engine().liveRoutineCount(), 1u);
    // The second run goes from 10 to 0, and its immediate first step has covered a quarter of
    // that, hence 7.5. The third run goes up from 0 and stands at 2.5 for the same reason. A
    // routine left over from the run before would add a second step per frame and a second live
    // routine.
    EXPECT_FLOAT_EQ(e->x(), 7.5f);
    h.Steps(3, kFrame);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(h.engine().liveRoutineCount(), 1u);
    EXPECT_FLOAT_EQ(e->x(), 2.5f);
    h.Steps(3, kFrame);
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(t.isRunning());
    EXPECT_EQ(h.engine().liveRoutineCount(), 0u);
    EXPECT_FLOAT_EQ(e->x(), 10.0f);
}

TEST_F(TweenTest, TheReEnableLoopSkipsTweensRemovedMeanwhile)
{
    EasyBehaviour* e = Element();
    h.Step(kFrame);  // a frame time for the first steps
    // Held by pointer so that it can be destroyed while the component is still going through its
    // list.
    auto first = std::make_unique<Tween>(e, 1.0f, T::LINEAR, true);
    Tween deactivated(e, 1.0f, T::LINEAR, true);
    Tween last(e, 1.0f, T::LINEAR, true);
    last.moveX(1);
    // The last tween is activated first; its first step removes the others, one by destruction.
    last.OnUpdate += [&](Tween*, const TweenEventArgs&)
    {
        // The component must notice both kinds of removal before it goes on, or it would activate
        // a destroyed tween or restart a deactivated one.
        first.reset();
        deactivated.Deactivate();
    };
    e->gameObject()->SetActive(false);
    e->gameObject()->SetActive(true);
    EXPECT_TRUE(last.isRunning());
    EXPECT_FALSE(deactivated.isRunning());
    EXPECT_EQ(e->GetComponent<TweenComponent>()->tweens(), (std::vector<Tween*>{&last}));
}

TEST_F(TweenTest, TweenAndComponentMayEndInEitherOrder)
{
    EasyBehaviour* e = Element();
    {
        // Destroyed at the end of this block while the component lives on; it has to take itself
        // off the list, or the toggling below would reach a dead tween.
        Tween gone(e, 1.0f, T::LINEAR, true);
    }
    auto* component = e->GetComponent<TweenComponent>();
    EXPECT_TRUE(component->tweens().empty());
    e->gameObject()->SetActive(false);
    e->gameObject()->SetActive(true);

    Tween outlives(e, 0.1f, T::LINEAR, true);
    outlives.moveX(1);
    engine::Destroy(e->gameObject());
    h.Step(kFrame);
    // Once the target is gone the tween sees null instead of a stale pointer, and the calls below
    // behave as for a tween built without a target.
    EXPECT_EQ(outlives.Target(), nullptr);
    outlives.Activate();
    outlives.Deactivate();
    EXPECT_TRUE(outlives.advanceTime(1.0f));
}

}  // namespace
