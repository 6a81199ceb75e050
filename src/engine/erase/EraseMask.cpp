/*
 * Keeps a copy of a picture with a mask byte per stored pixel and lets brush stamps lower or raise
 * those bytes. Strokes and lines go through StampSegment, which clips the path and spaces the
 * stamps, then ApplyStamps, which blends them row by row, reports changed spans to the listener
 * and records them as dirty. Resets, fills and new pictures go through Rewrite instead. The Take
 * methods hand the dirty area to the caller and clear it, so one change is delivered once. The
 * overall dirty rectangle and the per-row spans describe the same changes and must be updated
 * together.
 */
#include "engine/erase/EraseMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/erase/MaskSpans.h"

namespace engine {

namespace {

// Stroke points are tested with this before they are stored, since a NaN kept in mLastPoint would
// spoil the following segment too.
bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

EraseMask::EraseMask() : mBrush(EraseBrush::SoftRound(kDefaultBrushDiameter)) {}

// Delegating first gives the mask its default brush before the picture is set; if the picture is
// refused, the mask stays Empty().
EraseMask::EraseMask(const PixelView& pPicture) : EraseMask() { SetPicture(pPicture); }

EraseMask::~EraseMask() {
    if (mListener) mListener->OnMaskDetached();
}

namespace {

// The pitch counts bytes, so the row offset is added to a byte pointer before the cast to words.
const uint32_t* PictureRow(const PixelView& pPicture, int pY) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pPicture.pixels) +
                                             static_cast<size_t>(pY) * pPicture.Pitch());
}

// The box around a picture's non-zero words inside pWithin (empty when every word there is zero).
PixelRect VisibleBox(const PixelView& pPicture, const PixelRect& pWithin) {
    const int begin = pWithin.x, end = pWithin.x + pWithin.w;
    // The box starts inside out, so the first row with a non-zero word sets its sides; if no row
    // has one, top stays at or below bottom's start and the result is empty.
    int left = end, right = begin, top = pWithin.y + pWithin.h, bottom = pWithin.y;
    for (int y = pWithin.y; y < pWithin.y + pWithin.h; ++y) {
        const uint32_t* row = PictureRow(pPicture, y);
        // Eight words at a time over the transparent run, most of a cover's rows being empty.
        int first = begin;
        while (first + 8 <= end && (row[first] | row[first + 1] | row[first + 2] | row[first + 3] | row[first + 4] |
                                    row[first + 5] | row[first + 6] | row[first + 7]) == 0)
            first += 8;
        while (first < end && row[first] == 0)
            ++first;
        if (first == end) continue;
        int last = end - 1;
        // The word at first is known to be non-zero, so it ends both backward scans, and the block
        // test cannot read to the left of it.
        while (last - 8 >= first && (row[last] | row[last - 1] | row[last - 2] | row[last - 3] | row[last - 4] |
                                     row[last - 5] | row[last - 6] | row[last - 7]) == 0)
            last -= 8;
        while (last > first && row[last] == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last + 1);
        top = std::min(top, y);
        bottom = y + 1;
    }
    if (top >= bottom) return {};
    return {left, top, right - left, bottom - top};
}

} // namespace

bool EraseMask::SetPicture(const PixelView& pPicture, MaskExtent pExtent, std::optional<PixelRect> pNonZeroWithin) {
    if (!pPicture.Valid()) {
        Log::Error("EraseMask: bad picture " + std::to_string(pPicture.width) + "x" + std::to_string(pPicture.height) +
                   " pitch " + std::to_string(pPicture.pitchBytes));
        return false;
    }
    mWidth = pPicture.width;
    mHeight = pPicture.height;
    mLayout = pPicture.layout;
    mAlphaShift = AlphaShift(mLayout);
    // Must be set before Rewrite below, which returns at once while Empty() is true. Empty() means
    // that there is no picture; a fully transparent one can have an empty mBox and still count as
    // set.
    mHasPicture = true;
    // Intersecting with Bounds() keeps a caller's rectangle that reaches past the picture from
    // making the scan read outside the pixels.
    mBox = pExtent == MaskExtent::VisibleBox
               ? VisibleBox(pPicture, pNonZeroWithin.value_or(Bounds()).Intersect(Bounds()))
               : Bounds();
    const size_t stored = static_cast<size_t>(mBox.w) * mBox.h;
    // Assigned anew rather than resized, so a smaller picture gives its memory back.
    mPicture = std::vector<uint32_t>(stored);
    for (int y = 0; y < mBox.h; ++y)
        std::memcpy(mPicture.data() + static_cast<size_t>(y) * mBox.w, PictureRow(pPicture, mBox.y + y) + mBox.x,
                    static_cast<size_t>(mBox.w) * 4);
    // A separate alpha plane lets TakeDirtySpans recompute alpha from one byte per pixel without
    // reading the colour words.
    mAlpha = std::vector<uint8_t>(stored);
    for (size_t i = 0; i < stored; ++i)
        mAlpha[i] = static_cast<uint8_t>(mPicture[i] >> mAlphaShift);
    mMask = std::vector<uint8_t>(stored);
    mRowBefore.assign(mBox.w, 0);
    mRowDirtyBegin.assign(mBox.h, 0);
    mRowDirtyEnd.assign(mBox.h, 0);
    mDirty = {};
    // The last stroke point was given in the old picture's coordinates, so the stroke ends here
    // and the next ContinueStroke begins a new one.
    mInStroke = false;
    // Comes last because the listener is called from inside and may read the picture, mask and
    // box, which must already match each other.
    Rewrite(mMode == MaskMode::Erase ? kVisible : kErased, true);
    return true;
}

