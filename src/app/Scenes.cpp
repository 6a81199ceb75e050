#include "app/Scenes.h"

#include "app/GameCanvas.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "foundation/GameLogic.h"
#include "foundation/InitLogic.h"
#include "puzzles/PuzzleErasePart.h"

using engine::SceneObject;

namespace {

constexpr engine::Color kPaper{1.0f, 0.973f, 0.906f, 1.0f}; // #FFF8E7

engine::Camera* BuildMainCamera() {
    SceneObject* object = SceneObject::Create("Main Camera");
    object->transform().localPosition = {0, 0, -10};
    auto* camera = object->AddComponent<engine::Camera>();
    camera->SetBackgroundColor(kPaper);
    return camera;
}

void BuildBootScene() {
    BuildMainCamera();
    SceneObject::Create("InitLogic")->AddComponent<InitLogic>();
}

void BuildGameScene() {
    engine::World& world = engine::Engine::Get().GetWorld();
    engine::Camera* camera = BuildMainCamera();

    SceneObject* puzzleObject = SceneObject::Create("PuzzleErase");
    auto* puzzle = puzzleObject->AddComponent<PuzzleErasePart>();
    puzzle->mWinFx = SceneObject::Create("WinFx", puzzleObject);

    // The canvas is wired up completely before any of its components is created.
    world.SuspendLifecycle();
    SceneObject* uiRoot = BuildGameCanvas(camera);
    world.ResumeLifecycle(uiRoot);

    // Started last: GameLogic's start runs after the scene's objects exist.
    SceneObject::Create("GameLogic")->AddComponent<GameLogic>()->mPuzzleGame = puzzle;
}

} // namespace

void RegisterGameScenes(engine::Engine& pEngine) {
    pEngine.Scenes().Register("Boot", BuildBootScene);
    pEngine.Scenes().Register("Game", BuildGameScene);
}
