// The mask-erasing component and its progress measure: a picture in the world that the pointer rubs away.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/erase/EraseMask.h"
#include "engine/erase/EraseProgress.h"
#include "engine/erase/PictureFrame.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

class Sprite;

// Masks the sprite of a sprite renderer (the surface). Once initialised it rasterises the sprite at one
// picture pixel per canvas unit, so the brush, sized in picture pixels, is the same on every screen.
// While enabled it stamps along the pointer by itself, but only during a stroke that the stroke gate
// allows (the game lets only strokes that began on its eraser area through), and uploads only the
// changed rectangle of the picture each frame. Each frame it stamps every pointer step of the frame in
// order (Input::FrameSamples: press, moves and lift), joined by lines, the first joined to the last
// point of the frame before while the pointer stays down; the gate is asked once a frame, in Update.
class MaskEraser : public Component {
    QB_COMPONENT(MaskEraser, "MaskEraser")
public:
    // Diameter of the brush at scale 1, in picture pixels.
    static constexpr float kBaseBrushDiameter = 140;

    // Strokes happen only while the gate answers true; no gate: never (process-wide, set by the game).
    static void SetStrokeGate(std::function<bool()> pGate);

    MaskEraser() = default;
    // A copy takes the settings; its picture is masked anew by Init.
    MaskEraser(const MaskEraser& pOther)
        : Component(pOther), mBrush(pOther.mBrush), mBrushScale(pOther.mBrushScale), mExtent(pOther.mExtent) {}

    void SetCamera(Camera* pCamera) { mCamera = pCamera; }
    void SetSurface(SpriteRenderer* pRenderer) { mSurface = pRenderer; }
    void SetBrush(EraseBrush pBrush) { mBrush = std::move(pBrush); }
    void SetBrushScale(Vec2 pScale) { mBrushScale = pScale; }
    void SetMode(MaskMode pMode);
    MaskMode Mode() const { return mMask.Mode(); }
    // How much of the picture the mask keeps (taken by the next Init): VisibleBox when nothing needs the mask
    // of the transparent pixels (a progress that counts only pixels with some alpha).
    void SetMaskExtent(MaskExtent pExtent) { mExtent = pExtent; }

    // Rasterises the surface's sprite and puts the masked copy on the renderer; false (logged) when the
    // surface has no picture.
    bool Init();
    bool Initialised() const { return !mMask.Empty(); }
    // Back to the unerased state of the mode.
    void ResetMask();

    EraseMask& Mask() { return mMask; }
    const PictureFrame& Frame() const { return mFrame; }
    // A world point in picture pixels (for tests and tools that stroke without a pointer).
    Vec2 WorldToPixel(Vec3 pWorld) const;
    // Uploads the changed rectangle now (also done every frame).
    void Upload();
    // The masked picture shown: its stored box only (at SpriteArea() of the picture) when the mask keeps only the
    // visible box.
    const std::shared_ptr<Sprite>& MaskedSprite() const { return mMasked; }
    PixelRect SpriteArea() const { return mSpriteArea; }
    // The masked picture at its whole size (the shown sprite itself when that is whole); for drawing it at other
    // sizes, made on first use and kept up to date from then on.
    std::shared_ptr<Sprite> WholePicture();

protected:
    void OnEnable() override { mMask.SetEnabled(true); }
    void OnDisable() override;
    void Update() override;

private:
    Ref<Camera> mCamera;
    Ref<SpriteRenderer> mSurface;
    EraseBrush mBrush = EraseBrush::SoftRound(static_cast<int>(kBaseBrushDiameter));
    Vec2 mBrushScale{1, 1};
    MaskExtent mExtent = MaskExtent::Whole;
    EraseMask mMask;
    PictureFrame mFrame;
    void CopyPartToWhole(const PixelRect& pRect);

    std::shared_ptr<Sprite> mMasked;
    PixelRect mSpriteArea; // of the picture, held by mMasked
    Vec2 mFrameSize;       // the picture's size in canvas units
    std::shared_ptr<Sprite> mWhole;
};

// Reports how much of a MaskEraser's picture is erased: over the pixels whose alpha reaches the cut-off
// when the picture has transparency, over all pixels otherwise.
class EraseProgressMeter : public Component {
    QB_COMPONENT(EraseProgressMeter, "EraseProgressMeter")
public:
    Event<float> OnProgress;

    EraseProgressMeter() = default;
    // A copy starts unlinked; Init links it to its eraser.
    EraseProgressMeter(const EraseProgressMeter& pOther) : Component(pOther) {}

    void SetMaskEraser(MaskEraser* pEraser) { mEraser = pEraser; }
    void SetHasAlpha(bool pHasAlpha) { mProgress.SetHasAlpha(pHasAlpha); }
    void SetCutOff(float pCutOff) { mProgress.SetCutOff(pCutOff); }
    void Init();
    float Progress() const { return mProgress.Progress(); }
    void SetProgress(float pProgress) { mProgress.SetProgress(pProgress); }
    bool Completed() const { return mProgress.Completed(); }
    void SetCompleted(bool pCompleted) { mProgress.SetCompleted(pCompleted); }

protected:
    void OnEnable() override { mProgress.SetEnabled(true); }
    void OnDisable() override { mProgress.SetEnabled(false); }

private:
    Ref<MaskEraser> mEraser;
    EraseProgress mProgress;
    bool mSubscribed = false;
};

// A pixel of the eraser's picture as a reference point (canvas units from the top-left), through the main camera.
Vec2 MaskPixelToReference(MaskEraser& pCard, Vec2 pPixel);

} // namespace engine
