// UI image: a sprite (or a plain colour) drawn in the element's rectangle, simple, nine-sliced or filled.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
    QB_COMPONENT(Image, "Image")
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Fill origins by method. Horizontal: left 0, right 1. Vertical: bottom 0, top 1.
    // Radial90 (around a corner): bottom-left 0, top-left 1, top-right 2, bottom-right 3.
    // Radial180 (around an edge's middle): bottom 0, left 1, top 2, right 3.
    // Radial360 (around the centre, starting from): bottom 0, right 1, top 2, left 3.

    // With no sprite the image is a plain rectangle of its colour.
    const std::shared_ptr<Sprite>& GetSprite();
    void SetSprite(std::shared_ptr<Sprite> pSprite);
    // Loads the sprite by resource path; a missing picture logs an error and leaves no sprite.
    void SetSpritePath(std::string_view pPath);
    const std::string& SpritePath() const { return mSpritePath; }

    Type GetType() const { return mType; }
    void SetType(Type pType) { mType = pType; }
    FillMethod GetFillMethod() const { return mFillMethod; }
    void SetFillMethod(FillMethod pMethod) { mFillMethod = pMethod; }
    float FillAmount() const { return mFillAmount; }
    void SetFillAmount(float pAmount) { mFillAmount = Clamp01(pAmount); }
    int FillOrigin() const { return mFillOrigin; }
    void SetFillOrigin(int pOrigin) { mFillOrigin = pOrigin; }
    bool FillClockwise() const { return mFillClockwise; }
    void SetFillClockwise(bool pClockwise) { mFillClockwise = pClockwise; }
    bool PreserveAspect() const { return mPreserveAspect; }
    void SetPreserveAspect(bool pPreserve) { mPreserveAspect = pPreserve; }
    bool FillCenter() const { return mFillCenter; }
    void SetFillCenter(bool pFill) { mFillCenter = pFill; }
    // Drawn rotated (or sheared) by a bilinear copy blended straight into the frame instead of as textured
    // triangles: smooth edges and far cheaper on the software renderer, for pictures that turn continuously.
    bool InPlaceRotation() const { return mInPlaceRotation; }
    void SetInPlaceRotation(bool pOn) { mInPlaceRotation = pOn; }
    // With in-place rotation: the owner will next be drawn turned to pEulerZ degrees (its localEulerAngles.z),
    // everything else as now, in pDrawsLeft draws; the next draw samples its share of that turned copy ahead.
    void SampleTurnAhead(float pEulerZ, int pDrawsLeft) {
        mTurnAheadZ = pEulerZ;
        mTurnAheadDraws = pDrawsLeft;
    }
    // Drawn in grey levels (luminance), alpha kept.
    bool Gray() const { return mGray; }
    void SetGray(bool pGray) { mGray = pGray; }

    // Nine-slice borders of a sliced image: the image's own when set (the "sliceBorder" field, [left, bottom, right,
    // top] in canvas units), else the sprite's.
    Sprite::Border SliceBorder();
    void SetSliceBorder(Sprite::Border pBorder) {
        mSliceBorder = pBorder;
        mHasSliceBorder = true;
    }

    // Rasterises a vector sprite on a worker at the size its canvas will draw it (when it is not yet), so that the
    // first frame showing it does not. A size that turns out otherwise when drawn is rasterised then, as ever.
    void PrepareAhead();
    // The same for another sprite this image is about to show.
    void PrepareAhead(Sprite& pSprite);

    // Resizes the rectangle to the sprite's size in canvas units.
    void SetNativeSize();

    void Draw(UiDrawContext& pContext) override;
    // A vector picture starts decoding the cooked raster its draw will take.
    void DecodeAhead(UiDrawContext& pContext) override;
    void Reflect(FieldVisitor& pVisitor) override;

private:
    std::shared_ptr<Sprite> mSprite;
    std::string mSpritePath;
    std::string mLoadedPath;
    Type mType = Type::Simple;
    FillMethod mFillMethod = FillMethod::Radial360;
    float mFillAmount = 1;
    int mFillOrigin = 0;
    bool mFillClockwise = true;
    bool mPreserveAspect = false;
    bool mFillCenter = true;
    bool mGray = false;
    bool mInPlaceRotation = false;
    // The rotated copy drawn last (shared by clones: it is only reused for the very same drawing).
    std::shared_ptr<TurnedCopy> mTurnedCopy;
    // The copy of the next turn, sampled ahead (see SampleTurnAhead); asked for by the draw it is given to.
    std::shared_ptr<TurnedCopy> mTurnedAhead;
    float mTurnAheadZ = 0;
    int mTurnAheadDraws = 0;
    bool mHasSliceBorder = false;
    Sprite::Border mSliceBorder;
};

} // namespace engine
