/*
 * Turns the frame's pointer samples into brush strokes on a mask and shows the result as a sprite.
 * Init rasterises the surface's sprite, hands it to the mask and puts a masked copy, perhaps of
 * the stored box alone, on the renderer. From then on Update feeds strokes to the mask, and Upload
 * moves the changed spans into that copy and on into the whole-size copy if one has been made.
 * Before a successful Init the mask is empty and Update does nothing. The progress meter attaches
 * to the same mask as its listener and passes the progress event on.
 */
#include "engine/erase/MaskEraser.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {
// A function-local static is built on first use, so the gate can be set even during static
// initialisation. It is shared by all erasers.
std::function<bool()>& StrokeGate() {
    static std::function<bool()> sGate;
    return sGate;
}
} // namespace

void MaskEraser::SetStrokeGate(std::function<bool()> pGate) { StrokeGate() = std::move(pGate); }

void MaskEraser::SetMode(MaskMode pMode) { mMask.SetMode(pMode); }

bool MaskEraser::Init() {
    SpriteRenderer* surface = mSurface.Get();
    std::shared_ptr<Sprite> source = surface ? surface->GetSprite() : nullptr;
    // Masked anew: the picture shown, at its whole size.
    if (source && source == mMasked) source = WholePicture();
    if (!source) {
        Log::Error("Erasable picture " + Owner()->Name() + " has no picture to mask");
        return false;
    }
    const SDL_Surface* raster = source->RasterFor(1.0f);
    // The view below declares its pixels as ARGB8888, so a raster in another format would be
    // misread.
    if (!raster || raster->format->format != SDL_PIXELFORMAT_ARGB8888) {
        Log::Error("Erasable picture " + Owner()->Name() + " cannot be rasterised");
        return false;
    }
    PixelView view{raster->pixels, raster->w, raster->h, raster->pitch, PixelLayout::Argb8888};
    if (!mMask.SetPicture(view, mExtent, source->RasterContent(1.0f))) return false;
    // SetBrush and SetBrushScale store their values in the component alone, so a change made after
    // Init reaches the mask at the next Init.
    mMask.SetBrush(mBrush);
    mMask.SetBrushScale(mBrushScale);
    mMask.SetEnabled(IsActiveAndEnabled());

    mFrame.size = source->Size() / Sprite::kUnitsPerWorldUnit;
    mFrame.pixelWidth = raster->w;
    mFrame.pixelHeight = raster->h;
    mFrameSize = source->Size();
    // The whole-size copy belongs to the previous picture. If that copy is the source of this
    // Init, the local pointer keeps it alive until the end.
    mWhole.reset();
    // The masked picture is kept for the stored box only: outside it the picture is transparent black.
    const PixelRect stored = mMask.StoredRect();
    const bool part = stored != mMask.Bounds();
    // A picture with no visible pixel at all still shows one of its transparent ones.
    mSpriteArea = !part ? mMask.Bounds() : stored.Empty() ? PixelRect{0, 0, 1, 1} : stored;
    mMasked = Sprite::FromPixels(mSpriteArea.w, mSpriteArea.h, nullptr, source->Name() + " (masked)");
    if (!mMasked) return false;
    // A part is sized by the picture's units per pixel: for a picture 400 units wide and 200
    // pixels wide, a box of 50 by 30 pixels becomes 100 by 60 units.
    mMasked->SetSize(part ? Vec2{static_cast<float>(mSpriteArea.w), static_cast<float>(mSpriteArea.h)} *
                                (source->Size().x / std::max(raster->w, 1))
                          : source->Size());
    if (!stored.Empty())
        mMask.CopyMaskedPixels(stored,
                               mMasked->Pixels() + (static_cast<size_t>(stored.y - mSpriteArea.y) * mSpriteArea.w +
                                                    (stored.x - mSpriteArea.x)),
                               mSpriteArea.w * 4);
    // The copy above already holds the whole stored box, so the dirty rectangle is dropped; the
    // next Upload then handles later changes alone.
    mMask.TakeDirtyRect();
    mMasked->MarkDirty(0, 0, mSpriteArea.w, mSpriteArea.h);
    if (!part) {
        surface->SetSprite(mMasked);
        return true;
    }
    SpriteRenderer::PictureBox box;
    box.box = mSpriteArea;
    box.frameWidth = raster->w;
    box.frameHeight = raster->h;
    box.frameSize = source->Size();
    // The callback holds a Ref and tests it on each call, so it returns null when the eraser is
    // gone instead of using a bare pointer.
    Ref<MaskEraser> self(this);
    box.whole = [self]() -> std::shared_ptr<Sprite> { return self ? self->WholePicture() : nullptr; };
    surface->SetSpritePart(mMasked, std::move(box));
    return true;
}

std::shared_ptr<Sprite> MaskEraser::WholePicture() {
    if (!mMasked) return nullptr;
    if (mSpriteArea == mMask.Bounds()) return mMasked;
    if (!mWhole) {
        // Made the first time the picture is drawn other than one pixel to one, and kept up to date from then on.
        mWhole = Sprite::FromPixels(mMask.Width(), mMask.Height(), nullptr, mMasked->Name());
        mWhole->SetSize(mFrameSize);
        // CopyPartToWhole does nothing while mWhole is null, so the sprite has to be assigned
        // before this call.
        CopyPartToWhole(mSpriteArea);
        mWhole->MarkDirty(0, 0, mMask.Width(), mMask.Height());
    }
    return mWhole;
}

