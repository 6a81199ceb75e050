/*
 * Runs in-app purchases against the installed store service and turns the store's callbacks into
 * events. Initialisation hands over the catalogue, and OnInitialized then sets the store pointers
 * that buying, confirming and price lookup depend on. BuyProductByID raises m_PurchaseInProgress,
 * which blocks a second purchase until ProcessPurchase or OnPurchaseFailed lowers it. The receipt
 * check at the end stands apart: it only reads JSON and touches no state.
 */
#include "monetisation/IAPTool.h"

#include <nlohmann/json.hpp>

#include "sdk/ORVDebugger.h"

void IAPTool::Initialize() {
    if (!IsInitialized()) InitEnginePurchase();
}

void IAPTool::InitEnginePurchase() {
    // mInitializing covers the time between the request and the store's answer, when IsInitialized
    // is still false; without it a second call would submit the catalogue again.
    if (IsInitialized() || mInitializing) return;
    engine::StoreService* store = engine::StoreService::Installed();
    if (!store) {
        OnInitializeFailed(engine::InitializationFailureReason::PurchasingUnavailable);
        return;
    }
    std::vector<engine::ProductDefinition> catalogue;
    for (const auto& [id, type] : IAPProducts::ProductDic())
        catalogue.push_back({id, type});
    // Products given to AddProducts count only if they were added before this point, since the
    // catalogue is handed over here.
    for (const auto& [id, type] : mInitProductDic)
        catalogue.push_back({id, type});
    // Set before the call: if the store answers from inside Initialize, setting it afterwards
    // would undo the reset made by the callback, and after a failure no retry could get past the
    // check above.
    mInitializing = true;
    store->Initialize(std::move(catalogue), this);
}

