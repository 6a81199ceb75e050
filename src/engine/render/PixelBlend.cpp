/*
 * Copies, blends, fills and stretches rows of 32-bit pixels that hold alpha in the top byte and
 * blue in the lowest. Each blending operation exists as a scalar kernel and, where the build
 * allows, as SSE2 and AVX2 kernels giving the same values; BlitRow and BlendFillRow pick one by
 * gKernels. BlitUnscaled clips a picture and hands its rows to BlitRow in bands. StretchedCopies
 * keeps scaled pictures so that a repeated stretch becomes a lookup, and makes new ones with
 * StretchLinearRows or, for sizes that does not take, with SDL.
 */
#include "engine/render/PixelBlend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QB_PIXELBLEND_AVX2 1
#include <immintrin.h>
#endif

#include "engine/core/WorkerPool.h"

namespace engine {

namespace {

// Exact x / 255 for x in 0..65025.
inline unsigned Div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

// Channel 0 is blue, 1 green, 2 red and 3 alpha, the order the factor and fill arrays use too.
inline unsigned Byte(uint32_t pPixel, int pIndex) { return (pPixel >> (8 * pIndex)) & 0xFF; }

// Blended without modulation, SDL blends each pixel by its own alpha a: fully transparent pixels leave the frame as
// it is, opaque ones replace it, the rest give (c * a >> 8) + (d * (255 - a) >> 8) per colour channel and
// (a * 255 >> 8) + (d * (255 - a) >> 8) for alpha (no rounding, no division).
inline uint32_t BlendPlainPixel(uint32_t pSource, uint32_t pDest) {
    // Colour 200 at alpha 128 over 100 gives (25600 >> 8) + (12700 >> 8) = 100 + 49 = 149. The two
    // early returns are needed for exactness: the shift would turn an opaque 255 into 254, and
    // would darken the frame under a transparent pixel.
    const unsigned a = pSource >> 24;
    if (a == 0) return pDest;
    if (a == 255) return pSource;
    const unsigned keep = 255 - a;
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i)
        out |= (((Byte(pSource, i) * a) >> 8) + ((Byte(pDest, i) * keep) >> 8)) << (8 * i);
    return out | ((((a * 255) >> 8) + ((Byte(pDest, 3) * keep) >> 8)) << 24);
}

// Modulation (factors in blue, green, red, alpha order) divides each product by 255, truncating.
inline uint32_t ModulatePixel(uint32_t pSource, const unsigned pFactor[4]) {
    // A factor of 255 keeps a channel as it is; 200 with factor 128 becomes 25600 / 255 = 100.
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i)
        out |= Div255(Byte(pSource, i) * pFactor[i]) << (8 * i);
    return out;
}

// Modulated and blended: the modulated colour is premultiplied by the modulated alpha, then laid over the frame,
// every product divided by 255 and truncated.
inline uint32_t BlendModulatedPixel(uint32_t pSource, uint32_t pDest, const unsigned pFactor[4]) {
    // An opaque 200 with alpha factor 128 over an opaque 100 gives a = 128, keep = 127, then 100 +
    // 49 = 149 with alpha 128 + 127 = 255. The two terms add up to 255 at most, so no channel
    // spills into the next.
    const uint32_t m = ModulatePixel(pSource, pFactor);
    const unsigned a = m >> 24, keep = 255 - a;
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i)
        out |= (Div255(Byte(m, i) * a) + Div255(Byte(pDest, i) * keep)) << (8 * i);
    return out | ((a + Div255(Byte(pDest, 3) * keep)) << 24);
}

void BlendPlainScalar(uint32_t* pDest, const uint32_t* pSource, int pCount) {
    for (int i = 0; i < pCount; ++i)
        pDest[i] = BlendPlainPixel(pSource[i], pDest[i]);
}

// Unlike the blending kernels this one does not read the frame: the modulated pixel, alpha
// included, replaces it.
void ModulateScalar(uint32_t* pDest, const uint32_t* pSource, int pCount, const unsigned pFactor[4]) {
    for (int i = 0; i < pCount; ++i)
        pDest[i] = ModulatePixel(pSource[i], pFactor);
}

void BlendModulatedScalar(uint32_t* pDest, const uint32_t* pSource, int pCount, const unsigned pFactor[4]) {
    for (int i = 0; i < pCount; ++i)
        pDest[i] = BlendModulatedPixel(pSource[i], pDest[i], pFactor);
}

#if defined(__SSE2__)
// In 16-bit lanes a pixel is blue, green, red, alpha: the alpha lanes of two pixels.
inline __m128i AlphaLanes() { return _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0); }

// Div255 on eight lanes. The largest product, 65025, grows to 65280 before the last shift and so
// still fits an unsigned 16-bit lane.
inline __m128i Div255x8(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Each pixel's lane 3 (its alpha) in all four of its lanes.
inline __m128i SpreadAlpha(__m128i x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF); }

// Picks bit by bit, so the mask must be all ones or all zeros over each pixel, as the compares
// produce it.
inline __m128i Select(__m128i pMask, __m128i pYes, __m128i pNo) {
    return _mm_or_si128(_mm_and_si128(pMask, pYes), _mm_andnot_si128(pMask, pNo));
}

