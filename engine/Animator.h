#pragma once
// The animation state machine: named states that play clips, and transitions between them on
// triggers, boolean, integer and float parameters or the end of a state's clip. Set by the template
// that builds the object. Parameters set during a frame act at the machine's next step (after Update
// and the routines), so a state read right after setting a trigger is still the old one.
#include "engine/Animation.h"
#include "engine/SceneObject.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

enum class AnimatorParameterType
{
    Trigger,
    Bool,
    Int,
    Float
};

struct AnimatorParameter
{
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultValue = 0;  // bool: non-zero is true
};

struct AnimatorCondition
{
    enum class Mode
    {
        If,  // a trigger that is set, or a bool that is true
        IfNot,
        Equals,
        NotEqual,
        Greater,
        Less
    };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimatorTransition
{
    std::string from;  // empty: from any state (except the target itself)
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    // When set, also waits until the state's normalised time reaches exitTime.
    bool hasExitTime = false;
    float exitTime = 1;
};

struct AnimatorStateDef
{
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // may be none: the state only waits
    float speed = 1;
};

struct AnimatorController
{
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorStateDef> states;  // the first is the default state
    // Tried in order, those from any state first; the first that holds is taken.
    std::vector<AnimatorTransition> transitions;

    // Throws EngineError, naming the owner, when a transition names a missing state or parameter,
    // a name is doubled, there is no state, or a clip is broken.
    void Validate(std::string_view owner) const;
};

struct AnimatorStateInfo
{
    const std::string* stateName = nullptr;
    float normalizedTime = 0;  // whole passes included, as time / length
    float length = 0;
    bool IsName(std::string_view name) const { return stateName && *stateName == name; }
    const std::string& name() const;
};

class Animator : public Behaviour
{
public:
    // Checks the controller (throws EngineError) and enters its default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return _controller.get(); }
    float speed = 1;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name);
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name);

    // Layer 0 is the only layer.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    const std::string& currentStateName() const;
    // Goes to the named state at once (from the start of its clip).
    void Play(std::string_view stateName);

    // One step of the machine: time advances, then the first transition that holds is taken
    // (called by the engine).
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value
    {
        float number = 0;
        bool set = false;  // triggers and bools
    };
    // The parameter of that name and type; none (and a warning once) when there is no such parameter.
    Value* Parameter(std::string_view name, AnimatorParameterType type);
    int FindState(std::string_view name) const;
    void Enter(int state);
    bool Holds(const AnimatorTransition& t) const;
    void WarnOnce(const std::string& what);

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<Value> _values;
    std::vector<int> _transitionFrom, _transitionTo;  // state indices per transition; -1 from any
    std::vector<std::vector<int>> _conditionParameters;
    int _state = -1;
    float _time = 0;
    std::set<std::string, std::less<>> _warned;
};

}  // namespace engine
