#pragma once
// The software target's pixel arithmetic, shared by the plain build and the unit built for AVX2. Everything
// here is internal to each unit that includes it, so that code built for AVX2 is never taken by another.

#include <SDL.h>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace window::raster
{
namespace
{
using u32 = std::uint32_t;
using i64 = std::int64_t;

// v / 255 rounded, for v up to 255 * 255.
inline u32 Div255(u32 v)
{
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// The same for two 16-bit lanes at once (bits 0-15 and 16-31).
inline u32 Div255Pair(u32 v)
{
    v += 0x00800080u;
    return ((v + ((v >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// Source over destination with the source's straight alpha, as SDL_BLENDMODE_BLEND does.
inline u32 Over(u32 d, u32 s)
{
    const u32 sa = s >> 24;
    if (sa == 255)
        return s;
    if (sa == 0)
        return d;
    const u32 inv = 255 - sa;
    const u32 rb = Div255Pair((s & 0x00ff00ffu) * sa + (d & 0x00ff00ffu) * inv);
    const u32 g = Div255Pair(((s >> 8) & 0xffu) * sa + ((d >> 8) & 0xffu) * inv);
    const u32 a = sa + Div255((d >> 24) * inv);
    return (a << 24) | rb | (g << 8);
}

// A colour modulation (each channel times the colour's, over 255).
struct Modulation
{
    u32 r, g, b, a;
    bool white;
    explicit Modulation(SDL_Color c) : r(c.r), g(c.g), b(c.b), a(c.a), white((c.r & c.g & c.b & c.a) == 255) {}
    u32 operator()(u32 s) const
    {
        return (Div255((s >> 24) * a) << 24) | (Div255(((s >> 16) & 0xffu) * r) << 16) |
               (Div255(((s >> 8) & 0xffu) * g) << 8) | Div255((s & 0xffu) * b);
    }
    explicit Modulation(u32 argb)
        : Modulation(SDL_Color{Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb), Uint8(argb >> 24)})
    {
    }
    u32 Solid() const { return (a << 24) | (r << 16) | (g << 8) | b; }
    u32 Packed() const { return Solid(); }
};

// A run of pixels: each source texel modulated, then over its destination pixel.
using SpanFunction = void (*)(u32* d, const u32* s, int n, const Modulation& m);

inline void SpanPlain(u32* d, const u32* s, int n, const Modulation& m)
{
    if (m.white)
        for (int i = 0; i < n; ++i)
            d[i] = Over(d[i], s[i]);
    else
        for (int i = 0; i < n; ++i)
            d[i] = Over(d[i], m(s[i]));
}

#if defined(__x86_64__)
// The same four pixels at a time (SSE2, which every x86-64 has) or eight (AVX2, in its own unit built for
// it, used where the machine has it), rounding exactly as the plain loop does. Lanes L: the vector type and
// its few operations.
struct Sse2Lanes
{
    using V = __m128i;
    static __m128i Load(const u32* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(u32* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static __m128i Zero() { return _mm_setzero_si128(); }
    static __m128i Set16(short v) { return _mm_set1_epi16(v); }
    static __m128i Set32(int v) { return _mm_set1_epi32(v); }
    static __m128i Lo(__m128i v) { return _mm_unpacklo_epi8(v, Zero()); }
    static __m128i Hi(__m128i v) { return _mm_unpackhi_epi8(v, Zero()); }
    static __m128i Pack(__m128i lo, __m128i hi) { return _mm_packus_epi16(lo, hi); }
    static __m128i Add16(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
    static __m128i Sub16(__m128i a, __m128i b) { return _mm_sub_epi16(a, b); }
    static __m128i Mul16(__m128i a, __m128i b) { return _mm_mullo_epi16(a, b); }
    static __m128i Shr16(__m128i a) { return _mm_srli_epi16(a, 8); }
    static __m128i Alpha16(__m128i a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
    static __m128i And(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
    static __m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
    static __m128i Shr32(__m128i a) { return _mm_srli_epi32(a, 24); }
    static int Equal32(__m128i a, __m128i b) { return _mm_movemask_epi8(_mm_cmpeq_epi32(a, b)); }
    static constexpr int kCount = 4, kAll = 0xFFFF;
};

template <class L, class V = typename L::V>
inline V Div255Lanes(V v)
{
    v = L::Add16(v, L::Set16(128));
    return L::Shr16(L::Add16(v, L::Shr16(v)));
}

template <class L>
inline void SpanLanes(u32* d, const u32* s, int n, const Modulation& m)
{
    using V = typename L::V;
    // Lanes b, g, r, a of a pixel as 16 bits each.
    const V mod16 = L::Lo(L::Set32(int(m.b | (m.g << 8) | (m.r << 16) | (m.a << 24))));
    const V opaque = L::Set32(255), clear = L::Zero();
    const V keepColour = L::Lo(L::Set32(0x00FFFFFF)), alphaFull = L::Lo(L::Set32(int(0xFF000000u)));
    const V full = L::Set16(255);
    int i = 0;
    for (; i + L::kCount <= n; i += L::kCount)
    {
        V src = L::Load(s + i);
        if (!m.white)
            src = L::Pack(Div255Lanes<L>(L::Mul16(L::Lo(src), mod16)), Div255Lanes<L>(L::Mul16(L::Hi(src), mod16)));
        const V alpha = L::Shr32(src);
        if (L::Equal32(alpha, opaque) == L::kAll)
        {
            L::Store(d + i, src);
            continue;
        }
        if (L::Equal32(alpha, clear) == L::kAll)
            continue;
        const V dst = L::Load(d + i);
        const auto blend = [&](V s16, V d16)
        {
            const V a = L::Alpha16(s16);
            // The source's colour by its alpha and its alpha by 255; the destination by what is left.
            const V fs = L::Or(L::And(a, keepColour), L::And(full, alphaFull));
            return Div255Lanes<L>(L::Add16(L::Mul16(s16, fs), L::Mul16(d16, L::Sub16(full, a))));
        };
        L::Store(d + i, L::Pack(blend(L::Lo(src), L::Lo(dst)), blend(L::Hi(src), L::Hi(dst))));
    }
    SpanPlain(d + i, s + i, n - i, m);
}
#endif

}  // namespace

// Spans eight pixels at a time, from the unit built for AVX2; call only where the machine has it.
void SpanAvx2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t modulation);

}  // namespace window::raster
