// The erase controller: builds the erase level, judges each stroke, plays the win to the result.
#pragma once

#include "engine/core/Math.h"
#include "puzzles/Eraser.h"
#include "puzzles/LevelErasePart.h"
#include "puzzles/PuzzleBase.h"

class PuzzleErasePart : public PuzzleBase {
    QB_COMPONENT(PuzzleErasePart, "PuzzleErasePart")
public:
    static constexpr const char* LEVEL_PATH = "LevelErase/LevelErase_General";

    float mDoneRatio = 0.9f;
    engine::Ref<Eraser> mEraser;
    engine::Ref<LevelErasePart> mLevel;

    void InitGame() override;
    void ShowTip();
    void TipAdSucceed();
    void ToNext();
    void OnEraseEnd();
    void GetBonus(engine::Vec3 pPos, int pBonus);
    void GameEnd();
    void MMOPassLevel();
    void Win();
    void Over();

    // The win rule: every wrong part erased at most 1 - done ratio, every correct part at least done ratio.
    static bool IsWinningStroke(const std::vector<std::pair<bool, float>>& pPartsCorrectAndProgress, float pDoneRatio);

    void Reflect(engine::FieldVisitor& pVisitor) override {
        PuzzleBase::Reflect(pVisitor);
        pVisitor.Field("mDoneRatio", mDoneRatio);
        engine::VisitRef(pVisitor, "mEraser", mEraser);
    }

protected:
    void OnDestroy() override;
};
