#include "engine/erase/EraseMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/erase/MaskSpans.h"

namespace engine {

namespace {

bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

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
    mMask.resize(mPicture.size());
    mRowBefore.resize(mWidth);
    mInStroke = false;
    Rewrite(mMode == MaskMode::Erase ? kVisible : kErased, true);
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
    mScaledValid = true;
    return mScaled;
}

bool EraseMask::ApplyStamps(const Vec2* pCentres, int pCount) {
    const EraseBrush& brush = ScaledBrush();
    const int brushWidth = brush.Width(), brushHeight = brush.Height();
    mOrigins.clear();
    PixelRect bounds;
    for (int i = 0; i < pCount; ++i) {
        float left = pCentres[i].x - brushWidth * 0.5f, top = pCentres[i].y - brushHeight * 0.5f;
        // Also refuses NaN, and keeps the integer conversion below in range.
        if (!(left < mWidth && top < mHeight && left + brushWidth > 0 && top + brushHeight > 0)) continue;
        PixelRect stamp{static_cast<int>(std::floor(left + 0.5f)), static_cast<int>(std::floor(top + 0.5f)), brushWidth,
                        brushHeight};
        mOrigins.push_back(stamp);
        bounds = UnitedRect(bounds, stamp);
    }
    bounds = bounds.Intersect(Bounds());
    if (bounds.Empty()) return false;

    // Row by row over all the stamps at once, so overlapping stamps cost one change search and one listener
    // call per row instead of one each. Min and max do not depend on the order of the stamps.
    const bool erase = mMode == MaskMode::Erase;
    bool changed = false;
    for (int y = bounds.y; y < bounds.y + bounds.h; ++y) {
        int low = mWidth, high = 0;
        for (const PixelRect& stamp : mOrigins) {
            int row = y - stamp.y;
            if (row < 0 || row >= brushHeight) continue;
            low = std::min(low, std::max(0, stamp.x + mScaledSpanBegin[row]));
            high = std::max(high, std::min(mWidth, stamp.x + mScaledSpanEnd[row]));
        }
        if (low >= high) continue;
        uint8_t* mask = mMask.data() + Index(0, y);
        uint8_t* before = mRowBefore.data();
        std::memcpy(before + low, mask + low, high - low);
        for (const PixelRect& stamp : mOrigins) {
            int row = y - stamp.y;
            if (row < 0 || row >= brushHeight) continue;
            int begin = std::max(stamp.x + mScaledSpanBegin[row], 0),
                end = std::min(stamp.x + mScaledSpanEnd[row], mWidth);
            if (begin >= end) continue;
            const uint8_t* strength =
                brush.Strength().data() + static_cast<size_t>(row) * brushWidth + (begin - stamp.x);
            if (erase)
                maskspans::EraseSpan(mask + begin, strength, end - begin);
            else
                maskspans::RestoreSpan(mask + begin, strength, end - begin);
        }
        const int first = maskspans::FirstDifference(before + low, mask + low, high - low);
        if (first < 0) continue;
        const int x = low + first;
        const int count = maskspans::LastDifference(before + x, mask + x, high - x) + 1;
        if (mListener) mListener->OnMaskSpanChanged(y, x, count, before + x, mask + x);
        mDirty = UnitedRect(mDirty, {x, y, count, 1});
        changed = true;
    }
    return changed;
}

bool EraseMask::StampSegment(Vec2 pFrom, Vec2 pTo, bool pIncludeStart) {
    if (Empty() || !Finite(pFrom) || !Finite(pTo)) return false;
    const EraseBrush& brush = ScaledBrush();
    // Clip the segment to the picture grown by half the stamp's size (Liang-Barsky, in double so far-away
    // points keep their precision): stamps beyond that, a clipped start included, touch nothing.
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
    auto pointAt = [&](double t) {
        return Vec2{static_cast<float>(std::clamp(fromX + dx * t, minX, maxX)),
                    static_cast<float>(std::clamp(fromY + dy * t, minY, maxY))};
    };
    const Vec2 start = pointAt(t0), end = pointAt(t1);
    const float radius = std::min(brush.Width(), brush.Height()) * 0.5f;
    const float step = std::max(0.5f, mSpacing * radius);
    const float length = Vec2::Distance(start, end);
    const int steps = length > 0 ? static_cast<int>(std::ceil(length / step)) : 0;
    // Stamps go in batches: a batch's rows are visited once for all its stamps, and a long line over a small
    // brush still visits each row only for the stamps near it.
    bool changed = false;
    Vec2 batch[kStampBatch];
    int inBatch = 0;
    for (int i = pIncludeStart ? 0 : 1; i <= steps; ++i) {
        batch[inBatch++] = steps > 0 ? start + (end - start) * (static_cast<float>(i) / steps) : start;
        if (inBatch == kStampBatch || i == steps) {
            changed |= ApplyStamps(batch, inBatch);
            inBatch = 0;
        }
    }
    return changed;
}

void EraseMask::ChangeDone(bool pChanged) {
    if (pChanged && mListener) mListener->OnMaskChangeDone();
}

void EraseMask::Stamp(Vec2 pCentre) {
    if (!mEnabled || Empty() || !Finite(pCentre)) return;
    ChangeDone(ApplyStamps(&pCentre, 1));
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

void EraseMask::Fill(uint8_t pValue) { Rewrite(pValue, false); }

void EraseMask::Rewrite(uint8_t pValue, bool pNewPicture) {
    if (Empty()) return;
    std::fill(mMask.begin(), mMask.end(), pValue);
    mDirty = Bounds();
    if (mListener) {
        mListener->OnMaskRewritten(pNewPicture);
        mListener->OnMaskChangeDone();
    }
}

PixelRect EraseMask::TakeDirtyRect() {
    PixelRect dirty = mDirty;
    mDirty = {};
    return dirty;
}

PixelRect EraseMask::CopyMaskedPixels(const PixelRect& pRect, void* pDestination, int pDestinationPitchBytes) const {
    PixelRect rect = pRect.Intersect(Bounds());
    if (rect.Empty() || pDestination == nullptr) return {};
    if (pDestinationPitchBytes < rect.w * 4) {
        Log::Error("EraseMask: destination pitch " + std::to_string(pDestinationPitchBytes) + " too small for " +
                   std::to_string(rect.w) + " pixels");
        return {};
    }
    for (int row = 0; row < rect.h; ++row)
        maskspans::MaskedCopy(mPicture.data() + Index(rect.x, rect.y + row), mMask.data() + Index(rect.x, rect.y + row),
                              static_cast<uint8_t*>(pDestination) + static_cast<size_t>(row) * pDestinationPitchBytes,
                              rect.w, mAlphaShift);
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
