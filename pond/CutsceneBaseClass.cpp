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

void CutsceneBaseClass::FrameUpdate(float inElapsedSeconds, int32_t inCurrentUpdateTick)
{
    _elapsedTime = static_cast<float>(inCurrentUpdateTick - _startTick) / 1000.0f;
    CheckAndFireCutsceneEvents(_elapsedTime - inElapsedSeconds);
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
