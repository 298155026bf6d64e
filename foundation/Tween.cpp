/*
 * Runs property tweens frame by frame and keeps tweens and the components that restart them
 * informed of each other. Activate starts Run as a routine on the target; Run waits out the delay,
 * then calls advanceTime each frame until it reports completion. advanceTime moves the clock,
 * writes the properties and raises the events. Handlers may restart the tween in the middle of a
 * step, so _runId tells which routine is the current one.
 */
#include "foundation/Tween.h"

#include "engine/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

using lib::utils::Common;

// ---- Tween ------------------------------------------------------------------------------------------

Tween::Tween(EasyBehaviour* target, float time, Common::Transitions transition, bool resumeOnEnable)
{
    RunTimeReset(target, time, transition);
    if (resumeOnEnable)
        TweenComponent::AddTween(target, this);
}

Tween::~Tween()
{
    // The routine uses this tween's members, so it has to stop before they go.
    StopCoroutine();
    // Forget only drops the component's entries and does not call Unregistered, so this list stays
    // unchanged during the walk.
    for (TweenComponent* c : _registrations)
        c->Forget(this);
}

Tween& Tween::RunTimeReset(EasyBehaviour* target, float time, Common::Transitions transition)
{
    StopCoroutine();
    _target = target;
    _repeatDelay = 0;
    _progress = 0;
    _delay = 0;
    _delayElapsed = 0;
    _currentTime = 0;
    _reverse = false;
    // The minimum keeps the division by _totalTime valid; a tween of zero time completes on its
    // first step with a positive delta.
    _totalTime = std::max(time, 0.0001f);
    _nextTween = nullptr;
    _transition = transition;
    _repeatCount = 1;
    // -1 means that OnStart has not been raised since the reset; played cycles count from 0.
    _currentCycle = -1;
    // Deactivation handlers stay: a TweenComponent that registered this tween still hears of it.
    OnStart.Clear();
    OnUpdate.Clear();
    OnRepeat.Clear();
    OnComplete.Clear();
    // clear() keeps the capacity, so a reused tween allocates nothing.
    _properties.clear();
    _propertyKinds.clear();
    _startValues.clear();
    _endValues.clear();
    return *this;
}

// resumeOnEnable counts only when the tween is made. A reset leaves its registrations as they are.
Tween& Tween::MakeOrReset(std::unique_ptr<Tween>& ioTween, EasyBehaviour* target, float time,
                          Common::Transitions transition, bool resumeOnEnable)
{
    if (!ioTween)
        ioTween = std::make_unique<Tween>(target, time, transition, resumeOnEnable);
    else
        ioTween->RunTimeReset(target, time, transition);
    return *ioTween;
}

void Tween::animate(std::string_view property, float endValue)
{
    // Without a target the request is dropped, so a target set later does not bring it back.
    if (!_target)
        return;
    _properties.emplace_back(property);
    _propertyKinds.push_back(PropertyOf(property));
    // NaN marks a start value not read yet. advanceTime reads it on the first step after the
    // delay, so the tween starts from what the element shows then.
    _startValues.push_back(std::numeric_limits<float>::quiet_NaN());
    _endValues.push_back(endValue);
}

// Resumes rather than rewinds: the clock, the elapsed delay and the start values are kept, and
// only RunTimeReset clears them.
void Tween::Activate()
{
    StopCoroutine();
    EasyBehaviour* host = _target.get();
    if (!host)
        return;
    const std::uint64_t id = ++_runId;
    _coroutineHost = host;
    // The first step runs inside StartRoutine and may already end the routine.
    engine::Routine started = host->StartRoutine(Run(id));
    // If a handler restarted the tween during that first step, _coroutine may already hold the
    // newer routine and must not be overwritten.
    if (_runId == id && !started.done())
        _coroutine = started;
}

void Tween::StopCoroutine()
{
    ++_runId;  // a routine still running no longer counts as this tween's
    // The member is emptied before the host is called, so a nested call finds no routine to stop
    // again.
    engine::Routine running = std::move(_coroutine);
    _coroutine = {};
    // The host is remembered from Activate because Target() may have changed since; a routine can
    // be stopped only on the object that runs it.
    if (EasyBehaviour* host = _coroutineHost.get())
    {
        if (running.isRunning())
            host->StopRoutine(running);
    }
    _coroutineHost.reset();
}

