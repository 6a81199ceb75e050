// The platform's store-purchasing service: a product catalogue, initialisation with a listener, purchases and
// their confirmation. One service is installed per process; the game's purchase tool reaches it through here.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class ProductType { Consumable, NonConsumable };

// What the game registers: a product id and its kind.
struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::NonConsumable;
};

// A product as the store knows it after initialisation.
struct StoreProduct {
    std::string id;
    ProductType type = ProductType::NonConsumable;
    std::string title;       // localised
    std::string priceText;   // localised, with the currency ("€1.99")
    std::string description; // localised
    std::string isoCurrencyCode;
    bool availableToPurchase = true;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};

// The listener's answer to a processed purchase: finished now, or kept pending until confirmed.
enum class PurchaseProcessingResult { Complete, Pending };

const char* ToString(InitializationFailureReason pReason);
const char* ToString(PurchaseFailureReason pReason);

// Calls from the store, all on the main thread.
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitializeFailed(InitializationFailureReason pReason) = 0;
    // A completed purchase, also one delivered again at initialisation (owned non-consumables).
    virtual PurchaseProcessingResult ProcessPurchase(const std::string& pProductId, const std::string& pReceipt) = 0;
    virtual void OnPurchaseFailed(const std::string& pProductId, PurchaseFailureReason pReason) = 0;
    // The store's products are known; purchases may start.
    virtual void OnInitialized() = 0;
    // The purchase waits for an outside approval; its outcome comes later through the calls above.
    virtual void OnDeferred(const std::string& pProductId) = 0;
};

class StoreService {
public:
    virtual ~StoreService() = default;

    // Starts initialisation with the catalogue; the listener (which outlives the service's use) hears the end.
    virtual void Initialize(std::vector<ProductDefinition> pCatalogue, StoreListener* pListener) = 0;
    // The store's products, empty before initialisation.
    virtual const std::vector<StoreProduct>& Products() const = 0;
    // Starts the purchase of a product of Products(); the outcome reaches the listener.
    virtual void InitiatePurchase(const std::string& pProductId) = 0;
    // Finishes a purchase the listener answered Pending.
    virtual void ConfirmPendingPurchase(const std::string& pProductId) = 0;
    // The platform's name in the store's messages ("LinuxPlayer").
    virtual std::string PlatformName() const = 0;

    // The process-wide service; none installed: purchasing is unavailable.
    static StoreService* Installed();
    static void Install(std::unique_ptr<StoreService> pService);
    static void Uninstall() { Install(nullptr); }

    const StoreProduct* FindProduct(const std::string& pProductId) const;
};

} // namespace engine
