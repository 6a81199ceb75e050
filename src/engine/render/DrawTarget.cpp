#include "engine/render/DrawTarget.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/WorkerPool.h"
#include "engine/render/PixelBlend.h"

namespace engine {

namespace {
uint64_t gNextDeviceId = 1;
bool gDrawShortcuts = true;
bool gSampleAhead = true;
uint64_t gLiveDeviceId = 0;
uint64_t gNextTextureRevision = 1;
StretchedCopies gStretchedCopies;

enum CallKind { kCallClear = 1, kCallFill, kCallQuad, kCallFan, kCallTriangles, kCallFrameCopy };

// Pixels of blending or sampling in a band of rows shared out: big enough to be worth handing to a worker.
constexpr int kBandPixels = 48 << 10;
// Rows per band when pixel work over rows of pWidth pixels is shared out.
int BandRows(int pWidth) { return std::max(2, kBandPixels / std::max(1, pWidth)); }
// The same for the rows of a turned copy sampled ahead: a frame's share of them is a few bands, in smaller ones so
// that the workers, not the caller, do most of it.
int SampleBandRows(int pWidth) { return std::max(2, (16 << 10) / std::max(1, pWidth)); }
// The same for plain copies, which go faster a pixel.
int CopyBandRows(int pWidth) { return std::max(2, (128 << 10) / std::max(1, pWidth)); }
// A tile-run copy is shared out by its tile rows from this many pixels inside the clip (a picture drawn whole, not
// the few tiles a changed rectangle takes).
constexpr int64_t kShareTilesFromPixels = 512 << 10;

// Divides 0..65025 by 255, truncating: (x + 1 + (x >> 8)) >> 8.
inline unsigned Div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

// One bilinear sample of premultiplied pixels: row pointers of the two rows, the left column, 7-bit fractions.
// Both the scalar and the vector path compute exactly this.
inline uint32_t SampleBilinear(const uint32_t* pTop, const uint32_t* pBottom, int pX, int pFx, int pFy) {
    uint32_t c00 = pTop[pX], c01 = pTop[pX + 1], c10 = pBottom[pX], c11 = pBottom[pX + 1];
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((c00 >> shift) & 0xFF), b = static_cast<int>((c10 >> shift) & 0xFF);
        int c = static_cast<int>((c01 >> shift) & 0xFF), d = static_cast<int>((c11 >> shift) & 0xFF);
        int left = a + (((b - a) * pFy) >> 7);
        int right = c + (((d - c) * pFy) >> 7);
        int v = left + (((right - left) * pFx) >> 7);
        out |= static_cast<uint32_t>(v) << shift;
    }
    return out;
}

// A premultiplied pixel scaled by per-channel factors 0..256 (256: unchanged), alpha by the last.
inline uint32_t Modulate(uint32_t pPixel, const unsigned pFactor[4]) {
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned v = ((pPixel >> (8 * i)) & 0xFF) * pFactor[i] >> 8;
        out |= v << (8 * i);
    }
    return out;
}

// The steps k in [0, pCount) with 0 <= pStart + k * pStep < pLimit, as [first, end).
std::pair<int, int> StepsInside(int64_t pStart, int64_t pStep, int64_t pLimit, int pCount) {
    auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }; // b > 0
    auto ceilDiv = [&](int64_t a, int64_t b) { return -floorDiv(-a, b); };
    int64_t first = 0, end = pCount;
    if (pStep == 0) {
        if (pStart < 0 || pStart >= pLimit) end = 0;
    } else if (pStep > 0) {
        first = std::max<int64_t>(0, ceilDiv(-pStart, pStep));
        end = std::min<int64_t>(pCount, floorDiv(pLimit - 1 - pStart, pStep) + 1);
    } else {
        first = std::max<int64_t>(0, ceilDiv(pStart - (pLimit - 1), -pStep));
        end = std::min<int64_t>(pCount, floorDiv(pStart, -pStep) + 1);
    }
    return {static_cast<int>(first), static_cast<int>(std::max(first, end))};
}

// A premultiplied pixel over a frame pixel: out = src + dst * (255 - src alpha) / 255 per channel, alpha included.
inline uint32_t BlendOver(uint32_t pSource, uint32_t pDest) {
    unsigned keep = 255u - (pSource >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        unsigned v = ((pSource >> shift) & 0xFF) + Div255(keep * ((pDest >> shift) & 0xFF));
        out |= std::min(v, 255u) << shift;
    }
    return out;
}

Uint8 ToByte(float pValue) { return static_cast<Uint8>(std::lround(Clamp01(pValue) * 255.0f)); }

SDL_Color ToSdl(Color pColor) { return {ToByte(pColor.r), ToByte(pColor.g), ToByte(pColor.b), ToByte(pColor.a)}; }

bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }

// What SDL cuts a blit into the frame to: the clip within the target and the frame.
PixelRect FrameClip(const std::optional<PixelRect>& pClip, const PixelRect& pBounds, const SDL_Surface* pFrame) {
    return (pClip ? pClip->Intersect(pBounds) : pBounds).Intersect({0, 0, pFrame->w, pFrame->h});
}

// The texture's pixels are known and pSource lies inside them: an unscaled copy can be blended in place.
bool CanBlitInPlace(const TextureView& pTexture, const SDL_Rect& pSource) {
    return pTexture.pixels && pSource.x >= 0 && pSource.y >= 0 && pSource.x + pSource.w <= pTexture.width &&
           pSource.y + pSource.h <= pTexture.height;
}

bool IsAxisAligned(const Quad& q) {
    return Near(q.p[0].x, q.p[1].x) && Near(q.p[2].x, q.p[3].x) && Near(q.p[0].y, q.p[3].y) && Near(q.p[1].y, q.p[2].y);
}

// Where an axis-aligned quad's copy goes and what it takes from its texture.
struct AxisAlignedCopy {
    float x0 = 0, y0 = 0, w = 0, h = 0;
    bool flipX = false, flipY = false;
    PixelRect source;
};

// DrawQuad's arithmetic for an axis-aligned quad (none for an empty one): whole pixel edges, so neighbouring
// elements meet exactly and unscaled pictures copy without resampling; a whole texture a pixel off its own size is
// copied at its size.
std::optional<AxisAlignedCopy> MeasureAxisAligned(const Quad& pQuad, const TextureView& pTexture, const UvRect& pUv) {
    const float left = pQuad.p[0].x, right = pQuad.p[3].x, bottom = pQuad.p[0].y, top = pQuad.p[1].y;
    AxisAlignedCopy copy;
    copy.flipX = right < left;
    copy.flipY = bottom < top;
    const float x0 = std::round(std::min(left, right)), x1 = std::round(std::max(left, right));
    const float y0 = std::round(std::min(top, bottom)), y1 = std::round(std::max(top, bottom));
    copy.x0 = x0;
    copy.y0 = y0;
    copy.w = x1 - x0;
    copy.h = y1 - y0;
    if (copy.w <= 0 || copy.h <= 0) return std::nullopt;
    const bool whole = std::fabs(pUv.u1 - pUv.u0) == 1 && std::fabs(pUv.v1 - pUv.v0) == 1;
    if (whole && std::fabs(copy.w - pTexture.width) <= 1 && std::fabs(copy.h - pTexture.height) <= 1) {
        copy.w = static_cast<float>(pTexture.width);
        copy.h = static_cast<float>(pTexture.height);
    }
    if (pUv.u1 < pUv.u0) copy.flipX = !copy.flipX;
    if (pUv.v1 < pUv.v0) copy.flipY = !copy.flipY;
    const float su0 = std::min(pUv.u0, pUv.u1), su1 = std::max(pUv.u0, pUv.u1);
    const float sv0 = std::min(pUv.v0, pUv.v1), sv1 = std::max(pUv.v0, pUv.v1);
    copy.source.x = static_cast<int>(std::lround(su0 * pTexture.width));
    copy.source.y = static_cast<int>(std::lround(sv0 * pTexture.height));
    copy.source.w = std::max(1, static_cast<int>(std::lround(su1 * pTexture.width)) - copy.source.x);
    copy.source.h = std::max(1, static_cast<int>(std::lround(sv1 * pTexture.height)) - copy.source.y);
    return copy;
}

