#include "engine/erase/EraseMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// a * m / 255, rounded.
inline uint32_t MultiplyAlpha(uint32_t pAlpha, uint32_t pMask) { return (pAlpha * pMask + 127) / 255; }

} // namespace

EraseMask::EraseMask() : mBrush(EraseBrush::SoftRound(kDefaultBrushDiameter)) {}

EraseMask::EraseMask(const PixelView& pPicture) : EraseMask() { SetPicture(pPicture); }

EraseMask::~EraseMask() {
    if (mListener) mListener->OnMaskDetached();
}

bool EraseMask::SetPicture(const PixelView& pPicture) {
    if (!pPicture.Valid()) {
        Log::Error("EraseMask: bad picture " + std::to_string(pPicture.width) + "x" + std::to_string(pPicture.height) +
                   " pitch " + std::to_string(pPicture.pitchBytes));
        return false;
    }
    mWidth = pPicture.width;
    mHeight = pPicture.height;
    mLayout = pPicture.layout;
    mAlphaShift = AlphaShift(mLayout);
    mPicture.resize(static_cast<size_t>(mWidth) * mHeight);
    for (int y = 0; y < mHeight; ++y)
        std::memcpy(mPicture.data() + Index(0, y),
                    static_cast<const uint8_t*>(pPicture.pixels) + static_cast<size_t>(y) * pPicture.Pitch(),
                    static_cast<size_t>(mWidth) * 4);
    mMask.assign(mPicture.size(), kVisible);
    mInStroke = false;
    Reset();
    return true;
}

void EraseMask::SetBrush(EraseBrush pBrush) {
    if (pBrush.Empty()) {
        Log::Error("EraseMask: empty brush refused");
        return;
    }
    mBrush = std::move(pBrush);
    mScaledValid = false;
}

void EraseMask::SetBrushScale(Vec2 pScale) {
    bool valid = pScale.x > 0 && pScale.y > 0 && std::isfinite(pScale.x) && std::isfinite(pScale.y);
    Vec2 footprint = valid ? FootprintFor(mBrush, pScale, 0) : Vec2{};
    if (!valid || footprint.x > kMaxBrushSide || footprint.y > kMaxBrushSide) {
        Log::Error("EraseMask: bad brush scale " + std::to_string(pScale.x) + ", " + std::to_string(pScale.y));
        return;
    }
    mBrushScale = pScale;
    mBrushDiameter = 0;
    mScaledValid = false;
}

void EraseMask::SetBrushSize(float pDiameterPixels) {
    if (!(pDiameterPixels > 0 && pDiameterPixels <= kMaxBrushSide)) {
        Log::Error("EraseMask: bad brush size " + std::to_string(pDiameterPixels));
        return;
    }
    mBrushDiameter = pDiameterPixels;
    mScaledValid = false;
}

Vec2 EraseMask::FootprintFor(const EraseBrush& pBrush, Vec2 pScale, float pDiameter) const {
    Vec2 size{static_cast<float>(pBrush.Width()), static_cast<float>(pBrush.Height())};
    if (pDiameter > 0)
        size = size * (pDiameter / std::max(size.x, size.y));
    else
        size = {size.x * pScale.x, size.y * pScale.y};
    return {std::max(1.0f, size.x), std::max(1.0f, size.y)};
}

Vec2 EraseMask::BrushFootprint() const {
    Vec2 size = FootprintFor(mBrush, mBrushScale, mBrushDiameter);
    // Only a new brush under an old scale can get here oversized.
    return {std::min(size.x, kMaxBrushSide), std::min(size.y, kMaxBrushSide)};
}

void EraseMask::SetSpacing(float pFractionOfRadius) {
    if (!(pFractionOfRadius > 0 && std::isfinite(pFractionOfRadius))) {
        Log::Error("EraseMask: bad stamp spacing " + std::to_string(pFractionOfRadius));
        return;
    }
    mSpacing = pFractionOfRadius;
}

