// The erase controller: builds the erase level, judges each stroke, plays the win to the result.
#pragma once

#include "engine/core/Math.h"
#include "puzzles/Eraser.h"
#include "puzzles/LevelErasePart.h"
#include "puzzles/PuzzleBase.h"

class PuzzleErasePart : public PuzzleBase {
    QB_COMPONENT(PuzzleErasePart, "PuzzleErasePart")
public:
    static constexpr const char* kLevelPath = "LevelErase/LevelErase_General";

    float mDoneRatio = 0.9f;
    engine::Ref<Eraser> mEraser;
    engine::Ref<LevelErasePart> mLevel;

    bool HasLevelContent(int pLevelID) const override;
    void ToNext() override;
    void OnEraseEnd();
    void GameEnd();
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
    void OnDestroy() override;
};
