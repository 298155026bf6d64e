/*
 * Draws solid fills, scaled copies and triangles into 32-bit ARGB pixels in memory, and resamples
 * pictures to other sizes. Copy and Triangles cut their work down to the target's clip rectangle,
 * gather texels into short runs where they are not already contiguous, and blend the runs through
 * the Span pointer. Triangles whose corner colours differ are blended pixel by pixel instead.
 * g_lanes and Span are shared by all drawing here and are replaced together by UseLanes without
 * locking, so switch lanes only while nothing is being drawn.
 */
#include "platform/window/Raster.h"

#include "platform/window/RasterSpans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace window::raster
{
namespace
{
using i64 = std::int64_t;

#if defined(__x86_64__)
void SpanSse2(u32* d, const u32* s, int n, const Modulation& m)
{
    SpanLanes<Sse2Lanes>(d, s, n, m);
}

// SpanAvx2 takes the modulation in packed form, so this adapts it to the signature Span needs.
void SpanWide(u32* d, const u32* s, int n, const Modulation& m)
{
    SpanAvx2(d, s, n, m.Packed());
}

#endif

// Does not ask whether the machine can run the lanes; UseLanes settles that first. Lanes that
// match no case here get the plain span.
SpanFunction SpanOf(Lanes lanes)
{
#if defined(__x86_64__)
    if (lanes == Lanes::Avx2)
        return SpanWide;
    if (lanes == Lanes::Sse2)
        return SpanSse2;
#endif
    (void)lanes;
    return SpanPlain;
}

// Chosen once, by what the machine running the game has.
Lanes g_lanes = WidestLanes();
// Must stay below g_lanes: variables in one source file are initialised from top to bottom, and
// this one reads the other.
SpanFunction Span = SpanOf(g_lanes);

// Texels fetched a row piece at a time, then blended as one span.
constexpr int kChunk = 256;
// A scaled copy's row of texels, kept while the next target row shows the same picture row.
constexpr int kRow = 4096;

// A run of pixels under one colour: opaque overwrites, clear leaves them, any other blends as spans of
// that colour (the interface's tinted panels).
void Fill(u32* out, int n, u32 s)
{
    // Nothing of the old pixel would show through an opaque colour, so blending is skipped.
    if (s >> 24 == 255)
    {
        std::fill_n(out, n, s);
        return;
    }
    if (s >> 24 == 0)
        return;
    u32 texels[kChunk];
    // Only as many texels as the longest piece needs are filled, and the same ones serve each
    // piece: 600 pixels go out as 256, 256 and 88. The colour already holds its tint, hence the
    // white modulation.
    std::fill_n(texels, std::min(n, kChunk), s);
    const Modulation white(SDL_Color{255, 255, 255, 255});
    for (int done = 0; done < n; done += kChunk)
        Span(out + done, texels, std::min(kChunk, n - done), white);
}

// Rectangles that merely touch do not intersect: one ending at x = 10 and one starting there give
// a width of 0. On false, out may hold negative sizes and must not be used.
bool Intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    out = {x0, y0, x1 - x0, y1 - y0};
    return out.w > 0 && out.h > 0;
}

// Rounds towards minus infinity, where C++ division rounds towards zero: FloorDiv(-1, 16) is -1,
// not 0. Positions left of or above the target depend on this.
i64 FloorDiv(i64 a, i64 b)  // b > 0
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Rounds up by flooring the negated value: for 17 / 16, FloorDiv(-17, 16) is -2, which gives 2.
i64 CeilDiv(i64 a, i64 b)  // b > 0
{
    return -FloorDiv(-a, b);
}

// Where a texel coordinate falls inside the picture: repeated, or held at the edge.
struct Wrap
{
    int size;
    bool repeat;
    // With a size of 4, texel -1 becomes 3 when repeating and 0 when held, and texel 5 becomes 1
    // or 3. The remainder of a negative t is zero or negative in C++, hence the added size.
    int operator()(i64 t) const
    {
        if (!repeat)
            return static_cast<int>(std::clamp<i64>(t, 0, size - 1));
        const i64 m = t % size;
        return static_cast<int>(m < 0 ? m + size : m);
    }
};

// One vertex in sixteenths of a pixel, with its attributes.
struct Corner
{
    i64 x, y;
    float u, v;
    float c[4];  // r, g, b, a, 0..255
};

// Finds for each row the span of pixels inside all three edges, then fetches texels along it. The
// corners are taken by value because two of them may be swapped.
void FillTriangle(Target& target, const Pixels& source, Corner p0, Corner p1, Corner p2, bool repeatU, bool repeatV)
{
    // Twice the signed area, in exact integers. Zero means the corners lie on one line: there is
    // nothing to cover, and the gradients below would divide by zero.
    i64 area = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    if (area == 0)
        return;
    if (area < 0)
    {
        // One winding for all triangles lets the inside test ask for the same sign on each edge.
        // The attributes move with their corners.
        std::swap(p1, p2);
        area = -area;
    }
    const Corner* v[3] = {&p0, &p1, &p2};
    const SDL_Rect& clip = target.clip;
    // The box is rounded outwards, then cut to the clip, so that no later step can write outside
    // it. The edge tests trim what the rounding added.
    const i64 minX = std::max<i64>(clip.x, FloorDiv(std::min({p0.x, p1.x, p2.x}), 16));
    const i64 maxX = std::min<i64>(clip.x + clip.w - 1, CeilDiv(std::max({p0.x, p1.x, p2.x}), 16));
    const i64 minY = std::max<i64>(clip.y, FloorDiv(std::min({p0.y, p1.y, p2.y}), 16));
    const i64 maxY = std::min<i64>(clip.y + clip.h - 1, CeilDiv(std::max({p0.y, p1.y, p2.y}), 16));
    if (minX > maxX || minY > maxY)
        return;

    // Edge functions at pixel centres: inside where all three are positive, or zero on a top or left edge
    // (so that triangles sharing an edge cover each pixel of it once).
    i64 stepX[3], stepY[3], bias[3], rowStart[3];
    // A pixel's centre is 8 sixteenths in from its corner.
    const i64 cx = minX * 16 + 8, cy = minY * 16 + 8;
    for (int e = 0; e < 3; ++e)
    {
        const Corner& a = *v[e];
        const Corner& b = *v[(e + 1) % 3];
        const i64 dx = b.x - a.x, dy = b.y - a.y;
        // One pixel is 16 units, so the edge function changes by -dy * 16 per column and dx * 16
        // per row, with no multiplication inside the loops.
        stepX[e] = -dy * 16;
        stepY[e] = dx * 16;
        // With y pointing down and this winding, left edges run upwards and top edges run to the
        // right. The values are integers, so taking 1 off the other edges turns their "above zero"
        // into the same "not negative" test.
        bias[e] = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : -1;
        rowStart[e] = dx * (cy - a.y) - dy * (cx - a.x) + bias[e];
    }

    // Attributes as planes over the target, in pixels.
    const float fx0 = p0.x / 16.0f, fy0 = p0.y / 16.0f;
    const float ex1 = p1.x / 16.0f - fx0, ey1 = p1.y / 16.0f - fy0;
    const float ex2 = p2.x / 16.0f - fx0, ey2 = p2.y / 16.0f - fy0;
    const float det = ex1 * ey2 - ex2 * ey1;
    // Solves for the gradients that carry f0 at the first corner to f1 and f2 at the other two.
    // Positions are therefore measured from p0 wherever these planes are evaluated.
    const auto plane = [&](float f0, float f1, float f2, float& ddx, float& ddy)
    {
        const float d1 = f1 - f0, d2 = f2 - f0;
        ddx = (d1 * ey2 - d2 * ey1) / det;
        ddy = (d2 * ex1 - d1 * ex2) / det;
    };
    const float tw = static_cast<float>(source ? source.width : 1), th = static_cast<float>(source ? source.height : 1);
    float dudx = 0, dudy = 0, dvdx = 0, dvdy = 0;
    plane(p0.u * tw, p1.u * tw, p2.u * tw, dudx, dudy);
    plane(p0.v * th, p1.v * th, p2.v * th, dvdx, dvdy);
    // One colour over the whole triangle needs a single modulation, which allows whole spans;
    // otherwise each pixel needs its own.
    bool flat = true;
    for (int k = 0; k < 4; ++k)
        flat = flat && p0.c[k] == p1.c[k] && p0.c[k] == p2.c[k];
    float dcdx[4] = {}, dcdy[4] = {};
    if (!flat)
        for (int k = 0; k < 4; ++k)
            plane(p0.c[k], p1.c[k], p2.c[k], dcdx[k], dcdy[k]);
    // Adding a half before the cast rounds to nearest, and the clamp keeps the result in a byte:
    // 254.6 gives 255, and so does 300.
    const auto channel = [](float f) { return static_cast<Uint8>(std::clamp(f + 0.5f, 0.0f, 255.0f)); };
    const Modulation flatMod(SDL_Color{channel(p0.c[0]), channel(p0.c[1]), channel(p0.c[2]), channel(p0.c[3])});
    const Wrap wrapU{source ? source.width : 1, repeatU}, wrapV{source ? source.height : 1, repeatV};

    for (i64 y = minY; y <= maxY; ++y)
    {
        // The row's span: where each edge function, linear along the row, stays non-negative.
        i64 from = 0, to = maxX - minX;
        for (int e = 0; e < 3 && from <= to; ++e)
        {
            // Solves for the first or last column instead of testing each pixel. From -50 with a
            // step of 16, the first column inside is 4 (value 14; column 3 still has -2). From 50
            // with a step of -16, the last is 3.
            if (stepX[e] > 0)
                from = std::max(from, CeilDiv(-rowStart[e], stepX[e]));
            else if (stepX[e] < 0)
                to = std::min(to, FloorDiv(rowStart[e], -stepX[e]));
            else if (rowStart[e] < 0)
                to = -1;
        }
        // Kept apart from the loop above, which can stop early, and placed before the skip of
        // empty rows: each edge must advance once per row or the later rows would be wrong.
        for (int e = 0; e < 3; ++e)
            rowStart[e] += stepY[e];
        if (from > to)
            continue;
        const i64 x0 = minX + from, x1 = minX + to;
        // The distance from the first corner to the centre of the span's first pixel, where the
        // attribute planes are evaluated.
        const float px = static_cast<float>(x0) + 0.5f - fx0, py = static_cast<float>(y) + 0.5f - fy0;
        u32* out = target.data + y * target.stride;
        // Texel positions in 16.16, stepped along the row.
        i64 u = std::llround((p0.u * tw + dudx * px + dudy * py) * 65536.0f);
        i64 vv = std::llround((p0.v * th + dvdx * px + dvdy * py) * 65536.0f);
        // A step of half a texel is 32768. The start is worked out anew for each row, so rounding
        // in the steps adds up along one row only.
        const i64 du = std::llround(dudx * 65536.0f), dv = std::llround(dvdx * 65536.0f);
        if (flat)
        {
            if (!source)
            {
                // x1 is the last pixel inside, so the count needs one more.
                Fill(out + x0, static_cast<int>(x1 + 1 - x0), flatMod.Solid());
                continue;
            }
            u32 texels[kChunk];
            for (i64 x = x0; x <= x1; x += kChunk)
            {
                const int piece = static_cast<int>(std::min<i64>(kChunk, x1 + 1 - x));
                // If only one axis repeats, Wrap still holds the other at the edge.
                if (repeatU || repeatV)
                    for (int i = 0; i < piece; ++i, u += du, vv += dv)
                        texels[i] = source.data[static_cast<i64>(wrapV(vv >> 16)) * source.stride + wrapU(u >> 16)];
                else
                {
                    const i64 maxU = source.width - 1, maxV = source.height - 1;
                    // Texel positions move in a straight line: when both ends of the piece are inside the
                    // picture, every texel between is.
                    const i64 lastU = (u + du * (piece - 1)) >> 16, lastV = (vv + dv * (piece - 1)) >> 16;
                    const auto inside = [](i64 t, i64 most) { return t >= 0 && t <= most; };
                    // A piece that passes needs no clamp per texel. One that touches the outside,
                    // say with u >> 16 at -1, has each texel held at the border instead, so no
                    // read leaves the picture.
                    if (inside(u >> 16, maxU) && inside(lastU, maxU) && inside(vv >> 16, maxV) && inside(lastV, maxV))
                        for (int i = 0; i < piece; ++i, u += du, vv += dv)
                            texels[i] = source.data[(vv >> 16) * source.stride + (u >> 16)];
                    else
                        for (int i = 0; i < piece; ++i, u += du, vv += dv)
                            texels[i] = source.data[std::clamp<i64>(vv >> 16, 0, maxV) * source.stride +
                                                    std::clamp<i64>(u >> 16, 0, maxU)];
                }
                Span(out + x, texels, piece, flatMod);
            }
            continue;
        }
        // Colours vary here: they are evaluated at the row's first pixel and then stepped by their
        // gradients, and each pixel is modulated and blended alone.
        float c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = p0.c[k] + dcdx[k] * px + dcdy[k] * py;
        for (i64 x = x0; x <= x1; ++x, u += du, vv += dv)
        {
            const Modulation mod(SDL_Color{channel(c[0]), channel(c[1]), channel(c[2]), channel(c[3])});
            // Without a picture the texel is opaque white, which leaves the interpolated colour to
            // decide the result.
            const u32 t =
                source ? source.data[static_cast<i64>(wrapV(vv >> 16)) * source.stride + wrapU(u >> 16)] : 0xffffffffu;
            out[x] = Over(out[x], mod(t));
            for (int k = 0; k < 4; ++k)
                c[k] += dcdx[k];
        }
    }
}

// Rounds to the nearest sixteenth of a pixel: 2.53 gives 40, which is 2.5. At the limits, corner
// differences reach 32 million and their products about 10^15, well within range.
i64 Sixteenths(float f)
{
    // Far outside any target: held where the products of edge functions stay inside 64 bits.
    return static_cast<i64>(std::lround(std::clamp(f, -1.0e6f, 1.0e6f) * 16.0f));
}

}  // namespace