const EraseBrush& EraseMask::ScaledBrush() {
    if (mScaledValid) return mScaled;
    Vec2 footprint = BrushFootprint();
    mScaled = mBrush.Resampled(static_cast<int>(std::lround(footprint.x)), static_cast<int>(std::lround(footprint.y)));
    mScaledSpanBegin.assign(mScaled.Height(), 0);
    mScaledSpanEnd.assign(mScaled.Height(), 0);
    for (int y = 0; y < mScaled.Height(); ++y) {
        const uint8_t* row = mScaled.Strength().data() + static_cast<size_t>(y) * mScaled.Width();
        int begin = 0, end = mScaled.Width();
        while (begin < end && row[begin] == 0)
            ++begin;
        while (end > begin && row[end - 1] == 0)
            --end;
        mScaledSpanBegin[y] = begin;
        mScaledSpanEnd[y] = end;
    }
    mRowBefore.resize(mScaled.Width());
    mScaledValid = true;
    return mScaled;
}

bool EraseMask::StampAt(Vec2 pCentre) {
    const EraseBrush& brush = ScaledBrush();
    const int brushWidth = brush.Width(), brushHeight = brush.Height();
    float left = pCentre.x - brushWidth * 0.5f, top = pCentre.y - brushHeight * 0.5f;
    // Also refuses NaN, and keeps the integer conversion below in range.
    if (!(left < mWidth && top < mHeight && left + brushWidth > 0 && top + brushHeight > 0)) return false;
    const int originX = static_cast<int>(std::floor(left + 0.5f));
    const int originY = static_cast<int>(std::floor(top + 0.5f));
    const int firstRow = std::max(0, -originY), endRow = std::min(brushHeight, mHeight - originY);
    const bool erase = mMode == MaskMode::Erase;
    bool changed = false;

    for (int row = firstRow; row < endRow; ++row) {
        const int begin = std::max(mScaledSpanBegin[row], -originX);
        const int end = std::min(mScaledSpanEnd[row], mWidth - originX);
        if (begin >= end) continue;
        const int count = end - begin;
        const int y = originY + row;
        uint8_t* mask = mMask.data() + Index(originX + begin, y);
        const uint8_t* strength = brush.Strength().data() + static_cast<size_t>(row) * brushWidth + begin;
        uint8_t* before = mRowBefore.data();
        std::memcpy(before, mask, count);
        if (erase) {
            for (int i = 0; i < count; ++i) {
                uint8_t limit = static_cast<uint8_t>(255 - strength[i]);
                mask[i] = mask[i] < limit ? mask[i] : limit;
            }
        } else {
            for (int i = 0; i < count; ++i)
                mask[i] = mask[i] > strength[i] ? mask[i] : strength[i];
        }
        int first = 0;
        while (first < count && mask[first] == before[first])
            ++first;
        if (first == count) continue;
        int last = count - 1;
        while (mask[last] == before[last])
            --last;
        const int x = originX + begin + first, changedCount = last - first + 1;
        if (mListener) mListener->OnMaskSpanChanged(y, x, changedCount, before + first, mask + first);
        mDirty = mDirty.United({x, y, changedCount, 1});
        changed = true;
    }
    return changed;
}

bool EraseMask::StampSegment(Vec2 pFrom, Vec2 pTo, bool pIncludeStart) {
    if (Empty() || !Finite(pFrom) || !Finite(pTo)) return false;
    const EraseBrush& brush = ScaledBrush();
    // Clip the segment to the picture grown by the stamp's size (Liang-Barsky, in double so far-away points
    // keep their precision): stamps beyond that touch nothing.
    const double marginX = brush.Width() * 0.5 + 1, marginY = brush.Height() * 0.5 + 1;
    const double minX = -marginX, maxX = mWidth + marginX, minY = -marginY, maxY = mHeight + marginY;
    const double fromX = pFrom.x, fromY = pFrom.y, dx = double(pTo.x) - fromX, dy = double(pTo.y) - fromY;
    double t0 = 0, t1 = 1;
    auto clip = [&](double p, double q) {
        if (p == 0) return q >= 0;
        double t = q / p;
        if (p < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!(clip(-dx, fromX - minX) && clip(dx, maxX - fromX) && clip(-dy, fromY - minY) && clip(dy, maxY - fromY)))
        return false;
    if (t0 > 0) pIncludeStart = true; // the clipped start was never stamped
    auto pointAt = [&](double t) {
        return Vec2{static_cast<float>(std::clamp(fromX + dx * t, minX, maxX)),
                    static_cast<float>(std::clamp(fromY + dy * t, minY, maxY))};
    };
    const Vec2 start = pointAt(t0), end = pointAt(t1);
    const float radius = std::min(brush.Width(), brush.Height()) * 0.5f;
    const float step = std::max(0.5f, mSpacing * radius);
    const float length = Vec2::Distance(start, end);
    const int steps = length > 0 ? static_cast<int>(std::ceil(length / step)) : 0;
    bool changed = false;
    if (pIncludeStart) changed |= StampAt(start);
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        changed |= StampAt(start + (end - start) * t);
    }
    return changed;
}

