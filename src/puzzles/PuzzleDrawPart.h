// The draw controller: builds the draw level, judges each stroke, plays the win to the result.
#pragma once

#include <initializer_list>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "puzzles/LevelDrawPart.h"
#include "puzzles/LineDrawer.h"
#include "puzzles/PuzzleBase.h"

class PuzzleDrawPart : public PuzzleBase {
    QB_COMPONENT(PuzzleDrawPart, "PuzzleDrawPart")
public:
    float mWinRatio = 0.5f;
    engine::Ref<LineDrawer> mDrawer;
    engine::Ref<engine::Image> mImgPencilIcon;
    engine::Ref<LevelDrawPart> mLevel;

    LevelDrawPart* Level() const { return mLevel.Get(); }

    bool HasLevelContent(int pLevelID) const override;
    void ShowGuide(bool pShow);
    void OnDrawEnd(int pTouchedCount);

    // Whether a stroke of length pDrawLength touching pTouched of pCount hit points wins a level whose hint path is
    // pTipLength long. No hit points: no stroke wins.
    static bool IsWinningStroke(int pTouched, int pCount, float pDrawLength, float pTipLength, float pWinRatio);

    // After building, the level's win picture starts rasterising on a worker this long after (before a stroke ends).
    static constexpr float kWinPictureDelaySeconds = 0.25f;
    // After a win, the next level's first picture starts rasterising this long after.
    static constexpr float kNextPictureDelaySeconds = 0.1f;
    // Starts rasterising the pictures of level pLevelID's children named pChildren ("Gob_Idle", "Gob_Win") on worker
    // threads, at the size the shown level's picture is drawn at; nothing before that picture was drawn.
    void PreparePictures(int pLevelID, std::initializer_list<std::string_view> pChildren);

    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void Awake() override;
    void BuildLevel() override;
    // The screen shows the level number it sets itself; the draw game sets no riddle text.
    void DressGameScreen(PanelGame&) override {}
    void ShowLevelTip(bool pShow) override;
    const char* KindName() const override { return "Draw puzzle"; }
    std::vector<engine::SceneObject*> LevelGuides() const override;
    engine::SceneObject* PictureObject() const override;
    // Canvas units: the level object lies on the game canvas.
    engine::Vec3 ShakePunch() const override { return {16, 0, 0}; }
};
