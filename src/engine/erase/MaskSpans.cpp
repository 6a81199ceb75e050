/*
 * Byte kernels for rows of an erase mask: blending brush strengths in, finding what changed,
 * counting erased pixels and writing the mask into picture alpha. Each exported function picks the
 * widest route the build and the processor allow, AVX2, then SSE2, then plain bytes, and the
 * routes give the same results. A local index says how many bytes or pixels are done, so a
 * narrower loop continues where a wider one stopped. Remainders are either redone with an
 * overlapping block, where repeating is harmless or the repeated lanes are masked off, or left to
 * the plain loop.
 */
#include "engine/erase/MaskSpans.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The AVX2 functions are compiled through target attributes, so the rest of the file needs no AVX2
// build flag. Calling them is allowed only after HasAvx2 answers true.
#define QB_MASKSPANS_AVX2 1
#include <immintrin.h>
#endif

namespace engine::maskspans {

namespace {

// round(pAlpha * pMask / 255) for values up to 255, exact.
inline uint32_t MultiplyAlpha(uint32_t pAlpha, uint32_t pMask) {
    // Adding t >> 8 before the final shift turns a division by 256 into one by 255. For 255 * 128,
    // t is 32768, t >> 8 is 128 and 32896 >> 8 is 128, whereas shifting the bare product would
    // give 127.
    uint32_t t = pAlpha * pMask + 128;
    return (t + (t >> 8)) >> 8;
}

#if defined(__SSE2__)
// The unaligned forms are used because spans start at any column.
inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// 0xFF where the byte is at most pMax (unsigned), else 0.
inline __m128i AtMost(__m128i pValues, __m128i pMax) { return _mm_cmpeq_epi8(_mm_min_epu8(pValues, pMax), pValues); }
// Loaded from kTailLanes + n (n in 1..15): the last n of 16 lanes 0xFF, the others 0.
alignas(16) constexpr uint8_t kTailLanes[32] = {0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                                0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// _mm_sad_epu8 leaves one sum in each 64-bit half; this adds the two.
inline int64_t SumLanes(__m128i pSums) {
    int64_t lanes[2];
    std::memcpy(lanes, &pSums, sizeof lanes);
    return lanes[0] + lanes[1];
}
#endif

#if defined(QB_MASKSPANS_AVX2)
// Loaded from kTailLanes32 + n (n in 1..31): the last n of 32 lanes 0xFF, the others 0.
constexpr uint8_t kTailLanes32[64] = {0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                      0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                      0,    0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Read once at load, so the kernels' checks are one load without a guard.
const bool kHasAvx2 = [] {
    // Needed before __builtin_cpu_supports, since this initialiser may run before the runtime has
    // gathered the processor's features.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
// A call during static initialisation, before the flag is set, reads false and takes a narrower
// route with the same result.
inline bool HasAvx2() { return kHasAvx2; }

// Erase (min with the inverted strength) or restore (max) 32 bytes at a time, for spans of at least 32;
// the tail redoes the last 32 bytes, which min and max leave as they are.
template <bool kErase>
__attribute__((target("avx2"))) void BlendSpanAvx2(uint8_t* pMask, const uint8_t* pStrength, int pCount) {
    // Xor with all ones turns a strength s into 255 - s in each byte.
    const __m256i ones = _mm256_set1_epi8(-1);
    for (int i = 0; i < pCount; i += 32) {
        // For 70 bytes the blocks start at 0, 32 and 38, so bytes 38 to 63 are blended twice. With
        // fewer than 32 bytes the start would be negative, hence the minimum length.
        const int at = i + 32 <= pCount ? i : pCount - 32;
        __m256i* mask = reinterpret_cast<__m256i*>(pMask + at);
        __m256i strength = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pStrength + at));
        __m256i value = _mm256_loadu_si256(mask);
        value = kErase ? _mm256_min_epu8(value, _mm256_xor_si256(strength, ones)) : _mm256_max_epu8(value, strength);
        _mm256_storeu_si256(mask, value);
    }
}

// The byte sum of each 64-bit lane of pSums, added up.
__attribute__((target("avx2"))) int64_t SumLanes(__m256i pSums) {
    int64_t lanes[4];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), pSums);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

// Counts the 32 mask bytes at pAt that crossed below (gained) or back above (lost) pMax + 1 between pBefore and
// pAfter, where pCounted holds 1 (0 for a byte that does not count).
struct ErasedDeltaSums {
    // max holds the threshold less one in each byte; gained and lost are running sums in four
    // 64-bit lanes.
    __m256i max, gained, lost;
    __attribute__((target("avx2"))) void Add(const uint8_t* pBefore, const uint8_t* pAfter, __m256i pCounted) {
        const __m256i zero = _mm256_setzero_si256();
        __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pBefore));
        __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pAfter));
        // AVX2 has no unsigned byte comparison, so a byte is at most max when the minimum of the
        // two is the byte itself. Both values become 0xFF where the pixel is erased and 0
        // elsewhere.
        before = _mm256_cmpeq_epi8(_mm256_min_epu8(before, max), before);
        after = _mm256_cmpeq_epi8(_mm256_min_epu8(after, max), after);
        // Leaves a 1 where a counted pixel is erased now but was not before. The sum of absolute
        // differences to zero adds eight such bytes into each 64-bit lane, which the byte lanes
        // themselves could not hold over a long span.
        gained = _mm256_add_epi64(
            gained, _mm256_sad_epu8(_mm256_andnot_si256(before, _mm256_and_si256(after, pCounted)), zero));
        lost = _mm256_add_epi64(lost,
                                _mm256_sad_epu8(_mm256_andnot_si256(after, _mm256_and_si256(before, pCounted)), zero));
    }
    __attribute__((target("avx2"))) void AddTo(int64_t& pGained, int64_t& pLost) const {
        pGained += SumLanes(gained);
        pLost += SumLanes(lost);
    }
};

