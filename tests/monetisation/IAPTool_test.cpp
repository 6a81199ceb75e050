// Purchases over the store service: every outcome ends in one OnPurchaseDone, impossible purchases answer at
// once, outcomes before the first subscriber are kept, restore, price and receipt checks.
#include <gtest/gtest.h>

#include "monetisation/IAPTool.h"
#include "support/DataDirFixture.h"
#include "support/ScriptedStore.h"

namespace {
class IAPToolTest : public DataDirEngineTest {
protected:
    IAPToolTest() {
        // The service takes ownership of the store. The raw pointer is kept for scripting and is
        // valid only while that store stays installed.
        auto owned = std::make_unique<ScriptedStore>();
        store = owned.get();
        engine::StoreService::Install(std::move(owned));
    }
    // Starts the store and listens to every outcome.
    void Start() {
        // Initialising first is fine even if the store reports something at once, because outcomes
        // without a subscriber are kept for the first one.
        iap.Initialize();
        iap.OnPurchaseDone.Subscribe([this](std::string pId, bool pOk) { outcomes.emplace_back(pId, pOk); });
        iap.OnPurchaseBegin.Subscribe([this] { ++begun; });
    }

    // Bound to the instance that exists when the fixture is built. After ResetInstance a test must
    // fetch the tool again instead of using this reference.
    IAPTool& iap = *IAPTool::Instance();
    ScriptedStore* store = nullptr;
    std::vector<std::pair<std::string, bool>> outcomes;
    int begun = 0;
};
} // namespace

