#pragma once
// What the pond floor (decorations, symbols, bubbles, boundary, floor and caustics) reads of the pond.
// The pond controller provides it; tests fake it. One current context, like the pond itself.

#include "engine/Math.h"
#include "engine/Transform.h"

#include <array>
#include <cstdint>
#include <optional>

class PondFloorContext
{
public:
    // The swim radius of each pond size, 640 + 600 i; its length is the number of portal levels.
    static constexpr std::array<int32_t, 8> WORLD_RADII{640, 1240, 1840, 2440, 3040, 3640, 4240, 4840};

    // The pond's drawing layers, by the pond's own numbering.
    enum class eHolder : int32_t
    {
        Symbol = 0,
        Rock = 1,
        Plant = 2,
        Flower = 3,
        Treasure = 4,
        Bubble = 5,
        Prey = 6,
        MiddlePlant = 7,
        OtherFish = 8,
        PlayerFish = 9,
        Stickies = 10,
        TopPlant = 11,
        Environment = 12,
    };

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