Lanes WidestLanes()
{
#if defined(__x86_64__)
    // WidestLanes also runs while globals are being initialised, so the processor data is set up
    // explicitly before it is queried.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? Lanes::Avx2 : Lanes::Sse2;
#else
    return Lanes::Plain;
#endif
}

// Returns the former lanes so that a caller can put them back. Asking for Avx2 on a machine
// without it gives the widest lanes it does have.
Lanes UseLanes(Lanes lanes)
{
    if (lanes == Lanes::Avx2 && WidestLanes() != Lanes::Avx2)
        lanes = WidestLanes();
    const Lanes was = g_lanes;
    g_lanes = lanes;
    Span = SpanOf(lanes);
    return was;
}

// Overwrites the whole target without blending and pays no heed to the clip. Rows are stepped by
// stride, counted in pixels, which may differ from the width.
void Clear(Target& target, SDL_Color c)
{
    const u32 value = (u32(c.a) << 24) | (u32(c.r) << 16) | (u32(c.g) << 8) | c.b;
    for (int y = 0; y < target.height; ++y)
        std::fill_n(target.data + static_cast<i64>(y) * target.stride, target.width, value);
}

// Draws the from rectangle of the picture over the to rectangle, scaled by nearest texel,
// optionally flipped and tinted. Without a picture, the visible part of to is filled with the
// colour.
void Copy(Target& target, const Pixels& source, SDL_Rect from, SDL_Rect to, int flip, SDL_Color color)
{
    SDL_Rect visible;
    if (to.w <= 0 || to.h <= 0 || !Intersect(to, target.clip, visible))
        return;
    const Modulation mod(color);
    if (!source)
    {
        const u32 s = mod.Solid();
        for (int y = visible.y; y < visible.y + visible.h; ++y)
            Fill(target.data + static_cast<i64>(y) * target.stride + visible.x, visible.w, s);
        return;
    }
    // The source rectangle, kept inside the picture.
    SDL_Rect inside;
    // A source rectangle that reaches outside the picture draws nothing at all: if the
    // intersection trimmed it, its size no longer matches.
    if (!Intersect(from, SDL_Rect{0, 0, source.width, source.height}, inside) || inside.w != from.w ||
        inside.h != from.h)
        return;
    // Nearest texel as SDL steps it: 16.16 increments from half a step in.
    const i64 incX = (static_cast<i64>(from.w) << 16) / to.w, incY = (static_cast<i64>(from.h) << 16) / to.h;
    const bool flipX = (flip & SDL_FLIP_HORIZONTAL) != 0, flipY = (flip & SDL_FLIP_VERTICAL) != 0;
    const bool unscaledX = from.w == to.w;
    u32 rowTexels[kRow];
    const u32* rowFetched = nullptr;
    for (int y = visible.y; y < visible.y + visible.h; ++y)
    {
        // Counted from the top of the full destination, not the visible part, so clipping hides
        // rows without shifting or rescaling the picture.
        int row = static_cast<int>((incY / 2 + (y - to.y) * incY) >> 16);
        if (flipY)
            row = from.h - 1 - row;
        const u32* in = source.data + static_cast<i64>(from.y + row) * source.stride + from.x;
        u32* out = target.data + static_cast<i64>(y) * target.stride;
        // Columns hidden by the clip on the left must be skipped in the source too.
        const int first = visible.x - to.x, count = visible.w;
        if (unscaledX && !flipX)
        {
            // At equal width the texels already lie side by side in the picture, so they are
            // blended straight from it.
            Span(out + visible.x, in + first, count, mod);
            continue;
        }
        i64 pos = incX / 2 + first * incX;
        if (count <= kRow)
        {
            // A picture drawn taller repeats its rows: each is fetched once.
            if (in != rowFetched)
            {
                for (int i = 0; i < count; ++i, pos += incX)
                {
                    const int column = static_cast<int>(pos >> 16);
                    rowTexels[i] = in[flipX ? from.w - 1 - column : column];
                }
                // The row's address identifies it. The visible columns are the same for every
                // target row, so the same address means the same fetched texels.
                rowFetched = in;
            }
            Span(out + visible.x, rowTexels, count, mod);
            continue;
        }
        // Rows wider than the kept buffer are fetched and blended in pieces, anew for each target
        // row; pos runs on from one piece to the next.
        u32 texels[kChunk];
        for (int done = 0; done < count; done += kChunk)
        {
            const int piece = std::min(kChunk, count - done);
            for (int i = 0; i < piece; ++i, pos += incX)
            {
                const int column = static_cast<int>(pos >> 16);
                texels[i] = in[flipX ? from.w - 1 - column : column];
            }
            Span(out + visible.x + done, texels, piece, mod);
        }
    }
}