// Two pixels at once, with each pixel's alpha already in all four of its lanes in pAlpha. The OR
// makes the alpha lane's multiplier 255, which gives the a * 255 >> 8 term; the XOR with 255 is
// 255 - a for a byte.
inline __m128i BlendPlainHalf(__m128i pSource, __m128i pDest, __m128i pAlpha) {
    const __m128i scaled = _mm_srli_epi16(_mm_mullo_epi16(pSource, _mm_or_si128(pAlpha, AlphaLanes())), 8);
    const __m128i kept = _mm_srli_epi16(_mm_mullo_epi16(pDest, _mm_xor_si128(pAlpha, _mm_set1_epi16(255))), 8);
    return _mm_add_epi16(scaled, kept);
}

void BlendPlainSse2(uint32_t* pDest, const uint32_t* pSource, int pCount) {
    const __m128i zero = _mm_setzero_si128(), alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= pCount; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSource + i));
        const __m128i alpha = _mm_and_si128(s, alphaBits);
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero), full = _mm_cmpeq_epi32(alpha, alphaBits);
        // Four transparent pixels change nothing, so the frame is not even read. Four opaque ones
        // below are stored without blending.
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        __m128i* out = reinterpret_cast<__m128i*>(pDest + i);
        if (_mm_movemask_epi8(full) == 0xFFFF) {
            _mm_storeu_si128(out, s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(out);
        // Copies each alpha into both 16-bit halves of its pixel (0x80 becomes 0x00800080).
        // Unpacking that with itself then fills four lanes per pixel.
        const __m128i a = _mm_srli_epi32(s, 24), pairs = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        const __m128i low =
            BlendPlainHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(pairs, pairs));
        const __m128i high =
            BlendPlainHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(pairs, pairs));
        // The blended value is off by the shift's loss for alpha 0 and 255, so those pixels take
        // the frame or the source unchanged, as in the scalar kernel.
        _mm_storeu_si128(out, Select(clear, d, Select(full, s, _mm_packus_epi16(low, high))));
    }
    // Handles the last zero to three pixels.
    BlendPlainScalar(pDest + i, pSource + i, pCount - i);
}

inline __m128i Factors(const unsigned pFactor[4]) {
    const auto b = static_cast<short>(pFactor[0]), g = static_cast<short>(pFactor[1]),
               r = static_cast<short>(pFactor[2]), a = static_cast<short>(pFactor[3]);
    // Arguments run from the highest lane down, so blue lands in lane 0, where unpacking puts a
    // pixel's lowest byte.
    return _mm_set_epi16(a, r, g, b, a, r, g, b);
}

void ModulateSse2(uint32_t* pDest, const uint32_t* pSource, int pCount, const unsigned pFactor[4]) {
    const __m128i zero = _mm_setzero_si128(), factors = Factors(pFactor);
    int i = 0;
    for (; i + 4 <= pCount; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSource + i));
        // Bytes are widened to 16 bits to hold the products. The low half carries pixels 0 and 1,
        // the high half 2 and 3, and packing puts them back in order.
        const __m128i low = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), factors));
        const __m128i high = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), factors));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDest + i), _mm_packus_epi16(low, high));
    }
    ModulateScalar(pDest + i, pSource + i, pCount - i, pFactor);
}

// Modulates two pixels, then blends them by their modulated alpha. In the alpha lane the
// multiplier is 255, and dividing by 255 gives the alpha back unchanged, so that lane becomes a +
// kept as in BlendModulatedPixel.
inline __m128i BlendModulatedHalf(__m128i pSource, __m128i pDest, __m128i pFactors) {
    const __m128i m = Div255x8(_mm_mullo_epi16(pSource, pFactors));
    const __m128i a = SpreadAlpha(m);
    const __m128i colour = Div255x8(_mm_mullo_epi16(m, _mm_or_si128(a, AlphaLanes())));
    const __m128i kept = Div255x8(_mm_mullo_epi16(pDest, _mm_xor_si128(a, _mm_set1_epi16(255))));
    return _mm_add_epi16(colour, kept);
}

void BlendModulatedSse2(uint32_t* pDest, const uint32_t* pSource, int pCount, const unsigned pFactor[4]) {
    const __m128i zero = _mm_setzero_si128(), factors = Factors(pFactor);
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= pCount; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSource + i));
        // Transparent pixels stay transparent when modulated and leave the frame as it is.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBits), zero)) == 0xFFFF) continue;
        __m128i* out = reinterpret_cast<__m128i*>(pDest + i);
        // There is no shortcut for opaque pixels here, because the alpha factor may make them
        // translucent.
        const __m128i d = _mm_loadu_si128(out);
        const __m128i low = BlendModulatedHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), factors);
        const __m128i high = BlendModulatedHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), factors);
        _mm_storeu_si128(out, _mm_packus_epi16(low, high));
    }
    BlendModulatedScalar(pDest + i, pSource + i, pCount - i, pFactor);
}
#endif