void EraseMask::SetBrush(EraseBrush pBrush) {
    if (pBrush.Empty()) {
        Log::Error("EraseMask: empty brush refused");
        return;
    }
    mBrush = std::move(pBrush);
    // Only marks the scaled copy as stale; ScaledBrush rebuilds it at the next stamp, so several
    // brush and size changes in a row cost one resampling.
    mScaledValid = false;
}

void EraseMask::SetBrushScale(Vec2 pScale) {
    bool valid = pScale.x > 0 && pScale.y > 0 && std::isfinite(pScale.x) && std::isfinite(pScale.y);
    // Diameter 0 makes FootprintFor judge the new scale itself, even while a diameter is in force.
    Vec2 footprint = valid ? FootprintFor(mBrush, pScale, 0) : Vec2{};
    if (!valid || footprint.x > kMaxBrushSide || footprint.y > kMaxBrushSide) {
        Log::Error("EraseMask: bad brush scale " + std::to_string(pScale.x) + ", " + std::to_string(pScale.y));
        return;
    }
    mBrushScale = pScale;
    // Hands the footprint back to the scale: of SetBrushScale and SetBrushSize, the last accepted
    // call decides.
    mBrushDiameter = 0;
    mScaledValid = false;
}

void EraseMask::SetBrushSize(float pDiameterPixels) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(pDiameterPixels > 0 && pDiameterPixels <= kMaxBrushSide)) {
        Log::Error("EraseMask: bad brush size " + std::to_string(pDiameterPixels));
        return;
    }
    mBrushDiameter = pDiameterPixels;
    mScaledValid = false;
}

// A positive diameter wins over the scale and keeps the brush's proportions: a 64 x 16 brush at
// diameter 32 is scaled by 0.5 to 32 x 8. Each side is raised to at least 1, so a stamp cannot
// vanish.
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

// Rebuilds the resampled brush, its row spans and its padded rows together when they are stale.
// ApplyStamps reads all three, so it must call this first.
const EraseBrush& EraseMask::ScaledBrush() {
    if (mScaledValid) return mScaled;
    Vec2 footprint = BrushFootprint();
    mScaled = mBrush.Resampled(static_cast<int>(std::lround(footprint.x)), static_cast<int>(std::lround(footprint.y)));
    mScaledSpanBegin.assign(mScaled.Height(), 0);
    mScaledSpanEnd.assign(mScaled.Height(), 0);
    for (int y = 0; y < mScaled.Height(); ++y) {
        const uint8_t* row = mScaled.Strength().data() + static_cast<size_t>(y) * mScaled.Width();
        int begin = 0, end = mScaled.Width();
        // A row of zeros ends with begin equal to end, an empty span that ApplyStamps skips.
        while (begin < end && row[begin] == 0)
            ++begin;
        while (end > begin && row[end - 1] == 0)
            --end;
        mScaledSpanBegin[y] = begin;
        mScaledSpanEnd[y] = end;
    }
    const int paddedWidth = mScaled.Width() + 2 * maskspans::kStampPadding;
    mPaddedStrength.assign(static_cast<size_t>(paddedWidth) * mScaled.Height(), 0);
    for (int y = 0; y < mScaled.Height(); ++y)
        std::memcpy(mPaddedStrength.data() + static_cast<size_t>(y) * paddedWidth + maskspans::kStampPadding,
                    mScaled.Strength().data() + static_cast<size_t>(y) * mScaled.Width(), mScaled.Width());
    mScaledValid = true;
    return mScaled;
}

