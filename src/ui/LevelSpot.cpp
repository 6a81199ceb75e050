/*
 * Shows the passed and current states independently of each other, skipping unset references.
 */
#include "ui/LevelSpot.h"

void LevelSpot::Init(bool pIsPassed, bool pIsCurrent) {
    if (auto* passed = mGobPassed.Get()) passed->SetActive(pIsPassed);
    if (auto* animation = mAniCurrent.Get()) animation->SetEnabled(pIsCurrent);
}