// A translucent fill's constants: per channel out = in * keep / 255 + add (blue, green, red, alpha order), as SDL
// blends a fill (all divisions truncated).
struct FillTerms {
    // 255 minus the fill's alpha: the share of the frame that stays.
    unsigned keep = 0;
    // The fill's own contribution, already multiplied by its alpha, so a row costs one
    // multiplication per channel.
    unsigned add[4] = {};
};

void BlendFillScalar(uint32_t* pRow, int pCount, const FillTerms& pTerms) {
    for (int i = 0; i < pCount; ++i) {
        const uint32_t p = pRow[i];
        uint32_t out = 0;
        // With keep 127 and add 100, a channel of 100 becomes 12700 / 255 + 100 = 49 + 100 = 149.
        for (int c = 0; c < 4; ++c)
            out |= (pTerms.keep * Byte(p, c) / 255u + pTerms.add[c]) << (8 * c);
        pRow[i] = out;
    }
}

#if defined(__SSE2__)
void BlendFillSse2(uint32_t* pRow, int pCount, const FillTerms& pTerms) {
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i keep = _mm_set1_epi16(static_cast<short>(pTerms.keep));
    const auto b = static_cast<short>(pTerms.add[0]), g = static_cast<short>(pTerms.add[1]),
               r = static_cast<short>(pTerms.add[2]), a = static_cast<short>(pTerms.add[3]);
    const __m128i add = _mm_setr_epi16(b, g, r, a, b, g, r, a);
    // Multiplies by keep and divides by 255 with the steps of Div255x8, then adds the constant.
    // Products above 32767 look negative as signed lanes, but the low 16 bits and the logical
    // shifts treat them as unsigned.
    auto blend = [&](__m128i pHalf) {
        const __m128i x = _mm_mullo_epi16(pHalf, keep);
        return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8), add);
    };
    int i = 0;
    for (; i + 4 <= pCount; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(pRow + i);
        const __m128i p = _mm_loadu_si128(at);
        _mm_storeu_si128(at, _mm_packus_epi16(blend(_mm_unpacklo_epi8(p, zero)), blend(_mm_unpackhi_epi8(p, zero))));
    }
    // Up to three pixels are left, done with the same terms.
    BlendFillScalar(pRow + i, pCount - i, pTerms);
}
#endif

#if defined(QB_PIXELBLEND_AVX2)
// Asks the processor once and remembers the answer. The AVX2 functions are compiled even when the
// build targets older processors, so they may run only after this returned true.
bool HasAvx2() {
    static const bool sHas = __builtin_cpu_supports("avx2");
    return sHas;
}

// The same steps as the four-pixel kernels, eight pixels at a time (unpacking and packing stay within each 128-bit
// half, so the pixels come back in order); the tail goes to the four-pixel kernel.
#define QB_AVX2 __attribute__((target("avx2")))

QB_AVX2 inline __m256i AlphaLanes8() { return _mm256_broadcastsi128_si256(_mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0)); }

QB_AVX2 inline __m256i Div255x16(__m256i x) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

QB_AVX2 inline __m256i Select8(__m256i pMask, __m256i pYes, __m256i pNo) {
    // Chooses per byte by the mask's top bit, which gives the same result as Select for
    // whole-pixel masks.
    return _mm256_blendv_epi8(pNo, pYes, pMask);
}

// BlendPlainHalf for four pixels, two in each 128-bit half.
QB_AVX2 inline __m256i BlendPlainHalf8(__m256i pSource, __m256i pDest, __m256i pAlpha) {
    const __m256i scaled = _mm256_srli_epi16(_mm256_mullo_epi16(pSource, _mm256_or_si256(pAlpha, AlphaLanes8())), 8);
    const __m256i kept =
        _mm256_srli_epi16(_mm256_mullo_epi16(pDest, _mm256_xor_si256(pAlpha, _mm256_set1_epi16(255))), 8);
    return _mm256_add_epi16(scaled, kept);
}

QB_AVX2 void BlendPlainAvx2(uint32_t* pDest, const uint32_t* pSource, int pCount) {
    const __m256i zero = _mm256_setzero_si256(), alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= pCount; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pSource + i));
        const __m256i alpha = _mm256_and_si256(s, alphaBits);
        const __m256i clear = _mm256_cmpeq_epi32(alpha, zero), full = _mm256_cmpeq_epi32(alpha, alphaBits);
        // The byte mask has 32 bits here, so all ones reads as -1 in an int.
        if (_mm256_movemask_epi8(clear) == -1) continue;
        __m256i* out = reinterpret_cast<__m256i*>(pDest + i);
        if (_mm256_movemask_epi8(full) == -1) {
            _mm256_storeu_si256(out, s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(out);
        const __m256i a = _mm256_srli_epi32(s, 24), pairs = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        // Takes pixels 0, 1, 4 and 5; the next step takes 2, 3, 6 and 7. The pack works within the
        // same halves and restores 0 to 7.
        const __m256i low = BlendPlainHalf8(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                                            _mm256_unpacklo_epi32(pairs, pairs));
        const __m256i high = BlendPlainHalf8(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                                             _mm256_unpackhi_epi32(pairs, pairs));
        _mm256_storeu_si256(out, Select8(clear, d, Select8(full, s, _mm256_packus_epi16(low, high))));
    }
    // Up to seven pixels remain: the SSE2 kernel takes four of them if it can and passes the rest
    // to the scalar one.
    BlendPlainSse2(pDest + i, pSource + i, pCount - i);
}

