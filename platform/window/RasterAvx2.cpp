// Built with AVX2 enabled (see CMakeLists.txt); reached only where the machine has it.
#include "platform/window/RasterSpans.h"

namespace window::raster
{
#if defined(__x86_64__) && defined(__AVX2__)
namespace
{
// The eight-pixel operations SpanLanes asks for. Unpacking and packing work inside each 128-bit
// half: Lo widens pixels 0, 1, 4 and 5, Hi widens 2, 3, 6 and 7, and Pack puts them back in order
// because it splits the same way.
struct Avx2Lanes
{
    using V = __m256i;
    static V Load(const u32* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    static void Store(u32* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
    static V Zero() { return _mm256_setzero_si256(); }
    static V Set16(short v) { return _mm256_set1_epi16(v); }
    static V Set32(int v) { return _mm256_set1_epi32(v); }
    static V Lo(V v) { return _mm256_unpacklo_epi8(v, Zero()); }
    static V Hi(V v) { return _mm256_unpackhi_epi8(v, Zero()); }
    static V Pack(V lo, V hi) { return _mm256_packus_epi16(lo, hi); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V Mul16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V Shr16(V a) { return _mm256_srli_epi16(a, 8); }
    // 0xFF picks word 3 of each group of four, so all four channels of a pixel hold its alpha.
    static V Alpha16(V a) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V Shr32(V a) { return _mm256_srli_epi32(a, 24); }
    static int Equal32(V a, V b) { return _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, b)); }
    // Equal32 sets one bit per byte, 32 in all, and as an int that full mask reads -1.
    static constexpr int kCount = 8, kAll = -1;
};
}  // namespace

void SpanAvx2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t modulation)
{
    // The modulation arrives packed because the Modulation type is private to each unit.
    SpanLanes<Avx2Lanes>(d, s, n, Modulation(modulation));
}
#else
void SpanAvx2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t modulation)
{
    SpanPlain(d, s, n, Modulation(modulation));
}
#endif
}  // namespace window::raster
