#pragma once
// What the pond floor (decorations, symbols, bubbles, boundary, floor and caustics) reads of the pond.
// The pond controller provides it; tests fake it. One current context, like the pond itself.

#include "engine/Math.h"
#include "engine/Transform.h"
#include "pond/PondLayers.h"

#include <array>
#include <cstdint>
#include <optional>

class PondFloorContext
{
public:
    // The swim radius of each pond size, 640 + 600 i; its length is the number of portal levels.
    static constexpr std::array<int32_t, 8> WORLD_RADII = POND_WORLD_RADII;

    using eHolder = PondHolder;

    static inline PondFloorContext* Obj = nullptr;

    PondFloorContext() { Obj = this; }
    virtual ~PondFloorContext()
    {
        if (Obj == this)
            Obj = nullptr;
    }
    PondFloorContext(const PondFloorContext&) = delete;
    PondFloorContext& operator=(const PondFloorContext&) = delete;

    // The player koi's id and position; none while the pond has no player koi (or its koi no genetics).
    virtual std::optional<int32_t> PlayerFishId() const = 0;
    virtual std::optional<engine::Vector2> PlayerFishPosition() const = 0;
    virtual int32_t PondSizeIndex() const = 0;
    virtual int32_t WorldMoveLimit() const = 0;
    virtual bool IsExpanding() const = 0;
    // The pond's view size (the device's internal width and height).
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    // The main camera's local position.
    virtual engine::Vector2 CameraPosition() const = 0;
    // The layer of that name; none for Environment and unknown values.
    virtual engine::Transform* GetHolder(eHolder inKey) const = 0;
};
