/*
 * Sets up and takes down the surroundings the game runs in. The constructor fixes the process-wide
 * settings first (drivers, data directory, resource root and overlay), then creates the engine
 * and, if asked, the display; the destructor undoes this in reverse. ResetProcessState clears
 * state that outlives any one harness, and runs at both ends when freshProcess is set.
 */
#include "app/GameHarness.h"
#include "app/SdkBridges.h"

#include <stdlib.h>

#include <stdexcept>

#include "engine/debug/DebugConsole.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Device.h"
#include "engine/io/DeviceServices.h"
#include "engine/io/Resources.h"
#include "engine/store/StoreService.h"
#include "foundation/GameConfig.h"
#include "foundation/PlayerData.h"
#include "foundation/SettingData.h"
#include "foundation/StorageBase.h"
#include "foundation/UUIDTool.h"
#include "foundation/VibrateManager.h"
#include "foundation/flow/GameSeams.h"
#include "monetisation/AdsUtils.h"
#include "monetisation/IAPTool.h"
#include "reward/MMOModule.h"
#include "sdk/NativeTool.h"
#include "sdk/ORVNativeInterface.h"
#include "sdk/config/ConfigKeys.h"
#include "ui/PanelGame.h"

namespace {
std::filesystem::path MakeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quenbrollet-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary data directory can be made");
    return pattern;
}

// The final 0 keeps a value already in the environment, so a driver chosen outside wins. SDL reads
// these when it starts, so this has to run before a display is made.
void UseDummyDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}
} // namespace

GameHarness::GameHarness(const HarnessOptions& pOptions) : mOptions(pOptions) {
    RegisterSdkBridges();
    if (mOptions.display.headless) UseDummyDrivers();
    mDataDir = mOptions.dataDir;
    if (mDataDir.empty()) {
        mDataDir = MakeTemporaryFolder();
        mOwnsDataDir = true;
    }
    engine::DataDirectory::Set(mDataDir);
    if (!mOptions.assets.empty()) engine::Resources::SetRoot(mOptions.assets);
    // Built from the current root, so it must follow SetRoot.
    if (!mOptions.game.empty()) engine::Resources::SetOverlay(engine::Resources::Root() / "Games" / mOptions.game);
    // This also clears the language override and debug flag. RunGameApp sets both before it makes
    // the harness and leaves freshProcess off, so they survive there.
    if (mOptions.freshProcess) ResetProcessState();
    std::unique_ptr<engine::Clock> clock;
    // On the fixed clock 60 steps are one second of game time, however long they really take.
    if (mOptions.fixedStep)
        clock = std::make_unique<engine::FixedStepClock>(1.0 / 60.0);
    else
        clock = std::make_unique<engine::WallClock>();
    mEngine = std::make_unique<engine::Engine>(std::move(clock));
    if (mOptions.openDisplay) OpenDisplay(mOptions.display);
}

GameHarness::~GameHarness() {
    // The display was built on a reference to the engine, so it goes first.
    mDisplay.reset();
    mEngine.reset();
    if (mOptions.freshProcess) ResetProcessState();
    if (mOwnsDataDir) {
        // Later users start from their own folder; leave no store pointing at a removed one.
        engine::DataDirectory::Set(engine::DataDirectory::DefaultPath());
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(mDataDir, ec);
    }
}

// The old display is destroyed before the new one is made, so two never exist together; references
// to the old one end here.
engine::Display& GameHarness::OpenDisplay(const engine::DisplayOptions& pOptions) {
    if (pOptions.headless) UseDummyDrivers();
    mDisplay.reset();
    mDisplay = std::make_unique<engine::Display>(*mEngine, pOptions);
    return *mDisplay;
}

void GameHarness::Step(int pFrames) {
    for (int i = 0; i < pFrames; ++i)
        mEngine->Step();
}

void ResetProcessState() {
    PlayerData::ResetInstance();
    SettingData::ResetInstance();
    RecordBuild::Override(std::nullopt);
    UUIDTool::ResetCache();
    IAPTool::ResetInstance();
    MMO::MMOModule::ResetInstance();
    VibrateManager::ResetInstance();
    // The bridge choice stays; its instance and every parked SDK callback go. The store is installed at boot.
    ORVNativeInterface::ResetInstance();
    engine::StoreService::Uninstall();
    AdsUtils::ResetCounters();
    StaticStringsKey::Clear();
    NativeTool::mShareResultDel = nullptr;
    PanelGame::sHasMoreGameClicked = false;
    engine::Device::SetLanguageOverride(std::nullopt);
    engine::DeviceServices::SetUrlHandler(nullptr);
    engine::DeviceServices::SetReachabilityProbe({});
    engine::DebugConsole::Stop();
    // Back to the build's own default, not simply to false.
    GameConfig::SetDebugBuild(GameConfig::DefaultDebugBuild());
    BindGameSeams();
}
