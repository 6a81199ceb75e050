// The game screen's level-progress bar of the reward module: a fill over one band of levels and its milestone spots.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "ui/MMOLevelSpot.h"

class MMOLevelBar : public engine::Component {
    QB_COMPONENT(MMOLevelBar, "MMOLevelBar")
public:
    static constexpr float kFillSeconds = 0.3f;

    engine::Ref<engine::Image> mImgProgress;
    // Holds the spots; its children are replaced at every InitBar, so the template lives elsewhere.
    engine::Ref<engine::SceneObject> mCtnSpot;
    engine::Ref<engine::SceneObject> mTplSpot;
    std::vector<engine::Ref<MMOLevelSpot>> mSpots;
    int mCurrentLevel = 0;
    int mMinLevel = 0;
    int mMaxLevel = 0;

    // Shown only while the reward module is accessible and the player registered; then builds the band of
    // pLevelSpan levels holding pCurrentLevel with a spot every pLevelDelta levels.
    void InitBar(int pCurrentLevel, int pLevelSpan, int pLevelDelta);
    void ShowCurrent();
    // Fills up to the passed level, then reports whether a milestone spot was reached (false at once while hidden).
    void PassLevel(int pPassedLevel, std::function<void(bool)> pDelReached);

    void Reflect(engine::FieldVisitor& pVisitor) override;

private:
    static bool IsShown();
    float Fraction(int pLevel) const;
};
