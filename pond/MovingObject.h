#pragma once
// The base of everything that swims in the pond: position, velocity, speed and heading, and the list
// of timed effects whose combination scales and offsets the swimmer's figures.

#include "foundation/EasyBehaviour.h"
#include "foundation/Vec2.h"
#include "pond/PreyRawAttributesClass.h"

#include <cstdint>
#include <memory>
#include <vector>

class PondClass;

class EffectsClass
{
public:
    // The combination of every listed effect; neutral while none is listed.
    PreyRawAttributesClass CombinedEffect;

    // A unique effect whose id is listed only moves the listed expiry forward.
    void AddEffect(PreyRawAttributesClass* effect);
    void Refresh();
    // The index of that very record, or -1.
    int FindIndexOfEffect(const PreyRawAttributesClass* effect) const;
    void RemoveEffect(PreyRawAttributesClass* effect);
    // Removes every effect whose expiry (other than 0) has come by the tick (pond ms).
    void CheckEffectExpiry(uint32_t tick);
    bool HasEffect(const PreyRawAttributesClass* effect) const { return FindIndexOfEffect(effect) >= 0; }
    bool Empty() const { return _effects.empty(); }
    int Count() const { return static_cast<int>(_effects.size()); }
    // Room for that many effects, so that adding them later allocates nothing.
    void Reserve(int inCount) { _effects.reserve(static_cast<std::size_t>(inCount)); }

private:
    // The records belong to whoever made them; the list only refers to them.
    std::vector<PreyRawAttributesClass*> _effects;
};

class MovingObject : public EasyBehaviour
{
public:
    static constexpr uint32_t UNIQUE_SPEED_BOOST = 1;
    static constexpr uint32_t UNIQUE_AGILIY_BOOST = 2;

    using EasyBehaviour::alpha;

    bool AllowToStickOn = true;

    virtual void Initialise();
    void SetXY(float inX, float inY) override;
    float x() const override;
    void x(float value) override;
    float y() const override;
    void y(float value) override;
    // Where a sticky prey clings, written into result; a plain swimmer gives its position.
    virtual lib::utils::Vec2& GetStickablePosition(int inIndex, lib::utils::Vec2& result);
    virtual float SteerAngle() const { return _steerAngle; }
    virtual void SteerAngle(float value) { _steerAngle = value; }

    // The live position vector itself, not a copy.
    const lib::utils::Vec2& Position() const { return _p; }
    void Position(const lib::utils::Vec2& value) { SetXY(value.x, value.y); }
    float Speed() const { return _speed; }
    bool IsDead() const { return _dead; }
    // How often it has died: a pooled swimmer handed out again in the same frame looks alive, but its
    // count has moved on.
    uint32_t Deaths() const { return _deaths; }
    EffectsClass* Effects() const { return _effects.get(); }

    // Effect expiry on the pond clock; first thing in every swimmer's frame.
    void MovingFrameUpdate(int32_t tick);

protected:
    lib::utils::Vec2 _a;
    lib::utils::Vec2 _v;
    lib::utils::Vec2 _p;
    bool _dead = false;
    uint32_t _deaths = 0;
    PondClass* _pond = nullptr;
    float _speed = 0.0f;
    float _steerAngle = 0.0f;
    std::unique_ptr<EffectsClass> _effects;
};
