/*
 * Plays small clips on a scene object and steps the engine by chosen frame lengths, then reads
 * back the pose, the clip's state and the events it called. Slide builds the usual clip, and World
 * ties together a harness, an animated object and an EventLog that receives the events. Event
 * methods are found by name, so they are registered before a clip can call them. Frame lengths and
 * key times are mostly exact binary fractions, so that a frame can end precisely on an event or on
 * the end of a clip.
 */
#include "engine/Animation.h"
#include "engine/Harness.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace
{
// Receives clip events and writes them down with the clip's time at the call.
class EventLog : public Behaviour
{
public:
    // Method names in the order they were called. Say adds its text after a colon, so one vector
    // comparison checks order, number and text.
    std::vector<std::string> calls;
    // Again uses this pointer, so it has to be set before a clip with that event plays. World's
    // constructor does so.
    Animation* animation = nullptr;
    std::string replay;  // a clip to play again from the "Again" event

    void A() { calls.push_back("A"); }
    void B() { calls.push_back("B"); }
    void C() { calls.push_back("C"); }
    void Say(const std::string& text) { calls.push_back("Say:" + text); }
    // Calls Play from inside an event, that is while the animation is still working through the
    // frame that fired it.
    void Again()
    {
        calls.push_back("Again");
        animation->Play(replay);
    }
};

// Each World calls this, but the static local runs the lambda only on the first call, so the names
// are registered once for the whole test process.
void RegisterEvents()
{
    static const bool done = []
    {
        RegisterAnimationEvent("A", &EventLog::A);
        RegisterAnimationEvent("B", &EventLog::B);
        RegisterAnimationEvent("C", &EventLog::C);
        RegisterAnimationEvent("Say", &EventLog::Say);
        RegisterAnimationEvent("Again", &EventLog::Again);
        return true;
    }();
    (void)done;
}

// x goes from 0 to 20 over a 2-second clip.
std::shared_ptr<AnimationClip> Slide(WrapMode wrap = WrapMode::Once)
{
    // The empty path means the animated object itself. With 20 units in 2 seconds x is ten times
    // the clip's time, so the tests can read the sampled time from the position.
    auto clip = std::make_shared<AnimationClip>("Slide", 2.0f, wrap);
    clip->Curve("", AnimatedProperty::PositionX).Key(0, 0).Key(2, 20);
    return clip;
}

// Counts only warnings that contain the text, so tests can show that a repeated mistake is logged
// once.
int Warnings(const LogCapture& log, const std::string& text)
{
    int n = 0;
    for (const LogEntry& e : log.entries())
        n += e.severity == LogSeverity::Warning && e.message.find(text) != std::string::npos;
    return n;
}

// The harness is declared first because members are initialised in order, and the scene objects
// below need a running engine.
struct World
{
    Harness h;
    SceneObject* object = SceneObject::Create("animated");
    Animation* anim = object->AddComponent<Animation>();
    EventLog* log = object->AddComponent<EventLog>();
    World()
    {
        RegisterEvents();
        log->animation = anim;
    }
    float x() const { return object->transform()->localPosition().x; }
};
}  // namespace

TEST(AnimationClip, SamplesBetweenKeysAndClampsAtBothEnds)
{
    Harness h;
    SceneObject* o = SceneObject::Create("o");
    SceneObject* child = SceneObject::Create("child", o->transform());
    auto clip = Slide();
    // The path names a child of the sampled object. Active is a switch and does not blend: at 0.5
    // the child is still off, and it turns on at the key at 1.
    clip->Curve("child", AnimatedProperty::Active).Key(0, 0).Key(1, 1);
    // Each pair of neighbouring keys is blended on its own: at 0.5 halfway from 1 to 3 gives 2,
    // and at 1.5 halfway from 3 to 2 gives 2.5. Times -1 and 3 take the first and the last key.
    clip->Curve("child", AnimatedProperty::ScaleY).Key(0, 1).Key(1, 3).Key(2, 2);
    struct Case
    {
        float time, x, scaleY;
        bool active;
    };
    for (Case c : {Case{-1, 0, 1, false}, Case{0, 0, 1, false}, Case{0.5f, 5, 2, false}, Case{1, 10, 3, true},
                   Case{1.5f, 15, 2.5f, true}, Case{2, 20, 2, true}, Case{3, 20, 2, true}})
    {
        // Poses the object directly, without an Animation component or a frame.
        clip->SampleAnimation(o, c.time);
        EXPECT_FLOAT_EQ(o->transform()->localPosition().x, c.x) << c.time;
        EXPECT_FLOAT_EQ(child->transform()->localScale().y, c.scaleY) << c.time;
        EXPECT_EQ(child->activeSelf(), c.active) << c.time;
    }
}