// Applies up to kStampBatch stamps and returns whether a mask byte changed. A larger count would
// overrun the rows array, so callers split longer runs; the caller also sends the closing notice
// through ChangeDone.
bool EraseMask::ApplyStamps(const Vec2* pCentres, int pCount) {
    const EraseBrush& brush = ScaledBrush();
    const int brushWidth = brush.Width(), brushHeight = brush.Height();
    mOrigins.clear();
    PixelRect bounds;
    for (int i = 0; i < pCount; ++i) {
        float left = pCentres[i].x - brushWidth * 0.5f, top = pCentres[i].y - brushHeight * 0.5f;
        // Also refuses NaN, and keeps the integer conversion below in range.
        if (!(left < mWidth && top < mHeight && left + brushWidth > 0 && top + brushHeight > 0)) continue;
        // Floor rather than a plain cast, because a cast truncates toward zero and would shift
        // stamps hanging over the left or top edge: left = -1.7 gives -2 here, but a cast of -1.2
        // would give -1.
        PixelRect stamp{static_cast<int>(std::floor(left + 0.5f)), static_cast<int>(std::floor(top + 0.5f)), brushWidth,
                        brushHeight};
        mOrigins.push_back(stamp);
        bounds = UnitedRect(bounds, stamp);
    }
    bounds = bounds.Intersect(mBox);
    if (bounds.Empty()) return false;

    // Row by row over all the stamps at once, so overlapping stamps cost one change search and one listener
    // call per row instead of one each. Min and max do not depend on the order of the stamps.
    const bool erase = mMode == MaskMode::Erase;
    const int boxLeft = mBox.x, boxRight = mBox.x + mBox.w;
    const int paddedWidth = brushWidth + 2 * maskspans::kStampPadding;
    bool changed = false;
    maskspans::StampRow rows[kStampBatch];
    for (int y = bounds.y; y < bounds.y + bounds.h; ++y) {
        // Both the mask row and the copy of it are indexed by picture column minus boxLeft.
        int low = boxRight, high = boxLeft, rowCount = 0;
        for (const PixelRect& stamp : mOrigins) {
            int row = y - stamp.y;
            if (row < 0 || row >= brushHeight) continue;
            // The stamp's non-zero columns are cut to the stored box, yet the strength pointer
            // stays at the row's first column, so stamp.x - boxLeft may be negative while begin
            // and end stay inside the mask row.
            int begin = std::max(stamp.x + mScaledSpanBegin[row], boxLeft),
                end = std::min(stamp.x + mScaledSpanEnd[row], boxRight);
            if (begin >= end) continue;
            rows[rowCount++] = {mPaddedStrength.data() + static_cast<size_t>(row) * paddedWidth +
                                    maskspans::kStampPadding,
                                stamp.x - boxLeft, begin - boxLeft, end - boxLeft};
            low = std::min(low, begin);
            high = std::max(high, end);
        }
        if (rowCount == 0) continue;
        uint8_t* mask = mMask.data() + Index(boxLeft, y);
        uint8_t* before = mRowBefore.data();
        int last = 0;
        // A negative offset means that nothing in the row changed. Otherwise offset and last are
        // the first and last changed columns, both inclusive: 3 and 7 make a count of 5.
        const int offset = maskspans::BlendStampRows(mask, before, mBox.w, rows, rowCount, brushWidth, low - boxLeft,
                                                     high - boxLeft, erase, last);
        if (offset < 0) continue;
        const int count = last - offset + 1;
        const int x = boxLeft + offset;
        // The before pointer refers to mRowBefore, which is reused for the next row, so a listener
        // has to read it during the call.
        if (mListener) mListener->OnMaskSpanChanged(y, x, count, before + offset, mask + offset);
        MarkRowChanged(y, x, count);
        changed = true;
    }
    return changed;
}

// Keeps one span per row, widened to cover each new change: columns 2 to 4 and then 10 to 12 give
// [2, 13), including the unchanged columns between. Begin not below end marks a clean row.
void EraseMask::MarkRowChanged(int pY, int pX, int pCount) {
    mDirty = UnitedRect(mDirty, {pX, pY, pCount, 1});
    int& begin = mRowDirtyBegin[pY - mBox.y];
    int& end = mRowDirtyEnd[pY - mBox.y];
    if (begin >= end) {
        begin = pX;
        end = pX + pCount;
    } else {
        begin = std::min(begin, pX);
        end = std::max(end, pX + pCount);
    }
}

