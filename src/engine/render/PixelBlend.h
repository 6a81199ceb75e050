// Unscaled texture copies blended straight into ARGB8888 frame pixels, bit for bit as SDL's software renderer does.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/DrawTarget.h"

struct SDL_Surface;

namespace engine {

// How a copy combines with the frame: the texture's colour and alpha modulation and its blend mode (blended or
// replacing the frame's pixels).
struct BlitMode {
    uint8_t red = 255, green = 255, blue = 255, alpha = 255;
    bool blend = true;
    bool Modulated() const { return (red & green & blue & alpha) != 255; }
};

// Which row kernels run: plain loops, four pixels at a time or eight (where the processor has AVX2). All give the
// same pixels; the choice is for tests and benchmarks.
enum class BlendKernels { Scalar, Sse2, Avx2 };
BlendKernels BestBlendKernels();
// Clamped to what the processor has.
void SetBlendKernels(BlendKernels pKernels);
BlendKernels CurrentBlendKernels();

// pCount straight-alpha ARGB8888 pixels of pSource combined into pDest as pMode says.
void BlitRow(uint32_t* pDest, const uint32_t* pSource, int pCount, const BlitMode& pMode);

// One colour blended over pCount frame pixels (straight alpha) with SDL's arithmetic for a translucent fill.
void BlendFillRow(uint32_t* pRow, int pCount, uint8_t pRed, uint8_t pGreen, uint8_t pBlue, uint8_t pAlpha);

// The unscaled copy of pSource (texture pixels; pPixels has pPitch bytes per row) with its top-left at (pX, pY) of
// pFrame, cut to pClip (which lies inside the frame) as SDL cuts a blit. pSource must lie inside the texture.
void BlitUnscaled(SDL_Surface* pFrame, const PixelRect& pClip, const uint32_t* pPixels, int pPitch,
                  const PixelRect& pSource, int pX, int pY, const BlitMode& pMode);

} // namespace engine

namespace engine {

// Rows [pFrom, pTo) of pSource (pSourceWidth x pSourceHeight, rows pSourcePitch bytes apart) stretched to pTarget
// (pTargetWidth x pTargetHeight, rows packed) with SDL's linear stretch, value for value as SDL 2's SSE2 path makes
// them; rows are independent of each other. pSourceWidth is at least 2.
void StretchLinearRows(const uint32_t* pSource, int pSourcePitch, int pSourceWidth, int pSourceHeight,
                       uint32_t* pTarget, int pTargetWidth, int pTargetHeight, int pFrom, int pTo);

// Texture regions stretched to the size they are drawn at, as SDL stretches them for a scaled copy (bilinear, into a
// picture of the drawn size that is then copied unscaled), kept while they are drawn frame after frame: a nine-slice
// panel's stretched parts cost one copy a frame instead of a resampling. A size is kept from its second frame on (a
// scale tween draws each size once: those stay SDL's); bounded in bytes, and a copy not drawn for kIdleFrames
// frames goes.
class StretchedCopies {
public:
    static constexpr size_t kMaxBytes = size_t(12) << 20;
    static constexpr uint64_t kIdleFrames = 30;
    // pSource of the texture's pixels (pPixels, pPitch bytes a row, pRevision as in TextureView) stretched to
    // pWidth x pHeight (pWidth values a row), valid until the next call; null when it is not kept (yet). With
    // pStretchFirstSight (a picture SDL has no texture of yet, which SDL's path would first have to make), a size
    // asked for the first time is stretched too, into a scratch copy that becomes the kept one if it is asked for
    // again in the next frame.
    const uint32_t* Get(const uint32_t* pPixels, int pPitch, uint64_t pRevision, const PixelRect& pSource, int pWidth,
                        int pHeight, uint64_t pFrame, bool pStretchFirstSight = false);
    size_t Bytes() const { return mBytes; }
    void Clear();

private:
    struct Key {
        uint64_t revision = 0;
        PixelRect source;
        int width = 0, height = 0;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        uint64_t lastFrame = 0, lastUse = 0;
        std::unique_ptr<uint32_t[]> pixels; // width x height, every value written by the stretch
    };
    // Stretches pSource into pInto (pWidth x pHeight values) as SDL does.
    static bool Stretch(const uint32_t* pPixels, int pPitch, const PixelRect& pSource, uint32_t* pInto, int pWidth,
                        int pHeight);

    std::vector<Entry> mEntries;
    static constexpr size_t kMaxScratches = 32;
    std::vector<Entry> mScratches; // first sights of this frame and the last, stretched, not kept yet, oldest first
    // Asked for once, in this frame or the one before, and not kept yet.
    std::vector<std::pair<Key, uint64_t>> mSeen;
    size_t mBytes = 0;
    uint64_t mUses = 0;
};

} // namespace engine
