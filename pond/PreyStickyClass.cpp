/*
 * Runs a prey that picks a moving target, chases it, clings to it and slows it while clinging.
 * Without a target UpdateVelocity uses the base movement and at intervals calls FindTarget.
 * UpdateStatus checks that target, refreshes the stick point and distance vector, and sets the
 * status or attaches; UpdateVelocity then steers by those values or, once attached, copies the
 * target's motion. AttachedToTarget alone adds and removes the effect, and it needs the target
 * reference to be still set.
 */
#include "pond/PreyStickyClass.h"

#include "engine/Random.h"
#include "engine/Time.h"
#include "pond/FishControlClass.h"
#include "pond/PlayerFishClass.h"
#include "pond/PondClass.h"
#include "pond/PreyManagerClass.h"

#include <cmath>

namespace
{
constexpr float kDegreesPerRadian = 57.29578f;
}

void PreyStickyClass::Initialise(int32_t inType, const JSONNode& inData)
{
    float slowDown = 0.0f;
    if (const auto it = inData.find("rate_fish_slow_down"); it != inData.end() && it->is_number())
        slowDown = it->get<float>();
    *_effectOfSticking = PreyRawAttributesClass{};
    _effectOfSticking->speed_normal = slowDown;
    _effectOfSticking->speed_fast = slowDown;
    _effectOfSticking->speed_fastest = slowDown;
    PreyClipSpeedClass::Initialise(inType, inData);
    // Set after the base Initialise, so this value stands. FindTarget skips prey with the flag
    // off, so stickies do not cling to one another.
    AllowToStickOn = false;
    scaleX(0.8f);
    scaleY(0.8f);
}

void PreyStickyClass::RunTimeReset()
{
    // Detach needs the target to take the effect off, so it runs before the reference is cleared
    // below.
    if (_attachOnTarget)
        Detach();
    PreyClipSpeedClass::RunTimeReset();
    const float r = engine::Random::value();
    // Each of the spine points 3 to 6 gets a quarter of the range: 0.1 gives 3, 0.25 gives 4, 0.6
    // gives 5.
    _targetFishSpineId = r < 0.25f ? 3 : r < 0.5f ? 4 : r < 0.75f ? 5 : 6;
    _target.reset();
    _attachOnTarget = false;
    _justDetachFromFish = false;
    // Counts as a detach, so a reset prey also waits out COOL_DOWN_MS before it can cling.
    _last_detach_time = PondClass::GetCurrentTime();
}

void PreyStickyClass::Die()
{
    if (_attachOnTarget)
        Detach();
    PreyClipSpeedClass::Die();
}

bool PreyStickyClass::TargetIsKoi() const
{
    return dynamic_cast<const FishControlClass*>(_target.get()) != nullptr;
}

void PreyStickyClass::AttachedToTarget(bool value)
{
    MovingObject* target = _target.get();
    if (value)
    {
        _justDetachFromFish = false;
        _attachOnTarget = true;
        // The offset is the prey's place relative to the stick point: with the point at x 100 and
        // the prey at 94, the distance is 6 and the offset -6, so a point moved to 200 puts the
        // prey at 194.
        _attachPositionX = -_vDistFromTarget.x;
        _attachPositionY = -_vDistFromTarget.y;
        // Just the difference to the target's heading is kept: a prey at 90 degrees on a target at
        // 0.5 radians, about 28.6 degrees, stores about 61.4.
        _attachRotationDegrees = rotationDegrees() - (target ? target->SteerAngle() * kDegreesPerRadian : 0.0f);
        if (target && target->Effects())
            target->Effects()->AddEffect(_effectOfSticking.get());
        return;
    }
    if (TargetIsKoi())
        _justDetachFromFish = true;
    if (_attachOnTarget)
        _last_detach_time = PondClass::GetCurrentTime();
    _attachOnTarget = false;
    // Dead or not: a pooled prey must not carry the slowdown into its next life.
    if (target && target->Effects())
        target->Effects()->RemoveEffect(_effectOfSticking.get());
}

void PreyStickyClass::DropTarget()
{
    if (_attachOnTarget)
        Detach();
    _target.reset();
    _status = NORMAL;
}

void PreyStickyClass::UpdateStatus(float)
{
    MovingObject* target = _target.get();
    const bool koi = TargetIsKoi();
    // A target that died since it was chosen is gone, even when its pool has handed it out again.
    if (!target || target->IsDead() || target->Deaths() != _targetDeaths || !target->AllowToStickOn ||
        (koi && _attachOnTarget && target->Speed() < MIN_KOI_SPEED_TO_STAY))
    {
        if (target || _attachOnTarget)
            DropTarget();
        else
            _status = NORMAL;
        return;
    }
    target->GetStickablePosition(koi ? _targetFishSpineId : 0, _targetStickPosition);
    _vDistFromTarget.Set(_targetStickPosition.x - _p.x, _targetStickPosition.y - _p.y);
    if (_justDetachFromFish && _vFromFishToPrey.length() > EDIBLE_AGAIN_DISTANCE)
    {
        MakeMeEdible(true);
        _justDetachFromFish = false;
    }
    if (_attachOnTarget)
        return;
    const float d = _vDistFromTarget.length();
    if (d < STICK_DISTANCE)
    {
        _status = NORMAL;
        // During the cool-down a prey within reach gets status NORMAL but does not attach; at
        // exactly 2000 it still waits.
        if (PondClass::GetCurrentTime() - _last_detach_time > COOL_DOWN_MS)
        {
            if (koi)
                MakeMeEdible(false);
            AttachedToTarget(true);
        }
        return;
    }
    // Between 1 and 1.1 times the detect distance the old status and target stay, which stops
    // flicker at the edge: with a detect distance of 200, 210 changes nothing and 221 drops the
    // target.
    if (d <= _attributes.distance_fatal())
        _status = FATAL;
    else if (d <= _attributes.distance_detect())
        _status = PREDATOR_DETECTED;
    else if (d > 1.1f * _attributes.distance_detect())
        DropTarget();
}