// The rows must lie inside mBox, as they index the per-row arrays directly.
void EraseMask::ClearRowSpans(const PixelRect& pRows) {
    for (int y = pRows.y; y < pRows.y + pRows.h; ++y)
        mRowDirtyBegin[y - mBox.y] = mRowDirtyEnd[y - mBox.y] = 0;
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
    // Negative p means the path enters across that edge and raises t0; positive p means it leaves
    // and lowers t1; zero means it runs parallel and passes only if inside. From x = -133 to 67
    // with minX = -33, t = -100 / -200, so t0 becomes 0.5.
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
    // With radius 32 and spacing 0.25 the step is 8, so a length of 100 takes 13 steps of about
    // 7.7 pixels. The floor of 0.5 limits the stamp count for tiny brushes and spacings.
    const float step = std::max(0.5f, mSpacing * radius);
    const float length = Vec2::Distance(start, end);
    const int steps = length > 0 ? static_cast<int>(std::ceil(length / step)) : 0;
    // Stamps go in batches: a batch's rows are visited once for all its stamps, and a long line over a small
    // brush still visits each row only for the stamps near it.
    bool changed = false;
    Vec2 batch[kStampBatch];
    int inBatch = 0;
    // With no length, steps is 0: an included start gives exactly one stamp, and an excluded one
    // gives none. Reaching i == steps flushes the last, partly filled batch.
    for (int i = pIncludeStart ? 0 : 1; i <= steps; ++i) {
        batch[inBatch++] = steps > 0 ? start + (end - start) * (static_cast<float>(i) / steps) : start;
        if (inBatch == kStampBatch || i == steps) {
            changed |= ApplyStamps(batch, inBatch);
            inBatch = 0;
        }
    }
    return changed;
}

// Called once after the whole operation, so a listener can gather the row spans and act on them
// together.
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

// The point is remembered even while disabled, so enabling the mask in mid-stroke continues from
// the latest pointer position rather than from an old one.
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
    // The start is left out because the previous segment ended with a stamp there.
    if (mEnabled) ChangeDone(StampSegment(mLastPoint, pPoint, false));
    mLastPoint = pPoint;
}

void EraseMask::Reset() { Fill(mMode == MaskMode::Erase ? kVisible : kErased); }

void EraseMask::Fill(uint8_t pValue) { Rewrite(pValue, false); }

// Sets every stored mask byte and marks the whole box dirty. It does not compare with the old
// values, so the listener is told even when the mask already held pValue.
void EraseMask::Rewrite(uint8_t pValue, bool pNewPicture) {
    if (Empty()) return;
    std::fill(mMask.begin(), mMask.end(), pValue);
    // Keeps MaskAt consistent outside the box, where no mask bytes are stored.
    mOutside = pValue;
    mDirty = mBox;
    for (int y = 0; y < mBox.h; ++y) {
        mRowDirtyBegin[y] = mBox.x;
        mRowDirtyEnd[y] = mBox.x + mBox.w;
    }
    if (mListener) {
        mListener->OnMaskRewritten(pNewPicture);
        mListener->OnMaskChangeDone();
    }
}

PixelRect EraseMask::TakeDirtyRect() {
    PixelRect dirty = mDirty;
    // Clearing only the rows of the dirty rectangle is enough, since a row's span is never set
    // without the rectangle growing to include it.
    ClearRowSpans(dirty.Intersect(mBox));
    mDirty = {};
    return dirty;
}

// Leaves the dirty state alone. The destination starts at the clipped corner, not at pRect's: x =
// -5 with width 20 becomes x = 0 with width 15, and the returned rectangle tells the caller so.
PixelRect EraseMask::CopyMaskedPixels(const PixelRect& pRect, void* pDestination, int pDestinationPitchBytes) const {
    PixelRect rect = pRect.Intersect(Bounds());
    if (rect.Empty() || pDestination == nullptr) return {};
    if (pDestinationPitchBytes < rect.w * 4) {
        Log::Error("EraseMask: destination pitch " + std::to_string(pDestinationPitchBytes) + " too small for " +
                   std::to_string(rect.w) + " pixels");
        return {};
    }
    // Outside the stored box the picture is transparent black, and so is its masked copy.
    const PixelRect stored = rect.Intersect(mBox);
    for (int row = 0; row < rect.h; ++row) {
        const int y = rect.y + row;
        uint8_t* out = static_cast<uint8_t*>(pDestination) + static_cast<size_t>(row) * pDestinationPitchBytes;
        if (stored.Empty() || y < stored.y || y >= stored.y + stored.h) {
            std::memset(out, 0, static_cast<size_t>(rect.w) * 4);
            continue;
        }
        // Columns on either side of the stored box are zeroed: a copy of columns 0 to 99 over a
        // box of 30 to 79 has left 30 and right 20.
        const int left = stored.x - rect.x, right = rect.x + rect.w - (stored.x + stored.w);
        if (left > 0) std::memset(out, 0, static_cast<size_t>(left) * 4);
        maskspans::MaskedCopy(mPicture.data() + Index(stored.x, y), mMask.data() + Index(stored.x, y),
                              out + static_cast<size_t>(left) * 4, stored.w, mAlphaShift);
        if (right > 0) std::memset(out + static_cast<size_t>(left + stored.w) * 4, 0, static_cast<size_t>(right) * 4);
    }
    return rect;
}

