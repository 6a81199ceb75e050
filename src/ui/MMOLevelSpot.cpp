/*
 * Keeps and labels a milestone level and compares others with it: for level 10, SetPassed(12)
 * shows the mark but returns false.
 */
#include "ui/MMOLevelSpot.h"

#include <string>

void MMOLevelSpot::SetLevel(int pLevel) {
    mLevel = pLevel;
    if (auto* label = mTxtLevel.Get()) label->SetText("Level" + std::to_string(pLevel));
}

bool MMOLevelSpot::SetPassed(int pCurrentLevel) {
    if (auto* passed = mGobPassed.Get()) passed->SetActive(pCurrentLevel >= mLevel);
    return pCurrentLevel == mLevel;
}
