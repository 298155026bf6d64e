#pragma once
// The base of every prey kind: figures from its pond-data record, drawn anew within 10 % at each spawn,
// three alarm levels driven by a sight sector and two distances, and a steering decision that adds up
// pulls towards or away from the koi, the nearest plants and the pond's centre.

#include "foundation/Event.h"
#include "pond/FieldOfViewClass.h"
#include "pond/MovingObject.h"
#include "pond/PondClass.h"
#include "pond/PondContext.h"
#include "state/RecordText.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class FishControlClass;
namespace engine
{
class Animation;
}

// A prey's effective figures: the raw figure times the combined multiplier of its effects.
class PreyAttributesClass
{
public:
    PreyRawAttributesClass& RawAttributes() { return _rawAttributes; }
    const PreyRawAttributesClass& RawAttributes() const { return _rawAttributes; }
    // The owner's effect list, read through its holder so that a renewed list is seen.
    void Effects(const std::unique_ptr<EffectsClass>* inEffects) { _effects = inEffects; }

    float distance_detect() const { return _rawAttributes.distance_detect * Combined().distance_detect; }
    float distance_fatal() const { return _rawAttributes.distance_fatal * Combined().distance_fatal; }
    float speed_normal() const { return _rawAttributes.speed_normal * Combined().speed_normal; }
    float speed_fast() const { return _rawAttributes.speed_fast * Combined().speed_fast; }
    float speed_fastest() const { return _rawAttributes.speed_fastest * Combined().speed_fastest; }
    float acceleration() const { return _rawAttributes.acceleration * Combined().acceleration; }
    float turn_cooldown() const { return _rawAttributes.turn_cooldown * Combined().turn_cooldown; }
    float turn_rate() const { return _rawAttributes.turn_rate * Combined().turn_rate; }
    float edible() const { return _rawAttributes.edible * Combined().edible; }

private:
    const PreyRawAttributesClass& Combined() const
    {
        static const PreyRawAttributesClass neutral;
        return _effects && *_effects ? (*_effects)->CombinedEffect : neutral;
    }

    PreyRawAttributesClass _rawAttributes;
    const std::unique_ptr<EffectsClass>* _effects = nullptr;
};

class PreyBaseClass : public MovingObject
{
public:
    static constexpr int32_t NORMAL = 0;
    static constexpr int32_t PREDATOR_DETECTED = 1;
    static constexpr int32_t FATAL = 2;
    static constexpr int32_t TICKS_IN_ONE_SECOND = 1000;

    lib::utils::Event<PreyBaseClass> PreyDiedEvent;

    using MovingObject::Initialise;
    using MovingObject::SteerAngle;
    void SteerAngle(float value) override;

    // Once per instance, when its pool is built.
    virtual void Initialise(int32_t inType, const JSONNode& inData);
    // At every spawn: object off, motion cleared, the figures drawn anew. Kinds follow it with
    // InitialBehavior and their sight sector.
    virtual void RunTimeReset();
    void InitialBehavior(float inSightSector);
    // Resets the prey and places it on the ring just outside the view; false when no place inside the
    // swim radius came up in a bounded number of draws.
    bool AddToPond();

    void FrameUpdate(float inElapsedSeconds, int32_t inCurrentTick);
    virtual bool CanBeEaten(FishControlClass* inPredator)
    {
        (void)inPredator;
        return true;
    }
    // Called by the koi that eats it.
    virtual void Eaten();
    virtual void Die();

    // With true, recomputed from the shared koi position first; the live vector itself.
    const lib::utils::Vec2& VectorFromFishToPrey(bool inNeedRecalculate);
    void SetPosition(float inX, float inY);
    void SetVelocity(float inSpeed, const lib::utils::Vec2* inDirection);
    void SetAcceleration(float inValue, const lib::utils::Vec2* inDirection);
    void SetSpeed(float inSpeed);
    void LimitSpeed(float inMaxValue);
    void MakeMeEdible(bool inIsEdible);
    bool CanSeePredator();
    void StatusChangedTo(int32_t inStatus);
    float AboutToTurnSoGetNewTargetAngle();
    void PerformTurn();

