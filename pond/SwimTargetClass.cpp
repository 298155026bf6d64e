/*
 * Holds one steering target at a time, selected by _kind: Follow, Point and the random or
 * far-ahead setters replace it, and Position hands back a pointer to whichever is current.
 * AvoidStingingPlants stands apart, gathering plant centres from PondContext and leaving the
 * choice of heading to FishControlClass.
 */
#include "pond/SwimTargetClass.h"

#include "engine/Random.h"
#include "pond/DecoratorManagerClass.h"
#include "pond/FishControlClass.h"
#include "pond/PondClass.h"
#include "pond/PondContext.h"

#include <cmath>
#include <vector>

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kFarAway = 999999.0f;
}  // namespace

void SwimTargetClass::Follow(FishControlClass* inFish)
{
    _fish = inFish;
    _kind = inFish ? Kind::Fish : Kind::None;
}

void SwimTargetClass::Point(float inX, float inY)
{
    _point.Set(inX, inY);
    _kind = Kind::Point;
}

void SwimTargetClass::FarPointInRandomDirection()
{
    _point.Set(0.0f, 10000.0f).rotate(engine::Random::Range(0.0f, kTwoPi));
    _kind = Kind::Point;
}

void SwimTargetClass::FarAlong(const FishControlClass& inFish, float inHeading)
{
    Point(inFish.x() + kFarAway * std::cos(inHeading), inFish.y() + kFarAway * std::sin(inHeading));
}

void SwimTargetClass::MaybeWanderAhead(const FishControlClass& inFish)
{
    // Subtracting 0.5 centres the second roll: 0.75 turns the heading by a quarter of pi, 0 by
    // minus half pi.
    if (engine::Random::value() < 0.25f)
        FarAlong(inFish, inFish.SteerAngle() + (engine::Random::value() - 0.5f) * kPi);
}

const lib::utils::Vec2* SwimTargetClass::Position() const
{
    // The pointer leads to the fish's own position, so it follows the fish; a reference that has
    // gone empty falls through to a null result.
    if (const FishControlClass* fish = Fish())
        return &fish->Position();
    return Point();
}

float SwimTargetClass::AvoidStingingPlants(const FishControlClass& inFish)
{
    // Reused between checks, with room for every stinging plant there can be.
    static std::vector<engine::Vector2> centres;
    if (centres.capacity() < DecoratorManagerClass::MOST_DECORATIONS)
        centres.reserve(DecoratorManagerClass::MOST_DECORATIONS);
    centres.clear();
    if (const PondContext* context = PondContext::Obj)
        for (int32_t i = 0; i < context->StingingPlantCount(); ++i)
        {
            const PondContext::Plant plant = context->StingingPlant(i);
            centres.push_back({plant.x, plant.y});
        }
    const PondClass* pond = PondClass::Obj;
    // Without a pond the first world radius stands in; either way the limit lies 200 inside it.
    const float limit = static_cast<float>((pond ? pond->WorldMoveLimit() : PondClass::WORLD_RADII[0]) - 200);
    return FishControlClass::AvoidObstacles(inFish.x(), inFish.y(), inFish.SteerAngle(), centres, limit);
}
