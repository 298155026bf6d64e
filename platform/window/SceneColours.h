/*
 * Turns the engine's float colours into byte colours for SDL or one packed word, and finds single
 * texels in a texture's bytes. Conversions run through Channel, so they share its clamping and
 * rounding. HasPixels establishes what Sample relies on: positive sides and four bytes stored for
 * each texel.
 */
#pragma once
// Colours and texels as the scene renderer's parts share them.
#include "engine/Assets.h"
#include "engine/Math.h"
#include "engine/Picture.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace window
{

// Clamps before scaling, so 1.5 gives 255, and rounds to nearest: 0.5 becomes 127.5, then 128.
inline std::uint8_t Channel(float v)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

inline SDL_Color ToSdl(engine::Color c, float alpha = 1)
{
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a * alpha)};
}

inline engine::Color Multiply(engine::Color a, engine::Color b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Red is in the top byte and alpha in the lowest: opaque red gives 0xFF0000FF.
inline std::uint32_t Packed(engine::Color c)
{
    const SDL_Color s = ToSdl(c);
    return (std::uint32_t(s.r) << 24) | (std::uint32_t(s.g) << 16) | (std::uint32_t(s.b) << 8) | s.a;
}

inline bool HasPixels(const engine::Texture& t)
{
    return t.width > 0 && t.height > 0 && t.width <= engine::picture::kMaxSide &&
           t.height <= engine::picture::kMaxSide && t.pixels &&
           t.pixels->size() == static_cast<std::size_t>(t.width) * t.height * 4;
}

// The texel of t nearest to (u, v) in engine texture space.
inline const std::uint8_t* Sample(const engine::Texture& t, float u, float v)
{
    // The clamp brings u = 1 back to the last column.
    const int x = std::clamp(static_cast<int>(u * t.width), 0, t.width - 1);
    const int y = std::clamp(static_cast<int>(v * t.height), 0, t.height - 1);
    return t.pixels->data() + (static_cast<std::size_t>(y) * t.width + x) * 4;
}

}  // namespace window
