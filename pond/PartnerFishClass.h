#pragma once
// A partner koi that the server sends for one of the player's koi: it swims up to the player's koi,
// flees when it comes too close and fills a wooing meter while the koi stays near; a full meter asks
// the server for the mating. In the first game two of them play the first koi's parents.

#include "engine/Object.h"
#include "foundation/Vec2.h"
#include "pond/FishControlClass.h"
#include "pond/SwimTargetClass.h"

#include <cstdint>
#include <memory>

class PreyBaseClass;

class PartnerFishClass : public FishControlClass
{
public:
    static constexpr uint32_t eFLEE = 1;
    static constexpr uint32_t eAPPROACH = 2;
    static constexpr uint32_t eFLEE_STRAIGHT = 3;
    static constexpr int32_t OBSTACLE_CHECK_INTERVAL = 500;
    static constexpr float WOOING_SECONDS = 15.0f;
    // Wooing counts within this distance, squared (150 units).
    static constexpr float WOOING_RANGE_SQUARED = 22500.0f;
    static constexpr int32_t FIRST_PARENT_1 = -1;
    static constexpr int32_t FIRST_PARENT_2 = -2;

    using FishControlClass::Initialise;

    // Puts the koi under the pond's other-fish layer, off screen from the player's koi (or on one
    // side of the pond for the first parents), at least level 10.
    void Initialise(std::shared_ptr<GeneticsClass> inGenetics, float inAngle, int32_t inTriggerFid);

    // Without a target a fleeing koi heads for a far point in a random direction.
    void ChangeState(uint32_t inNewState);
    void ChangeState(uint32_t inNewState, FishControlClass* inTarget);

    void RemoteFrameUpdate(float inElapsedSeconds, int32_t inTick, const lib::utils::Vec2* inControlTarget,
                           bool inForceFlow, float inTargetSpeed) override;
    void FrameUpdate(float inElapsedSeconds, int32_t inTick, bool inMouseButtonState, lib::utils::Vec2* inTap,
                     PreyBaseClass* inTouchedPrey) override;
    bool CanEat(PreyBaseClass* inPrey) const;
    void Eat(PreyBaseClass* inPrey) override;

    void StopWooingOrMating() { _forceStopWooingOrMating = true; }
    uint32_t State() const { return _state; }
    int32_t TriggerFid() const { return _triggerFid; }
    bool MatingTriggered() const { return _matingTriggered; }
    bool Spurned() const { return _spurned; }
    void Spurned(bool inValue) { _spurned = inValue; }
    float WooingMeterValue() const { return _wooingMeterValue; }
    int32_t NumberOfEggs() const { return 1; }
    // The koi swum at, or none.
    FishControlClass* TargetFish() const { return _internalTarget.Fish(); }
    // The point swum at, or none.
    const lib::utils::Vec2* TargetPoint() const { return _internalTarget.Point(); }

private:
    void CheckObstacles(int32_t inTick);
    void Woo(float inElapsedSeconds);
    void WooThePlayerFish(float inElapsedSeconds, FishControlClass& inPlayerFish);

    uint32_t _state = 0;
    SwimTargetClass _internalTarget;
    int32_t _triggerFid = 0;
    float _wooingMeterTarget = WOOING_SECONDS;
    float _wooingMeterValue = 0.0f;
    bool _matingTriggered = false;
    int32_t _lastObstacleCheck = -1;
    bool _spurned = false;
    bool _forceStopWooingOrMating = false;
};