void MaskEraser::CopyPartToWhole(const PixelRect& pRect) {
    // The rectangle is in picture pixels. With the sprite area at (10, 20) and 50 wide, the pixel
    // (12, 21) is read from index 1 * 50 + 2 = 52, and written at row 21, column 12 of the whole
    // picture.
    const PixelRect rect = pRect.Intersect(mSpriteArea);
    if (!mWhole || rect.Empty()) return;
    const uint32_t* from = mMasked->Pixels();
    for (int y = rect.y; y < rect.y + rect.h; ++y)
        std::memcpy(mWhole->Pixels() + static_cast<size_t>(y) * mMask.Width() + rect.x,
                    from + static_cast<size_t>(y - mSpriteArea.y) * mSpriteArea.w + (rect.x - mSpriteArea.x),
                    static_cast<size_t>(rect.w) * 4);
    mWhole->MarkDirty(rect.x, rect.y, rect.w, rect.h);
}

void MaskEraser::ResetMask() {
    // The stroke ends before the mask is reset, and the upload follows at once, so the reset shows
    // without waiting for Update.
    mMask.EndStroke();
    mMask.Reset();
    Upload();
}

Vec2 MaskEraser::WorldToPixel(Vec3 pWorld) const {
    Vec3 local = Owner()->InverseTransformPoint(pWorld);
    return mFrame.LocalToPixel(local.XY());
}

void MaskEraser::Upload() {
    // Without a sprite the changes are left untaken in the mask.
    if (!mMasked) return;
    // Straight into the sprite's own pixels (32-bit rows are packed), each row's changed span only.
    PixelRect rect = mMask.TakeDirtySpans(mMasked->Pixels(), mSpriteArea.w * 4, mSpriteArea);
    if (rect.Empty()) return;
    // The mask reports picture pixels while the sprite counts from its own corner: x 30 with the
    // area at 10 is sprite column 20. CopyPartToWhole takes the picture pixels as they are.
    mMasked->MarkDirty(rect.x - mSpriteArea.x, rect.y - mSpriteArea.y, rect.w, rect.h);
    CopyPartToWhole(rect);
}

void MaskEraser::OnDisable() {
    mMask.EndStroke();
    mMask.SetEnabled(false);
}

void MaskEraser::Update() {
    if (mMask.Empty()) return;
    const auto& gate = StrokeGate();
    Camera* camera = mCamera.Get() ? mCamera.Get() : Camera::Main();
    if (!camera || !gate || !gate()) {
        // With no camera or a closed gate the stroke is cut, but changes made to the mask by other
        // callers are still uploaded.
        mMask.EndStroke();
        Upload();
        return;
    }
    auto toPixel = [&](Vec2 pScreen) { return WorldToPixel(camera->ScreenToWorldPoint({pScreen.x, pScreen.y, 0})); };
    // Every step of the frame, the lift included; a held pointer continues the line from the last point.
    for (const PointerSample& sample : Input::FrameSamples()) {
        // An Up sample that is still marked as pressed stamps its position before the stroke ends
        // below.
        if (!sample.pressed) continue;
        if (sample.kind == PointerAction::Kind::Down)
            mMask.BeginStroke(toPixel(sample.position));
        else
            mMask.ContinueStroke(toPixel(sample.position));
        if (sample.kind == PointerAction::Kind::Up) mMask.EndStroke();
    }
    // Held without a step since the picture was enabled or the gate opened: stamp where the pointer rests.
    if (Input::GetPointer() && !mMask.InStroke()) mMask.BeginStroke(toPixel(Input::PointerPosition()));
    // One upload after all samples, so several steps over the same pixels are copied once.
    Upload();
}

void EraseProgressMeter::Init() {
    MaskEraser* eraser = mEraser.Get();
    if (!eraser) {
        Log::Error("Erase progress of " + Owner()->Name() + " has no mask to follow");
        return;
    }
    // SetMask before Init, as a new mask clears the initialised state. An eraser not yet
    // initialised has an empty mask, which counts no pixels.
    mProgress.SetMask(&eraser->Mask());
    mProgress.Init();
    // Init may run again, for example after a new eraser is set; a second subscription would
    // report each change twice.
    if (!mSubscribed) {
        mSubscribed = true;
        mProgress.OnProgress.Subscribe([this](float p) { OnProgress.Invoke(p); });
    }
}

// Goes the way of WorldToPixel backwards, from pixel to local to world at local depth 0, and then
// through the camera to the screen. A main camera has to exist when this is called.
Vec2 MaskPixelToReference(MaskEraser& pCard, Vec2 pPixel) {
    Vec2 local = pCard.Frame().PixelToLocal(pPixel);
    Vec3 world = pCard.Owner()->TransformPoint({local.x, local.y, 0});
    Vec3 screen = Camera::Main()->WorldToScreenPoint(world);
    return Screen::ScreenToReference({screen.x, screen.y});
}

} // namespace engine
