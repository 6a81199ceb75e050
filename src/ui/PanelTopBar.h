// The top bar: diamond (or reward) counter with its icon; target of the diamond fly-ins.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/BasePanel.h"
#include "ui/widgets/ResShower.h"

class PanelTopBar : public BasePanel {
    QB_COMPONENT(PanelTopBar, "PanelTopBar")
public:
    static constexpr int kFlyMin = 1;
    static constexpr int kFlyMax = 20;

    std::function<void()> DelDiamondRefresh;
    engine::Ref<engine::RectTransform> mRctDiamond;
    engine::Ref<engine::Image> mImgResIcon;
    std::string mSprDiamond;
    std::string mSprRobux;
    engine::Ref<ResShower> mDiamondShower;

    void OnOpen() override;
    void RefreshDiamond();
    void RefreshResIcon(bool pIsMMO);
    // Coins fly from the world point while the counter counts up to the player's diamonds.
    void FlyDiamond(engine::Vec3 pWorldPos, int pAmount);
    void PopDiamond(int pDelta);
    void NotifyDiamondRefresh();

    void Reflect(engine::FieldVisitor& pVisitor) override {
        engine::VisitRef(pVisitor, "mRctDiamond", mRctDiamond);
        engine::VisitRef(pVisitor, "mImgResIcon", mImgResIcon);
        pVisitor.Field("mSprDiamond", mSprDiamond);
        pVisitor.Field("mSprRobux", mSprRobux);
        engine::VisitRef(pVisitor, "mDiamondShower", mDiamondShower);
    }
};
