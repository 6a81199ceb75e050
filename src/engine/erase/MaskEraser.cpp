#include "engine/erase/MaskEraser.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {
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
    if (!source) {
        Log::Error("Erasable picture " + Owner()->Name() + " has no picture to mask");
        return false;
    }
    const SDL_Surface* raster = source->RasterFor(1.0f);
    if (!raster || raster->format->format != SDL_PIXELFORMAT_ARGB8888) {
        Log::Error("Erasable picture " + Owner()->Name() + " cannot be rasterised");
        return false;
    }
    PixelView view{raster->pixels, raster->w, raster->h, raster->pitch, PixelLayout::Argb8888};
    if (!mMask.SetPicture(view, mExtent)) return false;
    mMask.SetBrush(mBrush);
    mMask.SetBrushScale(mBrushScale);
    mMask.SetEnabled(IsActiveAndEnabled());

    mFrame.size = source->Size() / Sprite::kUnitsPerWorldUnit;
    mFrame.pixelWidth = raster->w;
    mFrame.pixelHeight = raster->h;
    mMasked = Sprite::FromPixels(raster->w, raster->h, nullptr, source->Name() + " (masked)");
    mMasked->SetSize(source->Size());
    // The new sprite is transparent black, which is what the masked picture is outside its stored box.
    const PixelRect stored = mMask.StoredRect();
    mMask.CopyMaskedPixels(stored, mMasked->Pixels() + static_cast<size_t>(stored.y) * raster->w + stored.x,
                           raster->w * 4);
    mMask.TakeDirtyRect();
    mMasked->MarkDirty(0, 0, raster->w, raster->h);
    surface->SetSprite(mMasked);
    return true;
}

void MaskEraser::ResetMask() {
    mMask.EndStroke();
    mMask.Reset();
    Upload();
}

Vec2 MaskEraser::WorldToPixel(Vec3 pWorld) const {
    Vec3 local = Owner()->InverseTransformPoint(pWorld);
    return mFrame.LocalToPixel(local.XY());
}

void MaskEraser::Upload() {
    if (!mMasked) return;
    // Straight into the sprite's own pixels (32-bit rows are packed), each row's changed span only.
    PixelRect rect = mMask.TakeDirtySpans(mMasked->Pixels(), mMask.Width() * 4);
    if (!rect.Empty()) mMasked->MarkDirty(rect.x, rect.y, rect.w, rect.h);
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
        mMask.EndStroke();
        Upload();
        return;
    }
    auto toPixel = [&](Vec2 pScreen) { return WorldToPixel(camera->ScreenToWorldPoint({pScreen.x, pScreen.y, 0})); };
    // Every step of the frame, the lift included; a held pointer continues the line from the last point.
    for (const PointerSample& sample : Input::FrameSamples()) {
        if (!sample.pressed) continue;
        if (sample.kind == PointerAction::Kind::Down)
            mMask.BeginStroke(toPixel(sample.position));
        else
            mMask.ContinueStroke(toPixel(sample.position));
        if (sample.kind == PointerAction::Kind::Up) mMask.EndStroke();
    }
    // Held without a step since the picture was enabled or the gate opened: stamp where the pointer rests.
    if (Input::GetPointer() && !mMask.InStroke()) mMask.BeginStroke(toPixel(Input::PointerPosition()));
    Upload();
}

void EraseProgressMeter::Init() {
    MaskEraser* eraser = mEraser.Get();
    if (!eraser) {
        Log::Error("Erase progress of " + Owner()->Name() + " has no mask to follow");
        return;
    }
    mProgress.SetMask(&eraser->Mask());
    mProgress.Init();
    if (!mSubscribed) {
        mSubscribed = true;
        mProgress.OnProgress.Subscribe([this](float p) { OnProgress.Invoke(p); });
    }
}

Vec2 MaskPixelToReference(MaskEraser& pCard, Vec2 pPixel) {
    Vec2 local = pCard.Frame().PixelToLocal(pPixel);
    Vec3 world = pCard.Owner()->TransformPoint({local.x, local.y, 0});
    Vec3 screen = Camera::Main()->WorldToScreenPoint(world);
    return Screen::ScreenToReference({screen.x, screen.y});
}

} // namespace engine