// A deferred purchase is the odd case: it reports false like a failure, yet stays in progress
// because the store may still decide it.
TEST_F(IAPToolTest, EveryOutcomeEndsInOneOnPurchaseDone) {
    using Outcome = ScriptedStore::Outcome;
    struct Case {
        const char* name;
        Outcome outcome;
        bool result;
        bool stillInProgress;
    } cases[] = {
        {"completed", Outcome::Completed, true, false},
        {"cancelled", Outcome::Cancelled, false, false},
        {"failed", Outcome::Failed, false, false},
        {"deferred", Outcome::Deferred, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new instance drops the subscriptions and the progress state of the case before.
        // Otherwise one purchase would be recorded by several listeners, and a purchase still in
        // progress would block the next.
        IAPTool::ResetInstance();
        outcomes.clear();
        begun = 0;
        IAPTool& tool = *IAPTool::Instance();
        tool.Initialize();
        tool.OnPurchaseDone.Subscribe([this](std::string pId, bool pOk) { outcomes.emplace_back(pId, pOk); });
        tool.OnPurchaseBegin.Subscribe([this] { ++begun; });
        store->outcomes = {c.outcome};
        // The store is not holding outcomes here, so the answer arrives inside this call and can
        // be checked without a step or a delivery.
        tool.BuyProductByID(IAPProducts::NoAds);
        EXPECT_EQ(begun, 1);
        EXPECT_EQ(outcomes, (std::vector<std::pair<std::string, bool>>{{IAPProducts::NoAds, c.result}}));
        EXPECT_EQ(tool.IsPurchaseInProgress(), c.stillInProgress);
    }
}

// Three refusals, each with a false under the id that was asked for, in call order. None of them
// reaches the store, so purchasesStarted stays empty.
TEST_F(IAPToolTest, ImpossiblePurchasesAnswerFalseAtOnce) {
    // Not initialised.
    iap.OnPurchaseDone.Subscribe([this](std::string pId, bool pOk) { outcomes.emplace_back(pId, pOk); });
    LogCapture log;
    iap.BuyProductByID(IAPProducts::NoAds);
    EXPECT_TRUE(log.Contains("BuyProductID FAIL. Not initialized."));
    // Unknown and unavailable products.
    store->useProductsOverride = true;
    // The last field marks the product as unavailable: the store lists it, but it cannot be
    // bought. The override is set before Initialize so that the tool starts with this list.
    store->productsOverride = {{IAPProducts::NoAds, engine::ProductType::NonConsumable, "t", "$1", "d", "USD", false}};
    iap.Initialize();
    ASSERT_TRUE(iap.IsInitialized());
    iap.BuyProductByID("no_such_product");
    iap.BuyProductByID(IAPProducts::NoAds);
    EXPECT_TRUE(log.Contains("BuyProductID: FAIL. Not purchasing product"));
    EXPECT_EQ(outcomes, (std::vector<std::pair<std::string, bool>>{
                            {IAPProducts::NoAds, false}, {"no_such_product", false}, {IAPProducts::NoAds, false}}));
    EXPECT_TRUE(store->purchasesStarted.empty());
}

// The deferral releases the caller with false but not the lock. The second buy neither starts a
// purchase nor raises an outcome. Once the store resolves the first with true, that answer is
// raised as a further outcome, the lock opens and the third buy becomes the second started
// purchase.
TEST_F(IAPToolTest, APurchaseInProgressIgnoresASecondOneSilently) {
    Start();
    // Outcomes now queue up until Deliver, which returns how many it handed over.
    store->holdOutcomes = true;
    store->outcomes = {ScriptedStore::Outcome::Deferred};
    iap.BuyProductByID(IAPProducts::NoAds);
    EXPECT_EQ(store->Deliver(), 1);
    EXPECT_EQ(outcomes.size(), 1u) << "deferred reports false";
    iap.BuyProductByID(IAPProducts::NoAds);
    EXPECT_EQ(store->purchasesStarted.size(), 1u) << "blocked until the store reports the first";
    EXPECT_EQ(outcomes.size(), 1u) << "silent";
    store->ResolveDeferred(IAPProducts::NoAds, true);
    EXPECT_EQ(outcomes.back(), (std::pair<std::string, bool>{IAPProducts::NoAds, true}));
    EXPECT_FALSE(iap.IsPurchaseInProgress());
    iap.BuyProductByID(IAPProducts::NoAds);
    EXPECT_EQ(store->purchasesStarted.size(), 2u);
}

// The owned product is reported during Initialize, when nobody listens, so one outcome is kept.
// The first Subscribe receives it during the call itself and empties the store of kept outcomes,
// which leaves nothing for the second.
TEST_F(IAPToolTest, OwnedPurchasesDeliveredAtStartReachTheFirstSubscriber) {
    store->owned = {IAPProducts::NoAds};
    iap.Initialize();
    EXPECT_EQ(iap.OnPurchaseDone.Kept(), 1u);
    std::vector<bool> first, second;
    iap.OnPurchaseDone.Subscribe([&](std::string, bool pOk) { first.push_back(pOk); });
    iap.OnPurchaseDone.Subscribe([&](std::string, bool pOk) { second.push_back(pOk); });
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_TRUE(second.empty()) << "handed over once";
    EXPECT_EQ(iap.OnPurchaseDone.Kept(), 0u);
}

// The first two reasons are checked as ordinary log lines and the unknown app as an error. In all
// three cases the tool must stay uninitialised.
TEST_F(IAPToolTest, InitialisationFailuresLogByReasonAndLeavePurchasesUnavailable) {
    struct Case {
        engine::InitializationFailureReason reason;
        const char* line;
        bool error;
    } cases[] = {
        {engine::InitializationFailureReason::PurchasingUnavailable, "Billing disabled!", false},
        {engine::InitializationFailureReason::NoProductsAvailable, "No products available for purchase!", false},
        {engine::InitializationFailureReason::AppNotKnown, "Is your App correctly uploaded", true},
    };
    for (const Case& c : cases) {
        // The instance is replaced so that Initialize makes a new attempt and meets the failure
        // scripted for this case.
        IAPTool::ResetInstance();
        store->initFailure = c.reason;
        LogCapture log;
        IAPTool::Instance()->Initialize();
        EXPECT_FALSE(IAPTool::Instance()->IsInitialized());
        EXPECT_TRUE(c.error ? log.ContainsError(c.line) : log.Contains(c.line)) << c.line;
    }
    // The service owned the scripted store, so the store pointer must not be used from here on.
    // Without a store the tool logs the same line as for unavailable purchasing.
    engine::StoreService::Uninstall();
    IAPTool::ResetInstance();
    LogCapture log;
    IAPTool::Instance()->Initialize();
    EXPECT_TRUE(log.Contains("Billing disabled!")) << "no store installed";
}

// Restore answers differently in its two failures: before initialisation it raises false, but on
// an unsupported platform it only logs, so the list still holds one entry. A price is empty until
// the store has started, and stays empty for an unknown id.
TEST_F(IAPToolTest, RestoreAndPrice) {
    std::vector<bool> restored;
    iap.OnRestoreDone.Subscribe([&](bool pOk) { restored.push_back(pOk); });
    EXPECT_EQ(iap.GetPriceByID(IAPProducts::NoAds), "");
    iap.RestorePurchases();
    EXPECT_EQ(restored, std::vector<bool>{false});
    iap.Initialize();
    EXPECT_EQ(iap.GetPriceByID(IAPProducts::NoAds), "$1.99");
    EXPECT_EQ(iap.GetPriceByID("other"), "");
    LogCapture log;
    iap.RestorePurchases();
    EXPECT_TRUE(log.Contains("RestorePurchases FAIL. Not supported on this platform. Current = LinuxPlayer"));
    EXPECT_EQ(restored.size(), 1u) << "not raised";
    EXPECT_FALSE(iap.IsRestoring());
}

// For GooglePlay the check goes through Payload, json and developerPayload to both trial fields.
// Receipts that stop at an earlier level fail, such as a developerPayload of {}. The fields only
// have to be present: both are false in the accepted receipt. The levels may be objects instead of
// JSON text. The Apple and Amazon stores need just a Payload that is not null, and other store
// names are refused.
TEST_F(IAPToolTest, ReceiptCheckNeedsTheNestedTrialFields) {
    const std::pair<const char*, bool> cases[] = {
        {"not json", false},
        {R"({"Store":"GooglePlay"})", false},
        {R"({"Store":"GooglePlay","Payload":"{\"json\":\"{}\"}"})", false},
        {R"({"Store":"GooglePlay","Payload":"{\"json\":\"{\\\"developerPayload\\\":\\\"{}\\\"}\"}"})", false},
        {R"({"Store":"GooglePlay","Payload":{"json":{"developerPayload":{"is_free_trial":false,"has_introductory_price_trial":false}}}})",
         true},
        {R"({"Store":"AppleAppStore","Payload":"x"})", true},
        {R"({"Store":"AmazonApps","Payload":"x"})", true},
        {R"({"Store":"Other","Payload":"x"})", false},
        {R"({"Store":"AppleAppStore","Payload":null})", false},
    };
    for (auto& [receipt, ok] : cases) {
        SCOPED_TRACE(receipt);
        EXPECT_EQ(iap.CheckIfProductIsAvailableForSubscriptionManagerC(receipt), ok);
    }
}
