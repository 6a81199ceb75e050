// PlayerData and SettingData: setters on disk at once, remove-ads reaching the SDK, logins, user source, level ids.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>

#include "engine/core/World.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Device.h"
#include "foundation/PlayerData.h"
#include "foundation/SettingData.h"
#include "foundation/UUIDTool.h"
#include "monetisation/ORVSDKManager.h"
#include "sdk/ORVSDKCallback.h"
#include "support/DataDirFixture.h"
#include "support/ScriptedBridge.h"

namespace {
// Drives the player and setting records through their singletons and compares them with the JSON
// found on disk afterwards. Tests that depend on the game config install one built here, where
// TotalLevel follows from the list and the drawing values are fixed filler. Login and the no-ads
// switch also reach the SDK facade, so those tests look at the facade, its callback and the
// scripted bridge. The device id test swaps the data directory to tell a kept value from one that
// is read again.
nlohmann::json GameConfigJson(bool pIsDebug, std::vector<int> pLevels) {
    return {{"IsDebug", pIsDebug}, {"TotalLevel", pLevels.size()}, {"LevelList", pLevels},
            {"EraserSize", 40},    {"TipPointSize", 20},           {"TipPointAlpha", 0.5}};
}

// Searches the world instead of calling Instance(), so that a facade nobody has asked for shows up
// as null.
ORVSDKManager* FindFacade() { return engine::World::Current()->FindComponent<ORVSDKManager>(true); }
} // namespace

using PlayerDataTest = DataDirEngineTest;

TEST_F(PlayerDataTest, EverySetterIsOnDiskWhenItReturns) {
    struct Case {
        const char* record;
        const char* field;
        std::function<void()> change;
        nlohmann::json stored;
    };
    // Each value differs from the first-launch default, so a setter that wrote nothing would fail.
    // The -3 shows that a negative balance is stored as given.
    const Case cases[] = {
        {"PlayerData", "mIsMMOUser", [] { PlayerData::Instance()->SetIsMMOUser(true); }, true},
        {"PlayerData", "mDiamond", [] { PlayerData::Instance()->SetDiamond(-3); }, -3},
        {"PlayerData", "mCurrentLevel", [] { PlayerData::Instance()->SetCurrentLevel(40); }, 40},
        {"PlayerData", "mIsSpecialLevel", [] { PlayerData::Instance()->SetIsSpecialLevel(true); }, true},
        {"PlayerData", "mIsNoAds", [] { PlayerData::Instance()->SetIsNoAds(true); }, true},
        {"SettingData", "mIsMusicOn", [] { SettingData::Instance()->SetIsMusicOn(false); }, false},
        {"SettingData", "mIsSoundOn", [] { SettingData::Instance()->SetIsSoundOn(false); }, false},
        {"SettingData", "mIsVibrateOn", [] { SettingData::Instance()->SetIsVibrateOn(false); }, false},
    };
    for (auto& c : cases) {
        c.change();
        EXPECT_EQ(SaveFileJson()[c.record][c.field], c.stored) << c.field;
    }
}

TEST_F(PlayerDataTest, NoAdsReachesTheSdkFacadeBeforeTheWrite) {
    // Creates the record and its first save while the path is still usable, so the failure below
    // comes from the setter and not from loading.
    PlayerData::Instance();
    // A folder in place of the save file makes the write fail: whatever happened before it stays visible.
    std::filesystem::remove(SavePath());
    // The inner folder keeps the blocking one from being empty, so a plain remove cannot clear it
    // out of the way.
    std::filesystem::create_directories(SavePath() / "blocked");
    EXPECT_THROW(PlayerData::Instance()->SetIsNoAds(true), std::system_error);
    EXPECT_TRUE(ORVSDKManager::Instance()->IsRemoveAds());

    // The blocking folder has content, so remove_all is needed here. After it the setter works
    // again and must carry the value false to the facade as well.
    std::filesystem::remove_all(SavePath());
    PlayerData::Instance()->SetIsNoAds(false);
    EXPECT_FALSE(ORVSDKManager::Instance()->IsRemoveAds());
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mIsNoAds"], false);
}

