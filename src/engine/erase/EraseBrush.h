// Greyscale brush shape of the erase mask: one strength byte per pixel (255 = full effect, 0 = none).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/erase/PixelTypes.h"

namespace engine {

// Which part of a picture gives the brush strength.
enum class BrushChannel {
    Alpha,     // the usual brush texture: a white shape on transparency
    Luminance, // an opaque greyscale picture: white erases, black does nothing
};

class EraseBrush {
public:
    EraseBrush() = default;

    // Copies pWidth x pHeight strength bytes, rows pPitch bytes apart (0: tightly packed).
    // An empty or malformed buffer gives an empty brush and an error in the log.
    static EraseBrush FromStrength(const uint8_t* pStrength, int pWidth, int pHeight, int pPitch = 0);
    static EraseBrush FromPixels(const PixelView& pPicture, BrushChannel pChannel = BrushChannel::Alpha);

    // Round brush of the given diameter: full strength up to pHardness x radius, then a smooth fall to 0 at
    // the rim. pHardness 1 gives a hard disc (anti-aliased over one pixel).
    static EraseBrush SoftRound(int pDiameter, float pHardness = 0.5f);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    bool Empty() const { return mStrength.empty(); }
    uint8_t At(int pX, int pY) const { return mStrength[static_cast<size_t>(pY) * mWidth + pX]; }
    const std::vector<uint8_t>& Strength() const { return mStrength; }

    // The brush resampled (bilinear, edges clamped) to pWidth x pHeight pixels, each at least 1.
    EraseBrush Resampled(int pWidth, int pHeight) const;

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint8_t> mStrength;
};

} // namespace engine
