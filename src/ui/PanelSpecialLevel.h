// The offer to unlock a special level for a rewarded ad.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/BasePanel.h"

class PanelSpecialLevel : public BasePanel {
    QB_COMPONENT(PanelSpecialLevel, "PanelSpecialLevel")
public:
    engine::Ref<engine::Image> mImgIcon;
    engine::Ref<engine::Button> mBtnUnlock;
    engine::Ref<engine::Button> mBtnMiss;

    // The icon index of a level: level / every, at most 5 and at least 0; 0 when every is 0 or less.
    static int IconIndex(int pLevel, int pEvery);

    void OnOpen() override;
    void OnClickUnlock();
    void AdSucceed();
    void OnClickMiss();

    void Reflect(engine::FieldVisitor& pVisitor) override {
        engine::VisitRef(pVisitor, "mImgIcon", mImgIcon);
        engine::VisitRef(pVisitor, "mBtnUnlock", mBtnUnlock);
        engine::VisitRef(pVisitor, "mBtnMiss", mBtnMiss);
    }

protected:
    void Awake() override;
};
