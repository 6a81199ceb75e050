// Ad breaks: the paced interstitial with the remove-ads offer in place of some, its gates, and rewarded ads
// with their follow-up, over the scripted bridge.
#include <gtest/gtest.h>

#include "engine/io/Resources.h"
#include "foundation/PlayerData.h"
#include "monetisation/AdsHost.h"
#include "monetisation/AdsUtils.h"
#include "monetisation/ORVSDKManager.h"
#include "support/DataDirFixture.h"
#include "support/ScriptedBridge.h"

namespace {

// Records what the breaks ask of the game; offers are answered with the scripted choice.
class RecordingAdsHost final : public AdsHost {
public:
    void ShowNoAdsTip() override { ++toasts; }
    // The offer is counted before it is answered. With answerOffers set, the answer arrives inside
    // this call, so the break goes on at once; otherwise the callback is parked in pendingOffer
    // and the break waits until the test calls it.
    void OpenBuyNoAds(std::function<void(bool)> pDelResult) override {
        ++offers;
        if (answerOffers)
            pDelResult(buys);
        else
            pendingOffer = std::move(pDelResult);
    }
    void WatchRVSuccessfully() override { ++watched; }

    int toasts = 0, offers = 0, watched = 0;
    bool answerOffers = true;
    // The scripted choice: false declines the offer, which lets the interstitial follow, as in
    // "Offer+IV" from Break.
    bool buys = false;
    std::function<void(bool)> pendingOffer;
};

class AdsUtilsTest : public DataDirEngineTest {
protected:
    // Sets up a channel with purchases and a ready interstitial that plays by itself, so a break
    // reaches the paced decision unless a test closes one of these gates. The host is installed
    // before any break, because offers and toasts go through it.
    AdsUtilsTest() {
        engine::Resources::SetRoot(QB_SOURCE_ASSETS_DIR);
        engine::Resources::SetOverlay(std::filesystem::path(QB_SOURCE_ASSETS_DIR) / "Games" / "erase");
        AdsHost::Install(&host);
        ORVSDKManager::Instance()->InitSDK(nullptr);
        engine.Step();
        bridge.channel = "GooglePlay";
        bridge.interstitialReady = true;
        bridge.interstitialMode = ScriptedBridge::AdMode::Auto;
    }
    // A later launch: the first-login gate is open.
    void SetUp() override {
        // This has to wait for SetUp: the derived fixture sets firstLaunch in its constructor
        // body, which runs after this class's constructor. Two logins put the count past the first
        // launch.
        if (!firstLaunch) {
            PlayerData::Instance()->Login();
            PlayerData::Instance()->Login();
        }
    }
    // The host is a member of this fixture, so it is taken out of AdsHost before it is destroyed;
    // the overlay is process-wide and would otherwise carry over into later tests.
    ~AdsUtilsTest() override {
        AdsHost::Install(nullptr);
        engine::Resources::SetOverlay({});
    }

    // One break; answers "IV", "Offer" (the offer, then the interstitial on a decline) or "none", and checks
    // that the continuation ran exactly once.
    std::string Break() {
        // The counters run on through a test, so a break is judged by how far they moved. With
        // host.buys false an offer normally gives "Offer+IV"; plain "Offer" means the offer came
        // without an interstitial.
        int offersBefore = host.offers;
        int shownBefore = bridge.interstitialsShown;
        int continued = 0;
        AdsUtils::PlayInterstitial(ORVIVAdPositionName::IV_Game_Success, [&] { ++continued; });
        // The two steps let callbacks that wait for a later frame run before the continuation is
        // counted.
        engine.Step();
        engine.Step();
        EXPECT_EQ(continued, 1) << "the continuation runs exactly once";
        bool offered = host.offers > offersBefore;
        bool shown = bridge.interstitialsShown > shownBefore;
        if (offered) return shown ? "Offer+IV" : "Offer";
        return shown ? "IV" : "none";
    }

    RecordingAdsHost host;
    ScriptedBridge& bridge = ScriptedBridge::Get();
    bool firstLaunch = false;
};

class AdsUtilsFirstLaunchTest : public AdsUtilsTest {
protected:
    AdsUtilsFirstLaunchTest() { firstLaunch = true; }
};

} // namespace