TEST(Animation, WrapModesAtTheMiddleAndPastTheEnd)
{
    struct Case
    {
        WrapMode wrap;
        int quarterSeconds;
        float x, time;
        bool playing;
    };
    // At the end of its 2 seconds, Once keeps the last pose at 20 but stops and sets its time back
    // to 0. Loop takes off whole passes: 2.5 seconds become 0.5 and x is 5, and exactly 2 seconds
    // become 0, the start of the next pass. ClampForever holds the pose while its time runs on to
    // 2.5, and it still counts as playing.
    const Case cases[] = {
        {WrapMode::Once, 4, 10, 1, true},
        {WrapMode::Once, 8, 20, 0, false},
        {WrapMode::Once, 10, 20, 0, false},
        {WrapMode::Loop, 4, 10, 1, true},
        {WrapMode::Loop, 10, 5, 0.5f, true},
        {WrapMode::Loop, 8, 0, 0, true},
        {WrapMode::ClampForever, 10, 20, 2.5f, true},
    };
    for (const Case& c : cases)
    {
        World w;
        w.anim->AddClip(Slide(c.wrap));
        ASSERT_TRUE(w.anim->Play("Slide"));
        w.h.Steps(c.quarterSeconds, 0.25);
        AnimationState* s = w.anim->GetState("Slide");
        EXPECT_FLOAT_EQ(w.x(), c.x) << int(c.wrap) << " " << c.quarterSeconds;
        EXPECT_FLOAT_EQ(s->time(), c.time) << int(c.wrap) << " " << c.quarterSeconds;
        EXPECT_EQ(w.anim->IsPlaying("Slide"), c.playing) << int(c.wrap) << " " << c.quarterSeconds;
    }
}

TEST(Animation, PlayDoesNotRewindAPlayingClipAndStopsTheOthers)
{
    World w;
    w.anim->AddClip(Slide());
    auto other = std::make_shared<AnimationClip>("Other", 1.0f);
    w.anim->AddClip(other);
    ASSERT_TRUE(w.anim->Play("Slide"));
    w.h.Step(0.5);
    // Playing a clip that already plays succeeds but leaves its time alone, so the two half-second
    // steps add up to 1.
    EXPECT_TRUE(w.anim->Play("Slide"));
    w.h.Step(0.5);
    EXPECT_FLOAT_EQ(w.anim->GetState("Slide")->time(), 1.0f);
    EXPECT_FLOAT_EQ(w.anim->GetState("Slide")->normalizedTime(), 0.5f);

    EXPECT_TRUE(w.anim->Play("Other"));
    EXPECT_FALSE(w.anim->IsPlaying("Slide"));
    // Stopping sets the time back to 0 but does not sample the clip there. Other has no curves, so
    // nothing else moves x from 10.
    EXPECT_EQ(w.anim->GetState("Slide")->time(), 0);
    EXPECT_FLOAT_EQ(w.x(), 10);  // a stop keeps the pose

    // A stopped clip plays from the time it was given, at its speed.
    w.anim->GetState("Slide")->time(1);
    // At half speed a one-second step adds 0.5 to the given time of 1, which gives 1.5 and x at
    // 15.
    w.anim->GetState("Slide")->speed = 0.5f;
    EXPECT_TRUE(w.anim->Play("Slide"));
    w.h.Step(1);
    EXPECT_FLOAT_EQ(w.anim->GetState("Slide")->time(), 1.5f);
    EXPECT_FLOAT_EQ(w.x(), 15);
}

TEST(Animation, UnknownNamesWarnOnceAndNothingPlaysWhileInactive)
{
    World w;
    w.anim->AddClip(Slide());
    EXPECT_FALSE(w.anim->Play("Missing"));
    EXPECT_FALSE(w.anim->Play("Missing"));
    w.anim->Stop("Missing");
    // Two Play calls and one Stop used the same unknown name, and together they log a single
    // warning.
    EXPECT_EQ(Warnings(w.h.log(), "Missing"), 1);
    w.object->SetActive(false);
    EXPECT_FALSE(w.anim->Play("Slide"));
    EXPECT_FALSE(w.anim->isPlaying());
}

TEST(Animation, PlaysItsDefaultClipWhenEnabled)
{
    Harness h;
    Templates::Register({"Slider", [](Transform* parent)
                         {
                             SceneObject* o = SceneObject::Create("slider", parent);
                             // The clip is assigned only after AddComponent has returned, yet it
                             // is playing as soon as Instantiate returns, before any frame. It
                             // also counts as one of the component's clips without a call to
                             // AddClip.
                             o->AddComponent<Animation>()->clip = Slide(WrapMode::Loop);
                             return o;
                         }});
    SceneObject* o = Instantiate("Slider", nullptr);
    auto* anim = o->GetComponent<Animation>();
    EXPECT_TRUE(anim->IsPlaying("Slide"));
    EXPECT_EQ(anim->GetClipCount(), 1);
    h.Step(0.5);
    EXPECT_FLOAT_EQ(o->transform()->localPosition().x, 5);
    // Switching the object off stops the clip, and switching it on starts the default clip again,
    // both without a step.
    o->SetActive(false);
    EXPECT_FALSE(anim->isPlaying());
    o->SetActive(true);
    EXPECT_TRUE(anim->IsPlaying("Slide"));
}