__attribute__((target("avx2"))) ErasedDeltaSums StartErasedDelta(uint8_t pThreshold) {
    // A threshold of 128 compares against 127. A threshold of 0 would wrap to 255 and match every
    // byte, so the callers return early for it.
    return {_mm256_set1_epi8(static_cast<char>(pThreshold - 1)), _mm256_setzero_si256(), _mm256_setzero_si256()};
}

// ErasedDelta's count over the first multiple of 32 bytes; returns how many bytes it did.
__attribute__((target("avx2"))) int ErasedDeltaAvx2(const uint8_t* pBefore, const uint8_t* pAfter,
                                                    const uint8_t* pCounted, int pCount, uint8_t pThreshold,
                                                    int64_t& pGained, int64_t& pLost) {
    ErasedDeltaSums sums = StartErasedDelta(pThreshold);
    int i = 0;
    // Up to 31 bytes are left over for the caller's narrower loops.
    for (; i + 32 <= pCount; i += 32)
        sums.Add(pBefore + i, pAfter + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pCounted + i)));
    sums.AddTo(pGained, pLost);
    return i;
}

// ErasedDeltaWhereAlpha's count over all pCount (at least 32) bytes; the tail redoes the last 32 bytes with the
// lanes counted before masked off.
__attribute__((target("avx2"))) int ErasedDeltaWhereAlphaAvx2(const uint8_t* pBefore, const uint8_t* pAfter,
                                                              const uint8_t* pAlpha, uint8_t pLeastAlpha, int pCount,
                                                              uint8_t pThreshold, int64_t& pGained, int64_t& pLost) {
    const __m256i least = _mm256_set1_epi8(static_cast<char>(pLeastAlpha)), one = _mm256_set1_epi8(1);
    // Gives 1 where the alpha is at least the limit: the maximum of both is then the alpha itself.
    // The lambda is a function of its own, so it carries the target attribute too.
    auto counted = [&](int pAt) __attribute__((target("avx2"))) {
        __m256i alpha = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pAlpha + pAt));
        return _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(alpha, least), alpha), one);
    };
    ErasedDeltaSums sums = StartErasedDelta(pThreshold);
    int i = 0;
    for (; i + 32 <= pCount; i += 32)
        sums.Add(pBefore + i, pAfter + i, counted(i));
    // For 70 bytes the loop stops at 64 with 6 left. The block is moved back to 38 and the tail
    // mask keeps its last 6 lanes, bytes 64 to 69; without the mask, bytes 38 to 63 would be
    // counted twice.
    if (i < pCount) {
        const int rest = pCount - i;
        i = pCount - 32;
        __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kTailLanes32 + rest));
        sums.Add(pBefore + i, pAfter + i, _mm256_and_si256(counted(i), tail));
        i = pCount;
    }
    sums.AddTo(pGained, pLost);
    return i;
}

