#pragma once
// The pond's drawing layers and the swim radius of each pond size, shared by the pond and its floor.
#include <array>
#include <cstdint>

// The pond's drawing layers; Environment and unknown values have no holder.
enum class PondHolder : int32_t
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

// The swim radius of each pond size, 640 + 600 i; its length is the number of portal levels.
inline constexpr std::array<int32_t, 8> POND_WORLD_RADII{640, 1240, 1840, 2440, 3040, 3640, 4240, 4840};