// The decision uses the count before the break. With an allowance of 2 and a spacing of 3, counts
// 0 to 2 give interstitials, and 3, 6 and 9 pass the allowance and divide by 3, so they give
// offers. The count stops at 10, so break 12 sees 10, not 12, and 10 is no multiple of 3.
TEST_F(AdsUtilsTest, WorkedExampleOffersAtThreeSixAndNineThenOnlyInterstitials) {
    bridge.remote["RemoveAdsShow"] = "2";
    bridge.remote["RemoveAds"] = "3";
    const char* expected[] = {"IV", "IV", "IV",       "Offer+IV", "IV", "IV", "Offer+IV",
                              "IV", "IV", "Offer+IV", "IV",       "IV", "IV"};
    const int countAfter[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10, 10};
    for (int n = 0; n <= 12; ++n) {
        SCOPED_TRACE("break " + std::to_string(n));
        EXPECT_EQ(Break(), expected[n]);
        EXPECT_EQ(AdsUtils::InterstitialShowCount(), countAfter[n]);
    }
    EXPECT_EQ(AdsUtils::NoAdsShowCount(), 3);
}

// A break offers when its count is above removeAdsShow and the remainder by removeAds is 0. For 2
// and 3, count 3 qualifies while 0 fails the first condition. A spacing of 1 or -1 divides every
// count, so all from 3 on qualify. For -1 and 0 the remainder is the count itself, so only count 0
// qualifies.
TEST_F(AdsUtilsTest, OfferRuleByRemoveAdsShowAndRemoveAds) {
    struct Case {
        int removeAdsShow, removeAds;
        std::vector<int> offersAmong0To9;
    } cases[] = {
        {2, 3, {3, 6, 9}},
        {2, 1, {3, 4, 5, 6, 7, 8, 9}},
        {2, -1, {3, 4, 5, 6, 7, 8, 9}},
        {0, 0, {}}, // never divides: the remainder is the count, never 0 past the allowance
        {-1, 0, {0}},
        {-1, 4, {0, 4, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.removeAdsShow) + "/" + std::to_string(c.removeAds));
        std::vector<int> offers;
        for (int n = 0; n <= 9; ++n)
            if (AdsUtils::IsOfferBreak(n, c.removeAdsShow, c.removeAds)) offers.push_back(n);
        EXPECT_EQ(offers, c.offersAmong0To9);
    }
}

TEST_F(AdsUtilsTest, BreaksThatSkipThePacedDecision) {
    // No interstitial ready: shown normally (the bridge decides), neither counted nor offered.
    bridge.interstitialReady = false;
    // With -1 the very first count, 0, would bring an offer if the paced decision ran. That makes
    // a skipped decision visible in host.offers as well as in the show count.
    bridge.remote["RemoveAdsShow"] = "-1";
    EXPECT_EQ(Break(), "IV");
    EXPECT_EQ(AdsUtils::InterstitialShowCount(), 0);
    // A channel without purchases: the same.
    bridge.interstitialReady = true;
    bridge.channel = "default";
    EXPECT_EQ(Break(), "IV");
    EXPECT_EQ(AdsUtils::InterstitialShowCount(), 0);
    EXPECT_EQ(host.offers, 0);
    // The remove-ads owner sees nothing.
    bridge.channel = "GooglePlay";
    // This comes last because the flag stays set and would turn the other breaks in this test into
    // "none".
    PlayerData::Instance()->SetIsNoAds(true);
    EXPECT_EQ(Break(), "none");
    EXPECT_EQ(AdsUtils::InterstitialShowCount(), 0);
}

