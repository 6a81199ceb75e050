/*
 * Plays the store's side of a purchase. Initialize() keeps the catalogue and listener, and
 * FinishInitialize() reports failure, or lists the products and hands over the owned ones. Each
 * purchase takes the next scripted outcome, which Answer() reports at once or when Deliver()
 * releases it.
 */
#include "support/ScriptedStore.h"

void ScriptedStore::Initialize(std::vector<engine::ProductDefinition> pCatalogue, engine::StoreListener* pListener) {
    catalogue = std::move(pCatalogue);
    mListener = pListener;
    if (!holdInitialize) FinishInitialize();
}

void ScriptedStore::FinishInitialize() {
    // Nobody to report to before Initialize().
    if (!mListener) return;
    if (initFailure) {
        mListener->OnInitializeFailed(*initFailure);
        return;
    }
    // Rebuilt from scratch, so finishing twice does not list products twice.
    mProducts.clear();
    if (useProductsOverride) {
        mProducts = productsOverride;
    } else {
        for (const auto& definition : catalogue)
            mProducts.push_back({definition.id, definition.type, "Remove ads", "$1.99", "No more ads", "USD", true});
    }
    // The products are filled in by now, so the listener can read Products() from this call; owned
    // purchases follow only afterwards.
    mListener->OnInitialized();
    for (const std::string& id : owned)
        if (mListener->ProcessPurchase(id, "{\"Store\":\"fake\"}") == engine::PurchaseProcessingResult::Pending)
            pendingAnswers.push_back(id);
}

void ScriptedStore::InitiatePurchase(const std::string& pProductId) {
    purchasesStarted.push_back(pProductId);
    Outcome outcome = Outcome::Completed;
    // The outcome is taken at the request, even when held: later changes to outcomes do not touch
    // a waiting purchase.
    if (!outcomes.empty()) {
        outcome = outcomes.front();
        outcomes.pop_front();
    }
    if (holdOutcomes)
        mHeld.emplace_back(pProductId, outcome);
    else
        Answer(pProductId, outcome);
}

int ScriptedStore::Deliver() {
    // Moved out first, so a purchase that the listener starts during delivery waits for the next
    // Deliver() and does not disturb this loop.
    auto held = std::move(mHeld);
    mHeld.clear();
    for (auto& [id, outcome] : held)
        Answer(id, outcome);
    return static_cast<int>(held.size());
}

void ScriptedStore::ResolveDeferred(const std::string& pProductId, bool pCompleted) {
    Answer(pProductId, pCompleted ? Outcome::Completed : Outcome::Failed);
}

void ScriptedStore::Answer(const std::string& pProductId, Outcome pOutcome) {
    if (!mListener) return;
    switch (pOutcome) {
    case Outcome::Completed:
        if (mListener->ProcessPurchase(pProductId, "{\"Store\":\"fake\"}") == engine::PurchaseProcessingResult::Pending)
            pendingAnswers.push_back(pProductId);
        break;
    case Outcome::Cancelled:
        mListener->OnPurchaseFailed(pProductId, engine::PurchaseFailureReason::UserCancelled);
        break;
    case Outcome::Failed:
        mListener->OnPurchaseFailed(pProductId, engine::PurchaseFailureReason::PaymentDeclined);
        break;
    case Outcome::Deferred:
        mListener->OnDeferred(pProductId);
        break;
    }
}