QB_AVX2 inline __m256i Factors8(const unsigned pFactor[4]) {
    const auto b = static_cast<short>(pFactor[0]), g = static_cast<short>(pFactor[1]),
               r = static_cast<short>(pFactor[2]), a = static_cast<short>(pFactor[3]);
    // The four factors repeat for each of the four pixels in a half, blue again in the lowest
    // lane.
    return _mm256_set_epi16(a, r, g, b, a, r, g, b, a, r, g, b, a, r, g, b);
}

QB_AVX2 void ModulateAvx2(uint32_t* pDest, const uint32_t* pSource, int pCount, const unsigned pFactor[4]) {
    const __m256i zero = _mm256_setzero_si256(), factors = Factors8(pFactor);
    int i = 0;
    for (; i + 8 <= pCount; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pSource + i));
        const __m256i low = Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), factors));
        const __m256i high = Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), factors));
        // A plain store: without blending the frame's old pixels play no part.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pDest + i), _mm256_packus_epi16(low, high));
    }
    ModulateSse2(pDest + i, pSource + i, pCount - i, pFactor);
}

QB_AVX2 inline __m256i BlendModulatedHalf8(__m256i pSource, __m256i pDest, __m256i pFactors) {
    const __m256i m = Div255x16(_mm256_mullo_epi16(pSource, pFactors));
    // Spreads each pixel's modulated alpha, lane 3, over its four lanes, as SpreadAlpha does for
    // two pixels.
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(m, 0xFF), 0xFF);
    const __m256i colour = Div255x16(_mm256_mullo_epi16(m, _mm256_or_si256(a, AlphaLanes8())));
    const __m256i kept = Div255x16(_mm256_mullo_epi16(pDest, _mm256_xor_si256(a, _mm256_set1_epi16(255))));
    return _mm256_add_epi16(colour, kept);
}

QB_AVX2 void BlendModulatedAvx2(uint32_t* pDest, const uint32_t* pSource, int pCount, const unsigned pFactor[4]) {
    const __m256i zero = _mm256_setzero_si256(), factors = Factors8(pFactor);
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= pCount; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pSource + i));
        // An alpha of 0 stays 0 under any factor, and the blend would then give back the frame's
        // pixels, so the group is skipped before they are loaded.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaBits), zero)) == -1) continue;
        __m256i* out = reinterpret_cast<__m256i*>(pDest + i);
        const __m256i d = _mm256_loadu_si256(out);
        const __m256i low = BlendModulatedHalf8(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), factors);
        const __m256i high = BlendModulatedHalf8(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), factors);
        _mm256_storeu_si256(out, _mm256_packus_epi16(low, high));
    }
    BlendModulatedSse2(pDest + i, pSource + i, pCount - i, pFactor);
}
// The fill formula on four pixels; keep and add were worked out once for the whole row.
QB_AVX2 inline __m256i FillHalf8(__m256i pHalf, __m256i pKeep, __m256i pAdd) {
    return _mm256_add_epi16(Div255x16(_mm256_mullo_epi16(pHalf, pKeep)), pAdd);
}

QB_AVX2 void BlendFillAvx2(uint32_t* pRow, int pCount, const FillTerms& pTerms) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i keep = _mm256_set1_epi16(static_cast<short>(pTerms.keep));
    const auto b = static_cast<short>(pTerms.add[0]), g = static_cast<short>(pTerms.add[1]),
               r = static_cast<short>(pTerms.add[2]), a = static_cast<short>(pTerms.add[3]);
    // Add terms in the lane order of the unpacked pixels, given highest lane first.
    const __m256i add = _mm256_set_epi16(a, r, g, b, a, r, g, b, a, r, g, b, a, r, g, b);
    int i = 0;
    for (; i + 8 <= pCount; i += 8) {
        auto* at = reinterpret_cast<__m256i*>(pRow + i);
        const __m256i p = _mm256_loadu_si256(at);
        _mm256_storeu_si256(at, _mm256_packus_epi16(FillHalf8(_mm256_unpacklo_epi8(p, zero), keep, add),
                                                    FillHalf8(_mm256_unpackhi_epi8(p, zero), keep, add)));
    }
    BlendFillSse2(pRow + i, pCount - i, pTerms);
}
#undef QB_AVX2
#endif

// The kernel set in use, the fastest one until SetBlendKernels says otherwise. It is a plain
// variable read for every row, so change it between blits and not during one.
BlendKernels gKernels = BestBlendKernels();

} // namespace

// The build decides which kernels exist and the processor decides about AVX2. SSE2 needs no
// run-time test, since a build with it enabled already requires it.
BlendKernels BestBlendKernels() {
#if defined(QB_PIXELBLEND_AVX2)
    if (HasAvx2()) return BlendKernels::Avx2;
#endif
#if defined(__SSE2__)
    return BlendKernels::Sse2;
#else
    return BlendKernels::Scalar;
#endif
}

