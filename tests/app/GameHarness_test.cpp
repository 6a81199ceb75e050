// The game harness: its own data directory and assets for a run; the reset of process-wide state.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameHarness.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Device.h"
#include "engine/io/Resources.h"
#include "foundation/FlowPort.h"
#include "foundation/PlayerData.h"
#include "reward/MMOModule.h"

namespace {
// Runs the game inside the test process through GameHarness, so data directory, asset root,
// singletons and ports are shared with every other test in this binary. One test checks what a
// harness sets up and takes away, the other that ResetProcessState clears such state.
const std::filesystem::path kAssets = QB_SOURCE_ASSETS_DIR;

TEST(GameHarness, RunsOnAThrowAwayDataDirectoryAndTheGamesAssets) {
    // Declared outside the block so the path can still be checked after the harness is destroyed.
    std::filesystem::path dataDir;
    {
        HarnessOptions options;
        options.assets = kAssets;
        options.game = "draw";
        options.freshProcess = true;
        GameHarness harness(options);
        ASSERT_TRUE(harness.IsOpen());
        dataDir = harness.DataDir();
        EXPECT_EQ(engine::DataDirectory::Get(), dataDir);
        EXPECT_EQ(engine::Resources::Overlay(), kAssets / "Games" / "draw");
        PlayerData::Instance()->SetDiamond(7);
        harness.Step(2);
        EXPECT_TRUE(std::filesystem::exists(dataDir / "save.json"));
    }
    EXPECT_FALSE(std::filesystem::exists(dataDir));
    EXPECT_NE(engine::DataDirectory::Get(), dataDir);
    // Leaves the process-wide asset root on the real assets for the tests that follow.
    engine::Resources::SetRoot(kAssets);
}

struct CountingFlowPort final : FlowPort {
    int loads = 0;
    void LoadGame() override { ++loads; }
};

TEST(GameHarness, ResetProcessStateForgetsEveryKindOfProcessState) {
    HarnessOptions options;
    options.openDisplay = false;
    GameHarness harness(options);
    PlayerData::Instance()->SetDiamond(40);
    MMO::MMOModule::Instance()->SetAccessibleForTest(true);
    engine::Device::SetLanguageOverride(engine::SystemLanguage::Japanese);
    CountingFlowPort fake;
    // The port is a local object, so the reset has to unbind it before this test returns.
    FlowPort::Install(&fake);

    ResetProcessState();

    EXPECT_EQ(PlayerData::Instance()->Diamond(), 40); // read back from the save file, not kept in memory
    EXPECT_FALSE(MMO::MMOModule::Instance()->IsAccessible());
    EXPECT_NE(engine::Device::Language(), engine::SystemLanguage::Japanese);
    EXPECT_NE(&FlowPort::Get(), &fake); // the game's own seam is bound again
    // The checks above touched the singletons again; this clears them once more.
    ResetProcessState();
}
} // namespace