void EraseMask::ChangeDone(bool pChanged) {
    if (pChanged && mListener) mListener->OnMaskChangeDone();
}

void EraseMask::Stamp(Vec2 pCentre) {
    if (!mEnabled || Empty() || !Finite(pCentre)) return;
    ChangeDone(StampAt(pCentre));
}

void EraseMask::StampLine(Vec2 pFrom, Vec2 pTo) {
    if (!mEnabled) return;
    ChangeDone(StampSegment(pFrom, pTo, true));
}

void EraseMask::BeginStroke(Vec2 pPoint) {
    if (!Finite(pPoint)) return;
    mInStroke = true;
    mLastPoint = pPoint;
    if (mEnabled) ChangeDone(StampSegment(pPoint, pPoint, true));
}

void EraseMask::ContinueStroke(Vec2 pPoint) {
    if (!Finite(pPoint)) return;
    if (!mInStroke) {
        BeginStroke(pPoint);
        return;
    }
    if (mEnabled) ChangeDone(StampSegment(mLastPoint, pPoint, false));
    mLastPoint = pPoint;
}

void EraseMask::Reset() { Fill(mMode == MaskMode::Erase ? kVisible : kErased); }

void EraseMask::Fill(uint8_t pValue) {
    if (Empty()) return;
    std::fill(mMask.begin(), mMask.end(), pValue);
    mDirty = Bounds();
    if (mListener) {
        mListener->OnMaskRewritten();
        mListener->OnMaskChangeDone();
    }
}

PixelRect EraseMask::TakeDirtyRect() {
    PixelRect dirty = mDirty;
    mDirty = {};
    return dirty;
}

PixelRect EraseMask::CopyMaskedPixels(const PixelRect& pRect, void* pDestination, int pDestinationPitchBytes) const {
    PixelRect rect = pRect.Intersected(Bounds());
    if (rect.Empty() || pDestination == nullptr) return {};
    if (pDestinationPitchBytes < rect.w * 4) {
        Log::Error("EraseMask: destination pitch " + std::to_string(pDestinationPitchBytes) + " too small for " +
                   std::to_string(rect.w) + " pixels");
        return {};
    }
    const uint32_t alphaMask = 0xFFu << mAlphaShift;
    for (int row = 0; row < rect.h; ++row) {
        const uint32_t* picture = mPicture.data() + Index(rect.x, rect.y + row);
        const uint8_t* mask = mMask.data() + Index(rect.x, rect.y + row);
        uint8_t* out = static_cast<uint8_t*>(pDestination) + static_cast<size_t>(row) * pDestinationPitchBytes;
        for (int i = 0; i < rect.w; ++i) {
            uint32_t alpha = (picture[i] >> mAlphaShift) & 0xFF;
            uint32_t word = (picture[i] & ~alphaMask) | MultiplyAlpha(alpha, mask[i]) << mAlphaShift;
            std::memcpy(out + i * 4, &word, 4);
        }
    }
    return rect;
}

PixelRect EraseMask::TakeDirtyPixels(std::vector<uint32_t>& pPixels) {
    PixelRect rect = TakeDirtyRect();
    pPixels.resize(static_cast<size_t>(std::max(0, rect.w)) * std::max(0, rect.h));
    if (!rect.Empty()) CopyMaskedPixels(rect, pPixels.data(), rect.w * 4);
    return rect;
}

void EraseMask::SetListener(EraseMaskListener* pListener) {
    if (mListener == pListener) return;
    EraseMaskListener* previous = mListener;
    mListener = pListener;
    if (previous) previous->OnMaskDetached();
}

} // namespace engine
