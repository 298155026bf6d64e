/*
 * Makes an animated object from a template and passes two moments of its clip on to lists of
 * handlers. Make builds the object stopped, so a caller can still set speed, time or more handlers
 * before Play. RegisterEvents has to run before the clip's events can reach the two Radial
 * methods. Speed and time live in the engine's state for the clip, not in this class.
 */
#include "pond/YieldEggAnimationClass.h"

#include "engine/Animation.h"
#include "engine/Transform.h"
#include "foundation/EasyBehaviour.h"
#include "shell/ui/TemplateInstantiator.h"

YieldEggAnimationClass* YieldEggAnimationClass::Make(Handler inMid, Handler inEnd)
{
    engine::SceneObject* object = TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeYieldEgg() : nullptr;
    if (!object)
        return nullptr;
    auto* yield = object->GetComponent<YieldEggAnimationClass>();
    if (!yield)
        yield = object->AddComponent<YieldEggAnimationClass>();
    yield->_animation = object->GetComponent<engine::Animation>();
    yield->_easy = object->AddComponent<EasyBehaviour>();
    // An empty handler is left out, because calling an empty std::function throws.
    if (inMid)
        yield->radialMidPoint.push_back(std::move(inMid));
    if (inEnd)
        yield->radialEndPoint.push_back(std::move(inEnd));
    // Stopped here so that the clip waits for Play.
    if (yield->_animation)
        yield->_animation->Stop();
    object->transform()->SetParent(nullptr, false);
    return yield;
}

void YieldEggAnimationClass::RegisterEvents()
{
    engine::RegisterAnimationEvent("RadialStartComplete", &YieldEggAnimationClass::RadialStartComplete);
    engine::RegisterAnimationEvent("RadialMidComplete", &YieldEggAnimationClass::RadialMidComplete);
}

// The end of the start phase is the middle of the animation, so this runs radialMidPoint;
// RadialMidComplete likewise runs radialEndPoint.
void YieldEggAnimationClass::RadialStartComplete()
{
    // A handler may add or remove handlers; the ones present now run.
    const std::vector<Handler> handlers = radialMidPoint;
    for (const Handler& handler : handlers)
        handler(this);
}

void YieldEggAnimationClass::RadialMidComplete()
{
    const std::vector<Handler> handlers = radialEndPoint;
    for (const Handler& handler : handlers)
        handler(this);
}

bool YieldEggAnimationClass::Play()
{
    return _animation && _animation->Play(CLIP_NAME);
}

// A clip held at speed 0 counts as not playing, even while the engine still reports it as playing.
bool YieldEggAnimationClass::IsPlaying() const
{
    return _animation && _animation->IsPlaying(CLIP_NAME) && Speed() != 0.0f;
}

float YieldEggAnimationClass::Speed() const
{
    const engine::AnimationState* state = _animation ? _animation->GetState(CLIP_NAME) : nullptr;
    return state ? state->speed : 0.0f;
}

// Without an animation or its clip state the value is dropped, and Speed() goes on returning 0.
void YieldEggAnimationClass::Speed(float inSpeed)
{
    if (engine::AnimationState* state = _animation ? _animation->GetState(CLIP_NAME) : nullptr)
        state->speed = inSpeed;
}

float YieldEggAnimationClass::Time() const
{
    const engine::AnimationState* state = _animation ? _animation->GetState(CLIP_NAME) : nullptr;
    return state ? state->time() : 0.0f;
}

void YieldEggAnimationClass::Time(float inTime)
{
    if (engine::AnimationState* state = _animation ? _animation->GetState(CLIP_NAME) : nullptr)
        state->time(inTime);
}
