/*
 * Plays the part of a store account on the desktop. The constructor loads the owned ids from a
 * JSON file; Initialize builds the products and answers the listener through Later;
 * InitiatePurchase shows the dialog and remembers its product in mDialogProduct; PressBuy or
 * PressCancel takes that id, closes the dialog and reports the outcome. Initialize has to come
 * first, because without a listener a purchase request is dropped silently and without products
 * each id is refused.
 */
#include "engine/store/DesktopStore.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileAside.h"
#include "engine/io/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// A null object or one without a Text component is passed over, so a dialog lacking a label still
// opens.
void SetText(SceneObject* pObject, const std::string& pText) {
    if (auto* text = pObject ? pObject->GetComponent<Text>() : nullptr) text->SetText(pText);
}

// Runs at the next frame while the store exists, or at once without an engine.
void Later(const std::shared_ptr<bool>& pAlive, std::function<void()> pAction) {
    auto* engine = Engine::TryGet();
    // In this case the listener is called before Initialize or InitiatePurchase returns.
    if (!engine) return pAction();
    // The queued action holds a raw this, so it travels with a weak pointer to mAlive: once the
    // store is destroyed the lock fails and the action is skipped.
    engine->Queue().Post([alive = std::weak_ptr<bool>(pAlive), action = std::move(pAction)] {
        if (alive.lock()) action();
    });
}
} // namespace

DesktopStore::DesktopStore(Options pOptions) : mOptions(std::move(pOptions)) {
    // The path has to be settled before LoadOwned reads it.
    if (mOptions.file.empty()) mOptions.file = DefaultFile();
    LoadOwned();
}

DesktopStore::~DesktopStore() {
    // The button listeners capture this, so the dialog must not outlive the store.
    if (auto* root = mRoot.Get()) SceneObject::Destroy(root);
}

std::filesystem::path DesktopStore::DefaultFile() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    // A variable set to an empty string counts as unset, here and for HOME; with neither, the
    // temporary directory is used.
    if (xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = std::filesystem::temp_directory_path();
    return base / "quenbrollet-store" / "store.json";
}

// Names match exactly, including case; other text gives nullopt, so the caller decides on a
// fallback.
std::optional<DesktopStoreOutcome> DesktopStore::ParseOutcome(const std::string& pName) {
    if (pName == "completed") return DesktopStoreOutcome::Completed;
    if (pName == "failed") return DesktopStoreOutcome::Failed;
    if (pName == "deferred") return DesktopStoreOutcome::Deferred;
    if (pName == "unavailable") return DesktopStoreOutcome::Unavailable;
    return std::nullopt;
}

const char* DesktopStore::OutcomeName(DesktopStoreOutcome pOutcome) {
    switch (pOutcome) {
    case DesktopStoreOutcome::Completed:
        return "completed";
    case DesktopStoreOutcome::Failed:
        return "failed";
    case DesktopStoreOutcome::Deferred:
        return "deferred";
    case DesktopStoreOutcome::Unavailable:
        return "unavailable";
    }
    // Reached only by a value outside the enum.
    return "completed";
}

void DesktopStore::LoadOwned() {
    std::optional<std::string> bytes;
    try {
        AtomicFile::RemoveLeftovers(mOptions.file);
        bytes = AtomicFile::Read(mOptions.file);
    } catch (const std::exception& e) {
        Log::Error("Store file " + mOptions.file.string() + " cannot be read: " + e.what() +
                   "; purchases are not kept in this run");
        // Keeps SaveOwned from replacing a file whose contents could not be read.
        mFileUsable = false;
        return;
    }
    // With no bytes the account starts empty but the file stays usable, so the first recorded
    // purchase creates it.
    if (!bytes) return;
    // With exceptions turned off, malformed text gives a discarded value that fails is_object(),
    // so it takes the same path as a wrong structure.
    auto json = nlohmann::json::parse(*bytes, nullptr, false);
    bool valid = json.is_object() && json.contains("owned") && json["owned"].is_array();
    if (valid)
        for (auto& id : json["owned"])
            valid = valid && id.is_string();
    if (!valid) {
        // Kept aside whole, so nothing a player owned is lost; the store starts from an empty account.
        auto aside = FileAside::Move(mOptions.file, "broken");
        Log::Error("Store file " + mOptions.file.string() + " is not a store record; kept as " + aside.string());
        return;
    }
    for (auto& id : json["owned"])
        mOwned.insert(id.get<std::string>());
}

void DesktopStore::SaveOwned() {
    if (!mFileUsable) return;
    // LoadOwned accepts the file only if "owned" is an array of strings, so both methods must
    // change together.
    nlohmann::json json = {{"owned", nlohmann::json::array()}};
    for (const std::string& id : mOwned)
        json["owned"].push_back(id);
    try {
        std::filesystem::create_directories(mOptions.file.parent_path());
        AtomicFile::Write(mOptions.file, json.dump(2) + "\n");
    } catch (const std::exception& e) {
        // A failed write is only logged: mOwned still holds the new id for this run.
        Log::Error("Store file " + mOptions.file.string() + " cannot be written: " + e.what());
    }
}

