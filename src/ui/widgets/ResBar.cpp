/*
 * Connects a currency counter to its icon and turns reward amounts into coin flights; number and
 * animation are left to the ResShower, and without one the calls do nothing to the count.
 */
#include "ui/widgets/ResBar.h"

#include <algorithm>

void ResBar::InitBar(int pAmount, bool pIsRobux, engine::Camera* pMainCam, engine::Camera* pUICam) {
    if (ResShower* shower = mResShower.Get()) {
        engine::Ref<ResBar> self(this);
        // Hooked up before the first RefreshRes below, so the opening amount is reported too.
        shower->DelResRefresh = [self] {
            if (self) self->NotifyResRefresh();
        };
        shower->Init(pMainCam, pUICam);
        shower->RefreshRes(pAmount);
    }
    if (engine::Image* icon = mImgResIcon.Get()) {
        icon->SetSpritePath(pIsRobux ? mSprRobux : mSprNormal);
        icon->SetNativeSize();
    }
}

void ResBar::FlyRes(engine::Vec3 pWorldPos, int pAddAmount, int pFinalCount) {
    ResShower* shower = mResShower.Get();
    if (!shower) return;
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires.
    // With bounds 1 and 20, adding 50 flies 20 coins.
    int flyCount = std::clamp(pAddAmount, mFlyMin, std::max(mFlyMin, mFlyMax));
    int coinCount = mFlyDelta == 0 ? 0 : pAddAmount / mFlyDelta;
    shower->FlyRes(pWorldPos, flyCount, coinCount, pFinalCount);
}

void ResBar::PopRes(int pDelta, int pFinalCount) {
    if (ResShower* shower = mResShower.Get()) {
        shower->PopResChange(pDelta);
        shower->RefreshRes(pFinalCount);
    }
}

void ResBar::RefreshRes(int pCount) {
    if (ResShower* shower = mResShower.Get()) shower->RefreshRes(pCount);
}

void ResBar::NotifyResRefresh() {
    if (DelResRefresh) DelResRefresh();
}
