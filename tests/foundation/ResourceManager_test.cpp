// Caching resource loaders: one load per path, failed loads kept, the first requested type decides.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "foundation/MMOResourceManager.h"
#include "foundation/ResourceManager.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"

class ResourceManagerTest : public EngineTest {
protected:
    TempAssets assets;
};

TEST_F(ResourceManagerTest, SamePathGivesTheSameObjectAndReadsTheFileOnce) {
    assets.Write("Config/Tuning.json", R"({"speed": 3})");
    ResourceManager& resources = *ResourceManager::Instance();
    auto first = resources.LoadRes<nlohmann::json>("Config/Tuning");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ((*first)["speed"], 3);
    assets.Remove("Config/Tuning.json");
    EXPECT_EQ(resources.LoadRes<nlohmann::json>("Config/Tuning"), first);
    EXPECT_EQ(resources.CachedCount(), 1u);
}

TEST_F(ResourceManagerTest, FailedLoadKeepsYieldingNoneAndIsLoggedOnce) {
    LogCapture log;
    ResourceManager& resources = *ResourceManager::Instance();
    EXPECT_EQ(resources.LoadRes<std::string>("Text/Missing"), nullptr);
    EXPECT_TRUE(log.ContainsError("Resource missing or unreadable: Text/Missing"));
    assets.Write("Text/Missing.json", "\"now here\"");
    EXPECT_EQ(resources.LoadRes<std::string>("Text/Missing"), nullptr);
    size_t errors = 0;
    for (auto& [level, line] : log.Lines())
        errors += level == engine::LogLevel::Error;
    EXPECT_EQ(errors, 1u);
}

TEST_F(ResourceManagerTest, FirstRequestedTypeDecidesAndOtherTypesGetNone) {
    assets.Write("Data/Rows.json", R"([1, 2])");
    ResourceManager& resources = *ResourceManager::Instance();
    auto text = resources.LoadRes<std::string>("Data/Rows");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "[1, 2]");
    EXPECT_EQ(resources.LoadRes<nlohmann::json>("Data/Rows"), nullptr);
    EXPECT_EQ(resources.LoadRes<std::string>("Data/Rows"), text);
}

TEST_F(ResourceManagerTest, RewardModuleHasItsOwnCacheAndGameLoadResourceIsNotImplemented) {
    assets.Write("MMOConfig/Text.json", "\"hello\"");
    auto* game = ResourceManager::Instance();
    auto* reward = MMO::MMOResourceManager::Instance();
    EXPECT_EQ(reward->Owner()->Name(), "MMOSingleton:MMO.MMOResourceManager");
    EXPECT_EQ(game->Owner()->Name(), "MonoSingleton:ResourceManager");
    auto json = reward->LoadRes<nlohmann::json>("MMOConfig/Text");
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(*json, "hello");
    EXPECT_NE(game->LoadRes<std::string>("MMOConfig/Text"), nullptr) << "separate caches decide separately";
    EXPECT_THROW(game->LoadResource("MMOConfig/Text"), std::logic_error);
}
