#pragma once
// What a koi steered by the pond swims at (another koi, followed by its live position, or a point),
// and the stinging-plant check that the partner and the baby koi make every half second.

#include "engine/Object.h"
#include "foundation/Vec2.h"

#include <limits>

class FishControlClass;

class SwimTargetClass
{
public:
    // AvoidStingingPlants found no plant in the way.
    static constexpr float KEEP_HEADING = std::numeric_limits<float>::max();

    // None clears the target.
    void Follow(FishControlClass* inFish);
    void Point(float inX, float inY);
    // A point 10000 units from the pond's centre in a random direction.
    void FarPointInRandomDirection();
    // A point far along the heading from the koi.
    void FarAlong(const FishControlClass& inFish, float inHeading);
    // With a chance of a quarter, a point far ahead within a quarter turn either side; else nothing.
    void MaybeWanderAhead(const FishControlClass& inFish);
    void Clear() { _kind = Kind::None; }

    FishControlClass* Fish() const { return _kind == Kind::Fish ? _fish.get() : nullptr; }
    const lib::utils::Vec2* Point() const { return _kind == Kind::Point ? &_point : nullptr; }
    // Where to steer: the koi's position, the point, or none.
    const lib::utils::Vec2* Position() const;

    // A safe heading past the pond's stinging plants, or KEEP_HEADING.
    static float AvoidStingingPlants(const FishControlClass& inFish);

private:
    enum class Kind
    {
        None,
        Fish,
        Point,
    };

    Kind _kind = Kind::None;
    engine::Ref<FishControlClass> _fish;
    lib::utils::Vec2 _point;
};