PixelRect EraseMask::TakeDirtyPixels(std::vector<uint32_t>& pPixels) {
    PixelRect rect = TakeDirtyRect();
    // Resized even when nothing is dirty, so the caller then gets an empty vector rather than the
    // pixels of an earlier take.
    pPixels.resize(static_cast<size_t>(std::max(0, rect.w)) * std::max(0, rect.h));
    if (!rect.Empty()) CopyMaskedPixels(rect, pPixels.data(), rect.w * 4);
    return rect;
}

PixelRect EraseMask::TakeDirtySpans(uint32_t* pFrame, int pFramePitchBytes, const PixelRect& pFrameArea) {
    if (pFrame == nullptr || pFramePitchBytes < pFrameArea.w * 4 ||
        (!mBox.Empty() && pFrameArea.Intersect(mBox) != mBox)) {
        if (pFrame)
            Log::Error("EraseMask: frame of " + std::to_string(pFrameArea.w) + "x" + std::to_string(pFrameArea.h) +
                       " at " + std::to_string(pFrameArea.x) + "," + std::to_string(pFrameArea.y) + ", pitch " +
                       std::to_string(pFramePitchBytes) + " bytes, does not hold the stored pixels");
        // The dirty state is taken even though nothing was written, so a later call will not bring
        // these changes into the frame.
        return TakeDirtyRect();
    }
    const PixelRect dirty = mDirty.Intersect(mBox);
    uint8_t* frame = reinterpret_cast<uint8_t*>(pFrame);
    auto rowStart = [&](int pY, int pX) {
        return frame + static_cast<size_t>(pY - pFrameArea.y) * pFramePitchBytes +
               static_cast<size_t>(pX - pFrameArea.x) * 4;
    };
    // The frame's rows lie far apart and are seldom in the cache: all their lines are asked for first, so that
    // they arrive together rather than one row's after the other's.
    constexpr int kLine = 64;
    for (int y = dirty.y; y < dirty.y + dirty.h; ++y) {
        const int begin = mRowDirtyBegin[y - mBox.y], end = mRowDirtyEnd[y - mBox.y];
        if (begin >= end) continue;
        const uint8_t* last = rowStart(y, end - 1);
        for (const uint8_t* line = rowStart(y, begin); line < last; line += kLine)
            __builtin_prefetch(line, 1);
        // The span may start in mid-line, so the loop can miss its last line: three pixels
        // starting at byte 60 of a line end in the next one, while the loop's second step already
        // lies past them.
        __builtin_prefetch(last, 1);
    }
    for (int y = dirty.y; y < dirty.y + dirty.h; ++y) {
        int& begin = mRowDirtyBegin[y - mBox.y];
        int& end = mRowDirtyEnd[y - mBox.y];
        // Only alpha is brought up to date, so the frame must already hold this picture's colours;
        // after SetPicture it needs a CopyMaskedPixels first.
        if (begin < end)
            maskspans::MaskedAlpha(mAlpha.data() + Index(begin, y), mMask.data() + Index(begin, y), rowStart(y, begin),
                                   end - begin, mAlphaShift);
        begin = end = 0;
    }
    mDirty = {};
    return dirty;
}

// Setting the same listener again does nothing, so it is not told that it was detached. The new
// link is in place before the previous listener is called, and the new one gets no notice of the
// mask's current state.
void EraseMask::SetListener(EraseMaskListener* pListener) {
    if (mListener == pListener) return;
    EraseMaskListener* previous = mListener;
    mListener = pListener;
    if (previous) previous->OnMaskDetached();
}

} // namespace engine
