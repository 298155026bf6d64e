#pragma once
// The software target's own drawing: upright copies and textured, coloured triangles straight into a
// 32-bit ARGB picture, blended as SDL's blend mode does (colour and alpha modulated, source over).
// SDL's own software blitters take the slow road for every modulated, scaled or flipped copy and for
// every triangle; these loops keep a frame of a full pond and its interface inside 60 Hz.

#include <SDL.h>
#include <cstdint>
#include <vector>

namespace window::raster
{

// Pixels in the target's order: 0xAARRGGBB, rows top to bottom, stride in pixels.
struct Pixels
{
    const std::uint32_t* data = nullptr;
    int width = 0, height = 0, stride = 0;
    explicit operator bool() const { return data && width > 0 && height > 0; }
};

struct Target
{
    std::uint32_t* data = nullptr;
    int width = 0, height = 0, stride = 0;
    // Drawing stays inside this rectangle (already inside the picture).
    SDL_Rect clip{0, 0, 0, 0};
};

// The pixel loops: plain, four pixels at a time (SSE2) or eight (AVX2). The widest the machine has is used
// unless another is asked for (tests compare them); asking for more than the machine has gives its widest.
enum class Lanes
{
    Plain,
    Sse2,
    Avx2,
};
Lanes WidestLanes();
// Returns the loops in use before.
Lanes UseLanes(Lanes lanes);

// Every pixel of the target (not only the clip) set to the colour as it stands.
void Clear(Target& target, SDL_Color color);

// The source rectangle from (whole pixels of the picture) onto the target rectangle to, nearest texel
// with SDL's stepping, mirrored by flip (SDL_RendererFlip bits), modulated by color. No picture: a fill.
void Copy(Target& target, const Pixels& source, SDL_Rect from, SDL_Rect to, int flip, SDL_Color color);

// The picture resampled to width x height (at least 1 x 1) into out, each pixel weighing its four nearest
// texels by distance (colour by alpha, so that clear texels lend no colour), the picture repeating at its
// edges: a repeating picture drawn larger then shows no steps and no seams between its copies.
void Resample(const Pixels& source, int width, int height, std::vector<std::uint32_t>& out);

// Triangles of the vertices (positions in target pixels, texture coordinates 0..1 across the picture,
// repeating outside), colours interpolated between the corners. Indices must lie inside the vertices.
void Triangles(Target& target, const Pixels& source, const SDL_Vertex* vertices, const int* indices, int indexCount);

}  // namespace window::raster
