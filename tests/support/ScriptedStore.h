// A store for tests: its initialisation and each purchase's outcome are scripted, and delivered at once or
// when the test releases them.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/StoreService.h"

class ScriptedStore : public engine::StoreService {
public:
    enum class Outcome { Completed, Cancelled, Failed, Deferred };

    // Initialisation: std::nullopt succeeds, a reason fails.
    std::optional<engine::InitializationFailureReason> initFailure;
    // Initialisation waits for FinishInitialize() instead of answering inside Initialize().
    bool holdInitialize = false;
    // The outcome of the next purchases, in order; Completed once the list is empty.
    std::deque<Outcome> outcomes;
    // Purchases wait for Deliver() instead of answering inside InitiatePurchase().
    bool holdOutcomes = false;
    // Products the store lists; by default the catalogue it was given, titled and priced.
    std::vector<engine::StoreProduct> productsOverride;
    bool useProductsOverride = false;
    // Non-consumables delivered again through ProcessPurchase at initialisation.
    std::vector<std::string> owned;

    // What the tool asked.
    std::vector<engine::ProductDefinition> catalogue;
    std::vector<std::string> purchasesStarted;
    std::vector<std::string> confirmed;
    std::vector<std::string> pendingAnswers; // products the listener answered Pending

    void Initialize(std::vector<engine::ProductDefinition> pCatalogue, engine::StoreListener* pListener) override;
    const std::vector<engine::StoreProduct>& Products() const override { return mProducts; }
    void InitiatePurchase(const std::string& pProductId) override;
    void ConfirmPendingPurchase(const std::string& pProductId) override { confirmed.push_back(pProductId); }
    std::string PlatformName() const override { return "LinuxPlayer"; }

    void FinishInitialize();
    // Delivers the held purchases' outcomes; answers how many.
    int Deliver();
    // The store reports the outcome of a deferred purchase.
    void ResolveDeferred(const std::string& pProductId, bool pCompleted);

private:
    void Answer(const std::string& pProductId, Outcome pOutcome);

    engine::StoreListener* mListener = nullptr;
    std::vector<engine::StoreProduct> mProducts;
    std::vector<std::pair<std::string, Outcome>> mHeld;
};
