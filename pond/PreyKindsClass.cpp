#include "pond/PreyKindsClass.h"

#include "engine/Animation.h"
#include "engine/SceneObject.h"

void PreyClipSpeedClass::Initialise(int32_t inType, const JSONNode& inData)
{
    PreyBaseClass::Initialise(inType, inData);
    _animation = gameObject()->GetComponent<engine::Animation>();
}

void PreyClipSpeedClass::RunTimeReset()
{
    PreyBaseClass::RunTimeReset();
    InitialBehavior(SightSector());
}

void PreyClipSpeedClass::FrameRender()
{
    if (_animation)
        if (engine::AnimationState* clip = _animation->GetState(ClipName()))
        {
            const float normal = _attributes.speed_normal();
            float speed = 1.0f;
            if (normal != 0.0f && _status == PREDATOR_DETECTED)
                speed = _attributes.speed_fast() / normal;
            else if (normal != 0.0f && _status == FATAL)
                speed = _attributes.speed_fastest() / normal;
            clip->speed = speed;
        }
    PreyBaseClass::FrameRender();
}

void PreyTadpoleClass::Initialise(int32_t inType, const JSONNode& inData)
{
    PreyClipSpeedClass::Initialise(inType, inData);
    scaleX(0.9f);
    scaleY(0.9f);
}
