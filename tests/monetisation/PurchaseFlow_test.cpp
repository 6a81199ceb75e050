// The remove-ads purchase in the running game: what the game screen's button, the remove-ads offer and the
// loading panel do with each store outcome, and a purchase the store delivers again at start-up.
#include <gtest/gtest.h>

#include "app/Scenes.h"
#include "engine/io/Resources.h"
#include "foundation/PlayerData.h"
#include "monetisation/AdsHost.h"
#include "monetisation/AdsUtils.h"
#include "monetisation/IAPTool.h"
#include "support/DataDirFixture.h"
#include "support/ScriptedBridge.h"
#include "support/ScriptedStore.h"
#include "ui/PanelBuyNoAds.h"
#include "ui/PanelGame.h"
#include "ui/PanelLoading.h"
#include "ui/PanelTips.h"
#include "ui/UIManager.h"
#include "ui/widgets/LanguageConfig.h"

namespace {

// Adds Unavailable to the store's own outcomes: that purchase is refused before the store is
// asked, so there is nothing to deliver.
enum class Outcome { Completed, Cancelled, Failed, Deferred, Unavailable };

class PurchaseFlowTest : public DataDirEngineTest {
protected:
    // Assets, scenes, store and channel are all in place before a test boots, because the start-up
    // reads them: the channel decides whether purchasing is started at all.
    PurchaseFlowTest() {
        engine::Resources::SetRoot(QB_SOURCE_ASSETS_DIR);
        engine::Resources::SetOverlay(std::filesystem::path(QB_SOURCE_ASSETS_DIR) / "Games" / "erase");
        RegisterGameScenes(engine);
        auto owned = std::make_unique<ScriptedStore>();
        store = owned.get();
        engine::StoreService::Install(std::move(owned));
        bridge.channel = "GooglePlay";
    }
    ~PurchaseFlowTest() override { engine::Resources::SetOverlay({}); }

    void BootIntoGame() {
        engine.Scenes().LoadSceneNow("Boot");
        // A failed assert leaves only this helper, not the test that called it. The limit of 60
        // ends the wait if the game scene does not come up.
        ASSERT_TRUE(engine.RunUntil([&] { return engine.Scenes().ActiveScene() == "Game"; }, 60));
        engine.Step();
    }
    // The store answers the next purchase with the outcome.
    void Script(Outcome pOutcome) {
        // Holding the answer leaves a gap between the click and the outcome, in which the loading
        // panel can be seen.
        store->holdOutcomes = true;
        switch (pOutcome) {
        case Outcome::Completed:
            store->outcomes = {ScriptedStore::Outcome::Completed};
            break;
        case Outcome::Cancelled:
            store->outcomes = {ScriptedStore::Outcome::Cancelled};
            break;
        case Outcome::Failed:
            store->outcomes = {ScriptedStore::Outcome::Failed};
            break;
        case Outcome::Deferred:
            store->outcomes = {ScriptedStore::Outcome::Deferred};
            break;
        case Outcome::Unavailable:
            // The product list is read when purchasing starts, so this outcome must be scripted
            // before BootIntoGame. The others may be changed at any time before the purchase.
            store->useProductsOverride = true;
            store->productsOverride = {
                {IAPProducts::NoAds, engine::ProductType::NonConsumable, "Remove ads", "$1.99", "", "USD", false}};
            break;
        }
    }
    PanelGame* Game() { return UIManager::Instance()->GetUI<PanelGame>(); }
    // The panel may not have been created yet, so a missing panel counts as closed.
    bool LoadingOpen() {
        PanelLoading* loading = UIManager::Instance()->GetUI<PanelLoading>();
        return loading && loading->IsOpened();
    }
    // An empty text stands for no toast, whether the panel is missing or merely closed.
    std::string Toast() {
        PanelTips* tips = UIManager::Instance()->GetUI<PanelTips>();
        return tips && tips->IsOpened() ? tips->Message() : std::string();
    }

