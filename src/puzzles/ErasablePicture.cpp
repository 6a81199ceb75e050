/*
 * Joins a sprite to the engine's mask eraser, which rubs it out, and to a progress meter, which
 * measures the erased share. Awake finds or adds both on the same object and passes progress on to
 * DelProgress. Init then configures them from the fields, so those must be set beforehand, and
 * starts the mask before the meter. Blinking also depends on Init, which looks up the sprite.
 */
#include "puzzles/ErasablePicture.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "foundation/GameConfig.h"

void ErasablePicture::Reflect(engine::FieldVisitor& pVisitor) {
    int type = static_cast<int>(mEraseType);
    pVisitor.Field("mEraseType", type);
    // The visitor works on an int copy, so the value is carried back after the visit: 0 gives
    // Image, any other number Sprite.
    mEraseType = type == 0 ? EraseType::Image : EraseType::Sprite;
    pVisitor.Field("mIsCorrectPart", mIsCorrectPart);
    pVisitor.Field("mEraserMode", mEraserMode);
    pVisitor.Field("mEraserTex", mEraserTex);
    pVisitor.Field("mHasAlpha", mHasAlpha);
}

void ErasablePicture::Awake() {
    // The configured size replaces the default of 1.5, which stays only when there is no
    // GameConfig.
    if (const GameConfig* config = GameConfig::Instance()) mEraserSize = config->EraserSize;
    mCard = Owner()->GetComponent<engine::MaskEraser>();
    if (!mCard) mCard = Owner()->AddComponent<engine::MaskEraser>();
    mProgress = Owner()->GetComponent<engine::EraseProgressMeter>();
    if (!mProgress) mProgress = Owner()->AddComponent<engine::EraseProgressMeter>();
    // The subscription holds a Ref and tests it, so progress reported after this component is gone
    // is ignored.
    engine::Ref<ErasablePicture> self(this);
    mProgress->OnProgress.Subscribe([self](float p) {
        if (self) self->OnProgressChange(p);
    });
    mCard->SetCamera(engine::Camera::Main());
}

void ErasablePicture::Init() {
    // Returning here leaves mSprite unset and the mask unstarted, so Blink does nothing on such a
    // part.
    if (mEraseType != EraseType::Sprite) {
        engine::Log::Error("Erasable picture " + Owner()->Name() + ": only sprite pictures can be erased");
        return;
    }
    mSprite = Owner()->GetComponent<engine::SpriteRenderer>();
    mCard->SetSurface(mSprite.Get());
    if (!mEraserTex.empty()) {
        auto brushPicture = engine::Sprite::Load(mEraserTex);
        const SDL_Surface* raster = brushPicture ? brushPicture->RasterFor(1.0f) : nullptr;
        // If the brush picture yields no pixels, no brush is set and the card keeps the one it
        // has.
        if (raster)
            mCard->SetBrush(engine::EraseBrush::FromPixels(
                {raster->pixels, raster->w, raster->h, raster->pitch, engine::PixelLayout::Argb8888}));
    }
    mCard->SetBrushScale(engine::Vec2{1, 1} * mEraserSize);
    mCard->SetMode(mEraserMode == 1 ? engine::MaskMode::Restore : engine::MaskMode::Erase);
    mProgress->SetHasAlpha(mHasAlpha);
    if (mHasAlpha) mProgress->SetCutOff(MaskProgressCutOffValue);
    // Transparent pixels neither show nor count then, so the mask keeps only the picture's visible box.
    const bool transparentCounts = !mHasAlpha || !(MaskProgressCutOffValue > 0);
    // The cut-off constant is 0.33, so mHasAlpha alone decides: true selects VisibleBox, false
    // Whole.
    mCard->SetMaskExtent(transparentCounts ? engine::MaskExtent::Whole : engine::MaskExtent::VisibleBox);
    // The meter is attached only to a mask that started; after a failure it is left without one.
    if (!mCard->Init()) return;
    mProgress->SetMaskEraser(mCard.Get());
    mProgress->Init();
}

float ErasablePicture::CurrentProgress() const { return mProgress ? mProgress->Progress() : 0.0f; }

void ErasablePicture::SetErasable(bool pErasable) {
    if (auto* card = mCard.Get()) card->SetEnabled(pErasable);
    if (auto* progress = mProgress.Get()) progress->SetEnabled(pErasable);
}

void ErasablePicture::ResetErase() {
    if (auto* card = mCard.Get()) card->ResetMask();
    if (auto* progress = mProgress.Get()) {
        progress->SetCompleted(false);
        // Progress is the erased share, so the starting value depends on the mode: a Restore part
        // begins at 1 and an Erase part at 0. A missing card is treated like Erase.
        progress->SetProgress(mCard && mCard->Mode() == engine::MaskMode::Restore ? 1.0f : 0.0f);
    }
}

void ErasablePicture::Blink(bool pEnable) {
    engine::SpriteRenderer* sprite = mSprite.Get();
    if (!sprite) return;
    // A blink loops without end, so it must be killed before another fade takes over the alpha.
    // Switching on fades towards 0 in 0.5 s and back again; switching off returns to full alpha in
    // 0.1 s from wherever the blink stood.
    engine::Tween::KillTweensOf(sprite);
    auto fade =
        engine::Tween::To<float>([sprite] { return sprite->Alpha(); }, [sprite](float a) { sprite->SetAlpha(a); },
                                 pEnable ? 0.0f : 1.0f, pEnable ? 0.5f : 0.1f, sprite);
    fade->SetEase(engine::Ease::Linear);
    if (pEnable) fade->SetLoops(-1, engine::LoopType::Yoyo);
}

void ErasablePicture::OnProgressChange(float pProgress) {
    if (DelProgress) DelProgress(this, pProgress);
}
