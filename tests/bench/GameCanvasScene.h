// Benchmark scene: the game scene's UI canvas on a headless display with the game screen and the top bar open,
// records in a fresh data folder, in its steady state (pictures rasterised, texts laid out).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameCanvas.h"
#include "app/GameHarness.h"
#include "app/SdkBridges.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "support/DataDirFixture.h"
#include "ui/PanelGame.h"
#include "ui/PanelTopBar.h"
#include "ui/UIManager.h"

namespace bench {
using namespace engine;

struct GameCanvasScene {
    TempDir data;
    Engine engine{std::make_unique<FixedStepClock>()};
    std::unique_ptr<Display> display;

    // pSdkBridge: the SDK bridge the game's own calls go to (none: the test program's).
    explicit GameCanvasScene(int pWidth = 1080, int pHeight = 1920, const char* pSdkBridge = nullptr) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Log::SetQuiet(true);
        if (pSdkBridge) {
            std::string error;
            ChooseSdkBridge(pSdkBridge, error);
        }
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
        // Pictures rasterised at their drawn size, texts laid out: the steady state of a level.
        engine.RunFrames(10);
    }
    ~GameCanvasScene() {
        display.reset();
        Resources::SetOverlay({});
        Resources::SetRoot(Resources::DefaultRoot({}));
        ResetProcessState();
        DataDirectory::Set(DataDirectory::DefaultPath());
        Log::SetQuiet(false);
    }
};

} // namespace bench