void IAPTool::BuyProductByID(const std::string& pProductID) {
    if (!IsInitialized()) {
        ORVDebugger::LogDebug("BuyProductID FAIL. Not initialized.");
        OnPurchaseDone.Invoke(pProductID, false);
        return;
    }
    if (m_PurchaseInProgress) return;
    const engine::StoreProduct* product = m_StoreController->FindProduct(pProductID);
    if (product && product->availableToPurchase) {
        OnPurchaseBegin.Invoke();
        // Raised before InitiatePurchase so that an outcome delivered inside that call can lower
        // it again; in the other order the flag would stay up and block later purchases.
        m_PurchaseInProgress = true;
        ORVDebugger::LogDebug("Purchasing product asychronously: '" + pProductID + "'");
        m_StoreController->InitiatePurchase(pProductID);
        return;
    }
    ORVDebugger::LogDebug(
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    OnPurchaseDone.Invoke(pProductID, false);
}

void IAPTool::DoConfirmPendingPurchaseByID(const std::string& pProductID) {
    // ProcessPurchase and OnPurchaseFailed lower the flag, so after either of them this does
    // nothing.
    if (!IsInitialized() || !m_PurchaseInProgress) return;
    const engine::StoreProduct* product = m_StoreController->FindProduct(pProductID);
    if (!product || !product->availableToPurchase) return;
    m_StoreController->ConfirmPendingPurchase(pProductID);
    m_PurchaseInProgress = false;
}

void IAPTool::RestorePurchases() {
    if (!IsInitialized()) {
        OnRestoreDone.Invoke(false);
        ORVDebugger::LogDebug("RestorePurchases FAIL. Not initialized.");
        return;
    }
    // No Apple store here: restoring is the store's delivery of owned products at initialisation.
    ORVDebugger::LogDebug("RestorePurchases FAIL. Not supported on this platform. Current = " +
                          m_StoreController->PlatformName());
}

void IAPTool::OnTransactionsRestored(bool pResult) {
    ORVDebugger::LogDebug(std::string("Transactions restored : ") + (pResult ? "True" : "False"));
}

// Doubles as the price lookup. With pPrice set, the loop stops at the matching id and later
// products are not logged; without a match the target is left untouched.
void IAPTool::LogProducts(const std::string& pProductID, std::string* pPrice) {
    if (!m_StoreController) return;
    for (const engine::StoreProduct& product : m_StoreController->Products()) {
        ORVDebugger::LogDebug(product.title + "|" + product.priceText + "|" + product.description + "|" +
                              product.isoCurrencyCode);
        if (pPrice && product.id == pProductID) {
            *pPrice = product.priceText;
            return;
        }
    }
}

std::string IAPTool::GetPriceByID(const std::string& pProductID) {
    // Stays empty when the store is not initialised or the id is not among its products.
    std::string price;
    LogProducts(pProductID, &price);
    return price;
}

void IAPTool::OnInitialized() {
    mInitializing = false;
    ORVDebugger::LogDebug("IAP initialize Succeed!");
    // From these two assignments on IsInitialized answers true. They come before LogProducts,
    // which returns at once while the controller is null.
    m_StoreController = engine::StoreService::Installed();
    m_StoreExtensionProvider = m_StoreController;
    LogProducts();
}

void IAPTool::OnInitializeFailed(engine::InitializationFailureReason pReason) {
    // Lowering the flag lets a later Initialize try again. InitEnginePurchase also calls this
    // method itself when no store is installed.
    mInitializing = false;
    switch (pReason) {
    case engine::InitializationFailureReason::PurchasingUnavailable:
        ORVDebugger::LogDebug("Billing disabled! Ask the user if billing is disabled in device settings.");
        break;
    case engine::InitializationFailureReason::NoProductsAvailable:
        ORVDebugger::LogDebug("No products available for purchase! Developer configuration error; check product "
                              "metadata!");
        break;
    case engine::InitializationFailureReason::AppNotKnown:
        ORVDebugger::LogError("Is your App correctly uploaded on the relevant publisher console?");
        break;
    }
}

engine::PurchaseProcessingResult IAPTool::ProcessPurchase(const std::string& pProductId, const std::string&) {
    // Lowered before the event is raised, so a listener can start another purchase from its
    // handler. Purchases delivered again at start-up also arrive here, without a BuyProductByID
    // before them.
    m_PurchaseInProgress = false;
    ORVDebugger::LogDebug("Purchase OK: " + pProductId);
    OnPurchaseDone.Invoke(pProductId, true);
    return engine::PurchaseProcessingResult::Complete;
}

void IAPTool::OnPurchaseFailed(const std::string& pProductId, engine::PurchaseFailureReason) {
    m_PurchaseInProgress = false;
    OnPurchaseDone.Invoke(pProductId, false);
}

void IAPTool::OnDeferred(const std::string& pProductId) {
    ORVDebugger::LogDebug("Purchase deferred: " + pProductId);
    OnPurchaseDone.Invoke(pProductId, false);
}

bool IAPTool::CheckIfProductIsAvailableForSubscriptionManagerC(const std::string& pReceipt) {
    const char* kShort = "The product receipt does not contain enough information";
    // With exceptions turned off, malformed text yields a discarded value instead of a throw; it
    // is not an object, so the is_object checks below reject it.
    auto parse = [](const std::string& pText) { return nlohmann::json::parse(pText, nullptr, false); };
    // A value that is itself JSON text, or already an object.
    auto nested = [&](const nlohmann::json& pValue) {
        return pValue.is_string() ? parse(pValue.get<std::string>()) : pValue;
    };
    nlohmann::json receipt = parse(pReceipt);
    if (!receipt.is_object() || !receipt.contains("Store") || !receipt.contains("Payload")) {
        ORVDebugger::LogDebug(kShort);
        return false;
    }
    const nlohmann::json& store = receipt["Store"];
    const nlohmann::json& payload = receipt["Payload"];
    if (!store.is_string() || payload.is_null()) return false;
    std::string storeName = store.get<std::string>();
    if (storeName == "GooglePlay") {
        // Here JSON text may sit inside JSON text: Payload holds json, which holds
        // developerPayload. Each nested call unwraps one layer, and each layer is checked before
        // the next is read.
        nlohmann::json payloadJson = nested(payload);
        if (!payloadJson.is_object() || !payloadJson.contains("json")) {
            ORVDebugger::LogDebug(std::string(kShort) + ", the 'json' field is missing");
            return false;
        }
        nlohmann::json original = nested(payloadJson["json"]);
        if (!original.is_object() || !original.contains("developerPayload")) {
            ORVDebugger::LogDebug(std::string(kShort) + ", the 'developerPayload' field is missing");
            return false;
        }
        nlohmann::json developer = nested(original["developerPayload"]);
        // Only the presence of the two trial fields decides; their values are not read.
        if (!developer.is_object() || !developer.contains("is_free_trial") ||
            !developer.contains("has_introductory_price_trial")) {
            ORVDebugger::LogDebug(std::string(kShort) + ", the product is not purchased using 1.19 or later");
            return false;
        }
        return true;
    }
    // For these stores the name and a payload that is not null are enough; any other name gives
    // false.
    return storeName == "AppleAppStore" || storeName == "AmazonApps" || storeName == "MacAppStore";
}