void PreyStickyClass::UpdateVelocity(float inElapsedSeconds, int32_t inCurrentTick)
{
    MovingObject* target = _target.get();
    if (_attachOnTarget)
    {
        _speed = 0.0f;
        _v.Set(0, 0);
        // Rolled on each call while the target is this slow: a chance of 0.005 means about 200
        // such calls on average before the prey lets go.
        if (target && target->Speed() <= _minTargetSpeedToStick && engine::Random::value() < 0.005f)
        {
            Detach();
            _target.reset();
            target = nullptr;
        }
        if (target)
        {
            rotationDegrees(target->SteerAngle() * kDegreesPerRadian + _attachRotationDegrees);
            SetPosition(_targetStickPosition.x + _attachPositionX, _targetStickPosition.y + _attachPositionY);
        }
    }
    else if (!target)
    {
        PreyClipSpeedClass::UpdateVelocity(inElapsedSeconds, inCurrentTick);
        const float now = engine::Time::time();
        // The flag is shared by all stickies. One that finds it already set keeps its old search
        // time, so it can try again in the next frame.
        if (!HasTriedFindingTargetThisFrame && now - _lastFindTargetTime > FIND_TARGET_INTERVAL)
        {
            _target = FindTarget();
            _targetDeaths = _target ? _target->Deaths() : 0;
            _lastFindTargetTime = now;
        }
    }
    else if (target->Speed() < _minTargetSpeedToChase)
        DropTarget();
    else
        UpdateVelocityWhenHaveTarget(inElapsedSeconds, inCurrentTick);
    _lastStatus = _status;
}

void PreyStickyClass::UpdateVelocityWhenHaveTarget(float inElapsedSeconds, int32_t inCurrentTick)
{
    _targetAngle = _v.AngleBetween(_vDistFromTarget);
    if (_targetAngle != 0.0f)
        _isTurning = true;
    if (_lastStatus != _status)
    {
        if (_attributes.acceleration() != 0.0f)
            SetAcceleration(_attributes.acceleration(), &_vDistFromTarget);
        // A full counter lets the next update with an unchanged status start a turn at once
        // instead of waiting out the cool-down.
        _time_count_to_turn = TurnCooldown();
    }
    else if (TurnCooldown() > 0.0f)
    {
        _time_count_to_turn += inElapsedSeconds;
        if (_time_count_to_turn > TurnCooldown())
        {
            const float rate = _attributes.turn_rate();
            // The step keeps the sign of the angle and stops at it: at rate 2 and 0.05 seconds, an
            // angle of -0.3 gives -0.1 and one of 0.04 gives 0.04.
            _eachTurnAngle = rate == 0.0f ? 0.0f
                                          : (_targetAngle < 0.0f ? -1.0f : 1.0f) *
                                                std::min(rate * inElapsedSeconds, std::fabs(_targetAngle));
            _accumulateTurnAngle = 0.0f;
            _isTurning = true;
            _time_count_to_turn = 0.0f;
        }
        PerformTurn();
    }
    PerformMove(inElapsedSeconds, inCurrentTick);
}

MovingObject* PreyStickyClass::FindTarget()
{
    MovingObject* candidate = nullptr;
    // Zero lets no prey win unless the koi qualified first, as a prey's distance must be below it:
    // with the koi at 150, prey at 120 and then 90 leave the one at 90.
    float b = 0.0f;
    int32_t index = 0;
    const float detect = _attributes.distance_detect();
    if (PlayerFishClass* koi = PondClass::Obj ? PondClass::Obj->Fish() : nullptr)
    {
        const float distance = _vFromFishToPrey.length();
        if (distance <= detect && koi->Speed() > _minTargetSpeedToTarget)
        {
            candidate = koi;
            b = distance;
            index = _targetFishSpineId;
        }
    }
    if (const PreyManagerClass* manager = PreyManagerClass::Obj)
        if (const std::vector<PreyBaseClass*>* preys = manager->InUsePreys())
            for (PreyBaseClass* prey : *preys)
            {
                if (prey == this || prey->IsDead() || !prey->AllowToStickOn || !(prey->Speed() > 0.0f))
                    continue;
                const float dx = prey->x() - _p.x;
                const float dy = prey->y() - _p.y;
                const float f = std::sqrt(dx * dx + dy * dy);
                if (f < b && f <= detect)
                {
                    candidate = prey;
                    b = f;
                    index = 0;
                }
            }
    if (candidate)
    {
        candidate->GetStickablePosition(index, _targetStickPosition);
        _vDistFromTarget.Set(_targetStickPosition.x - _p.x, _targetStickPosition.y - _p.y);
    }
    // Set even when nothing was found, so a fruitless search also uses up the frame.
    HasTriedFindingTargetThisFrame = true;
    return candidate;
}
