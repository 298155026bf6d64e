#pragma once
// The swimming koi, base of the player's koi, the partner and the baby koi: it turns towards a point
// with a smoothed turn rate, accelerates, brakes and lunges, takes its figures from the genetics'
// attributes and the active effects, grows with its level, and drives its renderer every frame.

#include "engine/Math.h"
#include "pond/MovingObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class FishAnimationClass;
class GeneticsClass;
class PreyBaseClass;

class FishControlClass : public MovingObject
{
public:
    static constexpr float MAX_FISH_LENGTH = 100.0f;
    static constexpr int32_t NUMBER_OF_VERTEBRAE = 12;
    static constexpr float MIN_SPEED = 3.0f;
    static constexpr float PLANT_RADIUS = 140.5f;
    // Scale of the koi mesh's skeleton at level scale 1.
    static constexpr float SKELETON_SCALE = 1276.0f;

    using MovingObject::Initialise;

    float alpha() override;
    void alpha(float value) override;
    lib::utils::Vec2& GetStickablePosition(int inIndex, lib::utils::Vec2& result) override;

    // The angle in radians anticlockwise from +x; a missing record plays a made-up koi.
    virtual void Initialise(std::shared_ptr<GeneticsClass> inGenetics, float inX, float inY, float inAngle);
    // Rescales and re-skins the koi from its genetics.
    virtual void Refresh();
    // One frame steered by the caller: towards the target, at the target speed (below 0: 0.8 of the
    // koi's speed figure).
    virtual void RemoteFrameUpdate(float inElapsedSeconds, int32_t inTick, const lib::utils::Vec2* inControlTarget,
                                   bool inForceFlow, float inTargetSpeed);
    virtual void Eat(PreyBaseClass* inPrey);
    // One frame under player control: the tap is the point held, or none.
    virtual void FrameUpdate(float inElapsedSeconds, int32_t inTick, bool inMouseButtonState, lib::utils::Vec2* inTap,
                             PreyBaseClass* inTouchedPrey);
    void ResetTarget();

    // A safe heading, or the largest float for "keep the heading". Obstacles are world positions.
    static float AvoidObstacles(float inX, float inY, float inSteerAngle, std::span<const engine::Vector2> inObstacles,
                                float inDomainRadius);

    float EffectiveMaxSpeed() const;
    float EffectiveMaxTurnSpeed() const;
    float EffectiveLungeAcceleration() const;
    float EffectiveLungeRange() const;
    bool IsLunging(const lib::utils::Vec2& inTap, PreyBaseClass* inTouchedPrey);

    const lib::utils::Vec2& Velocity() const { return _v; }
    int32_t Level() const;
    std::string DisplayName() const;
    GeneticsClass* Genetics() const { return _genetics.get(); }
    const std::shared_ptr<GeneticsClass>& GeneticsRecord() const { return _genetics; }
    float VertebraeSpacing() const { return _vertebraeSpacing; }
    float TurnRate() const { return _turnRate; }
    const lib::utils::Vec2& SteerVector() const { return _steerVector; }
    float LevelScale() const { return _levelScale; }
    float TargetAngle() const { return _targetAngle; }
    float ScalarAcceleration() const { return _scalarAcceleration; }
    FishAnimationClass* Animation() const { return _animation; }

protected:
    // Turns the heading towards the target, else the tap, else the way the koi drifts.
    void ControlUpdate(float inElapsedSeconds, bool inMouseButtonState, const lib::utils::Vec2* inTap,
                       const lib::utils::Vec2* inTarget);
    // The weighted agility with the effects, before any cap.
    float AgilityFigure() const;

    std::shared_ptr<GeneticsClass> _genetics;
    float _vertebraeSpacing = 0.0f;
    lib::utils::Vec2 _controlVector;
    lib::utils::Vec2 _steerVector;
    float _turnRate = 0.0f;
    std::array<float, 6> _turnRateAccumulator{};
    int _turnRateAccumulatorNextIndex = 0;
    float _currentAngle = 4.712389f;
    float _targetAngle = 4.712389f;
    float _scalarAcceleration = 0.0f;
    float _maxAcceleration = 50.0f;
    float _drag = 1.2f;
    bool _remoteControl = false;
    bool _dragging = false;
    float _levelScale = 1.0f;
    FishAnimationClass* _animation = nullptr;
    bool _eyesForcedClosed = false;
    lib::utils::Vec2 _vectorToPrey;
};
