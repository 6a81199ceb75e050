// One frame of the game screen (update and drawing on a headless display) with the desktop SDK's banner
// and a full-screen rewarded ad up, against the same frame without them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/GameCanvas.h"
#include "app/SdkBridges.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "sdk/desktop/DesktopSdk.h"
#include "support/DataDirFixture.h"
#include "ui/PanelGame.h"
#include "ui/PanelTopBar.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {
struct GameScreenWithSdk {
    TempDir data;
    Engine engine{std::make_unique<FixedStepClock>()};
    std::unique_ptr<Display> display;
    std::unique_ptr<DesktopSdk> sdk;

    GameScreenWithSdk(bool pAdsUp, int pWidth, int pHeight) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Log::SetQuiet(true);
        // The game's own SDK calls go to the bridge without a native side; the desktop SDK below is the one measured.
        std::string error;
        ChooseSdkBridge("default", error);
        DataDirectory::Set(data.Path());
        ResetProcessState();
        Resources::SetRoot(QB_SOURCE_ASSETS_DIR);
        Resources::SetOverlay(std::filesystem::path(QB_SOURCE_ASSETS_DIR) / "Games" / "erase");
        display = std::make_unique<Display>(engine, DisplayOptions{true, pWidth, pHeight});
        SceneObject* cameraObject = SceneObject::Create("Main Camera");
        cameraObject->transform().localPosition = {0, 0, -10};
        auto* camera = cameraObject->AddComponent<Camera>();
        camera->SetBackgroundColor(Color::FromHex("#FFF8E7"));
        World& world = engine.GetWorld();
        world.SuspendLifecycle();
        SceneObject* root = BuildGameCanvas(camera);
        world.ResumeLifecycle(root);
        UIManager::Instance()->OpenUI<PanelTopBar>();
        UIManager::Instance()->OpenUI<PanelGame>()->SetTipText("Where is the cat hiding?");
        if (pAdsUp) {
            DesktopSdkSettings settings;
            settings.rewarded.loadSeconds = 0;
            settings.rewardedSeconds = 3600; // counts down for the whole run
            sdk = std::make_unique<DesktopSdk>(settings, DesktopRemoteConfig{}, DesktopSdkOptions{});
            sdk->ShowBanner();
            sdk->ShowRewarded("RV_Get_Tips", nullptr, nullptr);
        }
        // Pictures rasterised at their drawn size, texts laid out: the steady state.
        engine.RunFrames(10);
    }
    ~GameScreenWithSdk() {
        sdk.reset();
        display.reset();
        Resources::SetOverlay({});
        Resources::SetRoot(Resources::DefaultRoot({}));
        ResetProcessState();
        DataDirectory::Set(DataDirectory::DefaultPath());
        Log::SetQuiet(false);
    }
};

// Arguments: 0 the game screen alone, 1 with the banner and a rewarded overlay over it; the screen's width and
// height (the headless reference 1080x1920 and the default window 540x960).
void BM_GameScreenFrameWithSdkAds(benchmark::State& pState) {
    GameScreenWithSdk scene(pState.range(0) == 1, static_cast<int>(pState.range(1)), static_cast<int>(pState.range(2)));
    for (auto _ : pState)
        scene.engine.Step();
}
BENCHMARK(BM_GameScreenFrameWithSdkAds)
    ->Args({0, 1080, 1920})
    ->Args({1, 1080, 1920})
    ->Args({0, 540, 960})
    ->Args({1, 540, 960})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
} // namespace
