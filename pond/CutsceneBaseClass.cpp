#include "pond/CutsceneBaseClass.h"

void CutsceneBaseClass::Dispose()
{
    _cutsceneEvents.clear();
}

void CutsceneBaseClass::StartCutscene(int32_t inCurrentTick)
{
    _startTick = inCurrentTick;
    _elapsedTime = 0.0f;
}

void CutsceneBaseClass::FrameUpdate(float, int32_t inCurrentUpdateTick)
{
    // The previous frame's time as it was, not recomputed from the step: elapsed − step in float can land
    // below a trigger that already fired.
    const float lastFrameTime = _elapsedTime;
    _elapsedTime = static_cast<float>(inCurrentUpdateTick - _startTick) / 1000.0f;
    CheckAndFireCutsceneEvents(lastFrameTime);
}

void CutsceneBaseClass::RegisterCutsceneEvent(float inTriggerTime, CallbackFunction inEventCallback,
                                              float inEventDuration)
{
    _cutsceneEvents.push_back({inTriggerTime, std::move(inEventCallback), inEventDuration});
}

void CutsceneBaseClass::CheckAndFireCutsceneEvents(float inLastFrameTime)
{
    const float now = _elapsedTime;
    // By index: an event may register another, or the cutscene may be disposed, while they fire.
    for (std::size_t i = _cutsceneEvents.size(); i-- > 0;)
    {
        if (i >= _cutsceneEvents.size())
            continue;
        const CutsceneEventData& e = _cutsceneEvents[i];
        const bool fires = e.eventDuration > 0.0f ? e.triggerTime <= now && now < e.triggerTime + e.eventDuration
                                                  : inLastFrameTime < e.triggerTime && e.triggerTime <= now;
        if (fires && e.eventCallback)
        {
            const CallbackFunction callback = e.eventCallback;
            callback();
        }
    }
}

void CutsceneBaseClass::CutsceneCompleted()
{
    OnCompleted.Invoke(this);
}
