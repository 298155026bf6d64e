/*
 * Keeps a swimmer's place in two copies, the vector _p and the transform, and its timed effects
 * folded into one combined record. The setters write both copies, because x() and y() read the
 * transform while Position() and sticky prey read _p. Whatever changes the effect list ends in
 * Refresh, so CombinedEffect can be read without walking the list. Initialise must run first, as
 * it makes that list.
 */
#include "pond/MovingObject.h"

#include "engine/Transform.h"
#include "pond/PondClass.h"

void EffectsClass::AddEffect(PreyRawAttributesClass* effect)
{
    // A repeated unique effect returns before it is listed, so removing that second record later
    // finds nothing and calls no callback.
    if (effect->unique_id != 0)
        for (PreyRawAttributesClass* listed : _effects)
            if (listed->unique_id == effect->unique_id)
            {
                if (effect->expiry > listed->expiry)
                    listed->expiry = effect->expiry;
                return;
            }
    _effects.push_back(effect);
    Refresh();
}

void EffectsClass::Refresh()
{
    CombinedEffect.Reset();
    for (auto it = _effects.rbegin(); it != _effects.rend(); ++it)
        CombinedEffect.CombineWith(**it);
}

int EffectsClass::FindIndexOfEffect(const PreyRawAttributesClass* effect) const
{
    for (std::size_t i = 0; i < _effects.size(); ++i)
        if (_effects[i] == effect)
            return static_cast<int>(i);
    return -1;
}

void EffectsClass::RemoveEffect(PreyRawAttributesClass* effect)
{
    const int index = FindIndexOfEffect(effect);
    if (index < 0)
        return;
    // The callback runs after the erase but before Refresh, so CombinedEffect still includes the
    // removed effect meanwhile.
    _effects.erase(_effects.begin() + index);
    if (effect->removeCallback)
        effect->removeCallback(effect->removeCallbackData);
    Refresh();
}

void EffectsClass::CheckEffectExpiry(uint32_t tick)
{
    bool removed = false;
    // Walking from the end keeps the unvisited indexes valid after an erase. An expiry of 5000
    // goes at tick 5000.
    for (int i = static_cast<int>(_effects.size()) - 1; i >= 0; --i)
    {
        PreyRawAttributesClass* effect = _effects[static_cast<std::size_t>(i)];
        if (effect->expiry != 0 && effect->expiry <= tick)
        {
            _effects.erase(_effects.begin() + i);
            removed = true;
            if (effect->removeCallback)
                effect->removeCallback(effect->removeCallbackData);
        }
    }
    if (removed)
        Refresh();
}

void MovingObject::Initialise()
{
    _pond = PondClass::Obj;
    _effects = std::make_unique<EffectsClass>();
}

void MovingObject::SetXY(float inX, float inY)
{
    _p.Set(inX, inY);
    EasyBehaviour::SetXY(inX, inY);
}

float MovingObject::x() const
{
    return transform()->localPosition().x;
}

void MovingObject::x(float value)
{
    _p.x = value;
    EasyBehaviour::x(value);
}

float MovingObject::y() const
{
    return transform()->localPosition().y;
}

void MovingObject::y(float value)
{
    _p.y = value;
    EasyBehaviour::y(value);
}

lib::utils::Vec2& MovingObject::GetStickablePosition(int, lib::utils::Vec2& result)
{
    return result.Copy(_p);
}

void MovingObject::MovingFrameUpdate(int32_t tick)
{
    if (_effects && !_effects->Empty())
        _effects->CheckEffectExpiry(static_cast<uint32_t>(tick));
}