void SetBlendKernels(BlendKernels pKernels) {
    const BlendKernels best = BestBlendKernels();
    // Limits the request to what can run: asking for Avx2 where only Sse2 is available selects
    // Sse2. The comparison relies on the enumerators rising from slowest to fastest.
    gKernels = static_cast<int>(pKernels) < static_cast<int>(best) ? pKernels : best;
}

BlendKernels CurrentBlendKernels() { return gKernels; }

// Draws one row in one of four ways, by whether the mode modulates and whether it blends. A count
// of zero or less draws nothing. The caller must have clipped the row already, as no bounds are
// known here.
void BlitRow(uint32_t* pDest, const uint32_t* pSource, int pCount, const BlitMode& pMode) {
    if (pCount <= 0) return;
    if (!pMode.Modulated()) {
        if (!pMode.blend) {
            // A straight copy needs no kernel. memcpy requires that the two rows do not overlap.
            std::memcpy(pDest, pSource, static_cast<size_t>(pCount) * sizeof(uint32_t));
            return;
        }
        switch (gKernels) {
#if defined(QB_PIXELBLEND_AVX2)
        case BlendKernels::Avx2:
            BlendPlainAvx2(pDest, pSource, pCount);
            return;
#endif
#if defined(__SSE2__)
        case BlendKernels::Sse2:
            BlendPlainSse2(pDest, pSource, pCount);
            return;
#endif
        // Catches Scalar, and with it any set whose case is not part of this build.
        default:
            BlendPlainScalar(pDest, pSource, pCount);
            return;
        }
    }
    // Stored in channel order, blue first, to match Byte() and the vector lanes.
    const unsigned factor[4] = {pMode.blue, pMode.green, pMode.red, pMode.alpha};
    switch (gKernels) {
#if defined(QB_PIXELBLEND_AVX2)
    case BlendKernels::Avx2:
        pMode.blend ? BlendModulatedAvx2(pDest, pSource, pCount, factor) : ModulateAvx2(pDest, pSource, pCount, factor);
        return;
#endif
#if defined(__SSE2__)
    case BlendKernels::Sse2:
        pMode.blend ? BlendModulatedSse2(pDest, pSource, pCount, factor) : ModulateSse2(pDest, pSource, pCount, factor);
        return;
#endif
    default:
        pMode.blend ? BlendModulatedScalar(pDest, pSource, pCount, factor)
                    : ModulateScalar(pDest, pSource, pCount, factor);
        return;
    }
}

// Lays one colour over a row. Alpha 0 gives keep 255 and nothing to add, so the row stays as it
// is; alpha 255 gives keep 0, so the colour replaces it.
void BlendFillRow(uint32_t* pRow, int pCount, uint8_t pRed, uint8_t pGreen, uint8_t pBlue, uint8_t pAlpha) {
    if (pCount <= 0) return;
    FillTerms terms;
    terms.keep = 255u - pAlpha;
    // Worked out once per row: a channel of 200 at alpha 128 adds 25600 / 255 = 100. What is kept
    // and what is added come to 255 at most, so the kernels need no clamp.
    terms.add[0] = pBlue * pAlpha / 255u;
    terms.add[1] = pGreen * pAlpha / 255u;
    terms.add[2] = pRed * pAlpha / 255u;
    // The alpha channel blends as if its source were 255, and 255 * alpha / 255 is alpha itself.
    terms.add[3] = pAlpha;
    switch (gKernels) {
#if defined(QB_PIXELBLEND_AVX2)
    case BlendKernels::Avx2:
        BlendFillAvx2(pRow, pCount, terms);
        return;
#endif
#if defined(__SSE2__)
    case BlendKernels::Sse2:
        BlendFillSse2(pRow, pCount, terms);
        return;
#endif
    default:
        BlendFillScalar(pRow, pCount, terms);
        return;
    }
}

void BlitUnscaled(SDL_Surface* pFrame, const PixelRect& pClip, const uint32_t* pPixels, int pPitch,
                  const PixelRect& pSource, int pX, int pY, const BlitMode& pMode) {
    // The target rectangle cut to the clip. The clip is taken as given and not compared with the
    // frame's size, so it has to lie within the surface.
    const PixelRect cut = PixelRect{pX, pY, pSource.w, pSource.h}.Intersect(pClip);
    if (cut.Empty()) return;
    // Moves the source start by as much as the clip cut off: drawn at x -5 with the clip starting
    // at 0, a source x of 10 becomes 15.
    const int sourceX = pSource.x + (cut.x - pX), sourceY = pSource.y + (cut.y - pY);
    // Both pitches are in bytes, so rows are found through byte pointers and only then read as
    // pixels.
    auto* frame = static_cast<uint8_t*>(pFrame->pixels);
    const auto* source = reinterpret_cast<const uint8_t*>(pPixels);
    // Rows are independent: large copies are shared out in bands.
    WorkerPool::Rows(cut.h, std::max(2, (128 << 10) / cut.w), [&](int pFrom, int pTo) {
        // A band writes only its own rows and shares nothing but read-only values, so the bands
        // need no lock.
        for (int y = pFrom; y < pTo; ++y) {
            auto* out = reinterpret_cast<uint32_t*>(frame + static_cast<ptrdiff_t>(cut.y + y) * pFrame->pitch) + cut.x;
            const auto* in =
                reinterpret_cast<const uint32_t*>(source + static_cast<ptrdiff_t>(sourceY + y) * pPitch) + sourceX;
            BlitRow(out, in, cut.w, pMode);
        }
    });
}

} // namespace engine

