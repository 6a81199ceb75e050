// The SDK manager's rules over the bridge: the two ad gates, one-shot start with the store on purchase
// channels, the stored counters, the review rule; and the settings-store helpers.
#include <gtest/gtest.h>

#include "engine/io/SettingsStore.h"
#include "engine/store/StoreService.h"
#include "monetisation/IAPTool.h"
#include "monetisation/ORVSDKManager.h"
#include "monetisation/ORVUtils.h"
#include "support/DataDirFixture.h"
#include "support/ScriptedBridge.h"
#include "support/ScriptedStore.h"

namespace {
class ORVSDKManagerTest : public DataDirEngineTest {
protected:
    ORVSDKManager& sdk = *ORVSDKManager::Instance();
    ScriptedBridge& bridge = ScriptedBridge::Get();
};
} // namespace

// With all ads off, the reward is granted and the continuation runs inside the calls, with no step
// between. The failure callback stays silent, so callers see a watched ad rather than a missing
// one.
TEST_F(ORVSDKManagerTest, NoAllAdsBlocksEveryAdAndRewardsAtOnce) {
    sdk.SetIsNoAllAD(true);
    EXPECT_TRUE(bridge.HasCall("PurchasedRemoveAds"));
    EXPECT_TRUE(bridge.HasCall("hideBannerAd"));
    // Setting the flag makes bridge calls of its own. They are cleared so that the empty list at
    // the end speaks only for the four requests below.
    bridge.calls.clear();
    std::vector<bool> rewards;
    int continued = 0, failed = 0;
    sdk.ShowRewardAd(
        ORVRVPositionName::RV_Get_Tips, [&](bool pOk) { rewards.push_back(pOk); }, [&] { ++failed; }, false);
    sdk.ShowInterstitialAd(
        ORVIVAdPositionName::IV_Game_Success, [&] { ++continued; }, IVADType::IV1);
    sdk.ShowBanner(ORVBannerAlign::BannerCenterBottomAlign);
    sdk.ShowNative(nullptr, nullptr, "");
    EXPECT_EQ(rewards, std::vector<bool>{true});
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(bridge.calls.empty()) << "nothing was requested from the bridge";
}

TEST_F(ORVSDKManagerTest, RemoveAdsBlocksInterstitialsBannersAndNativeButNotRewardedAds) {
    // A held rewarded ad does not finish, so the null callbacks passed below are not needed, and
    // the shown count alone proves that the ad got through.
    bridge.rewardMode = ScriptedBridge::AdMode::Hold;
    sdk.SetIsRemoveAds(true);
    int continued = 0;
    sdk.ShowInterstitialAd(
        ORVIVAdPositionName::IV_Game_Success, [&] { ++continued; }, IVADType::IV1);
    sdk.ShowBanner(ORVBannerAlign::BannerCenterBottomAlign);
    sdk.ShowNative(nullptr, nullptr, "");
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(bridge.interstitialsShown, 0);
    EXPECT_FALSE(bridge.bannerShown);
    EXPECT_FALSE(bridge.nativeShown);
    sdk.ShowRewardAd(ORVRVPositionName::RV_Get_Tips, nullptr, nullptr, false);
    EXPECT_EQ(bridge.rewardsShown, 1);

    sdk.SetIsRemoveAds(false);
    EXPECT_FALSE(bridge.bannerShown) << "clearing the flag does not show the banner again";
    // The alignment differs from the earlier, blocked request, so the recorded call can only come
    // from this one.
    sdk.ShowBanner(ORVBannerAlign::BannerCenterTopAlign);
    EXPECT_TRUE(bridge.HasCall("showBannerAd BannerCenterTopAlign"));
}

