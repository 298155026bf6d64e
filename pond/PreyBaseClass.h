#pragma once
// The base of every prey, as far as the koi deals with it: whether it can be eaten, what eating it
// gives and what happens when it is eaten.

#include "pond/MovingObject.h"

#include <cstdint>

class FishControlClass;

class PreyBaseClass : public MovingObject
{
public:
    virtual bool CanBeEaten(FishControlClass* inPredator)
    {
        (void)inPredator;
        return true;
    }
    // Called by the koi that eats it.
    virtual void Eaten() { Die(); }
    virtual void Die()
    {
        _dead = true;
        gameObject()->SetActive(false);
    }
    virtual bool Edible() const { return _edible; }
    void MakeMeEdible(bool inIsEdible) { _edible = inIsEdible; }
    // The pond-data "id" and "xp" of its kind.
    int32_t Type() const { return _preyType; }
    int32_t FoodPoints() const { return _xpPoint; }
    void SetKind(int32_t inType, int32_t inXpPoint)
    {
        _preyType = inType;
        _xpPoint = inXpPoint;
    }

protected:
    int32_t _preyType = 0;
    int32_t _xpPoint = 0;
    bool _edible = true;
};
