#pragma once
// A koi hatched in the pond while the player's koi swims there: it follows the player's koi past the
// stinging plants until it falls behind out of view, and announces what it added to the collection
// a few seconds after hatching.

#include "engine/Object.h"
#include "foundation/Vec2.h"
#include "pond/FishControlClass.h"
#include "pond/SwimTargetClass.h"

#include <cstdint>
#include <memory>

class PreyBaseClass;

class BabyFishClass : public FishControlClass
{
public:
    static constexpr uint32_t eWANDER = 1;
    static constexpr uint32_t eAPPROACH = 2;
    static constexpr int32_t OBSTACLE_CHECK_INTERVAL = 500;
    static constexpr float SHOW_COLLECTION_EVENT_TIME = 3.0f;

    void Initialise(std::shared_ptr<GeneticsClass> inGenetics, float inX, float inY, float inAngle) override;
    void SetShowCollectionEvent(int32_t inEventType);
    // The baby always swims at its own pace: force flow and target speed are not used.
    void RemoteFrameUpdate(float inElapsedSeconds, int32_t inTick, const lib::utils::Vec2* inControlTarget,
                           bool inForceFlow, float inTargetSpeed) override;
    void ChangeState(uint32_t inNewState);
    void ChangeState(uint32_t inNewState, FishControlClass* inTarget);
    bool CanEat(PreyBaseClass* inPrey);
    void Eat(PreyBaseClass* inPrey) override;

    uint32_t State() const { return _state; }
    int32_t ShowCollectionEvent() const { return _showCollectionEvent; }
    FishControlClass* TargetFish() const { return _internalTarget.Fish(); }
    const lib::utils::Vec2* TargetPoint() const { return _internalTarget.Point(); }

private:
    void AnnounceCollectionEvent(float inElapsedSeconds);
    void CheckObstacles(int32_t inTick);

    uint32_t _state = eAPPROACH;
    SwimTargetClass _internalTarget;
    int32_t _lastObstacleCheck = -1;
    int32_t _showCollectionEvent = 0;
    float _showCollectionEventCountdown = 0.0f;
    lib::utils::Vec2 _tempVec;
};
