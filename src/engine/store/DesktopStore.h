// The desktop's store: the catalogue titled and priced, a purchase dialog drawn over the game, and the owned
// non-consumables kept in the store's own file (outside the game's data, as a store account would keep them).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/store/StoreService.h"

namespace engine {

class SceneObject;

// What pressing Buy in the dialog gives (Cancel always cancels).
enum class DesktopStoreOutcome { Completed, Failed, Deferred, Unavailable };

class DesktopStore final : public StoreService {
public:
    struct ProductInfo {
        std::string title;
        std::string priceText;
        std::string description;
    };
    struct Options {
        std::filesystem::path file; // the owned products; empty: DefaultFile()
        DesktopStoreOutcome buyOutcome = DesktopStoreOutcome::Completed;
        std::map<std::string, ProductInfo> products; // titles and prices by id; others are named by their id
        std::string currency = "USD";
    };

    static constexpr const char* kView = "View/Store/PurchaseDialog";

    explicit DesktopStore(Options pOptions);
    ~DesktopStore() override;

    // $XDG_DATA_HOME/quenbrollet-store/store.json (~/.local/share without XDG_DATA_HOME).
    static std::filesystem::path DefaultFile();
    static std::optional<DesktopStoreOutcome> ParseOutcome(const std::string& pName);
    static const char* OutcomeName(DesktopStoreOutcome pOutcome);

    // Answers at the next frame: initialised, then every owned non-consumable delivered again.
    void Initialize(std::vector<ProductDefinition> pCatalogue, StoreListener* pListener) override;
    const std::vector<StoreProduct>& Products() const override { return mProducts; }
    // Opens the purchase dialog; Buy and Cancel answer the listener.
    void InitiatePurchase(const std::string& pProductId) override;
    void ConfirmPendingPurchase(const std::string& pProductId) override;
    std::string PlatformName() const override { return "LinuxPlayer"; }

    const std::filesystem::path& File() const { return mOptions.file; }
    const std::set<std::string>& Owned() const { return mOwned; }
    bool IsDialogShown() const;
    // What the dialog's buttons do.
    void PressBuy();
    void PressCancel();

private:
    void LoadOwned();
    void SaveOwned();
    SceneObject* Dialog();
    void CloseDialog();
    void Deliver(const std::string& pProductId);

    Options mOptions;
    StoreListener* mListener = nullptr;
    std::vector<StoreProduct> mProducts;
    std::set<std::string> mOwned;
    std::set<std::string> mPending; // delivered, answered Pending, not yet confirmed
    bool mFileUsable = true;
    std::string mDialogProduct;
    Ref<SceneObject> mRoot;
    // Actions queued for the next frame check that the store still exists.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace engine
