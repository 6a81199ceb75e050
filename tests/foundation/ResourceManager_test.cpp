// Caching resource loaders: one load per path, failed loads kept, the first requested type decides.
#include <SDL.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "foundation/EngineResourceLoaders.h"
#include "foundation/MMOResourceManager.h"
#include "foundation/ResourceManager.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"

// Writes small files into a temporary asset folder, loads them through the caching managers, and
// changes or removes the files to tell a cached answer from a new read. Pointer equality shows
// that a path keeps yielding one object. For pictures the cache gives up memory in two stages,
// first the pixels and then the object itself, depending on who still holds the picture and when
// it was last asked for. The game and the reward module each have a manager with a cache of its
// own.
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
    // With the file gone, the second request can succeed only from the cache.
    assets.Remove("Config/Tuning.json");
    EXPECT_EQ(resources.LoadRes<nlohmann::json>("Config/Tuning"), first);
    EXPECT_EQ(resources.CachedCount(), 1u);
}

TEST_F(ResourceManagerTest, FailedLoadKeepsYieldingNoneAndIsLoggedOnce) {
    LogCapture log;
    ResourceManager& resources = *ResourceManager::Instance();
    EXPECT_EQ(resources.LoadRes<std::string>("Text/Missing"), nullptr);
    EXPECT_TRUE(log.ContainsError("Resource missing or unreadable: Text/Missing"));
    // The file now exists and would load, yet the path still gives none, because the failure
    // itself is cached. Content that arrives after a failed request is not picked up.
    assets.Write("Text/Missing.json", "\"now here\"");
    EXPECT_EQ(resources.LoadRes<std::string>("Text/Missing"), nullptr);
    size_t errors = 0;
    for (auto& [level, line] : log.Lines())
        errors += level == engine::LogLevel::Error;
    // Two requests failed but one error was logged; the second was answered from the cached
    // failure.
    EXPECT_EQ(errors, 1u);
}

TEST_F(ResourceManagerTest, FirstRequestedTypeDecidesAndOtherTypesGetNone) {
    // The content is valid both as text and as JSON, so the refusal below is due to the first
    // requested type and not to the data.
    assets.Write("Data/Rows.json", R"([1, 2])");
    ResourceManager& resources = *ResourceManager::Instance();
    auto text = resources.LoadRes<std::string>("Data/Rows");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "[1, 2]");
    EXPECT_EQ(resources.LoadRes<nlohmann::json>("Data/Rows"), nullptr);
    // The refused request leaves the cached object untouched.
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
    // The reward manager has already loaded this path as JSON. In a shared cache that type would
    // have been decisive and this text request would give none.
    EXPECT_NE(game->LoadRes<std::string>("MMOConfig/Text"), nullptr) << "separate caches decide separately";
    EXPECT_THROW(game->LoadResource("MMOConfig/Text"), std::logic_error);
}

TEST_F(ResourceManagerTest, UnusedPicturesDropTheirRastersAndDrawAgainOnDemand) {
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                      R"(<rect width="40" height="20" fill="#f00"/></svg>)";
    assets.Write("Image/Shown.svg", svg);
    assets.Write("Image/Gone.svg", svg);
    ResourceManager& resources = *ResourceManager::Instance();
    auto shown = resources.LoadRes<engine::Sprite>("Image/Shown");
    ASSERT_NE(shown, nullptr);
    // Asking for a raster is what creates the pixels; a loaded picture that was never drawn would
    // have none to release.
    ASSERT_NE(shown->RasterFor(1), nullptr);
    {
        // Held in this block only, so the cache is the last owner when the release runs, whereas
        // shown still has a user.
        auto gone = resources.LoadRes<engine::Sprite>("Image/Gone");
        ASSERT_NE(gone, nullptr);
        ASSERT_NE(gone->RasterFor(1), nullptr);
    }
    resources.ReleaseUnused();
    // 40 by 20 pixels of four bytes each, 3200 bytes.
    EXPECT_EQ(shown->RasterBytes(), 40u * 20u * 4u) << "a picture in use keeps its pixels";
    auto gone = resources.LoadRes<engine::Sprite>("Image/Gone");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->RasterBytes(), 0u);
    const SDL_Surface* again = gone->RasterFor(1);
    ASSERT_NE(again, nullptr);
    // The pitch counts bytes, so it is divided by four to step in pixels. This points at row 10,
    // and column 10 of it lies well inside the rectangle.
    const uint32_t* row = static_cast<const uint32_t*>(again->pixels) + 10 * again->pitch / 4;
    // The pixel is read as alpha, red, green, blue: opaque red.
    EXPECT_EQ(row[10], 0xFFFF0000u) << "rasterised again when drawn";
    EXPECT_EQ(resources.CachedCount(), 2u);
}

TEST_F(ResourceManagerTest, PicturesUnusedOverTwoReleasesAreLetGoAndLoadedAgainOnRequest) {
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                      R"(<rect width="40" height="20" fill="#0f0"/></svg>)";
    assets.Write("Image/Old.svg", svg);
    assets.Write("Image/Again.svg", svg);
    assets.Write("Config/Kept.json", R"({"a": 1})");
    ResourceManager& resources = *ResourceManager::Instance();
    // Weak pointers watch the objects without using them. The returned owner dies at the end of
    // the statement, which leaves the cache as the sole holder.
    std::weak_ptr<engine::Sprite> old = resources.LoadRes<engine::Sprite>("Image/Old");
    std::weak_ptr<engine::Sprite> again = resources.LoadRes<engine::Sprite>("Image/Again");
    std::weak_ptr<nlohmann::json> json = resources.LoadRes<nlohmann::json>("Config/Kept");
    ASSERT_FALSE(old.expired());
    resources.ReleaseUnused();
    EXPECT_FALSE(old.expired()) << "one release keeps the picture, without its pixels";
    // The request restarts the count for this picture, so the next release is its first idle one
    // while Old reaches its second.
    EXPECT_NE(resources.LoadRes<engine::Sprite>("Image/Again"), nullptr); // asked for again: idle anew
    resources.ReleaseUnused();
    EXPECT_TRUE(old.expired()) << "unused at two releases in a row: let go";
    EXPECT_FALSE(again.expired()) << "asked for between the releases";
    EXPECT_FALSE(json.expired()) << "objects without pixels to give back stay";
    // Letting go empties an entry but does not remove it, so all three paths are still counted.
    EXPECT_EQ(resources.CachedCount(), 3u) << "the entries stay";

    auto reloaded = resources.LoadRes<engine::Sprite>("Image/Old");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->Size(), (engine::Vec2{40, 20}));
    const SDL_Surface* raster = reloaded->RasterFor(1);
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(static_cast<const uint32_t*>(raster->pixels)[5 * raster->pitch / 4 + 5], 0xFF00FF00u);
    EXPECT_EQ(resources.LoadRes<engine::Sprite>("Image/Old"), reloaded) << "one object again until let go";

    // A picture whose file went meanwhile yields none, logged, like any failed load.
    LogCapture log;
    // The picture is still held by reloaded during this release. The two that follow the reset
    // find it unused, and together they let it go.
    resources.ReleaseUnused();
    reloaded.reset();
    resources.ReleaseUnused();
    resources.ReleaseUnused();
    // Removed after the picture was let go; before that the cache would still answer and the
    // missing file would go unnoticed.
    assets.Remove("Image/Old.svg");
    EXPECT_EQ(resources.LoadRes<engine::Sprite>("Image/Old"), nullptr);
    EXPECT_TRUE(log.ContainsError("Resource missing or unreadable: Image/Old"));
}
