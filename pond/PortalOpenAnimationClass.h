#pragma once
// The portal's opening: an animated object at the pond symbol whose clip ends with an event, placed
// and faded like any display element.

#include "engine/Animation.h"
#include "engine/SceneObject.h"
#include "foundation/EasyBehaviour.h"

#include <functional>
#include <string>

class PortalOpenAnimationClass : public engine::Behaviour
{
public:
    static constexpr const char* CLIP_NAME = "PortalOpen";

    // Raised by the clip's end event.
    std::function<void()> OnEnd;

    // The clip's end event.
    void RadialMidComplete()
    {
        if (OnEnd)
            OnEnd();
    }

    engine::Animation* Animation() const { return gameObject()->GetComponent<engine::Animation>(); }
    EasyBehaviour* Easy()
    {
        auto* easy = gameObject()->GetComponent<EasyBehaviour>();
        return easy ? easy : gameObject()->AddComponent<EasyBehaviour>();
    }
    bool Play()
    {
        engine::Animation* animation = Animation();
        return animation && animation->Play(CLIP_NAME);
    }
    engine::AnimationState* State() const
    {
        engine::Animation* animation = Animation();
        return animation ? animation->GetState(CLIP_NAME) : nullptr;
    }
    void Time(float inSeconds)
    {
        if (engine::AnimationState* state = State())
            state->time(inSeconds);
    }
    void Speed(float inSpeed)
    {
        if (engine::AnimationState* state = State())
            state->speed = inSpeed;
    }
};
