// Test fixture: the game scene's real UI canvas, with the top bar and the game screen open at a chosen level.
#pragma once

#include <cmath>
#include <memory>

#include "app/GameCanvas.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "foundation/PlayerData.h"
#include "monetisation/AdsUtils.h"
#include "monetisation/ORVSDKManager.h"
#include "reward/MMOModule.h"
#include "support/DataDirFixture.h"
#include "ui/PanelGame.h"
#include "ui/PanelTopBar.h"
#include "ui/UIManager.h"

class GameScreenTest : public DataDirEngineTest {
protected:
    // The SDK started as at boot: its remote-configuration defaults are in place.
    GameScreenTest() {
        engine::Resources::SetRoot(QB_SOURCE_ASSETS_DIR);
        ORVSDKManager::Instance()->InitSDK(nullptr);
    }

    MMO::MMOModule* Module() { return MMO::MMOModule::Instance(); }

    // Builds the canvas as the game scene does and opens the top bar and the game screen (as the puzzle does).
    void OpenGameScreen(int pLevel, int pDiamond = 0) {
        PlayerData::Instance()->SetCurrentLevel(pLevel);
        PlayerData::Instance()->SetDiamond(pDiamond);
        engine::SceneObject* cameraObject = engine::SceneObject::Create("Main Camera");
        cameraObject->transform().localPosition = {0, 0, -10};
        camera = cameraObject->AddComponent<engine::Camera>();
        engine::World& world = engine.GetWorld();
        world.SuspendLifecycle();
        uiRoot = BuildGameCanvas(camera);
        world.ResumeLifecycle(uiRoot);
        UIManager* ui = UIManager::Instance();
        topBar = ui->OpenUI<PanelTopBar>();
        game = ui->OpenUI<PanelGame>();
    }

    void RunSeconds(float pSeconds) { engine.RunFrames(static_cast<int>(std::ceil(pSeconds * 60.0f))); }

    ResultPart* Result() const { return game->mResult.Get(); }
    static bool Shown(const engine::Object* pTarget) {
        if (auto* object = dynamic_cast<const engine::SceneObject*>(pTarget)) return object->ActiveInHierarchy();
        if (auto* component = dynamic_cast<const engine::Component*>(pTarget))
            return component->Owner()->ActiveInHierarchy();
        return false;
    }

    engine::Camera* camera = nullptr;
    engine::SceneObject* uiRoot = nullptr;
    PanelTopBar* topBar = nullptr;
    PanelGame* game = nullptr;
};
