#pragma once
// Plain asset types shared by drawing parts, audio and the asset archives.
#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

struct Texture
{
    std::string name;
    int width = 0;
    int height = 0;
    // RGBA, 8 bits per channel, rows bottom to top; absent when only the size is known.
    std::optional<std::vector<std::uint8_t>> pixels;
};

struct Sprite
{
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;                  // the sprite's part of the texture, in pixels
    Vector2 pivot{0.5f, 0.5f};  // normalised within rect: (0, 0) bottom left, (1, 1) top right
    float pixelsPerUnit = 100.0f;
    // Pixels at each edge that a sliced image keeps at their size while it stretches the middle.
    struct Border
    {
        float left = 0, bottom = 0, right = 0, top = 0;
    } border{};
};

struct AudioClip
{
    std::string name;
    float length = 0;  // seconds
    // Interleaved 16-bit samples, as the archive carries them (the mixer scales them to -1..1 as it
    // reads, so a clip is held once and at half the size of floats); absent when only the length is known.
    std::optional<std::vector<std::int16_t>> samples;
    int channels = 1;
    int frequency = 44100;
};

struct TextAsset
{
    std::string name;
    std::string text;
};

}  // namespace engine