// Scales by blending the four nearest texels. A size below 1 is raised to 1, and a missing picture
// gives fully transparent pixels of the requested size.
void Resample(const Pixels& source, int width, int height, std::vector<std::uint32_t>& out)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    out.assign(static_cast<std::size_t>(width) * height, 0);
    if (!source)
        return;
    // Where each column and row of the result falls among the texels: the two neighbours and the weight
    // of the second, repeating round the edges.
    struct Tap
    {
        int first, second;
        float weight;
    };
    // Lines up pixel centres with texel centres. For 4 pixels over 2 texels, pixel 0 falls at
    // -0.25: its neighbours are texel -1, wrapped to 1, and texel 0, with a weight of 0.75 on the
    // latter.
    const auto taps = [](int size, int texels)
    {
        std::vector<Tap> result(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i)
        {
            const float at = (i + 0.5f) * texels / size - 0.5f;
            const float below = std::floor(at);
            const int first = static_cast<int>(below);
            const auto wrap = [texels](int t) { return ((t % texels) + texels) % texels; };
            result[static_cast<std::size_t>(i)] = {wrap(first), wrap(first + 1), at - below};
        }
        return result;
    };
    const std::vector<Tap> across = taps(width, source.width), down = taps(height, source.height);
    // Each texel's blue, green and red by its alpha, and its alpha, converted once: a pixel then sums four.
    struct Weighed
    {
        float c[4];
    };
    // Colours are averaged in proportion to their alpha, so the hidden colour of a clear texel
    // cannot tint its neighbours.
    std::vector<Weighed> weighed(static_cast<std::size_t>(source.width) * source.height);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
        {
            const u32 t = source.data[static_cast<std::ptrdiff_t>(y) * source.stride + x];
            const float a = static_cast<float>(t >> 24);
            weighed[static_cast<std::size_t>(y) * source.width + x] = {{static_cast<float>(t & 0xFF) * a,
                                                                        static_cast<float>((t >> 8) & 0xFF) * a,
                                                                        static_cast<float>((t >> 16) & 0xFF) * a, a}};
        }
    [[maybe_unused]] const auto toChannel = [](float f)
    { return static_cast<u32>(std::clamp(f, 0.0f, 255.0f) + 0.5f); };
    for (int y = 0; y < height; ++y)
    {
        const Tap& r = down[static_cast<std::size_t>(y)];
        const u32* rows[2] = {source.data + static_cast<std::ptrdiff_t>(r.first) * source.stride,
                              source.data + static_cast<std::ptrdiff_t>(r.second) * source.stride};
        const Weighed* near[2] = {weighed.data() + static_cast<std::ptrdiff_t>(r.first) * source.width,
                                  weighed.data() + static_cast<std::ptrdiff_t>(r.second) * source.width};
        u32* to = out.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
        {
            const Tap& c = across[static_cast<std::size_t>(x)];
            const u32 t = rows[0][c.first];
            // Four alike (much of a soft picture drawn larger) give themselves; clear ones no colour.
            if (t == rows[0][c.second] && t == rows[1][c.first] && t == rows[1][c.second])
            {
                to[x] = t >> 24 ? t : 0;
                continue;
            }
            // The weights of the four neighbours add up to 1: a column weight of 0.25 and a row
            // weight of 0.5 give 0.375, 0.125, 0.375 and 0.125.
            const float w[4] = {(1 - c.weight) * (1 - r.weight), c.weight * (1 - r.weight), (1 - c.weight) * r.weight,
                                c.weight * r.weight};
            const Weighed* q[4] = {&near[0][c.first], &near[0][c.second], &near[1][c.first], &near[1][c.second]};
#if defined(__x86_64__)
            // The same sums four channels at a time (SSE, which every x86-64 has); channels b, g, r, a.
            __m128 sum = _mm_mul_ps(_mm_set1_ps(w[0]), _mm_loadu_ps(q[0]->c));
            for (int k = 1; k < 4; ++k)
                sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w[k]), _mm_loadu_ps(q[k]->c)));
            const float alpha = _mm_cvtss_f32(_mm_shuffle_ps(sum, sum, 0xFF));
            // Dividing by the summed alpha undoes the weighting of the colours. An alpha of zero
            // gets a factor of zero, which avoids the division and leaves no colour.
            const float inverse = alpha > 0 ? 1.0f / alpha : 0.0f;
            // Alpha was not weighted by itself, so its factor stays 1.
            __m128 channels = _mm_mul_ps(sum, _mm_setr_ps(inverse, inverse, inverse, 1.0f));
            channels =
                _mm_add_ps(_mm_min_ps(_mm_max_ps(channels, _mm_setzero_ps()), _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
            // The conversion truncates, so the half added above makes it round to nearest.
            const __m128i whole = _mm_cvttps_epi32(channels);
            // Narrows the four channels from 32 to 16 to 8 bits. In memory order b, g, r, a they
            // form 0xAARRGGBB, as x86 is little-endian.
            to[x] = static_cast<u32>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(whole, whole), whole)));
