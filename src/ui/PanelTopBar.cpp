#include "ui/PanelTopBar.h"

#include "foundation/PlayerData.h"

void PanelTopBar::RefreshDiamond() { mShownDiamond = PlayerData::Instance()->Diamond(); }

void PanelTopBar::RefreshResIcon(bool pIsMMO) { mIsMMOIcon = pIsMMO; }

void PanelTopBar::FlyDiamond(engine::Vec3, int) { RefreshDiamond(); }