// Unlike StopCoroutine alone, this raises OnDeactivate, on which a TweenComponent drops the tween
// and so no longer restarts it.
void Tween::Deactivate()
{
    StopCoroutine();
    OnDeactivate.Invoke(this, {});
}

engine::Routine Tween::Run(std::uint64_t inRunId)
{
    // Time past the delay is not carried into the animation: a delay of 0.05 with frames of 0.02
    // waits three frames and drops the extra 0.01.
    while (_delay > _delayElapsed)
    {
        _delayElapsed += std::min(engine::Time::deltaTime(), engine::Time::maximumDeltaTime());
        co_await engine::NextFrame();
    }
    for (;;)
    {
        // The cap keeps one long frame from jumping the tween far ahead.
        if (advanceTime(std::min(engine::Time::deltaTime(), engine::Time::maximumDeltaTime())))
        {
            // A handler may have reset and restarted this tween: then the new routine is the tween's one.
            if (_runId == inRunId)
            {
                _coroutine = {};
                _coroutineHost.reset();
            }
            co_return;
        }
        co_await engine::NextFrame();
    }
}

// Each pass plays at most to the end of the current cycle and carries the rest on. With a time of
// 1, two cycles and a repeat delay of 0.5, a step of 0.3 from 0.9 finishes the first cycle, sets
// the clock to -0.5 and spends the remaining 0.2 to reach -0.3.
bool Tween::advanceTime(float deltaTime)
{
    float dt = deltaTime;
    while (dt != 0.0f)
    {
        // A tween that has already finished reports so again without raising OnComplete twice.
        if (_repeatCount == 1 && _currentTime >= _totalTime)
            return true;
        const float previous = _currentTime;
        const float rest = _totalTime - previous;
        const float carry = dt > rest ? dt - rest : 0.0f;

        _currentTime += dt;
        // A negative clock counts the repeat delay up to zero; nothing is written and OnUpdate
        // stays silent meanwhile.
        if (_currentTime <= 0.0f)
            return false;  // inside a repeat delay
        if (_currentTime > _totalTime)
            _currentTime = _totalTime;

        if (_currentCycle < 0 && previous <= 0.0f && _currentTime > 0.0f)
        {
            _currentCycle = 0;
            OnStart.Invoke(this, {});
        }

        // Odd cycles run backwards: at a ratio of 0.25 the easing receives 0.75.
        const bool reversed = _reverse && (_currentCycle % 2) != 0;
        const float ratio = _currentTime / _totalTime;
        _progress = Common::TransitionRaw(reversed ? 1.0f - ratio : ratio, _transition);

        // When the target is gone only the writes are skipped; the clock and the events go on.
        EasyBehaviour* target = _target.get();
        for (std::size_t i = 0; i < _propertyKinds.size(); ++i)
        {
            if (!target)
                break;
            // Read once and kept, so later cycles start from the same value and not from where the
            // last one ended.
            if (std::isnan(_startValues[i]))
                _startValues[i] = Read(target, _propertyKinds[i]);
            const float start = _startValues[i];
            Write(target, _propertyKinds[i], start + (_endValues[i] - start) * _progress);
        }

        OnUpdate.Invoke(this, {});

        if (previous < _totalTime && _totalTime <= _currentTime)
        {
            // A count of 0 repeats without end. A count of 3 falls to 2, then 1, and completes at
            // the end of the third cycle.
            if (_repeatCount != 0 && _repeatCount < 2)
            {
                OnComplete.Invoke(this, {});
                return true;
            }
            _currentTime = -_repeatDelay;
            _currentCycle += 1;
            if (_repeatCount > 1)
                _repeatCount -= 1;
            OnRepeat.Invoke(this, {});
        }

        dt = carry;
        if (!(dt > 0.0f))
            return false;
    }
    return false;
}

Tween::Property Tween::PropertyOf(std::string_view name)
{
    if (name == "x")
        return Property::x;
    if (name == "y")
        return Property::y;
    if (name == "scale")
        return Property::scale;
    if (name == "scaleX")
        return Property::scaleX;
    if (name == "scaleY")
        return Property::scaleY;
    if (name == "alpha")
        return Property::alpha;
    if (name == "maskfill")
        return Property::maskfill;
    // An unknown name keeps its slot, but Read gives 0 for it and Write does nothing, so the tween
    // still runs and raises events.
    return Property::other;
}