// On the first login the level must be above the switch: 3 is held back, 4 is shown. From the
// second login the level no longer matters, so level 1 is shown. A held break still runs its
// continuation, which Break checks.
TEST_F(AdsUtilsFirstLaunchTest, FirstLaunchHoldsInterstitialsUpToTheSwitchLevel) {
    struct Case {
        int logins, level;
        const char* result;
    } cases[] = {{1, 3, "none"}, {1, 4, "IV"}, {2, 1, "IV"}};
    bridge.remote["LevelInterSwitch"] = "3";
    // With no interstitial ready the paced decision is skipped, so no offer can blur what the
    // login gate does.
    bridge.interstitialReady = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.logins) + " " + std::to_string(c.level));
        // Logins can only be added here, so the cases must be listed by rising login count.
        while (PlayerData::Instance()->LoginCount() < c.logins)
            PlayerData::Instance()->Login();
        PlayerData::Instance()->SetCurrentLevel(c.level);
        EXPECT_EQ(Break(), c.result);
    }
}

TEST_F(AdsUtilsTest, BoughtOfferContinuesWithoutAnInterstitial) {
    bridge.remote["RemoveAdsShow"] = "-1";
    // The offer stays unanswered, which shows that the continuation waits for the answer and not
    // for a number of frames.
    host.answerOffers = false;
    int continued = 0;
    AdsUtils::PlayInterstitial(ORVIVAdPositionName::IV_Game_Success, [&] { ++continued; });
    // The assert must stop the test here, since calling an empty std::function throws.
    ASSERT_TRUE(host.pendingOffer) << "the offer holds the continuation";
    engine.Step();
    EXPECT_EQ(continued, 0);
    host.pendingOffer(true);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(bridge.interstitialsShown, 0);
}

// Two requests are made per case, one for each callback type. A full view runs both, hence watched
// 2 but one success and one result. Closing the ad early is silent, while two requests without an
// ad raise two toasts. The plain callback runs only on success; the bool callback also hears
// false.
TEST_F(AdsUtilsTest, RewardedAdFollowUps) {
    struct Case {
        ScriptedBridge::AdMode mode;
        bool rewarded; // for Hold: what the ad reports
        int successes, watched, toasts;
        std::vector<bool> results;
    } cases[] = {
        {ScriptedBridge::AdMode::Auto, true, 1, 2, 0, {true}},
        {ScriptedBridge::AdMode::Hold, false, 0, 0, 0, {false}},
        {ScriptedBridge::AdMode::NoFill, false, 0, 0, 2, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Assigning to the same object clears the counters and any parked offer, while the pointer
        // held by AdsHost stays valid.
        host = RecordingAdsHost{};
        bridge.rewardMode = c.mode;
        int successes = 0;
        std::vector<bool> results;
        AdsUtils::PlayReward(ORVRVPositionName::RV_Get_Tips, std::function<void()>([&] { ++successes; }));
        // A held ad stays open until it is finished by hand, so it is closed before the next
        // request is made.
        if (c.mode == ScriptedBridge::AdMode::Hold) bridge.FinishReward(c.rewarded);
        engine.Step();
        AdsUtils::PlayReward(ORVRVPositionName::RV_Roblox_Bonus,
                             std::function<void(bool)>([&](bool pOk) { results.push_back(pOk); }));
        if (c.mode == ScriptedBridge::AdMode::Hold) bridge.FinishReward(c.rewarded);
        engine.Step();
        engine.Step();
        EXPECT_EQ(successes, c.successes);
        EXPECT_EQ(host.watched, c.watched);
        EXPECT_EQ(host.toasts, c.toasts);
        EXPECT_EQ(results, c.results) << "one answer, also when no ad could be shown";
    }
}

// The second ad succeeds, so a true in the results would mean that its outcome had reached the
// first request's callback. The single false shows that the parked callback ran once and was then
// dropped.
TEST_F(AdsUtilsTest, ResultCallbackAnswersOnceWhenALaterRequestReplacesIt) {
    bridge.rewardMode = ScriptedBridge::AdMode::NoFill;
    std::vector<bool> results;
    AdsUtils::PlayReward(ORVRVPositionName::RV_Roblox_Bonus,
                         std::function<void(bool)>([&](bool pOk) { results.push_back(pOk); }));
    engine.Step();
    // The failed ad's reward callback is still parked; the next request runs it with false first.
    bridge.rewardMode = ScriptedBridge::AdMode::Auto;
    AdsUtils::PlayReward(ORVRVPositionName::RV_Get_Tips, std::function<void()>([] {}));
    engine.Step();
    EXPECT_EQ(results, std::vector<bool>{false});
}