TEST_F(PlayerDataTest, UserSourceStoresTheNegationAndLogsIt) {
    // The natural value false comes first, since it turns the flag to true, away from its default;
    // the second round turns it back.
    for (bool natural : {false, true}) {
        // A new capture for each round keeps the first round's line from satisfying the second.
        LogCapture log;
        PlayerData::Instance()->OnUserSource(natural, "organic");
        EXPECT_EQ(PlayerData::Instance()->IsMMOUser(), !natural);
        EXPECT_EQ(SaveFileJson()["PlayerData"]["mIsMMOUser"], !natural);
        const std::string line = std::string("Usersource is mmo :") + (natural ? "False" : "True");
        bool logged = false;
        // The whole line and its level must match; a text that merely contains the message, or one
        // logged as an error, does not count.
        for (auto& [level, text] : log.Lines())
            logged |= level == engine::LogLevel::Info && text == line;
        EXPECT_TRUE(logged) << line;
    }
}

TEST_F(PlayerDataTest, LoginCountsAndAsksTheSdkOnlyOutsideDebugBuilds) {
    UseGameConfig(GameConfigJson(true, {1}));
    // Set to true beforehand so that a debug login which reset the user source would be noticed.
    PlayerData::Instance()->SetIsMMOUser(true);
    PlayerData::Instance()->Login();
    PlayerData::Instance()->Login();
    EXPECT_EQ(PlayerData::Instance()->LoginCount(), 2);
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mLoginCount"], 2);
    EXPECT_TRUE(PlayerData::Instance()->IsMMOUser());
    // The facade's listener setter is the only way to the SDK: a debug login never reaches the facade.
    EXPECT_EQ(FindFacade(), nullptr);

    UseGameConfig(GameConfigJson(false, {1}));
    PlayerData::Instance()->Login();
    // The count goes on from 2 although the config was replaced; debug and normal logins share one
    // counter.
    EXPECT_EQ(PlayerData::Instance()->LoginCount(), 3);
    ASSERT_NE(FindFacade(), nullptr);
    EXPECT_TRUE(static_cast<bool>(ORVSDKCallback::mORVUserSourceCallback));
    EXPECT_TRUE(ScriptedBridge::Get().HasCall("SetUserSourceCallback"));
}

TEST_F(PlayerDataTest, CurrentLevelIdWrapsIntoTheLevelList) {
    UseGameConfig(GameConfigJson(false, {7, 3, 9}));
    // Levels count from 1 and wrap both ways: the index is (level - 1) modulo 3, made
    // non-negative. Level 5 gives index 1, id 3; level 0 gives -1, which wraps to 2, id 9. INT_MAX
    // - 1 and INT_MIN - 1 are both multiples of 3 and give id 7, but the second does not fit in an
    // int, so the subtraction needs care.
    const std::pair<int, int> cases[] = {{1, 7}, {2, 3},  {3, 9},  {4, 7},       {5, 3},
                                         {0, 9}, {-1, 3}, {-2, 7}, {INT_MAX, 7}, {INT_MIN, 7}};
    for (auto [level, id] : cases) {
        PlayerData::Instance()->SetCurrentLevel(level);
        EXPECT_EQ(PlayerData::Instance()->CurrentLevelID(), id) << level;
    }
}

TEST_F(PlayerDataTest, CurrentLevelIdWithoutLevelsIsAClearError) {
    // Returns the text of the error, or a marker that contains neither expected phrase, so a call
    // that succeeds fails the check. An exception of another type is not caught here.
    auto messageOf = [] {
        try {
            PlayerData::Instance()->CurrentLevelID();
        } catch (const std::runtime_error& e) { return std::string(e.what()); }
        return std::string("no error");
    };
    UseGameConfig(GameConfigJson(false, {}));
    EXPECT_NE(messageOf().find("LevelList is empty"), std::string::npos);
    // A field of the wrong type makes the whole config unusable, and that is reported in the same
    // way as an absent asset.
    UseGameConfig({{"IsDebug", "not a bool"}});
    EXPECT_NE(messageOf().find("GameConfig asset is missing"), std::string::npos);
}

TEST_F(PlayerDataTest, DeviceIdIsReadOnceAndKeptForTheProcess) {
    const std::string id = UUIDTool::DeviceID();
    EXPECT_EQ(id, engine::Device::DeviceIdentifier());
    TempDir other;
    engine::DataDirectory::Set(other.Path());
    // The device identifier belongs to the data directory and changes with it, which proves that
    // the equal id below comes from the kept value and not from another read.
    EXPECT_NE(engine::Device::DeviceIdentifier(), id);
    EXPECT_EQ(UUIDTool::DeviceID(), id);
}