float Tween::Read(EasyBehaviour* target, Property property)
{
    switch (property)
    {
    case Property::x:
        return target->x();
    case Property::y:
        return target->y();
    case Property::scale:
        return target->scaleXY();
    case Property::scaleX:
        return target->scaleX();
    case Property::scaleY:
        return target->scaleY();
    case Property::alpha:
        return target->alpha();
    case Property::maskfill:
        return target->maskfill();
    default:
        return 0.0f;
    }
}

void Tween::Write(EasyBehaviour* target, Property property, float value)
{
    switch (property)
    {
    case Property::x:
        target->x(value);
        break;
    case Property::y:
        target->y(value);
        break;
    case Property::scale:
        target->scaleXY(value);
        break;
    case Property::scaleX:
        target->scaleX(value);
        break;
    case Property::scaleY:
        target->scaleY(value);
        break;
    case Property::alpha:
        target->alpha(value);
        break;
    case Property::maskfill:
        target->maskfill(value);
        break;
    default:
        break;
    }
}

void Tween::Registered(TweenComponent* component)
{
    // Listed once per component however often it was added, since one Forget drops all of that
    // component's entries.
    if (std::find(_registrations.begin(), _registrations.end(), component) == _registrations.end())
        _registrations.push_back(component);
}

void Tween::Unregistered(TweenComponent* component)
{
    std::erase(_registrations, component);
}

// ---- TweenComponent ---------------------------------------------------------------------------------

TweenComponent::~TweenComponent()
{
    // The handlers capture this component, so they must leave the tweens' events before it is
    // freed.
    for (const Entry& e : _tweens)
    {
        e.tween->OnComplete.Remove(e.onComplete);
        e.tween->OnDeactivate.Remove(e.onDeactivate);
        e.tween->Unregistered(this);
    }
}

void TweenComponent::AddTween(EasyBehaviour* inTarget, Tween* inTween)
{
    if (!inTarget || !inTween)
        return;
    TweenComponent* component = inTarget->GetComponent<TweenComponent>();
    if (!component)
        component = inTarget->AddComponent<TweenComponent>();
    component->AddTween(inTween);
}

void TweenComponent::AddTween(Tween* inTween)
{
    if (!inTween)
        return;
    auto remove = [this](Tween* sender, const TweenEventArgs& args) { RemoveTween(sender, args); };
    // The ids are kept because they are what takes these two handlers off again.
    Entry e{inTween, inTween->OnComplete.Add(remove), inTween->OnDeactivate.Add(remove)};
    _tweens.push_back(e);
    inTween->Registered(this);
}

void TweenComponent::RemoveTween(Tween* sender, const TweenEventArgs&)
{
    auto it = std::find_if(_tweens.begin(), _tweens.end(), [sender](const Entry& e) { return e.tween == sender; });
    if (it == _tweens.end())
        return;
    sender->OnComplete.Remove(it->onComplete);
    sender->OnDeactivate.Remove(it->onDeactivate);
    _tweens.erase(it);
    // A tween added twice has two entries, and the link may go only with the last one.
    if (!Holds(sender))
        sender->Unregistered(this);
}

void TweenComponent::OnEnable()
{
    // Activating a tween can complete it at once, and its handlers may remove tweens: walk a snapshot
    // and skip the ones that are gone.
    std::vector<Tween*> snapshot = tweens();
    // The last registered tween starts first, each from the clock it had reached.
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        if (Holds(*it))
            (*it)->Activate();
}

std::vector<Tween*> TweenComponent::tweens() const
{
    std::vector<Tween*> out;
    out.reserve(_tweens.size());
    for (const Entry& e : _tweens)
        out.push_back(e.tween);
    return out;
}

void TweenComponent::Forget(Tween* inTween)
{
    // The handlers stay on the tween's events, which are about to be destroyed with it.
    std::erase_if(_tweens, [inTween](const Entry& e) { return e.tween == inTween; });
}

bool TweenComponent::Holds(const Tween* inTween) const
{
    return std::any_of(_tweens.begin(), _tweens.end(), [inTween](const Entry& e) { return e.tween == inTween; });
}