// Purchases depend on the channel name: AppStore_GB has them, while AppStore_CN and an empty name
// do not. The launch is counted on all four, but the store is started and given its one product
// only where purchases exist.
TEST_F(ORVSDKManagerTest, StartsOnceCountsTheLaunchAndStartsTheStoreOnPurchaseChannels) {
    struct Case {
        const char* channel;
        bool iap;
    } cases[] = {{"GooglePlay", true}, {"AppStore_GB", true}, {"AppStore_CN", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // Starting works once per manager, so each case gets a new one. The login count lives in
        // the settings and goes on rising across the cases, which is why it is compared with the
        // value before.
        ORVSDKManager* manager = engine::SceneObject::Create("sdk")->AddComponent<ORVSDKManager>();
        IAPTool::ResetInstance();
        auto store = std::make_unique<ScriptedStore>();
        ScriptedStore* storePtr = store.get();
        // The store has to be installed before InitSDK, which initialises purchasing on channels
        // that have it.
        engine::StoreService::Install(std::move(store));
        bridge.channel = c.channel;
        int before = manager->mLoginCount();
        int started = 0;
        manager->InitSDK([&] { ++started; });
        // Adding 10 instead of 1 tells the callbacks apart: 11 would mean that both ran, and 10
        // that only the second did.
        manager->InitSDK([&] { started += 10; });
        engine.Step();
        EXPECT_EQ(started, 1) << "a second start does nothing";
        EXPECT_EQ(manager->mLoginCount(), before + 1);
        EXPECT_EQ(engine::SettingsStore::GetInt("mLoginCount"), before + 1) << "stored without prefix";
        EXPECT_EQ(manager->IsIAPEnabled(), c.iap);
        EXPECT_EQ(IAPTool::Instance()->IsInitialized(), c.iap);
        EXPECT_EQ(storePtr->catalogue.size(), c.iap ? 1u : 0u);
    }
}

// Both overloads, by number and by text, add to the same counter, and a failed level adds nothing:
// one failure and two wins give 2. The return value says nothing about the result of the level.
TEST_F(ORVSDKManagerTest, WonLevelsCountAndLevelEndAlwaysAnswersTrue) {
    EXPECT_TRUE(sdk.LevelEnd(3, StageResult::StageFail));
    EXPECT_EQ(sdk.mPassCount(), 0);
    EXPECT_TRUE(sdk.LevelEnd(3, StageResult::StageSucc));
    EXPECT_TRUE(sdk.LevelEnd(std::string("4"), StageResult::StageSucc));
    EXPECT_EQ(sdk.mPassCount(), 2);
    EXPECT_EQ(engine::SettingsStore::GetInt("mPassCount"), 2);
    EXPECT_TRUE(bridge.HasCall("LevelEnd 3 StageFail"));
    EXPECT_EQ(sdk.GetConfigInt(ORVParamKey::RemoveAds), 0);
    // The space after the key keeps a request for RemoveAdsShow from being counted too.
    EXPECT_EQ(bridge.CountCalls("GetConfigInt RemoveAds "), 1);
}

// The cases build on each other. Level 5 does not ask, level 4 asks and stores the flag, and the
// flag then refuses level 4 on the same launch and on the next. Reordering them would change the
// expected answers.
TEST_F(ORVSDKManagerTest, ReviewIsAskedAtMostOncePerInstallation) {
    struct Case {
        int logins, level;
        bool popped;
    } cases[] = {{1, 5, false}, {1, 4, true}, {1, 4, false}, {2, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.logins) + " " + std::to_string(c.level));
        sdk.SetLoginCount(c.logins);
        EXPECT_EQ(sdk.CheckReviewPop(c.level), c.popped);
    }
    EXPECT_EQ(bridge.CountCalls("Review"), 1);
    EXPECT_EQ(engine::SettingsStore::GetInt("mHasPoppedReview"), 1);

    // A later launch that never asked: level 4 asks there.
    sdk.SetHasPoppedReview(false);
    sdk.SetLoginCount(3);
    EXPECT_FALSE(sdk.CheckReviewPop(3));
    EXPECT_TRUE(sdk.CheckReviewPop(4));
    EXPECT_TRUE(sdk.mHasPoppedReview());
}

// The key "count" is stored as "Orvik_count", so the helpers and direct SettingsStore calls meet
// only when the prefix is written out.
TEST_F(ORVSDKManagerTest, SettingsHelpersUseThePrefixedKeys) {
    ORVUtils::SaveSettingsIntByKeyValue("count", 7);
    ORVUtils::SaveSettingsStringByKeyValue("name", "x");
    EXPECT_EQ(engine::SettingsStore::GetInt("Orvik_count"), 7);
    EXPECT_EQ(ORVUtils::GetSettingsStringByKey("name", "?"), "x");
    EXPECT_EQ(ORVUtils::GetSettingsIntByKey("missing", 5), 5);
    // Reloading replaces the values in memory with the stored ones, so a value that had not been
    // written out would be lost here.
    engine::SettingsStore::Reload();
    EXPECT_EQ(ORVUtils::GetSettingsIntByKey("count", 0), 7) << "flushed at once";
    // The question itself leaves a mark: the first call for a key answers true and makes later
    // calls answer false.
    EXPECT_TRUE(ORVUtils::IfFirstCheckSettings("first"));
    EXPECT_FALSE(ORVUtils::IfFirstCheckSettings("first"));
}

// Two layouts are read: month/day/year and year-month-day, both with a time. The whole text must
// match, so trailing words are refused, and 31 February falls back instead of rolling over into
// March.
TEST_F(ORVSDKManagerTest, StoredDatesReadBackAndUnreadableTextFallsBackTo1990) {
    struct Case {
        const char* stored;
        int year, month, day, hour;
    } cases[] = {
        {"03/14/2024 09:26:53", 2024, 3, 14, 9},
        {"2023-12-31 23:00:00", 2023, 12, 31, 23},
        {"", 1990, 1, 1, 0},
        {"yesterday", 1990, 1, 1, 0},
        {"02/31/2024 10:00:00", 1990, 1, 1, 0}, // no such day
        {"03/14/2024 09:26:53 extra", 1990, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ORVUtils::SaveCurrTime2SettingsWithStringDate("when", c.stored);
        std::tm date = ORVUtils::GetDateTimeFromSettings("when");
        // std::tm counts years from 1900 and months from 0, so 14 March 2024 is held as year 124
        // and month 2.
        EXPECT_EQ(date.tm_year + 1900, c.year);
        EXPECT_EQ(date.tm_mon + 1, c.month);
        EXPECT_EQ(date.tm_mday, c.day);
        EXPECT_EQ(date.tm_hour, c.hour);
    }
    // A key that was not stored reads like unreadable text.
    EXPECT_EQ(ORVUtils::GetDateTimeFromSettings("never").tm_year + 1900, 1990);
    ORVUtils::SaveCurrTime2Settings("now");
    std::tm now{};
    // What the manager writes as the current time must be readable by its own parser.
    EXPECT_TRUE(ORVUtils::ParseDateTime(ORVUtils::GetSettingsStringByKey("now", ""), now));
    EXPECT_EQ(ORVUtils::GetTodayDataStr().size(), 10u);
}

TEST(ORVUtilsTest, FloatComparisonBoundsAreStrict) {
    EXPECT_TRUE(ORVUtils::equalDouble(1.0, 1.0000005));
    EXPECT_FALSE(ORVUtils::equalDouble(1.0, 1.000002));
    EXPECT_FALSE(ORVUtils::equalDouble(0.0, -0.000001));
    EXPECT_TRUE(ORVUtils::FloatEqual(0.1f, 0.1f));
    EXPECT_FALSE(ORVUtils::FloatEqual(1.0f, 1.0001f));
}
