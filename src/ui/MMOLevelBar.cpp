#include "ui/MMOLevelBar.h"

#include "reward/MMOModule.h"

void MMOLevelBar::InitBar(int pLevel, int pLevelSpan, int pLevelDelta) {
    mLevel = pLevel;
    mLevelSpan = pLevelSpan;
    mLevelDelta = pLevelDelta;
    // The bar shows only while the reward module is accessible.
    Owner()->SetActive(MMO::MMOModule::Instance()->IsAccessible());
}

void MMOLevelBar::PassLevel(int, std::function<void(bool)> pDelReached) {
    if (pDelReached) pDelReached(false);
}