// CountErasedWhereAlpha over the first multiple of 32 bytes; returns how many bytes it did.
__attribute__((target("avx2"))) int CountErasedWhereAlphaAvx2(const uint8_t* pMask, const uint8_t* pAlpha,
                                                              uint8_t pLeastAlpha, int pCount, uint8_t pThreshold,
                                                              int64_t& pErased) {
    // As in StartErasedDelta, the threshold must not be 0 here.
    const __m256i max = _mm256_set1_epi8(static_cast<char>(pThreshold - 1)), zero = _mm256_setzero_si256();
    const __m256i least = _mm256_set1_epi8(static_cast<char>(pLeastAlpha)), one = _mm256_set1_epi8(1);
    __m256i sums = zero;
    int i = 0;
    for (; i + 32 <= pCount; i += 32) {
        __m256i mask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pMask + i));
        __m256i alpha = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pAlpha + i));
        __m256i erased = _mm256_cmpeq_epi8(_mm256_min_epu8(mask, max), mask);
        __m256i counted = _mm256_cmpeq_epi8(_mm256_max_epu8(alpha, least), alpha);
        // Both masks are 0xFF where true, so the and with one leaves 1 per erased, counted pixel
        // for the sum.
        sums = _mm256_add_epi64(sums, _mm256_sad_epu8(_mm256_and_si256(_mm256_and_si256(erased, counted), one), zero));
    }
    pErased += SumLanes(sums);
    // A span under 32 bytes returns 0 here, so callers need no length check.
    return i;
}

// The masked copy eight pixels at a time, where the processor has AVX2; returns how many pixels it did.
__attribute__((target("avx2"))) int MaskedCopyAvx2(const uint32_t* pPicture, const uint8_t* pMask, uint8_t* pOut,
                                                   int pCount, int pAlphaShift) {
    // The alpha position is a run-time value, so the shifts take their count from a register.
    const __m128i shift = _mm_cvtsi32_si128(pAlphaShift);
    const __m256i byte = _mm256_set1_epi32(0xFF), half = _mm256_set1_epi32(128);
    // Clears the alpha byte alone: with a shift of 24 it is 0x00FFFFFF.
    const __m256i keep = _mm256_set1_epi32(static_cast<int>(~(0xFFu << pAlphaShift)));
    int i = 0;
    for (; i + 8 <= pCount; i += 8) {
        __m256i picture = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pPicture + i));
        // Reads exactly eight mask bytes and widens each to 32 bits, so nothing past the block is
        // touched.
        __m256i mask = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pMask + i)));
        __m256i alpha = _mm256_and_si256(_mm256_srl_epi32(picture, shift), byte);
        // Both factors fit 8 bits and their product 16, so the 16-bit multiply gives the 32-bit product.
        __m256i t = _mm256_add_epi32(_mm256_mullo_epi16(alpha, mask), half);
        // The same rounding as MultiplyAlpha, so the pixels done here match those of the plain
        // loop.
        __m256i scaled = _mm256_srli_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 8)), 8);
        __m256i word = _mm256_or_si256(_mm256_and_si256(picture, keep), _mm256_sll_epi32(scaled, shift));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + static_cast<size_t>(i) * 4), word);
    }
    return i;
}

// MaskedAlpha eight pixels at a time; returns how many pixels it did. The alpha it writes depends only on the
// picture and the mask, so a span of eight or more ends by redoing its last eight pixels.
__attribute__((target("avx2"))) int MaskedAlphaAvx2(const uint8_t* pAlpha, const uint8_t* pMask, uint8_t* pInOut,
                                                    int pCount, int pAlphaShift) {
    const __m128i shift = _mm_cvtsi32_si128(pAlphaShift);
    const __m256i half = _mm256_set1_epi32(128);
    const __m256i keep = _mm256_set1_epi32(static_cast<int>(~(0xFFu << pAlphaShift)));
    // Too short for even one block; the caller's loop does these pixels.
    if (pCount < 8) return 0;
    for (int i = 0; i < pCount; i += 8) {
        // For 13 pixels the second block moves back from 8 to 5, and the step of 8 then gives 13
        // and ends the loop. Pixels 5 to 7 are written twice with the same alpha.
        if (i + 8 > pCount) i = pCount - 8;
        __m256i* out = reinterpret_cast<__m256i*>(pInOut + static_cast<size_t>(i) * 4);
        __m256i alpha = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pAlpha + i)));
        __m256i mask = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pMask + i)));
        __m256i t = _mm256_add_epi32(_mm256_mullo_epi16(alpha, mask), half);
        __m256i scaled = _mm256_srli_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 8)), 8);
        // The colour bits come from the output itself, and the alpha is replaced rather than
        // scaled.
        __m256i word =
            _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(out), keep), _mm256_sll_epi32(scaled, shift));
        _mm256_storeu_si256(out, word);
    }
    return pCount;
}
#endif

} // namespace

