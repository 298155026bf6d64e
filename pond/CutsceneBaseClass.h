#pragma once
// A cutscene in the pond: timed events on the pond clock, one-shot or lasting, fired from the pond's
// frame loop; its own animation raises the completion.

#include "engine/SceneObject.h"
#include "foundation/Event.h"
#include "foundation/Vec2.h"

#include <cstdint>
#include <functional>
#include <vector>

class CutsceneBaseClass : public engine::Behaviour
{
public:
    using CallbackFunction = std::function<void()>;
    using AscendComplete = lib::utils::Event<CutsceneBaseClass>;

    struct CutsceneEventData
    {
        float triggerTime = 0.0f;
        CallbackFunction eventCallback;
        // 0 or less: fires once.
        float eventDuration = 0.0f;
    };

    // Raised when a cutscene completes.
    static inline AscendComplete OnCompleted;

    virtual void Dispose();
    virtual void StartCutscene(int32_t inCurrentTick);
    virtual void FrameUpdate(float inElapsedSeconds, int32_t inCurrentUpdateTick);
    // Where the cutscene would have the camera look; none in the base.
    virtual const lib::utils::Vec2* CameraTarget() { return nullptr; }
    // Whether the pond's fish move during the cutscene.
    virtual bool AllowFishUpdate() const { return false; }

    void RegisterCutsceneEvent(float inTriggerTime, CallbackFunction inEventCallback, float inEventDuration);
    // One-shot events between the last frame's time (excluded) and now (included); lasting events
    // while now is inside their span.
    void CheckAndFireCutsceneEvents(float inLastFrameTime);
    float ElapsedTime() const { return _elapsedTime; }
    // The cutscene's animation has reached its end.
    void CutsceneCompleted();

protected:
    int32_t _startTick = 0;
    float _elapsedTime = 0.0f;
    std::vector<CutsceneEventData> _cutsceneEvents;
};
