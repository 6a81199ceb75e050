#include "ui/PanelTopBar.h"

#include "foundation/PlayerData.h"

void PanelTopBar::OnOpen() { RefreshDiamond(); }

void PanelTopBar::RefreshDiamond() {
    mShownDiamond = PlayerData::Instance()->Diamond();
    if (auto* label = mTxtDiamond.Get()) label->SetText(std::to_string(mShownDiamond));
    if (DelDiamondRefresh) DelDiamondRefresh();
}

void PanelTopBar::RefreshResIcon(bool pIsMMO) {
    if (auto* icon = mImgResIcon.Get()) {
        icon->SetSpritePath(pIsMMO ? mSprRobux : mSprDiamond);
        icon->SetNativeSize();
    }
}

void PanelTopBar::FlyDiamond(engine::Vec3, int) { RefreshDiamond(); }
