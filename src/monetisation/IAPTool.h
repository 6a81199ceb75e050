// In-app purchases over the installed store service: initialisation with the catalogue, purchases reported
// through OnPurchaseDone, restores.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/store/StoreService.h"
#include "foundation/NormalSingleton.h"
#include "monetisation/IAPProducts.h"

// An event that keeps what is raised while nobody listens and hands it to the first subscriber.
template <class... Args> class KeptEvent {
public:
    using Handler = typename engine::Event<Args...>::Handler;
    using Token = typename engine::Event<Args...>::Token;

    Token Subscribe(Handler pHandler) {
        Token token = mEvent.Subscribe(pHandler);
        auto kept = std::move(mKept);
        mKept.clear();
        for (auto& args : kept)
            std::apply(pHandler, args);
        return token;
    }
    void Unsubscribe(Token pToken) { mEvent.Unsubscribe(pToken); }
    bool Empty() const { return mEvent.Empty(); }
    size_t Kept() const { return mKept.size(); }
    void Invoke(Args... pArgs) {
        if (mEvent.Empty())
            mKept.emplace_back(pArgs...);
        else
            mEvent.Invoke(pArgs...);
    }

private:
    engine::Event<Args...> mEvent;
    std::vector<std::tuple<Args...>> mKept;
};

// Subscription details; this game sells no subscription, so it stays empty.
struct SubscriptionInfo {
    std::string productId;
};

class IAPTool : public NormalSingleton<IAPTool>, public engine::StoreListener {
public:
    static constexpr const char* kRemoveAdsId = IAPProducts::NoAds;

    engine::Event<> OnPurchaseBegin;
    // Every purchase outcome: true completed, false failed, deferred or impossible. Outcomes raised before
    // anyone subscribed (purchases delivered again at start-up) reach the first subscriber.
    KeptEvent<std::string, bool> OnPurchaseDone;
    engine::Event<bool> OnRestoreDone;

    bool IsInitialized() const { return m_StoreController && m_StoreExtensionProvider; }
    bool IsRestoring() const { return mIsRestoring; }
    bool IsPurchaseInProgress() const { return m_PurchaseInProgress; }

    void Initialize();
    void InitEnginePurchase();
    void AddProducts(std::map<std::string, engine::ProductType> pProducts) { mInitProductDic = std::move(pProducts); }
    // Impossible purchases (store not initialised, product unknown or unavailable) answer false at once; a
    // purchase while another is open is ignored.
    void BuyProductByID(const std::string& pProductID);
    void DoConfirmPendingPurchaseByID(const std::string& pProductID);
    void RestorePurchases();
    void OnTransactionsRestored(bool pResult);
    std::string GetPriceByID(const std::string& pProductID);
    bool CheckIfProductIsAvailableForSubscriptionManagerC(const std::string& pReceipt);
    const SubscriptionInfo& GetSubscriptionInfo() const { return mSubsInfo; }

    // Store listener.
    void OnInitializeFailed(engine::InitializationFailureReason pReason) override;
    engine::PurchaseProcessingResult ProcessPurchase(const std::string& pProductId,
                                                     const std::string& pReceipt) override;
    void OnPurchaseFailed(const std::string& pProductId, engine::PurchaseFailureReason pReason) override;
    void OnInitialized() override;
    void OnDeferred(const std::string& pProductId) override;

private:
    void LogProducts(const std::string& pProductID = {}, std::string* pPrice = nullptr);

    bool mIsRestoring = false;
    bool m_PurchaseInProgress = false;
    bool mInitializing = false;
    // Both are the installed store once it has initialised.
    engine::StoreService* m_StoreController = nullptr;
    engine::StoreService* m_StoreExtensionProvider = nullptr;
    std::map<std::string, engine::ProductType> mInitProductDic;
    SubscriptionInfo mSubsInfo;
};