// Caps each mask byte at 255 less the strength. A strength of 200 caps it at 55: a mask of 100
// falls to 55 and one of 30 stays. Stamping the same strength again has no further effect.
void EraseSpan(uint8_t* pMask, const uint8_t* pStrength, int pCount) {
#if defined(QB_MASKSPANS_AVX2)
    if (pCount >= 32 && HasAvx2()) return BlendSpanAvx2<true>(pMask, pStrength, pCount);
#endif
    int i = 0;
#if defined(__SSE2__)
    const __m128i ones = _mm_set1_epi8(-1);
    for (; i + 16 <= pCount; i += 16)
        Store(pMask + i, _mm_min_epu8(Load(pMask + i), _mm_xor_si128(Load(pStrength + i), ones)));
    // Taking the minimum again changes nothing, so the tail redoes the last 16 bytes.
    if (i < pCount && pCount >= 16) {
        // For 40 bytes the loop ends at 32 and this block starts at 24.
        i = pCount - 16;
        Store(pMask + i, _mm_min_epu8(Load(pMask + i), _mm_xor_si128(Load(pStrength + i), ones)));
        return;
    }
#endif
    // With SSE2 this does work only for spans under 16 bytes; longer ones have been finished
    // above.
    for (; i < pCount; ++i) {
        uint8_t limit = static_cast<uint8_t>(255 - pStrength[i]);
        if (pMask[i] > limit) pMask[i] = limit;
    }
}

// The counterpart of EraseSpan: raises each mask byte to at least the strength, so a strength of
// 200 lifts 100 to 200 and leaves 230 alone.
void RestoreSpan(uint8_t* pMask, const uint8_t* pStrength, int pCount) {
#if defined(QB_MASKSPANS_AVX2)
    if (pCount >= 32 && HasAvx2()) return BlendSpanAvx2<false>(pMask, pStrength, pCount);
#endif
    int i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= pCount; i += 16)
        Store(pMask + i, _mm_max_epu8(Load(pMask + i), Load(pStrength + i)));
    if (i < pCount && pCount >= 16) { // as in EraseSpan: the maximum again changes nothing
        i = pCount - 16;
        Store(pMask + i, _mm_max_epu8(Load(pMask + i), Load(pStrength + i)));
        return;
    }
#endif
    for (; i < pCount; ++i)
        if (pMask[i] < pStrength[i]) pMask[i] = pStrength[i];
}

namespace {

// The stamp rows one by one over exactly [pFrom, pTo), then the change search.
int BlendStampRowsSpanBySpan(uint8_t* pMaskRow, uint8_t* pBefore, const StampRow* pRows, int pRowCount, int pFrom,
                             int pTo, bool pErase, int& pLast) {
    // The row is kept as it was before the first stamp, so the search below sees the combined
    // effect of all of them. The stamps have to lie within [pFrom, pTo), or their changes would be
    // missed.
    std::memcpy(pBefore + pFrom, pMaskRow + pFrom, pTo - pFrom);
    for (int i = 0; i < pRowCount; ++i) {
        const StampRow& row = pRows[i];
        // origin is the column where the brush row starts, and begin the first column stamped.
        // With origin -5 and begin 0, the first five strengths are skipped.
        const uint8_t* strength = row.strength + (row.begin - row.origin);
        pErase ? EraseSpan(pMaskRow + row.begin, strength, row.end - row.begin)
               : RestoreSpan(pMaskRow + row.begin, strength, row.end - row.begin);
    }
    const int first = FirstDifference(pBefore + pFrom, pMaskRow + pFrom, pTo - pFrom);
    if (first < 0) return pLast = -1;
    // The search starts at the first difference, so it finds at least that one and its result is
    // relative to it. With pFrom 10, first 3 and a result of 4, the last changed column is 17.
    pLast = pFrom + first + LastDifference(pBefore + pFrom + first, pMaskRow + pFrom + first, pTo - pFrom - first);
    return pFrom + first;
}

#if defined(QB_MASKSPANS_AVX2)
// Each 32 mask bytes loaded once for all the stamps over them, kept as they were and compared in registers.
// Chunks may reach past [pFrom, pTo) (within the row), where every stamp's strength reads 0.
template <bool kErase>
__attribute__((target("avx2"))) int BlendStampRowsAvx2(uint8_t* pMaskRow, uint8_t* pBefore, int pStart, int pChunks,
                                                       const StampRow* pRows, int pRowCount, int pWidth, int& pLast) {
    const __m256i ones = _mm256_set1_epi8(-1);
    int first = -1, last = -1;
    for (int chunk = 0, at = pStart; chunk < pChunks; ++chunk, at += 32) {
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pMaskRow + at));
        // The stamps build up in this register, so the row is loaded and stored once however many
        // stamps there are.
        __m256i value = before;
        for (int i = 0; i < pRowCount; ++i) {
            // A chunk wholly before or after the stamp reads only zeros: its padding or the brush row's own
            // zero ends (a stamp's columns are clipped only at the row's ends, where no chunk lies beyond).
            const StampRow& row = pRows[i];
            // The brush column under the chunk's first byte. With at 128 and origin 100, a wide
            // enough brush gives its strengths from 28 on. The clamp keeps the 32-byte read within
            // the padded row when the chunk lies far to either side.
            const int offset = std::clamp(at - row.origin, -kStampPadding, pWidth);
            const __m256i strength = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.strength + offset));
            value =
                kErase ? _mm256_min_epu8(value, _mm256_xor_si256(strength, ones)) : _mm256_max_epu8(value, strength);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pMaskRow + at), value);
        // Whole chunks are written, so pBefore needs room for the full row and not just for
        // [pFrom, pTo).
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pBefore + at), before);
        // One bit per byte, set where the value changed; all 32 bits of the mask are in use, so
        // the inversion leaves no stray bits.
        const unsigned differ = ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(value, before)));
        // Besides saving work, this keeps zero away from the bit scans below, whose result for it
        // is undefined.
        if (differ == 0) continue;
        // For a chunk at 64 with bits 3 to 10 set, first becomes 67 and last 64 + 31 - 21 = 74.
        // The first stays from the earliest changed chunk, while the last moves on.
        if (first < 0) first = at + __builtin_ctz(differ);
        last = at + 31 - __builtin_clz(differ);
    }
    pLast = last;
    return first;
}
#endif

} // namespace

