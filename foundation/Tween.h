#pragma once
// Property tweens on a display element: from the current values to end values over a time, with an
// easing kind, a start delay, repeats, a back-and-forth mode and five events. A tween runs as a
// per-frame routine on its target, so it stops when the target's object is deactivated;
// TweenComponent starts the tweens registered with it again when that object is enabled again.
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "foundation/Common.h"
#include "foundation/EasyBehaviour.h"
#include "foundation/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Tween;
class TweenComponent;

using TweenEventArgs = lib::utils::EmptyEventArgs;
using TweenEvent = lib::utils::Event<Tween, TweenEventArgs>;

class Tween
{
public:
    Tween(EasyBehaviour* target, float time, lib::utils::Common::Transitions transition, bool resumeOnEnable);
    ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& RunTimeReset(EasyBehaviour* target, float time, lib::utils::Common::Transitions transition);
    // The tween a component keeps for reuse: made on first use, reset to the target, time and easing after.
    static Tween& MakeOrReset(std::unique_ptr<Tween>& ioTween, EasyBehaviour* target, float time,
                              lib::utils::Common::Transitions transition, bool resumeOnEnable);

    void animate(std::string_view property, float endValue);
    void scaleTo(float factor) { animate("scale", factor); }
    void scaleX(float factor) { animate("scaleX", factor); }
    void scaleY(float factor) { animate("scaleY", factor); }
    void moveTo(float inX, float inY)
    {
        animate("x", inX);
        animate("y", inY);
    }
    void moveX(float inX) { animate("x", inX); }
    void moveY(float inY) { animate("y", inY); }
    void fadeTo(float inAlpha) { animate("alpha", inAlpha); }
    void maskfillTo(float fill) { animate("maskfill", fill); }

    void Activate();
    void StopCoroutine();
    void Deactivate();
    // Advances by deltaTime seconds; true when the tween has completed.
    bool advanceTime(float deltaTime);

    float currentTime() const { return _currentTime; }
    float progress() const { return _progress; }
    float delay() const { return _delay; }
    void delay(float value) { _delay = value; }
    Tween* NextTween() const { return _nextTween; }
    void NextTween(Tween* value) { _nextTween = value; }
    int repeatCount() const { return _repeatCount; }
    void repeatCount(int value) { _repeatCount = value; }
    float repeatDelay() const { return _repeatDelay; }
    void repeatDelay(float value) { _repeatDelay = value; }
    bool reverse() const { return _reverse; }
    void reverse(bool value) { _reverse = value; }
    EasyBehaviour* Target() const { return _target.get(); }
    void Target(EasyBehaviour* value) { _target = value; }
    bool isComplete() const { return _currentTime >= _totalTime && _repeatCount == 1; }
    // Whether the tween's routine is running.
    bool isRunning() const { return _coroutine.isRunning(); }

    TweenEvent OnStart;
    TweenEvent OnUpdate;
    TweenEvent OnRepeat;
    TweenEvent OnComplete;
    TweenEvent OnDeactivate;

private:
    friend class TweenComponent;
    enum class Property : std::uint8_t
    {
        other,
        x,
        y,
        scale,
        scaleX,
        scaleY,
        alpha,
        maskfill
    };
    static Property PropertyOf(std::string_view name);
    static float Read(EasyBehaviour* target, Property property);
    static void Write(EasyBehaviour* target, Property property, float value);
    engine::Routine Run(std::uint64_t inRunId);
    void Registered(TweenComponent* component);
    void Unregistered(TweenComponent* component);

    engine::Ref<EasyBehaviour> _target;
    lib::utils::Common::Transitions _transition = lib::utils::Common::Transitions::LINEAR;
    std::vector<std::string> _properties;
    std::vector<Property> _propertyKinds;
    std::vector<float> _startValues;
    std::vector<float> _endValues;
    float _totalTime = 0.0001f;
    float _currentTime = 0;
    float _progress = 0;
    float _delay = 0;
    float _delayElapsed = 0;
    Tween* _nextTween = nullptr;
    int _repeatCount = 1;
    float _repeatDelay = 0;
    bool _reverse = false;
    int _currentCycle = -1;
    engine::Routine _coroutine;
    engine::Ref<EasyBehaviour> _coroutineHost;
    // Tells a routine whether it is still the tween's current one.
    std::uint64_t _runId = 0;
    // The components this tween is registered with, so that neither outlives the other's knowledge. Plain
    // pointers: a component takes itself off in its destructor, and while an engine tears a tree down its
    // components count as gone before they are freed, so a reference would lose them too early.
    std::vector<TweenComponent*> _registrations;
};

class TweenComponent : public engine::Behaviour
{
public:
    ~TweenComponent() override;

    // Registers the tween with the target object's TweenComponent, adding one if there is none.
    static void AddTween(EasyBehaviour* inTarget, Tween* inTween);
    void AddTween(Tween* inTween);
    void RemoveTween(Tween* sender, const TweenEventArgs& args);

    void OnEnable() override;

    // The registered tweens in registration order.
    std::vector<Tween*> tweens() const;

private:
    friend class Tween;
    struct Entry
    {
        Tween* tween;
        TweenEvent::Id onComplete;
        TweenEvent::Id onDeactivate;
    };
    // Drops every entry of a tween that is going away.
    void Forget(Tween* inTween);
    bool Holds(const Tween* inTween) const;
    std::vector<Entry> _tweens;
};
