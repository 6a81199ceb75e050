/*
 * Passes diamond changes on to the counter widget, reading the total to show from PlayerData each
 * time. Opening installs the widget's refresh callback, which leads on to DelDiamondRefresh, and
 * then draws the current count.
 */
#include "ui/PanelTopBar.h"

#include <algorithm>

#include "foundation/PlayerData.h"

void PanelTopBar::OnOpen() {
    if (ResShower* shower = mDiamondShower.Get()) {
        engine::Ref<PanelTopBar> self(this);
        shower->DelResRefresh = [self] {
            if (self) self->NotifyDiamondRefresh();
        };
        shower->Init(nullptr, nullptr);
    }
    RefreshDiamond();
}

void PanelTopBar::RefreshDiamond() {
    if (ResShower* shower = mDiamondShower.Get()) shower->RefreshRes(PlayerData::Instance()->Diamond());
}

void PanelTopBar::RefreshResIcon(bool pIsMMO) {
    // Both icons keep the size the bar lays out for them (drawn whole, at their own aspect).
    if (auto* icon = mImgResIcon.Get()) icon->SetSpritePath(pIsMMO ? mSprRobux : mSprDiamond);
}

void PanelTopBar::FlyDiamond(engine::Vec3 pWorldPos, int pAmount) {
    // The first count is held within 1..20 while the full amount goes beside it: 250 passes 20 and
    // 250, and 0 still passes 1. The player's diamonds must be updated before this call, as they
    // are read here as the final count.
    if (ResShower* shower = mDiamondShower.Get())
        shower->FlyRes(pWorldPos, std::clamp(pAmount, kFlyMin, kFlyMax), pAmount, PlayerData::Instance()->Diamond());
}

void PanelTopBar::PopDiamond(int pDelta) {
    if (ResShower* shower = mDiamondShower.Get()) shower->PopResChange(pDelta);
    RefreshDiamond();
}

void PanelTopBar::NotifyDiamondRefresh() {
    if (DelDiamondRefresh) DelDiamondRefresh();
}