int BlendStampRows(uint8_t* pMaskRow, uint8_t* pBefore, int pRowWidth, const StampRow* pRows, int pRowCount,
                   int pBrushWidth, int pFrom, int pTo, bool pErase, int& pLast) {
    // With no stamps or an empty range, both the result and pLast are -1, the same answer as for
    // stamps that change nothing.
    if (pRowCount == 0 || pFrom >= pTo) return pLast = -1;
#if defined(QB_MASKSPANS_AVX2)
    // Rounded up: 40 columns take two chunks, 64 bytes.
    const int chunks = (pTo - pFrom + 31) / 32;
    // If the rounded-up chunks do not fit in the row, they would run past its end, so the exact
    // spans are used instead.
    if (chunks * 32 <= pRowWidth && HasAvx2()) {
        // Near the right end the start moves left so that the last chunk stays in the row. In a
        // row of 100, the range 50 to 90 takes two chunks starting at min(50, 36) = 36, which
        // cover columns 36 to 99.
        const int start = std::min(pFrom, pRowWidth - chunks * 32);
        return pErase
                   ? BlendStampRowsAvx2<true>(pMaskRow, pBefore, start, chunks, pRows, pRowCount, pBrushWidth, pLast)
                   : BlendStampRowsAvx2<false>(pMaskRow, pBefore, start, chunks, pRows, pRowCount, pBrushWidth, pLast);
    }
#else
    (void)pRowWidth;
    (void)pBrushWidth;
#endif
    return BlendStampRowsSpanBySpan(pMaskRow, pBefore, pRows, pRowCount, pFrom, pTo, pErase, pLast);
}

// Returns the lowest differing index, or -1 when the spans are equal or empty.
int FirstDifference(const uint8_t* pA, const uint8_t* pB, int pCount) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= pCount; i += 16) {
        // The move mask fills 16 bits, so inverting it sets the upper 16 as well; the and removes
        // them, or equal blocks would seem to differ.
        unsigned differ =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Load(pA + i), Load(pB + i)))) & 0xFFFF;
        if (differ) return i + __builtin_ctz(differ);
    }
    if (i < pCount && pCount >= 16) { // the last 16 bytes, overlapping bytes already found equal
        // For 20 bytes this compares 4 to 19. Since 4 to 15 are known to be equal, the lowest set
        // bit is still the first difference of the span.
        i = pCount - 16;
        unsigned differ =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Load(pA + i), Load(pB + i)))) & 0xFFFF;
        return differ ? i + __builtin_ctz(differ) : -1;
    }
#endif
    for (; i < pCount; ++i)
        if (pA[i] != pB[i]) return i;
    return -1;
}

