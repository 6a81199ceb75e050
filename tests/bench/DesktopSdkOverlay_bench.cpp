// One frame of the game screen (update and drawing on a headless display) with the desktop SDK's banner
// and a full-screen rewarded ad up, against the same frame without them; and the frame an interstitial opens in.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "GameCanvasScene.h"
#include "app/SdkBridges.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Sprite.h"
#include "sdk/desktop/DesktopSdk.h"
#include "support/DataDirFixture.h"
#include "ui/PanelGame.h"
#include "ui/PanelTopBar.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {
// The game screen, with the desktop SDK's banner and a rewarded ad up when pAdsUp.
struct GameScreenWithSdk {
    // The game's own SDK calls go to the bridge without a native side; the desktop SDK below is the one measured.
    bench::GameCanvasScene scene;
    std::unique_ptr<DesktopSdk> sdk;

    GameScreenWithSdk(bool pAdsUp, int pWidth, int pHeight) : scene(pWidth, pHeight, "default") {
        if (!pAdsUp) return;
        DesktopSdkSettings settings;
        settings.rewarded.loadSeconds = 0;
        settings.rewardedSeconds = 3600; // counts down for the whole run
        sdk = std::make_unique<DesktopSdk>(settings, DesktopRemoteConfig{}, DesktopSdkOptions{});
        sdk->ShowBanner();
        sdk->ShowRewarded("RV_Get_Tips", nullptr, nullptr);
        scene.engine.RunFrames(10);
    }
};

// Arguments: 0 the game screen alone, 1 with the banner and a rewarded overlay over it; the screen's width and
// height (the headless reference 1080x1920 and the default window 540x960).
void BM_GameScreenFrameWithSdkAds(benchmark::State& pState) {
    GameScreenWithSdk scene(pState.range(0) == 1, static_cast<int>(pState.range(1)), static_cast<int>(pState.range(2)));
    for (auto _ : pState)
        scene.scene.engine.Step();
}
BENCHMARK(BM_GameScreenFrameWithSdkAds)
    ->Args({0, 1080, 1920})
    ->Args({1, 1080, 1920})
    ->Args({0, 540, 960})
    ->Args({1, 540, 960})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The frame an interstitial opens in, on the game screen at 1080x1920. Argument 0: shown before any frame ran
// since the ad loaded, so its card art is rasterised in that frame; 1: shown once the ad has loaded and the art
// was rasterised ahead on a worker.
void BM_InterstitialShowFrame(benchmark::State& pState) {
    bench::GameCanvasScene scene(1080, 1920, "default");
    DesktopSdkSettings settings;
    settings.interstitial.loadSeconds = 0;
    for (auto _ : pState) {
        pState.PauseTiming();
        auto sdk = std::make_unique<DesktopSdk>(settings, DesktopRemoteConfig{}, DesktopSdkOptions{});
        sdk->Root();
        auto art = Sprite::Load("Image/Ads/HouseAdErase");
        art->ReleaseRasters();
        art->ReleaseRasters();
        if (pState.range(0) == 1) {
            scene.engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        pState.ResumeTiming();
        sdk->ShowInterstitial("IV_Game_Success", nullptr, nullptr);
        scene.engine.Step();
        pState.PauseTiming();
        sdk.reset();
        scene.engine.Step();
        pState.ResumeTiming();
    }
}
BENCHMARK(BM_InterstitialShowFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace
