// The desktop store: the purchase dialog's outcomes, the account file that keeps owned non-consumables (delivered
// again at every start), and a damaged account file kept aside.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/input/InjectedInput.h"
#include "engine/io/EngineComponents.h"
#include "engine/io/Resources.h"
#include "engine/render/Display.h"
#include "engine/store/DesktopStore.h"
#include "engine/ui/ObjectPoint.h"
#include "engine/ui/Text.h"
#include "support/DataDirFixture.h"

namespace {
// The tests below also spell this id out inside their expected strings, so a change here has to be
// repeated there.
constexpr const char* kNoAds = "quenbrollet_removeads";

// Turns each listener call into one string, so a single vector comparison checks which calls came,
// with what arguments and in what order.
struct Heard final : engine::StoreListener {
    std::vector<std::string> calls;
    void OnInitializeFailed(engine::InitializationFailureReason pReason) override {
        calls.push_back(std::string("initFailed:") + engine::ToString(pReason));
    }
    // Answers Complete for every product, so a delivered purchase is finished at once from the
    // listener's side. The second argument is ignored.
    engine::PurchaseProcessingResult ProcessPurchase(const std::string& pId, const std::string&) override {
        calls.push_back("process:" + pId);
        return engine::PurchaseProcessingResult::Complete;
    }
    void OnPurchaseFailed(const std::string& pId, engine::PurchaseFailureReason pReason) override {
        calls.push_back("failed:" + pId + ":" + engine::ToString(pReason));
    }
    void OnInitialized() override { calls.push_back("initialized"); }
    void OnDeferred(const std::string& pId) override { calls.push_back("deferred:" + pId); }
};

class DesktopStoreTest : public DataDirEngineTest {
protected:
    DesktopStoreTest() {
        engine::RegisterEngineComponents();
        engine::Resources::SetRoot(QB_SOURCE_ASSETS_DIR);
        OpenDisplay({true, 1080, 1920});
    }
    // Builds a store on the fixture's account file with one product in its catalogue. The engine
    // is stepped once before returning, so the start-up calls are already in heard.calls and a
    // test can compare them straight away. The store gets a plain pointer to heard; the tests hold
    // the store in a local, which goes before the fixture does.
    std::unique_ptr<engine::DesktopStore>
    Make(engine::DesktopStoreOutcome pOutcome = engine::DesktopStoreOutcome::Completed) {
        engine::DesktopStore::Options options;
        options.file = mAccount.Path() / "store" / "store.json";
        options.buyOutcome = pOutcome;
        options.products[kNoAds] = {"Remove ads", "$2.99", "No more ads"};
        auto store = std::make_unique<engine::DesktopStore>(std::move(options));
        store->Initialize({{kNoAds, engine::ProductType::NonConsumable}}, &heard);
        engine.Step();
        return store;
    }
    // A path that finds nothing gives an empty string, so an absent label shows up as a failed
    // text comparison. An object that is found must carry a Text component.
    std::string Label(const std::string& pPath) {
        auto* object = engine::FindObjectByPath(pPath);
        return object ? object->GetComponent<engine::Text>()->GetText() : "";
    }
    // Must name the same path as options.file in Make, or the tests would look at a file the store
    // does not use.
    std::filesystem::path AccountFile() const { return mAccount.Path() / "store" / "store.json"; }

    // Shared by all stores made within one test, so a test clears it before the part it wants to
    // compare.
    Heard heard;
    TempDir mAccount;
};
} // namespace

TEST_F(DesktopStoreTest, DialogShowsTheProductAndEachButtonEndsInOneOutcome) {
    struct Case {
        engine::DesktopStoreOutcome outcome;
        bool pressBuy;
        std::string heard;
        bool owned;
    };
    const Case cases[] = {
        {engine::DesktopStoreOutcome::Completed, true, "process:quenbrollet_removeads", true},
        {engine::DesktopStoreOutcome::Completed, false, "failed:quenbrollet_removeads:UserCancelled", false},
        {engine::DesktopStoreOutcome::Failed, true, "failed:quenbrollet_removeads:PaymentDeclined", false},
        {engine::DesktopStoreOutcome::Deferred, true, "deferred:quenbrollet_removeads", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::DesktopStore::OutcomeName(c.outcome)) + (c.pressBuy ? " buy" : " cancel"));
        // The first case leaves the product owned. Without this removal the next store would
        // deliver it again at its start, and the check for a lone "initialized" would fail.
        std::filesystem::remove_all(AccountFile().parent_path());
        heard.calls.clear();
        auto store = Make(c.outcome);
        EXPECT_EQ(heard.calls, std::vector<std::string>{"initialized"});
        ASSERT_EQ(store->Products().size(), 1u);
        EXPECT_EQ(store->Products()[0].title, "Remove ads");
        EXPECT_EQ(store->Products()[0].priceText, "$2.99");
        store->InitiatePurchase(kNoAds);
        engine.Step();
        ASSERT_TRUE(store->IsDialogShown());
        EXPECT_EQ(Label("DesktopStore/PurchaseDialog/Card/Product"), "Remove ads");
        EXPECT_EQ(Label("DesktopStore/PurchaseDialog/Card/Price"), "$2.99");
        // Drops the start-up call so that the comparison further down sees only what the button
        // caused.
        heard.calls.clear();
        engine::SceneObject* button = engine::FindObjectByPath(
            c.pressBuy ? "DesktopStore/PurchaseDialog/Card/BtnBuy" : "DesktopStore/PurchaseDialog/Card/BtnCancel");
        auto centre = engine::ReferenceCentreOf(*button);
        ASSERT_TRUE(centre);
        // Press and release are injected with an engine step after each, so the interface handles
        // them in separate frames, as with a real click.
        engine::InjectedInput::PointerDown(*centre);
        engine.Step();
        engine::InjectedInput::PointerUp(*centre);
        engine.Step();
        EXPECT_EQ(heard.calls, std::vector<std::string>{c.heard});
        EXPECT_FALSE(store->IsDialogShown());
        EXPECT_EQ(store->Owned().contains(kNoAds), c.owned);
        // The directory was removed at the top of the loop, so a file here was written by this
        // purchase. Cancelled, declined and deferred purchases must leave none.
        EXPECT_EQ(std::filesystem::exists(AccountFile()), c.owned);
    }
}

TEST_F(DesktopStoreTest, AnUnavailableProductFailsWithoutADialog) {
    auto store = Make(engine::DesktopStoreOutcome::Unavailable);
    heard.calls.clear();
    store->InitiatePurchase(kNoAds);
    // The first request fails through the configured outcome, this one because its id is not in
    // the catalogue. Both report the same reason, in the order they were asked for.
    store->InitiatePurchase("not_in_the_catalogue");
    engine.Step();
    EXPECT_FALSE(store->IsDialogShown());
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"failed:quenbrollet_removeads:ProductUnavailable",
                                                     "failed:not_in_the_catalogue:ProductUnavailable"}));
}

TEST_F(DesktopStoreTest, OwnedProductsAreDeliveredAgainByANewStoreOnTheSameAccount) {
    {
        // The inner scope destroys this store before the next is made, so the second can learn of
        // the purchase only from the account file. PressBuy buys without injected input.
        auto store = Make();
        store->InitiatePurchase(kNoAds);
        store->PressBuy();
    }
    auto saved = nlohmann::json::parse(ReadFileText(AccountFile()));
    EXPECT_EQ(saved["owned"], nlohmann::json::array({kNoAds}));
    heard.calls.clear();
    auto again = Make();
    // The order matters: the listener hears that the store is ready before the owned product is
    // delivered again.
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"initialized", "process:quenbrollet_removeads"}));
}

TEST_F(DesktopStoreTest, ADamagedAccountFileIsKeptAsideAndTheStoreStartsEmpty) {
    std::filesystem::create_directories(AccountFile().parent_path());
    // This is well-formed JSON, but the owned list holds a number where an id string belongs. The
    // store therefore has to check the shape of the record as well as its syntax.
    WriteFileText(AccountFile(), R"({"owned": [42]})");
    // Has to exist before Make, because the error is logged while the store starts.
    LogCapture log;
    auto store = Make();
    EXPECT_TRUE(log.ContainsError("is not a store record; kept as"));
    EXPECT_EQ(heard.calls, std::vector<std::string>{"initialized"});
    // The rest of the file name is not fixed by the test, so it searches by prefix. Exactly one
    // such file must exist, with its content unchanged.
    auto aside = FilesStartingWith(AccountFile().parent_path(), "store.json.broken-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFileText(aside[0]), R"({"owned": [42]})");
}