int LastDifference(const uint8_t* pA, const uint8_t* pB, int pCount) {
    // i is one past the highest index not yet compared, and the search runs down from the end.
    int i = pCount;
#if defined(__SSE2__)
    for (; i >= 16; i -= 16) {
        unsigned differ =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Load(pA + i - 16), Load(pB + i - 16)))) & 0xFFFF;
        // The highest set bit is the last difference in the block: with bit 9 on top,
        // __builtin_clz gives 22 and 31 - 22 is 9.
        if (differ) return i - 16 + (31 - __builtin_clz(differ));
    }
    // For 20 bytes the loop compared 4 to 19, so 0 to 3 remain, and a block from the start covers
    // them.
    if (i > 0 && pCount >= 16) { // the first 16 bytes, overlapping bytes already found equal
        unsigned differ = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Load(pA), Load(pB)))) & 0xFFFF;
        return differ ? 31 - __builtin_clz(differ) : -1;
    }
#endif
    // Steps down first, because i points one past the next byte; an empty span goes straight to
    // -1.
    for (--i; i >= 0; --i)
        if (pA[i] != pB[i]) return i;
    return -1;
}

// pCounted must hold 0 or 1 per byte: the vector sums add its full value, while the plain loop
// takes its lowest bit.
int ErasedDelta(const uint8_t* pBefore, const uint8_t* pAfter, const uint8_t* pCounted, int pCount,
                uint8_t pThreshold) {
    if (pThreshold == 0) return 0; // nothing is below 0
    int64_t gained = 0, lost = 0;
    int i = 0;
#if defined(QB_MASKSPANS_AVX2)
    if (pCount >= 32 && HasAvx2()) i = ErasedDeltaAvx2(pBefore, pAfter, pCounted, pCount, pThreshold, gained, lost);
#endif
#if defined(__SSE2__)
    // Carries on at i, after the blocks AVX2 has done; the two sets of sums are added together
    // below.
    const __m128i max = _mm_set1_epi8(static_cast<char>(pThreshold - 1)), zero = _mm_setzero_si128();
    __m128i gainedSums = zero, lostSums = zero;
    for (; i + 16 <= pCount; i += 16) {
        __m128i before = AtMost(Load(pBefore + i), max), after = AtMost(Load(pAfter + i), max);
        __m128i counted = Load(pCounted + i);
        gainedSums =
            _mm_add_epi64(gainedSums, _mm_sad_epu8(_mm_andnot_si128(before, _mm_and_si128(after, counted)), zero));
        lostSums = _mm_add_epi64(lostSums, _mm_sad_epu8(_mm_andnot_si128(after, _mm_and_si128(before, counted)), zero));
    }
    // For 50 bytes with AVX2, 0 to 31 are done there and 32 to 47 in the loop. Two are left, so
    // the block starts at 34 and the tail mask keeps its last two lanes, 48 and 49.
    if (i < pCount && pCount >= 16) {
        // The last 16 bytes with the lanes counted above masked off.
        const int rest = pCount - i;
        i = pCount - 16;
        __m128i before = AtMost(Load(pBefore + i), max), after = AtMost(Load(pAfter + i), max);
        __m128i counted = _mm_and_si128(Load(pCounted + i), Load(kTailLanes + rest));
        gainedSums =
            _mm_add_epi64(gainedSums, _mm_sad_epu8(_mm_andnot_si128(before, _mm_and_si128(after, counted)), zero));
        lostSums = _mm_add_epi64(lostSums, _mm_sad_epu8(_mm_andnot_si128(after, _mm_and_si128(before, counted)), zero));
        i = pCount;
    }
    gained += SumLanes(gainedSums);
    lost += SumLanes(lostSums);
#endif
    // With SSE2 this runs only for spans under 16 bytes.
    for (; i < pCount; ++i) {
        bool before = pBefore[i] < pThreshold, after = pAfter[i] < pThreshold;
        gained += pCounted[i] & (after & !before);
        lost += pCounted[i] & (before & !after);
    }
    // The net change, negative when more pixels came back than were erased: 2 gained and 5 lost
    // give -3.
    return static_cast<int>(gained - lost);
}