// pCount pixels of a row of the transformed copy: texel positions (16.16, in the bordered picture) start at pU, pV
// and step by pStepU, pStepV; each bilinear sample is tinted (unless kPlain) and blended over the row. The vector path
// computes exactly what the scalar one does.
// kStore: the sample replaces the pixel (drawing over transparent pixels), else it is blended over it.
template <bool kPlain, bool kStore>
inline void BlendSampledPixel(uint32_t& pOut, int32_t pU, int32_t pV, const uint32_t* pSource, int pStride,
                              const unsigned pFactor[4]) {
    const uint32_t* top = pSource + static_cast<ptrdiff_t>(pV >> 16) * pStride + (pU >> 16);
    if ((top[0] | top[1] | top[pStride] | top[pStride + 1]) == 0) {
        if constexpr (kStore) pOut = 0;
        return;
    }
    uint32_t sample = SampleBilinear(top, top + pStride, 0, (pU >> 9) & 127, (pV >> 9) & 127);
    if constexpr (!kPlain) sample = Modulate(sample, pFactor);
    pOut = kStore ? sample : BlendOver(sample, pOut);
}

#if defined(__SSE2__)
// Four premultiplied pixels, given as their blue-red and green-alpha 16-bit halves, over four frame pixels (BlendOver
// for each).
inline __m128i BlendOverFour(__m128i pSrcBR, __m128i pSrcGA, __m128i pDest) {
    const __m128i low = _mm_set1_epi32(0x00FF00FF), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
    // 255 - alpha in both halves of each lane.
    const __m128i alpha = _mm_srli_epi32(pSrcGA, 16);
    const __m128i keep = _mm_sub_epi16(full, _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16)));
    auto div255 = [&](__m128i x) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    const __m128i dBR = div255(_mm_mullo_epi16(_mm_and_si128(pDest, low), keep));
    const __m128i dGA = div255(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(pDest, 8), low), keep));
    const __m128i oBR = _mm_min_epi16(_mm_add_epi16(pSrcBR, dBR), full);
    const __m128i oGA = _mm_min_epi16(_mm_add_epi16(pSrcGA, dGA), full);
    return _mm_or_si128(oBR, _mm_slli_epi16(oGA, 8));
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QB_SAMPLED_AVX2 1
#define QB_TARGET_AVX2 __attribute__((target("avx2")))
QB_TARGET_AVX2 inline __m256i Lerp8(__m256i pA, __m256i pB, __m256i pF) {
    return _mm256_add_epi16(pA, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(pB, pA), pF), 7));
}
QB_TARGET_AVX2 inline __m256i Div255x16(__m256i x) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}
// BlendSampledRow's four-pixel steps eight pixels at a time, the texels fetched by gathers: the same pixels. Returns
// how many pixels it did (a multiple of eight); the rest is left to BlendSampledRow.
template <bool kPlain, bool kStore>
QB_TARGET_AVX2 int BlendSampledRowAvx2(uint32_t* pRow, int pCount, int32_t pU, int32_t pV, int32_t pStepU,
                                       int32_t pStepV, const uint32_t* pSource, int pStride,
                                       const unsigned pFactor[4]) {
    const __m256i low = _mm256_set1_epi32(0x00FF00FF), full = _mm256_set1_epi16(255);
    const __m256i factorBR = _mm256_set1_epi32(static_cast<int>(pFactor[0] | (pFactor[2] << 16)));
    const __m256i factorGA = _mm256_set1_epi32(static_cast<int>(pFactor[1] | (pFactor[3] << 16)));
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i stepU = _mm256_set1_epi32(pStepU), stepV = _mm256_set1_epi32(pStepV);
    const __m256i stride = _mm256_set1_epi32(pStride), seven = _mm256_set1_epi32(127);
    const int* texels = reinterpret_cast<const int*>(pSource);
    int k = 0;
    for (; k + 8 <= pCount; k += 8) {
        const __m256i step = _mm256_add_epi32(_mm256_set1_epi32(k), lanes);
        const __m256i u = _mm256_add_epi32(_mm256_set1_epi32(pU), _mm256_mullo_epi32(step, stepU));
        const __m256i v = _mm256_add_epi32(_mm256_set1_epi32(pV), _mm256_mullo_epi32(step, stepV));
        const __m256i at =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 16), stride), _mm256_srai_epi32(u, 16));
        const __m256i a = _mm256_i32gather_epi32(texels, at, 4);
        const __m256i b = _mm256_i32gather_epi32(texels + 1, at, 4);
        const __m256i c = _mm256_i32gather_epi32(texels + pStride, at, 4);
        const __m256i d = _mm256_i32gather_epi32(texels + pStride + 1, at, 4);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
        if (_mm256_testz_si256(any, any)) {
            if constexpr (kStore) _mm256_storeu_si256(reinterpret_cast<__m256i*>(pRow + k), _mm256_setzero_si256());
            continue;
        }
        const __m256i fx = _mm256_and_si256(_mm256_srai_epi32(u, 9), seven);
        const __m256i fy = _mm256_and_si256(_mm256_srai_epi32(v, 9), seven);
        const __m256i wx = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
        const __m256i wy = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16));
        __m256i sBR = Lerp8(Lerp8(_mm256_and_si256(a, low), _mm256_and_si256(c, low), wy),
                            Lerp8(_mm256_and_si256(b, low), _mm256_and_si256(d, low), wy), wx);
        __m256i sGA = Lerp8(
            Lerp8(_mm256_and_si256(_mm256_srli_epi16(a, 8), low), _mm256_and_si256(_mm256_srli_epi16(c, 8), low), wy),
            Lerp8(_mm256_and_si256(_mm256_srli_epi16(b, 8), low), _mm256_and_si256(_mm256_srli_epi16(d, 8), low), wy),
            wx);
        if constexpr (!kPlain) {
            sBR = _mm256_srli_epi16(_mm256_mullo_epi16(sBR, factorBR), 8);
            sGA = _mm256_srli_epi16(_mm256_mullo_epi16(sGA, factorGA), 8);
        }
        __m256i* out = reinterpret_cast<__m256i*>(pRow + k);
        if constexpr (kStore) {
            _mm256_storeu_si256(out, _mm256_or_si256(sBR, _mm256_slli_epi16(sGA, 8)));
            continue;
        }
        // BlendOver for each pixel, as BlendOverFour.
        const __m256i dest = _mm256_loadu_si256(out);
        const __m256i alpha = _mm256_srli_epi32(sGA, 16);
        const __m256i keep = _mm256_sub_epi16(full, _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16)));
        const __m256i dBR = Div255x16(_mm256_mullo_epi16(_mm256_and_si256(dest, low), keep));
        const __m256i dGA = Div255x16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(dest, 8), low), keep));
        const __m256i oBR = _mm256_min_epi16(_mm256_add_epi16(sBR, dBR), full);
        const __m256i oGA = _mm256_min_epi16(_mm256_add_epi16(sGA, dGA), full);
        _mm256_storeu_si256(out, _mm256_or_si256(oBR, _mm256_slli_epi16(oGA, 8)));
    }
    return k;
}
#endif

