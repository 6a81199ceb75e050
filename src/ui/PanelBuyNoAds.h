// The remove-ads offer shown in place of some interstitials.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "ui/BasePanel.h"

// Gives the offer its yes and no buttons, which Reflect hands to the field visitor under their
// member names, and a bool callback, DelResult, for its owner to set. OnPurchaseResult takes a
// product ID along with the success flag.
class PanelBuyNoAds : public BasePanel {
    QB_COMPONENT(PanelBuyNoAds, "PanelBuyNoAds")
public:
    std::function<void(bool)> DelResult;
    engine::Ref<engine::Button> mBtnYes;
    engine::Ref<engine::Button> mBtnNo;

    void OnOpen() override;
    void OnClose() override;
    void OnClickYes();
    void OnClickNo();
    void OnPurchaseResult(const std::string& pID, bool pResult);

    void Reflect(engine::FieldVisitor& pVisitor) override {
        engine::VisitRef(pVisitor, "mBtnYes", mBtnYes);
        engine::VisitRef(pVisitor, "mBtnNo", mBtnNo);
    }

protected:
    void Awake() override;

private:
    long mPurchaseToken = 0;
};
