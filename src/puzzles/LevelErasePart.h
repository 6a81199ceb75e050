// The erase level object: riddle and solved pictures, the erasable parts, the hand guides.
#pragma once

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "puzzles/ErasablePicture.h"

class LevelErasePart : public engine::Component {
    QB_COMPONENT(LevelErasePart, "LevelErasePart")
public:
    engine::Ref<engine::SpriteRenderer> mSprIdle;
    engine::Ref<engine::SpriteRenderer> mSprWin;
    // Entry i belongs to level number i + 1.
    std::vector<engine::Ref<engine::SceneObject>> mGobGuides;

    // After building, the win picture starts rasterising on a worker this long after (before any stroke can win).
    static constexpr float kWinPictureDelaySeconds = 0.25f;

    const std::vector<engine::Ref<ErasablePicture>>& ErasableParts() const { return mErasableParts; }

    void Init();
    void ShowWin(bool pShow);
    // Starts rasterising the pictures level pLevelID shows first on worker threads, at the sizes this level's are
    // drawn, so that building it does not wait for them.
    void PreparePictures(int pLevelID);
    void ShowTip(bool pShow);
    void ShowGuide(bool pShow);
    void EnableErase(bool pEnable);

    void Reflect(engine::FieldVisitor& pVisitor) override {
        engine::VisitRef(pVisitor, "mSprIdle", mSprIdle);
        engine::VisitRef(pVisitor, "mSprWin", mSprWin);
        engine::VisitRefs(pVisitor, "mGobGuides", mGobGuides);
    }

protected:
    void Awake() override;

private:
    engine::Ref<engine::SceneObject> mGobIdle;
    engine::Ref<engine::SceneObject> mGobWin;
    engine::Ref<engine::SceneObject> mGobGuide;
    engine::Ref<engine::SceneObject> mCtnErasableParts;
    std::vector<engine::Ref<ErasablePicture>> mErasableParts;
};