TEST(Animation, EventsFireOncePerPassInTimeOrder)
{
    struct Case
    {
        const char* name;
        WrapMode wrap;
        // Lengths of the frames in seconds, stepped one after the other.
        std::vector<double> frames;
        std::vector<std::string> calls;
    };
    // Events at 0 (A), in the middle (B) and at the very end (C) of a one-second clip.
    const Case cases[] = {
        {"short frames", WrapMode::Once, {0.25, 0.25, 0.25, 0.25, 0.25}, {"A", "B", "C"}},
        {"one long frame", WrapMode::Once, {3}, {"A", "B", "C"}},
        {"frame ends on the event", WrapMode::Once, {0.5, 0.25, 0.25}, {"A", "B", "C"}},
        {"loop over two passes", WrapMode::Loop, {0.25, 1.5}, {"A", "B", "C", "A", "B"}},
        {"loop ends on the clip end", WrapMode::Loop, {1, 0.25}, {"A", "B", "C", "A"}},
        {"held at the end", WrapMode::ClampForever, {1, 1, 1}, {"A", "B", "C"}},
    };
    for (const Case& c : cases)
    {
        World w;
        auto clip = std::make_shared<AnimationClip>("Events", 1.0f, c.wrap);
        clip->AddEvent(1, "C");  // added out of order: kept in time order
        clip->AddEvent(0, "A");
        clip->AddEvent(0.5f, "B");
        w.anim->AddClip(clip);
        w.anim->Play("Events");
        for (double dt : c.frames)
            w.h.Step(dt);
        EXPECT_EQ(w.log->calls, c.calls) << c.name;
    }
}

TEST(Animation, EventsPassTheirTextAndMissingMethodsWarnOnce)
{
    World w;
    auto clip = std::make_shared<AnimationClip>("Talk", 1.0f, WrapMode::Loop);
    clip->AddEvent(0.5f, "Say", "hello");
    clip->AddEvent(0.6f, "NoSuchMethod");
    w.anim->AddClip(clip);
    w.anim->Play("Talk");
    // Four frames of 0.75 make 3 seconds, three passes of the clip. Say is called at 0.5, 1.5 and
    // 2.5, and the unknown method is reached three times but logged once.
    w.h.Steps(4, 0.75);
    EXPECT_EQ(w.log->calls, (std::vector<std::string>{"Say:hello", "Say:hello", "Say:hello"}));
    EXPECT_EQ(Warnings(w.h.log(), "NoSuchMethod"), 1);
}

TEST(Animation, EndEventThatPlaysTheClipAgainStartsItOver)
{
    World w;
    auto clip = std::make_shared<AnimationClip>("Cycle", 1.0f);
    clip->AddEvent(1, "Again");
    w.anim->AddClip(clip);
    w.log->replay = "Cycle";
    w.anim->Play("Cycle");
    // 2.5 seconds reach the end at 1 and at 2, so Again is called twice. Each replay starts from
    // 0, which leaves the clip 0.5 into its third run.
    w.h.Steps(5, 0.5);
    EXPECT_EQ(w.log->calls.size(), 2u);
    EXPECT_TRUE(w.anim->IsPlaying("Cycle"));
    EXPECT_FLOAT_EQ(w.anim->GetState("Cycle")->time(), 0.5f);
}

TEST(Animation, BrokenClipsAreRefusedWithTheTemplateName)
{
    Harness h;
    auto unsorted = std::make_shared<AnimationClip>("Bad", 1.0f);
    // Keys must be added in rising time: 0.2 after 0.5 makes the clip invalid. The second clip is
    // invalid for its negative length.
    unsorted->Curve("fin", AnimatedProperty::RotationZ).Key(0.5f, 1).Key(0.2f, 2);
    auto negative = std::make_shared<AnimationClip>("Backwards", -1.0f);
    for (const auto& clip : {unsorted, negative})
    {
        try
        {
            Templates::Register({"Koi", [](Transform*) { return SceneObject::Create("koi"); }, {clip}});
            ADD_FAILURE() << clip->name;
        }
        catch (const EngineError& e)
        {
            // The error must name both the template and the clip, so that a broken clip can be
            // found among many.
            EXPECT_NE(std::string(e.what()).find("template 'Koi'"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(clip->name), std::string::npos) << e.what();
        }
        // A refused template must not stay registered, or it could still be instantiated with the
        // bad clip.
        EXPECT_EQ(Templates::Find("Koi"), nullptr);
    }
}
