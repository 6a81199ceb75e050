// The erase level object: riddle and solved pictures, the erasable parts, the hand guides.
#pragma once

#include <memory>
#include <string>
#include <utility>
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

    // Dresses every erasable part with its picture (PartPictureName) and initialises it, then the pictures and guides.
    void Init();
    // The level picture of the erasable part at pPartIndex in child order: "erase1" for the first, "erase2"...
    static std::string PartPictureName(size_t pPartIndex);
    void ShowWin(bool pShow);
    // Starts rasterising the pictures level pLevelID shows first on worker threads, at the sizes this level's are
    // drawn, so that building it does not wait for them: one picture a frame, from the end of this frame on.
    void PreparePictures(int pLevelID);
    // Starts decoding a level's picture and erasable parts on workers at once, at their own size: a level built in
    // the same frame (the first after boot) takes them from there instead of decoding them itself.
    static void DecodePicturesNow(int pLevelID);
    void ShowTip(bool pShow);
    void ShowGuide(bool pShow);
    // The general guide (when the object has one) and the per-level guides.
    std::vector<engine::SceneObject*> GuideObjects() const;

    void EnableErase(bool pEnable);

    void Reflect(engine::FieldVisitor& pVisitor) override {
        engine::VisitRef(pVisitor, "mSprIdle", mSprIdle);
        engine::VisitRef(pVisitor, "mSprWin", mSprWin);
        engine::VisitRefs(pVisitor, "mGobGuides", mGobGuides);
    }

protected:
    void Awake() override;

private:
    static void PrepareNextPicture(engine::Ref<LevelErasePart> pLevel,
                                   std::shared_ptr<std::vector<std::pair<std::string, float>>> pPending);

    engine::Ref<engine::SceneObject> mGobIdle;
    engine::Ref<engine::SceneObject> mGobWin;
    engine::Ref<engine::SceneObject> mGobGuide;
    engine::Ref<engine::SceneObject> mCtnErasableParts;
    std::vector<engine::Ref<ErasablePicture>> mErasableParts;
};