template <bool kPlain, bool kStore>
void BlendSampledRow(uint32_t* pRow, int pCount, int32_t pU, int32_t pV, int32_t pStepU, int32_t pStepV,
                     const uint32_t* pSource, int pStride, const unsigned pFactor[4]) {
    int k = 0;
#if defined(QB_SAMPLED_AVX2)
    if (CurrentBlendKernels() == BlendKernels::Avx2)
        k = BlendSampledRowAvx2<kPlain, kStore>(pRow, pCount, pU, pV, pStepU, pStepV, pSource, pStride, pFactor);
#endif
#if defined(__SSE2__)
    // Four pixels at a time, two channels per 32-bit lane (blue and red, green and alpha) in 16-bit halves.
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    const __m128i factorBR = _mm_set1_epi32(static_cast<int>(pFactor[0] | (pFactor[2] << 16)));
    const __m128i factorGA = _mm_set1_epi32(static_cast<int>(pFactor[1] | (pFactor[3] << 16)));
    auto lerp = [](__m128i pA, __m128i pB, __m128i pF) {
        return _mm_add_epi16(pA, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(pB, pA), pF), 7));
    };
    for (; k + 4 <= pCount; k += 4) {
        uint32_t c00[4], c01[4], c10[4], c11[4];
        int fx[4], fy[4];
        uint32_t any = 0;
        for (int j = 0; j < 4; ++j) {
            const int32_t u = pU + (k + j) * pStepU, v = pV + (k + j) * pStepV;
            const uint32_t* top = pSource + static_cast<ptrdiff_t>(v >> 16) * pStride + (u >> 16);
            c00[j] = top[0], c01[j] = top[1], c10[j] = top[pStride], c11[j] = top[pStride + 1];
            any |= c00[j] | c01[j] | c10[j] | c11[j];
            fx[j] = (u >> 9) & 127, fy[j] = (v >> 9) & 127;
        }
        if (any == 0) {
            if constexpr (kStore) _mm_storeu_si128(reinterpret_cast<__m128i*>(pRow + k), _mm_setzero_si128());
            continue;
        }
        auto load = [](const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
        // Built from registers: loading 16 bytes just stored as four would stall on store forwarding.
        auto gather = [](const uint32_t* p) {
            return _mm_setr_epi32(static_cast<int>(p[0]), static_cast<int>(p[1]), static_cast<int>(p[2]),
                                  static_cast<int>(p[3]));
        };
        auto both = [](const int* f) {
            return _mm_setr_epi32(f[0] * 0x10001, f[1] * 0x10001, f[2] * 0x10001, f[3] * 0x10001);
        };
        const __m128i a = gather(c00), b = gather(c01), c = gather(c10), d = gather(c11);
        const __m128i wx = both(fx), wy = both(fy);
        const __m128i br = lerp(lerp(_mm_and_si128(a, low), _mm_and_si128(c, low), wy),
                                lerp(_mm_and_si128(b, low), _mm_and_si128(d, low), wy), wx);
        const __m128i ga =
            lerp(lerp(_mm_and_si128(_mm_srli_epi16(a, 8), low), _mm_and_si128(_mm_srli_epi16(c, 8), low), wy),
                 lerp(_mm_and_si128(_mm_srli_epi16(b, 8), low), _mm_and_si128(_mm_srli_epi16(d, 8), low), wy), wx);
        __m128i sBR = br, sGA = ga;
        if constexpr (!kPlain) {
            sBR = _mm_srli_epi16(_mm_mullo_epi16(sBR, factorBR), 8);
            sGA = _mm_srli_epi16(_mm_mullo_epi16(sGA, factorGA), 8);
        }
        if constexpr (kStore) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pRow + k), _mm_or_si128(sBR, _mm_slli_epi16(sGA, 8)));
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pRow + k), BlendOverFour(sBR, sGA, load(pRow + k)));
    }
#endif
    for (; k < pCount; ++k)
        BlendSampledPixel<kPlain, kStore>(pRow[k], pU + k * pStepU, pV + k * pStepV, pSource, pStride, pFactor);
}
// Premultiplied pixels over a row of the frame (BlendOver for each), four at a time where there is a vector unit.
void BlendPremultipliedRow(uint32_t* pRow, const uint32_t* pIn, int pCount) {
    int k = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    const __m128i zero = _mm_setzero_si128();
    for (; k + 4 <= pCount; k += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pIn + k));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xFFFF) continue;
        const __m128i sBR = _mm_and_si128(src, low), sGA = _mm_and_si128(_mm_srli_epi16(src, 8), low);
        const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pRow + k), BlendOverFour(sBR, sGA, dest));
    }
#endif
    for (; k < pCount; ++k)
        if (pIn[k] != 0) pRow[k] = BlendOver(pIn[k], pRow[k]);
}

// A colour's tint as per-channel factors 0..256 (blue, green, red, then alpha), colours scaled by alpha too.
bool TintFactors(SDL_Color pColor, unsigned pFactor[4]) {
    const unsigned alphaFactor = pColor.a + (pColor.a >> 7); // 0..256
    pFactor[0] = (pColor.b + (pColor.b >> 7)) * alphaFactor >> 8;
    pFactor[1] = (pColor.g + (pColor.g >> 7)) * alphaFactor >> 8;
    pFactor[2] = (pColor.r + (pColor.r >> 7)) * alphaFactor >> 8;
    pFactor[3] = alphaFactor;
    return pColor.r == 255 && pColor.g == 255 && pColor.b == 255 && pColor.a == 255;
}

// Untinted premultiplied pixels tinted (Modulate) and laid over a row of the frame: the very pixels of sampling them
// tinted and blending those.
void BlendTintedRow(uint32_t* pRow, const uint32_t* pIn, int pCount, const unsigned pFactor[4]) {
    int k = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    const __m128i zero = _mm_setzero_si128();
    const __m128i factorBR = _mm_set1_epi32(static_cast<int>(pFactor[0] | (pFactor[2] << 16)));
    const __m128i factorGA = _mm_set1_epi32(static_cast<int>(pFactor[1] | (pFactor[3] << 16)));
    for (; k + 4 <= pCount; k += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pIn + k));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xFFFF) continue;
        const __m128i sBR = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(src, low), factorBR), 8);
        const __m128i sGA = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(src, 8), low), factorGA), 8);
        const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pRow + k), BlendOverFour(sBR, sGA, dest));
    }
#endif
    for (; k < pCount; ++k)
        if (pIn[k] != 0) pRow[k] = BlendOver(Modulate(pIn[k], pFactor), pRow[k]);
}

} // namespace

uint64_t LiveRenderDeviceId() { return gLiveDeviceId; }

uint64_t NextTextureRevision() { return gNextTextureRevision++; }

uint64_t BeginRenderDevice() {
    gLiveDeviceId = gNextDeviceId++;
    return gLiveDeviceId;
}

void EndRenderDevice(uint64_t pId) {
    if (gLiveDeviceId == pId) gLiveDeviceId = 0;
}

void BlendFillArgb(SDL_Surface* pSurface, const PixelRect& pRect, uint8_t pRed, uint8_t pGreen, uint8_t pBlue,
                   uint8_t pAlpha) {
    WorkerPool::Rows(pRect.h, BandRows(pRect.w), [&](int pFrom, int pTo) {
        for (int y = pRect.y + pFrom; y < pRect.y + pTo; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pSurface->pixels) + y * pSurface->pitch);
            BlendFillRow(row + pRect.x, pRect.w, pRed, pGreen, pBlue, pAlpha);
        }
    });
}

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void DrawTarget::SetDrawShortcuts(bool pOn) { gDrawShortcuts = pOn; }

void DrawTarget::SetSampleAhead(bool pOn) { gSampleAhead = pOn; }

bool DrawTarget::CanCopyFrame() const {
    return gDrawShortcuts && mFrame && mFrame->w == mWidth && mFrame->h == mHeight &&
           mFrame->format->format == SDL_PIXELFORMAT_ARGB8888;
}