int ErasedDeltaWhereAlpha(const uint8_t* pBefore, const uint8_t* pAfter, const uint8_t* pAlpha, int pLeastAlpha,
                          int pCount, uint8_t pThreshold) {
    if (pThreshold == 0 || pLeastAlpha > 255) return 0; // nothing is below 0, or nothing counts
    // Must follow the check above: 256 stands for no counted pixel, but cast to a byte it would be
    // 0 and count them all. Negative limits become 0, which counts every pixel.
    const uint8_t least = static_cast<uint8_t>(std::max(0, pLeastAlpha));
    int64_t gained = 0, lost = 0;
    int i = 0;
#if defined(QB_MASKSPANS_AVX2)
    if (pCount >= 32 && HasAvx2())
        i = ErasedDeltaWhereAlphaAvx2(pBefore, pAfter, pAlpha, least, pCount, pThreshold, gained, lost);
#endif
#if defined(__SSE2__)
    // The AVX2 kernel finishes its own tail and returns pCount, so this block serves spans of 16
    // to 31 bytes and processors without AVX2.
    if (i < pCount && pCount >= 16) {
        const __m128i max = _mm_set1_epi8(static_cast<char>(pThreshold - 1)), zero = _mm_setzero_si128();
        const __m128i leastLanes = _mm_set1_epi8(static_cast<char>(least)), one = _mm_set1_epi8(1);
        __m128i gainedSums = zero, lostSums = zero;
        // pLanes chooses which of the 16 lanes may count, so full blocks and the overlapping tail
        // share the same steps.
        auto add = [&](int pAt, __m128i pLanes) {
            __m128i before = AtMost(Load(pBefore + pAt), max), after = AtMost(Load(pAfter + pAt), max);
            __m128i alpha = Load(pAlpha + pAt);
            __m128i counted =
                _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(alpha, leastLanes), alpha), one), pLanes);
            gainedSums =
                _mm_add_epi64(gainedSums, _mm_sad_epu8(_mm_andnot_si128(before, _mm_and_si128(after, counted)), zero));
            lostSums =
                _mm_add_epi64(lostSums, _mm_sad_epu8(_mm_andnot_si128(after, _mm_and_si128(before, counted)), zero));
        };
        for (; i + 16 <= pCount; i += 16)
            add(i, _mm_set1_epi8(-1));
        if (i < pCount) { // the last 16 bytes with the lanes counted above masked off
            // For 20 bytes, 4 are left: the block starts at 4 and lanes 12 to 15, bytes 16 to 19,
            // are kept.
            add(pCount - 16, Load(kTailLanes + (pCount - i)));
            i = pCount;
        }
        gained += SumLanes(gainedSums);
        lost += SumLanes(lostSums);
    }
#endif
    for (; i < pCount; ++i) {
        const bool counted = pAlpha[i] >= least;
        const bool before = pBefore[i] < pThreshold, after = pAfter[i] < pThreshold;
        // The operands are bools, so the bitwise and gives 0 or 1 without branching.
        gained += counted & after & !before;
        lost += counted & before & !after;
    }
    return static_cast<int>(gained - lost);
}

int CountErasedWhereAlpha(const uint8_t* pMask, const uint8_t* pAlpha, int pLeastAlpha, int pCount,
                          uint8_t pThreshold) {
    // The same two cases as in ErasedDeltaWhereAlpha, so that a full count and the later
    // differences agree on which pixels count.
    if (pThreshold == 0 || pLeastAlpha > 255) return 0;
    const uint8_t least = static_cast<uint8_t>(std::max(0, pLeastAlpha));
    int64_t erased = 0;
    int i = 0;
#if defined(QB_MASKSPANS_AVX2)
    // No length check is needed, since the kernel does 0 bytes of a short span.
    if (HasAvx2()) i = CountErasedWhereAlphaAvx2(pMask, pAlpha, least, pCount, pThreshold, erased);
#endif
#if defined(__SSE2__)
    const __m128i max = _mm_set1_epi8(static_cast<char>(pThreshold - 1)), zero = _mm_setzero_si128();
    const __m128i leastLanes = _mm_set1_epi8(static_cast<char>(least)), one = _mm_set1_epi8(1);
    __m128i sums = zero;
    for (; i + 16 <= pCount; i += 16) {
        const __m128i alpha = Load(pAlpha + i);
        const __m128i counted = _mm_cmpeq_epi8(_mm_max_epu8(alpha, leastLanes), alpha);
        sums = _mm_add_epi64(
            sums, _mm_sad_epu8(_mm_and_si128(_mm_and_si128(AtMost(Load(pMask + i), max), counted), one), zero));
    }
    erased += SumLanes(sums);
#endif
    // Up to 15 pixels are left here, as this count has no overlapping tail block.
    for (; i < pCount; ++i)
        erased += (pAlpha[i] >= least) & (pMask[i] < pThreshold);
    return static_cast<int>(erased);
}

