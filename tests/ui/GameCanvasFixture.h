// Test fixture: the game scene's real UI canvas on a headless display, with records in a fresh data directory;
// helpers to press its buttons by injected input.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/GameCanvas.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InjectedInput.h"
#include "engine/io/Device.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ObjectPoint.h"
#include "monetisation/ORVSDKManager.h"
#include "support/DataDirFixture.h"
#include "ui/UIManager.h"

class GameCanvasTest : public DataDirEngineTest {
protected:
    // pLanguage: the texts' language from the first frame on instead of the machine's.
    explicit GameCanvasTest(int pWidth = 540, int pHeight = 960,
                            std::optional<engine::SystemLanguage> pLanguage = std::nullopt) {
        if (pLanguage) engine::Device::SetLanguageOverride(pLanguage);
        audiotest::UseDummyAudioDriver();
        engine::Resources::SetRoot(QB_SOURCE_ASSETS_DIR);
        engine::Resources::SetOverlay(std::filesystem::path(QB_SOURCE_ASSETS_DIR) / "Games" / "erase");
        display = &OpenDisplay({true, pWidth, pHeight});
        engine::SceneObject* cameraObject = engine::SceneObject::Create("Main Camera");
        cameraObject->transform().localPosition = {0, 0, -10};
        camera = cameraObject->AddComponent<engine::Camera>();
        engine::World& world = engine.GetWorld();
        world.SuspendLifecycle();
        root = BuildGameCanvas(camera);
        world.ResumeLifecycle(root);
        canvas = root->GetComponent<engine::Canvas>();
        manager = UIManager::Instance();
        // The SDK started as at boot: its remote-configuration defaults are in place.
        ORVSDKManager::Instance()->InitSDK(nullptr);
        engine.Step();
    }
    ~GameCanvasTest() override { engine::Resources::SetOverlay({}); }

    // The reference point (canvas units from the top-left, y down) at the centre of an element.
    engine::Vec2 ReferencePointOf(engine::SceneObject* pObject) {
        std::optional<engine::Vec2> centre = engine::ReferenceCentreOf(*pObject);
        EXPECT_TRUE(centre) << pObject->Name() << " is not on a canvas";
        return centre.value_or(engine::Vec2{-1, -1});
    }
    // A touch down and up at a reference point, one frame each.
    void Tap(engine::Vec2 pReference) {
        engine::InjectedInput::PointerDown(pReference);
        engine.Step();
        engine::InjectedInput::PointerUp(pReference);
        engine.Step();
    }
    void Tap(engine::SceneObject* pObject) { Tap(ReferencePointOf(pObject)); }
    // A tap at the centre of the object at a path ("UIRoot/PanelGame/BtnSettings").
    void TapPath(const std::string& pPath) {
        engine::SceneObject* object = engine::FindObjectByPath(pPath);
        ASSERT_NE(object, nullptr) << "no object at " << pPath;
        Tap(object);
    }
    void RunSeconds(double pSeconds) { engine.RunFrames(static_cast<int>(pSeconds * 60 + 0.5)); }

    engine::Display* display = nullptr;
    engine::Camera* camera = nullptr;
    engine::SceneObject* root = nullptr;
    engine::Canvas* canvas = nullptr;
    UIManager* manager = nullptr;
};