namespace engine {

// Looks for a finished copy first. A key met for the first time is only noted, or stretched into a
// short-lived scratch when pStretchFirstSight is set; asked for again soon, it earns a lasting
// entry. Null means there is no copy: the size is out of bounds, it is a first sight without a
// scratch, or the stretch failed. The pixels belong to this object and go when a later call or
// Clear() drops them.
const uint32_t* StretchedCopies::Get(const uint32_t* pPixels, int pPitch, uint64_t pRevision, const PixelRect& pSource,
                                     int pWidth, int pHeight, uint64_t pFrame, bool pStretchFirstSight) {
    // A negative size wraps to a large number here, but the sign tests on the next line turn it
    // away.
    const size_t bytes = static_cast<size_t>(pWidth) * static_cast<size_t>(pHeight) * sizeof(uint32_t);
    if (pWidth <= 0 || pHeight <= 0 || bytes > kMaxBytes) return nullptr;
    // pPixels is not part of the key: the revision stands for the content, so equal revision,
    // region and size give the same copy whichever pointer is passed.
    const Key key{pRevision, pSource, pWidth, pHeight};
    // Counts calls, which ranks entries drawn within the same frame where the frame number alone
    // could not.
    ++mUses;
    for (Entry& e : mEntries)
        if (e.key == key) {
            e.lastFrame = pFrame, e.lastUse = mUses;
            return e.pixels.get();
        }
    // A first sight counts for its own frame and the next: at frame 10, one from frame 9 stays and
    // one from frame 8 is forgotten.
    std::erase_if(mSeen, [&](const auto& pSeen) { return pSeen.second + 1 < pFrame; });
    auto seen = std::find_if(mSeen.begin(), mSeen.end(), [&](const auto& pSeen) { return pSeen.first == key; });
    if (seen == mSeen.end()) {
        constexpr size_t kMaxSeen = 64;
        // When the list is full the oldest sighting, at the front, makes room.
        if (mSeen.size() >= kMaxSeen) mSeen.erase(mSeen.begin());
        mSeen.emplace_back(key, pFrame);
        if (!pStretchFirstSight) return nullptr;
        // Those of this frame and the one before (a picture and the labels popping in with it), within the bound in
        // bytes: the oldest go first.
        std::erase_if(mScratches, [&](const Entry& pScratch) { return pScratch.lastFrame + 1 < pFrame; });
        // Added up anew each time, as mBytes covers only the lasting entries; the scratches have
        // the same limit to themselves.
        auto scratchBytes = [&] {
            size_t total = 0;
            for (const Entry& e : mScratches)
                total += static_cast<size_t>(e.key.width) * static_cast<size_t>(e.key.height) * sizeof(uint32_t);
            return total;
        };
        while (!mScratches.empty() && (mScratches.size() >= kMaxScratches || scratchBytes() + bytes > kMaxBytes))
            mScratches.erase(mScratches.begin());
        // The buffer is left uninitialised because the stretch writes every pixel of it.
        Entry scratch{key, pFrame, 0, std::unique_ptr<uint32_t[]>(new uint32_t[bytes / sizeof(uint32_t)])};
        // On failure the scratch is freed on return, while the key stays noted as seen.
        if (!Stretch(pPixels, pPitch, pSource, scratch.pixels.get(), pWidth, pHeight)) return nullptr;
        mScratches.push_back(std::move(scratch));
        return mScratches.back().pixels.get();
    }
    // Second sight, even within the same frame: the key moves from the seen list to the lasting
    // entries.
    mSeen.erase(seen);
    // Copies idle for a while go, then the least recently drawn until the new one fits.
    auto drop = [&](size_t pIndex) {
        // The reference points into the entry, so its size is subtracted before the erase.
        const Key& k = mEntries[pIndex].key;
        mBytes -= static_cast<size_t>(k.width) * static_cast<size_t>(k.height) * sizeof(uint32_t);
        mEntries.erase(mEntries.begin() + static_cast<ptrdiff_t>(pIndex));
    };
    // Runs backwards, so an erase shifts only entries already looked at.
    for (size_t i = mEntries.size(); i-- > 0;)
        if (mEntries[i].lastFrame + kIdleFrames < pFrame) drop(i);
    // Ends at the latest with an empty list, since a single copy above the limit was refused at
    // the start.
    while (!mEntries.empty() && mBytes + bytes > kMaxBytes) {
        size_t oldest = 0;
        for (size_t i = 1; i < mEntries.size(); ++i)
            if (mEntries[i].lastUse < mEntries[oldest].lastUse) oldest = i;
        drop(oldest);
    }
    Entry entry{key, pFrame, mUses, nullptr};
    if (auto scratch = std::find_if(mScratches.begin(), mScratches.end(), [&](const Entry& e) { return e.key == key; });
        scratch != mScratches.end()) {
        // Only ownership moves, not the pixels, so a pointer handed out for the scratch still
        // works.
        entry.pixels = std::move(scratch->pixels); // stretched in the frame before
        mScratches.erase(scratch);
    } else {
        entry.pixels.reset(new uint32_t[bytes / sizeof(uint32_t)]);
        // Returns before mBytes grows, so a failed stretch leaves the total right.
        if (!Stretch(pPixels, pPitch, pSource, entry.pixels.get(), pWidth, pHeight)) return nullptr;
    }
    mBytes += bytes;
    mEntries.push_back(std::move(entry));
    return mEntries.back().pixels.get();
}

namespace {
// How a linear stretch of pSource values onto pTarget samples them (in 16.16 fixed point, as SDL's stretch): the
// first target pixel's source position, the step, and how many target pixels at each end clamp to the edge.
struct StretchAxis {
    // Stretching 2 values onto 4 gives step 32768 and start -16384, so the positions are -16384,
    // 16384, 49152 and 81920. The first lies before the source and the last has no right
    // neighbour, which makes one pad at each end and two blended pixels between.
    int64_t start = 0;
    int step = 0, leftPad = 0, rightPad = 0;
    StretchAxis(int pSource, int pTarget) {
        step = static_cast<int>((static_cast<int64_t>(pSource) << 16) / pTarget);
        // The first target pixel's centre, rounded as SDL rounds it, back to a pixel origin.
        start = static_cast<int>((static_cast<int64_t>(step) * 0x8000 + 0x8000) >> 16) - 0x8000;
        // Walks every target position. One needs a neighbour to its right, so an index past
        // pSource - 2 counts as right padding. With a single source value every position is
        // padded.
        int64_t at = start;
        for (int i = 0; i < pTarget; ++i, at += step)
            if (at < 0)
                ++leftPad;
            else if (static_cast<int>(static_cast<uint32_t>(at) >> 16) > pSource - 2)
                ++rightPad;
    }
};

constexpr int kStretchFraction = 7; // bits of a sample's weights

// The whole part of a position. It goes through unsigned because a source near 65535 wide sets the
// top bit, which would read as negative in an int.
inline int StretchIndex(int64_t pAt) { return static_cast<int>(static_cast<uint32_t>(pAt) >> 16); }
inline int StretchWeight(int64_t pAt) {
    // The top seven bits of the fraction: position 16384, a quarter of a pixel, gives 32 of 128.
    return static_cast<int>(static_cast<uint32_t>(pAt >> (16 - kStretchFraction)) & ((1 << kStretchFraction) - 1));
}

// Each channel of two vertically blended neighbours, blended horizontally by pWeight (of 128), as SDL's SSE2
// stretch computes it: the vertical sums are kept whole, and the result is shifted once.
inline uint32_t StretchSample(const uint32_t* pTop, const uint32_t* pBottom, int pTopWeight, int pBottomWeight,
                              int pWeight) {
    const int rightWeight = pWeight, leftWeight = (1 << kStretchFraction) - pWeight;
#if defined(__SSE2__)
    // The same sums four channels at a time: each vertical sum is at most 255 x 128 and fits a signed 16-bit lane,
    // and the horizontal one is a multiply-add of the left and right sums into 32 bits.
    const __m128i zero = _mm_setzero_si128();
    // Loads two neighbouring pixels at once. The second is read even when its weight is 0, so each
    // pointer must have a pixel after it.
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pTop)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pBottom)), zero);
    const __m128i vertical = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(pTopWeight))),
                                           _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(pBottomWeight))));
    // Puts each channel's left sum next to its right sum, so one multiply-add yields the whole
    // channel.
    const __m128i pairs = _mm_unpacklo_epi16(vertical, _mm_srli_si128(vertical, 8));
    // Left weight in the low half and right weight in the high half, matching the order of the
    // pairs.
    const __m128i weights = _mm_set1_epi32(
        static_cast<int>((static_cast<uint32_t>(rightWeight) << 16) | static_cast<uint32_t>(leftWeight)));
    // Both passes weigh by 128 in total, so the sum is 16384 times too large and the shift by 14
    // undoes both at once.
    const __m128i value = _mm_srli_epi32(_mm_madd_epi16(pairs, weights), 2 * kStretchFraction);
    const __m128i packed = _mm_packs_epi32(value, value);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed)));
