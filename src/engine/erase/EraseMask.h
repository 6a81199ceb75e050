// CPU alpha mask over an erasable picture: brush stamps along pointer strokes, tracking of the changed
// rectangle, and the masked picture pixels of that rectangle for a partial texture upload.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/erase/EraseBrush.h"
#include "engine/erase/PixelTypes.h"

namespace engine {

// What a brush stamp does to the mask.
enum class MaskMode {
    Erase = 0,   // rubbing removes the picture
    Restore = 1, // rubbing brings it back
};

// Receives every change of a mask as row spans, so a measure can follow it at the cost of the change.
class EraseMaskListener {
public:
    virtual ~EraseMaskListener() = default;
    // Pixels [pX, pX + pCount) of row pY went from pBefore to pAfter (only spans that really changed).
    virtual void OnMaskSpanChanged(int pY, int pX, int pCount, const uint8_t* pBefore, const uint8_t* pAfter) = 0;
    // The whole mask was rewritten (a reset or fill; pNewPicture: with a new picture under it): recount.
    virtual void OnMaskRewritten(bool pNewPicture) = 0;
    // End of one mask operation (a stamp, a line, a reset) that changed at least one pixel.
    virtual void OnMaskChangeDone() = 0;
    // The mask took another listener or is being destroyed; it must not be used through this link again.
    virtual void OnMaskDetached() = 0;
};

// How much of a picture a mask keeps.
enum class MaskExtent {
    Whole,      // every pixel, transparent ones included
    VisibleBox, // the box around the pixels that are not transparent black (zero words): outside it nothing can
                // show, so the mask there is not kept, and stamps there change nothing
};

// One byte per picture pixel: 255 = picture visible, 0 = erased. Coordinates are picture pixels, x to the
// right and y downwards from the top-left corner; pixel (x, y) covers [x, x + 1) x [y, y + 1).
//
// Stamps combine with the mask by taking the stronger effect (Erase: mask = min(mask, 255 - brush);
// Restore: mask = max(mask, brush)): a stroke's result depends on where the brush went, not on how many
// pointer events described the path, and rubbing the same place again changes nothing.
class EraseMask {
public:
    static constexpr uint8_t kVisible = 255;
    static constexpr uint8_t kErased = 0;
    static constexpr int kDefaultBrushDiameter = 64;
    static constexpr float kDefaultSpacing = 0.25f;
    static constexpr float kMaxBrushSide = 4096; // pixels; a larger stamp would only cost memory

    // An empty mask (no picture): every operation does nothing. The brush is a soft round one.
    EraseMask();
    explicit EraseMask(const PixelView& pPicture);
    ~EraseMask();
    EraseMask(const EraseMask&) = delete;
    EraseMask& operator=(const EraseMask&) = delete;

    // Copies the picture (the part pExtent keeps) and puts the mask in the start state of the current mode. A bad
    // view logs an error and leaves the mask as it was. pNonZeroWithin, when given, holds every word of the picture
    // that is not 0: the visible box is looked for only there.
    bool SetPicture(const PixelView& pPicture, MaskExtent pExtent = MaskExtent::Whole,
                    std::optional<PixelRect> pNonZeroWithin = std::nullopt);
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    bool Empty() const { return !mHasPicture; }
    PixelRect Bounds() const { return {0, 0, mWidth, mHeight}; }
    // The pixels whose picture and mask are kept: Bounds() for a whole mask, the visible box (perhaps empty)
    // otherwise. Outside it the picture is transparent black and the mask reads as its last fill value.
    PixelRect StoredRect() const { return mBox; }
    PixelLayout Layout() const { return mLayout; }
    uint32_t PicturePixel(int pX, int pY) const { return Stored(pX, pY) ? mPicture[Index(pX, pY)] : 0; }
    uint8_t PictureAlpha(int pX, int pY) const { return static_cast<uint8_t>(PicturePixel(pX, pY) >> mAlphaShift); }
    uint8_t MaskAt(int pX, int pY) const { return Stored(pX, pY) ? mMask[Index(pX, pY)] : mOutside; }
    // The mask of StoredRect(), its width x height bytes, rows top first.
    const uint8_t* MaskData() const { return mMask.data(); }
    // The copied picture of StoredRect(), rows top first; the alpha byte at PictureAlphaShift().
    const uint32_t* PictureData() const { return mPicture.data(); }
    // The alpha bytes of PictureData(), one per pixel.
    const uint8_t* PictureAlphaData() const { return mAlpha.data(); }
    int PictureAlphaShift() const { return mAlphaShift; }

    // The brush shape; an empty brush logs an error and is refused. Its footprint on the picture is either
    // the brush's pixel size times a scale, or a diameter: the larger side of the footprint, in picture pixels.
    void SetBrush(EraseBrush pBrush);
    const EraseBrush& Brush() const { return mBrush; }
    void SetBrushScale(Vec2 pScale);
    void SetBrushSize(float pDiameterPixels);
    // Sizes that make a side exceed kMaxBrushSide are refused with an error.
    // Size of one stamp in picture pixels (each side from 1 to kMaxBrushSide).
    Vec2 BrushFootprint() const;
    // Distance between stamps along a line, as a fraction of the brush radius (smaller side); at least half
    // a pixel.
    void SetSpacing(float pFractionOfRadius);
    float Spacing() const { return mSpacing; }