void DesktopStore::Initialize(std::vector<ProductDefinition> pCatalogue, StoreListener* pListener) {
    mListener = pListener;
    mProducts.clear();
    for (const ProductDefinition& definition : pCatalogue) {
        // Without an entry in the options the title is the id, and price and description stay
        // empty.
        StoreProduct product{definition.id, definition.type, definition.id, "", "", mOptions.currency, true};
        if (auto it = mOptions.products.find(definition.id); it != mOptions.products.end()) {
            product.title = it->second.title;
            product.priceText = it->second.priceText;
            product.description = it->second.description;
        }
        // Marks the whole catalogue, so InitiatePurchase refuses with ProductUnavailable before a
        // dialog opens.
        if (mOptions.buyOutcome == DesktopStoreOutcome::Unavailable) product.availableToPurchase = false;
        mProducts.push_back(std::move(product));
    }
    Later(mAlive, [this] {
        if (!mListener) return;
        if (mProducts.empty()) {
            mListener->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
            return;
        }
        // Comes before the redeliveries, so the listener learns that the products are known before
        // it has to process one.
        mListener->OnInitialized();
        // As a store account does: what the player owns comes back on every device and every fresh install.
        for (const StoreProduct& product : mProducts)
            if (product.type == ProductType::NonConsumable && mOwned.contains(product.id)) Deliver(product.id);
    });
}

// Serves both new purchases and redelivery at initialisation. A Pending answer is noted in
// mPending until ConfirmPendingPurchase erases it; a Complete answer leaves no record.
void DesktopStore::Deliver(const std::string& pProductId) {
    if (!mListener) return;
    if (mListener->ProcessPurchase(pProductId, "{\"Store\":\"DesktopStore\",\"Payload\":\"\"}") ==
        PurchaseProcessingResult::Pending)
        mPending.insert(pProductId);
}

// Builds the view on first use and again if the root has gone. The listeners are added only on a
// build, so reopening the dialog does not make one press count twice. Returns null without an
// engine or when the view cannot be built.
SceneObject* DesktopStore::Dialog() {
    if (!mRoot.Get()) {
        if (!Engine::TryGet()) return nullptr;
        auto view = PrefabAsset::Load(kView);
        SceneObject* root = view ? view->Instantiate(nullptr) : nullptr;
        if (!root) {
            Log::Error(std::string("The store's dialog ") + kView + " cannot be built");
            return nullptr;
        }
        // Keeps the dialog through scene changes, in step with the store that holds it.
        DontDestroyOnLoad(root);
        mRoot.Reset(root);
        if (auto* buy = root->Find("PurchaseDialog/Card/BtnBuy"))
            buy->GetComponent<Button>()->OnClick().AddListener([this] { PressBuy(); });
        if (auto* cancel = root->Find("PurchaseDialog/Card/BtnCancel"))
            cancel->GetComponent<Button>()->OnClick().AddListener([this] { PressCancel(); });
    }
    return mRoot->Find("PurchaseDialog");
}

bool DesktopStore::IsDialogShown() const {
    SceneObject* dialog = mRoot.Get() ? mRoot->Find("PurchaseDialog") : nullptr;
    return dialog && dialog->ActiveSelf();
}

void DesktopStore::CloseDialog() {
    if (SceneObject* dialog = mRoot.Get() ? mRoot->Find("PurchaseDialog") : nullptr) dialog->SetActive(false);
    // An empty mDialogProduct means no purchase is open, which makes a second press of either
    // button do nothing.
    mDialogProduct.clear();
}

void DesktopStore::InitiatePurchase(const std::string& pProductId) {
    const StoreProduct* product = FindProduct(pProductId);
    if (!mListener) return;
    if (!product || !product->availableToPurchase) {
        // Refusals go through Later too, so with an engine running the caller has returned before
        // the listener hears of it.
        Later(mAlive, [this, pProductId] {
            if (mListener) mListener->OnPurchaseFailed(pProductId, PurchaseFailureReason::ProductUnavailable);
        });
        return;
    }
    SceneObject* dialog = Dialog();
    if (!dialog) {
        Later(mAlive, [this, pProductId] {
            if (mListener) mListener->OnPurchaseFailed(pProductId, PurchaseFailureReason::PurchasingUnavailable);
        });
        return;
    }
    mDialogProduct = pProductId;
    SetText(dialog->Find("Card/Product"), product->title);
    SetText(dialog->Find("Card/Price"), product->priceText);
    dialog->SetActive(true);
}

void DesktopStore::PressBuy() {
    if (mDialogProduct.empty()) return;
    // Copied first, because CloseDialog clears mDialogProduct.
    std::string id = mDialogProduct;
    CloseDialog();
    if (!mListener) return;
    Log::Info("Store: purchase of " + id + " " + OutcomeName(mOptions.buyOutcome));
    switch (mOptions.buyOutcome) {
    case DesktopStoreOutcome::Completed:
    case DesktopStoreOutcome::Unavailable: {
        const StoreProduct* product = FindProduct(id);
        // insert().second is true only for a new id, so buying an owned product again does not
        // rewrite the file, and consumables are not recorded. Saving comes before Deliver, so the
        // write has been tried before the game reacts.
        if (product && product->type == ProductType::NonConsumable && mOwned.insert(id).second) SaveOwned();
        Deliver(id);
        break;
    }
    case DesktopStoreOutcome::Failed:
        mListener->OnPurchaseFailed(id, PurchaseFailureReason::PaymentDeclined);
        break;
    case DesktopStoreOutcome::Deferred:
        mListener->OnDeferred(id);
        break;
    }
}

void DesktopStore::PressCancel() {
    if (mDialogProduct.empty()) return;
    std::string id = mDialogProduct;
    CloseDialog();
    Log::Info("Store: purchase of " + id + " cancelled");
    if (mListener) mListener->OnPurchaseFailed(id, PurchaseFailureReason::UserCancelled);
}

// Erasing an id that is not pending has no effect.
void DesktopStore::ConfirmPendingPurchase(const std::string& pProductId) { mPending.erase(pProductId); }

} // namespace engine