// Takes the counted pixels as ready-made bytes of 0 or 1 instead of comparing alpha with a limit;
// the same rule for pCounted holds as in ErasedDelta.
int CountErased(const uint8_t* pMask, const uint8_t* pCounted, int pCount, uint8_t pThreshold) {
    if (pThreshold == 0) return 0;
    int64_t erased = 0;
    int i = 0;
#if defined(__SSE2__)
    const __m128i max = _mm_set1_epi8(static_cast<char>(pThreshold - 1)), zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (; i + 16 <= pCount; i += 16)
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(AtMost(Load(pMask + i), max), Load(pCounted + i)), zero));
    erased = SumLanes(sums);
#endif
    for (; i < pCount; ++i)
        erased += pCounted[i] & (pMask[i] < pThreshold);
    return static_cast<int>(erased);
}

// Scales the alpha of each picture word by its mask byte and leaves the other 24 bits as they are,
// so colours are not multiplied. For 15 pixels with AVX2, eight are done there, four with SSE2 and
// three in the plain loop.
void MaskedCopy(const uint32_t* pPicture, const uint8_t* pMask, void* pOut, int pCount, int pAlphaShift) {
    uint8_t* out = static_cast<uint8_t*>(pOut);
    const uint32_t alphaBits = 0xFFu << pAlphaShift;
    int i = 0;
#if defined(QB_MASKSPANS_AVX2)
    if (HasAvx2()) i = MaskedCopyAvx2(pPicture, pMask, out, pCount, pAlphaShift);
#endif
#if defined(__SSE2__)
    const __m128i shift = _mm_cvtsi32_si128(pAlphaShift), zero = _mm_setzero_si128();
    const __m128i byte = _mm_set1_epi32(0xFF), half = _mm_set1_epi32(128);
    const __m128i keep = _mm_set1_epi32(static_cast<int>(~alphaBits));
    for (; i + 4 <= pCount; i += 4) {
        __m128i picture = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pPicture + i));
        int maskBytes;
        // Copies exactly four mask bytes, whatever their alignment; unpacking twice with zeros
        // then widens each to 32 bits.
        std::memcpy(&maskBytes, pMask + i, 4);
        __m128i mask = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(maskBytes), zero), zero);
        __m128i alpha = _mm_and_si128(_mm_srl_epi32(picture, shift), byte);
        // Both factors fit 8 bits and their product 16, so the 16-bit multiply gives the 32-bit product.
        __m128i t = _mm_add_epi32(_mm_mullo_epi16(alpha, mask), half);
        __m128i scaled = _mm_srli_epi32(_mm_add_epi32(t, _mm_srli_epi32(t, 8)), 8);
        __m128i word = _mm_or_si128(_mm_and_si128(picture, keep), _mm_sll_epi32(scaled, shift));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), word);
    }
#endif
    for (; i < pCount; ++i) {
        uint32_t alpha = (pPicture[i] >> pAlphaShift) & 0xFF;
        // The shift binds tighter than the or, so the scaled alpha is put in place first. With a
        // shift of 24, 0x80FF0000 under a mask of 128 becomes 0x40FF0000.
        uint32_t word = (pPicture[i] & ~alphaBits) | MultiplyAlpha(alpha, pMask[i]) << pAlphaShift;
        std::memcpy(out + i * 4, &word, 4);
    }
}

// The alpha is computed from pAlpha, the picture's own, and not from the word being updated. Calls
// repeated as the mask changes therefore do not build up, and a mask that rises again brings the
// full alpha back.
void MaskedAlpha(const uint8_t* pAlpha, const uint8_t* pMask, void* pInOut, int pCount, int pAlphaShift) {
    uint8_t* out = static_cast<uint8_t*>(pInOut);
    const uint32_t alphaBits = 0xFFu << pAlphaShift;
    int i = 0;
#if defined(QB_MASKSPANS_AVX2)
    if (HasAvx2()) i = MaskedAlphaAvx2(pAlpha, pMask, out, pCount, pAlphaShift);
#endif
    // Does all pixels without AVX2, and spans under eight with it; otherwise the kernel has
    // returned pCount and nothing is left.
    for (; i < pCount; ++i) {
        uint32_t word;
        // Read and written through memcpy because the output is a byte pointer with no promise of
        // 4-byte alignment.
        std::memcpy(&word, out + i * 4, 4);
        word = (word & ~alphaBits) | MultiplyAlpha(pAlpha[i], pMask[i]) << pAlphaShift;
        std::memcpy(out + i * 4, &word, 4);
    }
}

} // namespace engine::maskspans
