#include "monetisation/IAPTool.h"

#include "engine/core/Log.h"

// The desktop build has no store: nothing is initialised, so purchases fail and restores are not offered.
void IAPTool::RestorePurchases() {
    if (!mInitialized) {
        OnRestoreDone.Invoke(false);
        engine::Log::Info("RestorePurchases FAIL. Not initialized.");
    }
}

void IAPTool::BuyProductByID(const std::string& pProductID) {
    engine::Log::Info("BuyProductID FAIL. Not initialized.");
    OnPurchaseDone.Invoke(pProductID, false);
}
