/*
 * Drives a small state machine by triggers, parameters and direct Play calls, and checks which
 * state it is in after each step. Switch builds the controller as plain data, and World gives it
 * to an Animator in a fresh engine. Setting a parameter only records it; the transition is taken
 * when the machine steps in a frame. Controllers are checked when they are handed over, so broken
 * ones fail before any frame.
 */
#include "engine/Animator.h"
#include "engine/Harness.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace engine;

namespace
{
using Mode = AnimatorCondition::Mode;

// A switch: "Off" and "On" states, a one-second "Pressed" state that ends in "On", and rays whose
// clip is chosen by an integer from any state.
std::shared_ptr<AnimatorController> Switch()
{
    // Transitions and conditions refer to states and parameters by name, so renaming one here
    // means renaming each use. The machine starts in "Off", the first state listed.
    auto c = std::make_shared<AnimatorController>();
    c->name = "Switch";
    c->parameters = {{"On", AnimatorParameterType::Trigger},
                     {"Click", AnimatorParameterType::Trigger},
                     {"Lit", AnimatorParameterType::Bool},
                     {"animClip", AnimatorParameterType::Int}};
    auto pressed = std::make_shared<AnimationClip>("PressedClip", 1.0f);
    pressed->Curve("", AnimatedProperty::ScaleX).Key(0, 1).Key(1, 0.5f);
    c->states = {{"Off", nullptr},  {"On", nullptr},    {"Pressed", pressed},
                 {"Glow", nullptr}, {"Rays2", nullptr}, {"Rays3", nullptr}};
    // An empty source name means any state. The move from "Pressed" has no condition and waits for
    // exit time 1, the end of one pass of its clip.
    c->transitions = {
        {"Off", "On", {{"On", Mode::If}}},
        {"Off", "Pressed", {{"Click", Mode::If}}},
        {"Pressed", "On", {}, true, 1.0f},
        {"On", "Glow", {{"Lit", Mode::If}}},
        {"", "Rays2", {{"animClip", Mode::Equals, 2}}},
        {"", "Rays3", {{"animClip", Mode::Equals, 3}}},
    };
    return c;
}

// Sets a trigger from Update and reads the state right after.
class TriggerInUpdate : public Behaviour
{
public:
    Animator* animator = nullptr;
    std::string trigger, seenAfterSetting;
    void Update() override
    {
        if (trigger.empty())
            return;
        // Cleared below after one use, so the trigger is set in a single frame. The animator
        // pointer must be set before the trigger text is.
        animator->SetTrigger(trigger);
        seenAfterSetting = animator->currentStateName();
        trigger.clear();
    }
};

struct World
{
    Harness h;
    SceneObject* object = SceneObject::Create("switch");
    Animator* animator = object->AddComponent<Animator>();
    World() { animator->SetController(Switch()); }
};
}  // namespace

TEST(Animator, TriggerActsAtTheNextStepOfTheMachine)
{
    World w;
    auto* setter = w.object->AddComponent<TriggerInUpdate>();
    setter->animator = w.animator;
    setter->trigger = "On";
    EXPECT_EQ(w.animator->currentStateName(), "Off");
    // Update runs before the machine steps within the same frame: the setter still sees "Off", and
    // by the end of the frame the state is "On".
    w.h.Step();
    EXPECT_EQ(setter->seenAfterSetting, "Off");
    EXPECT_EQ(w.animator->currentStateName(), "On");
    EXPECT_TRUE(w.animator->GetCurrentAnimatorStateInfo(0).IsName("On"));

    // Set outside a frame: still the old state until a step.
    World v;
    v.animator->SetTrigger("Click");
    EXPECT_EQ(v.animator->currentStateName(), "Off");
    // This step only takes the transition; its 0.25 seconds do not count in the new state. The
    // next half second therefore gives a normalised time of 0.5 and a scale of 0.75, halfway from
    // 1 to 0.5.
    v.h.Step(0.25);
    EXPECT_EQ(v.animator->currentStateName(), "Pressed");
    v.h.Step(0.5);
    EXPECT_FLOAT_EQ(v.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(v.object->transform()->localScale().x, 0.75f);
    v.h.Step(0.5);  // the clip ends: on by exit time, the trigger used up
    EXPECT_EQ(v.animator->currentStateName(), "On");
}

TEST(Animator, ParametersDriveTransitions)
{
    struct Case
    {
        int animClip;
        bool lit;
        const char* state;
    };
    // With animClip 3 and Lit both set, two transitions are open from "On", and the one from any
    // state wins over "Glow". An animClip of 0 matches neither of the rays.
    for (Case c : {Case{0, false, "On"}, Case{2, false, "Rays2"}, Case{3, false, "Rays3"}, Case{0, true, "Glow"},
                   Case{3, true, "Rays3"}})
    {
        World w;
        w.animator->Play("On");
        w.animator->SetInteger("animClip", c.animClip);
        w.animator->SetBool("Lit", c.lit);
        w.h.Step();
        EXPECT_EQ(w.animator->currentStateName(), c.state) << c.animClip << c.lit;
        // An integer keeps its value after it caused a transition, while a trigger is used up.
        EXPECT_EQ(w.animator->GetInteger("animClip"), c.animClip);
    }
}

TEST(Animator, MachineSpeedScalesItsTime)
{
    World w;
    w.animator->Play("Pressed");
    w.animator->speed = 2;
    // Play enters the state at once, so this first step already counts: 0.25 seconds at speed 2
    // are half of the one-second clip.
    w.h.Step(0.25);
    EXPECT_FLOAT_EQ(w.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
}

TEST(Animator, UnknownNamesWarnOnceAndBrokenMachinesAreRefused)
{
    World w;
    w.animator->SetTrigger("Nope");
    w.animator->SetTrigger("Nope");
    w.animator->Play("Nowhere");
    int warnings = 0;
    for (const LogEntry& e : w.h.log().entries())
        warnings += e.severity == LogSeverity::Warning;
    // One for the trigger that was set twice and one for the unknown state. Every warning is
    // counted, so an extra one from elsewhere would fail too.
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(w.animator->currentStateName(), "Off");

    auto broken = Switch();
    // A transition must lead to a listed state, and below, a condition must use a declared
    // parameter.
    broken->transitions.push_back({"Off", "Missing", {}});
    EXPECT_THROW(w.animator->SetController(broken), EngineError);
    auto noParameter = Switch();
    noParameter->transitions.push_back({"Off", "On", {{"Unknown", Mode::If}}});
    EXPECT_THROW(w.animator->SetController(noParameter), EngineError);
}
