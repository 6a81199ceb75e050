/*
 * Offers the purchase that removes ads and reports the outcome through DelResult. OnOpen listens
 * for finished purchases and OnClose stops listening. Yes starts the purchase, whose result
 * arrives later in OnPurchaseResult; No answers false and closes at once.
 */
#include "ui/PanelBuyNoAds.h"

#include <utility>

#include "foundation/Const.h"
#include "monetisation/IAPTool.h"
#include "monetisation/ORVSDKManager.h"
#include "ui/PanelLoading.h"
#include "ui/UIManager.h"
#include "ui/UIUtils.h"

void PanelBuyNoAds::Awake() {
    engine::Ref<PanelBuyNoAds> self(this);
    UIUtils::BindBtn(
        mBtnYes.Get(),
        [self] {
            if (self) self->OnClickYes();
        },
        AudioClipType::None);
    UIUtils::BindBtn(
        mBtnNo.Get(),
        [self] {
            if (self) self->OnClickNo();
        },
        AudioClipType::None);
}

void PanelBuyNoAds::OnOpen() {
    ORVSDKManager::Instance()->RemoveNative();
    // Drops the previous subscription first, so opening twice without a close doesn't handle one
    // purchase twice.
    IAPTool::Instance()->OnPurchaseDone.Unsubscribe(mPurchaseToken);
    engine::Ref<PanelBuyNoAds> self(this);
    mPurchaseToken = IAPTool::Instance()->OnPurchaseDone.Subscribe([self](std::string pID, bool pOk) {
        if (self) self->OnPurchaseResult(pID, pOk);
    });
}

void PanelBuyNoAds::OnClose() { IAPTool::Instance()->OnPurchaseDone.Unsubscribe(mPurchaseToken); }

void PanelBuyNoAds::OnClickYes() {
    UIManager::Instance()->OpenUI<PanelLoading>();
    IAPTool::Instance()->BuyProductByID(IAPTool::kRemoveAdsId);
    ORVSDKManager::Instance()->LogEvent(Const::AdsEvent::NoAdsClick, Const::AdsKey::IAP, Const::AdsValue::IAPPop);
}

void PanelBuyNoAds::OnPurchaseResult(const std::string& pID, bool pResult) {
    // Other products and failed purchases are ignored: the panel stays open and DelResult stays
    // set for another try.
    if (pID != IAPTool::kRemoveAdsId || !pResult) return;
    ORVSDKManager::Instance()->LogEvent(Const::AdsEvent::NoAdsSuccess, Const::AdsKey::IAP, Const::AdsValue::IAPPop);
    // DelResult is emptied before the call, so it is answered once even if the receiver comes back
    // into this panel.
    if (auto result = std::exchange(DelResult, nullptr)) result(true);
    Close();
}

void PanelBuyNoAds::OnClickNo() {
    if (auto result = std::exchange(DelResult, nullptr)) result(false);
    Close();
}