#else
            float sum[4];
            for (int k = 0; k < 4; ++k)
                sum[k] = w[0] * q[0]->c[k] + w[1] * q[1]->c[k] + w[2] * q[2]->c[k] + w[3] * q[3]->c[k];
            // With a zero alpha sum the colour bits stay 0, as in the branch above.
            u32 pixel = toChannel(sum[3]) << 24;
            if (sum[3] > 0)
            {
                const float inverse = 1.0f / sum[3];
                pixel |=
                    toChannel(sum[2] * inverse) << 16 | toChannel(sum[1] * inverse) << 8 | toChannel(sum[0] * inverse);
            }
            to[x] = pixel;
#endif
        }
    }
}

// Draws one triangle for each three indices and ignores an incomplete group at the end: 7 indices
// give two triangles. Without a picture, the vertex colours alone are drawn.
void Triangles(Target& target, const Pixels& source, const SDL_Vertex* vertices, const int* indices, int indexCount)
{
    if (target.clip.w <= 0 || target.clip.h <= 0)
        return;
    const auto corner = [](const SDL_Vertex& v)
    {
        return Corner{Sixteenths(v.position.x),
                      Sixteenths(v.position.y),
                      v.tex_coord.x,
                      v.tex_coord.y,
                      {float(v.color.r), float(v.color.g), float(v.color.b), float(v.color.a)}};
    };
    for (int i = 0; i + 2 < indexCount; i += 3)
    {
        const SDL_Vertex& a = vertices[indices[i]];
        const SDL_Vertex& b = vertices[indices[i + 1]];
        const SDL_Vertex& c = vertices[indices[i + 2]];
        // Alpha interpolated between three zeros stays zero, so such a triangle would show
        // nothing.
        if (a.color.a == 0 && b.color.a == 0 && c.color.a == 0)
            continue;
        // Coordinates inside 0..1 are held at the picture's edge; beyond it the picture repeats.
        const auto outside = [](float p, float q, float r) {
            // The slack keeps a coordinate that rounding pushed just past the edge from fetching
            // the opposite side: 1.00005 is still held, 1.001 repeats. Each axis is decided
            // separately, for the triangle as a whole.
            return std::min({p, q, r}) < -1e-4f || std::max({p, q, r}) > 1 + 1e-4f;
        };
        const bool repeatU = outside(a.tex_coord.x, b.tex_coord.x, c.tex_coord.x);
        const bool repeatV = outside(a.tex_coord.y, b.tex_coord.y, c.tex_coord.y);
        FillTriangle(target, source, corner(a), corner(b), corner(c), repeatU, repeatV);
    }
}

}  // namespace window::raster
