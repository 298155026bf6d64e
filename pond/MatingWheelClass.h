#pragma once
// The mating sequence in the pond; it takes the egg that the server returns for the mating.

#include <memory>

class EggDataClass;

class MatingWheelClass
{
public:
    // False once the mating has stopped; else the wheel keeps the egg to lay it.
    bool SpawnEggs(const std::shared_ptr<EggDataClass>& inEggData)
    {
        if (_matingStopped)
            return false;
        _egg = inEggData;
        return true;
    }
    void StopMating() { _matingStopped = true; }
    bool MatingStopped() const { return _matingStopped; }
    const std::shared_ptr<EggDataClass>& Egg() const { return _egg; }

private:
    bool _matingStopped = false;
    std::shared_ptr<EggDataClass> _egg;
};
