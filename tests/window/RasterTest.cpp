// The software target's pixel loops: every width of them blends as SDL's blend mode says, rounded to the
// nearest step, on copies (plain, scaled, mirrored, clipped) and triangles alike.
#include "platform/window/Raster.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace window;

namespace
{
using u32 = std::uint32_t;

int Round255(int v)
{
    return (v + 127) / 255;
}

// Source over destination, the source modulated by m: straight alpha, each step rounded.
u32 Expected(u32 d, u32 s, SDL_Color m)
{
    const auto channel = [](u32 p, int shift) { return static_cast<int>((p >> shift) & 0xff); };
    const int mod[4] = {m.b, m.g, m.r, m.a};
    int src[4], out[4];
    for (int k = 0; k < 4; ++k)
        src[k] = Round255(channel(s, 8 * k) * mod[k]);
    const int a = src[3];
    for (int k = 0; k < 3; ++k)
        out[k] = Round255(src[k] * a + channel(d, 8 * k) * (255 - a));
    out[3] = a + Round255(channel(d, 24) * (255 - a));
    return u32(out[0]) | u32(out[1]) << 8 | u32(out[2]) << 16 | u32(out[3]) << 24;
}

struct Picture
{
    int width, height;
    std::vector<u32> pixels;
    raster::Pixels view() const { return {pixels.data(), width, height, width}; }
};

Picture Random(int w, int h, std::mt19937& random)
{
    Picture p{w, h, std::vector<u32>(static_cast<std::size_t>(w) * h)};
    for (u32& v : p.pixels)
    {
        v = random();
        // Many sprites are opaque or clear in most pixels: both quick paths need covering.
        const u32 pick = random() % 4;
        if (pick == 0)
            v |= 0xff000000u;
        else if (pick == 1)
            v &= 0x00ffffffu;
    }
    return p;
}

class Raster : public ::testing::TestWithParam<raster::Lanes>
{
protected:
    void SetUp() override { _was = raster::UseLanes(GetParam()); }
    void TearDown() override { raster::UseLanes(_was); }
    raster::Lanes _was{};
};
}  // namespace

TEST_P(Raster, CopiesBlendEveryPixelAsTheBlendModeSays)
{
    std::mt19937 random(7);
    const Picture source = Random(37, 9, random);
    const Picture start = Random(60, 40, random);
    struct Case
    {
        const char* what;
        SDL_Rect to;
        int flip;
        SDL_Color colour;
    };
    const Case cases[] = {
        {"plain", {3, 2, 37, 9}, 0, {255, 255, 255, 255}},
        {"tinted and faded", {5, 20, 37, 9}, 0, {200, 90, 17, 160}},
        {"scaled up and mirrored both ways",
         {1, 12, 55, 23},
         SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL,
         {90, 255, 30, 255}},
        {"scaled down, cut by the clip", {-20, -3, 30, 5}, 0, {255, 255, 255, 128}},
    };
    for (const Case& c : cases)
    {
        Picture target = start;
        raster::Target t{target.pixels.data(), 60, 40, 60, {0, 0, 50, 40}};
        raster::Copy(t, source.view(), {0, 0, 37, 9}, c.to, c.flip, c.colour);
        const long long incX = (37LL << 16) / c.to.w, incY = (9LL << 16) / c.to.h;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
            {
                const bool inside = x >= c.to.x && x < c.to.x + c.to.w && y >= c.to.y && y < c.to.y + c.to.h && x < 50;
                u32 want = start.pixels[static_cast<std::size_t>(y) * 60 + x];
                if (inside)
                {
                    int sx = static_cast<int>((incX / 2 + (x - c.to.x) * incX) >> 16);
                    int sy = static_cast<int>((incY / 2 + (y - c.to.y) * incY) >> 16);
                    if (c.flip & SDL_FLIP_HORIZONTAL)
                        sx = 36 - sx;
                    if (c.flip & SDL_FLIP_VERTICAL)
                        sy = 8 - sy;
                    want = Expected(want, source.pixels[static_cast<std::size_t>(sy) * 37 + sx], c.colour);
                }
                ASSERT_EQ(target.pixels[static_cast<std::size_t>(y) * 60 + x], want)
                    << c.what << " at " << x << ", " << y;
            }
    }
}

