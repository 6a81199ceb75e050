// In-app purchases through the platform store: the remove-ads product, purchase and restore outcomes.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "foundation/NormalSingleton.h"

class IAPTool : public NormalSingleton<IAPTool> {
public:
    static constexpr const char* kRemoveAdsId = "quenbrollet_removeads";

    engine::Event<std::string, bool> OnPurchaseDone;
    engine::Event<bool> OnRestoreDone;

    bool IsInitialized() const { return mInitialized; }
    bool IsRestoring() const { return mIsRestoring; }
    void RestorePurchases();
    void BuyProductByID(const std::string& pProductID);

private:
    bool mInitialized = false;
    bool mIsRestoring = false;
};
