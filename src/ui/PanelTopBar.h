// The top bar: diamond (or reward) counter with its icon; target of the diamond fly-ins.
#pragma once

#include "engine/core/Math.h"
#include "ui/BasePanel.h"

class PanelTopBar : public BasePanel {
    QB_COMPONENT(PanelTopBar, "PanelTopBar")
public:
    void RefreshDiamond();
    void RefreshResIcon(bool pIsMMO);
    void FlyDiamond(engine::Vec3 pWorldPos, int pAmount);
    int ShownDiamond() const { return mShownDiamond; }

private:
    int mShownDiamond = 0;
    bool mIsMMOIcon = false;
};
