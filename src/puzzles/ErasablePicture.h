// One erasable part of an erase level: a picture the player rubs away, with its erased fraction.
#pragma once

#include <functional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/erase/MaskEraser.h"
#include "engine/render/SpriteRenderer.h"
#include "puzzles/EraseType.h"

class ErasablePicture : public engine::Component {
    QB_COMPONENT(ErasablePicture, "ErasablePicture")
public:
    static constexpr const char* MaskProgressCutOffField = "_CutOff";
    static constexpr float MaskProgressCutOffValue = 0.33f;

    std::function<void(ErasablePicture*, float)> DelProgress;
    EraseType mEraseType = EraseType::Sprite;
    bool mIsCorrectPart = false;
    float mEraserSize = 1.5f;
    int mEraserMode = 0;    // MaskMode: 0 Erase, 1 Restore
    std::string mEraserTex; // brush picture by resource path; empty: the soft round brush
    bool mHasAlpha = true;

    bool IsCorrectPart() const { return mIsCorrectPart; }
    float CurrentProgress() const;

    void Init();
    void SetErasable(bool pErasable);
    void ResetErase();
    void Blink(bool pEnable);
    void OnProgressChange(float pProgress);

    engine::MaskEraser* Card() const { return mCard.Get(); }

    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void Awake() override;

private:
    engine::Ref<engine::SpriteRenderer> mSprite;
    engine::Ref<engine::MaskEraser> mCard;
    engine::Ref<engine::EraseProgressMeter> mProgress;
};