#else
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int left = static_cast<int>((pTop[0] >> shift) & 0xFF) * pTopWeight +
                         static_cast<int>((pBottom[0] >> shift) & 0xFF) * pBottomWeight;
        const int right = static_cast<int>((pTop[1] >> shift) & 0xFF) * pTopWeight +
                          static_cast<int>((pBottom[1] >> shift) & 0xFF) * pBottomWeight;
        // With equal rows, left 100 and right 200 at weight 32 give (12800 * 96 + 25600 * 32) >>
        // 14 = 125.
        const int value = (left * leftWeight + right * rightWeight) >> (2 * kStretchFraction);
        out |= static_cast<uint32_t>(std::min(value, 255)) << shift;
    }
    return out;
#endif
}
} // namespace

// Fills only rows pFrom to pTo - 1, but takes the sizes of the whole picture, so every band
// samples the positions a single pass would. The target rows lie back to back with no padding,
// while the source has its own pitch in bytes.
void StretchLinearRows(const uint32_t* pSource, int pSourcePitch, int pSourceWidth, int pSourceHeight,
                       uint32_t* pTarget, int pTargetWidth, int pTargetHeight, int pFrom, int pTo) {
    const StretchAxis rows(pSourceHeight, pTargetHeight), columns(pSourceWidth, pTargetWidth);
    const int middle = pTargetWidth - columns.leftPad - columns.rightPad;
    for (int y = pFrom; y < pTo; ++y) {
        // Multiplied out and not summed up row by row, so a band can start anywhere.
        const int64_t at = rows.start + static_cast<int64_t>(y) * rows.step;
        const bool inside = !(y < rows.leftPad || y > pTargetHeight - 1 - rows.rightPad);
        // Padded rows take the first or last source row alone. Their bottom weight is 0 and bottom
        // equals top, so no row outside the source is read.
        const int index = inside ? StretchIndex(at) : (y < rows.leftPad ? 0 : pSourceHeight - 1);
        const int bottomWeight = inside ? StretchWeight(at) : 0;
        const int topWeight = (1 << kStretchFraction) - bottomWeight;
        const uint32_t* top = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pSource) +
                                                                static_cast<ptrdiff_t>(index) * pSourcePitch);
        const uint32_t* bottom =
            inside ? reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(top) + pSourcePitch) : top;
        uint32_t* out = pTarget + static_cast<size_t>(y) * pTargetWidth;
        int x = 0;
        // Weight 0 repeats the leftmost source pixel.
        for (; x < columns.leftPad; ++x)
            out[x] = StretchSample(top, bottom, topWeight, bottomWeight, 0);
        // Skips the positions already filled as left padding.
        int64_t column = columns.start + static_cast<int64_t>(columns.leftPad) * columns.step;
        for (int i = 0; i < middle; ++i, ++x, column += columns.step) {
            const int sourceX = StretchIndex(column);
            out[x] = StretchSample(top + sourceX, bottom + sourceX, topWeight, bottomWeight, StretchWeight(column));
        }
        // Starts one pixel before the last and gives the full weight to the right one, which
        // repeats the last pixel without reading past the row.
        for (; x < pTargetWidth; ++x)
            out[x] = StretchSample(top + pSourceWidth - 2, bottom + pSourceWidth - 2, topWeight, bottomWeight,
                                   1 << kStretchFraction);
    }
}

