// The top bar: diamond (or reward) counter with its icon; target of the diamond fly-ins.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/BasePanel.h"

class PanelTopBar : public BasePanel {
    QB_COMPONENT(PanelTopBar, "PanelTopBar")
public:
    std::function<void()> DelDiamondRefresh;
    engine::Ref<engine::RectTransform> mRctDiamond;
    engine::Ref<engine::Image> mImgResIcon;
    std::string mSprDiamond;
    std::string mSprRobux;
    engine::Ref<engine::Text> mTxtDiamond;

    void OnOpen() override;
    void RefreshDiamond();
    void RefreshResIcon(bool pIsMMO);
    void FlyDiamond(engine::Vec3 pWorldPos, int pAmount);
    int ShownDiamond() const { return mShownDiamond; }

    void Reflect(engine::FieldVisitor& pVisitor) override {
        engine::VisitRef(pVisitor, "mRctDiamond", mRctDiamond);
        engine::VisitRef(pVisitor, "mImgResIcon", mImgResIcon);
        pVisitor.Field("mSprDiamond", mSprDiamond);
        pVisitor.Field("mSprRobux", mSprRobux);
        engine::VisitRef(pVisitor, "mTxtDiamond", mTxtDiamond);
    }

private:
    int mShownDiamond = 0;
};