void DrawTarget::CopyFrameOut(uint32_t* pOut) {
    SDL_RenderFlush(mRenderer);
    const size_t rowBytes = static_cast<size_t>(mWidth) * 4;
    WorkerPool::Rows(mHeight, CopyBandRows(mWidth), [&](int pFrom, int pTo) {
        for (int y = pFrom; y < pTo; ++y)
            std::memcpy(pOut + static_cast<size_t>(y) * mWidth,
                        static_cast<const uint8_t*>(mFrame->pixels) + y * mFrame->pitch, rowBytes);
    });
}

void DrawTarget::CopyFrameIn(const uint32_t* pIn) {
    SDL_RenderFlush(mRenderer);
    ForgetUniformFill();
    const PixelRect whole = Bounds();
    for (const PixelRect& part : mDamage.empty() ? std::span<const PixelRect>(&whole, 1) : mDamage) {
        const PixelRect r = part.Intersect(whole);
        const size_t rowBytes = static_cast<size_t>(r.w) * 4;
        WorkerPool::Rows(r.h, CopyBandRows(r.w), [&](int pFrom, int pTo) {
            for (int y = r.y + pFrom; y < r.y + pTo; ++y)
                std::memcpy(static_cast<uint8_t*>(mFrame->pixels) + y * mFrame->pitch + r.x * 4,
                            pIn + static_cast<size_t>(y) * mWidth + r.x, rowBytes);
        });
    }
}

namespace {
constexpr uint64_t kHashSeed = 0xcbf29ce484222325ull;
void MixInto(uint64_t& pHash, const void* pData, size_t pSize) {
    const auto* bytes = static_cast<const uint8_t*>(pData);
    for (size_t i = 0; i < pSize; ++i) {
        pHash ^= bytes[i];
        pHash *= 0x100000001b3ull;
    }
}
} // namespace

void DrawTarget::BeginRecording(std::vector<DrawCallRecord>* pCalls) {
    mRecording = true;
    mCalls = pCalls;
    mCall = kHashSeed;
    Mix(mWidth);
    Mix(mHeight);
    Mix(mDeviceId);
    mSignature = mCall;
}

void DrawTarget::RecordFrameCopy(uint64_t pSignature) {
    if (!mRecording) return;
    mCall = kHashSeed;
    Mix(kCallFrameCopy);
    Mix(pSignature);
    EndCall(Bounds(), true);
}

void DrawTarget::EndCall(const PixelRect& pBox, bool pClippable, const uint64_t* pLayout, const TextureView* pTexture,
                         const Placement* pPlacement) {
    MixInto(mSignature, &mCall, sizeof mCall);
    if (!mCalls || pBox.Empty()) return;
    DrawCallRecord& call = mCalls->emplace_back();
    call.signature = mCall;
    call.layout = pLayout ? *pLayout : mCall;
    call.box = pBox;
    call.clippable = pClippable;
    if (pTexture) {
        call.revision = pTexture->revision;
        call.changedSince = pTexture->changedSince;
        if (pPlacement && pPlacement->unscaled) {
            const PixelRect& c = pTexture->changed;
            call.changed = PixelRect{c.x + pPlacement->offsetX, c.y + pPlacement->offsetY, c.w, c.h}.Intersect(pBox);
        } else {
            call.changed = pBox;
        }
    }
}