// Fills pInto, which must hold pWidth x pHeight pixels. The branch below needs two source columns,
// as StretchSample reads pixels in pairs, and sizes that fit the 16 whole bits of a position. The
// rest, such as a source one pixel wide, goes to SDL, which may fail.
bool StretchedCopies::Stretch(const uint32_t* pPixels, int pPitch, const PixelRect& pSource, uint32_t* pInto,
                              int pWidth, int pHeight) {
    if (pSource.w >= 2 && pSource.h >= 1 && pWidth >= 1 && pHeight >= 1 && pSource.w <= 0xFFFF && pSource.h <= 0xFFFF &&
        pWidth <= 0xFFFF && pHeight <= 0xFFFF) {
        // SDL's linear stretch, bit for bit, in bands of rows on the workers.
        const uint32_t* origin = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pPixels) +
                                                                   static_cast<ptrdiff_t>(pSource.y) * pPitch) +
                                 pSource.x;
        // The row count passed stands for about 65536 target pixels, with a minimum of two rows: a
        // copy 256 wide gives 256.
        WorkerPool::Rows(pHeight, std::max(2, (64 << 10) / pWidth), [&](int pFrom, int pTo) {
            StretchLinearRows(origin, pPitch, pSource.w, pSource.h, pInto, pWidth, pHeight, pFrom, pTo);
        });
        return true;
    }
    // SDL's own stretch, over the texture's pixels and the copy (no pixels are copied to make the surfaces).
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pPixels), pSource.x + pSource.w,
                                                           pSource.y + pSource.h, 32, pPitch, SDL_PIXELFORMAT_ARGB8888);
    // Both surfaces borrow their memory, so freeing them below leaves the texture and the copy in
    // place.
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(
        pInto, pWidth, pHeight, 32, pWidth * static_cast<int>(sizeof(uint32_t)), SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect region{pSource.x, pSource.y, pSource.w, pSource.h};
    // A surface that could not be made is null, which skips the stretch and yields false.
    const bool made = from && to && SDL_SoftStretchLinear(from, &region, to, nullptr) == 0;
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return made;
}

// Ends the life of every pointer Get has handed out. The byte total must be reset along with the
// entries, or later copies would be evicted for space nobody uses.
void StretchedCopies::Clear() {
    mScratches.clear();
    mEntries.clear();
    mSeen.clear();
    mBytes = 0;
}

} // namespace engine
