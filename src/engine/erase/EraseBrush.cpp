/*
 * Builds the strength grids that the erase mask stamps with: copied from bytes, read out of a
 * picture, computed as a soft disc, or resized from another brush. Each factory starts from an
 * empty brush and sets size and strength bytes together, so bad input comes back as a brush whose
 * Empty() is true. The bytes lie row by row without gaps, whatever pitch the source had, and At()
 * relies on that.
 */
#include "engine/erase/EraseBrush.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128, and 1 becomes 255.5, which
// truncates to 255.
uint8_t ToByte(float pUnit) { return static_cast<uint8_t>(std::clamp(pUnit, 0.0f, 1.0f) * 255.0f + 0.5f); }

} // namespace

EraseBrush EraseBrush::FromStrength(const uint8_t* pStrength, int pWidth, int pHeight, int pPitch) {
    EraseBrush brush;
    // A pitch of 0 or less means tightly packed rows; a positive one smaller than the width is
    // refused below.
    int pitch = pPitch > 0 ? pPitch : pWidth;
    if (pStrength == nullptr || pWidth <= 0 || pHeight <= 0 || pitch < pWidth) {
        Log::Error("EraseBrush: bad strength buffer " + std::to_string(pWidth) + "x" + std::to_string(pHeight));
        return brush;
    }
    brush.mWidth = pWidth;
    brush.mHeight = pHeight;
    brush.mStrength.resize(static_cast<size_t>(pWidth) * pHeight);
    for (int y = 0; y < pHeight; ++y)
        std::copy_n(pStrength + static_cast<size_t>(y) * pitch, pWidth, brush.mStrength.data() + y * pWidth);
    return brush;
}

EraseBrush EraseBrush::FromPixels(const PixelView& pPicture, BrushChannel pChannel) {
    EraseBrush brush;
    if (!pPicture.Valid()) {
        Log::Error("EraseBrush: bad brush picture " + std::to_string(pPicture.width) + "x" +
                   std::to_string(pPicture.height));
        return brush;
    }
    brush.mWidth = pPicture.width;
    brush.mHeight = pPicture.height;
    brush.mStrength.resize(static_cast<size_t>(brush.mWidth) * brush.mHeight);
    for (int y = 0; y < brush.mHeight; ++y) {
        for (int x = 0; x < brush.mWidth; ++x) {
            Rgba8 colour = UnpackPixel(pPicture.At(x, y), pPicture.layout);
            // The weights add up to 256, so the shift by 8 divides them out: white gives (65280 +
            // 128) >> 8 = 255, which still fits the byte.
            uint8_t value = pChannel == BrushChannel::Alpha
                                ? colour.a
                                : static_cast<uint8_t>((colour.r * 54 + colour.g * 183 + colour.b * 19 + 128) >> 8);
            brush.mStrength[static_cast<size_t>(y) * brush.mWidth + x] = value;
        }
    }
    return brush;
}

EraseBrush EraseBrush::SoftRound(int pDiameter, float pHardness) {
    EraseBrush brush;
    if (pDiameter <= 0) {
        Log::Error("EraseBrush: bad round brush diameter " + std::to_string(pDiameter));
        return brush;
    }
    brush.mWidth = brush.mHeight = pDiameter;
    brush.mStrength.resize(static_cast<size_t>(pDiameter) * pDiameter);
    float radius = pDiameter * 0.5f;
    // At least one pixel of falloff keeps the division below from dividing by zero at hardness 1.
    // Diameter 64 at hardness 0.5 gives radius 32, falloff 16 and inner 16; a distance of 24 then
    // has t = 0.5 and strength 128.
    float falloff = std::max(1.0f, radius * (1.0f - std::clamp(pHardness, 0.0f, 1.0f)));
    float inner = radius - falloff;
    for (int y = 0; y < pDiameter; ++y) {
        for (int x = 0; x < pDiameter; ++x) {
            float dx = x + 0.5f - radius, dy = y + 0.5f - radius;
            float t = std::clamp((std::sqrt(dx * dx + dy * dy) - inner) / falloff, 0.0f, 1.0f);
            brush.mStrength[static_cast<size_t>(y) * pDiameter + x] = ToByte(1.0f - t * t * (3.0f - 2.0f * t));
        }
    }
    return brush;
}

EraseBrush EraseBrush::Resampled(int pWidth, int pHeight) const {
    EraseBrush out;
    if (Empty()) return out;
    out.mWidth = std::max(1, pWidth);
    out.mHeight = std::max(1, pHeight);
    if (out.mWidth == mWidth && out.mHeight == mHeight) {
        out.mStrength = mStrength;
        return out;
    }
    out.mStrength.resize(static_cast<size_t>(out.mWidth) * out.mHeight);
    float stepX = static_cast<float>(mWidth) / out.mWidth, stepY = static_cast<float>(mHeight) / out.mHeight;
    for (int y = 0; y < out.mHeight; ++y) {
        // Pixel centres are mapped, hence the half-pixel shifts: going from 4 rows to 2, row 0
        // reads at 0.5, halfway between source rows 0 and 1. The clamp keeps the outermost samples
        // of an enlarged brush inside the source.
        float v = std::clamp((y + 0.5f) * stepY - 0.5f, 0.0f, mHeight - 1.0f);
        int y0 = static_cast<int>(v), y1 = std::min(y0 + 1, mHeight - 1);
        float fy = v - y0;
        for (int x = 0; x < out.mWidth; ++x) {
            float u = std::clamp((x + 0.5f) * stepX - 0.5f, 0.0f, mWidth - 1.0f);
            int x0 = static_cast<int>(u), x1 = std::min(x0 + 1, mWidth - 1);
            float fx = u - x0;
            float top = At(x0, y0) + (At(x1, y0) - At(x0, y0)) * fx;
            float bottom = At(x0, y1) + (At(x1, y1) - At(x0, y1)) * fx;
            out.mStrength[static_cast<size_t>(y) * out.mWidth + x] =
                static_cast<uint8_t>(std::clamp(top + (bottom - top) * fy + 0.5f, 0.0f, 255.0f));
        }
    }
    return out;
}

} // namespace engine