    ScriptedStore* store = nullptr;
    ScriptedBridge& bridge = ScriptedBridge::Get();
};

struct Case {
    const char* name;
    Outcome outcome;
    // The one expectation from which the button, the stored flag, the toast and the event are all
    // derived. A deferred purchase counts as not bought until the store resolves it.
    bool bought;
};
const Case kCases[] = {
    {"completed", Outcome::Completed, true},      {"cancelled", Outcome::Cancelled, false},
    {"failed", Outcome::Failed, false},           {"deferred", Outcome::Deferred, false},
    {"unavailable", Outcome::Unavailable, false},
};

} // namespace

class PurchaseOutcomeTest : public PurchaseFlowTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PurchaseOutcomeTest, GameScreenButtonAndLoadingPanelFollowTheOutcome) {
    {
        const Case& c = GetParam();
        // Scripted before the boot because an unavailable product has to be in the list that
        // purchasing starts with.
        Script(c.outcome);
        BootIntoGame();
        ASSERT_TRUE(IAPTool::Instance()->IsInitialized());
        PanelGame* game = Game();
        ASSERT_TRUE(game->mBtnNoAds->Owner()->ActiveSelf()) << "offered on a purchase channel";
        std::vector<bool> done;
        // This listener only records. It joins after the boot, so it sees just the outcome of the
        // click below.
        IAPTool::Instance()->OnPurchaseDone.Subscribe([&](std::string, bool pOk) { done.push_back(pOk); });

        game->mBtnNoAds->OnClick().Invoke();
        // An unavailable product is answered inside the click, so there is no waiting phase to
        // check and no held outcome to deliver.
        if (c.outcome != Outcome::Unavailable) {
            EXPECT_TRUE(LoadingOpen()) << "waits for the store";
            store->Deliver();
        }
        EXPECT_EQ(done, std::vector<bool>{c.bought}) << "one outcome";
        EXPECT_FALSE(LoadingOpen()) << "the loading panel is released in every case";
        EXPECT_EQ(game->mBtnNoAds->Owner()->ActiveSelf(), !c.bought);
        EXPECT_EQ(PlayerData::Instance()->IsNoAds(), c.bought);
        EXPECT_EQ(Toast(), LanguageConfig::GetText(c.bought ? "BuyNoAdsSucceed" : "BuyNoAdsFail"));
        // This fails only if the banner is still up after a successful purchase; for the other
        // outcomes it asks nothing of the banner.
        EXPECT_EQ(bridge.bannerShown && c.bought, false) << "a purchase hides the banner";
        // The last word of the event tells where the purchase began: IAP_Button for the game
        // screen, IAP_Pop for the offer.
        EXPECT_EQ(ScriptedBridge::Get().HasCall("onEvent NoAds_Success IAP IAP_Button"), c.bought);
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, PurchaseOutcomeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& pInfo) { return std::string(pInfo.param.name); });

// The same offer goes through three unsuccessful attempts before the successful one. Its callback
// stays silent until then, so a break waiting on it is not continued by a failed payment.
TEST_F(PurchaseFlowTest, OfferStaysOpenUntilAPurchaseSucceeds) {
    BootIntoGame();
    std::vector<bool> answers;
    AdsHost::Get().OpenBuyNoAds([&](bool pBought) { answers.push_back(pBought); });
    PanelBuyNoAds* offer = UIManager::Instance()->GetUI<PanelBuyNoAds>();
    ASSERT_TRUE(offer && offer->IsOpened());
    for (Outcome failing : {Outcome::Failed, Outcome::Cancelled, Outcome::Deferred}) {
        Script(failing);
        offer->mBtnYes->OnClick().Invoke();
        store->Deliver();
        // A deferred purchase keeps the tool busy, and a busy tool ignores further purchases. It
        // is resolved with false so that the completed attempt below can start.
        if (failing == Outcome::Deferred) store->ResolveDeferred(IAPProducts::NoAds, false);
        EXPECT_TRUE(offer->IsOpened()) << "a failed purchase keeps the offer";
        EXPECT_FALSE(LoadingOpen());
        EXPECT_TRUE(answers.empty());
    }
    Script(Outcome::Completed);
    offer->mBtnYes->OnClick().Invoke();
    store->Deliver();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(offer->IsOpened());
    EXPECT_TRUE(PlayerData::Instance()->IsNoAds());
    EXPECT_TRUE(bridge.HasCall("onEvent NoAds_Success IAP IAP_Pop"));
}

// Follows a break through the real panel: the offer opens first, and pressing No brings the
// interstitial, after which the continuation runs once.
TEST_F(PurchaseFlowTest, DecliningTheOfferShowsTheInterstitialAndContinues) {
    BootIntoGame();
    bridge.interstitialReady = true;
    bridge.interstitialMode = ScriptedBridge::AdMode::Auto;
    // An allowance of -1 lets count 0 qualify, so the first break already brings the offer.
    bridge.remote["RemoveAdsShow"] = "-1";
    // The added login keeps the first-launch rule, which can hold back interstitials, from
    // deciding this break.
    PlayerData::Instance()->Login(); // a later launch
    int continued = 0;
    AdsUtils::PlayInterstitial(ORVIVAdPositionName::IV_Game_Success, [&] { ++continued; });
    PanelBuyNoAds* offer = UIManager::Instance()->GetUI<PanelBuyNoAds>();
    ASSERT_TRUE(offer && offer->IsOpened()) << "the first paced break gives the offer";
    offer->mBtnNo->OnClick().Invoke();
    engine.Step();
    EXPECT_EQ(bridge.interstitialsShown, 1);
    EXPECT_EQ(continued, 1);
}

TEST_F(PurchaseFlowTest, PurchaseDeliveredAgainAtStartRemovesAdsBeforeTheGameShows) {
    // Set before the boot, because the store reports owned products while purchasing starts.
    store->owned = {IAPProducts::NoAds};
    BootIntoGame();
    EXPECT_TRUE(PlayerData::Instance()->IsNoAds()) << "kept for the purchase handler, which had no panels yet";
    EXPECT_FALSE(bridge.bannerShown);
    // Counting the calls is stricter than looking at the banner's final state: it also rules out a
    // banner that was shown briefly and then hidden.
    EXPECT_EQ(bridge.CountCalls("showBannerAd"), 0);
    EXPECT_FALSE(Game()->mBtnNoAds->Owner()->ActiveSelf());
    EXPECT_EQ(Toast(), "") << "no purchase toast at start-up";
}

// Only one offer can wait at a time. The second request is declined inside its own call, so its
// break goes on, and the first callback is kept for the panel's button. That is why "second
// declined" comes before "first declined".
TEST_F(PurchaseFlowTest, ABreakWhileTheOfferWaitsGoesOnWithoutTakingItsPlace) {
    BootIntoGame();
    std::vector<std::string> answers;
    AdsHost::Get().OpenBuyNoAds([&](bool pBought) { answers.push_back(pBought ? "first bought" : "first declined"); });
    AdsHost::Get().OpenBuyNoAds(
        [&](bool pBought) { answers.push_back(pBought ? "second bought" : "second declined"); });
    EXPECT_EQ(answers, std::vector<std::string>{"second declined"});
    PanelBuyNoAds* offer = UIManager::Instance()->GetUI<PanelBuyNoAds>();
    offer->mBtnNo->OnClick().Invoke();
    EXPECT_EQ(answers, (std::vector<std::string>{"second declined", "first declined"}));
    // Answered offers leave nothing behind: the next one waits again.
    AdsHost::Get().OpenBuyNoAds([&](bool) { answers.push_back("third"); });
    EXPECT_EQ(answers.size(), 2u);
    offer->mBtnNo->OnClick().Invoke();
    EXPECT_EQ(answers.back(), "third");
}