TEST_P(Raster, FillsOfOneColourBlendAsACopyOfThatColourWould)
{
    // Wider than a piece of a span, so that pieces meet; opaque, half clear, faint and clear colours.
    std::mt19937 random(5);
    const Picture start = Random(300, 6, random);
    const SDL_Color colours[] = {{10, 200, 30, 255}, {255, 128, 0, 128}, {1, 2, 250, 3}, {90, 90, 90, 0}};
    for (const SDL_Color& c : colours)
    {
        Picture target = start;
        raster::Target t{target.pixels.data(), 300, 6, 300, {0, 0, 300, 6}};
        raster::Copy(t, {}, {}, {1, 1, 298, 4}, 0, c);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 300; ++x)
            {
                const bool inside = x >= 1 && x < 299 && y >= 1 && y < 5;
                const u32 was = start.pixels[static_cast<std::size_t>(y) * 300 + x];
                ASSERT_EQ(target.pixels[static_cast<std::size_t>(y) * 300 + x],
                          inside ? Expected(was, 0xffffffffu, c) : was)
                    << "alpha " << int(c.a) << " at " << x << ", " << y;
            }
    }
}

TEST_P(Raster, TrianglesCoverSharedEdgesOnceAndSampleTheirTexels)
{
    // Two triangles over a rectangle of whole pixels, the picture once across it: each pixel is the texel
    // under its centre, blended once (a pixel of the diagonal blended twice would show darker).
    std::mt19937 random(11);
    const Picture source = Random(16, 8, random);
    Picture target{40, 30, std::vector<u32>(40 * 30, 0xff204060u)};
    raster::Target t{target.pixels.data(), 40, 30, 40, {0, 0, 40, 30}};
    const SDL_Color c{255, 255, 255, 200};
    const SDL_Vertex v[4] = {{{4, 6}, c, {0, 0}}, {{36, 6}, c, {1, 0}}, {{36, 22}, c, {1, 1}}, {{4, 22}, c, {0, 1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    raster::Triangles(t, source.view(), v, indices, 6);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
        {
            u32 want = 0xff204060u;
            if (x >= 4 && x < 36 && y >= 6 && y < 22)
                want = Expected(want, source.pixels[static_cast<std::size_t>((y - 6) / 2) * 16 + (x - 4) / 2], c);
            ASSERT_EQ(target.pixels[static_cast<std::size_t>(y) * 40 + x], want) << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(EveryWidth, Raster,
                         ::testing::Values(raster::Lanes::Plain, raster::Lanes::Sse2, raster::Lanes::Avx2),
                         [](const auto& info)
                         {
                             switch (info.param)
                             {
                             case raster::Lanes::Plain:
                                 return "Plain";
                             case raster::Lanes::Sse2:
                                 return "Sse2";
                             case raster::Lanes::Avx2:
                                 return "Avx2";
                             }
                             return "Other";
                         });

TEST(Raster, ResampledPicturesBlendNeighboursRepeatAtTheEdgesAndTakeNoColourFromClearTexels)
{
    // Opaque red beside clear green, a row of two, drawn four times as wide and twice as tall.
    const Picture row{2, 1, {0xffff0000u, 0x0000ff00u}};
    std::vector<u32> out;
    raster::Resample(row.view(), 8, 2, out);
    ASSERT_EQ(out.size(), 16u);
    struct Case
    {
        int x;
        u32 want;
        const char* what;
    };
    // Texel centres fall between columns 1 and 2 (red) and 5 and 6 (clear).
    const Case cases[] = {
        {0, 0x9fff0000u, "the first column leans on the last texel, across the edge"},
        {1, 0xdfff0000u, "next to the red texel's centre"},
        {4, 0x60ff0000u, "between the texels: red, less opaque, no green"},
        {5, 0x20ff0000u, "next to the clear texel's centre"},
        {7, 0x60ff0000u, "the last column leans on the first texel, across the edge"},
    };
    for (const Case& c : cases)
        for (int y = 0; y < 2; ++y)
        {
            const u32 got = out[static_cast<std::size_t>(y * 8 + c.x)];
            EXPECT_EQ(got & 0x00ffffffu, c.want & 0x00ffffffu) << c.what;
            EXPECT_NEAR(static_cast<int>(got >> 24), static_cast<int>(c.want >> 24), 1) << c.what;
        }
    // Steps of alpha between the texels are small: at most a quarter of the way each pixel.
    for (int x = 0; x < 8; ++x)
    {
        const int a = static_cast<int>(out[static_cast<std::size_t>(x)] >> 24),
                  b = static_cast<int>(out[static_cast<std::size_t>((x + 1) % 8)] >> 24);
        EXPECT_LE(std::abs(a - b), 64) << "column " << x;
    }
}