uint64_t DrawTarget::EndRecording() {
    mRecording = false;
    mCalls = nullptr;
    uint64_t h = mSignature;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

void DrawTarget::Mix(const void* pData, size_t pSize) { MixInto(mCall, pData, pSize); }

void DrawTarget::MixCall(int pKind) {
    mCall = kHashSeed;
    Mix(pKind);
    Mix(gDrawShortcuts);
    Mix(mClip.has_value());
    if (mClip) Mix(*mClip);
}

DrawTarget::DrawTarget(SDL_Renderer* pRenderer, uint64_t pDeviceId, int pWidth, int pHeight)
    : mRenderer(pRenderer), mDeviceId(pDeviceId), mWidth(pWidth), mHeight(pHeight) {}

void DrawTarget::SetClip(std::optional<PixelRect> pClip) {
    mClip = pClip;
    if (mClip && !mClip->Empty()) {
        SDL_Rect r{mClip->x, mClip->y, mClip->w, mClip->h};
        SDL_RenderSetClipRect(mRenderer, &r);
    } else {
        SDL_RenderSetClipRect(mRenderer, nullptr);
    }
}

template <typename F> bool DrawTarget::DrawInDamage(const PixelRect& pBox, F&& pDraw) {
    if (mDamage.empty() || mInDamage) return false;
    const std::optional<PixelRect> clip = mClip;
    mInDamage = true;
    mOuterClip = clip;
    for (const PixelRect& part : mDamage) {
        if (pBox.Intersect(part).Empty()) continue;
        SetClip(clip ? clip->Intersect(part) : part);
        pDraw();
    }
    mInDamage = false;
    SetClip(clip);
    return true;
}

PixelRect DrawTarget::PointsBox(const Vec2* pPoints, size_t pCount, size_t pStride) const {
    if (pCount == 0) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(pPoints);
    auto at = [&](size_t i) { return *reinterpret_cast<const Vec2*>(bytes + i * pStride); };
    float minX = at(0).x, maxX = minX, minY = at(0).y, maxY = minY;
    for (size_t i = 1; i < pCount; ++i) {
        const Vec2 p = at(i);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY)) return ClipArea();
    constexpr float kFar = 1 << 24;
    auto pixel = [&](float v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
    const int x0 = pixel(std::floor(minX)) - 1, y0 = pixel(std::floor(minY)) - 1;
    const int x1 = pixel(std::ceil(maxX)) + 1, y1 = pixel(std::ceil(maxY)) + 1;
    return PixelRect{x0, y0, x1 - x0, y1 - y0}.Intersect(ClipArea());
}

DrawTarget::Placement DrawTarget::PlaceQuad(const Quad& pQuad, const TextureView& pTexture, const UvRect& pUv) const {
    // The arithmetic of DrawQuad's axis-aligned copy; anything else may reach the quad's bounds.
    Placement placement;
    if (!IsAxisAligned(pQuad)) {
        placement.box = PointsBox(pQuad.p, 4, sizeof(Vec2));
        // A kept turned copy is blended from the same pixels whatever part of it is drawn.
        if (gDrawShortcuts && mFrame && pTexture.cpu && pTexture.turned) {
            PixelRect box;
            const TurnFit fit = FitTurned(pQuad, box);
            if (fit != TurnFit::NotParallelogram) placement.box = fit == TurnFit::Drawable ? box : PixelRect{};
            placement.clippable = fit != TurnFit::NotParallelogram;
        }
        return placement;
    }
    const std::optional<AxisAlignedCopy> copy = MeasureAxisAligned(pQuad, pTexture, pUv);
    if (!copy) return placement;
    const bool flipX = copy->flipX, flipY = copy->flipY;
    const float x0 = copy->x0, y0 = copy->y0, w = copy->w, h = copy->h;
    const int sx = copy->source.x, sy = copy->source.y, sw = copy->source.w, sh = copy->source.h;
    constexpr float kFar = 1 << 24;
    auto pixel = [&](float v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
    const int dx = pixel(x0), dy = pixel(y0), dw = pixel(w), dh = pixel(h);
    placement.box = PixelRect{dx, dy, dw, dh}.Intersect(ClipArea());
    placement.unscaled = !flipX && !flipY && dw == sw && dh == sh;
    placement.clippable = placement.unscaled;
    placement.offsetX = dx - sx;
    placement.offsetY = dy - sy;
    return placement;
}

void DrawTarget::Clear(Color pColor) {
    if (mRecording) {
        MixCall(kCallClear);
        Mix(pColor);
        EndCall(Bounds(), true);
        return;
    }
    SDL_Color c = ToSdl(pColor);
    const uint32_t value =
        static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
    // Every pixel holds the colour already (a blank scene drawn again, a new scene over a blank loading frame).
    if (mUniform && *mUniform == value) return;
    if (!mDamage.empty()) {
        ForgetUniformFill();
        // Only the damage is cleared: filled unblended, the same pixels a clear gives.
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(mRenderer, c.r, c.g, c.b, c.a);
        SDL_RenderSetClipRect(mRenderer, nullptr);
        for (const PixelRect& part : mDamage) {
            const PixelRect r = part.Intersect(Bounds());
            if (r.Empty()) continue;
            SDL_Rect rect{r.x, r.y, r.w, r.h};
            SDL_RenderFillRect(mRenderer, &rect);
        }
        SetClip(mClip);
        return;
    }
    if (gDrawShortcuts && mFrame && mFrame->format->format == SDL_PIXELFORMAT_ARGB8888) {
        // The whole frame filled as SDL's clear fills it, in bands of rows on the workers.
        SDL_RenderFlush(mRenderer);
        SDL_Surface* frame = mFrame;
        WorkerPool::Rows(frame->h, CopyBandRows(frame->w), [frame, value](int pFrom, int pTo) {
            for (int y = pFrom; y < pTo; ++y)
                std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + y * frame->pitch),
                            frame->w, value);
        });
        if (mUniform) *mUniform = value;
        return;
    }
    // SDL's clear of a frame in another format: what its pixels then hold is not followed.
    ForgetUniformFill();
    SDL_RenderSetClipRect(mRenderer, nullptr);
    SDL_SetRenderDrawColor(mRenderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(mRenderer);
    SetClip(mClip);
}

void DrawTarget::FillQuad(const Quad& pQuad, Color pColor) {
    if (ClipIsEmpty() || pColor.a <= 0) return;
    if (!mRecording) ForgetUniformFill();
    const bool axisAligned = IsAxisAligned(pQuad);
    if (mRecording || (!mDamage.empty() && !mInDamage)) {
        PixelRect box;
        if (axisAligned) {
            const int x0 = static_cast<int>(std::round(std::min(pQuad.p[0].x, pQuad.p[3].x)));
            const int x1 = static_cast<int>(std::round(std::max(pQuad.p[0].x, pQuad.p[3].x)));
            const int y0 = static_cast<int>(std::round(std::min(pQuad.p[0].y, pQuad.p[1].y)));
            const int y1 = static_cast<int>(std::round(std::max(pQuad.p[0].y, pQuad.p[1].y)));
            box = PixelRect{x0, y0, x1 - x0, y1 - y0}.Intersect(ClipArea());
        } else {
            box = PointsBox(pQuad.p, 4, sizeof(Vec2));
        }
        if (mRecording) {
            MixCall(kCallFill);
            Mix(pQuad);
            Mix(pColor);
            EndCall(box, axisAligned);
            return;
        }
        if (DrawInDamage(box, [&] { FillQuad(pQuad, pColor); })) return;
    }
    if (axisAligned) {
        float x0 = std::round(std::min(pQuad.p[0].x, pQuad.p[3].x)),
              x1 = std::round(std::max(pQuad.p[0].x, pQuad.p[3].x));
        float y0 = std::round(std::min(pQuad.p[0].y, pQuad.p[1].y)),
              y1 = std::round(std::max(pQuad.p[0].y, pQuad.p[1].y));
        if (x1 <= x0 || y1 <= y0) return;
        SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
        SDL_Color c = ToSdl(pColor);
        if (mFrame && c.a < 255 && gDrawShortcuts) {
            // Queued drawing reaches the pixels first; then the fill is blended in place, as SDL would.
            PixelRect rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                           static_cast<int>(y1 - y0)};
            rect =
                rect.Intersect(mClip ? mClip->Intersect(Bounds()) : Bounds()).Intersect({0, 0, mFrame->w, mFrame->h});
            if (rect.Empty()) return;
            SDL_RenderFlush(mRenderer);
            BlendFillArgb(mFrame, rect, c.r, c.g, c.b, c.a);
            return;
        }
        SDL_SetRenderDrawBlendMode(mRenderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(mRenderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(mRenderer, &r);
        return;
    }
    Vec2 points[4] = {pQuad.p[0], pQuad.p[1], pQuad.p[2], pQuad.p[3]};
    DrawFan(points, {}, nullptr, pColor);
}

void DrawTarget::DrawQuad(const Quad& pQuad, const TextureView& pTexture, const UvRect& pUv, Color pColor) {
    if (!pTexture || ClipIsEmpty() || pColor.a <= 0) return;
    if (!mRecording) ForgetUniformFill();
    if (mRecording) {
        const Placement placement = PlaceQuad(pQuad, pTexture, pUv);
        MixCall(kCallQuad);
        Mix(pQuad);
        Mix(pTexture.Identity());
        Mix(pTexture.width);
        Mix(pTexture.height);
        Mix(pTexture.opaque);
        Mix(static_cast<bool>(pTexture.cpu));
        Mix(pUv);
        Mix(pColor);
        const uint64_t layout = mCall;
        Mix(pTexture.revision);
        EndCall(placement.box, placement.clippable, &layout, &pTexture, &placement);
        if (mSampleAheadWhenRecording) TakeSampledAhead(pQuad, pTexture, pUv, pColor);
        return;
    }
    if (!mDamage.empty() && !mInDamage &&
        DrawInDamage(PlaceQuad(pQuad, pTexture, pUv).box, [&] { DrawQuad(pQuad, pTexture, pUv, pColor); }))
        return;
    if (IsAxisAligned(pQuad)) {
        const std::optional<AxisAlignedCopy> copy = MeasureAxisAligned(pQuad, pTexture, pUv);
        if (!copy) return;
        SDL_FRect dst{copy->x0, copy->y0, copy->w, copy->h};
        const bool flipX = copy->flipX, flipY = copy->flipY;
        SDL_Rect src{copy->source.x, copy->source.y, copy->source.w, copy->source.h};
        const SDL_Color c = ToSdl(pColor);
        int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        const TileOccupancy& tiles = pTexture.occupancy;
        if (gDrawShortcuts && flip == 0 && tiles.tiles && tiles.worthSplitting && dst.w == src.w && dst.h == src.h) {
            CopyByTiles(pTexture, {src.x, src.y, src.w, src.h}, dst.x, dst.y, c);
            return;
        }
        if (gDrawShortcuts && mFrame && flip == 0 && CanBlitInPlace(pTexture, src)) {
            const BlitMode mode{c.r, c.g, c.b, c.a, !(pTexture.opaque && c.a == 255)};
            const PixelRect clip = FrameClip(mClip, Bounds(), mFrame);
            const PixelRect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                               static_cast<int>(dst.h)};
            if (to.w == src.w && to.h == src.h) {
                // Queued drawing reaches the pixels first; then the copy is blended in place, as SDL would.
                SDL_RenderFlush(mRenderer);
                BlitUnscaled(mFrame, clip, pTexture.pixels, pTexture.pitch, {src.x, src.y, src.w, src.h}, to.x, to.y,
                             mode);
                return;
            }
            // SDL stretches a scaled copy into a picture of the drawn size and copies that as an unscaled one; cut by
            // the clip, it cuts the stretch too, which is left to SDL.
            // A texture still to be made is made with linear scaling; rather than making it, the first sight of a
            // size is stretched here too.
            SDL_ScaleMode scaling = SDL_ScaleModeLinear;
            if (pTexture.texture) SDL_GetTextureScaleMode(pTexture.texture, &scaling);
            if (scaling == SDL_ScaleModeLinear && to.Intersect(clip) == to) {
                if (const uint32_t* stretched = gStretchedCopies.Get(pTexture.pixels, pTexture.pitch, pTexture.revision,
                                                                     {src.x, src.y, src.w, src.h}, to.w, to.h,
                                                                     mFrameNumber, !pTexture.texture)) {
                    SDL_RenderFlush(mRenderer);
                    BlitUnscaled(mFrame, clip, stretched, to.w * 4, {0, 0, to.w, to.h}, to.x, to.y, mode);
                    return;
                }
            }
        }
        SDL_Texture* texture = pTexture.Sdl();
        if (!texture) return;
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        SDL_SetTextureBlendMode(texture, pTexture.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (flip == 0)
            SDL_RenderCopyF(mRenderer, texture, &src, &dst);
        else
            SDL_RenderCopyExF(mRenderer, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    if (gDrawShortcuts && mFrame && pTexture.cpu && BlendTransformed(pQuad, pTexture, pUv, pColor)) return;
    Vec2 points[4] = {pQuad.p[0], pQuad.p[1], pQuad.p[2], pQuad.p[3]};
    Vec2 uvs[4] = {{pUv.u0, pUv.v1}, {pUv.u0, pUv.v0}, {pUv.u1, pUv.v0}, {pUv.u1, pUv.v1}};
    DrawFan(points, uvs, &pTexture, pColor);
}

namespace {
// Samples rows [pFrom, pTo) of a turned copy's box (counted from its top) from the picture's CPU pixels: into the
// copy's pixels when given (its spans noted), else blended straight into the frame pixels pOut.
// With pThen, bands run over all the box's rows, each band's rows sampled (those in [pFrom, pTo)) and then handed
// to pThen(from, to) while they are fresh in the cache.
struct NoRows {
    void operator()(int, int) const {}
};
template <typename Then = NoRows>
void SampleTurnedRows(const TurnedCopy::Key& pKey, const PaddedPixels& pCpu, TurnedCopy* pCopy, uint32_t* pOut,
                      ptrdiff_t pOutStride, int pFrom, int pTo, const Then* pThen = nullptr) {
    // Target pixel centre X maps to the quad's coordinates s (left to right) and t (top to bottom), then to texel
    // coordinates; all three are affine in X, so a row is walked with fixed-point steps.
    const Quad& quad = pKey.quad;
    const UvRect& uv = pKey.uv;
    const PixelRect& box = pKey.box;
    const Vec2 origin = quad.p[1], e1 = quad.p[2] - quad.p[1], e2 = quad.p[0] - quad.p[1];
    const double det = static_cast<double>(e1.x) * e2.y - static_cast<double>(e1.y) * e2.x;
    const int width = pCpu.width, height = pCpu.height, stride = width + 2;
    const double du = (uv.u1 - uv.u0) * width, dv = (uv.v1 - uv.v0) * height;
    // texel x = u0 * W + du * s - 0.5, s = ((X - origin) x e2) / det; likewise y with t.
    const double sx = e2.y / det, sy = -e2.x / det, tx = -e1.y / det, ty = e1.x / det;
    const double ux = du * sx, vx = dv * tx;
    auto texelAt = [&](double pX, double pY, double& pU, double& pV) {
        double rx = pX - origin.x, ry = pY - origin.y;
        pU = uv.u0 * width + du * (rx * sx + ry * sy) - 0.5;
        pV = uv.v0 * height + dv * (rx * tx + ry * ty) - 0.5;
    };
    uint32_t* out = pOut;
    ptrdiff_t outStride = pOutStride;
    int outX = 0, outY = 0;
    if (pCopy) {
        out = pCopy->pixels.data();
        outStride = box.w;
        outX = box.x, outY = box.y;
    }
    unsigned factor[4];
    const bool plain = TintFactors(ToSdl(pKey.color), factor);
    constexpr double kOne = 65536.0;
    const auto stepU = static_cast<int32_t>(std::lround(ux * kOne)),
               stepV = static_cast<int32_t>(std::lround(vx * kOne));
    const uint32_t* source = pCpu.pixels;
    const int64_t limitU = static_cast<int64_t>(width + 1) << 16, limitV = static_cast<int64_t>(height + 1) << 16;
    // Rows [pBandFrom, pBandTo) of the box, those of them in [pFrom, pTo).
    auto sampleRows = [&](int pBandFrom, int pBandTo) {
        for (int y = box.y + std::max(pFrom, pBandFrom); y < box.y + std::min(pTo, pBandTo); ++y) {
            double u0, v0;
            texelAt(box.x + 0.5, y + 0.5, u0, v0);
            // Fixed point 16.16, shifted by the one-pixel border so that the sampled columns are 0..width + 1.
            const auto uStart = static_cast<int32_t>(std::lround((u0 + 1) * kOne));
            const auto vStart = static_cast<int32_t>(std::lround((v0 + 1) * kOne));
            // Only the pixels whose four texels lie inside the bordered picture.
            auto [k0, k1] = StepsInside(uStart, stepU, limitU, box.w);
            auto [m0, m1] = StepsInside(vStart, stepV, limitV, box.w);
            k0 = std::max(k0, m0), k1 = std::min(k1, m1);
            const int32_t u = uStart + k0 * stepU, v = vStart + k0 * stepV;
            uint32_t* row = out + (y - outY) * outStride + (box.x - outX);
            if (pCopy) pCopy->spans[2 * (y - box.y)] = 0, pCopy->spans[2 * (y - box.y) + 1] = 0;
            if (k1 <= k0) continue;
            const int n = k1 - k0;
            if (pCopy) {
                // The copy's row holds the samples; what lies outside its span is never read.
                pCopy->spans[2 * (y - box.y)] = k0, pCopy->spans[2 * (y - box.y) + 1] = k1;
                if (plain)
                    BlendSampledRow<true, true>(row + k0, n, u, v, stepU, stepV, source, stride, factor);
                else
                    BlendSampledRow<false, true>(row + k0, n, u, v, stepU, stepV, source, stride, factor);
            } else if (plain) {
                BlendSampledRow<true, false>(row + k0, n, u, v, stepU, stepV, source, stride, factor);
            } else {
                BlendSampledRow<false, false>(row + k0, n, u, v, stepU, stepV, source, stride, factor);
            }
        }
    };
    // Rows are sampled independently of each other: bands of them on the workers.
    if (pThen) {
        WorkerPool::Rows(box.h, BandRows(box.w), [&](int pBandFrom, int pBandTo) {
            sampleRows(pBandFrom, pBandTo);
            (*pThen)(pBandFrom, pBandTo);
        });
    } else {
        WorkerPool::Rows(pTo - pFrom, SampleBandRows(box.w),
                         [&](int pBandFrom, int pBandTo) { sampleRows(pFrom + pBandFrom, pFrom + pBandTo); });
    }
    if (pCopy) pCopy->rowsSampled = std::max(pCopy->rowsSampled, pTo);
}

// Rows [pFrom, pTo) of a kept copy's box (counted from its top), those inside pPart (which lies in the box), blended
// into the frame: tinted by pFactor unless pPlain.
void BlendCopyRows(const TurnedCopy& pCopy, SDL_Surface* pFrame, const PixelRect& pPart, bool pPlain,
                   const unsigned pFactor[4], int pFrom, int pTo) {
    const PixelRect& box = pCopy.key.box;
    for (int y = std::max(pFrom, pPart.y - box.y); y < std::min(pTo, pPart.y + pPart.h - box.y); ++y) {
        const int first = std::max(pCopy.spans[2 * y], pPart.x - box.x);
        const int end = std::min(pCopy.spans[2 * y + 1], pPart.x + pPart.w - box.x);
        if (end <= first) continue;
        const uint32_t* in = pCopy.pixels.data() + static_cast<size_t>(y) * box.w + first;
        uint32_t* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pFrame->pixels) + (box.y + y) * pFrame->pitch) + box.x +
            first;
        if (pPlain)
            BlendPremultipliedRow(row, in, end - first);
        else
            BlendTintedRow(row, in, end - first, pFactor);
    }
}

// Makes pCopy hold the copy described by pKey, with none of its rows sampled yet.
void StartTurnedCopy(TurnedCopy& pCopy, const TurnedCopy::Key& pKey) {
    pCopy.key = pKey;
    pCopy.valid = true;
    pCopy.rowsSampled = 0;
    pCopy.pixels.Reserve(static_cast<size_t>(pKey.box.w) * pKey.box.h);
    pCopy.spans.assign(static_cast<size_t>(pKey.box.h) * 2, 0);
}
} // namespace

DrawTarget::TurnFit DrawTarget::FitTurned(const Quad& pQuad, PixelRect& pBox) const {
    const Vec2 e1 = pQuad.p[2] - pQuad.p[1], e2 = pQuad.p[0] - pQuad.p[1];
    if (std::fabs((pQuad.p[0] + pQuad.p[2] - pQuad.p[1] - pQuad.p[3]).x) > 0.05f ||
        std::fabs((pQuad.p[0] + pQuad.p[2] - pQuad.p[1] - pQuad.p[3]).y) > 0.05f)
        return TurnFit::NotParallelogram;
    const double det = static_cast<double>(e1.x) * e2.y - static_cast<double>(e1.y) * e2.x;
    if (std::fabs(det) < 1e-6) return TurnFit::Nothing;
    float minX = pQuad.p[0].x, maxX = minX, minY = pQuad.p[0].y, maxY = minY;
    for (const Vec2& p : pQuad.p) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    PixelRect box{static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1, 0, 0};
    box.w = static_cast<int>(std::ceil(maxX)) + 1 - box.x;
    box.h = static_cast<int>(std::ceil(maxY)) + 1 - box.y;
    pBox = box.Intersect(mClip ? mClip->Intersect(Bounds()) : Bounds()).Intersect({0, 0, mFrame->w, mFrame->h});
    return pBox.Empty() ? TurnFit::Nothing : TurnFit::Drawable;
}

bool DrawTarget::BlendTransformed(const Quad& pQuad, const TextureView& pTexture, const UvRect& pUv, Color pColor) {
    PixelRect box;
    // Drawn in parts, a kept copy is the one the whole drawing makes (its box under the clip before narrowing),
    // blended only inside the narrowed clip.
    const std::optional<PixelRect> drawnClip = mClip;
    if (mInDamage && pTexture.turned) mClip = mOuterClip;
    TurnFit fit = FitTurned(pQuad, box);
    mClip = drawnClip;
    if (fit == TurnFit::NotParallelogram) return false;
    if (fit == TurnFit::Nothing) return true;
    const PixelRect blended = box.Intersect(ClipArea());

    SDL_RenderFlush(mRenderer);
    TurnedCopy* copy = pTexture.turned;
    // Kept copies are sampled untinted and tinted as they are blended, so a tint or alpha that changes from frame
    // to frame reuses them.
    const TurnedCopy::Key kept{pQuad, pUv, Color::White(), pTexture.revision, box};
    const Color tint = pColor;
    if (copy && copy->valid && copy->key == kept) {
        BlendCopy(*copy, blended, tint);
        return true;
    }
    if (TurnedCopy* ahead = pTexture.ahead; copy && ahead && ahead->valid && ahead->key == kept) {
        // Sampled ahead over the frames before: only the rows not yet done are sampled now.
        SampleAndBlendCopy(*ahead, pTexture.cpu, blended, tint);
        std::swap(*copy, *ahead);
        ahead->valid = false;
        return true;
    }
    // Sampled straight into the frame, or into the kept copy (over transparent pixels) and then blended: the same
    // pixels either way.
    if (copy) {
        StartTurnedCopy(*copy, kept);
        SampleAndBlendCopy(*copy, pTexture.cpu, blended, tint);
        return true;
    }
    const TurnedCopy::Key key{pQuad, pUv, pColor, pTexture.revision, box};
    SampleTurnedRows(key, pTexture.cpu, nullptr, static_cast<uint32_t*>(mFrame->pixels), mFrame->pitch / 4, 0, box.h);
    return true;
}

void DrawTarget::TakeSampledAhead(const Quad& pQuad, const TextureView& pTexture, const UvRect& pUv, Color) {
    TurnedCopy *copy = pTexture.turned, *ahead = pTexture.ahead;
    if (!gDrawShortcuts || !mFrame || !pTexture.cpu || !copy || !ahead || !ahead->valid || IsAxisAligned(pQuad)) return;
    PixelRect box;
    if (FitTurned(pQuad, box) != TurnFit::Drawable) return;
    const TurnedCopy::Key key{pQuad, pUv, Color::White(), pTexture.revision, box};
    if ((copy->valid && copy->key == key) || !(ahead->key == key)) return;
    SampleTurnedRows(key, pTexture.cpu, ahead, nullptr, 0, ahead->rowsSampled, box.h);
    std::swap(*copy, *ahead);
    ahead->valid = false;
}

void DrawTarget::SampleTurnedAhead(const Quad& pQuad, const TextureView& pTexture, const UvRect& pUv, Color pColor,
                                   int pDrawsLeft) {
    TurnedCopy* ahead = pTexture.ahead;
    if (mRecording != mSampleAheadWhenRecording || !gDrawShortcuts || !gSampleAhead || !mFrame || !pTexture.cpu ||
        !ahead || ClipIsEmpty() || pColor.a <= 0)
        return;
    PixelRect box;
    if (FitTurned(pQuad, box) != TurnFit::Drawable) return;
    const TurnedCopy::Key key{pQuad, pUv, Color::White(), pTexture.revision, box};
    if (!ahead->valid || !(ahead->key == key)) StartTurnedCopy(*ahead, key);
    const int left = box.h - ahead->rowsSampled;
    if (left <= 0) return;
    const int rows = (left + std::max(1, pDrawsLeft) - 1) / std::max(1, pDrawsLeft);
    SampleTurnedRows(key, pTexture.cpu, ahead, nullptr, 0, ahead->rowsSampled, ahead->rowsSampled + rows);
}

void DrawTarget::BlendCopy(const TurnedCopy& pCopy, const PixelRect& pPart, Color pTint) {
    unsigned factor[4];
    const bool plain = TintFactors(ToSdl(pTint), factor);
    const PixelRect& box = pCopy.key.box;
    const PixelRect part = pPart.Intersect(box);
    WorkerPool::Rows(part.h, BandRows(part.w), [&](int pFrom, int pTo) {
        BlendCopyRows(pCopy, mFrame, part, plain, factor, part.y - box.y + pFrom, part.y - box.y + pTo);
    });
}

void DrawTarget::SampleAndBlendCopy(TurnedCopy& pCopy, const PaddedPixels& pCpu, const PixelRect& pPart, Color pTint) {
    unsigned factor[4];
    const bool plain = TintFactors(ToSdl(pTint), factor);
    const PixelRect part = pPart.Intersect(pCopy.key.box);
    auto blend = [&](int pFrom, int pTo) { BlendCopyRows(pCopy, mFrame, part, plain, factor, pFrom, pTo); };
    SampleTurnedRows(pCopy.key, pCpu, &pCopy, nullptr, 0, pCopy.rowsSampled, pCopy.key.box.h, &blend);
}

void DrawTarget::CopyByTiles(const TextureView& pTexture, const PixelRect& pSource, float pX, float pY,
                             const SDL_Color& pColor) {
    const bool fullAlpha = pColor.a == 255;
    // An unscaled copy of part of a texture is the same pixel for pixel as the whole copy. Per tile row, runs of
    // tiles of one kind are copied: wholly transparent ones (which blending leaves unchanged) not at all, opaque
    // ones at full alpha without blending (the same colours: the frame under them is opaque), the rest blended.
    const TileOccupancy& tiles = pTexture.occupancy;
    const int size = TileOccupancy::kTileSize;
    const int x1 = pSource.x + pSource.w, y1 = pSource.y + pSource.h;
    auto kind = [&](const uint8_t* pRow, int pColumn) {
        uint8_t k = pRow[pColumn];
        return k == TileOccupancy::kOpaque && !fullAlpha ? TileOccupancy::kMixed : k;
    };
    // With the texture's pixels known each run is blended in place, with the colour modulation of the copy; else
    // SDL copies the runs from the texture.
    const bool inPlace = mFrame && CanBlitInPlace(pTexture, {pSource.x, pSource.y, pSource.w, pSource.h});
    const BlitMode blit{pColor.r, pColor.g, pColor.b, pColor.a, true};
    PixelRect clip;
    SDL_Texture* texture = nullptr;
    if (inPlace) {
        clip = FrameClip(mClip, Bounds(), mFrame);
        SDL_RenderFlush(mRenderer);
    } else {
        texture = pTexture.Sdl();
        if (!texture) return;
        SDL_SetTextureColorMod(texture, pColor.r, pColor.g, pColor.b);
        SDL_SetTextureAlphaMod(texture, pColor.a);
    }
    const int firstRow = pSource.y / size;
    const int rowCount = std::max(0, std::min(tiles.rows, (y1 + size - 1) / size) - firstRow);
    // The runs of tiles of one kind that are not empty in tile rows [pFrom, pTo) (counted from firstRow), as
    // pRun(kind, part of the source).
    auto forEachRun = [&](int pFrom, int pTo, auto&& pRun) {
        for (int row = firstRow + pFrom; row < firstRow + pTo; ++row) {
            const int top = std::max(pSource.y, row * size), bottom = std::min(y1, (row + 1) * size);
            const uint8_t* line = tiles.tiles + static_cast<size_t>(row) * tiles.columns;
            int column = pSource.x / size;
            while (column < tiles.columns && column * size < x1) {
                const uint8_t runKind = kind(line, column);
                int end = column + 1;
                while (end < tiles.columns && end * size < x1 && kind(line, end) == runKind)
                    ++end;
                const int left = std::max(pSource.x, column * size), right = std::min(x1, end * size);
                if (runKind != TileOccupancy::kEmpty) pRun(runKind, PixelRect{left, top, right - left, bottom - top});
                column = end;
            }
        }
    };
    if (inPlace) {
        // Blended in place; a large drawing is shared out by its tile rows.
        auto blendRows = [&](int pFrom, int pTo) {
            BlitMode mode = blit;
            forEachRun(pFrom, pTo, [&](uint8_t pKind, const PixelRect& pPart) {
                mode.blend = pKind != TileOccupancy::kOpaque;
                BlitUnscaled(mFrame, clip, pTexture.pixels, pTexture.pitch, pPart,
                             static_cast<int>(pX) + pPart.x - pSource.x, static_cast<int>(pY) + pPart.y - pSource.y,
                             mode);
            });
        };
        const PixelRect drawn =
            PixelRect{static_cast<int>(pX), static_cast<int>(pY), pSource.w, pSource.h}.Intersect(clip);
        const int64_t area = drawn.Empty() ? 0 : static_cast<int64_t>(drawn.w) * drawn.h;
        if (area >= kShareTilesFromPixels)
            WorkerPool::Rows(rowCount, 1, blendRows);
        else
            blendRows(0, rowCount);
        return;
    }
    SDL_BlendMode current = SDL_BLENDMODE_INVALID; // the texture's mode is set at its first run
    forEachRun(0, rowCount, [&](uint8_t pKind, const PixelRect& pPart) {
        SDL_BlendMode mode = pKind == TileOccupancy::kOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (mode != current) SDL_SetTextureBlendMode(texture, current = mode);
        SDL_Rect part{pPart.x, pPart.y, pPart.w, pPart.h};
        SDL_FRect to{pX + static_cast<float>(pPart.x - pSource.x), pY + static_cast<float>(pPart.y - pSource.y),
                     static_cast<float>(pPart.w), static_cast<float>(pPart.h)};
        SDL_RenderCopyF(mRenderer, texture, &part, &to);
    });
    if (texture && current != SDL_BLENDMODE_BLEND && current != SDL_BLENDMODE_INVALID)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

void DrawTarget::DrawFan(std::span<const Vec2> pPoints, std::span<const Vec2> pUvs, const TextureView* pTexture,
                         Color pColor) {
    if (pPoints.size() < 3 || ClipIsEmpty() || pColor.a <= 0) return;
    if (!mRecording) ForgetUniformFill();
    if (mRecording || (!mDamage.empty() && !mInDamage)) {
        const PixelRect box = PointsBox(pPoints.data(), pPoints.size(), sizeof(Vec2));
        if (mRecording) {
            MixCall(kCallFan);
            Mix(pPoints.data(), pPoints.size_bytes());
            Mix(pUvs.data(), pUvs.size_bytes());
            Mix(pTexture ? pTexture->Identity() : nullptr);
            Mix(pTexture ? pTexture->revision : 0);
            Mix(pColor);
            EndCall(box, false);
            return;
        }
        if (DrawInDamage(box, [&] { DrawFan(pPoints, pUvs, pTexture, pColor); })) return;
    }
    SDL_Texture* texture = nullptr;
    if (pTexture && *pTexture && pUvs.size() == pPoints.size()) {
        texture = pTexture->Sdl();
        if (!texture) return;
    }
    const bool textured = texture != nullptr;
    SDL_Color c = ToSdl(pColor);
    std::vector<SDL_Vertex> vertices(pPoints.size());
    for (size_t i = 0; i < pPoints.size(); ++i) {
        vertices[i].position = {pPoints[i].x, pPoints[i].y};
        vertices[i].color = c;
        // SDL refuses texture coordinates outside 0..1, which clipping arithmetic can produce by a hair.
        vertices[i].tex_coord = textured ? SDL_FPoint{Clamp01(pUvs[i].x), Clamp01(pUvs[i].y)} : SDL_FPoint{0, 0};
    }
    std::vector<int> indices;
    indices.reserve((pPoints.size() - 2) * 3);
    for (size_t i = 1; i + 1 < pPoints.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<int>(i));
        indices.push_back(static_cast<int>(i + 1));
    }
    if (textured) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    }
    if (SDL_RenderGeometry(mRenderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size())) != 0) {
        static bool logged = false;
        if (!logged) Log::Error(std::string("Polygon cannot be drawn: ") + SDL_GetError());
        logged = true;
    }
}

