// The erase controller: builds the erase level, judges each stroke, plays the win to the result.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "puzzles/Eraser.h"
#include "puzzles/LevelErasePart.h"
#include "puzzles/PuzzleBase.h"

class PuzzleErasePart : public PuzzleBase {
    QB_COMPONENT(PuzzleErasePart, "PuzzleErasePart")
public:
    // The shared level object; a level id with an object of its own (Const::Path::GetEraseLevel) plays that one.
    static constexpr const char* kLevelPath = "LevelErase/LevelErase_General";
    // The toast after a level's first failed stroke: the cover goes in one stroke.
    static constexpr const char* kOneStrokeTipKey = "EraseOneStrokeTip";

    float mDoneRatio = 0.9f;
    engine::Ref<Eraser> mEraser;
    engine::Ref<LevelErasePart> mLevel;

    // After a win, the next level's pictures start to be read and rasterised ahead this long after.
    static constexpr float kNextPicturesDelaySeconds = 0.5f;

    bool HasLevelContent(int pLevelID) const override;
    void ToNext() override;
    void OnEraseEnd();
    void GameEnd();
    // The level object level pLevelID plays: its own when the resource exists, else the shared one.
    static std::string LevelObjectPath(int pLevelID);
    void MMOPassLevel();

    // The win rule: every wrong part erased at most 1 - done ratio, every correct part at least done ratio.
    static bool IsWinningStroke(const std::vector<std::pair<bool, float>>& pPartsCorrectAndProgress, float pDoneRatio);

    void Reflect(engine::FieldVisitor& pVisitor) override {
        PuzzleBase::Reflect(pVisitor);
        pVisitor.Field("mDoneRatio", mDoneRatio);
        engine::VisitRef(pVisitor, "mEraser", mEraser);
    }

protected:
    void BuildLevel() override;
    void DressGameScreen(PanelGame& pGame) override;
    void ShowLevelTip(bool pShow) override;
    const char* KindName() const override { return "Erase puzzle"; }
    std::vector<engine::SceneObject*> LevelGuides() const override;
    engine::SceneObject* PictureObject() const override;
    engine::Vec3 ShakePunch() const override { return {0.19f, 0, 0}; }
    void OnDestroy() override;

private:
    bool mHasShownOneStrokeTip = false;
    // Instantiates the level object at pPath; none (and nothing left in the scene) when it has no LevelErasePart.
    static engine::Ref<LevelErasePart> BuildLevelObject(const std::string& pPath);
};
