// The game screen's level-progress bar of the reward module: spots every few levels, milestones.
#pragma once

#include <functional>

#include "engine/core/SceneObject.h"

class MMOLevelBar : public engine::Component {
    QB_COMPONENT(MMOLevelBar, "MMOLevelBar")
public:
    void InitBar(int pLevel, int pLevelSpan, int pLevelDelta);
    // Calls back whether a milestone spot was reached.
    void PassLevel(int pLevel, std::function<void(bool)> pDelReached);
    int BarLevel() const { return mLevel; }

private:
    int mLevel = 0;
    int mLevelSpan = 0;
    int mLevelDelta = 0;
};