    const lib::utils::Vec2& Velocity() const { return _v; }
    int32_t Type() const { return _preyType; }
    int32_t FoodPoints() const { return _xpPoint; }
    // For prey built without a record.
    void SetKind(int32_t inType, int32_t inXpPoint)
    {
        _preyType = inType;
        _xpPoint = inXpPoint;
    }
    int32_t Status() const { return _status; }
    bool InTarget() const { return _inTarget; }
    void InTarget(bool value) { _inTarget = value; }
    float TurnCooldown() const;
    virtual bool Edible() const { return _attributes.edible() > 0.0f; }
    float MaxSpeedNormal() const { return OrMinusOne(_attributes.speed_normal()); }
    float MaxSpeedFast() const { return OrMinusOne(_attributes.speed_fast()); }
    float MaxSpeedFastest() const { return OrMinusOne(_attributes.speed_fastest()); }
    float MaxAngleTurn() const { return OrMinusOne(_attributes.turn_rate()); }
    bool IsTurning() const { return _isTurning; }
    float TargetAngleInRadians() const { return _targetAngle; }
    const PreyAttributesClass& Attributes() const { return _attributes; }
    bool HasFieldOfView() const { return _fOV != nullptr; }
    // The hiding plant chosen by the last steering decision, or none.
    const PondContext::Plant* HidingPlace() const { return _hasHidingPlace ? &_hidingPlace : nullptr; }

    // The manager's died-handler subscription while the prey is in use.
    std::optional<uint64_t> ManagerSubscription() const { return _managerSubscription; }
    void ManagerSubscription(std::optional<uint64_t> value) { _managerSubscription = value; }

    // The koi's position as every prey last saw it.
    static lib::utils::Vec2& CachedFishPosition() { return _cachedFishPosition; }

protected:
    virtual void UpdateStatus(float inElapsedSeconds);
    virtual void UpdateVelocity(float inElapsedSeconds, int32_t inCurrentTick);
    virtual void PerformMove(float inElapsedSeconds, int32_t inCurrentTick);
    virtual void FrameRender() {}
    // The pond layer that parents the prey.
    virtual PondClass::eHolder Holder() const { return PondClass::eHolder::Prey; }
    // The cap of the current alarm level; an unset one is reported and replaced.
    float CapOfStatus();
    static void CopyFishPosition();

    static float OrMinusOne(float inValue) { return inValue == 0.0f ? -1.0f : inValue; }

    // The animation component of the prey's object, if any.
    engine::Animation* _animation = nullptr;
    PreyAttributesClass _attributes;
    float _targetingFish = 0.0f;
    float _targetingHidingPlant = 0.0f;
    float _targetingStingingPlant = 0.0f;
    lib::utils::Vec2 _vectorToFish;
    lib::utils::Vec2 _vectorToHidingPlant;
    lib::utils::Vec2 _vectorToStingingPlant;
    lib::utils::Vec2 _vectorToPondCentre;
    int32_t _id = 0;
    float _lastDistanceFromPlayer = 0.0f;
    bool _ableToChangeDirectionInDanger = false;
    bool _needToChangeDirectionNow = false;
    std::unique_ptr<PreyRawAttributesClass> _effectOfInedible;
    int32_t _xpPoint = 0;
    int32_t _preyType = 0;
    bool _inTarget = false;
    bool _lastInTarget = false;
    int32_t _status = NORMAL;
    int32_t _lastStatus = NORMAL;
    lib::utils::Vec2 _vFromFishToPrey;
    lib::utils::Vec2 _unit;
    lib::utils::Vec2 _tmp;
    float _eachTurnAngle = 0.0f;
    float _accumulateTurnAngle = 0.0f;
    float _targetAngle = 0.0f;
    bool _isTurning = false;
    float _time_count_to_turn = 0.0f;
    PondContext::Plant _hidingPlace;
    bool _hasHidingPlace = false;
    // A new one at each spawn.
    std::unique_ptr<FieldOfViewClass> _fOV;
    bool _initialised = false;
    float _sin = 0.0f;
    float _cos = 1.0f;
    JSONNode _preyData;

    static inline lib::utils::Vec2 _cachedFishPosition;
    static constexpr std::array<const char*, 8> _randomizableAttributes{
        "distance_detect", "distance_fatal", "speed_normal",  "speed_fast",
        "speed_fastest",   "acceleration",   "turn_cooldown", "turn_rate"};

private:
    void EnsureEffects();
    // Made with the instance, so that a running prey allocates nothing.
    void EnsureInedibleRecord();

    std::optional<uint64_t> _managerSubscription;
};
