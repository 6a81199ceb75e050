// A currency counter with its icon (diamond or Robux picture), as the reward module's top bar shows it.
#pragma once

#include <functional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "ui/widgets/ResShower.h"

class ResBar : public engine::Component {
    QB_COMPONENT(ResBar, "ResBar")
public:
    std::function<void()> DelResRefresh;
    engine::Ref<ResShower> mResShower;
    engine::Ref<engine::Image> mImgResIcon;
    std::string mSprNormal;
    std::string mSprRobux;
    // Coins per flown unit of currency, and the bounds of the number of coins that fly.
    int mFlyDelta = 1;
    int mFlyMin = 1;
    int mFlyMax = 20;

    void InitBar(int pAmount, bool pIsRobux, engine::Camera* pMainCam, engine::Camera* pUICam);
    void FlyRes(engine::Vec3 pWorldPos, int pAddAmount, int pFinalCount);
    void PopRes(int pDelta, int pFinalCount);
    void RefreshRes(int pCount);
    void NotifyResRefresh();

    void Reflect(engine::FieldVisitor& pVisitor) override {
        engine::VisitRef(pVisitor, "mResShower", mResShower);
        engine::VisitRef(pVisitor, "mImgResIcon", mImgResIcon);
        pVisitor.Field("mSprNormal", mSprNormal);
        pVisitor.Field("mSprRobux", mSprRobux);
        pVisitor.Field("mFlyDelta", mFlyDelta);
        pVisitor.Field("mFlyMin", mFlyMin);
        pVisitor.Field("mFlyMax", mFlyMax);
    }
};