    // Switching the mode keeps the mask, so Restore can bring back what Erase took.
    void SetMode(MaskMode pMode) { mMode = pMode; }
    MaskMode Mode() const { return mMode; }
    // Disabled: stamps and strokes change nothing (strokes still follow the pointer). Reset still works.
    void SetEnabled(bool pEnabled) { mEnabled = pEnabled; }
    bool Enabled() const { return mEnabled; }

    // One stamp centred on a point in picture pixels. Points off the picture are clipped.
    void Stamp(Vec2 pCentre);
    // Stamps from one point to the other, both ends included, close enough together to leave no gap.
    void StampLine(Vec2 pFrom, Vec2 pTo);
    // A pointer stroke: the first point stamps, each next point stamps the line from the previous one.
    void BeginStroke(Vec2 pPoint);
    void ContinueStroke(Vec2 pPoint);
    void EndStroke() { mInStroke = false; }
    bool InStroke() const { return mInStroke; }

    // Back to the start state of the mode: the whole picture in Erase mode, none of it in Restore mode
    // (where rubbing brings it back).
    void Reset();
    // Every mask pixel set to one value.
    void Fill(uint8_t pValue);

    // Union of the pixels changed since the last take.
    PixelRect DirtyRect() const { return mDirty; }
    PixelRect TakeDirtyRect();
    // The picture with the mask applied to its (straight, not premultiplied) alpha, in the picture's own
    // layout, ready for a texture of the same format with alpha blending: the part of pRect inside
    // the picture (returned) goes to pDestination, which points at that part's top-left pixel.
    PixelRect CopyMaskedPixels(const PixelRect& pRect, void* pDestination, int pDestinationPitchBytes) const;
    // Takes the dirty rectangle and copies its masked pixels, tightly packed, into pPixels.
    PixelRect TakeDirtyPixels(std::vector<uint32_t>& pPixels);
    // Takes the dirty rectangle and brings a whole-picture copy of the masked pixels (pixel (x, y) at byte
    // y * pFramePitchBytes + x * 4 of pFrame, as CopyMaskedPixels gave it before the changes) up to date: only the
    // alpha bytes of each row's changed span are rewritten. Returns the rectangle that changed.
    PixelRect TakeDirtySpans(uint32_t* pFrame, int pFramePitchBytes) {
        return TakeDirtySpans(pFrame, pFramePitchBytes, Bounds());
    }
    // The same for a copy of the pixels of pFrameArea only (at least StoredRect()): pixel (x, y) at byte
    // (y - pFrameArea.y) * pFramePitchBytes + (x - pFrameArea.x) * 4 of pFrame.
    PixelRect TakeDirtySpans(uint32_t* pFrame, int pFramePitchBytes, const PixelRect& pFrameArea);

    // One listener at a time (the progress measure); the previous one is told it is detached.
    void SetListener(EraseMaskListener* pListener);
    EraseMaskListener* Listener() const { return mListener; }

private:
    bool Stored(int pX, int pY) const {
        return pX >= mBox.x && pY >= mBox.y && pX < mBox.x + mBox.w && pY < mBox.y + mBox.h;
    }
    // Offset of a pixel inside StoredRect() in the stored buffers.
    size_t Index(int pX, int pY) const { return static_cast<size_t>(pY - mBox.y) * mBox.w + (pX - mBox.x); }
    void MarkRowChanged(int pY, int pX, int pCount);
    void ClearRowSpans(const PixelRect& pRows);
    Vec2 FootprintFor(const EraseBrush& pBrush, Vec2 pScale, float pDiameter) const;
    const EraseBrush& ScaledBrush();
    static constexpr int kStampBatch = 8;
    bool ApplyStamps(const Vec2* pCentres, int pCount);
    bool StampSegment(Vec2 pFrom, Vec2 pTo, bool pIncludeStart);
    void ChangeDone(bool pChanged);
    void Rewrite(uint8_t pValue, bool pNewPicture);

    int mWidth = 0;
    int mHeight = 0;
    PixelLayout mLayout = PixelLayout::Rgba32;
    int mAlphaShift = 24;
    bool mHasPicture = false;
    PixelRect mBox;                 // the stored pixels
    uint8_t mOutside = kVisible;    // what the mask reads as outside mBox
    std::vector<uint32_t> mPicture; // mBox's pixels
    std::vector<uint8_t> mAlpha;    // their alpha bytes
    std::vector<uint8_t> mMask;     // mBox's mask

    EraseBrush mBrush;
    Vec2 mBrushScale{1, 1};
    float mBrushDiameter = 0; // > 0: the footprint is given by a diameter rather than the scale
    float mSpacing = kDefaultSpacing;
    EraseBrush mScaled; // the brush at its footprint size, rebuilt when brush or size change
    std::vector<int> mScaledSpanBegin, mScaledSpanEnd; // per row of mScaled: its non-zero columns
    std::vector<uint8_t> mPaddedStrength;              // mScaled's rows with kStampPadding zero bytes either side
    bool mScaledValid = false;
    std::vector<PixelRect> mOrigins; // the stamps of the batch being applied
    std::vector<uint8_t> mRowBefore; // one mask row as it was before the batch

    MaskMode mMode = MaskMode::Erase;
    bool mEnabled = true;
    bool mInStroke = false;
    Vec2 mLastPoint;
    PixelRect mDirty;
    std::vector<int> mRowDirtyBegin, mRowDirtyEnd; // per row of mBox: the changed columns since the last take
    EraseMaskListener* mListener = nullptr;
};

} // namespace engine
