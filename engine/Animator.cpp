/*
 * Runs a state machine over animation clips: one state is current, its clip poses the object tree,
 * and each Advance takes at most one transition. SetController checks the controller and turns the
 * names in its transitions into indices, which Holds and Advance then use. Parameter values live
 * in _values, in the order of the controller's parameters; setters change them by name, and
 * transitions see the change at the next Advance. Clips are sampled directly, so their timed
 * events do not fire here.
 */
#include "engine/Animator.h"

#include "engine/Engine.h"
#include "engine/Systems.h"

#include <cmath>

namespace engine
{

namespace
{
// Lets the name getters return a reference even when there is no current state.
const std::string kNoState;
}  // namespace

const std::string& AnimatorStateInfo::name() const
{
    return stateName ? *stateName : kNoState;
}

void AnimatorController::Validate(std::string_view owner) const
{
    auto fail = [&](const std::string& why)
    { throw EngineError(std::string(owner) + ": state machine '" + name + "' " + why); };
    // SetController enters state 0 straight away, so at least one state has to exist.
    if (states.empty())
        fail("has no state");
    auto hasState = [&](const std::string& n)
    {
        for (const auto& s : states)
            if (s.name == n)
                return true;
        return false;
    };
    for (std::size_t i = 0; i < states.size(); ++i)
    {
        // Lookups by name take the first match, so a second state of that name could not be
        // reached.
        for (std::size_t j = 0; j < i; ++j)
            if (states[j].name == states[i].name)
                fail("has two states named '" + states[i].name + "'");
        if (states[i].clip)
            states[i].clip->Validate(std::string(owner) + ": state '" + states[i].name + "'");
    }
    for (std::size_t i = 0; i < parameters.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (parameters[j].name == parameters[i].name)
                fail("has two parameters named '" + parameters[i].name + "'");
    for (const auto& t : transitions)
    {
        // An empty from stands for any state and needs no lookup.
        if (!t.from.empty() && !hasState(t.from))
            fail("has a transition from a missing state '" + t.from + "'");
        if (!hasState(t.to))
            fail("has a transition to a missing state '" + t.to + "'");
        for (const auto& c : t.conditions)
        {
            bool found = false;
            for (const auto& p : parameters)
                found = found || p.name == c.parameter;
            if (!found)
                fail("has a condition on a missing parameter '" + c.parameter + "'");
        }
    }
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    // Checked before anything is changed, so a controller that is refused leaves the old one
    // running.
    if (controller)
        controller->Validate("object '" + gameObject()->name() + "'");
    _controller = std::move(controller);
    _values.clear();
    _transitionFrom.clear();
    _transitionTo.clear();
    _conditionParameters.clear();
    _state = -1;
    if (!_controller)
        return;
    // A bool starts set when its default is not 0; a trigger starts unset whatever its default.
    for (const auto& p : _controller->parameters)
        _values.push_back({p.defaultValue, p.type == AnimatorParameterType::Bool && p.defaultValue != 0});
    for (const auto& t : _controller->transitions)
    {
        // Here -1 means any state. It cannot come from a failed lookup, since Validate has found
        // every name.
        _transitionFrom.push_back(t.from.empty() ? -1 : FindState(t.from));
        _transitionTo.push_back(FindState(t.to));
        std::vector<int> params;
        // Holds pairs the k-th index with the k-th condition, so there must be exactly one for
        // each, in the same order. Validate ensures this by refusing missing and doubled parameter
        // names.
        for (const auto& c : t.conditions)
            for (std::size_t i = 0; i < _controller->parameters.size(); ++i)
                if (_controller->parameters[i].name == c.parameter)
                    params.push_back(static_cast<int>(i));
        _conditionParameters.push_back(std::move(params));
    }
    Enter(0);
}

int Animator::FindState(std::string_view name) const
{
    if (!_controller)
        return -1;
    for (std::size_t i = 0; i < _controller->states.size(); ++i)
        if (_controller->states[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void Animator::WarnOnce(const std::string& what)
{
    if (_warned.insert(what).second)
        Log::Warning("state machine on '" + gameObject()->name() + "': " + what);
}

// Both name and type must match: SetBool on an integer parameter warns and changes nothing. The
// pointer goes into _values, which SetController refills, so it must not be kept.
Animator::Value* Animator::Parameter(std::string_view name, AnimatorParameterType type)
{
    // The order must follow the values of AnimatorParameterType, which index this table below.
    static const char* const kinds[] = {"trigger", "bool parameter", "integer parameter", "float parameter"};
    if (_controller)
        for (std::size_t i = 0; i < _controller->parameters.size(); ++i)
            if (_controller->parameters[i].name == name && _controller->parameters[i].type == type)
                return &_values[i];
    WarnOnce(std::string("no ") + kinds[int(type)] + " named '" + std::string(name) + "'");
    return nullptr;
}

void Animator::SetTrigger(std::string_view name)
{
    // Stays set over any number of frames until a transition that reads it is taken, ResetTrigger
    // clears it or a controller is set.
    if (Value* v = Parameter(name, AnimatorParameterType::Trigger))
        v->set = true;
}
void Animator::ResetTrigger(std::string_view name)
{
    if (Value* v = Parameter(name, AnimatorParameterType::Trigger))
        v->set = false;
}
void Animator::SetBool(std::string_view name, bool value)
{
    if (Value* v = Parameter(name, AnimatorParameterType::Bool))
        v->set = value;
}
bool Animator::GetBool(std::string_view name)
{
    const Value* v = Parameter(name, AnimatorParameterType::Bool);
    return v && v->set;
}
void Animator::SetInteger(std::string_view name, int value)
{
    // Numbers are kept as float, which holds whole numbers exactly only up to 16777216 in size.
    if (Value* v = Parameter(name, AnimatorParameterType::Int))
        v->number = float(value);
}
int Animator::GetInteger(std::string_view name)
{
    const Value* v = Parameter(name, AnimatorParameterType::Int);
    return v ? static_cast<int>(v->number) : 0;
}
void Animator::SetFloat(std::string_view name, float value)
{
    if (Value* v = Parameter(name, AnimatorParameterType::Float))
        v->number = value;
}
float Animator::GetFloat(std::string_view name)
{
    const Value* v = Parameter(name, AnimatorParameterType::Float);
    return v ? v->number : 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
    AnimatorStateInfo info;
    // Layer 0 is the only one there is; another layer, or no current state, gives the default
    // info.
    if (layer != 0 || _state < 0)
        return info;
    const AnimatorStateDef& s = _controller->states[std::size_t(_state)];
    info.stateName = &s.name;
    info.length = s.clip ? s.clip->length : 0;
    // Not wrapped for loops: a clip of 2 seconds at time 5 reports 2.5, halfway through its third
    // pass.
    info.normalizedTime = info.length > 0 ? _time / info.length : 0;
    return info;
}

const std::string& Animator::currentStateName() const
{
    return _state < 0 ? kNoState : _controller->states[std::size_t(_state)].name;
}

void Animator::Play(std::string_view stateName)
{
    int s = FindState(stateName);
    if (s < 0)
    {
        WarnOnce("no state named '" + std::string(stateName) + "'");
        return;
    }
    Enter(s);
}

// Entering the current state again restarts it. The first pose is set at once, without waiting for
// the next Advance; a state without a clip leaves the object as it stands.
void Animator::Enter(int state)
{
    _state = state;
    _time = 0;
    const AnimatorStateDef& s = _controller->states[std::size_t(state)];
    if (s.clip)
        s.clip->SampleAnimation(gameObject(), 0);
}

bool Animator::Holds(const AnimatorTransition& t) const
{
    // The index comes from the address, so t must be an element of the controller's own vector,
    // not a copy.
    const std::size_t index = static_cast<std::size_t>(&t - _controller->transitions.data());
    const std::vector<int>& params = _conditionParameters[index];
    // Every condition has to hold; a transition without conditions depends on its exit time alone,
    // if it has one.
    for (std::size_t k = 0; k < t.conditions.size(); ++k)
    {
        const AnimatorCondition& c = t.conditions[k];
        const Value& v = _values[std::size_t(params[k])];
        const AnimatorParameterType type = _controller->parameters[std::size_t(params[k])].type;
        const bool flag = type == AnimatorParameterType::Trigger || type == AnimatorParameterType::Bool;
        bool ok = false;
        switch (c.mode)
        {
        case AnimatorCondition::Mode::If:
            ok = flag ? v.set : v.number != 0;
            break;
        case AnimatorCondition::Mode::IfNot:
            ok = flag ? !v.set : v.number == 0;
            break;
        case AnimatorCondition::Mode::Equals:
            ok = v.number == c.threshold;
            break;
        case AnimatorCondition::Mode::NotEqual:
            ok = v.number != c.threshold;
            break;
        case AnimatorCondition::Mode::Greater:
            ok = v.number > c.threshold;
            break;
        case AnimatorCondition::Mode::Less:
            ok = v.number < c.threshold;
            break;
        }
        if (!ok)
            return false;
    }
    if (t.hasExitTime)
    {
        const float length = GetCurrentAnimatorStateInfo().length;
        // Exit times count in clip lengths: 0.75 on a clip of 2 seconds is reached at 1.5 seconds.
        // A state without a clip, or with one of no length, counts as having played once.
        const float normalized = length > 0 ? _time / length : 1;
        if (normalized < t.exitTime)
            return false;
    }
    return true;
}

void Animator::Advance(float dt)
{
    if (_state < 0)
        return;
    const AnimatorStateDef& current = _controller->states[std::size_t(_state)];
    // Runs on unwrapped, so an exit time above 1 can wait for several passes of a loop.
    _time += dt * speed * current.speed;
    if (current.clip)
    {
        const AnimationClip& clip = *current.clip;
        float t = _time;
        // Only loops need wrapping; for the other modes SampleAnimation clamps to the last pose.
        if (clip.wrapMode == WrapMode::Loop && clip.length > 0)
            t = std::fmod(_time, clip.length);
        clip.SampleAnimation(gameObject(), t);
    }
    // Transitions from any state come first, then those of the current state, each in order.
    const auto& transitions = _controller->transitions;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < transitions.size(); ++i)
        {
            const int from = _transitionFrom[i];
            // A transition from any state is skipped when its target is already current; otherwise
            // a bool that stays set would restart that state at every Advance. A transition that
            // names its own state as both ends may still restart it.
            const bool fits = pass == 0 ? from < 0 && _transitionTo[i] != _state : from == _state;
            if (!fits || !Holds(transitions[i]))
                continue;
            // The triggers the transition read are used up.
            for (int p : _conditionParameters[i])
                if (_controller->parameters[std::size_t(p)].type == AnimatorParameterType::Trigger)
                    _values[std::size_t(p)].set = false;
            // Returning here leaves the new state current until the next Advance, even if one of
            // its own transitions already holds.
            Enter(_transitionTo[i]);
            return;
        }
}

void Animator::OnEnable()
{
    gameObject()->engine().systems().animators.Add(this);
    // Enabling starts again from the first state, but the parameters keep their values.
    if (_controller)
        Enter(0);
}

void Animator::OnDisable()
{
    gameObject()->engine().systems().animators.Remove(this);
}

}  // namespace engine
