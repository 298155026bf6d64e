#pragma once
// The prey that hunts: it chases the koi (or, when the koi qualifies and another prey is nearer, that
// prey), clings to it and slows it down until it is shaken off. Its alarm levels measure how close its
// target is.

#include "engine/Object.h"
#include "pond/PreyKindsClass.h"

#include <memory>

class PreyStickyClass : public PreyClipSpeedClass
{
public:
    static constexpr float FIND_TARGET_INTERVAL = 0.5f;
    static constexpr int32_t COOL_DOWN_MS = 2000;
    static constexpr float STICK_DISTANCE = 10.0f;
    static constexpr float MIN_KOI_SPEED_TO_STAY = 5.0f;
    static constexpr float EDIBLE_AGAIN_DISTANCE = 80.0f;

    // One sticky of the pond searches for a target in a frame; the manager clears it at each frame's start.
    static inline bool HasTriedFindingTargetThisFrame = false;

    void Initialise(int32_t inType, const JSONNode& inData) override;
    void RunTimeReset() override;
    // A sticky that dies while clinging lets go first, so that its target is not left slowed.
    void Die() override;

    bool AttachedToTarget() const { return _attachOnTarget; }
    void AttachedToTarget(bool value);
    MovingObject* Target() const { return _target.get(); }
    MovingObject* FindTarget();
    bool IsAttachedTo(const MovingObject* inTarget) const
    {
        return _attachOnTarget && inTarget && _target.get() == inTarget;
    }
    void Detach() { AttachedToTarget(false); }
    const PreyRawAttributesClass& EffectOfSticking() const { return *_effectOfSticking; }
    int32_t TargetFishSpineId() const { return _targetFishSpineId; }

protected:
    const char* ClipName() const override { return "PlanktonAnimation"; }
    PondClass::eHolder Holder() const override { return PondClass::eHolder::Stickies; }
    void UpdateStatus(float inElapsedSeconds) override;
    void UpdateVelocity(float inElapsedSeconds, int32_t inCurrentTick) override;
    void UpdateVelocityWhenHaveTarget(float inElapsedSeconds, int32_t inCurrentTick);

private:
    // Lets go when clinging, forgets the target and calms down.
    void DropTarget();
    bool TargetIsKoi() const;

    engine::Ref<MovingObject> _target;
    // The target's death count when it was chosen.
    uint32_t _targetDeaths = 0;
    lib::utils::Vec2 _vDistFromTarget;
    int32_t _last_detach_time = 0;
    bool _justDetachFromFish = false;
    bool _attachOnTarget = false;
    float _attachPositionX = 0.0f;
    float _attachPositionY = 0.0f;
    float _attachRotationDegrees = 0.0f;
    lib::utils::Vec2 _targetStickPosition;
    int32_t _targetFishSpineId = -1;
    float _minTargetSpeedToTarget = 50.0f;
    float _minTargetSpeedToChase = 20.0f;
    float _minTargetSpeedToStick = 3.0f;
    std::unique_ptr<PreyRawAttributesClass> _effectOfSticking = std::make_unique<PreyRawAttributesClass>();
    float _lastFindTargetTime = 0.0f;
};
