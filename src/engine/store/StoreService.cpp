/*
 * Holds the process-wide store service behind one slot and supplies what its implementations
 * share: printable names for failure reasons and product lookup by id.
 */
#include "engine/store/StoreService.h"

namespace engine {

namespace {
std::unique_ptr<StoreService>& InstalledSlot() {
    // Being local to the function, the slot is built on first use, so callers need not care about
    // the order of static initialisation.
    static std::unique_ptr<StoreService> sService;
    return sService;
}
} // namespace

const char* ToString(InitializationFailureReason pReason) {
    switch (pReason) {
    case InitializationFailureReason::PurchasingUnavailable:
        return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable:
        return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown:
        return "AppNotKnown";
    }
    return "Unknown";
}

const char* ToString(PurchaseFailureReason pReason) {
    switch (pReason) {
    case PurchaseFailureReason::PurchasingUnavailable:
        return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending:
        return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable:
        return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid:
        return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled:
        return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined:
        return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction:
        return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown:
        return "Unknown";
    }
    return "Unknown";
}

StoreService* StoreService::Installed() { return InstalledSlot().get(); }

// Replacing the service destroys the previous one, so pointers obtained from Installed() before
// this call must not be used afterwards.
void StoreService::Install(std::unique_ptr<StoreService> pService) { InstalledSlot() = std::move(pService); }

// Searches in order and returns the first match or null. The pointer leads into the Products()
// vector and lasts only until that vector is changed.
const StoreProduct* StoreService::FindProduct(const std::string& pProductId) const {
    for (const StoreProduct& product : Products())
        if (product.id == pProductId) return &product;
    return nullptr;
}

} // namespace engine