void DrawTarget::DrawTriangles(std::span<const ColorVertex> pVertices, std::span<const int> pIndices) {
    if (pVertices.empty() || pIndices.size() < 3 || ClipIsEmpty()) return;
    if (!mRecording) ForgetUniformFill();
    if (mRecording || (!mDamage.empty() && !mInDamage)) {
        const PixelRect box = PointsBox(&pVertices.data()->position, pVertices.size(), sizeof(ColorVertex));
        if (mRecording) {
            MixCall(kCallTriangles);
            Mix(pVertices.data(), pVertices.size_bytes());
            Mix(pIndices.data(), pIndices.size_bytes());
            EndCall(box, false);
            return;
        }
        if (DrawInDamage(box, [&] { DrawTriangles(pVertices, pIndices); })) return;
    }
    std::vector<SDL_Vertex> vertices(pVertices.size());
    for (size_t i = 0; i < pVertices.size(); ++i) {
        vertices[i].position = {pVertices[i].position.x, pVertices[i].position.y};
        vertices[i].color = ToSdl(pVertices[i].color);
        vertices[i].tex_coord = {0, 0};
    }
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    if (SDL_RenderGeometry(mRenderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), pIndices.data(),
                           static_cast<int>(pIndices.size() / 3 * 3)) != 0) {
        static bool logged = false;
        if (!logged) Log::Error(std::string("Triangles cannot be drawn: ") + SDL_GetError());
        logged = true;
    }
}

} // namespace engine
